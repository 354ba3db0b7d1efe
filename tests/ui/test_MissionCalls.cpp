// The mission calls of the main host: starts, leaving, retry, and the texts
// of the briefing, map and debriefing screens.
#include "ServiceHostFixture.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace
{
using Lines = std::vector<std::string>;
using MissionCallsTest = ServiceHostTest;
} // namespace

// Each row sends one UI call and checks four effects: the commands that reached the game, the
// states given to the service, the mission mode left on the host, and that nothing went back to
// the UI.
TEST_F(MissionCallsTest, StartAndLeaveCallsReachTheGame)
{
    struct SCase
    {
        const char* call;
        const char* arguments;
        Lines game;
        std::vector<int32_t> states;
        int32_t mode;
    };
    // When both value and path are given, the row expects path's mission. The two refused names,
    // one climbing out with ".." and one absolute, produce no loadMission, yet the mode still
    // becomes 1 or 4: a changed mode doesn't prove that a mission was loaded.
    const SCase cases[] = {
        {"onStartSinglePlayerMission", "value=Missions/Quiet", {"loadMission Missions/Quiet 1"}, {}, 1},
        {"onStartSinglePlayerMission", "value=Missions/A&path=Missions/B", {"loadMission Missions/B 1"}, {}, 1},
        {"onStartCampaignMission", "path=Campaigns/First/01", {"loadMission Campaigns/First/01 4"}, {}, 4},
        {"onStartSinglePlayerMission", "value=../outside", {}, {}, 1},
        {"onStartCampaignMission", "value=/etc/passwd", {}, {}, 4},
        {"onStartOfflineGame", "", {"prepareFlight"}, {5}, 0},
        {"onMainMenu", "", {}, {1}, 0},
        {"onQuitPostMission", "", {}, {1}, 0},
        {"onServerQuit", "", {}, {1}, 0},
        {"onPostmissionNext", "", {}, {1}, 0},
        {"onQuitMission", "", {"postSimulationMessage 30 0"}, {}, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.call) + " " + c.arguments);
        // All rows share one host and service, so both are reset here. Without this, a mode of 4
        // from a campaign row would still be there when onMainMenu expects 0. The game's log needs
        // no reset because take() empties it.
        m_host.m_missionMode = 0;
        m_service.states.clear();
        call(c.call, c.arguments);
        EXPECT_EQ(m_link.take(), c.game);
        EXPECT_EQ(m_service.states, c.states);
        EXPECT_EQ(m_host.m_missionMode, c.mode);
        EXPECT_TRUE(take().empty()) << "no start or leave call answers the UI";
    }
}

TEST_F(MissionCallsTest, GeneratedMissionsChooseTheirGeneratorByKeys)
{
    // The expected generator number is 2 with quick=1, 1 with newCareer=1 and 0 with neither
    // (day=3 below). The load mode goes with the call instead: 6 here, 5 for
    // onStartGeneratedMission. The generator is given the file name with its extension, the loader
    // the name without it.
    call("onStartAQMGeneratedMission", "quick=1&plane=x");
    EXPECT_EQ(m_link.take(), (Lines{"generateMission 2 Missions\\_gen.Mission quick=1&plane=x",
                                    "loadMission Missions\\_gen 6"}));
    call("onStartGeneratedMission", "newCareer=1");
    EXPECT_EQ(m_link.take(), (Lines{"generateMission 1 Missions\\_gen.Mission newCareer=1", "loadMission Missions\\_gen 5"}));
    EXPECT_TRUE(take().empty());

    // A failed load comes after a successful generation, so both commands are still logged. The UI
    // is then moved to MainState before the error is shown, and the service gets state 1. As the
    // states were not cleared earlier, the single entry also shows that the two successful starts
    // set none.
    m_link.loadResult = false;
    call("onStartGeneratedMission", "day=3");
    EXPECT_EQ(m_link.take(), (Lines{"generateMission 0 Missions\\_gen.Mission day=3", "loadMission Missions\\_gen 5"}));
    EXPECT_EQ(take(), (Lines{"invoke setState value=MainState", "invoke showError value=10002"}));
    EXPECT_EQ(m_service.states, std::vector<int32_t>{1});

    // loadResult is still false here, so error 10001 instead of 10002 shows that a failed
    // generation ends the start before any load is tried.
    m_link.generateResult = false;
    call("onStartAQMGeneratedMission", "quick=1");
    EXPECT_EQ(m_link.take(), (Lines{"generateMission 2 Missions\\_gen.Mission quick=1"})) << "nothing to load";
    EXPECT_EQ(take(), (Lines{"invoke setState value=MainState", "invoke showError value=10001"}));
}

