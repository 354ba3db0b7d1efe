// What the platform sounds like and shows, and how it answers hits and
// contacts: sound variables and events, the brakes, a projectile's push,
// the contact sounds and dust, the dust level and the animation arguments.
#include "HullConfig.h"
#include "PlatformTestWorld.h"

#include "world/GroundSurfaceEmitter.h"

#include "platform/win/Rand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace platform_test;

namespace
{
class PlatformSoundTest : public CDoublesTest
{
};

// The level an event sets after srand(seed): 0.76 + rand() x 3.051851e-6.
float levelAfterSeed(unsigned seed)
{
    win::srand(seed);
    const float level = 0.76f + static_cast<float>(win::rand()) * 3.051851e-6f;
    win::srand(seed);
    return level;
}

const SAnimationVal* findArg(const TAnimationVals& list, int32_t id)
{
    const auto at = std::find_if(list.begin(), list.end(), [id](const SAnimationVal& v) { return v.m_iId == id; });
    return at == list.end() ? nullptr : at;
}

// A contact of the platform with the ground (no other body) or a body.
SContactPoint contactWith(CPhysicsBody* other, float speed)
{
    SContactPoint contact{};
    contact.m_Point[0] = 30;
    contact.m_Point[2] = -7;
    contact.m_Normal[1] = 1;
    contact.m_OwnVelocity[1] = -speed;
    contact.m_pHitBody = other;
    return contact;
}
} // namespace

TEST_F(PlatformSoundTest, InitSoundRegistersTheVariables)
{
    SPlatform p(host, "");
    p->initSound();
    EXPECT_FLOAT_EQ(p.commandValue(SND_LEVEL_A), 0.8f);
    EXPECT_FLOAT_EQ(p.commandValue(SND_LEVEL_B), 0.8f);
    const int32_t zeros[] = {5374, 5034, 5036, 5040, 5042, 5046, 5048, 5049, 5051, 5071, 5073, 5074, 5231, 5232,
                             5233, 5234, 5334, 5335, 5022, 5028, 5319, 5323, 5325, 5329, 5330, 5356, 5357, 5285,
                             5331, 5332};
    for (int32_t id : zeros)
        EXPECT_EQ(p.commandValue(id), 0.0f) << id;
    EXPECT_TRUE(std::isnan(p.commandValue(5037))); // three engines only
}

TEST_F(PlatformSoundTest, AnEventSoundsAtMostOnceInFiftyOneTicks)
{
    SPlatform p(host, "");
    p.step();
    // An event that never sounded is not held back.
    const float first = levelAfterSeed(11);
    p->playSoundEvent(SOUND_EVENT_BRAKES);
    EXPECT_FLOAT_EQ(p.commandValue(5319), first);
    EXPECT_GE(first, 0.76f);
    EXPECT_LE(first, 0.86f);

    p->setCommand(5319, 0.0f, 0);
    p.step(50);
    p->playSoundEvent(SOUND_EVENT_BRAKES); // 50 ticks later: silent
    EXPECT_EQ(p.commandValue(5319), 0.0f);
    p->playSoundEvent(SOUND_EVENT_HIT); // another event has its own gate
    EXPECT_GE(p.commandValue(5233), 0.76f);
    p.step();
    const float second = levelAfterSeed(12);
    p->playSoundEvent(SOUND_EVENT_BRAKES); // 51 ticks later
    EXPECT_FLOAT_EQ(p.commandValue(5319), second);

    // The extremes of rand() give the extremes of the level.
    const int32_t variables[] = {5231, 5232, 5334, 5022, 5028, 5356, 5357, 5319, 5233, 5234, 5323, 5325, 5329, 5330, 5285};
    for (int32_t index = 0; index < 15; ++index)
    {
        p->setCommand(variables[index], 0.0f, 0);
        p.step(51);
        p->playSoundEvent(index);
        const float level = p.commandValue(variables[index]);
        EXPECT_GE(level, 0.76f) << index;
        EXPECT_LE(level, 0.86f + 1e-6f) << index;
    }
    EXPECT_FLOAT_EQ(0.76f + 32767 * 3.051851e-6f, 0.86f);
    p->playSoundEvent(-1); // outside the table: nothing
    p->playSoundEvent(15);
}

