/*
 * Checks the package, config and map lists of CServiceFileLists against real files on disk. Small
 * helpers compute a file's checksum, put it into a row and pack rows into a table; a test hands
 * the table to a setter and then asks the matching check for its verdict. Expected checksums come
 * from CCRC itself, so the tests pin which kind of checksum a list uses and how names are matched,
 * not the checksum values. The fixture writes its data files under relative paths in a folder made
 * anew for each test.
 */
#include "app/FileChecks.h"

#include "platform/common/CRC.h"
#include "platform/common/Packages.h"

#include "tests/support/TestScratchFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
std::string upper(std::string text)
{
    // toupper is undefined for negative values other than EOF, so a char with the high bit set has
    // to pass through unsigned char first.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string fullCrc(const std::string& path)
{
    return CServiceFileLists::crcText(CCRC::CalcFileCRC(path));
}

std::string fastCrc(const std::string& path)
{
    return CServiceFileLists::crcText(CCRC::CalcFileFastCRC(path));
}

// A negative size leaves the size column out altogether, which is how the config and map rows are
// built; package rows pass a real size.
SUVarValues row(const std::string& name, const std::string& crc, int size = -1)
{
    SUVarValues values;
    values["name"] = name;
    values["crc"] = crc;
    if (size >= 0)
        values["size"] = size;
    return values;
}

SUVarValuesTable table(const std::vector<SUVarValues>& rows)
{
    SUVarValuesTable result;
    // Assigning to index -1 adds a new row, so the table keeps the vector's order. The map case
    // where the first matching row decides depends on that.
    for (const SUVarValues& values : rows)
        result[-1] = values;
    return result;
}

// Runs each test inside a fresh directory holding a few data files, as the
// game runs inside its data folder with relative paths.
class FileChecks : public ::testing::Test
{
protected:
    // The scratch folder comes first because the paths after it are relative and must land inside
    // it. The checksum setup runs before a test body asks for a checksum.
    void SetUp() override
    {
        m_dir.emplace(testScratchPath("filechecks_"));
        fs::create_directories("maps");
        fs::create_directories("config");
        write("base.pak", 9000, 'b');   // big enough that the fast checksum samples blocks
        write("other.pak", 100, 'o');
        write("sounds.rip", 3000, 'r');
        write("extra.pak", 50, 'e');
        write("maps/crimea.lnd", 30000, 'm');
        write("config/plane.cfg", 300, 'p');
        write("config/gun.cfg", 200, 'g');
        CCRC::crc_init();
    }

    void TearDown() override { m_dir.reset(); }

    // The bytes cycle through 13 values from the seed on, so 'b' gives b to n and starts over.
    // Files of one size but with different seeds differ in content. Opening an existing path
    // truncates it, which lets a test replace a file.
    static void write(const std::string& path, size_t size, char seed)
    {
        std::ofstream out(path, std::ios::binary);
        for (size_t i = 0; i < size; ++i)
            out.put(static_cast<char>(seed + i % 13));
    }

    static int sizeOf(const std::string& path) { return static_cast<int>(fs::file_size(path)); }

    std::optional<CScratchFolder> m_dir;
};
} // namespace

TEST(FileChecksText, NormalizePathLowersAndTurnsBackslashes)
{
    EXPECT_EQ(CServiceFileLists::normalizePath(nullptr), "");
    EXPECT_EQ(CServiceFileLists::normalizePath(""), "");
    EXPECT_EQ(CServiceFileLists::normalizePath("Maps\\Crimea\\Crimea.LND"), "maps/crimea/crimea.lnd");
    EXPECT_EQ(CServiceFileLists::normalizePath("already/normal.txt"), "already/normal.txt");
    // Longer input is cut, not refused: 3000 characters come back as the first 2047, lowered.
    const std::string longPath(3000, 'A');
    EXPECT_EQ(CServiceFileLists::normalizePath(longPath), std::string(2047, 'a'));
    EXPECT_EQ(CServiceFileLists::crcText(0xAB), "000000ab");
    EXPECT_EQ(CServiceFileLists::crcText(0xDEADBEEF), "deadbeef");
}

