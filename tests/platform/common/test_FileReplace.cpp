// The file replace every save goes through: the new file appears whole or not
// at all, and the old one stays byte for byte on any failure.
#include "platform/common/FileReplace.h"

#include "tests/platform/common/WriteLimit.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
using test_support::readFile;

void writeFile(const fs::path& path, const std::string& text)
{
    // The temporary stream is flushed and closed at the end of the statement, so the contents are
    // on file when the function returns. It writes in place, independent of the code under test.
    std::ofstream(path, std::ios::binary) << text;
}

// Every name in the folder: a failed save leaves no temporary behind.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order; sorting lets the tests compare against a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

class FileReplaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep test processes that run side by side out of each
        // other's folders.
        m_dir = fs::temp_directory_path() / ("replace_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, since the tests
        // compare the complete folder listing.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string file(const char* name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};
} // namespace

TEST_F(FileReplaceTest, ReplacesTheWholeFileAndKeepsItsPermissions)
{
    // The old text is longer than the new one on purpose: overwriting in place without truncating
    // would leave its tail behind.
    writeFile(file("a.cfg"), "old contents that are longer than the new ones\n");
    // The mode is set explicitly so that the result does not depend on the umask; a replacement
    // that took default permissions would normally differ from 0640.
    chmod(file("a.cfg").c_str(), 0640);
    std::string error = "untouched";
    ASSERT_TRUE(replaceFile(file("a.cfg"), "new\n", &error));
    EXPECT_EQ(error, "untouched") << "an error only on failure";
    EXPECT_EQ(readFile(file("a.cfg")), "new\n");
    EXPECT_EQ(fs::status(file("a.cfg")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(namesIn(m_dir), std::vector<std::string>{"a.cfg"});

    // A new file, an empty one, and a stream written in parts.
    ASSERT_TRUE(replaceFile(file("b.cfg"), ""));
    EXPECT_TRUE(fs::exists(file("b.cfg")));
    EXPECT_EQ(fs::file_size(file("b.cfg")), 0u);
    {
        // The inner scope destroys the stream before the folder is listed, so a temporary left
        // after the commit would be seen.
        CFileReplace stream(file("c.bin"));
        ASSERT_TRUE(stream.isOpen());
        // Text put straight into the underlying FILE and text passed to write() share one stream,
        // so they must come out in call order.
        std::fputs("part one, ", stream.file());
        ASSERT_TRUE(stream.write("part two", 8));
        EXPECT_FALSE(fs::exists(file("c.bin"))) << "nothing shows before the commit";
        ASSERT_TRUE(stream.commit());
    }
    EXPECT_EQ(readFile(file("c.bin")), "part one, part two");
    EXPECT_EQ(namesIn(m_dir), (std::vector<std::string>{"a.cfg", "b.cfg", "c.bin"}));
}

TEST_F(FileReplaceTest, FailuresLeaveTheOldFileAndNameIt)
{
    writeFile(file("kept.cfg"), "the old file\n");
    {
        // Leaving the scope without a commit must discard the new contents; the final folder
        // listing shows that the temporary went as well.
        CFileReplace abandoned(file("kept.cfg"));
        ASSERT_TRUE(abandoned.write("half of a new", 13));
    } // no commit
    EXPECT_EQ(readFile(file("kept.cfg")), "the old file\n");

    struct SCase
    {
        const char* name;
        std::string path;
        const char* reason;
    };
    fs::create_directories(m_dir / "folder.cfg");
    // Both messages must name the target the caller passed, not the temporary file used on the
    // way.
    const SCase cases[] = {
        {"missing folder", file("no/such/folder/x.cfg"), "No such file or directory"},
        {"a folder in the way", file("folder.cfg"), "Is a directory"},
    };
    for (const SCase& c : cases)
    {
        std::string error;
        EXPECT_FALSE(replaceFile(c.path, "text", &error)) << c.name;
        EXPECT_EQ(error, "cannot write " + c.path + ": " + c.reason) << c.name;
    }
    // The folder in the way must survive: a failed replace may not remove what it could not
    // replace.
    EXPECT_TRUE(fs::is_directory(m_dir / "folder.cfg"));
    std::string error;
    // For an empty path only the presence of a message is checked, not its wording.
    EXPECT_FALSE(replaceFile("", "text", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(namesIn(m_dir), (std::vector<std::string>{"folder.cfg", "kept.cfg"}));
}

TEST_F(FileReplaceTest, AWriteThatFailsAfterNBytesLeavesTheOldFileByteForByte)
{
    std::string old(3000, '\0');
    // The multiplier 7 is odd, so every byte value occurs, NUL and line ends included, and
    // text-mode handling or a cut at a NUL would change the comparison.
    for (size_t i = 0; i < old.size(); ++i)
        old[i] = static_cast<char>(i * 7);
    writeFile(file("startup.cfg"), old);
    const std::string larger(20000, 'n');
    // The limits run from failing on the first byte to 19999, one byte short of the 20000 needed,
    // where nearly everything has been written before the error appears.
    for (size_t limit : {size_t{0}, size_t{1}, size_t{4096}, size_t{19999}})
    {
        SCOPED_TRACE(limit);
        std::string error;
        {
            // The limit's scope closes before the checks, so reading back and listing the folder
            // happen without it.
            savetest::CWriteLimit disk(limit);
            // If the limit could not be set, the save would succeed and the failure below would
            // mislead.
            ASSERT_TRUE(disk.isSet());
            EXPECT_FALSE(replaceFile(file("startup.cfg"), larger, &error));
        }
        EXPECT_EQ(error, "cannot write " + file("startup.cfg") + ": File too large");
        EXPECT_EQ(readFile(file("startup.cfg")), old);
        EXPECT_EQ(namesIn(m_dir), std::vector<std::string>{"startup.cfg"});
    }
    // The same disk with room enough.
    savetest::CWriteLimit disk(20000);
    // A limit of exactly 20000 bytes lets the 20000-byte file through, so the failures above come
    // from the limit and not from the size itself.
    EXPECT_TRUE(replaceFile(file("startup.cfg"), larger));
    EXPECT_EQ(readFile(file("startup.cfg")), larger);
}

// A real full file system: a 64 KiB tmpfs in a mount namespace of a child
// process. Needs the right to mount; skipped without it.
TEST_F(FileReplaceTest, ASaveOntoAFullFileSystemLeavesTheOldFile)
{
    // The child's assertion results would not reach the parent process, so each outcome travels as
    // an exit status.
    enum : int
    {
        DONE = 0,
        NO_MOUNT = 77,
        SAVE_SUCCEEDED = 1,
        WRONG_ERROR = 2,
        OLD_FILE_CHANGED = 3,
        LEFT_A_TEMPORARY = 4,
        NOT_FULL = 5,
    };
    const fs::path mountPoint = m_dir / "small";
    fs::create_directories(mountPoint);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child gets its own mount namespace, and making every mount private first keeps the
        // tmpfs from propagating back to the parent. The mount disappears with the child.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
            _exit(NO_MOUNT);
        const std::string old = "[the user's settings]\n" + std::string(2000, 's');
        const std::string path = (mountPoint / "startup.cfg").string();
        // The old file must be written before the filler, while there is still room for it.
        writeFile(path, old);
        {
            // Fill every byte that is left.
            FILE* filler = std::fopen((mountPoint / "filler").c_str(), "wb");
            const std::string block(4096, 'f');
            // A short write is the sign that the space has run out, so the loop ends on the first
            // block that is not written whole.
            while (filler && std::fwrite(block.data(), 1, block.size(), filler) == block.size())
            {
            }
            if (filler)
                std::fclose(filler);
        }
        // Proves the disk is really full: if 8192 more bytes still fit, the result of the save
        // below would mean nothing.
        if (replaceFile((mountPoint / "probe").string(), std::string(8192, 'p')))
            _exit(NOT_FULL);
        std::string error;
        // The checks run in order and the first that fails gives the code. Two names are expected,
        // "filler" and "startup.cfg", so a leftover from the failed probe would be caught as well.
        const int code = replaceFile(path, std::string(10000, 'n'), &error) ? SAVE_SUCCEEDED
                         : error != "cannot write " + path + ": No space left on device" ? WRONG_ERROR
                         : readFile(path) != old                                          ? OLD_FILE_CHANGED
                         : namesIn(mountPoint).size() != 2                                ? LEFT_A_TEMPORARY
                                                                                          : DONE;
        // _exit skips the rest of the test run in the child, including TearDown, which would
        // otherwise delete the folder the parent still uses, and does not flush output buffers
        // copied by the fork.
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to read, so that case fails here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == NO_MOUNT)
        GTEST_SKIP() << "no right to mount a file system here";
    EXPECT_EQ(WEXITSTATUS(status), DONE);
}

TEST_F(FileReplaceTest, CopiesReplaceTheTargetTheSameWay)
{
    // The pattern repeats every 251 bytes, which does not divide any power-of-two block size, so a
    // repeated or swapped block would change the contents.
    std::string bytes(70000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i % 251);
    writeFile(file("source.bin"), bytes);
    writeFile(file("target.bin"), "old target");
    ASSERT_TRUE(replaceFileByCopy(file("source.bin"), file("target.bin")));
    EXPECT_EQ(readFile(file("target.bin")), bytes);

    writeFile(file("target.bin"), "old target");
    std::string error;
    // A source that cannot be read is reported as "cannot read" with the source's path; write
    // failures name the target instead.
    EXPECT_FALSE(replaceFileByCopy(file("absent.bin"), file("target.bin"), &error));
    EXPECT_EQ(error, "cannot read " + file("absent.bin") + ": No such file or directory");
    {
        savetest::CWriteLimit disk(1000);
        EXPECT_FALSE(replaceFileByCopy(file("source.bin"), file("target.bin"), &error));
    }
    EXPECT_EQ(error, "cannot write " + file("target.bin") + ": File too large");
    // This one comparison covers both failures, the absent source and the write limit, since the
    // target was not rewritten in between.
    EXPECT_EQ(readFile(file("target.bin")), "old target");
    EXPECT_EQ(namesIn(m_dir), (std::vector<std::string>{"source.bin", "target.bin"}));
}

TEST_F(FileReplaceTest, AppendingWritesTheOldBytesAndTheNewOnesAsANewFile)
{
    // No file yet: the text alone.
    ASSERT_TRUE(replaceFileAppending(file("exp.log"), "first\n"));
    EXPECT_EQ(readFile(file("exp.log")), "first\n");
    // A reader of the old file still reads it whole: the log grows by a new
    // file renamed over it, never by writing into the one being read.
    std::ifstream reader(file("exp.log"), std::ios::binary);
    ASSERT_TRUE(replaceFileAppending(file("exp.log"), "second\n"));
    // The stream was opened before the append but is read only now, so it shows what a reader
    // holding the old file gets.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "first\n");
    EXPECT_EQ(readFile(file("exp.log")), "first\nsecond\n");

    // A failure keeps the old log byte for byte and names it.
    std::string error;
    {
        // Appending rewrites the whole log, 13 old bytes plus 6 new ones, so a limit of 4 stops it
        // while the old bytes are being copied.
        savetest::CWriteLimit disk(4);
        EXPECT_FALSE(replaceFileAppending(file("exp.log"), "third\n", &error));
    }
    EXPECT_EQ(error, "cannot write " + file("exp.log") + ": File too large");
    EXPECT_EQ(readFile(file("exp.log")), "first\nsecond\n");
    // The missing folder is not created, as the listing below confirms.
    EXPECT_FALSE(replaceFileAppending(file("missing/exp.log"), "lost\n", &error));
    EXPECT_EQ(namesIn(m_dir), (std::vector<std::string>{"exp.log"}));
}
