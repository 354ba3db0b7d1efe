/*
 * Builds content trees over files written to a scratch folder and checks the listings they give,
 * the nodes and leaves behind them, and the cache file that carries a tree to the next run.
 * Listings are parsed back into records, so most checks compare names or whole rows. The cache
 * tests follow a fixed order: add the top folders, list a folder so that its leaves are there,
 * release the tree to write the cache, then construct a new tree with the same cache name and
 * language to read it. The paths are relative, so each such test needs the scratch folder as its
 * current directory.
 */
#include "ui/ContentTree.h"

#include "UITestSupport.h"

#include "platform/common/VarValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace uitest;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace
{
using test_support::putU32;

// The title goes between quotes as it is, so it must not contain a quote itself. The two
// multiplayer configurations let the tests see how a list of values is stored and shown.
std::string missionText(const std::string& title, int type = 0)
{
    return "Mission\n{\n    Type = " + std::to_string(type) + "\n    Title = \"" + title +
           "\"\n    Description = \"Light wind.\"\n    PlayerConfig = \"planes/pipit.txt\"\n"
           "    MultiplayerConfig = \"a.txt\", \"b.txt\"\n    Map = \"flat\"\n}\n";
}

// A simulation track of a 164-byte header (or headerLength) with the
// recording's clock and date, of a mission set on 15 June 1942 at 12:00:00.
std::string trackBytes(uint32_t headerLength, uint32_t recordTime, int8_t day, int8_t month, int16_t year)
{
    STrackHeader header;
    header.headerLength = headerLength;
    // A clock packs hour, minute and second into one byte each, with the hour highest: 0x0C0000 is
    // 12:00:00, and 9 << 16 | 5 << 8 | 3 is 9:05:03.
    header.missionClock = 0x0C0000;
    header.recordClock = recordTime;
    header.missionDate = {15, 6, 1942};
    header.recordDate = {static_cast<uint8_t>(day), static_cast<uint8_t>(month), static_cast<uint16_t>(year)};
    return trackFileBytes(header);
}

// The rows of a listing, each as its record.
std::vector<SUVarValues> rowsOf(const std::string& listing)
{
    // The rows are copied out because the table lives only as long as this function.
    const SUVarValuesTable table(listing);
    std::vector<SUVarValues> rows;
    for (int i = 0; i < table.size(); ++i)
        rows.push_back(*table.getRow(i));
    return rows;
}

std::vector<std::string> namesOf(const std::string& listing)
{
    std::vector<std::string> names;
    // A folder gets a closing '/', so one list of names shows both the order and the kind of each
    // row. Each row must have both fields, as the results of find are used directly.
    for (const SUVarValues& row : rowsOf(listing))
        names.push_back(row.find("fileName")->getString() + (row.find("isFolder")->getInt() ? "/" : ""));
    return names;
}

using Names = std::vector<std::string>;

class ContentTreeTest : public ::testing::Test
{
protected:
    std::unique_ptr<CContentTree> missionTree(const char* language = "eng")
    {
        // The result of addRootFolder is left unchecked on purpose: a top folder may be absent
        // from the scratch folder or already be in the tree from the cache, and both are normal
        // here.
        auto tree = std::make_unique<CContentTree>(language, CContentTree::TREE_MISSIONS, "mtreecache");
        for (const char* top : {"missions", "Multiplayer", "Demo"})
            tree->addRootFolder(top);
        return tree;
    }

    // The scratch folder is a member, so it outlives the trees made in a test body, which may
    // still use files when they are destroyed.
    CScratchDataFolder m_data;
};
} // namespace

