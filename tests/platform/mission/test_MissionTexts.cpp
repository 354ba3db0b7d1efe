// A generated mission's texts and its save in both formats.
#include "platform/mission/Mission.h"
#include "platform/mission/MissionFile.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

using namespace MissionManagerSpace;

namespace
{
// The process number keeps test runs going on at the same time from sharing files. Only a name is
// built here, and no file is made.
std::string scratchPath(const char* name)
{
    return "/tmp/mission_texts_" + std::to_string(getpid()) + "_" + name;
}

using test_support::readFile;

// Puts the low byte of each unit first, so U+FEFF becomes FF FE. This does not depend on the byte
// order of the machine.
std::string utf16(const std::u16string& text)
{
    std::string bytes;
    for (char16_t c : text)
    {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}
} // namespace

TEST(MissionTexts, BothFormatsAndTheTextsOfTheLanguage)
{
    const std::string base = scratchPath("saved");
    MissionManager missions(false, nullptr, false);
    EXPECT_FALSE(missions.quickSaveMissionBothFormats());
    EXPECT_EQ(missions.getLastError(), "no mission file given");

    Mission* mission = missions.createMission();
    mission->setLCName(u"Dawn patrol");
    mission->setLCDesc(u"Take off.\nFind the \u00e9cole.");
    mission->setLCAuthor(u"Me");
    // Text 3 is set in two languages so that the saved .eng file can show that only the chosen
    // language goes into it.
    mission->getLocalizationTable().setText("ger", 3, u"Br\u00fccke");
    mission->getLocalizationTable().setText("eng", 3, u"Bridge");
    mission->getLocalizationTable().setText("eng", 4, u"Two\nlines");
    bool changed = false;
    missions.setCurrentLocalizationExt("eng", changed);
    EXPECT_FALSE(changed);
    missions.setMissionFile(base + ".mission");
    ASSERT_TRUE(missions.quickSaveMissionBothFormats()) << missions.getLastError();

    const std::string text = readFile(base + ".mission");
    // The .msnbin file holds the same bytes as the .mission file, and the reader below takes it
    // just as well.
    EXPECT_EQ(readFile(base + ".msnbin"), text);
    MissionContent content;
    std::string error;
    ASSERT_TRUE(MissionFileReader::readFile(base + ".msnbin", content, error)) << error;
    EXPECT_EQ(content.desc.title, "Dawn patrol");
    // The literal is split after \xA9 because a hex escape takes every hex digit that follows, and
    // the c of "cole" is one.
    EXPECT_EQ(content.desc.description, "Take off.<br>Find the \xC3\xA9" "cole.");
    // Expected are a byte order mark, then one "number:text" line per text, ended by CR LF. The
    // name, description and author take numbers 0 to 2. Line breaks inside a text become <br>,
    // since a real one would end the entry.
    EXPECT_EQ(readFile(base + ".eng"), utf16(u"\uFEFF0:Dawn patrol\r\n1:Take off.<br>Find the \u00e9cole.\r\n2:Me\r\n"
                                         u"3:Bridge\r\n4:Two<br>lines\r\n"));
    for (const char* extension : {".mission", ".msnbin", ".eng"})
        std::filesystem::remove(base + extension);
}

TEST(MissionTexts, ALanguageThatIsNoExtensionIsRefused)
{
    MissionManager missions(false, nullptr, false);
    missions.createMission();
    missions.setMissionFile(scratchPath("refused"));
    bool changed = false;
    // The setter takes the bad extension and reports a change; the refusal comes only when the
    // mission is saved.
    missions.setCurrentLocalizationExt("../eng", changed);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(missions.quickSaveMissionBothFormats());
    EXPECT_EQ(missions.getLastError(), "'../eng' is no language extension");
    // The extension has to be checked before the mission file is written, or a refused save would
    // leave half its files behind.
    EXPECT_FALSE(std::filesystem::exists(scratchPath("refused") + ".mission"));
}

TEST(MissionTexts, AtmosphereClearAndTheInstallationsLanguage)
{
    MAtmosphere atmosphere;
    atmosphere.cloudHeight = 900;
    // A filled list and a nonzero height make sure that clear has something to reset.
    atmosphere.windLayers.push_back({0, 1, 2});
    atmosphere.clear();
    EXPECT_EQ(atmosphere.cloudHeight, 0);
    EXPECT_TRUE(atmosphere.windLayers.empty());
    // No startup.cfg in the test's folder: English.
    EXPECT_EQ(MultiLanguageLocalizationTable::getLocalizatinExtFromStartupCFG(), "eng");
}