TEST_F(FileChecks, PackageListCases)
{
    // "fast"/"full" pick which checksum of the named file the row lists;
    // in capitals the checksum is written in capitals; anything else is taken
    // as the listed text itself.
    struct SRow
    {
        std::string name;
        std::string crc;
        int size; // -1: the size of the file named by the row
    };
    struct SPackage
    {
        // The alias is the name that list rows are matched with, while the file supplies size and
        // content. Loading other.pak as base.pak makes a copy with the right name and the wrong
        // content.
        const char* alias;
        const char* file;
    };
    struct SCase
    {
        const char* title;
        std::vector<SPackage> loaded;
        std::vector<SRow> rows;
        bool modesOn;
        bool expected;
    };
    // A .rip package has to be listed with its full checksum, the .pak ones with the fast one. The
    // match must hold both ways: a loaded package that is not listed fails, and so does a listed
    // one that is not loaded. With an alias loaded twice, one matching copy is enough, in either
    // order. Modes on passes even a wrong list.
    const std::vector<SCase> cases = {
        {"all listed and matching", {{"base.pak", "base.pak"}, {"sounds.rip", "sounds.rip"}},
         {{"base.pak", "fast", -1}, {"sounds.rip", "full", -1}}, false, true},
        {"rip package listed with its fast checksum", {{"sounds.rip", "sounds.rip"}},
         {{"sounds.rip", "fast", -1}}, false, false},
        {"other package listed with its full checksum", {{"base.pak", "base.pak"}},
         {{"base.pak", "full", -1}}, false, false},
        {"upper-case crc and name", {{"base.pak", "base.pak"}}, {{"BASE.PAK", "FAST", -1}}, false, true},
        {"upper-case loaded alias", {{"Base.PAK", "base.pak"}}, {{"base.pak", "fast", -1}}, false, true},
        {"wrong size", {{"base.pak", "base.pak"}}, {{"base.pak", "fast", 8999}}, false, false},
        {"wrong crc", {{"base.pak", "base.pak"}}, {{"base.pak", "00000000", -1}}, false, false},
        {"alias twice, second copy matches", {{"base.pak", "other.pak"}, {"base.pak", "base.pak"}},
         {{"base.pak", "fast", -1}}, false, true},
        {"alias twice, first copy matches", {{"base.pak", "base.pak"}, {"base.pak", "other.pak"}},
         {{"base.pak", "fast", -1}}, false, true},
        {"extra unlisted package", {{"base.pak", "base.pak"}, {"extra.pak", "extra.pak"}},
         {{"base.pak", "fast", -1}}, false, false},
        {"listed package not loaded", {{"base.pak", "base.pak"}},
         {{"base.pak", "fast", -1}, {"sounds.rip", "full", -1}}, false, false},
        {"empty list, nothing loaded", {}, {}, false, true},
        {"empty list, a package loaded", {{"base.pak", "base.pak"}}, {}, false, false},
        {"modes on with an empty list", {{"base.pak", "base.pak"}}, {}, true, true},
        {"modes on with a wrong list", {{"base.pak", "base.pak"}}, {{"base.pak", "00000000", 1}}, true, true},
    };

    for (const SCase& c : cases)
    {
        CPackageManager manager;
        for (const SPackage& package : c.loaded)
            ASSERT_NE(manager.addPackage(package.alias, package.file), nullptr) << c.title;

        std::vector<SUVarValues> rows;
        for (const SRow& r : c.rows)
        {
            // The row's name may be in capitals while the file on disk is in lower case, so it is
            // normalized before the file is opened.
            const std::string file = CServiceFileLists::normalizePath(r.name);
            std::string crc = r.crc;
            // The word picks the checksum whatever its case; the exact capitals tested further
            // down decide the case of the resulting text. A literal such as 00000000 goes through
            // unchanged.
            if (upper(crc) == "FAST")
                crc = fastCrc(file);
            else if (upper(crc) == "FULL")
                crc = fullCrc(file);
            if (r.crc == "FAST" || r.crc == "FULL")
                crc = upper(crc);
            rows.push_back(row(r.name, crc, r.size >= 0 ? r.size : sizeOf(file)));
        }

        CServiceFileLists lists(&manager);
        lists.setPackageList(table(rows));
        EXPECT_EQ(lists.checkPackageList(c.modesOn), c.expected) << c.title;
    }
}

TEST_F(FileChecks, ConfigListCases)
{
    CServiceFileLists lists;
    EXPECT_TRUE(lists.checkConfigList()) << "an empty list passes";

    // Names as the service writes them (backslashes, capitals), crc in upper case.
    lists.setConfigList(table({row("Config\\Plane.CFG", upper(fullCrc("config/plane.cfg"))),
                               row("config/gun.cfg", fullCrc("config/gun.cfg"))}));
    EXPECT_TRUE(lists.checkConfigList());

    // The full checksum is what counts; a fast one does not match.
    lists.setConfigList(table({row("config/plane.cfg", fullCrc("config/plane.cfg")),
                               row("config/gun.cfg", fastCrc("config/gun.cfg"))}));
    EXPECT_FALSE(lists.checkConfigList());

    // A changed file no longer matches its listed checksum.
    lists.setConfigList(table({row("config/gun.cfg", fullCrc("config/gun.cfg"))}));
    // The new file has the same length as the old one, so nothing but its content can give the
    // change away.
    write("config/gun.cfg", 200, 'h');
    EXPECT_FALSE(lists.checkConfigList());
}

TEST_F(FileChecks, MapFileCases)
{
    CServiceFileLists lists;
    EXPECT_FALSE(lists.checkMapFile("maps/crimea.lnd")) << "an empty list fails every map";

    const std::string crc = fastCrc("maps/crimea.lnd");
    // The row for another map stands in front to show that rows with other names are passed over,
    // not taken as a failure.
    lists.setMapList(table({row("maps/other.lnd", "12345678"), row("maps/crimea.lnd", upper(crc))}));
    EXPECT_TRUE(lists.checkMapFile("Maps\\Crimea.LND"));
    EXPECT_TRUE(lists.checkMapFile(std::string("maps/crimea.lnd")));
    EXPECT_FALSE(lists.checkMapFile("maps/unlisted.lnd"));
    EXPECT_FALSE(lists.checkMapFile(nullptr));

    // The map check uses the fast checksum, not the full one.
    lists.setMapList(table({row("maps/crimea.lnd", fullCrc("maps/crimea.lnd"))}));
    EXPECT_FALSE(lists.checkMapFile("maps/crimea.lnd"));

    // The first row naming the map decides, even when a later one would match.
    lists.setMapList(table({row("MAPS\\CRIMEA.LND", "00000001"), row("maps/crimea.lnd", crc)}));
    EXPECT_FALSE(lists.checkMapFile("maps/crimea.lnd"));
}
