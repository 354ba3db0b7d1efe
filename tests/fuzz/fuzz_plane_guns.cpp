// Fuzz target of the aircraft's gun readers: the bytes are read as an
// aircraft configuration whose every weapon mode is chosen, and also as the
// gun type file and the bullet file every path names. The guns are built,
// their belts loaded, aimed and fired for a few steps. Whatever the text,
// a free slot holds neither carriage nor gun, a slot's values
// keep their limits (probability, cocking ranges, flash group, argument
// indices), a belt has the length of its magazines with their boundaries,
// rounds and added masses never fall below zero, the convergence
// distance stays within 50..1000 m, draw animations keep their modes and
// phases, and the aiming queries answer or refuse. The stores of the text
// are stepped and released: bay doors stay within 0..1 and slots keep
// their states. The same bytes then reach the aircraft, made a copy with
// its guns ready, as its gun-state packet, and as the owner's commands and
// drawing arguments its ticks read: its show state, in-flight share, engine
// values and phases, the arguments it writes and its rates of fire stay in
// their ranges.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "FuzzHost.h"
#include "FuzzScratch.h"

#include "aircraft/Plane.h"
#include "aircraft/PlaneGuns.h"

#include "platform/common/CfgReader.h"
#include "platform/core/Print.h"
#include "platform/net/NetPacket.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/AeroplaneType.h"

#include "FuzzCheck.h"