TEST(ContentTreePathTest, PathsFromTheUIAreNormalised)
{
    struct SCase
    {
        const char* path;
        const char* normal;
    };
    const SCase cases[] = {
        {"", "/"},
        {"/", "/"},
        {"Missions/", "missions/"},
        {"Missions", "missions/"},
        {"Missions\\Sub", "missions/sub/"},
        {"missions//sub/", "missions/sub/"},
        {"\\\\Missions\\\\Sub\\\\", "missions/sub/"},
        {"/Missions/Sub", "missions/sub/"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(normalizeTreePath(c.path), c.normal) << c.path;
    // The closing '/' counts towards PATH_LIMIT, so a path that is cut still ends like any other.
    EXPECT_EQ(normalizeTreePath(std::string(5000, 'a')).size(), CContentTree::PATH_LIMIT)
        << "a path is cut to 2047 characters before its closing '/'";
    EXPECT_EQ(fitTreeName(std::string(300, 'x')).size(), SDTreeLeaf::NAME_FIELD - 1);
    // The name is 126 bytes plus one character of two bytes, 128 in all. Only 127 fit in the
    // field, which would split the character, so it is dropped whole and 126 bytes remain.
    EXPECT_EQ(fitTreeName(std::string(126, 'x') + "\xC3\xA4").size(), 126u) << "never half a character";
}

TEST_F(ContentTreeTest, FoldersMirrorThePackagesAndPathsFindThem)
{
    writeText("Missions/Sub/Deep/a.mission", missionText("A"));
    writeText("Multiplayer/Dogfight/b.msnbin", missionText("B", 2));
    auto tree = missionTree();
    // A top folder keeps the spelling it was added with, here a small m although the folder on
    // disk is Missions. The check for duplicates ignores case.
    EXPECT_EQ(tree->getRootFolders(), (Names{"missions", "Multiplayer"})) << "Demo is not in the packages";
    EXPECT_FALSE(tree->addRootFolder("Missions")) << "a top folder is added once";

    SDTreeNode* sub = findTreeNode(tree->getRoot(), "missions/sub/");
    ASSERT_NE(sub, nullptr);
    // The path of a node starts with '/', while the search takes the normalised form without it.
    // The path is in lower case and displayName keeps the spelling from disk.
    EXPECT_EQ(sub->getPath(), "/missions/sub/");
    EXPECT_EQ(sub->displayName, "Sub");
    // The pointers are compared, so every spelling has to reach the same node and not just an
    // equal one.
    for (const char* same : {"Missions\\Sub", "missions//sub/", "MISSIONS/SUB", "/missions/sub"})
        EXPECT_EQ(findTreeNode(tree->getRoot(), normalizeTreePath(same)), sub) << same;
    EXPECT_EQ(findTreeNode(tree->getRoot(), "/"), tree->getRoot());
    EXPECT_EQ(findTreeNode(tree->getRoot(), "missions/none/"), nullptr);
    EXPECT_EQ(findTreeNode(tree->getRoot(), "multiplayer/dogfight/")->getPath(), "/multiplayer/dogfight/");
    EXPECT_EQ(tree->getFolderListing("Missions/Nowhere"), "") << "a path that names no folder gives empty text";
}

TEST_F(ContentTreeTest, AMissionInBothFormsIsOneLeafAndListingsShowWhatHasContent)
{
    // The files cover each rule once: two forms of one mission, an accepted name with a further
    // extension, a file of another kind, a folder with content only further down, and a folder
    // without any.
    writeText("Missions/x.mission", missionText("Quiet & calm"));
    writeText("Missions/x.msnbin", missionText("Other"));
    writeText("Missions/a.mission.bak", missionText("Backup"));
    writeText("Missions/notes.txt", "not a mission");
    writeText("Missions/Deep/Deeper/d.mission", missionText("D"));
    writeText("Missions/Empty/readme.txt", "nothing to fly");
    auto tree = missionTree();

    const std::string listing = tree->getFolderListing("Missions/");
    EXPECT_EQ(namesOf(listing), (Names{"Deep/", "a", "x"}))
        << "folders with content first, then one leaf per name in listing order";
    const std::vector<SUVarValues> rows = rowsOf(listing);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].getString(), "fileName=Deep&isFolder=1&subFolder=");
    // The title is encoded twice, once as a URI and once as a field of the record: a space becomes
    // %20 and then %2520, '&' becomes %26 and then %2526. The configurations are encoded once
    // here, as a small table with a line for each file.
    EXPECT_EQ(rows[2].getString(),
              "fileName=x&isFolder=0&subFolder=&title=Quiet%2520%2526%2520calm&desc=&state=&"
              "playerConfig=planes/pipit.txt&multiplayerConfigs=cfg%3Da.txt%0Acfg%3Db.txt%0A&hmap=flat&type=0")
        << "the title is URI-encoded; x.mission came first and stands for both forms";
    SDTreeNode* missions = findTreeNode(tree->getRoot(), "missions/");
    ASSERT_EQ(missions->leaves.size(), 2u);
    EXPECT_EQ(missions->leaves[1]->fileName, "x.mission");
    EXPECT_EQ(missions->leaves[0]->name, "a") << "a.mission.bak is accepted and named a";

    // A listing looks at the folder again, so it has to match the files with the leaves already
    // there instead of appending them.
    EXPECT_EQ(tree->getFolderListing("missions"), listing) << "listing again adds nothing";
    EXPECT_EQ(missions->leaves.size(), 2u);
    // Deep has no mission of its own. It is shown because content is searched for at any depth
    // below it.
    EXPECT_EQ(namesOf(tree->getFolderListing("missions/deep")), (Names{"Deeper/"}))
        << "a folder whose files lie deeper lists its subfolders";
    EXPECT_EQ(tree->getFolderListing("missions/empty"), "") << "a folder without accepted files has no content";

    // The tree is not refreshed here; the listing itself has to notice that the file is gone.
    fs::remove("Missions/a.mission.bak");
    EXPECT_EQ(namesOf(tree->getFolderListing("missions/")), (Names{"Deep/", "x"}))
        << "a deleted file vanishes at the next listing";
}

