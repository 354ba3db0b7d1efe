// Timed radio samples of the sound stand-in: a script's sample event plays
// the sample its variable names for the sample's length, and the end is
// told to the object's listeners from the manager's clock, also when that
// clock runs on a thread of its own.
#include "platform/sound/Sound.h"

#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace SoundEngine;

namespace
{
struct CCountingListener : ISoundEventListener
{
    void onSoundEvent(int32_t kind) override { kinds.push_back(kind); }
    std::vector<int32_t> kinds;
};

struct CAtomicListener : ISoundEventListener
{
    void onSoundEvent(int32_t kind) override
    {
        if (kind == SOUND_EVENT_END)
            ++ends;
    }
    std::atomic<int> ends{0};
};

// A script whose variable 1 plays event 30, which plays the sample in variable 2.
std::string writeRadioScript()
{
    const std::string path = testing::TempDir() + "radio_samples.cfg";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file)
    {
        std::fputs("event = 1, 30\nsample = 30, 2\n", file);
        std::fclose(file);
    }
    return path;
}
} // namespace

TEST(SoundTimedSamples, ASampleEventPlaysItsSampleForItsLengthAndReportsTheEnd)
{
    ISoundManager manager;
    ISoundObject* object = manager.getSoundObject(writeRadioScript().c_str());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(manager.getVariableEvent(1), 30);
    CCountingListener listener;
    object->addEventListener(&listener);
    object->addEventListener(&listener); // once is enough
    manager.setSampleLength(7, 0.5f);

    object->setLVar(2, 7);
    object->play(static_cast<SOUND_TYPES>(30), false);
    object->play(static_cast<SOUND_TYPES>(31), false); // no sample event
    EXPECT_EQ(manager.getTimedSoundCount(), 1u);
    manager.update(0.25f);
    EXPECT_TRUE(listener.kinds.empty());
    manager.update(0.25f);
    EXPECT_EQ(listener.kinds, std::vector<int32_t>{SOUND_EVENT_END});
    EXPECT_EQ(manager.getEndedSamples(), std::vector<uint16_t>{7});

    // A sample without a length lasts the default; sample 0 plays nothing.
    object->setLVar(2, 9);
    object->play(static_cast<SOUND_TYPES>(30), false);
    object->setLVar(2, 0);
    object->play(static_cast<SOUND_TYPES>(30), false);
    EXPECT_EQ(manager.getTimedSoundCount(), 1u);
    manager.update(ISoundManager::kDefaultSampleLength);
    EXPECT_EQ(listener.kinds.size(), 2u);

    // A removed listener hears nothing more; a released object's sounds end silently.
    object->removeEventListener(&listener);
    object->setLVar(2, 7);
    object->play(static_cast<SOUND_TYPES>(30), false);
    manager.update(1);
    EXPECT_EQ(listener.kinds.size(), 2u);
    object->addEventListener(&listener);
    object->play(static_cast<SOUND_TYPES>(30), false);
    manager.releaseSoundObject(object);
    EXPECT_EQ(manager.getTimedSoundCount(), 0u);
    manager.update(1);
    EXPECT_EQ(listener.kinds.size(), 2u);
}

TEST(SoundTimedSamples, TheClockMayRunOnAThreadOfItsOwn)
{
    ISoundManager manager;
    ISoundObject* object = manager.getSoundObject(writeRadioScript().c_str());
    ASSERT_NE(object, nullptr);
    CAtomicListener listener;
    object->addEventListener(&listener);
    constexpr int kSamples = 200;
    std::atomic<bool> done{false};
    std::thread clock([&] {
        while (!done.load())
            manager.update(0.5f);
    });
    for (int i = 0; i < kSamples; ++i)
    {
        object->setLVar(2, static_cast<float>(1 + i % 5));
        object->play(static_cast<SOUND_TYPES>(30), false);
    }
    EXPECT_TRUE(test_support::eventually([&] { return manager.getTimedSoundCount() == 0; },
                                         [&] { return std::to_string(manager.getTimedSoundCount()) + " timed sounds"; }));
    done = true;
    clock.join();
    EXPECT_EQ(listener.ends.load(), kSamples);
    object->removeEventListener(&listener);
}