namespace
{
// Every configuration path reads the fuzz text.
class CGunFuzzHost : public CFuzzHostBase
{
public:
    CFGREADER* getCachedConfig(const char*) override { return reader; }
    CFGREADER* reader = nullptr;
};

// One small type whose items the shipped trainer's named parts reach.
bool loadType()
{
    static FuzzScratch scratch("fuzz_plane_guns", "Planes.cfg");
    std::ofstream(scratch.path) << "plane = Fuzz.cfg\n";
    std::ofstream(scratch.folder / "Fuzz.cfg")
        << "class_name = Fuzz\nempty_mass = 900\nfuel_capacity = 100\nfuel = 50\n"
           "item = Fuselage, WingL, WingR, Tail, ElevatorL, ElevatorR, Rudder, AileronL, AileronR\n"
           "item = FlapL, FlapR, Engine1, Propeller1, GearL, GearR, TailWheel, Canopy, Cockpit\n"
           "engine \"Engine 1\" { kind = piston; position = 2, 0, 0 }\n";
    std::string error;
    return Kestrin::CAeroplaneTypes::instance().loadTypes(scratch.folder.c_str(), error);
}

void checkSlot(const SimulationSystem::SPlaneGun& gun, const SimulationSystem::CPlane& plane, int32_t slot)
{
    using namespace SimulationSystem;
    // A half-made gun keeps its slot (reported); a free slot holds nothing.
    check(gun.taken || (!gun.carriage && !gun.gun));
    check(gun.probabilityOfHit >= 0 && gun.probabilityOfHit <= 1);
    for (const double* range : {gun.cockingPosition, gun.reloadingPosition})
        check(range[0] >= 0 && range[1] <= 1 && range[0] <= range[1]);
    check(gun.flashGroup >= -1 && gun.flashGroup < kFlashGroups);
    check(gun.reservedMagazinesArg >= -1 && gun.flashArg >= -1);
    check(gun.maxReservedMagazines >= 0);
    check(gun.reArmTime == -1 || gun.reArmTime >= 0);
    check(gun.rounds >= 0);
    check(gun.beltPattern >= 0 && gun.beltPattern < kBulletKinds);
    const int32_t index = plane.getGunAmmunitionIndex(slot);
    if (gun.belt && index >= 0 && index < kGunAmmunitionKinds)
    {
        const SGunAmmunition& ammo = plane.getGunAmmunition(index);
        check(gun.belt->getNumberOfElements() == beltElementCount(ammo.roundsInMagazine, ammo.reservedMagazines));
    }
    if (gun.gun)
    {
        check(gun.gun->getRoundsLeft() >= 0);
        // Draw animations: distinct ids of 0 and up, keys within the gun's
        // modes and phases 0..1.
        for (int32_t a = 0; a < gun.gun->getGunDrawAnimationCount(); ++a)
        {
            const Kestrin::CGunDrawAnimation& animation = *gun.gun->getGunDrawAnimation(a);
            check(animation.getID() >= 0 && gun.gun->findGunDrawAnimation(animation.getID()) == &animation);
            for (const Kestrin::SGunDrawAnimationPoint& point : animation.getPoints())
                check(point.mode >= Kestrin::GUN_MODE_SNAPPING && point.mode <= Kestrin::GUN_MODE_RELOADING &&
                      point.phase >= 0 && point.phase <= 1);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace SimulationSystem;
    core::setPrintQuiet(true);
    static const bool typed = loadType();
    check(typed);
    // The physics type first: the first value of a key is the one read.
    CFGREADER reader;
    const char* const planeClass = "plane_class = Fuzz\n";
    reader.ParseText(planeClass, std::strlen(planeClass), "class.txt");
    reader.ParseText(reinterpret_cast<const char*>(data), size, "fuzz.txt");
    CGunFuzzHost host;
    host.reader = &reader;
    {
        CPlane plane(0x1400, 0, &host);
        host.objects[plane.getGID()] = &plane;
        plane.init(&reader, SObjectAttr());
        plane.initKestrin();
        plane.setWeaponMode(0xFFFFFFFFu);
        plane.applyPayloadVariant(reader.GetVarInt("FuzzVariant", 0) & 127);
        plane.resetWeaponInstruments();
        check(plane.getParallaxDistance() >= 50 && plane.getParallaxDistance() <= 1000);
        for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
            plane.getGun(slot).fireCommand = slot % 2 == 0;
        plane.gunCocking(1);
        plane.setUnlimAmmo(reader.GetVarBoolean("FuzzUnlimited", false));
        for (int step = 0; step < 8; ++step)
            plane.weaponsStep(0.02);
        plane.setUnlimAmmo(!reader.GetVarBoolean("FuzzUnlimited", false));
        plane.weaponsStep(0.02);
        for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
        {
            checkSlot(plane.getGun(slot), plane, slot);
            plane.gunBulletsDigitsCountersSimulate(slot);
            plane.gunReadyLampArg(slot, slot % 4);
            plane.gunReadyCounterArg(slot, slot % 4);
            plane.cylindricalAmmoCounterAnimation(slot, slot % 5, (slot - 1) * 100);
        }
        // The animation collection of whatever the guns were given: every
        // value within 0..1.
        {
            TAnimationVals list;
            plane.getAnimationState(list);
            for (const SAnimationVal& value : list)
                check(value.m_fValue >= 0 && value.m_fValue <= 1);
        }
        // The aiming queries answer, or refuse, whatever the bullet file.
        plane.setPlayerAboard(true);
        plane.aimingHelper();
        check(plane.getAimingRecord().count == kPlaneGuns);
        SGunMuzzleState muzzle;
        plane.getGunMuzzleState(muzzle);
        double time = -1;
        if (plane.getGunBulletFlightTime(300, time))
            check(time >= 0);
        if (const Kestrin::CAeroplane* aeroplane = plane.getAeroplane())
            for (int32_t item = 0; item < aeroplane->getNumberOfItems(); ++item)
                check(aeroplane->getItemAddedMass(item) >= 0);
        // The stores of the same text: slots, bays and every kind of release.
        if (Kestrin::CAeroplane* aeroplane = plane.getAeroplane())
        {
            aeroplane->getPointerToStoresRelease()->setBombDoorsCommand(reader.GetVarBoolean("FuzzDoors", true));
            Kestrin::SReleaseRequest& request = aeroplane->getPointerToCockpitInstruments()->getBombReleaseRequest();
            request.m_nCount = reader.GetVarInt("FuzzRequest", 3);
            request.m_dInterval = reader.GetVarFloat("FuzzInterval", 0);
            for (int32_t i = 0; i < Kestrin::SReleaseRequest::kSlots; ++i)
                request.m_aSlots[i] = i % 7 - 1;
        }
        plane.setPayloadVariant(reader.GetVarInt("FuzzVariant", 0));
        for (int step = 0; step < 8; ++step)
        {
            plane.storesStep(0.02);
            plane.throwBombSalvo(step % 3);
            plane.launchRocketSalvo(step % 3);
            plane.releasePayloadSlot(step % 2 ? -1 : step, 0.1f, step % 2 == 0);
        }
        for (int32_t bay = 0; bay < kBombDoors; ++bay)
            check(plane.getBombDoor().getPosition(bay) >= 0 && plane.getBombDoor().getPosition(bay) <= 1);
        for (int32_t slot = 0; slot < kPayloadSlots; ++slot)
            check(plane.getPayloadSlot(slot).state >= SLOT_EMPTY && plane.getPayloadSlot(slot).state <= SLOT_RELEASED);
        check(plane.getBombsCount() >= 0);
        // The gun-state packet a copy reads: one byte per entry at most,
        // whatever the packet holds.
        plane.setNetReplica();
        plane.setNetGunsReady(true);
        for (int pass = 0; pass < 2; ++pass)
        {
            CNetPacket packet{SNetPacketHeader{}};
            packet.open();
            for (size_t i = 0; i < size && i < 64; ++i)
                packet.add<uint8_t>(data[i]);
            packet.close();
            check(plane.receiveGunStatePacket(&packet));
        }
        // The same bytes as the owner's commands and drawing arguments the
        // copy reads each tick: six bytes a record, an id among the
        // aircraft's commands (or an argument id, among them the part damage
        // levels) and a 32-bit value.
        CPhysicsBody::TArgTable args;
        plane.setPositionValid(true);
        for (size_t at = 0; at + 6 <= size && at < 6 * 64; at += 6)
        {
            const uint16_t key = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
            uint32_t value = 0;
            std::memcpy(&value, data + at + 2, sizeof value);
            if (key & 0x8000)
            {
                // Part damage levels, or any other argument id.
                const int32_t id = (key & 0x4000) ? Kestrin::CAeroplane::kNetDamageArgument + (key & 0x3F)
                                                  : 10000 + (key & 0x3FFF) * 2;
                args.findOrInsert(id) = SAnimationVal{id, std::bit_cast<float>(value), 0, 0, 0, 0};
            }
            else
                plane.setCommandValue(key % 2 ? 2000 + key / 2 % 68 : 20003 + key / 2 % 11, value, 0);
            if (at % 24 == 0)
            {
                plane.preProcessNetworkData(0.02);
                plane.receiveNetArguments(args);
                plane.netGunsSimulate(0.02);
                check(plane.getNetShowState() >= 0 && plane.getNetShowState() <= 2);
                check(plane.getNetInFlight() >= 0 && plane.getNetInFlight() <= 1);
                for (int32_t e = 0; e < 3; ++e)
                {
                    const CPlane::SNetEngine& engine = plane.getNetEngine(e);
                    check(std::isfinite(engine.parameter[0]) && std::isfinite(engine.parameter[1]) &&
                          std::isfinite(engine.parameter[2]) && std::isfinite(engine.parameter4) &&
                          std::isfinite(engine.phase));
                    check(engine.phase >= 0 && engine.phase < 6.2832);
                }
                for (int32_t id : {14131, 14136, 13302, 50010, 50011})
                    if (const int i = args.findIndex(id); i >= 0)
                        check(std::isfinite(args.value(i).m_fValue));
                for (int32_t j = 0; j < kPlaneGuns; ++j)
                    check(plane.getNetGunRate(j) == 0 || plane.getNetGunRate(j) >= 1);
                for (Kestrin::CSimpleObject* item : plane.getAeroplane()->getPointersToItems())
                    if (const auto* part = dynamic_cast<const Kestrin::CItem*>(item))
                        check(part->getLife() >= 0 && part->getLife() <= 1);
            }
        }
        host.objects.clear();
        plane.uninit();
    }
    return 0;
}