TEST_F(MissionCallsTest, ARetryStartsTheLastMissionAgainAndRecordsToTheSameTrack)
{
    call("onRetryMission");
    EXPECT_TRUE(m_link.take().empty()) << "no mission yet: nothing";

    m_link.missionName = "Missions/Quiet.mission";
    m_link.missionMode = 4;
    m_link.trackKind = 1;
    m_link.trackFile = "Tracks/flight.trk";
    // The mode and track come from the link, and the ".mission" ending is cut from the name before
    // loading. Recording has to be armed and its file set before loadMission, so the order of the
    // expected lines matters. The single state 1 also shows that the earlier retry without a
    // mission set no state.
    call("onRetryMission");
    EXPECT_EQ(m_service.states, std::vector<int32_t>{1});
    EXPECT_EQ(m_link.take(), (Lines{"armTrackRecording 1", "setTrackFile Tracks/flight.trk",
                                    "loadMission Missions/Quiet 4"}));

    // With kind 0 neither track command is sent, although trackFile still holds the old name. A
    // mission name without an extension is passed on whole.
    m_link.trackKind = 0;
    m_link.missionName = "Missions/NoExtension";
    call("onRetryMission");
    EXPECT_EQ(m_link.take(), (Lines{"loadMission Missions/NoExtension 4"}));
}

TEST_F(MissionCallsTest, TheBriefingReadsTheMissionDescription)
{
    // Country 201 is written before 101 and the title contains "&", so that sorting and escaping
    // both show in the answer.
    writeText("Missions/Brief.mission", "Mission\n{\n    Type = 1\n    Title = \"Dawn & dusk\"\n"
                                        "    Description = \"Two lines\"\n    Map = \"flat\"\n    Date = 1943, 7, 5\n"
                                        "    Time = 4, 45, 0\n    Country = 201, 2\n    Country = 101, 1\n"
                                        "    Atmosphere\n    {\n        Wind = 0, 90, 2.5\n        Wind = 1000, 100.5, 6\n"
                                        "    }\n}\n");
    // Lists are texts nested inside the reply, so their own separators are escaped: "=" becomes
    // %3D, "&" becomes %26 and the newline after each row %0A. The first wind layer, 0, 90, 2.5,
    // thus reads height=0&direction=90&speed=2.5 once decoded.
    const std::string expected =
        "name=Dawn %26 dusk&day=5&month=7&year=1943&hour=4&minute=45&type=1&description=Two lines&map=flat&"
        "windLayers=height%3D0%26direction%3D90%26speed%3D2.5%0Aheight%3D1000%26direction%3D100.5%26speed%3D6%0A&"
        "countries=country%3D101%26coalition%3D1%0Acountry%3D201%26coalition%3D2%0A&STATUS=1";
    EXPECT_EQ(replyTo("onGetMissionDesc", "missionName=Missions/Brief", "setMissionDesc"), expected)
        << "countries in the order of their ids";
    // The current mission's name carries its extension while the argument above had none; both
    // must lead to the same file.
    m_link.missionName = "Missions/Brief.mission";
    EXPECT_EQ(replyTo("onGetMissionDesc", "", "setMissionDesc"), expected) << "without a name: the current mission";

    // An absent file and a refused path get the same answer, a status alone with no description
    // fields.
    for (const char* missing : {"missionName=Missions/None", "missionName=../Missions/Brief", "missionName=/tmp/x"})
    {
        EXPECT_EQ(replyTo("onGetMissionDesc", missing, "setMissionDesc"), "STATUS=10007") << missing;
    }
}

TEST_F(MissionCallsTest, MapTexts)
{
    EXPECT_EQ(replyTo("onGetMapDesc", "", "setMapDesc"), "STATUS=-1") << "no map loaded";
    m_link.mapLoaded = true;
    m_link.mapWidth = 20000;
    m_link.mapHeight = 10000.5;
    EXPECT_EQ(replyTo("onGetMapDesc", "", "setMapDesc"), "STATUS=1&mapWidth=20000&mapHeight=10000.5");

    EXPECT_EQ(replyTo("onGetMapRectangle", "", "setMapRectangle"), "sx=0&sy=0&ex=1&ey=1&STATUS=1");
    // The rectangle is stored as both x values, then both y values, while the reply gives the
    // start corner before the end corner. These fractions are exact in binary, so comparing them
    // as text is not upset by rounding.
    m_host.m_mapRect = {0.25f, 0.75f, 0.125f, 0.5f};
    EXPECT_EQ(replyTo("onGetMapRectangle", "", "setMapRectangle"), "sx=0.25&sy=0.125&ex=0.75&ey=0.5&STATUS=1");
    EXPECT_EQ(replyTo("onGetMapUrl", "", "setMapUrl"), "value=map/map.swf");

    // Writing through index -1 adds a row, which the reply then carries as escaped text.
    m_link.mapList[-1]["name"] = "flat";
    EXPECT_EQ(replyTo("onGetMapList", "", "setMapList"), "list=name%3Dflat%0A&STATUS=1");
    m_host.m_missionObjects[-1]["id"] = 7;
    EXPECT_EQ(replyTo("onGetMissionObjects", "", "setMissionObjects"), "points=id%3D7%0A&objectives=&STATUS=1");
    call("onGetCompasData");
    EXPECT_TRUE(take().empty());
}

