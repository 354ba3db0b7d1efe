/*
 * Checks the table of skins read from quoted text lines: splitting a line into its six fields,
 * loading a language file, and answering questions about names, checksums and unlocking. A line
 * goes through parseLine into an entry, and the later lookups find that entry by its path whatever
 * the letter case or slash direction. The file and unlock checks depend both on the entry and on
 * whether the file itself exists, so the tests write real files first.
 */
#include "ui/SkinTable.h"

#include "platform/common/CRC.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace uitest;

TEST(SkinTableTest, LinesAndTheirFields)
{
    struct Case
    {
        const char* line;
        bool accepted;
        const char* path;
        const char* name;
        const char* crc;
        int unlockBit;
        const char* plane;
        const char* displayName;
        const char* description;
    };
    // A line needs six quoted fields, and text outside the quotes is skipped unless the line is a
    // // comment. Slashes are turned round in the path but not in the plane. The name is the part
    // after the last slash without its last extension: "x.y.dds" gives "x.y", and the dot in
    // "dir.v2/file" is not taken for one. The unlock bit keeps eight bits, so 300 becomes 300 -
    // 256 = 44.
    const Case cases[] = {
        {R"("a\b.dds" "" "3" "planes\yak" "" "")", true, "a/b.dds", "b", "", 3, "planes\\yak", "", ""},
        {R"(skin "x/y/z.dds" "0A1B2C3D" "7" "p" "Winter" "For snow")", true, "x/y/z.dds", "z", "0A1B2C3D", 7, "p",
         "Winter", "For snow"},
        {"\"a.dds\" ignored \"c\" \"1\" \"p\" \"D\" \"E\"\r", true, "a.dds", "a", "c", 1, "p", "D", "E"},
        {R"("dir.v2/file" "" "0" "p" "" "open to the end)", true, "dir.v2/file", "file", "", 0, "p", "",
         "open to the end"},
        {R"("x.y.dds" "" "300" "p" "" "")", true, "x.y.dds", "x.y", "", 44, "p", "", ""},
        {R"("a.dds" "" "3" "p" "five only")", false},
        {R"(// "a.dds" "" "3" "p" "d" "e")", false},
        {"no quotes at all", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        CSkinTable table;
        table.parseLine(c.line);
        ASSERT_EQ(table.entries().size(), c.accepted ? 1u : 0u) << c.line;
        // Refused cases have no entry to look at, and their expected texts are null pointers, so
        // they must not reach the comparisons.
        if (!c.accepted)
            continue;
        const SSkinEntry& entry = table.entries()[0];
        EXPECT_EQ(entry.path, c.path) << c.line;
        EXPECT_EQ(entry.name, c.name) << c.line;
        EXPECT_EQ(entry.crc, c.crc) << c.line;
        EXPECT_EQ(entry.unlockBit, c.unlockBit) << c.line;
        EXPECT_EQ(entry.plane, c.plane) << c.line;
        EXPECT_EQ(entry.displayName, c.displayName) << c.line;
        EXPECT_EQ(entry.description, c.description) << c.line;
    }

    CSkinTable table;
    // Both fields are far longer than their limits. They are cut and the line is still accepted,
    // since a long field must not cost the entry.
    table.parseLine("\"" + std::string(600, 'p') + "\" \"" + std::string(20, 'c') + "\" \"1\" \"p\" \"d\" \"e\"");
    ASSERT_EQ(table.entries().size(), 1u);
    EXPECT_EQ(table.entries()[0].path.size(), SSkinEntry::PATH_SIZE - 1) << "a field keeps room for its terminator";
    EXPECT_EQ(table.entries()[0].crc.size(), SSkinEntry::CRC_SIZE - 1);
}

