/*
 * Runs the file calls of the UI in a scratch folder and compares what they send back. A test
 * passes an argument record to run, which makes the call on a host with a loaded movie and returns
 * the invoked UI functions from the transcript, each with its answer as text. The state of the
 * disk is then checked as well, since an answer alone does not show what was written or left
 * alone. The path check, the listing walk and two folder helpers are also tested directly, without
 * the UI.
 */
#include "ui/FileCalls.h"

#include "UITestSupport.h"

#include "platform/common/Packages.h"

#include <gtest/gtest.h>

using namespace uitest;
namespace fs = std::filesystem;

namespace
{
class FileCallsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The answers are invoked on a movie, so one has to be loaded before any call. The
        // transcript is cleared afterwards to drop the lines that loading wrote.
        writeMovie("swf/f.gfx", "connector\n");
        ASSERT_TRUE(m_host.loadMovie("swf/f.gfx"));
        uikit::transcript().clear();
    }

    // The UI functions invoked by one call, without the tag.
    std::vector<std::string> run(void (*call)(CUserInterface&, SUVarValues&), const std::string& arguments)
    {
        uikit::transcript().clear();
        // The calls take the record by a reference they may change, so each run builds a new one
        // from the text.
        SUVarValues record(arguments);
        call(m_host, record);
        std::vector<std::string> out;
        // What stands before the function name is cut off: the search finds "invoke " and the 7
        // skips its length.
        for (const std::string& line : uikit::transcript().lines())
            out.push_back(line.substr(line.find("invoke ") + 7));
        return out;
    }
    // The listing call has a third argument and does not fit the function pointer that run takes.
    // This wrapper fixes it to true, which puts the size field into the rows.
    static void listWithSize(CUserInterface& host, SUVarValues& args) { uifile::getFilesList(host, args, true); }

    // The order of the members matters: the folder and the transcript are set up before the host
    // and are destroyed after it.
    CScratchDataFolder m_data;
    CTranscriptOn m_transcript;
    CTestHost m_host;
};

using Lines = std::vector<std::string>;
} // namespace

