// What the aircraft tells its cockpit and the telemetry device of its
// weapons: the packed gun block, the payload lists and the records.
#include "GunTestHost.h"

#include "aircraft/PlanePayload.h"

#include "ballistics/Ballistics.h"

#include "platform/input/Telemetry.h"
#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <vector>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
// One spelling serves as the key of the config entry and of the maker and as the store named in
// the payload text, so a bomb loads only while all three agree.
constexpr const char* kBombStore = "Stores/Bomb.txt";

// n holders on sites 30.., variant 1 loading the first min(n, 64), variant
// 2 the rest.
std::string manyHolders(int32_t n)
{
    std::ostringstream text;
    // Each holder refers to its attach site by number, so both are written with the same 30 + i:
    // holder 2 sits on site 32.
    for (int32_t i = 0; i < n; ++i)
        text << "attach " << 30 + i << " { position = 0, -0.5, 0 }\nBombHolder " << i << " { AttachIdx = " << 30 + i
             << " }\n";
    text << "Ammunition 1 {\n    name = \"Many\"\n";
    for (int32_t i = 0; i < std::min(n, 64); ++i)
        text << "    Bomb" << i << " = " << i << ", \"" << kBombStore << "\"\n";
    text << "}\nAmmunition 2 {\n    name = \"More\"\n";
    // The left side restarts at Bomb0 while the right side goes on with the holder's index. With n
    // = 70 variant 2 holds Bomb0 = 64 to Bomb5 = 69; with n = 3 the loop does not run and the
    // variant stays empty.
    for (int32_t i = 64; i < n; ++i)
        text << "    Bomb" << i - 64 << " = " << i << ", \"" << kBombStore << "\"\n";
    text << "}\n";
    return text.str();
}

// An armed plane whose host already knows the bomb store, with short ways to the three places the
// indications end up in. The accessors dereference the aeroplane, so they need one to exist.
struct SIndicatedPlane : SArmedPlane
{
    SIndicatedPlane(CGunHost& host, const std::string& extra) : SArmedPlane(host, withBombs(host, extra)) {}
    // Runs while the base's constructor argument is evaluated, so config and maker are registered
    // before SArmedPlane is built. It is static because no object exists yet, and it hands extra
    // back unchanged.
    static const std::string& withBombs(CGunHost& host, const std::string& extra)
    {
        host.setConfig(kBombStore, "class_name = CBallistics\nobject_name = Bomb\nMass = 50\nR = 0.1\n");
        // The maker keeps a reference to the host, which must therefore outlive the plane; the
        // tests declare the host first.
        host.makers[kBombStore] = [&host](int32_t gid) { return std::make_unique<CBallistics>(gid, 0, &host); };
        return extra;
    }
    // The aeroplane past its first tenth of a second, where the lists are made.
    void settle()
    {
        // Six steps of 0.02 make 0.12 s, clearly past the tenth of a second; five would only land
        // on the limit.
        for (int i = 0; i < 6; ++i)
            plane->getAeroplane()->simulation(0.02);
    }
    Kestrin::SInstruments& instruments() { return *plane->getAeroplane()->getPointerToInstruments(); }
    Kestrin::SPayloadLists& lists() { return plane->getAeroplane()->getPointerToCockpitInstruments()->getPayloadLists(); }
    Kestrin::CStoresRelease& release() { return *plane->getAeroplane()->getPointerToStoresRelease(); }
};

// Copies the bytes out instead of casting the pointer, because the gun record has floats at
// offsets 2, 6 and 10, which are not aligned. The caller makes sure that offset + sizeof(T) fits,
// which is why the tests assert a record's size before reading it.
template <typename T>
T read(const std::vector<uint8_t>& record, size_t offset)
{
    T value{};
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}
} // namespace

TEST(WeaponIndications, TheGunBlockIsPackedWithRoundsStatesAndTheTotal)
{
    CGunHost host;
    SIndicatedPlane plane(host, "");
    plane->setWeaponInfoToAeroplaneInstruments();
    Kestrin::SInstruments& in = plane.instruments();
    ASSERT_EQ(in.gunCount, 2);
    const int32_t left0 = plane->getGun(0).gun->getRoundsLeft();
    const int32_t left1 = plane->getGun(1).gun->getRoundsLeft();
    // A loaded first gun is what gives the later check for zero rounds its meaning.
    ASSERT_GT(left0, 0);
    EXPECT_EQ(in.gunRounds[0], left0);
    EXPECT_EQ(in.gunRounds[1], left1);
    EXPECT_EQ(in.totalRounds, left0 + left1);
    EXPECT_EQ(in.gunState[0], plane->getGun(0).gun->isReadyForFire() ? 1 : 0);
    EXPECT_EQ(in.gunDamaged[0], 0);
    for (int32_t i = 2; i < Kestrin::SInstruments::MAX_GUNS; ++i)
        EXPECT_EQ(in.gunRounds[i], 0) << i;

    // A gun without a belt keeps its index with zero entries; the next one
    // stays where it was.
    plane->getGun(0).gun->unloadAmmunitionBelt();
    // A value the block does not produce by itself here, so the 0 expected below proves that the
    // entry is written again and not just left alone.
    in.gunState[0] = 9;
    plane->setWeaponInfoToAeroplaneInstruments();
    EXPECT_EQ(in.gunCount, 2);
    EXPECT_EQ(in.gunRounds[0], 0);
    EXPECT_EQ(in.gunState[0], 0);
    EXPECT_EQ(in.gunRounds[1], left1);
    EXPECT_EQ(in.totalRounds, left1);
}

