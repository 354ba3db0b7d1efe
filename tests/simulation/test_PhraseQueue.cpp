// The radio phrase queue: which requests it keeps, in what order it plays
// them, and how a phrase plays sample by sample through the phrase player,
// with and without end-of-sound events.
#include "simulation/PhraseQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// Records every call of the queue as one line.
class CRecordingPhrasePlayer : public CPhrasePlayer
{
public:
    void showPhraseText(const SRadioActor& speaker, const char* text) override
    {
        calls.push_back("text " + std::to_string(speaker.objectId) + " " + text);
    }
    void startPhraseSample(uint16_t sample, int32_t mode, const SRadioActor& speaker) override
    {
        calls.push_back("sample " + std::to_string(sample) + " " + std::to_string(mode) + " " +
                        std::to_string(speaker.objectId));
    }
    void setPhraseEffect(int32_t kind, const SRadioActor& speaker) override
    {
        calls.push_back("begin " + std::to_string(kind) + " " + std::to_string(speaker.objectId));
    }
    void clearPhraseEffects() override { calls.push_back("end"); }

    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
    std::vector<std::string> calls;
};

SRadioActor actor(int32_t id)
{
    SRadioActor a;
    a.objectId = id;
    a.objectId2 = id;
    return a;
}

struct PhraseQueueTest : ::testing::Test
{
    void SetUp() override { queue.setPlayer(&player); }

    void add(int32_t speaker, int32_t priority, const char* name, std::vector<uint16_t> samples = {11},
             int32_t kind = PHRASE_RADIO)
    {
        queue.enqueue(kind, samples.data(), static_cast<int32_t>(samples.size() * 2), name, actor(speaker), priority,
                      name);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& entry : queue.getEntries())
            out.push_back(entry->templateName);
        return out;
    }
    // Steps until the player is called; the number of steps taken.
    int stepsUntilCall(float dt, int limit = 1000)
    {
        for (int n = 1; n <= limit; ++n)
        {
            queue.step(dt);
            if (!player.calls.empty())
                return n;
        }
        return -1;
    }

    CRecordingPhrasePlayer player;
    CPhraseQueue queue;
};
} // namespace

TEST_F(PhraseQueueTest, RefusesMalformedRequestsAndRequestsWithoutPlayer)
{
    const uint16_t samples[2] = {1, 2};
    queue.enqueue(PHRASE_RADIO, samples, 3, "odd", actor(1), 0, "odd");
    queue.enqueue(PHRASE_RADIO, samples, 0, "empty", actor(1), 0, "empty");
    queue.enqueue(PHRASE_RADIO, samples, 4, nullptr, actor(1), 0, "no text");
    CPhraseQueue unbound;
    unbound.enqueue(PHRASE_RADIO, samples, 4, "t", actor(1), 0, "no player");
    EXPECT_TRUE(queue.getEntries().empty());
    EXPECT_TRUE(unbound.getEntries().empty());
    // Without a player the queue does not step either.
    unbound.step(0.02f);
    EXPECT_EQ(unbound.getCountdown(), CPhraseQueue::kGap);
}

TEST_F(PhraseQueueTest, KeepsArrivalOrderDropsRepeatsAndHonoursTheLimit)
{
    add(1, 0, "tp_roger");
    add(2, 0, "tp_copy");
    add(3, 0, "tp_roger"); // the same template still waits: dropped
    EXPECT_EQ(names(), (std::vector<std::string>{"tp_roger", "tp_copy"}));
    add(4, 0, "a");
    add(5, 0, "b");
    add(6, 9, "c"); // full, and no entry of speaker 6 to give way
    EXPECT_EQ(names(), (std::vector<std::string>{"tp_roger", "tp_copy", "a", "b"}));
    // A waiting phrase of the same speaker and lower priority gives way, so
    // even a full queue takes the new one.
    add(5, 1, "d");
    EXPECT_EQ(names(), (std::vector<std::string>{"tp_roger", "tp_copy", "a", "d"}));
}

TEST_F(PhraseQueueTest, PriorityDecidesBetweenPhrasesOfOneSpeaker)
{
    struct Case
    {
        int32_t oldPriority;
        int32_t newPriority;
        const char* newName;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, 3, "new", {"new"}},          // higher: the old one goes
        {1, 1, "new", {"old", "new"}},   // equal: both stay
        {1, 1, "old", {"old"}},          // equal and the same template: dropped
        {3, 1, "new", {"old", "new"}},   // lower: both stay
        {200, 1, "new", {"new"}},        // 200 is -56, below 1
        {1, 200, "new", {"old", "new"}}, // -56 is below 1
    };
    for (const Case& c : cases)
    {
        queue.clear();
        add(7, c.oldPriority, "old");
        add(7, c.newPriority, c.newName);
        EXPECT_EQ(names(), c.expected) << c.oldPriority << " then " << c.newPriority << " " << c.newName;
    }
    // Another speaker's phrase never gives way.
    queue.clear();
    add(8, 0, "old");
    add(7, 5, "new");
    EXPECT_EQ(names(), (std::vector<std::string>{"old", "new"}));
}

