/*
 * Calls the host's notification methods directly and compares the text that leaves it with exact
 * expected strings. Traffic to the interface is read with reply() or take(), commands to the
 * simulation side with m_link.take() and m_link.messages. The lines gather until they are taken,
 * so a test empties them before it checks the next step. Several methods only fill a record of the
 * host, such as m_spawnerInfo or m_pendingRequests, and there the tests read the member itself and
 * check that nothing was sent.
 */
#include "MainHostFixture.h"

using namespace uitest;

namespace
{
using NotificationsTest = MainHostTest;

// Places an icon from the map fractions u and v, the inverse of what the host computes from
// m_metricX and m_metricY. The axis of v is turned round: v = 0 lies at position[0] = metricY and
// v = 1 at 0. With u = 0.2, v = 0 and a map of 200000 by 100000 the icon gets position[2] = 40000
// and position[0] = 100000.
SMissionIcon iconAt(int32_t id, double u, double v, double metricX, double metricY)
{
    SMissionIcon icon;
    icon.id = id;
    icon.position[2] = u * metricX;
    icon.position[0] = metricY - v * metricY;
    icon.position[1] = 50.0;
    return icon;
}
} // namespace

TEST_F(NotificationsTest, CodesAndLoginStatus)
{
    m_host.showMessage(10015);
    EXPECT_EQ(reply("showError"), "value=10015");
    // Code 0 has no special case: it is sent like any other.
    m_host.showMessage(0);
    EXPECT_EQ(reply("showError"), "value=0");
    m_host.setLoginStatus(10015);
    // The second key ends with a space before the equals sign, and the comparison is exact. Its
    // value follows m_link.injector at the time of the call.
    EXPECT_EQ(reply("setLoginStatus"), "status=10015&bl =0");
    m_link.injector = true;
    m_host.setLoginStatus(1);
    EXPECT_EQ(reply("setLoginStatus"), "status=1&bl =1");
}

// m_mapRect holds the start and end along u, then the start and end along v, each as a fraction of
// the map.
TEST_F(NotificationsTest, MapRectangleOfTheIcons)
{
    m_host.m_metricX = 200000.0;
    m_host.m_metricY = 100000.0;
    m_host.sendMissionObjectIcons();
    EXPECT_TRUE(take().empty()) << "no open mission: nothing at all";
    // Without an open mission the rectangle keeps covering the whole map, although both metrics
    // are already set.
    EXPECT_EQ(m_host.m_mapRect, (std::array<float, 4>{0.0f, 1.0f, 0.0f, 1.0f}));

    m_link.missionOpen = true;
    m_link.icons = {iconAt(1, 0.5, 0.5, 200000.0, 100000.0)};
    m_host.sendMissionObjectIcons();
    EXPECT_FLOAT_EQ(m_host.m_mapRect[0], 0.5f);
    EXPECT_FLOAT_EQ(m_host.m_mapRect[1], 0.5f);
    EXPECT_FLOAT_EQ(m_host.m_mapRect[2], 0.5f);
    EXPECT_FLOAT_EQ(m_host.m_mapRect[3], 0.5f) << "a zero span has a zero margin";

    // The start is widened first by a tenth of the span, then the end by a tenth of the span that
    // results. Along u: 0.2 - 0.04 = 0.16, then 0.6 + (0.6 - 0.16) / 10 = 0.644. Along v the icons
    // already touch both borders, so the margins are cut off by the clamps.
    m_link.icons = {iconAt(1, 0.2, 0.0, 200000.0, 100000.0), iconAt(2, 0.6, 1.0, 200000.0, 100000.0)};
    m_host.sendMissionObjectIcons();
    EXPECT_NEAR(m_host.m_mapRect[0], 0.16f, 1e-6);
    EXPECT_NEAR(m_host.m_mapRect[1], 0.644f, 1e-6);
    EXPECT_FLOAT_EQ(m_host.m_mapRect[2], 0.0f) << "the start is clamped at 0";
    EXPECT_FLOAT_EQ(m_host.m_mapRect[3], 1.0f) << "the end is clamped at 1";
    EXPECT_EQ(m_host.m_missionObjects.size(), 2) << "the tables are rebuilt, not merged";
}