TEST_F(PlatformSoundTest, BrakesSoundAboveTheirSpeedOnly)
{
    const std::string devices = "device CWheelCar { }\ndevice CEngineCommon { }\n";
    for (const float least : {5.0f, 12.0f})
    {
        SCOPED_TRACE(least);
        SPlatform p(host, devices + "SndBrakesMinSpeed = " + std::to_string(least) + "\n");
        p.device<CWheelDouble>(0)->setSpin(20.0f);
        p.device<CWheelDouble>(0)->setRadius(0.5f); // 10 m/s
        auto* engine = p.device<CCommonEngineDouble>(1);
        engine->setBrakes(0.75f); // not above 0.75
        p.step(60);
        EXPECT_TRUE(std::isnan(p.commandValue(5319)));
        engine->setBrakes(0.9f);
        p.step();
        EXPECT_EQ(!std::isnan(p.commandValue(5319)), least < 10.0f);
        EXPECT_FLOAT_EQ(p.commandValue(SND_SPEED_KMH), 36.0f);
    }
}

TEST_F(PlatformSoundTest, AHitPushesByItsMomentumTimesFiftyAndALoudOneSounds)
{
    host.setConfig("Ammo/Shell.txt", "mass = 10\n");
    host.setConfig("Ammo/Bullet.txt", "caliber = 7.62\n"); // no mass: 0.001 kg
    SPlatform p(host, hullConfig("GravityK = 0\n"));
    p->initSound();
    p.step(60);
    const float velocity[3] = {0, 0, -300};
    const double at[3] = {p->getState().position[0] + 1, p->getState().position[1],
                          p->getState().position[2]};
    const float normal[3] = {0, 0, 1};
    SHitRecord hit{};
    // The push of one hit: what it adds to the force gathered for the tick.
    auto push = [&](const char* ammo, int32_t hitId)
    {
        const Collision::Vec3f before = p->getState().force;
        SShot shot{ammo};
        p->onHit(nullptr, 9, &shot, &hit, at, normal, velocity, hitId);
        const Collision::Vec3f after = p->getState().force;
        return std::array<float, 3>{after[0] - before[0], after[1] - before[1], after[2] - before[2]};
    };

    const float level = levelAfterSeed(21);
    const float torqueBefore = p->getState().torque[1];
    const std::array<float, 3> shell = push("Ammo/Shell.txt", 1);
    const float mass = p->getState().mass;
    const float momentum = 1.0f / (1.0f / mass + 1.0f / 10.0f) * 300.0f;
    EXPECT_NEAR(shell[2], -momentum * 50.0f, momentum * 50.0f * 1e-5f);
    EXPECT_EQ(shell[0], 0.0f);
    EXPECT_NE(p->getState().torque[1], torqueBefore); // pushed off its centre
    EXPECT_FLOAT_EQ(p.commandValue(5233), level);
    // The same hit record again pushes no more.
    EXPECT_EQ(push("Ammo/Shell.txt", 1)[2], 0.0f);

    // A light bullet: a small push (0.3 x 50) and no sound.
    p.step(60);
    p->setCommand(5233, 0.0f, 0);
    EXPECT_NEAR(push("Ammo/Bullet.txt", 2)[2], -0.3f * 50.0f, 1e-3f);
    EXPECT_EQ(p.commandValue(5233), 0.0f);

    // A hitter without a configuration: nothing, and its record is spent.
    EXPECT_EQ(push("Ammo/Unknown.txt", 3)[2], 0.0f);
    EXPECT_EQ(push("Ammo/Shell.txt", 3)[2], 0.0f);
    EXPECT_EQ(p.commandValue(5233), 0.0f);
}

