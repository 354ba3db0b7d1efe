// The sound library's radio database: its text, the four lookups, the
// faults that refuse a text whole, and the database a bank brings along.
#include "platform/sound/Sound.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace SoundEngine;

namespace
{
// One template block holds several entries: speech 101, speech 201 and the eng text make three
// templates that share priority 200. A voices line belongs to the speech of the same country, here
// 101.
constexpr const char* kDatabase = R"(// two countries, one language
template tp_roger
{
    priority = 200
    speech = 101, "$MYID roger"
    voices = 101, 5, 9, 12
    voicesB = 101, 4
    speech = 201, "roger $MYID"
    text = eng, "$MYID, roger"
}
sample = roger101, 17
sample = roger101, 18, 9
text = roger, eng, ", roger."
text = roger, ger, ", verstanden."
)";

// The name radio.txt is what error messages start with.
bool parse(CRadioDatabase& db, const std::string& text, std::string& error)
{
    return db.parse(text.data(), text.size(), "radio.txt", error);
}
} // namespace

TEST(RadioDatabase, TemplatesSamplesAndTextsAreFoundByTheirKeys)
{
    CRadioDatabase db;
    std::string error;
    ASSERT_TRUE(parse(db, kDatabase, error)) << error;
    const SRadioTemplate* speech = db.findSpeechTemplate("tp_roger", 101);
    ASSERT_NE(speech, nullptr);
    EXPECT_STREQ(speech->name, "tp_roger");
    EXPECT_EQ(speech->priority, 200);
    EXPECT_EQ(speech->country, 101);
    EXPECT_STREQ(speech->line, "$MYID roger");
    EXPECT_EQ(speech->voicesA[0], 5);
    EXPECT_EQ(speech->voicesA[2], 12);
    // Zero ends a voice list that is shorter than its array; a real voice is 1 or more, so the two
    // cannot be confused.
    EXPECT_EQ(speech->voicesA[3], 0);
    EXPECT_EQ(speech->voicesB[0], 4);
    EXPECT_EQ(speech->voicesB[1], 0);
    ASSERT_NE(db.findSpeechTemplate("tp_roger", 201), nullptr);
    EXPECT_STREQ(db.findSpeechTemplate("tp_roger", 201)->line, "roger $MYID");
    EXPECT_EQ(db.findSpeechTemplate("tp_roger", 201)->voicesA[0], 0) << "no voices for 201";
    EXPECT_EQ(db.findSpeechTemplate("tp_roger", 301), nullptr);
    EXPECT_EQ(db.findSpeechTemplate("TP_ROGER", 101), nullptr) << "names are exact";
    const SRadioTemplate* text = db.findTextTemplate("tp_roger", "eng");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->line, "$MYID, roger");
    EXPECT_EQ(text->priority, 200);
    EXPECT_EQ(db.findTextTemplate("tp_roger", "ger"), nullptr);
    // A sample of the key's own voice, else the one for every voice.
    EXPECT_EQ(db.findSample("roger101", 9)->sampleId, 18);
    // Voice 5 has no sample of its own, so the entry without a voice answers; voice 9 above gets
    // 18 even though 17 comes first in the text.
    EXPECT_EQ(db.findSample("roger101", 5)->sampleId, 17);
    EXPECT_EQ(db.findSample("roger101", 0)->sampleId, 17);
    EXPECT_EQ(db.findSample("roger201", 5), nullptr);
    EXPECT_STREQ(db.findText("roger", "eng"), ", roger.");
    EXPECT_STREQ(db.findText("roger", "ger"), ", verstanden.");
    EXPECT_EQ(db.findText("roger", "fra"), nullptr);
    EXPECT_EQ(db.findText(nullptr, "eng"), nullptr);
    EXPECT_EQ(db.getTemplateCount(), 3u);
    EXPECT_EQ(db.getSampleCount(), 2u);
    EXPECT_EQ(db.getTextCount(), 2u);
    // The manager answers from its database.
    ISoundManager manager;
    // getRadioDatabase must give access to the manager's own object; a parse into a copy would
    // leave the lookups below empty.
    ASSERT_TRUE(parse(manager.getRadioDatabase(), kDatabase, error)) << error;
    EXPECT_EQ(manager.findSpeechTemplate("tp_roger", 101)->priority, 200);
    EXPECT_STREQ(manager.findTextTemplate("tp_roger", "eng")->line, "$MYID, roger");
    EXPECT_EQ(manager.findRadioSample("roger101", 9)->sampleId, 18);
    EXPECT_STREQ(manager.findRadioText("roger", "eng"), ", roger.");
}

