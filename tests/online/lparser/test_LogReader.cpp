#include "online/lparser/LogReader.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(LogReader, APartGivesItsMissionCoalitionsAndPlayersAndPassesOverOtherLines)
{
    std::istringstream log("T:0 AType:15 VER:17\n"
                           "mission campaigns/Alpha/04\n"
                           "coalition 1 1\n"
                           "coalition 2\n" // no result: not a row
                           "player 1\n"
                           "coalition 2 0\n"
                           "player\n");
    const SUVarValues result = LogParser::readLogPart(log, 3);
    EXPECT_EQ(result.getString(), "STATUS=1&logPartId=3&missionName=campaigns/Alpha/04&coalitions="
                                  "id%3D1%26missionResult%3D1%0Aid%3D2%26missionResult%3D0%0A&players=coalition%3D1%0A");
    std::istringstream empty("");
    EXPECT_EQ(LogParser::readLogPart(empty, 0).getString(), "STATUS=1&logPartId=0&missionName=&coalitions=&players=");
}

TEST(LogReader, ThePartOptionReadsItsLeadingNumberWithoutOverflow)
{
    struct SCase
    {
        const char* digits;
        int part;
    } cases[] = {{"3", 3}, {"", 0}, {"x7", 0}, {"12abc", 12}, {"-1", -1}, {"99999999999999999999", -1}, {nullptr, 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(LogParser::partOfOption(c.digits), c.part) << (c.digits ? c.digits : "null");
}
