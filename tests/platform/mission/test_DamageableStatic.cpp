// Damageable mission statics: part levels and durability.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/mission/DamageableStatic.h"

TEST(DamageableStatic, LevelsStayWithinTheirPartsAndRange)
{
    MissionManagerSpace::MDamageableStatic house(MissionManagerSpace::OT_BLOCK);
    house.setDamageLevel(3, 0.4f);
    // Levels are held within 0..1, so 1.7 reads back as 1 and -1 as 0. NaN needs its own care, as
    // it compares false with both bounds; it has to end as 0.
    house.setDamageLevel(4, 1.7f);
    house.setDamageLevel(5, -1.0f);
    house.setDamageLevel(6, std::nanf(""));
    // Parts 128 and -1 lie outside the table: the write leaves nothing to read and the query
    // answers 0.
    house.setDamageLevel(128, 1.0f);
    house.setDamageLevel(-1, 1.0f);
    EXPECT_FLOAT_EQ(house.getDamageLevel(3), 0.4f);
    EXPECT_EQ(house.getDamageLevel(4), 1.0f);
    EXPECT_EQ(house.getDamageLevel(5), 0.0f);
    EXPECT_EQ(house.getDamageLevel(6), 0.0f);
    EXPECT_EQ(house.getDamageLevel(128), 0.0f);
    EXPECT_EQ(house.getDamageLevel(-1), 0.0f);
    house.setAverageDurability(800);
    EXPECT_EQ(house.getAverageDurability(), 800.0f);
    EXPECT_EQ(MissionManagerSpace::asDamageableStatic(&house), &house);
    // Same OT_BLOCK as the house, so the cast must go by class and not by object type.
    MissionManagerSpace::CommonMissionObject plain(MissionManagerSpace::OT_BLOCK);
    EXPECT_EQ(MissionManagerSpace::asDamageableStatic(&plain), nullptr);
    EXPECT_EQ(MissionManagerSpace::asDamageableStatic(nullptr), nullptr);
}