TEST_F(ContentTreeTest, TrackAndCampaignLeaves)
{
    writeText("Tracks/flight.trk", trackBytes(164, 9 << 16 | 5 << 8 | 3, 3, 5, 2016));
    writeText("Tracks/long.trk", trackBytes(200, 9 << 16, 3, 5, 2016));
    // The file has just four bytes and no header fields behind them. The length is given to the
    // string because the text contains zeros.
    writeText("Tracks/short.trk", std::string("\x04\x00\x00\x00", 4));
    CContentTree tracks("eng", CContentTree::TREE_TRACKS, "ttreecache");
    ASSERT_TRUE(tracks.addRootFolder("Tracks"));
    const std::vector<SUVarValues> rows = rowsOf(tracks.getFolderListing("Tracks/"));
    ASSERT_EQ(rows.size(), 3u);
    // Only the month, the minutes and the seconds are padded to two digits: 3 May 2016 is
    // 2016.05.3 and the hour stays 9.
    EXPECT_EQ(rows[0].getString(), "fileName=flight&isFolder=0&subFolder=&title=flight&desc=&state=&"
                                   "systemDate=2016.05.3&systemTime=9:05:03");
    // A track whose header is not read keeps its row, with the zero date in the same format, so
    // the file can still be seen in the list.
    EXPECT_EQ(rows[1].find("systemDate")->getString(), "0.00.0") << "a header over 164 bytes is not read";
    EXPECT_EQ(rows[1].find("fileName")->getString(), "long");
    EXPECT_EQ(rows[2].find("systemTime")->getString(), "0:00:00") << "a short header leaves zeros";
    // The leaf holds the mission's clock and date next to those of the recording. The row above
    // shows the recording's 9:05:03, while these fields have the mission's 12:00:00 of 1942.
    const auto* flight = dynamic_cast<const SDTLTrack*>(findTreeNode(tracks.getRoot(), "tracks/")->leaves[0].get());
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->missionTime, 0x0C0000u);
    EXPECT_EQ(flight->missionDay, 15);
    EXPECT_EQ(flight->missionYear, 1942);

    writeText("Campaigns/First/01.cmpbin", missionText("One"));
    writeText("Campaigns/First/02.msnbin", missionText("Two"));
    writeText("Campaigns/First/03.mission", missionText("Three"));
    CContentTree campaigns("eng", CContentTree::TREE_CAMPAIGNS, "ctreecache");
    ASSERT_TRUE(campaigns.addRootFolder("Campaigns"));
    // A campaign tree takes .cmpbin and .msnbin files but not .mission, so 03 is missing from the
    // list.
    EXPECT_EQ(namesOf(campaigns.getFolderListing("campaigns/first/")), (Names{"01", "02"}));
    const auto& leaves = findTreeNode(campaigns.getRoot(), "campaigns/first/")->leaves;
    EXPECT_NE(dynamic_cast<const SDTLCMPMission*>(leaves[0].get()), nullptr);
    EXPECT_EQ(dynamic_cast<const SDTLCMPMission*>(leaves[1].get()), nullptr) << ".msnbin is a mission leaf";
    // The static cast relies on the campaign leaf being derived from the mission leaf, which is
    // where the title is kept.
    EXPECT_EQ(static_cast<const SDTLMission*>(leaves[0].get())->title, "One");
}

