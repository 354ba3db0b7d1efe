// The aircraft's first ticks and its shutdown: the camera's head shake taken
// at the first tick, the cameras its configuration attaches, the banner of
// a content package at tick 150, the signal flares, the systems step of
// every tick and the shut-down of its effects.
#include "PlaneCrew.h"
#include "PlaneTestHost.h"

#include "aircraft/PlaneMessages.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/AeroplaneType.h"
#include "platform/sound/Sound.h"

#include "world/SignalFlares.h"
#include "objects/TypeCodes.h"
#include "objects/ObjectGroup.h"
#include "objects/CommandMonitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;
using aircraft_test::CReports;
using aircraft_test::SPlane;

namespace
{
// A host whose current camera shakes by a set amount and that records the
// bodies it attaches cameras to.
class CStartUpHost : public CDamageHost
{
public:
    float getCameraHeadShake() const override { return headShake; }
    int32_t getMissionMode() const override { return missionMode; }
    void attachCameras(CPhysicsBody* body, CFGREADER* config) override
    {
        cameraBodies.push_back(body);
        cameraConfigs.push_back(config);
    }

    float headShake = 0;
    int32_t missionMode = 0;
    std::vector<CPhysicsBody*> cameraBodies;
    std::vector<CFGREADER*> cameraConfigs;
};

class PlaneStartUpTest : public ::testing::Test
{
protected:
    CStartUpHost host;
};

std::string soundedPipit()
{
    return aircraft_test::shippedConfig("pipit") + "\nsoundscript = \"Planes/Pipit\"\n";
}

// The stop calls a sound object received, as (event, immediate).
std::vector<std::pair<int32_t, float>> stops(const SoundEngine::ISoundObject& sound)
{
    std::vector<std::pair<int32_t, float>> out;
    for (const SoundEngine::ISoundObject::SCall& call : sound.getCalls())
        if (call.kind == SoundEngine::ISoundObject::SCall::STOP)
            out.emplace_back(call.index, call.value);
    return out;
}
} // namespace

TEST_F(PlaneStartUpTest, TheFirstTickTakesTheCamerasHeadShakeWithinZeroToOne)
{
    struct SCase
    {
        float camera;
        float stored;
        size_t reports;
    };
    for (const SCase& c : {SCase{0.4f, 0.4f, 0}, SCase{0, 0, 0}, SCase{1, 1, 0}, SCase{1.5f, 1, 1},
                           SCase{-0.2f, 0, 1}})
    {
        SCOPED_TRACE(c.camera);
        host.headShake = c.camera;
        SPlane plane(host, aircraft_test::shippedConfig("pipit"));
        ASSERT_TRUE(plane->initKestrin()); // the tick steps an aircraft with its aeroplane
        CReports reports;
        EXPECT_EQ(plane->getHeadShake(), 0);
        plane->simulate(0.02f);
        EXPECT_EQ(plane->getHeadShake(), c.stored);
        EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::setHeadShake: ASSERTE!"), c.reports);
        // Taken once: a later camera does not change it.
        host.headShake = 0.7f;
        plane->simulate(0.02f);
        EXPECT_EQ(plane->getHeadShake(), c.stored);
    }
}

TEST_F(PlaneStartUpTest, InitAsksTheSimulationThreadForTheAttachedCamerasOfLocalAircraftAndCopies)
{
    SPlane local(host, aircraft_test::shippedConfig("pipit"));
    SPlane copy(host, aircraft_test::shippedConfig("heron"), true, 201, 0x1800);
    // The body's own configuration serves: none is passed.
    EXPECT_EQ(host.cameraBodies, (std::vector<CPhysicsBody*>{local.plane.get(), copy.plane.get()}));
    EXPECT_EQ(host.cameraConfigs, (std::vector<CFGREADER*>{nullptr, nullptr}));
}

TEST_F(PlaneStartUpTest, ShuttingTheEffectsDownStopsEverySoundAtOnce)
{
    SPlane plane(host, soundedPipit());
    SoundEngine::ISoundObject* sound = plane->getSoundObject();
    ASSERT_NE(sound, nullptr);
    sound->play(static_cast<SoundEngine::SOUND_TYPES>(3), true);
    sound->play(static_cast<SoundEngine::SOUND_TYPES>(7), false);
    EXPECT_FALSE(plane->areEffectsStopped());
    plane->stopAllEffects();
    EXPECT_TRUE(plane->areEffectsStopped());
    EXPECT_FALSE(sound->isPlaying(static_cast<SoundEngine::SOUND_TYPES>(3)));
    EXPECT_FALSE(sound->isPlaying(static_cast<SoundEngine::SOUND_TYPES>(7)));
    EXPECT_EQ(stops(*sound), (std::vector<std::pair<int32_t, float>>{{3, 1.0f}, {7, 1.0f}}));
    // Nothing plays any more: a second shut-down stops nothing.
    plane->stopAllEffects();
    EXPECT_EQ(stops(*sound).size(), 2u);
}

