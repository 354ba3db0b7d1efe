// The simulation track's batch handlers: a handler's items (new, moving,
// turning, ended) recorded and followed by the playback handler's items.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "TrackWorldSupport.h"
#include "ballistics/BallisticsClasses.h"
#include "ballistics/BatchFactory.h"
#include "recording/HandlerTracker.h"

using namespace SimulationSystem;
using rectest::TrackWorldTest;

namespace
{
// A projectile of the test: it flies with its velocity for its life in
// updates, then ends.
struct SMovingItem
{
    // The header has to stay the first member: liveItems() casts a raw item address straight to
    // SBatchItemHeader, and updateItem() casts the same kind of address to SMovingItem.
    SBatchItemHeader header;
    double velocity[3];
    int32_t life;
};

class CMovingHandler : public TBatchHandlerClass<CMovingHandler>
{
public:
    static constexpr int32_t kItemSize = sizeof(SMovingItem);

    CMovingHandler(CBatchFactory* factory, CBatchPool* pool) : TBatchHandlerClass(factory, pool, 3) {}
    bool updateItem(float dt, uint8_t* item) override
    {
        // The base update comes first because the age read below has to include this update
        // already: the first test expects an argument value of kTicks * 3 after kTicks updates.
        CBatchHandler::updateItem(dt, item);
        auto* moving = reinterpret_cast<SMovingItem*>(item);
        for (int i = 0; i < 3; ++i)
            moving->header.m_Position[i] += moving->velocity[i] * dt;
        // A slow turn about the vertical axis.
        const float angle = 0.05f * static_cast<float>(moving->header.m_iAge);
        // Half the angle goes into the sine and the cosine, so the quaternion keeps unit length.
        // At age 70 the angle is 3.5, and the two components are about 0.984 and -0.178.
        moving->header.m_Quaternion[1] = std::sin(angle / 2);
        moving->header.m_Quaternion[3] = std::cos(angle / 2);
        // The cast keeps the low byte: age 70 gives 210, while age 86 would give 258 and wrap to
        // 2.
        moving->header.m_auArgValue[0] = static_cast<uint8_t>(moving->header.m_iAge * 3);
        // False ends the item. With a life of 12 it is still true at age 11 and false at age 12.
        return moving->header.m_iAge < moving->life;
    }
    // The name has to equal the class_name that SetUp() writes into Moving.txt, which is how the
    // configuration refers to this class.
    const char* getClassName() const override { return "CTestMovingHandler"; }
};

// The variable exists for its initializer, which registers the class during static initialization,
// before a test can make a factory.
const bool g_movingClass = [] {
    registerBatchHandlerClass([](CBatchFactory* factory) -> std::unique_ptr<CBatchHandler> {
        return std::make_unique<CMovingHandler>(factory, nullptr);
    });
    return true;
}();

constexpr const char* kMoving = "LuaScripts/WorldObjects/Moving.txt";

struct SItemCase
{
    double start[3];
    double velocity[3]; // m/s
    int32_t life;       // updates
    // Compared with the loop counter before that tick is recorded, so an item born at 20 is
    // launched ahead of the recording of tick 20.
    int32_t bornAt;     // tick of the recording
};

// Positions by the recorded pool slot.
using TPositions = std::map<int32_t, std::array<double, 3>>;

class HandlerTracks : public TrackWorldTest
{
protected:
    // The order matters: the classes are registered first, the base makes the world, and both
    // configuration files are on disk before the object factory is made. A failed ASSERT here
    // keeps the test body from running.
    void SetUp() override
    {
        registerBallisticsClasses();
        TrackWorldTest::SetUp();
        std::ofstream(m_folder / "LuaScripts/WorldObjects/BatchFactory.txt") << "class_name = \"CBatchFactory\"\n";
        std::ofstream(m_folder / kMoving) << "class_name = \"CTestMovingHandler\"\n"
                                          << "visualimage = 0, Tracer.epl\nvisualradius = 2.5\n"
                                          << "ImageAttr = 6\n";
        m_pThread->createObjectFactory(); // the factory scans its configurations when made
        ASSERT_NE(m_pThread->createObject("LuaScripts/WorldObjects/BatchFactory.txt"), nullptr);
        m_pThread->rebuildRegistry();
        m_batches = dynamic_cast<CBatchFactory*>(m_pThread->getBatchFactory());
        ASSERT_NE(m_batches, nullptr);
    }
    // Fills a new item with the case's values and returns null when the batch gives none, so
    // callers check the result. The 17 put into the first argument number is looked for again on
    // the played item.
    SMovingItem* launch(const SItemCase& item)
    {
        auto* made = static_cast<SMovingItem*>(m_pThread->createBatchItem(kMoving, sizeof(SMovingItem)));
        if (made)
        {
            std::memcpy(made->header.m_Position, item.start, sizeof item.start);
            std::memcpy(made->velocity, item.velocity, sizeof item.velocity);
            made->life = item.life;
            made->header.m_auArgNumber[0] = 17;
        }
        return made;
    }
    // The live items of the handlers of one kind, by slot (recording) or by
    // the recorded slot they follow (playback).
    TPositions liveItems(bool played) const
    {
        TPositions items;
        for (const CBatchFactory::SHandlerEntry& entry : m_batches->getHandlerTable())
        {
            CBatchHandler* handler = entry.m_pHandler;
            // Keeps a handler when its being a CTrackHandler agrees with the flag: recording skips
            // the playback handlers, playback skips the others.
            if ((dynamic_cast<CTrackHandler*>(handler) != nullptr) != played)
                continue;
            for (int32_t i = 0; i < handler->getItemCount(); ++i)
            {
                // The item count still includes dead handles, so they are left out here; otherwise
                // ended items would show up in the sizes the tests compare.
                if (handler->isHandleDead(i))
                    continue;
                const auto* header =
                    reinterpret_cast<const SBatchItemHeader*>(handler->getItemAddress(i, CBatchHandler::kLiveBuffer));
                // Both branches yield the recorded pool slot, which makes the maps of the two runs
                // comparable key by key. Two items with one key would collapse into one entry and
                // show as a wrong size.
                const int32_t key = played ? reinterpret_cast<const STrackHandlerItem*>(header)->itemId
                                           : handler->getPoolIndex(i);
                items[key] = {header->m_Position[0], header->m_Position[1], header->m_Position[2]};
            }
        }
        return items;
    }
    CTrackHandler* playbackHandler() const
    {
        for (const CBatchFactory::SHandlerEntry& entry : m_batches->getHandlerTable())
            if (auto* handler = dynamic_cast<CTrackHandler*>(entry.m_pHandler))
                return handler;
        return nullptr;
    }