// The header fields beyond the dates: its format number decides the answer,
// the tick count and the mission's file name (at most 128 bytes, cut at its
// first zero) are read whatever the number.
TEST_F(ContentTreeTest, ATrackHeaderGivesItsTicksAndMissionAndOnlyTheSimulationFormatCounts)
{
    struct SCase
    {
        const char* file;
        uint32_t version;
        std::string missionName;
        bool accepted;
        // A null readName stands for the name cut to 128 bytes, which the check below writes out.
        const char* readName;
    };
    const std::string longName(140, 'm');
    const SCase cases[] = {
        {"Tracks/a.trk", 12, "first.mission", true, "first.mission"},
        {"Tracks/b.trk", 11, "first.mission", false, "first.mission"},
        {"Tracks/c.trk", 0, "", false, ""},
        {"Tracks/d.trk", 12, longName, true, nullptr},
    };
    for (const SCase& c : cases)
    {
        std::string bytes = trackBytes(164, 0, 1, 1, 2016);
        // The fields start after the first four bytes of the file: the format number at 0, the
        // tick count at 4 and the mission name at 17.
        putU32(bytes, 4 + 0, c.version);
        putU32(bytes, 4 + 4, 4321);
        // As many bytes are replaced as are written, so the file keeps its length. At most 147 -
        // 17 = 130 bytes are written: of the 140 in the long name 130 reach the file, and the
        // reader keeps 128 of them.
        bytes.replace(4 + 17, std::min<size_t>(c.missionName.size(), 147 - 17), c.missionName.substr(0, 147 - 17));
        writeText(c.file, bytes);
        SDTLTrack track;
        EXPECT_EQ(track.readHeaderFrom(c.file), c.accepted) << c.file;
        // These fields are checked for the refused formats too, since a refusal must not stop the
        // reader from filling them.
        EXPECT_EQ(track.frameCount, 4321u) << c.file;
        EXPECT_EQ(track.missionFileName, c.readName ? std::string(c.readName) : std::string(128, 'm')) << c.file;
        EXPECT_EQ(track.missionYear, 1942) << c.file;
    }
    SDTLTrack missing;
    EXPECT_FALSE(missing.readHeaderFrom("Tracks/none.trk"));
}

