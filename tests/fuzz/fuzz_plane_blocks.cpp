// Fuzz target of the aircraft's data-file block readers: the bytes are read
// as an aircraft configuration, and its cockpit, control-system links, part
// armour, bomb-door stages and fuel system are read into fresh engine
// objects. Whatever the text, every block level opened is closed again,
// what was taken keeps its rules (element kinds and their descriptions,
// initialised indicators, links within their ranges on convexes of the map,
// armour never negative, cone cosines of 0..90 degrees, at most four door
// stages, a fuel system that is either whole and assembled or gone, with
// tanks that hold no more than they can and engines that never take more
// than they ask), and a text the reader refuses carries its message.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>

#include "aircraft/BombDoor.h"
#include "aircraft/CockpitBlocks.h"
#include "aircraft/ControlLinkBlocks.h"
#include "aircraft/DataFileBlocks.h"
#include "aircraft/FuelSystemBlocks.h"
#include "aircraft/NamedPlaneParts.h"
#include "aircraft/PlanePartProtection.h"
#include "aircraft/PlaneTypeData.h"

#include "platform/common/CfgReader.h"
#include "platform/core/Print.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/AeroplaneType.h"
#include "platform/physics/CockpitInstruments.h"
#include "platform/physics/ControlSystem.h"

#include "FuzzCheck.h"

