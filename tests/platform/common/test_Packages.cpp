/*
 * Checks the file store against a small folder of real files: opening and reading, line reading,
 * existence queries, folder searches by mask, package registration and the stream wrapper. Most
 * tests go through the shared PACKMAN instance, while the registration test builds a manager of
 * its own and so starts with no packages. Expected names, sizes and contents are written out in
 * the tests, so the data files and these values have to change together.
 */
#include "platform/common/Packages.h"

#include "platform/core/GlobalError.h"
#include "platform/core/Print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
const std::string g_folder = std::string(GAME_TEST_DATA) + "/packages/";

// Takes ownership of the raw pointer from open, so the file is released even when a failed ASSERT
// leaves the test early.
std::unique_ptr<CPackageFile> openFile(const std::string& path)
{
    return std::unique_ptr<CPackageFile>(PACKMAN->open(path));
}

std::vector<std::string> listNames(CFindInfo* search, bool caseNames)
{
    std::vector<std::string> names;
    // The owner takes the search before the null test, so both return paths release it; a null
    // pointer is simply not deleted.
    std::unique_ptr<CFindInfo> owner(search);
    if (!search)
        return names;
    while (const CFileInfo* info = search->next())
        names.push_back(caseNames ? info->getCaseName() : info->getName());
    return names;
}
} // namespace

TEST(Packages, OpenReadsLooseFilesWhateverTheCaseAndSeparators)
{
    EXPECT_EQ(PACKMAN, CPackageManager::inst());
    // The folder listing further down spells this file "Lines.txt"; the backslashes and the
    // different letter case must still lead to it.
    auto file = openFile(std::string(GAME_TEST_DATA) + "\\PACKAGES\\lines.TXT");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->inPack());
    EXPECT_EQ(file->getPackage(), nullptr);
    EXPECT_EQ(file->size(), 50);
    EXPECT_EQ(file->tell(), 0);
    EXPECT_FALSE(file->eof());

    char bytes[6] = {};
    EXPECT_EQ(file->read(bytes, 5), 5);
    EXPECT_STREQ(bytes, "first");
    EXPECT_EQ(file->tell(), 5);
    // Position 50 - 4 = 46 leaves the four bytes "feed", so the following request for five returns
    // 4.
    EXPECT_TRUE(file->seek(-4, SEEK_END));
    EXPECT_EQ(file->read(bytes, 5), 4);
    // bytes[4] still holds the 't' of "first" after the short read, so only the four bytes just
    // read are compared.
    EXPECT_EQ(std::string(bytes, 4), "feed");
    EXPECT_TRUE(file->eof());
    EXPECT_EQ(file->read(bytes, 5), 0);
    EXPECT_TRUE(file->seek(0));
    EXPECT_FALSE(file->eof());
    // A target before the start and an unknown origin are both refused by the return value.
    EXPECT_FALSE(file->seek(-1));
    EXPECT_FALSE(file->seek(0, 17));
    EXPECT_EQ(file->read(nullptr, 5), 0);
    EXPECT_EQ(file->read(bytes, -1), 0);
}

