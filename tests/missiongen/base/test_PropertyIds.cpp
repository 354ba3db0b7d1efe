/*
 * Checks the fixed table that maps property names to identifiers: its size, its exact matching of
 * names and the numbers behind the identifiers. A name that is not in the table gives an empty
 * optional, so callers must test the result before using it.
 */
#include "missiongen/base/PropertyIds.h"

#include <gtest/gtest.h>

#include <set>

using MissionGeneratorSpace::findPropertyId;
using MissionGeneratorSpace::PropertyId;
using MissionGeneratorSpace::propertyIdTable;

TEST(PropertyIds, TableHoldsEveryNameOnceAndBothRtbSpellings)
{
    // One name more than there are identifiers, because two spellings share AiRTBDecision.
    EXPECT_EQ(propertyIdTable().size(), 167u);
    EXPECT_EQ(static_cast<int32_t>(PropertyId::Count), 166);
    std::set<PropertyId> ids;
    for (const auto& [name, id] : propertyIdTable())
        ids.insert(id);
    EXPECT_EQ(ids.size(), 166u);
    // Equal addresses show that repeated calls return the same table and not a copy.
    EXPECT_EQ(&propertyIdTable(), &propertyIdTable()); // one table
}

TEST(PropertyIds, Lookups)
{
    EXPECT_EQ(findPropertyId("AIRTBDecision"), PropertyId::AiRTBDecision);
    EXPECT_EQ(findPropertyId("AiRTBDecision"), PropertyId::AiRTBDecision);
    // Case matters: only the two listed spellings are accepted, and no near miss is.
    for (const char* other : {"AirTBDecision", "airtbdecision", "AIRTBDECISION", "AiRtbDecision"})
        EXPECT_FALSE(findPropertyId(other).has_value()) << other;

    ASSERT_TRUE(findPropertyId("Damaged").has_value());
    ASSERT_TRUE(findPropertyId("Damage").has_value());
    EXPECT_NE(*findPropertyId("Damaged"), *findPropertyId("Damage"));
    for (const char* node : {"Boundary", "Carriages", "Point"})
        EXPECT_TRUE(findPropertyId(node).has_value()) << node;

    EXPECT_FALSE(findPropertyId("").has_value());
    EXPECT_FALSE(findPropertyId("Name ").has_value());
    EXPECT_FALSE(findPropertyId(" Name").has_value());
    EXPECT_EQ(findPropertyId("Name"), PropertyId::Name);
    EXPECT_EQ(findPropertyId(std::string("XPos")), PropertyId::XPos);
}

TEST(PropertyIds, IdentifiersFollowTheNameOrder)
{
    // The order ignores case: by character codes "AILevel" would come before "ActionType", since
    // "I" sorts before "c".
    EXPECT_EQ(static_cast<int32_t>(*findPropertyId("ActionType")), 0);
    EXPECT_EQ(static_cast<int32_t>(*findPropertyId("AILevel")), 1);
    EXPECT_EQ(static_cast<int32_t>(*findPropertyId("AIRTBDecision")), 2);
    EXPECT_EQ(static_cast<int32_t>(*findPropertyId("Altitude")), 3);
    EXPECT_EQ(static_cast<int32_t>(*findPropertyId("TCodeColor")), 165);
}
