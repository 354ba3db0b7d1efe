// The trail handler: items live while the aircraft levels them; an ended
// item lives on for its remaining time and is then retired.
#include "aircraft/PlaneTrailHandler.h"
#include "aircraft/PlaneTrailItems.h"

#include "platform/physics/CacheLines.h"

#include "tests/support/AskedStretches.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

using namespace SimulationSystem;

namespace
{
int dead(const CBatchPlaneTrail& handler, int handle) { return handler.isHandleDead(handle) ? 1 : 0; }
} // namespace

TEST(PlaneTrailHandlerTest, AnEndedItemLivesForItsRemainingTimeThenIsRetired)
{
    CBatchPool pool(0, 16, CBatchPlaneTrail::kItemSize);
    CBatchPlaneTrail handler(nullptr, &pool);
    EXPECT_STREQ(handler.getClassName(), "CBatchPlaneTrail");
    EXPECT_EQ(handler.getItemSize(), static_cast<int32_t>(sizeof(SPlaneTrailItem)));
    auto* kept = reinterpret_cast<SPlaneTrailItem*>(handler.allocItem());
    auto* fading = reinterpret_cast<SPlaneTrailItem*>(handler.allocItem());
    auto* gone = reinterpret_cast<SPlaneTrailItem*>(handler.allocItem());
    ASSERT_TRUE(kept && fading && gone);
    fading->m_fEndTime = 0.5f; // as the fuselage trail's 30 s, shorter
    for (int i = 0; i < 100; ++i)
        handler.update(0.02f);
    EXPECT_EQ(dead(handler, 0) + dead(handler, 1) + dead(handler, 2), 0) << "levelled items live";
    EXPECT_EQ(kept->m_Header.m_iAge, 100);

    endPlaneTrailItem(*fading);
    endPlaneTrailItem(*gone);
    handler.update(0.02f);
    EXPECT_EQ(dead(handler, 2), 1) << "an item without remaining time goes at its next step";
    EXPECT_EQ(dead(handler, 1), 0);
    for (int i = 0; i < 24; ++i)
        handler.update(0.02f);
    EXPECT_EQ(dead(handler, 1), 0) << "0.5 s less one step";
    handler.update(0.02f);
    handler.update(0.02f);
    EXPECT_EQ(dead(handler, 1), 1);
    EXPECT_EQ(dead(handler, 0), 0);
}

// What the walk over the items asks for of each, ahead of its step: what the
// step reads of every item (the age, the sound, the flags, the end flag) and
// nothing before the age (the place, which the aircraft writes and the step
// leaves alone); nothing of a dead handle or one beyond the handles.
TEST(PlaneTrailHandlerTest, TheWalkAheadAsksForWhatTheStepReadsOfEachLiveItem)
{
    CBatchPool pool(0, 16, CBatchPlaneTrail::kItemSize);
    CBatchPlaneTrail handler(nullptr, &pool);
    const auto asked = [&handler](int handle) {
        std::vector<Kestrin::SAskedStretch> listed;
        handler.prefetchItemLines(handle, [&listed](const void* data, size_t bytes) { listed.push_back({data, bytes}); });
        return listed;
    };
    std::vector<SPlaneTrailItem*> items;
    for (int i = 0; i < 3; ++i)
        items.push_back(reinterpret_cast<SPlaneTrailItem*>(handler.allocItem()));
    ASSERT_TRUE(items[0] && items[1] && items[2]);
    for (int handle = 0; handle < 3; ++handle)
    {
        const SPlaneTrailItem& item = *items[static_cast<size_t>(handle)];
        const std::vector<Kestrin::SAskedStretch> listed = asked(handle);
        const struct
        {
            const void* data;
            size_t bytes;
        } read[] = {{&item.m_Header.m_iAge, sizeof item.m_Header.m_iAge},
                    {&item.m_Header.m_pSound, sizeof item.m_Header.m_pSound},
                    {&item.m_Header.m_iSoundStarts, sizeof item.m_Header.m_iSoundStarts},
                    {&item.m_Header.m_uFlags, sizeof item.m_Header.m_uFlags},
                    {&item.m_uReleased, sizeof item.m_uReleased}};
        for (const auto& r : read)
            EXPECT_TRUE(test_support::asksCover(listed, r.data, r.bytes))
                << "handle " << handle << ", offset "
                << static_cast<const char*>(r.data) - reinterpret_cast<const char*>(&item);
        const auto* from = reinterpret_cast<const char*>(&item.m_Header.m_iAge);
        const auto* end = reinterpret_cast<const char*>(&item) + sizeof item;
        for (const Kestrin::SAskedStretch& stretch : listed)
            EXPECT_TRUE(from <= static_cast<const char*>(stretch.data) &&
                        static_cast<const char*>(stretch.data) + stretch.bytes <= end)
                << handle;
    }
    endPlaneTrailItem(*items[1]);
    handler.update(0.02f);
    ASSERT_TRUE(handler.isHandleDead(1));
    EXPECT_TRUE(asked(1).empty());
    EXPECT_FALSE(asked(2).empty());
    EXPECT_TRUE(asked(3).empty());
    EXPECT_TRUE(asked(-1).empty());
}