TEST_F(NotificationsTest, IconAndTaskRows)
{
    m_link.missionOpen = true;
    SMissionIcon icon = iconAt(31, 0.5, 0.5, 1.0, 1.0);
    icon.coalitions = {1, 2};
    icon.iconId = 904;
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // gap the "c" would become part of the escape.
    icon.description = "Br\xC3\xBC" "cke";
    icon.name = "A&B";
    icon.links = {{32, 2, 0xFF8001}};
    m_link.icons = {icon};
    SMissionObjective task;
    task.id = 40;
    task.taskType = 2;
    task.iconType = 5;
    task.coalition = 1;
    task.name = "Hold";
    m_link.objectives = {task};
    m_host.sendMissionObjectIcons();

    const std::vector<std::string> lines = take();
    // Each table is sent as one metadata line, one line per column and one invoke. Icons and tasks
    // both have nine columns, so each takes 11 lines: the icons fill 0 to 10, the tasks 11 to 21.
    // A column's line number is therefore its place in the metadata, such as 5 for coalitions and
    // 9 for links.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0], "array root.cppConnector.batch.setMissionObjectsIcons_metadata[0] = i:1 s:id s:x s:y s:z "
                        "s:coalitions s:type s:description s:name s:links");
    EXPECT_EQ(lines[5], "array root.cppConnector.batch.setMissionObjectsIcons_coalitions[0] = "
                        "s:coalition=1\ncoalition=2\n");
    // The colour goes out in decimal: 0xFF8001 is 16744449.
    EXPECT_EQ(lines[9], "array root.cppConnector.batch.setMissionObjectsIcons_links[0] = "
                        "s:to=32&thickness=2&color=16744449\n");
    EXPECT_EQ(lines[10], "invoke setMissionObjectsIcons");
    EXPECT_EQ(lines[11], "array root.cppConnector.batch.setMissionObjectsTasks_metadata[0] = i:1 s:id s:type "
                         "s:ictype s:x s:y s:z s:coalition s:description s:name");
    EXPECT_EQ(lines.back(), "invoke setMissionObjectsTasks");
    EXPECT_EQ(m_host.m_missionObjects[0]["description"].getString(), "Br\xC3\xBC" "cke");
    EXPECT_EQ(m_host.m_missionObjectives[0]["ictype"].getInt(), 5);
}

TEST_F(NotificationsTest, StatisticsAreStoredAndSent)
{
    SUVarValuesTable players;
    // Index -1 appends a new row, so the two coalition lines below make two rows.
    players[-1]["name"] = "Hans";
    SUVarValuesTable coalitions;
    coalitions[-1]["id"] = 1;
    coalitions[-1]["id"] = 2;
    SUVarValues stat;
    stat["players"] = players.getString();
    stat["coalitions"] = coalitions.getString();
    stat["missionStatus"] = 3;
    stat["STATUS"] = 1;
    m_host.sendStatistics(stat.getString().c_str());

    // m_missionStat keeps the whole text as given, while m_missionStatistics is rebuilt with its
    // own key order: the players are left out and the objectives, which were not given, stand
    // there empty.
    EXPECT_EQ(m_host.m_missionStat.getString(), stat.getString());
    EXPECT_EQ(m_host.m_missionStatistics.getString(),
              "objectives=&missionStatus=3&coalitions=id%3D1%0Aid%3D2%0A&STATUS=1");
    // Both tables go out before setStat, and the notice of new statistics comes last, when
    // everything it announces has been sent.
    EXPECT_EQ(take(), (std::vector<std::string>{
                          "array root.cppConnector.batch.setStatPlayers_metadata[0] = i:1 s:name",
                          "array root.cppConnector.batch.setStatPlayers_name[0] = s:Hans",
                          "invoke setStatPlayers",
                          "array root.cppConnector.batch.setStatCoalitions_metadata[0] = i:2 s:id",
                          "array root.cppConnector.batch.setStatCoalitions_id[0] = s:1 s:2",
                          "invoke setStatCoalitions",
                          "invoke setStat objectives=&missionStatus=3&coalitions=id%3D1%0Aid%3D2%0A&STATUS=1",
                          "invoke setNewStatAvailable STATUS=1"}));
}