TEST_F(ContentTreeTest, TheCacheFileLayoutIsByteExact)
{
    writeText("Tracks/t.trk", trackBytes(164, 9 << 16 | 5 << 8 | 3, 3, 5, 2016));
    {
        CContentTree tracks("eng", CContentTree::TREE_TRACKS, "ttreecache");
        tracks.addRootFolder("Tracks");
        // The listing comes before the release so that the track is a leaf of the tree when the
        // cache is written.
        tracks.getFolderListing("tracks/");
        tracks.release();
        EXPECT_EQ(tracks.getRoot(), nullptr);
    }
    const std::string bytes = readText("ttreecache.eng");
    // version, root (2 x 128, 1 child), Tracks (2 x 128, 0 children, 1 leaf
    // of 400 bytes), the root's 0 leaves.
    ASSERT_EQ(bytes.size(), 4u + 256 + 4 + 256 + 4 + 4 + 400 + 4);
    // The bytes are copied into an integer because a field may stand at an address that is not
    // aligned for one. The value is read in the byte order of the machine.
    const auto u32 = [&](size_t at) {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    EXPECT_EQ(u32(0), 8u);
    EXPECT_EQ(bytes.substr(4, 256), std::string(256, '\0'));
    EXPECT_EQ(u32(260), 1u);
    // A folder has two name fields of 128 bytes filled up with zeros: first the lower-case name
    // used in searches, then the name to show.
    EXPECT_EQ(bytes.substr(264, 128), "tracks" + std::string(122, '\0'));
    EXPECT_EQ(bytes.substr(392, 128), "Tracks" + std::string(122, '\0'));
    EXPECT_EQ(u32(520), 0u);
    EXPECT_EQ(u32(524), 1u);
    const size_t leaf = 528;
    EXPECT_EQ(bytes.substr(leaf, 1), "t");
    EXPECT_EQ(bytes.substr(leaf + 256, 6), "t.trk\0"s);
    EXPECT_EQ(u32(leaf + 384), 0x0C0000u);
    EXPECT_EQ(u32(leaf + 388), static_cast<uint32_t>(9 << 16 | 5 << 8 | 3));
    // The four bytes are day and month of the mission, 15 and 6, then day and month of the
    // recording, 3 and 5.
    EXPECT_EQ(bytes.substr(leaf + 392, 4), "\x0f\x06\x03\x05"s);
    EXPECT_EQ(bytes.substr(leaf + 396, 4), "\x96\x07\xe0\x07"s) << "1942 and 2016, little-endian";
    // A folder's leaf count follows its child folders with all they contain, so the root's count
    // is the last value in the file.
    EXPECT_EQ(u32(leaf + 400), 0u) << "the root has no leaves";

    writeText("Missions/m.mission", missionText("T"));
    {
        auto tree = missionTree();
        tree->getFolderListing("missions");
        tree->release();
    }
    const std::string mission = readText("mtreecache.eng");
    // After the names: title "T", description, type, player config, height
    // map, two configurations.
    const size_t record = 4 + 256 + 4 + 256 + 4 + 4;
    // A text is its length in four bytes followed by its characters, without a closing zero. Title
    // T has length 1, and the next length is 0x0d, 13, because the description is stored
    // URI-encoded as Light%20wind. with its full stop.
    EXPECT_EQ(mission.substr(record + 384, 9), "\x01\x00\x00\x00T\x0d\x00\x00\x00"s);
    EXPECT_EQ(mission.substr(record + 384 + 5 + 4, 11), "Light%20win");
}

TEST_F(ContentTreeTest, ACacheBringsTheTreeBackAndKeepsStaleTitlesUntilRefreshed)
{
    writeText("Missions/Sub/m.mission", missionText("Old title"));
    writeText("Missions/Gone/g.mission", missionText("G"));
    std::string first;
    {
        auto tree = missionTree();
        first = tree->getFolderListing("missions/sub/");
        tree->getFolderListing("missions/gone/");
        tree->release();
    }
    // The changes are made after the cache was written and before it is read: one title changes,
    // one folder goes and one is new.
    writeText("Missions/Sub/m.mission", missionText("New title"));
    fs::remove_all("Missions/Gone");
    writeText("Missions/Later/l.mission", missionText("L"));

    auto tree = missionTree();
    EXPECT_EQ(tree->getRootFolders(), (Names{"missions"})) << "the cached top folder is not added twice";
    EXPECT_EQ(findTreeNode(tree->getRoot(), "missions/gone/"), nullptr) << "a vanished folder is dropped";
    EXPECT_NE(findTreeNode(tree->getRoot(), "missions/later/"), nullptr) << "new folders are scanned";
    // The folder has not been listed on this tree yet, so the leaf can only have come from the
    // cache.
    EXPECT_EQ(findTreeNode(tree->getRoot(), "missions/sub/")->leaves.size(), 1u) << "leaves come from the cache";
    EXPECT_EQ(tree->getFolderListing("missions/sub/"), first) << "the cached title stays until a refresh";
    // Listing keeps what is known of a file that still exists. Only the refresh reads the title
    // from the file again.
    tree->refreshAll();
    EXPECT_NE(tree->getFolderListing("missions/sub/").find("New%2520title"), std::string::npos);

    // The language is part of the cache file's name, so this tree does not pick up the English
    // one. No top folder is added, which leaves it empty.
    CContentTree german("ger", CContentTree::TREE_MISSIONS, "mtreecache");
    EXPECT_TRUE(german.getRoot()->children.empty()) << "a cache is read only for its own language";
}

TEST_F(ContentTreeTest, ADamagedCacheGivesAnEmptyTree)
{
    // The title has 70000 bytes, more than a length of 16 bits could hold.
    writeText("Missions/Sub/m.mission", missionText(std::string(70000, 'L')));
    {
        auto tree = missionTree();
        tree->getFolderListing("missions/sub/");
        tree->release();
    }
    const std::string good = readText("mtreecache.eng");
    {
        CContentTree tree("eng", CContentTree::TREE_MISSIONS, "mtreecache");
        const auto& leaves = findTreeNode(tree.getRoot(), "missions/sub/")->leaves;
        ASSERT_EQ(leaves.size(), 1u);
        // The leaf is taken directly after construction, without a listing, so the title is the
        // one read from the cache.
        EXPECT_EQ(static_cast<const SDTLMission*>(leaves[0].get())->title.size(), 70000u)
            << "a title longer than 65535 bytes is read back whole";
    }

    std::string version = good;
    putU32(version, 0, 7);
    std::string hugeCount = good;
    // Offset 260 is the root's child count, after the version and the root's two names: 4 + 256.
    putU32(hugeCount, 260, 0xFFFFFFFF);
    std::string hugeText = good;
    // The sum leads past the root, missions and Sub to the title length of the first leaf. The
    // value is so close to the 32-bit limit that adding a read position in 32 bits would wrap
    // round to a small number.
    putU32(hugeText, 4 + 256 + 4 + 256 + 4 + 256 + 4 + 4 + 384, 0xFFFFFFF0);
    // Folders nested far deeper than any data folder.
    std::string deep;
    deep.append("\x08\x00\x00\x00"s).append(256, '\0');
    // Each round writes a child count of 1 and then that child's two name fields, 8 + 248 = 256
    // bytes, so each folder lies inside the one before.
    for (int i = 0; i < 200; ++i)
        deep.append("\x01\x00\x00\x00"s).append("missions").append(248, '\0');
    const std::pair<const char*, std::string> cases[] = {
        {"another version", version},   {"a count beyond the file", hugeCount}, {"a text beyond the file", hugeText},
        {"folders nested too deep", deep}, {"nothing", ""},                   {"cut in the middle", good.substr(0, good.size() / 2)},
        {"one byte short", good.substr(0, good.size() - 1)},
    };
    for (const auto& [what, bytes] : cases)
    {
        writeText("mtreecache.eng", bytes);
        CContentTree tree("eng", CContentTree::TREE_MISSIONS, "mtreecache");
        // A cache is taken whole or not at all: nothing read before the damage may stay in the
        // tree.
        EXPECT_TRUE(tree.getRoot()->children.empty() && tree.getRoot()->leaves.empty()) << what;
        EXPECT_TRUE(tree.addRootFolder("missions")) << what << ": the tree is built afresh";
    }
    // Every cut of a small cache: no hang, and never a tree of stale values.
    writeText("Missions/Sub/m.mission", missionText("Short"));
    // The last case left a damaged file, so it is removed and a whole cache is written from a
    // fresh scan.
    fs::remove("mtreecache.eng");
    {
        auto tree = missionTree();
        tree->getFolderListing("missions/sub/");
        tree->release();
    }
    const std::string small = readText("mtreecache.eng");
    // The cuts start with an empty file and stay below the full size, so none of them is a valid
    // cache.
    for (size_t cut = 0; cut < small.size(); cut += 5)
    {
        writeText("mtreecache.eng", small.substr(0, cut));
        CContentTree tree("eng", CContentTree::TREE_MISSIONS, "mtreecache");
        ASSERT_TRUE(tree.getRoot()->children.empty()) << cut;
    }
}

TEST_F(ContentTreeTest, ALanguageThatIsNoPlainWordHasNoCacheFile)
{
    writeText("Missions/m.mission", missionText("M"));
    // The language becomes part of a file name, so separators and dots in it could lead to another
    // folder or name. The tree still works, but without a cache name the release writes nothing.
    for (const char* language : {"../../x", "a/b", "", "e.n"})
    {
        CContentTree tree(language, CContentTree::TREE_MISSIONS, "mtreecache");
        EXPECT_EQ(tree.getCacheFileName(), "") << language;
        tree.addRootFolder("missions");
        tree.release();
    }
    // Counting the entries of the folder also finds a cache written under an unexpected name.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1) << "only Missions/ is there";
    EXPECT_EQ(CContentTree("eng", 0, "mtreecache").getCacheFileName(), "mtreecache.eng");
}