TEST(Packages, MissingFilesAndFoldersDoNotOpen)
{
    // The last two paths name folders, which count neither as files to open nor as existing.
    const char* paths[] = {"", "no/such/file.txt", GAME_TEST_FILE("/packages"), GAME_TEST_FILE("/packages/SubFolder")};
    for (const char* path : paths)
    {
        EXPECT_EQ(PACKMAN->open(path), nullptr) << path;
        EXPECT_FALSE(PACKMAN->exists(path)) << path;
    }
    EXPECT_EQ(PACKMAN->open(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_FALSE(PACKMAN->exists(nullptr));
}

TEST(Packages, GetStringReadsLineByLine)
{
    auto file = openFile(g_folder + "lines.txt");
    ASSERT_NE(file, nullptr);
    std::vector<std::string> lines;
    char buffer[64];
    while (!file->eof())
    {
        const int32_t length = file->getString(buffer, sizeof(buffer));
        // A reader that answers -1 before it reports the end would otherwise keep this loop
        // running for ever.
        if (length == -1)
            break;
        EXPECT_EQ(length, static_cast<int32_t>(std::strlen(buffer)));
        lines.push_back(buffer);
    }
    // Line ends stay in the text exactly as stored: 12 + 7 + 1 + 30 characters make up the 50
    // bytes of the file.
    EXPECT_EQ(lines, (std::vector<std::string>{"first line\r\n", "second\n", "\n", "the last line has no line feed"}));
    EXPECT_EQ(file->getString(buffer, sizeof(buffer)), -1);
    EXPECT_STREQ(buffer, "");

    // A line longer than the buffer comes in pieces of max - 1 characters.
    file->seek(0);
    // A size of 6 leaves room for five characters and the terminator, so the 12 characters of the
    // first line arrive as 5, 5 and 2. The last piece stops at the line feed although the buffer
    // has room for more.
    EXPECT_EQ(file->getString(buffer, 6), 5);
    EXPECT_STREQ(buffer, "first");
    EXPECT_EQ(file->getString(buffer, 6), 5);
    EXPECT_STREQ(buffer, " line");
    EXPECT_EQ(file->getString(buffer, 6), 2);
    EXPECT_STREQ(buffer, "\r\n");
    // No room for a character: no progress, reported as the end.
    EXPECT_EQ(file->getString(buffer, 1), -1);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(file->getString(buffer, 0), -1);
    EXPECT_EQ(file->getString(nullptr, 10), -1);
}

TEST(Packages, ExistsFillsTheHeader)
{
    CFileInfo header;
    EXPECT_TRUE(PACKMAN->exists((g_folder + "ALPHA.CFG").c_str(), &header));
    // The header carries two spellings: the one on disk, whatever case the caller asked with, and
    // a lower-case one.
    EXPECT_STREQ(header.getCaseName(), "Alpha.cfg");
    EXPECT_STREQ(header.getName(), "alpha.cfg");
    EXPECT_FALSE(header.isDir());
    EXPECT_EQ(header.getSize(), 6);
}

TEST(Packages, FindListsAFolderByMask)
{
    struct SCase
    {
        std::string mask;
        std::vector<std::string> caseNames;
    };
    // Names are expected in byte order, where capitals come before small letters, so "SubFolder"
    // precedes "beta.CFG". A path that ends in a separator lists the same as one ending in "*". A
    // subfolder appears as an entry, but its own files do not.
    const SCase cases[] = {
        {g_folder + "*.cfg", {"Alpha.cfg", "beta.CFG"}},
        {g_folder + "*", {"Alpha.cfg", "Lines.txt", "SubFolder", "beta.CFG", "bom.txt"}},
        {g_folder, {"Alpha.cfg", "Lines.txt", "SubFolder", "beta.CFG", "bom.txt"}},
        {g_folder + "?ines.*", {"Lines.txt"}},
        {std::string(GAME_TEST_DATA) + "\\PACKAGES\\subfolder\\*", {"Inner.txt"}},
        {g_folder + "*.nothing", {}},
        {g_folder + "missing/*", {}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(listNames(PACKMAN->find(c.mask.c_str()), true), c.caseNames) << c.mask;

    // Checked apart from the table because listNames turns a null search and a search without
    // entries into the same empty list.
    EXPECT_EQ(PACKMAN->find((g_folder + "*.nothing").c_str()), nullptr);
    EXPECT_EQ(PACKMAN->find(nullptr), nullptr);
    EXPECT_EQ(listNames(PACKMAN->find((g_folder + "*.CFG").c_str()), false),
              (std::vector<std::string>{"alpha.cfg", "beta.cfg"}));

    std::unique_ptr<CFindInfo> search(PACKMAN->find((g_folder + "Sub*").c_str()));
    ASSERT_NE(search, nullptr);
    const CFileInfo* folder = search->next();
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->isDir());
    EXPECT_EQ(folder->getSize(), 0);
    // An exhausted search must go on answering null, hence the second identical call.
    EXPECT_EQ(search->next(), nullptr);
    EXPECT_EQ(search->next(), nullptr);
}

TEST(Packages, RegisteredPackagesAreListedInOrder)
{
    core::setPrintQuiet(true);
    CPackageManager manager;
    EXPECT_EQ(manager.getPackageCount(), 0);
    EXPECT_FALSE(manager.isAloneFirst());
    manager.setAloneFirst(true);
    EXPECT_TRUE(manager.isAloneFirst());

    const CPackage* first = manager.addPackage("data/alpha.cfg", (g_folder + "alpha.cfg").c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(manager.addPackage("lines", (g_folder + "Lines.txt").c_str()), nullptr);
    // The error counter is shared with other code in the process, so only the difference is
    // tested: the missing file and the folder add one error each.
    const unsigned errors = CGlobalError::ms_pErr->count();
    EXPECT_EQ(manager.addPackage("gone", (g_folder + "gone.pak").c_str()), nullptr);
    EXPECT_EQ(manager.addPackage("folder", (g_folder + "SubFolder").c_str()), nullptr);
    EXPECT_EQ(CGlobalError::ms_pErr->count(), errors + 2);

    // Refused packages take no index, so the two accepted ones sit at 0 and 1 and index 2 is
    // already outside.
    ASSERT_EQ(manager.getPackageCount(), 2);
    EXPECT_EQ(manager.getPackage(0), first);
    EXPECT_STREQ(first->getAlias(), "data/alpha.cfg");
    EXPECT_EQ(std::string(first->getFileName()), g_folder + "alpha.cfg");
    EXPECT_EQ(first->getSize(), 6);
    EXPECT_STREQ(manager.getPackage(1)->getAlias(), "lines");
    EXPECT_EQ(manager.getPackage(1)->getSize(), 50);
    EXPECT_EQ(manager.getPackage(2), nullptr);
    EXPECT_EQ(manager.getPackage(-1), nullptr);
    core::setPrintQuiet(false);
}

TEST(Packages, InputStreamOverTheStore)
{
    istream_pack stream((g_folder + "LINES.txt").c_str());
    ASSERT_TRUE(stream.is_open());
    std::string line;
    ASSERT_TRUE(std::getline(stream, line));
    // getline removes only the line feed; the carriage return stays because the stream does not
    // translate line ends.
    EXPECT_EQ(line, "first line\r");

    istream_pack missing;
    EXPECT_FALSE(missing.open((g_folder + "none.txt").c_str()));
    EXPECT_TRUE(missing.fail());
    // A successful open on the same object has to clear the fail state left by the one before.
    EXPECT_TRUE(missing.open((g_folder + "bom.txt").c_str()));
    EXPECT_FALSE(missing.fail());
    // get returns the byte as a value from 0 to 255, so 0xEF arrives as 239 and not as a negative
    // character.
    EXPECT_EQ(missing.get(), 0xEF);
}