TEST(WeaponIndications, TheCockpitListsTheBombSlotsAndTheAeroplaneCountsThemOnlyAfterItSettled)
{
    CGunHost host;
    SIndicatedPlane plane(host, manyHolders(3));
    plane->setPayloadVariant(1);
    // Steps only the stores; the aeroplane's own time has not moved, so its count is still 0 and
    // the list length still negative, which differs from an empty list.
    plane->storesStep(0.02);
    EXPECT_EQ(plane.release().getBombs(), 0) << "not in the first tenth of a second";
    EXPECT_LT(plane.lists().m_nBombSlots, 0);
    plane.settle();
    plane->setWeaponInfoToAeroplaneInstruments();
    // Asserted because the next lines index entry 2.
    ASSERT_EQ(plane.lists().m_nBombSlots, 3);
    EXPECT_EQ(plane.lists().m_aBombSlots[2], 2);
    EXPECT_EQ(plane.lists().m_aBombPresent[2], 1);
    EXPECT_EQ(plane.release().getBombs(), 3);
    EXPECT_EQ(plane.release().getRockets(), 0);

    // A store gone while no sequence runs clears its flag and the selector.
    plane.lists().m_iBombSelector = 1;
    plane->releasePayloadSlot(1, 0, false);
    // The release is followed by a stores step before the flag, the selector and the count are
    // looked at. The selector stood on the released slot 1, so it falls back to -1, and the count
    // goes from 3 to 2.
    plane->storesStep(0.02);
    EXPECT_EQ(plane.lists().m_aBombPresent[1], 0);
    EXPECT_EQ(plane.lists().m_iBombSelector, -1);
    EXPECT_EQ(plane.release().getBombs(), 2);
}

TEST(WeaponIndications, MoreBombSlotsThanTheListsHoldAreListedUpToTheirSizeAndReportedOnce)
{
    CGunHost host;
    CReports reports;
    SIndicatedPlane plane(host, manyHolders(70));
    plane->setPayloadVariant(1);
    plane->storesStep(0.02);
    // The rest come from the second variant once their reload time is over.
    plane->setPayloadVariant(2);
    plane->setUnlimAmmo(true);
    // 160 steps of 0.02 give 3.2 s for the reload.
    for (int i = 0; i < 160; ++i)
        plane->storesStep(0.02);
    // Slot 69 is the last of the 70. Only with it attached are there more stores than list
    // entries, so that the 64 below shows a cut and not a short load.
    ASSERT_EQ(plane->getPayloadSlot(69).state, SLOT_ATTACHED);
    plane.settle();
    plane->setWeaponInfoToAeroplaneInstruments();
    // The second call would report again if the report were not limited to one.
    plane->setWeaponInfoToAeroplaneInstruments();
    EXPECT_EQ(plane.lists().m_nBombSlots, Kestrin::SPayloadLists::kEntries);
    EXPECT_EQ(plane.lists().m_aBombSlots[63], 63);
    EXPECT_EQ(plane.release().getBombs(), 64) << "the count is the listed stores'";
    EXPECT_EQ(reports.countOf("Too many payload slots for the cockpit's lists: only 64 are listed!"), 1u);
}

