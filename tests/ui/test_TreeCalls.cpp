// The browser calls of the main host: mission tree texts, the trees'
// folder listings, the tree file, and the shared storage.
#include "ServiceHostFixture.h"

#include "ui/ContentTree.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace
{
using Lines = std::vector<std::string>;

// Builds the smallest mission text these tests need. The description is the same for every mission
// and contains spaces on purpose, since they show how often the tree text is escaped.
std::string mission(const std::string& title)
{
    return "Mission\n{\n    Type = 0\n    Title = \"" + title + "\"\n    Description = \"In the rain\"\n}\n";
}

// Lays out a small data folder and hands the link three trees over it. The trees are members of
// the fixture and the link receives plain pointers to them, so they must live as long as the host
// may be called. The file names matter: several tests compare the complete tree text and fail when
// a file is added here.
class TreeCallsTest : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        writeText("Missions/x.mission", mission("Quiet morning"));
        writeText("Missions/x.msnbin", mission("Binary"));
        writeText("Missions/notes.txt", "no mission");
        writeText("Missions/Sub/1.mission", mission("One"));
        for (int i = 1; i <= 5; ++i)
            writeText("Campaigns/First/0" + std::to_string(i) + ".cmpbin", mission("C"));
        // Four zero bytes are too few for a track header, so the track is listed with a date made
        // of zeros, which the track tree test looks for.
        writeText("Tracks/t.trk", std::string(4, '\0'));
        m_missions.addRootFolder("missions");
        m_campaigns.addRootFolder("Campaigns");
        m_tracks.addRootFolder("Tracks");
        m_link.trees[CContentTree::TREE_MISSIONS] = &m_missions;
        m_link.trees[CContentTree::TREE_CAMPAIGNS] = &m_campaigns;
        m_link.trees[CContentTree::TREE_TRACKS] = &m_tracks;
        // This id is added to the progress request sent to the service, where a test looks for it.
        m_service.personageId = "p7";
    }

    // The campaign progress answer of the service: mission 3 reached and done.
    void campaignProgressArrives()
    {
        // Puts the progress rows and the finished status straight into the host, in place of a
        // real answer. Both are needed: the status lets the waiting call go on, and the row
        // supplies the states it writes.
        m_host.m_campaignProgress.setString("path=Campaigns/First/&mission=3&state=1\n");
        m_host.m_serviceStatus["STATUS"] = 1;
    }

    CContentTree m_missions{"eng", CContentTree::TREE_MISSIONS, "mtreecache"};
    CContentTree m_campaigns{"eng", CContentTree::TREE_CAMPAIGNS, "ctreecache"};
    CContentTree m_tracks{"eng", CContentTree::TREE_TRACKS, "ttreecache"};
};
} // namespace

TEST_F(TreeCallsTest, MissionTreeTexts)
{
    EXPECT_EQ(replyTo("onGetMissionTree", "rootdir=Missions/", "setMissionTree"), "STATUS=1&treeMenu=[sub[1[],],x[],]")
        << "one entry for both forms of x, nothing for a text file";
    EXPECT_TRUE(m_host.m_serviceStatus.empty()) << "a delivered tree clears the record";
    EXPECT_TRUE(m_service.posts.empty());

    // The space in the description is escaped twice, first to %20 and then to %2520, because the
    // tree is text inside another encoded text.
    EXPECT_EQ(replyTo("onGetMissionTree", "rootdir=Missions/Sub&titles=1", "setMissionTree"),
              "STATUS=1&treeMenu=[1[One In%2520the%2520rain],]")
        << "descriptions follow the titles unless asked apart";
    EXPECT_EQ(replyTo("onGetMissionTree", "rootdir=Missions\\Sub\\&titles=1&desc=0", "setMissionTree"),
              "STATUS=1&treeMenu=[1[One],]");

    // An empty path, one leading outside, the bare root and an unknown folder are not errors: the
    // status is 1 and the tree is empty.
    for (const char* outside : {"rootdir=", "rootdir=../", "rootdir=/", "rootdir=Missing/"})
    {
        EXPECT_EQ(replyTo("onGetMissionTree", outside, "setMissionTree"), "STATUS=1&treeMenu=[]") << outside;
    }
}

TEST_F(TreeCallsTest, MissionTreeWithStatesWaitsForTheCampaignProgress)
{
    // The movie repeats its call until the answer is there. Each try gets STATUS=0, but the
    // request goes out once, so repeating it does not flood the service.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(replyTo("onGetMissionTree", "rootdir=Campaigns/First/&states=1", "setMissionTree"), "STATUS=0");
    }
    ASSERT_EQ(m_service.posts.size(), 1u) << "one request while it is pending";
    EXPECT_EQ(m_service.posts[0].first, 43u);
    EXPECT_EQ(m_service.posts[0].second, "rootdir=Campaigns/First/&states=1&personageId=p7");

    campaignProgressArrives();
    // The progress says mission 3 with state 1. Missions up to the third are therefore 1, the next
    // one is 0 and those after it are 3.
    EXPECT_EQ(replyTo("onGetMissionTree", "rootdir=Campaigns/First/&states=1", "setMissionTree"),
              "STATUS=1&treeMenu=[01[1 ],02[1 ],03[1 ],04[0 ],05[3 ],]");
    EXPECT_TRUE(m_host.m_serviceStatus.empty());

    m_host.m_serviceStatus["STATUS"] = 10005;
    EXPECT_EQ(replyTo("onGetMissionTree", "rootdir=Campaigns/First/&states=1", "setMissionTree"), "STATUS=10005");
    EXPECT_EQ(replyTo("onGetMissionTree", "rootdir=Campaigns/First/&states=1", "setMissionTree"), "STATUS=10005")
        << "an error stays until a call without states";
    // A call without states does not wait for the service, so the error left from before cannot
    // hold it back.
    EXPECT_EQ(replyTo("onGetMissionTree", "rootdir=Campaigns/First/", "setMissionTree"),
              "STATUS=1&treeMenu=[01[],02[],03[],04[],05[],]");
}