TEST(SkinTableTest, LoadsTheLanguageFile)
{
    CScratchDataFolder data;
    EXPECT_EQ(CSkinTable::fileName("eng"), "graphics/Skins/skins.tab.eng");
    // The text holds a byte order mark, a comment, a blank line and line ends with a carriage
    // return; none of them may produce an entry or end up in a field.
    std::string text = "\xEF\xBB\xBF"
                       "// skins of the menu\r\n"
                       "\"Graphics\\Skins\\Yak\\one.dds\" \"\" \"1\" \"yak\" \"First\" \"\"\r\n"
                       "\r\n"
                       "\"Graphics\\Skins\\Yak\\two.dds\" \"\" \"2\" \"yak\" \"\" \"\"";
    writeText("graphics/Skins/skins.tab.eng", text);
    const CSkinTable table(CSkinTable::fileName("eng"));
    ASSERT_EQ(table.entries().size(), 2u) << "the last line needs no line end";
    EXPECT_STREQ(table.getDisplayName("graphics/skins/yak/ONE.dds"), "First");
    EXPECT_STREQ(table.getDisplayName("GRAPHICS\\SKINS\\YAK\\TWO.DDS"), "two") << "no display name: the file's name";
    EXPECT_EQ(table.findByPath(nullptr), nullptr);
    EXPECT_EQ(table.findByPath("graphics/skins/yak/three.dds"), nullptr);

    // Any three leading bytes are taken for the mark; a zero byte ends the
    // text of its chunk.
    writeText("graphics/Skins/skins.tab.ger", std::string("ab\"") + "\"a.dds\" \"\" \"1\" \"p\" \"d\" \"e\"\n" +
                                                  std::string(1, '\0') + "\"b.dds\" \"\" \"1\" \"p\" \"d\" \"e\"\n");
    const CSkinTable german(CSkinTable::fileName("ger"));
    ASSERT_EQ(german.entries().size(), 1u);
    // The third skipped byte is a quote. Had it been kept, it would pair with the quote that opens
    // the path, and the first field would be empty.
    EXPECT_EQ(german.entries()[0].path, "a.dds");

    // A language without a file gives an empty table. An unknown path then has no display name at
    // all, unlike a known entry without one, which falls back to the file's name.
    const CSkinTable missing(CSkinTable::fileName("fra"));
    EXPECT_TRUE(missing.entries().empty());
    EXPECT_EQ(missing.findByPath("a.dds"), nullptr);
    EXPECT_EQ(missing.getDisplayName("a.dds"), nullptr);
}

TEST(SkinTableTest, ChecksumsAndUnlockBits)
{
    CScratchDataFolder data;
    writeText("skins/good.dds", "paint");
    // The content equals that of good.dds, so the checksum in the table alone makes the two
    // results differ.
    writeText("skins/bad.dds", "paint");
    writeText("skins/any.dds", "anything");
    // Eight hexadecimal digits and the terminator need 9 of the 16 bytes.
    char crc[16];
    std::snprintf(crc, sizeof(crc), "%08X", CCRC::CalcFileCRC("skins/good.dds"));

    CSkinTable table;
    table.parseLine(std::string("\"skins/good.dds\" \"") + crc + "\" \"35\" \"Planes/Yak\" \"\" \"\"");
    table.parseLine(R"("skins/bad.dds" "00000000" "1" "planes/yak" "" "")");
    table.parseLine(R"("skins/any.dds" "" "0" "planes/yak" "" "")");

    EXPECT_TRUE(table.checkFile("SKINS/GOOD.DDS")) << "the checksum compares in lower case";
    EXPECT_FALSE(table.checkFile("skins/bad.dds"));
    EXPECT_TRUE(table.checkFile("skins/any.dds")) << "an empty checksum accepts any file";
    EXPECT_TRUE(table.checkFile("skins/missing.dds")) << "a file the packages lack is accepted";
    EXPECT_FALSE(table.checkFile(nullptr));
    // This file exists but has no entry and is refused, while the missing one above has no entry
    // either and is accepted. The check for existence therefore has to come before the lookup.
    writeText("skins/other.dds", "x");
    EXPECT_FALSE(table.checkFile("skins/other.dds")) << "a file without an entry";

    // The unlock bit is taken modulo 32: 35 - 32 = 3. The plane is compared without regard to case
    // or slash direction, so "planes\\yak" matches "Planes/Yak".
    EXPECT_TRUE(table.isUnlocked(1u << 3, "planes\\yak", "skins/good.dds")) << "bit 35 is bit 3";
    EXPECT_FALSE(table.isUnlocked(~(1u << 3), "planes/yak", "skins/good.dds"));
    EXPECT_TRUE(table.isUnlocked(1u << 1, "PLANES/YAK", "skins/bad.dds"));
    EXPECT_FALSE(table.isUnlocked(~0u, "planes/il2", "skins/any.dds")) << "the plane must match";
    // With no unlock bits at all a missing file still counts as unlocked, the same rule as in
    // checkFile.
    EXPECT_TRUE(table.isUnlocked(0, "planes/yak", "skins/missing.dds"));
    EXPECT_FALSE(table.isUnlocked(~0u, "planes/yak", nullptr));
}
