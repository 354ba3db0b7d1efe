// The localisation files of blocks: sizes, entries of lines, the mission
// copy and a phase's language fallback.
#include "missiongen/template/LocalizationFile.h"

#include "missiongen/template/Phase.h"
#include "tests/missiongen/ScratchFolder.h"
#include "tests/missiongen/Utf16.h"

#include <gtest/gtest.h>

#include <string>

using namespace MissionGeneratorSpace;

using mgen_test::utf16;

namespace
{
// Writes localisation bytes to a scratch file and loads them back through LocalizationFile. Each
// load reuses the name block.eng and overwrites log, so a test has to check log before it loads
// again.
class LocalizationFiles : public mgen_test::ScratchFolder
{
protected:
    // Loads the bytes as a file with the log captured.
    std::unique_ptr<LocalizationFile> load(const std::string& bytes)
    {
        write("block.eng", bytes);
        // The constructor reads and indexes the file at once, so the capture has to start before
        // it; a later one would miss its messages.
        testing::internal::CaptureStdout();
        auto file = std::make_unique<LocalizationFile>("block.eng");
        log = testing::internal::GetCapturedStdout();
        return file;
    }

    // What the latest load logged; empty when the file was read without complaint.
    std::string log;
};

TEST_F(LocalizationFiles, SizesOfEmptyOddAndMissingFiles)
{
    // The mark and four characters: ten bytes, reported as empty.
    auto empty = load(utf16(u"1:ab"));
    EXPECT_EQ(log, "[i18n]:warning: empty localization file block.eng, ignoring\n");
    EXPECT_EQ(empty->entryCount(), 0u);
    // The mark counts as a character of the text: the mark plus the four of "1:ab" make five.
    EXPECT_EQ(empty->text().size(), 5u);

    // Two bytes of mark, ten of text and the extra one make 13. An odd size cannot hold whole
    // 16-bit characters, so no part of the text is kept.
    auto odd = load(utf16(u"1:abc") + "x");
    EXPECT_EQ(log, "[i18n]:error: incorrect file size 13 of file 'block.eng'\n");
    EXPECT_TRUE(odd->text().empty());
    EXPECT_EQ(odd->entryCount(), 0u);

    testing::internal::CaptureStdout();
    LocalizationFile missing("nowhere.eng");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(missing.text().empty());
}

TEST_F(LocalizationFiles, EntriesOfLines)
{
    struct Case
    {
        const char* what;
        std::u16string text;
        std::map<int32_t, std::u16string> entries;
        uint64_t lowest;
        uint64_t highest;
        // Counts the indexed lines, not the distinct indexes: two lines for index 6 leave one
        // entry but a count of 2.
        uint64_t count;
    };
    // "9:Bye" has no line feed, so index 9 is recorded with an empty text and still widens the
    // range to 5 to 9. The index 4294967295 changes neither range nor count.
    const Case cases[] = {
        {"two lines", u"5:Hello\r\n7:World\r\n", {{5, u"Hello"}, {7, u"World"}}, 5, 7, 2},
        {"a last line without line feed", u"5:Hello\r\n9:Bye", {{5, u"Hello"}, {9, u""}}, 5, 9, 2},
        {"an index without text", u"12:\n3:x y\r\n", {{12, u""}, {3, u"x y"}}, 3, 12, 2},
        // A line ended by a line feed alone keeps its last character.
        {"line feeds alone", u"1:one\n2:two\n", {{1, u"one"}, {2, u"two"}}, 1, 2, 2},
        {"blank lines and spaces before an index", u"\r\n\r\n  4:four\r\n", {{4, u"four"}}, 4, 4, 1},
        {"a later line replaces", u"6:first\r\n6:second\r\n", {{6, u"second"}}, 6, 6, 2},
        {"the all-ones index is skipped", u"4294967295:no\r\n8:yes\r\n", {{8, u"yes"}}, 8, 8, 1},
    };
    for (const Case& c : cases)
    {
        auto file = load(utf16(c.text));
        EXPECT_EQ(file->entries(), c.entries) << c.what;
        EXPECT_EQ(file->lowestIndex(), c.lowest) << c.what;
        EXPECT_EQ(file->highestIndex(), c.highest) << c.what;
        EXPECT_EQ(file->entryCount(), c.count) << c.what;
        EXPECT_EQ(log, "") << c.what;
    }
}

TEST_F(LocalizationFiles, FaultsEndTheIndexing)
{
    auto noMark = load(utf16(u"5:Hello\r\n", false));
    EXPECT_EQ(log, "[i18n]:error: incorrect localization file format, ignoring file\n");
    EXPECT_EQ(noMark->entryCount(), 0u);

    // The fault costs only what follows it. Index 5 was complete before the line without ':' and
    // stays readable.
    auto noColon = load(utf16(u"5:Hello\r\nrest of it\r\n"));
    EXPECT_EQ(log, "[i18n]:error: expected ':'\n[i18n]:error: unexpected end of file, ignoring last index\n");
    EXPECT_EQ(noColon->entryCount(), 1u);
    std::u16string text;
    EXPECT_TRUE(noColon->getText(5, text));
    EXPECT_EQ(text, u"Hello");
    EXPECT_FALSE(noColon->getText(6, text));
}

TEST_F(LocalizationFiles, CopiesIntoTheMissionAtItsBase)
{
    auto file = load(utf16(u"5:Hello\r\n7:World\r\n12:\n"));
    // The lowest index lands on the base and the gaps are kept: base + index - lowest, so 7
    // becomes 100 + 7 - 5 = 102 and 12 becomes 107.
    file->setMissionBase(100);
    MissionTextTable table;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(file->applyToMission(&table));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(table, (MissionTextTable{{100, u"Hello"}, {102, u"World"}, {107, u""}}));
    EXPECT_FALSE(file->applyToMission(nullptr));

    // A trailing line without ':' ends the copy with the entry's number.
    auto broken = load(utf16(u"5:Hello\r\ntail"));
    MissionTextTable partial;
    testing::internal::CaptureStdout();
    // No base was set, so index 5 lands on 0. One entry was copied and the answer is true; the
    // text without any entry below answers false.
    EXPECT_TRUE(broken->applyToMission(&partial));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[i18n]:error: unexpected end of file, ignoring last index (index: 2)\n");
    EXPECT_EQ(partial, (MissionTextTable{{0, u"Hello"}}));

    auto none = load(utf16(u"no colon at all"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(none->applyToMission(&partial));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[i18n]:error: localization data is incorrect\n"),
              std::string::npos);
}

TEST_F(LocalizationFiles, PhaseFallsBackOnEnglishThenTheFirstLanguage)
{
    write("block.rus", utf16(u"1:russian\r\n"));
    write("block.pol", utf16(u"1:polish\r\n"));
    write("block.eng", utf16(u"1:english\r\n"));
    Phase phase("p", nullptr, nullptr);
    // With nothing stored there is nothing to fall back on, so the result is null.
    EXPECT_EQ(phase.getLocalization("eng"), nullptr);
    phase.setLocalization("rus", std::make_unique<LocalizationFile>("block.rus"));
    phase.setLocalization("pol", std::make_unique<LocalizationFile>("block.pol"));
    LocalizationFile* polish = phase.findLocalization("pol");
    ASSERT_NE(polish, nullptr);
    EXPECT_EQ(phase.getLocalization("spa"), polish); // "pol" sorts before "rus"
    EXPECT_EQ(phase.findLocalization("spa"), nullptr);
    EXPECT_EQ(phase.getLocalization("rus"), phase.findLocalization("rus"));
    // Adding English changes the answer for a missing language, so the fallback is worked out per
    // call and not remembered.
    phase.setLocalization("eng", std::make_unique<LocalizationFile>("block.eng"));
    EXPECT_EQ(phase.getLocalization("spa"), phase.findLocalization("eng"));
}
} // namespace