TEST_F(PlaneStartUpTest, DisablingTheAircraftMutesItInTheSameTick)
{
    SPlane plane(host, soundedPipit());
    SoundEngine::ISoundObject* sound = plane->getSoundObject();
    ASSERT_NE(sound, nullptr);
    sound->play(static_cast<SoundEngine::SOUND_TYPES>(4), true);
    plane->setEnabled(true);
    EXPECT_TRUE(sound->isPlaying(static_cast<SoundEngine::SOUND_TYPES>(4)));
    plane->setEnabled(false);
    EXPECT_FALSE(sound->isPlaying(static_cast<SoundEngine::SOUND_TYPES>(4)));
    EXPECT_EQ(stops(*sound), (std::vector<std::pair<int32_t, float>>{{4, 1.0f}}));
    // Disabling is not the shut-down of the effects.
    EXPECT_FALSE(plane->areEffectsStopped());
}

TEST_F(PlaneStartUpTest, DestroyingTheAircraftShutsItsEffectsDownUnlessThatHasRun)
{
    // The sound manager keeps the sound object after the aircraft is gone.
    for (const bool stoppedBefore : {false, true})
    {
        SCOPED_TRACE(stoppedBefore);
        auto plane = std::make_unique<CPlane>(0x1400, 77, &host);
        CFGREADER reader;
        const std::string text = soundedPipit();
        reader.ParseText(text.data(), text.size(), "Plane.txt");
        ASSERT_TRUE(plane->init(&reader, SObjectAttr{}));
        SoundEngine::ISoundObject* sound = plane->getSoundObject();
        ASSERT_NE(sound, nullptr);
        if (stoppedBefore)
            plane->stopAllEffects();
        sound->play(static_cast<SoundEngine::SOUND_TYPES>(6), true);
        plane.reset();
        EXPECT_EQ(sound->isPlaying(static_cast<SoundEngine::SOUND_TYPES>(6)), stoppedBefore);
    }
}

namespace
{
// While it lives, the physics engine has a third type: the Pipit of a
// content package that shows banners.
class CPackagedType
{
public:
    static constexpr const char* kClass = "PipitPack";
    CPackagedType()
    {
        Kestrin::SAeroplaneType type = *Kestrin::CAeroplaneTypes::instance().getType(1);
        type.className = kClass;
        type.contentType = 2;
        number = Kestrin::CAeroplaneTypes::instance().addType(type);
    }
    ~CPackagedType()
    {
        Kestrin::CAeroplaneTypes::instance().clear();
        std::string error;
        Kestrin::CAeroplaneTypes::instance().loadTypes((aircraft_test::shippedData() / "Physics").c_str(), error);
    }
    CPackagedType(const CPackagedType&) = delete;
    CPackagedType& operator=(const CPackagedType&) = delete;
    int32_t number = 0;
};

// The shipped Pipit as the packaged type, with an attach site 100.
std::string packagedPipit(const std::string& extra = "")
{
    std::string text = aircraft_test::shippedConfig("pipit");
    const std::string from = "plane_class = \"Pipit\"";
    text.replace(text.find(from), from.size(), std::string("plane_class = \"") + CPackagedType::kClass + "\"");
    return text + "\nattach 100 { position = 0, 1, 0 }\n" + extra;
}

const std::string kFlags = "LuaScripts/WorldObjects/Flags/";
const std::string kPlaneMonitor = "LuaScripts/WorldObjects/PlaneMonitor.txt";

// A shared group: its first member leads.
class CTestGroup : public CSimulated, public IObjectGroup
{
public:
    CTestGroup(int32_t gid, ISimulationHost* host) : CSimulated(gid, host, GOT_GROUP) {}
    int32_t getGroupSize() const override { return static_cast<int32_t>(members.size()); }
    int32_t getGroupMember(int32_t index) const override
    {
        return index >= 0 && index < getGroupSize() ? members[static_cast<size_t>(index)] : -1;
    }
    int32_t getGroupSlot(int32_t objectId) const override
    {
        const auto found = std::find(members.begin(), members.end(), objectId);
        return found == members.end() ? -1 : static_cast<int32_t>(found - members.begin());
    }
    int32_t getGroupLeader() const override { return members.empty() ? -1 : members.front(); }
    std::vector<int32_t> members;
};

// The aircraft's command monitor keeps it in the group (as its leader or as
// a wingman) and has looked at it once.
void joinGroup(CPlane& plane, CTestGroup& group, bool leader)
{
    constexpr int32_t kWingman = 0x7C00;
    group.members = leader ? std::vector<int32_t>{plane.getGID(), kWingman} : std::vector<int32_t>{kWingman, plane.getGID()};
    plane.setCommandValue(BODY_GROUP_COMMAND, static_cast<uint32_t>(group.getGID()), 0);
    ASSERT_NE(plane.getCommandMonitor(), nullptr);
    plane.getCommandMonitor()->simulate(0.02f);
}

// Runs ticks until the aircraft has run count of them.
void runTicks(SPlane& plane, int32_t count)
{
    while (plane->getTickCount() < count)
        plane->simulate(0.02f);
}
} // namespace

