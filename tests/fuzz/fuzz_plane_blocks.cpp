// Fuzz target of the aircraft's data-file block readers: the bytes are read
// as an aircraft configuration, and its cockpit, control-system links, part
// armour and bomb-door stages are read into fresh engine objects. Whatever
// the text, every block level opened is closed again, what was taken keeps
// its rules (element kinds and their specifications, initialised
// indicators, links within their ranges on convexes of the map, armour never
// negative, cone cosines of 0..90 degrees, at most four door stages), and a
// text the reader refuses carries its message.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <variant>

#include "aircraft/BombDoor.h"
#include "aircraft/CockpitBlocks.h"
#include "aircraft/ControlLinkBlocks.h"
#include "aircraft/DataFileBlocks.h"
#include "aircraft/NamedPlaneParts.h"
#include "aircraft/PlanePartProtection.h"

#include "platform/common/CfgReader.h"
#include "platform/core/Print.h"
#include "platform/physics/CockpitInstruments.h"
#include "platform/physics/ControlSystem.h"

namespace
{
void check(bool condition)
{
    if (!condition)
        abort();
}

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
        const auto& specification = control->getElement().m_Specification;
        check((kind == Kestrin::COCKPIT_ELEMENT_TOGGLE && std::holds_alternative<Kestrin::SToggleSpecification>(specification)) ||
              (kind == Kestrin::COCKPIT_ELEMENT_LEVER && std::holds_alternative<Kestrin::SLeverSpecification>(specification)) ||
              (kind == Kestrin::COCKPIT_ELEMENT_RETURN_LEVER &&
               std::holds_alternative<Kestrin::SReturnLeverSpecification>(specification)));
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
    return 0;
}