TEST(FileCallsConfinementTest, RefusesAbsolutePathsAndParentParts)
{
    struct SCase
    {
        const char* path;
        bool allowed;
    };
    // Only a part that is exactly '..' is refused, so a..b and ..a pass. It is refused wherever it
    // stands, even in a/.., which would not leave the folder. Both kinds of slash separate parts,
    // and a drive letter is refused with or without a slash behind it.
    const SCase cases[] = {
        {"", true},           {"swf/a.txt", true},      {"swf\\a.txt", true},    {"./a", true},
        {"a..b/c", true},     {"..a", true},            {"/etc/passwd", false},  {"\\\\server\\x", false},
        {"C:\\x", false},     {"c:x", false},           {"..", false},           {"../a", false},
        {"a/../../b", false}, {"a\\..\\b", false},      {"a/..", false},         {"/", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(uifile::isConfinedPath(c.path), c.allowed) << c.path;
}

TEST(FileCallsListingTest, TheWalkPassesOverTheFolderAndItsParentWhereverTheyStand)
{
    const struct
    {
        std::vector<std::string> listed;
        std::vector<std::string> walked;
    } cases[] = {
        {{".", "..", "a", "b"}, {"a", "b"}},
        {{"a", ".", "b", ".."}, {"a", "b"}},
        {{".", ".."}, {}},
        {{}, {}},
        {{"..a", ".b", "c."}, {"..a", ".b", "c."}},
    };
    for (const auto& c : cases)
    {
        std::vector<CFileInfo> entries;
        for (const std::string& name : c.listed)
            entries.emplace_back(name, false, 0);
        CFindInfo found(std::move(entries));
        std::vector<std::string> walked;
        while (const CFileInfo* entry = uifile::nextListedEntry(found))
            walked.emplace_back(entry->getCaseName());
        EXPECT_EQ(walked, c.walked) << testing::PrintToString(c.listed);
        // A further call at the end must return null again and not start over.
        EXPECT_EQ(uifile::nextListedEntry(found), nullptr) << "the walk stays at its end";
    }
}

TEST_F(FileCallsTest, ListsAFolder)
{
    writeText("Docs/README", "r");
    writeText("Docs/b.tar.gz", "12345");
    fs::create_directories("Docs/sub");
    // The whole table is one field of the answer, so its '=', '&' and line ends are encoded as
    // %3D, %26 and %0A. The name is split at its last dot: b.tar.gz gives b.tar and gz. A name
    // without a dot is given as its own extension, and a folder has size 0.
    EXPECT_EQ(run(listWithSize, "path=docs"),
              Lines{"setFilesList path=docs/&list="
                    "fileName%3DREADME%26isDirectory%3D0%26name%3DREADME%26extension%3DREADME%26readOnly%3D0%26size%3D1%0A"
                    "fileName%3Db.tar.gz%26isDirectory%3D0%26name%3Db.tar%26extension%3Dgz%26readOnly%3D0%26size%3D5%0A"
                    "fileName%3Dsub%26isDirectory%3D1%26name%3Dsub%26extension%3Dsub%26readOnly%3D0%26size%3D0%0A"
                    "&STATUS=1"});

    const Lines root = run(listWithSize, "");
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(root[0].rfind("setFilesList path=./&list=", 0), 0u) << "an empty path lists ./";
    // A single slash means the data folder here, while any other absolute path is refused below.
    EXPECT_EQ(run(listWithSize, "path=/")[0].rfind("setFilesList path=./&", 0), 0u);

    // A missing folder, a path outside, an absolute path and a file all get the same status,
    // without a list or a path.
    for (const char* bad : {"path=missing", "path=../", "path=%2Ftmp", "path=Docs/README"})
        EXPECT_EQ(run(listWithSize, bad), Lines{"setFilesList STATUS=10022"}) << bad;
}

TEST_F(FileCallsTest, ReadsAFileWithoutItsByteOrderMark)
{
    writeText("swf/consoleoutput.txt", "\xEF\xBB\xBFline 1\nline 2");
    writeText("Notes/Plain.txt", "a=1&b=2");
    writeText("Notes/short.txt", "ab");
    // Without a path the call reads swf/consoleoutput.txt. The three bytes of the mark are gone,
    // and the line end appears as \n in the transcript. After a success the status call follows
    // with no fields.
    EXPECT_EQ(run(uifile::getFile, ""), (Lines{"setFile line 1\\nline 2", "setFileSystemStatus"}));
    EXPECT_EQ(run(uifile::getFile, "path=notes%5Cplain.txt"), (Lines{"setFile a=1&b=2", "setFileSystemStatus"}))
        << "the text is sent as it is, not as a record";
    // This file is shorter than a byte order mark, so the check for one must not drop or miss its
    // two bytes.
    EXPECT_EQ(run(uifile::getFile, "path=notes/short.txt"), (Lines{"setFile ab", "setFileSystemStatus"}));
    for (const char* bad : {"path=nothing.txt", "path=..%2Fx.txt", "path=%2Fetc%2Fhostname"})
        EXPECT_EQ(run(uifile::getFile, bad), Lines{"setFileSystemStatus STATUS=10007"}) << bad;
}

TEST_F(FileCallsTest, ReadingStopsBeforeTheBufferEnd)
{
    // The file is 10 bytes larger than the buffer. One byte less than the buffer size arrives, and
    // the rest of the file is left out.
    writeText("big.txt", std::string(UI_TEXT_BUFFER_SIZE + 10, 'x'));
    const Lines lines = run(uifile::getFile, "path=big.txt");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), std::string("setFile ").size() + UI_TEXT_BUFFER_SIZE - 1);
}

TEST_F(FileCallsTest, WritesFilesAndTheirFolders)
{
    EXPECT_EQ(run(uifile::setFile, "path=a/b/c.txt&data=one"), Lines{"setFileSystemStatus STATUS=1"});
    EXPECT_EQ(readText("a/b/c.txt"), "one");
    // Mode a appends, so one becomes one&two. The path is written in capitals but read back in
    // small letters, which fails if a second folder was made beside the first.
    EXPECT_EQ(run(uifile::setFile, "path=A/B/c.txt&data=%26two&mode=a"), Lines{"setFileSystemStatus STATUS=1"});
    EXPECT_EQ(readText("a/b/c.txt"), "one&two") << "existing folders are found whatever their case";
    // Without a path the data goes to the same default file that reading uses.
    EXPECT_EQ(run(uifile::setFile, "data=log"), Lines{"setFileSystemStatus STATUS=1"});
    EXPECT_EQ(readText("swf/consoleoutput.txt"), "log");

    // The first three have a mode that is unknown, too long or only for reading. The others lead
    // outside by an absolute path, by a leading '..' and by one in the middle.
    const char* refused[] = {"path=x.txt&data=1&mode=q", "path=x.txt&data=1&mode=ww", "path=x.txt&data=1&mode=r",
                             "path=%2Ftmp%2Fui_outside.txt&data=1", "path=..%2Fui_outside.txt&data=1",
                             "path=a%2F..%2F..%2Fui_outside.txt&data=1"};
    for (const char* bad : refused)
        EXPECT_EQ(run(uifile::setFile, bad), Lines{"setFileSystemStatus STATUS=10016"}) << bad;
    EXPECT_FALSE(fs::exists("x.txt")) << "mode r cannot create";
    // The status could be right although a file was made, so the places outside are checked on
    // disk.
    EXPECT_FALSE(fs::exists("/tmp/ui_outside.txt"));
    EXPECT_FALSE(fs::exists("../ui_outside.txt"));
}

