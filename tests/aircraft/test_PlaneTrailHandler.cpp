// The trail handler: items live while the aircraft levels them; an ended
// item lives on for its remaining time and is then retired.
#include "aircraft/PlaneTrailHandler.h"
#include "aircraft/PlaneTrailItems.h"

#include <gtest/gtest.h>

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
