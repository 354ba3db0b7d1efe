#include "platform/sound/Sound.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace SoundEngine;

TEST(SoundManager, HandsOutObjectsAndTakesBackOnlyItsOwn)
{
    ISoundManager manager;
    EXPECT_EQ(manager.getSoundObject(""), nullptr);
    EXPECT_EQ(manager.getSoundObject(nullptr), nullptr);
    ISoundObject* a = manager.getSoundObject("engine");
    ISoundObject* b = manager.getSoundObject("engine");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getScript(), "engine");
    EXPECT_EQ(manager.getObjectCount(), 2u);

    ISoundObject stranger("x");
    manager.releaseSoundObject(&stranger);
    manager.releaseSoundObject(nullptr);
    EXPECT_EQ(manager.getObjectCount(), 2u);
    manager.releaseSoundObject(a);
    EXPECT_EQ(manager.getObjectCount(), 1u);
    EXPECT_EQ(manager.getReleasedCount(), 1);
}

TEST(SoundManager, VariableEventsAreWhatItWasTold)
{
    ISoundManager manager;
    EXPECT_EQ(manager.getVariableEvent(7), SOUND_TYPE_NONE);
    manager.setVariableEvent(7, static_cast<SOUND_TYPES>(12));
    EXPECT_EQ(manager.getVariableEvent(7), 12);
    EXPECT_EQ(manager.getVariableEvent(8), SOUND_TYPE_NONE);
    manager.setVariableEvent(7, SOUND_TYPE_NONE);
    EXPECT_EQ(manager.getVariableEvent(7), SOUND_TYPE_NONE);
}

TEST(SoundObject, KeepsVariablesAndEventsAndLogsEveryCall)
{
    ISoundObject object("s");
    EXPECT_EQ(object.getLVar(3), 0.0f);
    object.setLVar(3, 0.25f);
    object.setLVar(3, 0.5f);
    object.play(static_cast<SOUND_TYPES>(4), true);
    EXPECT_TRUE(object.isPlaying(static_cast<SOUND_TYPES>(4)));
    object.stop(static_cast<SOUND_TYPES>(4), false);
    EXPECT_FALSE(object.isPlaying(static_cast<SOUND_TYPES>(4)));
    EXPECT_EQ(object.getLVar(3), 0.5f);

    const auto& calls = object.getCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, ISoundObject::SCall::SET_LVAR);
    EXPECT_EQ(calls[2].kind, ISoundObject::SCall::PLAY);
    EXPECT_EQ(calls[2].value, 1.0f);
    EXPECT_EQ(calls[3].kind, ISoundObject::SCall::STOP);
    EXPECT_EQ(calls[3].index, 4);
    EXPECT_EQ(calls[3].value, 0.0f);
    object.clearCalls();
    EXPECT_TRUE(object.getCalls().empty());
}

TEST(SoundManager, KeepsWhatTheSimulationTellsItsMix)
{
    SoundEngine::ISoundManager manager;
    EXPECT_TRUE(manager.isOutputEnabled());
    EXPECT_FLOAT_EQ(manager.getTimeFactor(), 1.0f);
    EXPECT_FLOAT_EQ(manager.getCategoryVolume("allsounds/cockpit_fx"), 1.0f); // never set
    manager.setOutputEnabled(false);
    manager.setTimeFactor(2.0f);
    manager.setCategoryVolume("allsounds/cockpit_fx", 0.25f);
    manager.setCockpitFilter(0.5f);
    manager.update(0.02f);
    manager.update(0.02f);
    EXPECT_FALSE(manager.isOutputEnabled());
    EXPECT_FLOAT_EQ(manager.getTimeFactor(), 2.0f);
    EXPECT_FLOAT_EQ(manager.getCategoryVolume("allsounds/cockpit_fx"), 0.25f);
    EXPECT_FLOAT_EQ(manager.getCategoryVolume("allsounds/all_no_pilot"), 1.0f);
    EXPECT_FLOAT_EQ(manager.getCockpitFilter(), 0.5f);
    EXPECT_EQ(manager.getUpdateCount(), 2);
    EXPECT_NEAR(manager.getUpdatedTime(), 0.04, 1e-6);
}

TEST(SoundObject, NamedSoundsComeFromTheScriptAndTheirCallsAreLogged)
{
    const std::string path = testing::TempDir() + "named_sounds.cfg";
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("volume = 3\nsound = \"bell\"\nsound = \"horn\", 2\n", file);
        std::fclose(file);
    }
    ISoundManager manager;
    ISoundObject* object = manager.getSoundObject(path.c_str());
    ASSERT_NE(object, nullptr);
    const CSoundObjectDesc& desc = object->getDesc();
    ASSERT_EQ(desc.getAllSounds(), 2);
    EXPECT_STREQ(desc.getSound(0)->getName(), "bell");
    EXPECT_STREQ(desc.getSound(1)->getName(), "horn");
    EXPECT_EQ(desc.getSound(2), nullptr);
    EXPECT_EQ(desc.getSound(-1), nullptr);
    EXPECT_EQ(manager.getSoundObject("no/such/script.cfg")->getDesc().getAllSounds(), 0);

    object->playSound("bell");
    object->switchSound("horn", false);
    object->playSound(nullptr);
    ASSERT_EQ(object->getCalls().size(), 3u);
    EXPECT_EQ(object->getCalls()[0].kind, ISoundObject::SCall::PLAY_SOUND);
    EXPECT_EQ(object->getCalls()[0].name, "bell");
    EXPECT_EQ(object->getCalls()[1].kind, ISoundObject::SCall::SWITCH_SOUND);
    EXPECT_EQ(object->getCalls()[1].value, 0.0f);
    EXPECT_EQ(object->getCalls()[2].name, "");
}