// Parsing is all or nothing: a text with a fault returns false with one message of the form name,
// line, reason, and the database keeps what it held before.
TEST(RadioDatabase, AFaultyTextIsRefusedWholeWithItsLine)
{
    // Several cases sit just past a limit, which fixes it from one side: a key of 64 characters
    // where 63 fit, an id of 65536, a template name of 32, a priority of 256, a line of 128 and a
    // ninth voice.
    const struct
    {
        std::string text;
        std::string error;
    } cases[] = {
        {"sample = a101\n", "radio.txt:1: 'sample' is a key of 1 to 63 characters, an id from 1 to 65535 and "
                            "optionally a voice"},
        {"sample = a101, 0\n", "radio.txt:1: 'sample' is a key of 1 to 63 characters, an id from 1 to 65535 and "
                               "optionally a voice"},
        {"sample = a101, 65536\n", "radio.txt:1: 'sample' is a key of 1 to 63 characters, an id from 1 to 65535 "
                                   "and optionally a voice"},
        {"sample = " + std::string(64, 'k') + ", 1\n",
         "radio.txt:1: 'sample' is a key of 1 to 63 characters, an id from 1 to 65535 and optionally a voice"},
        {"text = a, english, x\n", "radio.txt:1: 'text' is a key, a language of 1 to 3 characters and the text"},
        {"volume = 1\n", "radio.txt:1: unknown entry 'volume'"},
        {"bank x { }\n", "radio.txt:1: unknown block 'bank'"},
        {"template { priority = 1 }\n", "radio.txt:1: a template needs a name of 1 to 31 characters"},
        {"template " + std::string(32, 't') + " { }\n", "radio.txt:1: a template needs a name of 1 to 31 characters"},
        {"template t\n{\n    priority = 256\n}\n", "radio.txt:3: a priority is a number from 0 to 255"},
        {"template t { speech = eng, \"x\" }\n", "radio.txt:1: 'speech' starts with a country number"},
        {"template t { speech = 101 }\n", "radio.txt:1: 'speech' needs 2 values"},
        {"template t { speech = 101, \"" + std::string(128, 'w') + "\" }\n",
         "radio.txt:1: 'speech' is a country and a line of at most 127 characters"},
        {"template t { voices = 101, 1, 2, 3, 4, 5, 6, 7, 8, 9 }\n", "radio.txt:1: more than 8 voices in 'voices'"},
        {"template t { voicesB = 101, 0 }\n", "radio.txt:1: a voice is a number from 1 to 65535"},
        {"template t { text = english, \"x\" }\n", "radio.txt:1: 'text' is a language of 1 to 3 characters and a line"},
        {"template t { pitch = 1 }\n", "radio.txt:1: unknown template entry 'pitch'"},
        {"template t { x { } }\n", "radio.txt:1: a template holds no blocks"},
        {"template t { priority = 1\n", "radio.txt:1: unterminated block 'template'"},
    };
    for (const auto& c : cases)
    {
        CRadioDatabase db;
        std::string error;
        ASSERT_TRUE(parse(db, kDatabase, error)) << error;
        // The added first line is valid by itself. Storing entries while reading would leave kept
        // behind, so the lookup further down shows that nothing is taken over before the whole
        // text has passed.
        EXPECT_FALSE(parse(db, "text = kept, eng, \"x\"\n" + c.text, error)) << c.text;
        std::string expected = c.error;
        // The line numbers count the line in front of the case.
        const size_t colon = expected.find(':');
        const size_t next = expected.find(':', colon + 1);
        // Raises the line number in the message by one. In "radio.txt:3: ..." the colons are at 9
        // and 11, so the single digit at 10 is replaced; stoi stops at the second colon, reads 3,
        // and 4 goes in.
        expected.replace(colon + 1, next - colon - 1, std::to_string(std::stoi(expected.substr(colon + 1)) + 1));
        EXPECT_EQ(error, expected) << c.text;
        EXPECT_EQ(db.findText("kept", "eng"), nullptr) << "nothing of a faulty text is kept: " << c.text;
        // The three templates of the first parse are still there, neither lost nor added to.
        EXPECT_EQ(db.getTemplateCount(), 3u) << c.text;
    }
}

// loadBank looks for a text at the bank path with .radio added. It returns true with or without
// one, and a faulty text does not make it fail either, so the result says nothing about the radio
// data.
TEST(RadioDatabase, ABankBringsTheDatabaseBesideIt)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "radio_bank";
    // The folder name is fixed, and a failed ASSERT leaves before the clean-up at the end, so
    // files of an earlier run may still be there.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string bank = (folder / "MasterBank").string();
    std::ofstream(bank + ".radio") << kDatabase;
    ISoundManager manager;
    EXPECT_TRUE(manager.loadBank(bank.c_str(), 0, 1));
    ASSERT_NE(manager.findSpeechTemplate("tp_roger", 101), nullptr);
    // A bank without one, or with a faulty one, adds nothing.
    ISoundManager other;
    EXPECT_TRUE(other.loadBank((folder / "Other").string().c_str(), 0, 1));
    std::ofstream((folder / "Broken").string() + ".radio") << "template {\n";
    EXPECT_TRUE(other.loadBank((folder / "Broken").string().c_str(), 0, 1));
    EXPECT_EQ(other.getRadioDatabase().getTemplateCount(), 0u);
    std::string error;
    CRadioDatabase missing;
    // Loaded directly, a missing file is an error with a message, unlike the same case through
    // loadBank.
    EXPECT_FALSE(missing.load((folder / "none.radio").string().c_str(), error));
    EXPECT_NE(error.find("cannot open file"), std::string::npos) << error;
    std::filesystem::remove_all(folder);
}