TEST(WeaponIndications, TelemetryRecordsOfTheEnginesGunsAndGearPostsByteForByte)
{
    CGunHost host;
    SIndicatedPlane plane(host, "");
    inputinterface::CTelemetryDevice device;
    plane->setupTelemetry(&device);
    EXPECT_TRUE(plane->isTelemetryReady());
    std::vector<int32_t> kinds;
    for (const auto& event : device.getEvents())
        kinds.push_back(event.kind);
    const int32_t posts = plane->getAeroplane()->getPointerToLandingGear()->getNumGearItems();
    std::vector<int32_t> expected = {0, 1, 2, 2}; // no player: no carrier record
    for (int32_t j = 0; j < std::min(posts, 4); ++j)
        expected.push_back(3);
    // Asserted because the indexes below rely on this order: the engine at 1, the guns at 2 and 3,
    // the gear posts from 4 on, at most four of them.
    ASSERT_EQ(kinds, expected);

    const auto& engine = device.getEvents()[1].data;
    ASSERT_EQ(engine.size(), 20u);
    const SEngineAirWash& wash = plane->getEngineAirWash(0);
    EXPECT_EQ(read<uint16_t>(engine, 0), 0);
    EXPECT_EQ(read<uint16_t>(engine, 2), 0);
    // The place is moved by one along the first axis, the direction depending on the radius's
    // sign: from 2.5 a positive radius gives 1.5, a zero or negative one 3.5.
    EXPECT_EQ(read<float>(engine, 4), static_cast<float>(wash.radius > 0 ? wash.position[0] - 1 : wash.position[0] + 1));
    EXPECT_EQ(read<float>(engine, 8), static_cast<float>(wash.position[1]));
    EXPECT_EQ(read<float>(engine, 12), static_cast<float>(wash.position[2]));

    for (int32_t g = 0; g < 2; ++g)
    {
        const auto& gun = device.getEvents()[2 + static_cast<size_t>(g)].data;
        // A two-byte index and five floats without padding: 2 + 5 * 4 = 22.
        ASSERT_EQ(gun.size(), 22u);
        EXPECT_EQ(read<uint16_t>(gun, 0), g);
        // The carriage's place in the aircraft's axes, the shipped round's
        // mass and its muzzle speed.
        EXPECT_NEAR(read<float>(gun, 2), 1.2f, 1e-4);
        EXPECT_NEAR(read<float>(gun, 6), 0.4f, 1e-4);
        // The two guns sit mirrored on the third axis, so swapped records would show here.
        EXPECT_NEAR(read<float>(gun, 10), g == 0 ? -0.3f : 0.3f, 1e-4);
        EXPECT_FLOAT_EQ(read<float>(gun, 14), static_cast<float>(plane->getGunAmmunition(0).roundMass));
        EXPECT_FLOAT_EQ(read<float>(gun, 18), 760.0f); // the round's "DefaultBulletSpeed"
    }
    for (int32_t j = 0; j < std::min(posts, 4); ++j)
    {
        const auto& post = device.getEvents()[4 + static_cast<size_t>(j)].data;
        // Two 16-bit words, both holding the post's index, then three floats: 4 + 12 = 16.
        ASSERT_EQ(post.size(), 16u);
        EXPECT_EQ(read<uint16_t>(post, 0), j);
        EXPECT_EQ(read<uint16_t>(post, 2), j);
        const SPlaneWheel& wheel = plane->getWheel(j);
        EXPECT_EQ(read<float>(post, 4), static_cast<float>(wheel.posExtended[0]));
        EXPECT_EQ(read<float>(post, 12), static_cast<float>(wheel.posExtended[2]));
    }
}

TEST(WeaponIndications, TelemetryWaitsForTheGunsAndRefusesAnAircraftWithoutAeroplane)
{
    CGunHost host;
    CReports reports;
    // A plain plane with no aeroplane until initKestrin() is called, so the first setup fails,
    // leaves the ready flag down and sends nothing.
    SPlane unarmed(host, shippedConfig("pipit"));
    inputinterface::CTelemetryDevice device;
    unarmed->setupTelemetry(&device);
    EXPECT_FALSE(unarmed->isTelemetryReady());
    EXPECT_TRUE(device.getEvents().empty());
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::setupTelemetry: The pointer to the Airplane is NULL!"), 1u);
    unarmed->initKestrin();
    unarmed->setupTelemetry(&device);
    // The failed attempt does not block a later one. Missing guns do not hold the setup back
    // either: it becomes ready, reports them once and leaves out the records of kind 2.
    EXPECT_TRUE(unarmed->isTelemetryReady()) << "tried again";
    EXPECT_EQ(reports.countOf("Guns or PayloadVariant are not initialized!"), 1u);
    for (const auto& event : device.getEvents())
        EXPECT_NE(event.kind, 2) << "no gun records";
}

TEST(WeaponIndications, TheWeaponModeReachesTheCommandTableAndTheAeroplane)
{
    CGunHost host;
    SIndicatedPlane plane(host, "");
    plane->setWeaponMode(0x15);
    // Starts at 0, so the 0x15 below can only come from the command table.
    int32_t value = 0;
    ASSERT_TRUE(plane->getCommand(20013, &value));
    EXPECT_EQ(value, 0x15);
    EXPECT_EQ(plane->getAeroplane()->getWeaponMode(), 0x15u);
}