TEST_F(PlatformSoundTest, ContactsSoundAndTheGroundRaisesDust)
{
    SPlatform p(host, "");
    p.step(60);
    p->applyDamage(contactWith(nullptr, 4.0f));
    EXPECT_GE(p.commandValue(5232), 0.76f);
    EXPECT_EQ(host.created, (std::vector<std::string>{groundSurfaceEmitterPath(false, kGroundEmitterVehicle)}));
    p.step(50);
    p->applyDamage(contactWith(nullptr, 4.0f)); // 50 ticks later: no dust
    EXPECT_EQ(host.created.size(), 1u);
    p.step();
    p->applyDamage(contactWith(nullptr, 4.0f));
    EXPECT_EQ(host.created.size(), 2u);

    // Of two platforms only the one with the larger id sounds; any other
    // body sounds and raises no dust.
    SPlatform larger(host, "", SPlatform::kGid + 1);
    larger.step(60);
    p->applyDamage(contactWith(larger.body.get(), 4.0f));
    EXPECT_TRUE(std::isnan(p.commandValue(5231)));
    larger->applyDamage(contactWith(p.body.get(), 4.0f));
    EXPECT_GE(larger.commandValue(5231), 0.76f);
    CCrewBot other(host, 0x2000);
    p->applyDamage(contactWith(&other, 4.0f));
    EXPECT_GE(p.commandValue(5231), 0.76f);
    EXPECT_EQ(host.created.size(), 2u);
}

TEST_F(PlatformSoundTest, DustLevelIsTheWheelsMeanAndNothingInRain)
{
    SPlatform bare(host, "");
    EXPECT_EQ(bare->getDustLevel(), 0.0f);

    SPlatform p(host, "device CWheelCar { }\ndevice CWheelCar { }\ndevice CWheelCar { }\ndevice CWheelCar { }\n"
                      "DustArg = 32\n");
    p.step();
    ASSERT_TRUE(p->isOnGround());
    p.device<CWheelDouble>(0)->setSpin(8 * 3.1415927f); // full dust
    p.device<CWheelDouble>(1)->setSpin(-4 * 3.1415927f); // half
    p.device<CWheelDouble>(2)->setSpin(100.0f);
    p.device<CWheelDouble>(2)->setInContact(false); // 0.5: none
    EXPECT_NEAR(p->getDustLevel(), (1.0f + 0.5f) / 4, 1e-5f);
    TAnimationVals args;
    p->collectArgValues(args);
    ASSERT_NE(findArg(args, 32), nullptr);
    EXPECT_NEAR(findArg(args, 32)->m_fValue, 0.375f, 1e-5f);
    EXPECT_EQ(findArg(args, 32)->m_uFlags, 1);

    MissionManagerSpace::Mission* mission = host.manager.createMission();
    MissionManagerSpace::MAtmosphere rain;
    rain.precipitationType = 1;
    mission->setAtmosphereProperties(rain);
    EXPECT_EQ(p->getDustLevel(), 0.0f);
    rain.precipitationType = 2;
    mission->setAtmosphereProperties(rain);
    EXPECT_NEAR(p->getDustLevel(), 0.375f, 1e-5f);
}

TEST_F(PlatformSoundTest, ExhaustSmokeFollowsTheStartAndTheLoad)
{
    SPlatform p(host, "dgroup Hull { damagearg = 33; smokearg = 34 }\ndevice CEngineCommon { }\nExhaustArg = 31\n");
    auto* engine = p.device<CCommonEngineDouble>(0);
    engine->load = 0.04f; // engine load 0.2
    engine->starting = true;
    p.step();
    TAnimationVals args;
    p->collectArgValues(args);
    ASSERT_NE(findArg(args, 31), nullptr);
    EXPECT_FLOAT_EQ(findArg(args, 31)->m_fValue, 0.2f); // while starting: the load alone
    EXPECT_EQ(findArg(args, 31)->m_uFlags, 9);
    ASSERT_NE(findArg(args, 33), nullptr);
    ASSERT_NE(findArg(args, 34), nullptr);

    engine->starting = false;
    engine->load = 0.0f;
    p.step();
    args.clear();
    p->collectArgValues(args);
    EXPECT_FLOAT_EQ(findArg(args, 31)->m_fValue, 0.99f); // the level decays from 1
    ASSERT_TRUE(engine->setStarted(true));
    p.step(400);
    args.clear();
    p->collectArgValues(args);
    EXPECT_FLOAT_EQ(findArg(args, 31)->m_fValue, 0.2f); // working: 0.1 + 0.1 least load
}