TEST_F(NotificationsTest, MissionListsAndSpawners)
{
    m_host.m_airfields["keep"] = "x";
    m_host.setAirfieldList("a=1\n");
    EXPECT_EQ(m_host.m_airfields.getString(), "keep=x&STATUS=1&list=a%3D1%0A") << "other keys stay";
    m_host.setFlagList("f");
    m_host.setInfluenceAreaList("i");
    EXPECT_EQ(m_host.m_flags.getString(), "STATUS=1&list=f");
    EXPECT_EQ(m_host.m_influenceAreas.getString(), "STATUS=1&list=i");

    SUVarValuesTable spawners;
    spawners[-1]["id"] = 4;
    spawners[-1]["id"] = 5;
    m_host.setSpawnerList(spawners.getString().c_str());
    // The objects are stored twice: in m_spawnerInfo as the latest answer, and under "list" in the
    // spawner row whose id matches. For id 9 below only the first of these happens.
    m_host.setSpawnerObjects("planes", 5);
    EXPECT_EQ(m_host.m_spawnerInfo.getString(), "STATUS=1&objects=planes");
    EXPECT_EQ(m_host.m_spawners["list"].getString(), "id=4\nid=5&list=planes\n");
    m_host.setSpawnerObjects("tanks", 9);
    EXPECT_EQ(m_host.m_spawnerInfo.getString(), "STATUS=1&objects=tanks");
    EXPECT_EQ(m_host.m_spawners["list"].getString(), "id=4\nid=5&list=planes\n") << "no row for 9: unchanged";

    // Unlike the airfield list, this record is replaced as a whole, so the key "old" must be gone.
    m_host.m_spawnRequestStatus["old"] = 1;
    m_host.setSpawnRequestStatus("requestStatus=2&requestId=7&requestTimeOut=30");
    EXPECT_EQ(m_host.m_spawnRequestStatus.getString(), "requestStatus=2&requestId=7&requestTimeOut=30&STATUS=1");
    // None of the setters above sends anything to the interface by itself.
    EXPECT_TRUE(take().empty());
}

TEST_F(NotificationsTest, SharedStorageForwarding)
{
    m_host.forwardSharedStorage(3, 2);
    EXPECT_TRUE(m_link.messages.empty()) << "nothing read, nothing posted";

    SUVarValuesTable block;
    for (int value : {1, 2, 300})
        block[-1]["3"] = value;
    // The table is sent to the interface first, because forwardSharedStorage reads the values back
    // from there. Its rows use the key "3", the number also passed as the first argument.
    m_host.sendTable("setSharedStorage", block);
    m_host.forwardSharedStorage(3, 2);
    ASSERT_EQ(m_link.messages.size(), 1u);
    const std::vector<uint8_t>& message = m_link.messages[0];
    // 16 bytes of header and 1024 bytes of data. The header is four little-endian 32-bit numbers:
    // the data size 1024, the two arguments 3 and 2, and -1.
    ASSERT_EQ(message.size(), 1040u);
    EXPECT_EQ(std::vector<uint8_t>(message.begin(), message.begin() + 16),
              (std::vector<uint8_t>{0, 4, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(message[16], 1);
    EXPECT_EQ(message[17], 2);
    // 300 does not fit a byte and arrives as 44.
    EXPECT_EQ(message[18], 300 & 0xFF) << "the low byte of each value";
    EXPECT_EQ(message[1039], 0);
    EXPECT_EQ(m_link.take().back(), "postSimulationMessage 53 1040");

    take();
    m_host.notifySharedStorageReady();
    EXPECT_EQ(take(), std::vector<std::string>{"invoke sharedStorageReady"});
}

TEST_F(NotificationsTest, PreConnectAndMasterServiceReplies)
{
    m_host.m_preConnectText = "ip=1.2.3.4&port=28000&password=pw&serverId=77";
    m_host.completePreConnect();
    EXPECT_EQ(reply("setServerPreConnect"), "serverPreConnect=1");
    // Only the server id and the password are handed on from the stored text; the address and port
    // are not.
    EXPECT_EQ(m_link.take(), std::vector<std::string>{"requestPreConnectData 77 pw"});
    m_link.preConnectResult = 2;
    m_host.completePreConnect();
    EXPECT_EQ(reply("setServerPreConnect"), "serverPreConnect=0");

    m_host.m_pendingRequests["stats"] = SUVarValues("MS_ACTION=stats&MS_ACTION_ID=12&MS_DATA=q");
    m_host.storeMasterServiceReply("MS_ACTION=stats&result=ok");
    // The reply replaces the request's record but the action id is carried over; MS_DATA is gone.
    EXPECT_EQ(m_host.m_pendingRequests["stats"].getString(), "MS_ACTION=stats&result=ok&MS_ACTION_ID=12");
    // The action is compared with regard to case, so "Stats" does not match the pending "stats".
    m_host.storeMasterServiceReply("MS_ACTION=Stats&result=late");
    m_host.storeMasterServiceReply("MS_ACTION=other&result=late");
    EXPECT_EQ(m_host.m_pendingRequests.size(), 1u) << "a reply without its request is dropped";
    EXPECT_EQ(m_host.m_pendingRequests["stats"].getString(), "MS_ACTION=stats&result=ok&MS_ACTION_ID=12");
}
