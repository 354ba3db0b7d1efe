// The aircraft's first ticks and its shutdown: the camera's head shake taken
// at the first tick, the cameras its configuration attaches, and the
// shut-down of its effects.
#include "PlaneTestHost.h"

#include "aircraft/PlaneMessages.h"

#include "platform/sound/Sound.h"

#include <gtest/gtest.h>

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
    void attachCameras(CPhysicsBody* body, CFGREADER* config) override
    {
        cameraBodies.push_back(body);
        cameraConfigs.push_back(config);
    }

    float headShake = 0;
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