    CBatchFactory* m_batches = nullptr;
};
} // namespace

// With a step of 0.02 s, -1500 m/s is a change of 30 m, or 30720 units of 1/1024 m, just inside a
// signed 16-bit value; 2000 m/s makes 40960 and no longer fits. The 70 ticks go past the 50-update
// mark but stay below the life of 80, so three items last to the end.
TEST_F(HandlerTracks, PlayedItemsFollowTheRecordedOnesTickByTick)
{
    // Slow, fast (a change near the 16-bit limit), one beyond it (absolute
    // positions every tick), a short-lived one and one born later; an item
    // older than 50 updates gets an absolute position again.
    const SItemCase cases[] = {
        {{100, 50, -20}, {30, 0, 5}, 80, 0},
        {{0, 200, 0}, {-1500, 10, 800}, 80, 0},
        {{-50, 10, 10}, {2000, 0, 0}, 80, 0},
        {{5, 5, 5}, {0, -40, 0}, 12, 0},
        {{7, 300, -9}, {60, 60, 60}, 30, 20},
    };
    const std::string path = trackPath("handlers.trk");
    ASSERT_TRUE(m_track->openTrack(path, true));
    std::vector<TPositions> recorded;
    constexpr int kTicks = 70;
    for (int tick = 0; tick < kTicks; ++tick)
    {
        for (const SItemCase& item : cases)
            if (item.bornAt == tick)
                ASSERT_NE(launch(item), nullptr);
        recordTick();
        // Taken after the tick, so the index in the vector is the tick that playback compares
        // with.
        recorded.push_back(liveItems(false));
    }
    EXPECT_EQ(recorded[5].size(), 4u);
    EXPECT_EQ(recorded[15].size(), 3u) << "the short-lived item ended";
    EXPECT_EQ(recorded[25].size(), 4u) << "the later item flies";
    m_track->closeTrack();

    ASSERT_TRUE(m_track->openTrack(path, false));
    for (int tick = 0; tick < kTicks; ++tick)
    {
        ASSERT_TRUE(playTick()) << tick;
        const TPositions played = liveItems(true);
        const TPositions& expected = recorded[static_cast<size_t>(tick)];
        // Equal sizes together with the lookup of each expected slot below mean that the two sets
        // of slots are the same.
        ASSERT_EQ(played.size(), expected.size()) << "tick " << tick;
        for (const auto& [slot, position] : expected)
        {
            ASSERT_TRUE(played.count(slot)) << "tick " << tick << " slot " << slot;
            // The bound adds up half a unit of rounding for 50 updates: 50 * 0.5 / 1024 is about
            // 0.024 m.
            for (int k = 0; k < 3; ++k)
                // Changes are rounded to 1/1024 m each tick, an absolute
                // position comes at least every 50 updates.
                EXPECT_NEAR(played.at(slot)[static_cast<size_t>(k)], position[static_cast<size_t>(k)], 50 * 0.5 / 1024)
                    << "tick " << tick << " slot " << slot << " axis " << k;
        }
    }
    CTrackHandler* handler = playbackHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getVisualImageName(), "Tracer.epl") << "the creation record's looks";
    EXPECT_FLOAT_EQ(handler->getVisualRadius(), 2.5f);
    EXPECT_EQ(handler->getImageAttributes(), 6);
    EXPECT_TRUE(handler->isEplVisual());
    // Guards the address of item 0 taken on the next line.
    ASSERT_GT(handler->getItemCount(), 0);
    const auto* header = reinterpret_cast<const SBatchItemHeader*>(handler->getItemAddress(0, CBatchHandler::kLiveBuffer));
    EXPECT_EQ(header->m_auArgNumber[0], 17);
    EXPECT_EQ(header->m_auArgValue[0], static_cast<uint8_t>(kTicks * 3)) << "the argument value of the last update";
    const float angle = 0.05f * kTicks;
    EXPECT_NEAR(header->m_Quaternion[1], std::sin(angle / 2), 1.0 / 127);
    EXPECT_NEAR(header->m_Quaternion[3], std::cos(angle / 2), 1.0 / 127);
    m_track->closeTrack();
    // The played items are looked at after one more simulation step, not directly after the close.
    m_pThread->simulateStep(0.02f);
    EXPECT_TRUE(liveItems(true).empty()) << "the close ends the played items";
}