TEST_F(PlaneStartUpTest, AnAircraftStartsEngageableInASingleAJoinedOrACampaignMission)
{
    // 1 single mission, 2 joined server, 4 campaign; 3 hosted, 5 to 7
    // generated, quick and track; 0 before the game said.
    for (int32_t mode = 0; mode <= 7; ++mode)
    {
        host.missionMode = mode;
        CPlane plane(0x1400, 77, &host);
        EXPECT_EQ(plane.isEngageable(), mode == 1 || mode == 2 || mode == 4) << mode;
    }
    CPlane orphan(0x1800, 77, nullptr);
    EXPECT_FALSE(orphan.isEngageable());
}

TEST_F(PlaneStartUpTest, TheStatusFlagsTellTheLeaderAndTheMembersOfTheSharedGroup)
{
    host.makers[kPlaneMonitor] = [this](int32_t gid) { return std::make_unique<CCommandMonitor>(gid, &host, 40); };
    CTestGroup group(0x7000, &host);
    host.add(&group);
    SPlane plane(host, aircraft_test::shippedConfig("pipit"));
    ASSERT_TRUE(plane->initKestrin());
    constexpr uint32_t kLeader = PLANE_INFO_GROUP_LEADER, kMember = 0x4;
    // Set by someone else and kept by nothing: the tick says what is so.
    plane->setInfoFlags(kLeader | kMember | 0x20);
    plane->simulate(0.02f);
    EXPECT_EQ(plane->getInfoFlags() & (kLeader | kMember | 0x20), 0x20u) << "no group: neither; bit 5 is kept";
    joinGroup(*plane.plane, group, false);
    plane->simulate(0.02f);
    EXPECT_EQ(plane->getInfoFlags() & (kLeader | kMember), kMember) << "a wingman";
    joinGroup(*plane.plane, group, true);
    plane->simulate(0.02f);
    EXPECT_EQ(plane->getInfoFlags() & (kLeader | kMember), kLeader | kMember) << "the leader";
    plane->setCommandValue(BODY_GROUP_COMMAND, 0xFFFFFFFFu, 0);
    plane->simulate(0.02f);
    EXPECT_EQ(plane->getInfoFlags() & (kLeader | kMember), 0u) << "out of the group again";
    host.objects.erase(group.getGID());
}