TEST_F(FileCallsTest, ExistsRenamesAndDeletes)
{
    writeText("m/one.txt", "1");
    writeText("m/deep/two.txt", "2");
    EXPECT_EQ(run(uifile::isFileExists, "path=M%5COne.txt"), Lines{"isFileExists isexists=1"});
    EXPECT_EQ(run(uifile::isFileExists, "path=m"), Lines{"isFileExists isexists=0"}) << "a folder is no file";
    EXPECT_EQ(run(uifile::isFileExists, "path=..%2Fm%2Fone.txt"), Lines{"isFileExists isexists=0"});

    EXPECT_EQ(run(uifile::renameFile, "path=m/one.txt&newPath=m/uno.txt"), Lines{"setFileSystemStatus STATUS=1"});
    EXPECT_TRUE(fs::exists("m/uno.txt"));
    // The source is missing, the new path is missing, or the new path leads outside. The last two
    // must leave uno.txt in place, as the deletion further down needs it.
    for (const char* bad : {"path=m/none.txt&newPath=m/x.txt", "path=m/uno.txt", "path=m/uno.txt&newPath=..%2Fx.txt"})
        EXPECT_EQ(run(uifile::renameFile, bad), Lines{"setFileSystemStatus STATUS=10022"}) << bad;

    EXPECT_TRUE(run(uifile::deleteFile, "path=m/none.txt").empty()) << "a path that is not there gets no answer";
    // A path outside is answered with an error, unlike a path inside that is not there, which gets
    // no answer at all.
    EXPECT_EQ(run(uifile::deleteFile, "path=..%2Fm"), Lines{"setFileSystemStatus STATUS=10024"});
    EXPECT_EQ(run(uifile::deleteFile, "path=m/uno.txt"), Lines{"setFileSystemStatus STATUS=1"});
    EXPECT_FALSE(fs::exists("m/uno.txt"));
    EXPECT_EQ(run(uifile::deleteFile, "path=M"), Lines{"setFileSystemStatus STATUS=1"});
    EXPECT_FALSE(fs::exists("m")) << "a folder goes with everything in it";
}

TEST_F(FileCallsTest, CopiesFilesAndFolderTrees)
{
    writeText("src/a.txt", "a");
    writeText("src/sub/b.txt", "b");
    writeText("dst/a.txt", "old");
    fs::create_directories("empty");
    fs::create_directories("existing");

    // The folder out does not exist yet, so the copy has to create the parents of its target as
    // well.
    EXPECT_EQ(run(uifile::copyDirectory, "path=src&newPath=out/copy"), Lines{"setFileSystemStatus STATUS=1"});
    EXPECT_EQ(readText("out/copy/sub/b.txt"), "b");
    EXPECT_EQ(run(uifile::copyFile, "path=src/a.txt&newPath=dst/a.txt"), Lines{"setFileSystemStatus STATUS=1"});
    EXPECT_EQ(readText("dst/a.txt"), "a") << "an existing file is replaced";
    // Given a folder, the file copy takes the whole tree, just as the folder copy does.
    EXPECT_EQ(run(uifile::copyFile, "path=src&newPath=tree"), Lines{"setFileSystemStatus STATUS=1"});
    EXPECT_EQ(readText("tree/sub/b.txt"), "b");
    EXPECT_TRUE(run(uifile::copyFile, "path=none&newPath=x").empty());
    // The two calls report a refused target with different codes, 10024 for the file copy and
    // 10022 for the folder copy.
    EXPECT_EQ(run(uifile::copyFile, "path=src/a.txt&newPath=..%2Fa.txt"), Lines{"setFileSystemStatus STATUS=10024"});
    EXPECT_EQ(run(uifile::copyDirectory, "path=src&newPath=%2Ftmp%2Fui_copy"), Lines{"setFileSystemStatus STATUS=10022"});
    EXPECT_EQ(run(uifile::copyDirectory, "path=empty&newPath=existing"), Lines{"setFileSystemStatus STATUS=10022"})
        << "an empty source onto an existing folder reports failure";
    // An empty source does succeed when the target is new, because the folder itself is then
    // created. Success is 1 here, but 0 for removeDirectoryTree.
    EXPECT_EQ(uifile::copyDirectoryTree("empty", "fresh"), 1);
    EXPECT_TRUE(fs::is_directory("fresh"));
}

TEST_F(FileCallsTest, RemoveDirectoryTreeReportsSuccessAsZero)
{
    // There are files at two levels, so the removal has to empty the inner folders before it can
    // remove the outer ones.
    writeText("t/x/y/z.txt", "z");
    writeText("t/w.txt", "w");
    EXPECT_EQ(uifile::removeDirectoryTree("t"), 0);
    EXPECT_FALSE(fs::exists("t"));
    EXPECT_NE(uifile::removeDirectoryTree("t"), 0) << "a folder that is not there cannot be removed";
}