TEST_F(MissionCallsTest, CityNamesArePlacedOnTheMap)
{
    EXPECT_EQ(replyTo("onGetMapCities", "", "setMapCities"), "list=") << "no city file: an empty list";

    // The size scales the coordinates to 0..1. The third field runs along x and the second along
    // y, which is flipped: Village gives x = 2500 / 10000 = 0.25 and y = 1 - 2000 / 8000 = 0.75.
    // Results outside the range are clamped, so Far away lands on 1 and 1.
    m_host.setMapSize(10000, 8000);
    // A byte-order mark, a line ending in CR LF, one in LF alone (its last
    // character stays), a city beyond the map, an empty field, then an
    // empty line that ends the reading.
    writeText("scg/0/i18n/eng/citynames.eng", "\xEF\xBB\xBF"
                                              "1;0;0;Town\r\n"
                                              "2;2000;2500;Village\n"
                                              "3;-100;12000;Far away\r\n"
                                              "4;;100;Nameless\r\n"
                                              "\r\n"
                                              "5;1;1;Never\r\n");
    call("onGetMapCities");
    // Decoding takes two steps: the reply is split into its values, then the text under "list" is
    // parsed as a table of rows.
    const SUVarValuesTable cities(SUVarValues(reply("setMapCities")).find("list")->getString());
    // The id counts rows from zero and is not taken from the file. A row with an empty field keeps
    // its place and id but loses its position and name.
    const Lines expected = {"type=1&y=1.0000&x=0.0000&name=Town&id=0", "type=2&y=0.7500&x=0.2500&name=Village&id=1",
                            "type=3&y=1.0000&x=1.0000&name=Far away&id=2", "type=4&id=3"};
    // This must stop the test on a mismatch, since the loop runs over cities and would index past
    // the end of expected if there were more rows.
    ASSERT_EQ(cities.size(), static_cast<int>(expected.size()));
    for (int i = 0; i < cities.size(); ++i)
        EXPECT_EQ(cities.getRow(i)->getString(), expected[static_cast<size_t>(i)]);
    EXPECT_EQ(m_host.readMapCities("../eng").size(), 0) << "a language is no path";
}

TEST_F(MissionCallsTest, StatisticsAndPendingListsAreDeliveredOnce)
{
    m_host.m_missionStat.setString("players=p&STATUS=1");
    EXPECT_EQ(replyTo("onGetMissionStat", "", "setMissionStat"), "players=p&STATUS=1");
    EXPECT_EQ(replyTo("onGetMissionStat", "", "setMissionStat"), "") << "delivered once, then empty";
    m_host.m_missionStatistics.setString("missionStatus=1&STATUS=1");
    EXPECT_EQ(replyTo("onGetMissionStatistics", "", "setMissionStatistics"), "missionStatus=1&STATUS=1");
    EXPECT_TRUE(m_host.m_missionStatistics.empty());

    struct SCase
    {
        const char* call;
        const char* answer;
        const char* message;
        void (CGameInterface::*store)(const char*);
        // True where the last delivered list is still sent along, with STATUS=0, while a new
        // request is pending.
        bool keepsList;
    };
    const SCase cases[] = {
        {"onGetAirfields", "setAirfields", "postSimulationMessage 20 0", &CGameInterface::setAirfieldList, true},
        {"onGetFlags", "setFlags", "postSimulationMessage 24 0", &CGameInterface::setFlagList, false},
        {"onGetInfluenceAreas", "setInfluenceAreas", "postSimulationMessage 23 0", &CGameInterface::setInfluenceAreaList,
         false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.call);
        // The first call posts the request; the next two find it pending and only report STATUS=0.
        for (int i = 0; i < 3; ++i)
        {
            call(c.call);
            EXPECT_EQ(reply(c.answer), "STATUS=0");
        }
        EXPECT_EQ(m_link.take(), Lines{c.message}) << "one request while it is pending";
        (m_host.*c.store)("row");
        // Storing a list ends the pending state, so this call delivers it with STATUS=1. The call
        // after it starts a new request, and the single message taken at the end covers both.
        call(c.call);
        EXPECT_EQ(reply(c.answer), "STATUS=1&list=row");
        call(c.call);
        EXPECT_EQ(reply(c.answer), c.keepsList ? "list=row&STATUS=0" : "STATUS=0");
        EXPECT_EQ(m_link.take(), Lines{c.message}) << "the next call asks again";
    }
}

TEST_F(MissionCallsTest, GeneratorQueriesPassTheirTextsThrough)
{
    // One answer serves all three queries. It is nested under the reply's key, hence x%3D1.
    m_link.queryAnswer = "x=1";
    const std::tuple<const char*, const char*, const char*, int> cases[] = {
        {"onGetRoutePoints", "setRoutePoints", "list", 0},
        {"onGetTargetPoint", "setTargetPoint", "point", 1},
        {"onGetAirfieldSquadronsInfo", "setAirfieldSquadronsInfo", "list", 2},
    };
    for (const auto& [name, answer, key, query] : cases)
    {
        // The arguments must reach the generator unchanged, with "&" and "=" unescaped; only the
        // query number differs between the calls.
        call(name, "airfield=3&date=1942");
        EXPECT_EQ(reply(answer), std::string(key) + "=x%3D1&STATUS=1");
        EXPECT_EQ(m_link.take(), Lines{"queryGenerator " + std::to_string(query) + " airfield=3&date=1942"});
    }
}