TEST_F(PlaneStartUpTest, TheBannerOfAContentPackageComesOnceAtTick150)
{
    host.makers[kPlaneMonitor] = [this](int32_t gid) { return std::make_unique<CCommandMonitor>(gid, &host, 40); };
    CTestGroup group(0x7000, &host);
    host.add(&group);
    CPackagedType packaged;
    ASSERT_EQ(packaged.number, 5) << "after the four shipped types";
    constexpr uint32_t kLeader = PLANE_INFO_GROUP_LEADER;
    constexpr uint32_t kPlayer = PLANE_INFO_PLAYER_ABOARD;
    struct SCase
    {
        const char* name;
        bool packagedType;
        int32_t banner; // -2: not set
        bool advanced;
        uint32_t infoFlags;
        std::string created; // empty: none
    };
    const SCase cases[] = {
        {"the group leader without a banner number", true, -2, false, kLeader, kFlags + "Banner5.txt"},
        {"a player's banner", true, 3, false, kPlayer, kFlags + "Banner3.txt"},
        {"a player's advanced banner", true, 3, true, kLeader | kPlayer, kFlags + "advBanner3.txt"},
        {"a banner number without the player", true, 3, false, kLeader, ""},
        {"no banner number and no leader", true, -2, false, kPlayer, ""},
        {"banner number 0", true, 0, false, kLeader | kPlayer, ""},
        {"the base game's type", false, -2, false, kLeader, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        host.created.clear();
        host.makers[kFlags + "Banner5.txt"] = host.makers[kFlags + "Banner3.txt"] =
            host.makers[kFlags + "advBanner3.txt"] = [this](int32_t gid) {
                return std::make_unique<CPhysicsBody>(gid, 5, &host, 12);
            };
        SPlane plane(host, c.packagedType ? packagedPipit() : aircraft_test::shippedConfig("pipit"));
        ASSERT_TRUE(plane->initKestrin());
        host.created.clear(); // the pilot its seat asked for
        // The tick keeps the player-aboard flag: a player sits in the aircraft.
        struct SSeated
        {
            CPlane* plane;
            std::unique_ptr<aircraft_test::CCrewPerson> person;
            ~SSeated()
            {
                if (person)
                    plane->detachChild(person.get());
            }
        } seated{plane.plane.get(), nullptr};
        if (c.infoFlags & kPlayer)
        {
            seated.person = std::make_unique<aircraft_test::CCrewPerson>(host, 0x3000, false);
            ASSERT_TRUE(seated.person->board(*plane.plane, true));
        }
        EXPECT_EQ(plane->getContentType(), c.packagedType ? 2 : 1);
        EXPECT_EQ(plane->getBanner(), -2);
        if (c.banner != -2)
            plane->setBanner(c.banner, c.advanced);
        if (c.infoFlags & kLeader)
            joinGroup(*plane.plane, group, true);
        runTicks(plane, 149);
        EXPECT_TRUE(host.created.empty());
        runTicks(plane, 200);
        EXPECT_EQ(host.created, c.created.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.created});
        if (c.created.empty())
            continue;
        ASSERT_EQ(plane->getChildren().size(), seated.person ? 2u : 1u);
        const CPhysicsBody* banner = nullptr;
        for (const auto& [child, info] : plane->getChildren())
            if (child != seated.person.get())
            {
                EXPECT_EQ(info.m_iAttachSiteID, 100);
                banner = child;
            }
        ASSERT_NE(banner, nullptr);
        EXPECT_FALSE(banner->isMarkedForRemoval());
    }
    host.objects.erase(group.getGID());
}

TEST_F(PlaneStartUpTest, ABannerThatCannotBeAttachedIsRemoved)
{
    CPackagedType packaged;
    host.makers[kPlaneMonitor] = [this](int32_t gid) { return std::make_unique<CCommandMonitor>(gid, &host, 40); };
    CTestGroup group(0x7000, &host);
    host.add(&group);
    struct SCase
    {
        const char* name;
        std::string config;
        bool body;
    };
    const SCase cases[] = {
        {"a negative attach site", packagedPipit("BannerAttachId = -1\n"), true},
        {"a site the aircraft does not have", packagedPipit("BannerAttachId = 7\n"), true},
        {"an object that is no body", packagedPipit(), false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        host.makers[kFlags + "Banner5.txt"] = [this, &c](int32_t gid) -> std::unique_ptr<CGameObject> {
            if (c.body)
                return std::make_unique<CPhysicsBody>(gid, 5, &host, 12);
            return std::make_unique<CPlainObject>(gid, &host);
        };
        SPlane plane(host, c.config);
        ASSERT_TRUE(plane->initKestrin());
        joinGroup(*plane.plane, group, true);
        runTicks(plane, 150);
        ASSERT_FALSE(host.owned.empty());
        EXPECT_TRUE(host.owned.back()->isMarkedForRemoval());
        EXPECT_TRUE(plane->getChildren().empty());
    }
    host.objects.erase(group.getGID());
}

TEST_F(PlaneStartUpTest, InitMakesTheSignalFlaresOfTheFlarePath)
{
    host.setConfig("LuaScripts/WorldObjects/Flares/Plane.txt",
                   "StartSpeed = 40\nLockTime = 0.1\nColorIdx 0 { Count = 3 }\nColorIdx 2 { Count = 1 }\n");
    SPlane plane(host, aircraft_test::shippedConfig("pipit") +
                           "\nFlarePath = \"LuaScripts/WorldObjects/Flares/Plane.txt\"\nFlareDisabled = 1\n");
    ASSERT_NE(plane->getSignalFlares(), nullptr);
    EXPECT_FLOAT_EQ(plane->getSignalFlares()->getStartSpeed(), 40);
    EXPECT_TRUE(plane->isFlareDisabled());
    EXPECT_EQ(plane->getPayloadSetting(), -1);
    for (const auto& [colour, count] : std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {1, 0}, {2, 1}, {3, 0}, {4, -1}, {-1, -1}})
        EXPECT_EQ(plane->getSignalFlaresCount(colour), count) << colour;

    // The relaunch lock counts down one tick per tick of a local aircraft.
    ASSERT_TRUE(plane->initKestrin());
    const double position[3] = {0, 0, 0};
    const float direction[3] = {0, 1, 0};
    plane->getSignalFlares()->launch(0, &host, position, direction, nullptr, 0, false);
    EXPECT_EQ(plane->getSignalFlares()->getLockTicks(), 5);
    plane->simulate(0.02f);
    plane->simulate(0.02f);
    EXPECT_EQ(plane->getSignalFlares()->getLockTicks(), 3);

    // Without a path the store is there and empty; shutdown deletes it.
    SPlane plain(host, aircraft_test::shippedConfig("heron"), true, 201, 0x1800);
    ASSERT_NE(plain->getSignalFlares(), nullptr);
    EXPECT_FALSE(plain->isFlareDisabled());
    EXPECT_EQ(plain->getSignalFlaresCount(0), 0);
    plain->uninit();
    EXPECT_EQ(plain->getSignalFlares(), nullptr);
    EXPECT_EQ(plain->getSignalFlaresCount(0), 0);
    EXPECT_EQ(plain->getSignalFlaresCount(5), -1);
}

