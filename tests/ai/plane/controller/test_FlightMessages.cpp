// The flight message codes: every code with its value and the payload it
// travels with, the order range and the gunners' report range.
#include "ai/plane/controller/FlightMessages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace SimulationSystem;

// Both directions are checked here: the table may hold no code that is missing from the list, and
// every listed code must be found by the look-up with the right payload size. A code added to the
// table therefore needs a row here as well.
TEST(FlightMessages, EveryCodeIsListedOnceWithItsPayload)
{
    struct SCase
    {
        uint32_t kind;
        // Compared with the table's payloadSize. It is 0 for every code but 0xCEFF000A with 80 and
        // 0xDEED0009 with 128.
        uint32_t payload;
    };
    const SCase cases[] = {
        {0xFAAC0001, 0}, {0xFAAC0002, 0}, {0xFAAC0003, 0}, {0xFAAC0004, 0}, {0xFAAC0005, 0}, {0xFAAC0006, 0},
        {0xFAAC0007, 0}, {0xFAAC0008, 0}, {0xFAAC0009, 0}, {0xFAAC0010, 0}, {0xFAAC0011, 0}, {0xFAAC0012, 0},
        {0xFAAC0013, 0}, {0xFAAC0014, 0}, {0xFAAC0015, 0}, {0xFAAC0017, 0}, {0xFAAC0019, 0}, {0xFAAC0020, 0},
        {0xCEFF0001, 0}, {0xCEFF0002, 0}, {0xCEFF0003, 0}, {0xCEFF0004, 0}, {0xCEFF0005, 0}, {0xCEFF0006, 0},
        {0xCEFF0007, 0}, {0xCEFF0008, 0}, {0xCEFF0009, 0}, {0xCEFF000A, 80}, {0xCEFF000B, 0}, {0xCEFF000C, 0},
        {0xCEFF000D, 0}, {0xCEFF000E, 0},
        {0xDEED0001, 0}, {0xDEED0002, 0}, {0xDEED0003, 0}, {0xDEED0004, 0}, {0xDEED0005, 0}, {0xDEED0006, 0},
        {0xDEED0007, 0}, {0xDEED0008, 0}, {0xDEED0009, 128}, {0xDEED000A, 0}, {0xDEED000B, 0}, {0xDEED000C, 0},
        {0xDEED000D, 0}, {0xDEED000F, 0}, {0xDEED0010, 0},
        {0xADDA0002, 0}, {0xEAAC0000, 0},
    };
    int32_t count = 0;
    const SFlightMessageInfo* table = getFlightMessages(count);
    // Equal counts close the check: the rows of the table are distinct, each listed code is found
    // below, so 49 against 49 leaves no room for an unlisted one.
    ASSERT_EQ(count, static_cast<int32_t>(std::size(cases)));
    std::set<std::string> names;
    for (int32_t i = 0; i < count; ++i)
    {
        // The first row has no predecessor. The comparison is strict, so it rejects a repeated
        // code as well as one out of order.
        if (i > 0)
            EXPECT_LT(table[i - 1].kind, table[i].kind) << "the table is in code order";
        names.insert(table[i].name);
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(count)) << "every name once";
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind);
        const SFlightMessageInfo* info = findFlightMessage(c.kind);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->kind, c.kind);
        EXPECT_EQ(info->payloadSize, c.payload);
    }
    EXPECT_EQ(FLIGHT_ORDER_RETURN_CRUISE, 0xCEFF000Au);
    EXPECT_EQ(kReturnCruiseRecordSize, 80u);
    EXPECT_EQ(FLIGHT_EVENT_START_LANDING, 0xDEED0009u);
    EXPECT_EQ(kLandingOrderSize, 128u);
}

TEST(FlightMessages, OrdersAndGunnerReportsAreRanges)
{
    // Both ends of the order range are exclusive: 0xCEFF0000 and 0xCEFFFFFF are no orders, their
    // inner neighbours are.
    EXPECT_FALSE(isFlightOrder(0xCEFF0000));
    EXPECT_TRUE(isFlightOrder(0xCEFF0001));
    EXPECT_TRUE(isFlightOrder(0xCEFF1234)) << "a kind in the range is an order, listed or not";
    EXPECT_TRUE(isFlightOrder(0xCEFFFFFE));
    EXPECT_FALSE(isFlightOrder(0xCEFFFFFF));
    EXPECT_FALSE(isFlightOrder(0xDEED0001));
    // The 24 report kinds share the single row listed as 0xEAAC0000, so the row returned may carry
    // another kind than the one asked for: 0xEAAC0017 answers with GUNNER_REPORT_FIRST.
    for (uint32_t k = 0xEAAC0000; k <= 0xEAAC0017; ++k)
        EXPECT_EQ(findFlightMessage(k)->kind, GUNNER_REPORT_FIRST);
    EXPECT_EQ(findFlightMessage(0xEAAC0018), nullptr);
    // This code lies in a gap between the listed 0xFAAC0015 and 0xFAAC0017, so the look-up must
    // match exactly and not settle for a neighbour.
    EXPECT_EQ(findFlightMessage(0xFAAC0016), nullptr) << "a code not listed";
    EXPECT_EQ(findFlightMessage(0xDEED000E), nullptr);
    EXPECT_EQ(findFlightMessage(4096), nullptr) << "the tower's kinds are the airfield's";
}