TEST_F(PhraseQueueTest, PlaysSamplesOnTimeoutsWithoutEndEvents)
{
    // dt = 0.25 s keeps the sums exact: a 5 s sample takes 20 steps.
    const float dt = 0.25f;
    add(3, 0, "first", {101, 102, 103}, PHRASE_INTERCOM);
    add(4, 0, "second", {201}, PHRASE_RADIO);
    EXPECT_EQ(stepsUntilCall(dt), 5); // the gap after arrival in an empty queue
    EXPECT_EQ(player.take(), (std::vector<std::string>{"begin 2 3", "text 3 first", "sample 101 2 3"}));
    EXPECT_EQ(stepsUntilCall(dt), 20);
    EXPECT_EQ(player.take(), (std::vector<std::string>{"sample 102 2 3"}));
    EXPECT_EQ(stepsUntilCall(dt), 20);
    EXPECT_EQ(player.take(), (std::vector<std::string>{"sample 103 2 3"}));
    EXPECT_EQ(stepsUntilCall(dt), 20);
    EXPECT_EQ(player.take(), (std::vector<std::string>{"end"}));
    // The next step removes the finished phrase; the next one begins on the
    // fifth step counting that one.
    queue.step(dt);
    EXPECT_EQ(names(), (std::vector<std::string>{"second"}));
    EXPECT_TRUE(player.calls.empty());
    EXPECT_EQ(stepsUntilCall(dt), 4);
    EXPECT_EQ(player.take(), (std::vector<std::string>{"begin 3 4", "text 4 second", "sample 201 3 4"}));
}

TEST_F(PhraseQueueTest, EndEventsMoveOnToTheNextSampleAtTheNextStep)
{
    const float dt = 0.02f;
    add(3, 0, "p", {101, 0, 103});
    EXPECT_EQ(stepsUntilCall(dt), 5);
    player.take();
    queue.step(dt);
    EXPECT_TRUE(player.calls.empty());
    queue.onSampleFinished();
    queue.step(dt);
    // A zero id inside the list ends the phrase's effects and holds its
    // place like a sample; the samples after it still play.
    EXPECT_EQ(player.take(), (std::vector<std::string>{"end"}));
    queue.step(dt);
    EXPECT_TRUE(player.calls.empty());
    queue.onSampleFinished();
    queue.step(dt);
    EXPECT_EQ(player.take(), (std::vector<std::string>{"sample 103 3 3"}));
    queue.onSampleFinished();
    queue.step(dt);
    EXPECT_EQ(player.take(), (std::vector<std::string>{"end"}));
    // A finished head takes no end event; the next step removes it.
    queue.onSampleFinished();
    queue.step(dt);
    EXPECT_TRUE(queue.getEntries().empty());
    EXPECT_TRUE(player.calls.empty());
}

TEST_F(PhraseQueueTest, EndEventsBeforeThePhraseStartsChangeNothing)
{
    add(3, 0, "p", {101, 102});
    queue.onSampleFinished(); // waiting head: ignored
    EXPECT_EQ(stepsUntilCall(0.25f), 5);
    EXPECT_EQ(player.take(), (std::vector<std::string>{"begin 3 3", "text 3 p", "sample 101 3 3"}));
    EXPECT_EQ(queue.getEntries().front()->timer, CPhraseQueue::kSampleTimeout);
}

TEST_F(PhraseQueueTest, APlayingPhraseIsNeverReplacedOrPurged)
{
    add(7, 1, "playing", {101, 102});
    EXPECT_EQ(stepsUntilCall(0.02f), 5);
    add(7, 5, "louder");  // the head plays: it stays
    add(7, 0, "playing"); // a playing entry does not block its template
    add(9, 0, "intercom", {1}, PHRASE_INTERCOM);
    add(10, 0, "own", {1}, PHRASE_OWN_VOICE); // full
    EXPECT_EQ(names(), (std::vector<std::string>{"playing", "louder", "playing", "intercom"}));
    queue.purgeRadio();
    EXPECT_EQ(names(), (std::vector<std::string>{"playing", "intercom"}));
    queue.clear();
    add(9, 0, "intercom", {1}, PHRASE_INTERCOM);
    add(10, 0, "own", {1}, PHRASE_OWN_VOICE);
    add(11, 0, "radio", {1}, PHRASE_RADIO);
    queue.purgeRadio();
    EXPECT_EQ(names(), (std::vector<std::string>{"intercom", "own"}));
}