namespace
{
// The named parts of the first type, as a collision map.
const SimulationSystem::TPlaneCollisionMap& partMap()
{
    static const SimulationSystem::TPlaneCollisionMap map = [] {
        SimulationSystem::TPlaneCollisionMap out;
        if (const SimulationSystem::SNamedPlanePart* row = SimulationSystem::getNamedPlaneParts(1))
            for (; row->name; ++row)
                out[row->name] = *row;
        return out;
    }();
    return map;
}

// A small aeroplane whose items cover the parts of the map: one engine on
// its own item.
const Kestrin::SAeroplaneType& fuzzType()
{
    static const Kestrin::SAeroplaneType type = [] {
        const char* const text = "class_name = Fuzz\nempty_mass = 1000\nfuel_capacity = 100\nfuel = 50\n"
                                 "item = Fuselage, WingL, WingR, Tail, ElevatorL, ElevatorR, Rudder, AileronL\n"
                                 "item = AileronR, FlapL, FlapR, Engine1, Propeller1, GearL, GearR, Cockpit\n"
                                 "engine \"Engine 1\" { kind = piston; position = 2, 0, 0; fuel_flow = 0.02 }\n";
        Kestrin::SAeroplaneType out;
        std::string error;
        check(Kestrin::parseAeroplaneType(text, std::strlen(text), "fuzz.cfg", out, error));
        return out;
    }();
    return type;
}

void checkFuelSystem(CFGREADER& reader)
{
    using namespace SimulationSystem;
    Kestrin::CAeroplane aeroplane(fuzzType());
    aeroplane.init();
    SFuelSystemContext context{aeroplane, partMap(), "Fuzz"};
    SClassicFuelTank tanks[kClassicFuelTanks];
    tanks[0].part = 3;
    tanks[0].commandIds[0] = 7;
    float reFuelFlow = 1;
    const EFuelSystemRead read = readFuelSystem(&reader, context, tanks, reFuelFlow);
    check(getBlockContext().root.child == nullptr);
    check(reFuelFlow >= 0);
    Kestrin::CPipelineSystem* system = aeroplane.getPointerToPipelineFuelSystem();
    check((read == FUEL_SYSTEM_BUILT) == (system != nullptr));
    check((read == FUEL_SYSTEM_NONE) == (aeroplane.getPointerToFuelSystem() != nullptr));
    check(read == FUEL_SYSTEM_NONE ? tanks[0].part == 3 : tanks[0].part == -1 && tanks[0].commandIds[0] == -1);
    if (system)
    {
        check(context.system == system && system->isAssembled() && system->isInitialized());
        for (const auto& [number, element] : system->getElements())
        {
            check(number >= 0 && element.m_iNumber == number);
            check(element.m_iKind >= Kestrin::PIPELINE_FITTING && element.m_iKind <= Kestrin::PIPELINE_ENGINE_FUEL_PORT);
            const bool fitting =
                element.m_iKind == Kestrin::PIPELINE_FITTING || element.m_iKind == Kestrin::PIPELINE_DOCKING_STATION;
            check(fitting ? !element.m_pDescription : element.m_pDescription->fitsKind(element.m_iKind));
        }
        for (const auto& pipe : system->getPipes())
            for (const auto& end : pipe.m_Instalation.m_Ends)
                check(system->getElements().count(end.m_iElement) == 1);
        check(system->getQuantity() >= 0 && system->getQuantity() <= system->getCapacity() + 1e-9);
        check(system->getInternalCapacity() <= system->getCapacity() + 1e-9);
        for (const auto& [key, vfx] : system->getVFX())
            check((vfx.m_iKind == 1 || vfx.m_iKind == 2) && vfx.m_dIntensity >= 0 && vfx.m_dIntensity <= 1);
        const double taken = system->drawFuel(1, 0.5, 1);
        check(taken >= 0 && taken <= 0.5);
        system->setQuantity(1e9, nullptr);
        check(system->getQuantity() <= system->getCapacity() + 1e-6);
    }
    // The network copy's reading of the same tanks.
    if (const CFGREADER* block = findTopLevelBlock(&reader, "FUEL_SYSTEM"))
    {
        TFuelEffects effects;
        for (int32_t i = 0; i < block->GetAllBlocks(); ++i)
            if (block->GetBlock(i) && block->GetBlockID(i, "TANK") == 0)
                initNetTank(partMap(), block->GetBlock(i), false, effects);
        check(getBlockContext().root.child == nullptr);
        for (const auto& [key, effect] : effects)
            check((effect.kind == 1 || effect.kind == 2) && effect.ordinal >= 0);
    }
}

void checkCockpit(const Kestrin::CCockpitInstruments& instruments)
{
    for (const auto& [id, element] : instruments.getElements())
    {
        check(element && element->getId() == id);
        if (const auto* instrument = dynamic_cast<const Kestrin::CCockpitInstrument*>(element.get()))
        {
            check(element->getKind() == Kestrin::COCKPIT_ELEMENT_INSTRUMENT);
            for (const auto& [indicatorId, indicator] : instrument->getIndicators())
                check(indicator != nullptr);
            continue;
        }
        const auto* control = dynamic_cast<const Kestrin::CCockpitControl*>(element.get());
        check(control != nullptr);
        const int32_t kind = control->getKind();
        const auto& description = control->getElement().m_Description;
        check((kind == Kestrin::COCKPIT_ELEMENT_TOGGLE && std::holds_alternative<Kestrin::SToggleDescription>(description)) ||
              (kind == Kestrin::COCKPIT_ELEMENT_LEVER && std::holds_alternative<Kestrin::SLeverDescription>(description)) ||
              (kind == Kestrin::COCKPIT_ELEMENT_RETURN_LEVER &&
               std::holds_alternative<Kestrin::SReturnLeverDescription>(description)));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace SimulationSystem;
    core::setPrintQuiet(true);
    CFGREADER reader;
    const bool parsed = reader.ParseText(reinterpret_cast<const char*>(data), size, "fuzz.txt");
    check(parsed != reader.HasError());
    if (!parsed)
        check(reader.GetError().rfind("fuzz.txt:", 0) == 0);

    Kestrin::CCockpitInstruments instruments;
    readCockpit(&reader, &instruments, "Fuzz");
    check(getBlockContext().root.child == nullptr);
    checkCockpit(instruments);
    // A second read over the same instruments refuses every id again.
    readCockpit(&reader, &instruments, "Fuzz");
    check(getBlockContext().root.child == nullptr);

    Kestrin::CControlSystem controls;
    readControlSystemLinks(reader, controls, partMap());
    for (const auto& link : controls.getDamageableLinks())
    {
        check(link.m_iSurfaceKind >= 0 && link.m_iSurfaceKind < Kestrin::CControlSystem::CONTROL_SURFACES);
        check(link.m_iSurfaceId >= 0 && link.m_iGroupId >= 0 && link.m_iLineId >= 0);
        check(link.m_dDiameter >= 0 && link.m_dAuthority >= 0 && link.m_dAuthority <= 1 &&
              link.m_dResidualStrength >= 0 && link.m_dResidualStrength <= 1);
        check(partMap().count(link.m_sConvexName) == 1);
    }

    TPlanePartProtectionMap protection;
    readPlanePartsProtection(reader, protection);
    for (const auto& [name, part] : protection)
    {
        check(part.DirectHitArmor >= 0 && part.SphereHitProtection >= 0);
        for (float value : part.ExplosionHitProtectionBox)
            check(value == -1 || value >= 0);
        for (float cosine : part.axisCos)
            check(cosine >= -1e-7f && cosine <= 1);
        const double level[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const float directions[4][3] = {{1, 0, 0}, {0, -1, 0}, {0.3f, 0.2f, -0.9f}, {0, 0, 0}};
        for (const auto& direction : directions)
        {
            check(getBoxProtection(part, direction, level) >= 0);
        }
    }

    CBombDoor door;
    door.init(reader);
    check(door.getNumStages() >= 0 && door.getNumStages() <= kBombDoors);
    check(door.getOpeningStage() == door.getClosingStage());
    check(door.getOpeningStage() == 0 || door.getOpeningStage() < door.getNumStages());

    checkFuelSystem(reader);
    return 0;
}