namespace
{
int32_t firstClassicTank(const CPlane& plane)
{
    for (int32_t t = 0; t < kClassicFuelTanks; ++t)
        if (plane.getClassicFuelTank(t).part > 0)
            return t;
    return -1;
}
} // namespace

TEST_F(PlaneStartUpTest, EveryTickRunsTheFuelEffectsAndTimesTheTankFire)
{
    CReports reports;
    SPlane plane(host, aircraft_test::shippedConfig("pipit"));
    ASSERT_TRUE(plane->initKestrin());
    const int32_t t = firstClassicTank(*plane.plane);
    ASSERT_GE(t, 0);
    SClassicFuelTank& tank = plane->getClassicFuelTank(t);
    tank.fireLevel = 0.5;
    // The tick is taken in whole milliseconds.
    plane->simulate(0.0205f);
    EXPECT_TRUE(plane->isTankFire());
    EXPECT_NEAR(plane->getTankFireTime(), 0.021, 1e-12);
    EXPECT_GT(tank.fireLevel, 0.5);
    plane->simulate(0.0204f);
    EXPECT_NEAR(plane->getTankFireTime(), 0.041, 1e-12);
    // The flags are cleared before each tick's effects: a fire that is out
    // no longer counts, and its time starts again.
    tank.fireLevel = 0;
    plane->simulate(0.02f);
    EXPECT_FALSE(plane->isTankFire());
    EXPECT_EQ(plane->getTankFireTime(), 0);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();

    // Once the effects are shut down, nothing burns and nothing is timed.
    tank.fireLevel = 0.5;
    plane->setTankFireTime(3);
    plane->stopAllEffects();
    plane->simulate(0.02f);
    EXPECT_FALSE(plane->isTankFire());
    EXPECT_EQ(plane->getTankFireTime(), 0);
    EXPECT_EQ(tank.fireLevel, 0.5);

    // A network copy and an aircraft without its aeroplane have no such step.
    for (const bool replica : {true, false})
    {
        SPlane other(host, aircraft_test::shippedConfig("pipit"), replica, 101, replica ? 0x1800 : 0x1C00);
        other->getClassicFuelTank(t).fireLevel = 0.5;
        other->setTankFireTime(1);
        other->simulate(0.02f);
        EXPECT_EQ(other->getTankFireTime(), 1) << replica;
        EXPECT_EQ(other->getClassicFuelTank(t).fireLevel, 0.5) << replica;
    }
    // The aircraft without its aeroplane skips its tick with the pointer
    // report, and its sound step finds no content type.
    EXPECT_EQ(reports.texts,
              (std::vector<std::string>{"SimulationSystem::CPlane::checkPointers: ASSERTE! (result 2)",
                                        "SimulationSystem::CPlane::prepareSoundArguments: The content type is not "
                                        "initialized! (result 9)"}));
}