TEST_F(HandlerTracks, WithoutGraphicsEffectsNoHandlerIsRecorded)
{
    m_track->setTrackInfo({0, 1, 1});
    const std::string path = trackPath("nofx.trk");
    ASSERT_TRUE(m_track->openTrack(path, true));
    // A life of 50 outlasts the five ticks, so a recorded handler would have data to write in each
    // of them and the file would exceed the expected 198 bytes.
    ASSERT_NE(launch({{0, 0, 0}, {10, 0, 0}, 50, 0}), nullptr);
    for (int tick = 0; tick < 5; ++tick)
        recordTick();
    m_track->closeTrack();
    // Header, then per tick three recorders' empty frames.
    EXPECT_EQ(std::filesystem::file_size(path), 168u + 5 * 6);
}

// Twelve ticks are recorded but eight are played per pass, so each rewind happens in the middle of
// the track while the item still flies.
TEST_F(HandlerTracks, RewindsPlayTheItemsAgainWithoutGrowingTheHandlerTable)
{
    const std::string path = trackPath("rewinds.trk");
    ASSERT_TRUE(m_track->openTrack(path, true));
    ASSERT_NE(launch({{0, 10, 0}, {100, 0, 0}, 200, 0}), nullptr);
    std::vector<TPositions> recorded;
    for (int tick = 0; tick < 12; ++tick)
    {
        recordTick();
        recorded.push_back(liveItems(false));
    }
    m_track->closeTrack();

    ASSERT_TRUE(m_track->openTrack(path, false));
    for (int pass = 0; pass < 6; ++pass)
    {
        for (int tick = 0; tick < 8; ++tick)
        {
            ASSERT_TRUE(playTick());
            const TPositions played = liveItems(true);
            ASSERT_EQ(played.size(), 1u) << "pass " << pass << " tick " << tick << ": the old items ended";
            // Eight ticks of rounding add up to at most 8 * 0.5 / 1024, about 0.004 m, so 0.01
            // leaves room without hiding an item that is a tick off.
            EXPECT_NEAR(played.begin()->second[0], recorded[static_cast<size_t>(tick)].begin()->second[0], 0.01)
                << "pass " << pass << " tick " << tick;
        }
        m_track->rewindPlayback();
    }
    int32_t playbackHandlers = 0;
    // Each table entry adds 0 or 1. Six rewinds that each left a new handler behind would push the
    // count well over the limit of 2.
    for (const CBatchFactory::SHandlerEntry& entry : m_batches->getHandlerTable())
        playbackHandlers += dynamic_cast<CTrackHandler*>(entry.m_pHandler) != nullptr;
    EXPECT_LE(playbackHandlers, 2) << "an idle playback handler serves the next rewind";
    m_track->closeTrack();
}