TEST_F(TreeCallsTest, FileTreeListingsComeFromTheTrees)
{
    call("onGetFileTree");
    const SUVarValues missions(reply("setFileTree"));
    EXPECT_EQ(missions.find("STATUS")->getString(), "1");
    EXPECT_EQ(missions.find("subFolder")->getString(), m_missions.getFolderListing("missions/"))
        << "the default folder is Missions/";
    EXPECT_NE(missions.find("subFolder")->getString().find("fileName=Sub&isFolder=1"), std::string::npos);

    EXPECT_EQ(replyTo("onGetFileTree", "rootdir=Campaigns/First/&cmpBinaries=1&states=1", "setFileTree"), "STATUS=0");
    campaignProgressArrives();
    call("onGetFileTree", "rootdir=Campaigns/First/&cmpBinaries=1&states=1");
    // The listing is a table carried inside one value, so it is parsed a second time before its
    // rows can be read.
    const SUVarValuesTable rows(SUVarValues(reply("setFileTree")).find("subFolder")->getString());
    ASSERT_EQ(rows.size(), 5);
    std::string states;
    for (int i = 0; i < rows.size(); ++i)
        states += rows.getRow(i)->find("state")->getString();
    EXPECT_EQ(states, "11103");
    EXPECT_TRUE(m_host.m_serviceStatus.empty());

    EXPECT_EQ(replyTo("onGetFileTree", "rootdir=Nowhere/", "setFileTree"), "STATUS=1&subFolder=");
    // Here an error is cleared once it has been replied. The second call finds no status, asks the
    // service afresh and reports that it is waiting, unlike onGetMissionTree, which repeats the
    // error.
    m_host.m_serviceStatus["STATUS"] = 10005;
    EXPECT_EQ(replyTo("onGetFileTree", "states=1", "setFileTree"), "STATUS=10005");
    EXPECT_EQ(replyTo("onGetFileTree", "states=1", "setFileTree"), "STATUS=0") << "a positive error is replied once";

    call("onGetTrackTree");
    const std::string tracks = SUVarValues(reply("setTrackTree")).find("subFolder")->getString();
    EXPECT_NE(tracks.find("systemDate=0.00.0"), std::string::npos) << tracks;
    // The track tree reply has no STATUS key. An unknown folder and an absent tree both give an
    // empty listing, so the link may hold a null pointer for a tree.
    EXPECT_EQ(replyTo("onGetTrackTree", "rootdir=Elsewhere", "setTrackTree"), "subFolder=");
    m_link.trees[CContentTree::TREE_TRACKS] = nullptr;
    EXPECT_EQ(replyTo("onGetTrackTree", "", "setTrackTree"), "subFolder=");
}

TEST_F(TreeCallsTest, FolderContentsGoToTheTreeFile)
{
    // The call answers nothing; its result is the written file, with the tree text between two '&'
    // characters.
    call("onGetFolderContents");
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(readText("swf/TreeFormat.txt"), "&treeMenu=[sub[1[],],x[],]&");
}

TEST_F(TreeCallsTest, SharedStorageBlocksGoToTheSimulation)
{
    call("saveSharedStorage", "size=4");
    call("loadSharedStorage");
    EXPECT_TRUE(m_link.messages.empty()) << "no id: nothing";

    SUVarValuesTable block;
    // Index -1 appends a row, so five rows come about, each with its value in column "3", the id
    // used for saving below.
    for (int value : {1, 2, 300, 4, 5})
        block[-1]["3"] = value;
    m_host.sendTable("setSharedStorage", block);
    call("saveSharedStorage", "id=3&size=4&coalitionId=2");
    ASSERT_EQ(m_link.messages.size(), 1u);
    // Four 32-bit numbers, lowest byte first, come before the data: the size 4, the id 3, -1 and
    // the coalition 2. One byte per row follows, so 300 is cut to 300 - 256 = 44. The size stops
    // the copy before the fifth row, which makes 16 + 4 = 20 bytes.
    EXPECT_EQ(m_link.messages[0], (std::vector<uint8_t>{4, 0, 0, 0, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 1, 2,
                                                        300 & 0xFF, 4}));
    EXPECT_EQ(m_link.take().back(), "postSimulationMessage 53 20");
    // An absent size, a size above 1024 and an id outside 0 to 15 are refused before anything is
    // posted.
    for (const char* refused : {"id=3", "id=3&size=1025", "id=16&size=4", "id=-1&size=4"})
    {
        call("saveSharedStorage", refused);
        EXPECT_TRUE(m_link.take().empty()) << refused;
    }

    call("loadSharedStorage", "id=9");
    ASSERT_EQ(m_link.messages.size(), 2u);
    // A load request is two numbers, the id 9 and -1, so it is 8 bytes long and carries no data.
    EXPECT_EQ(m_link.messages[1], (std::vector<uint8_t>{9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(m_link.take(), Lines{"postSimulationMessage 54 8"});
}
