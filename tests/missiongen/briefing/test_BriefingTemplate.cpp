// Briefing text templates: loading, the directives, the names in braces and
// the UTF-8 conversion.
#include "missiongen/briefing/BriefingTemplate.h"

#include "missiongen/base/WideText.h"
#include "missiongen/template/Phase.h"
#include "tests/missiongen/ScratchFolder.h"
#include "tests/missiongen/Utf16.h"
#include "tests/missiongen/base/TreeBuilder.h"

#include <gtest/gtest.h>

#include <string>

using namespace MissionGeneratorSpace;

using mgen_test::utf16;

namespace
{
// Holds the two places a template name can come from, the narrow parameter tree and the wide
// variables, and renders template text against them. Each render replaces the stored log and
// result, so logHas speaks of the latest call only, while changes to the variables last until the
// end of the test.
class BriefingTemplates : public mgen_test::ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        parameters = mgen_test::makeRoot({{"$playercountryid", "101"}, {"$plane", "scout"}, {"$empty", ""}});
        variables.setProperty(u"$city", u"Bridgetown");
    }

    // Renders the template text (written as the file) whole, names substituted.
    std::string render(const std::string& file, const PresetSets* presets = nullptr)
    {
        write("template.cfg", file);
        // The capture starts before the constructor because loading the file already writes
        // messages. The test library allows one capture at a time, so it must be ended below
        // before another begins.
        testing::internal::CaptureStdout();
        BriefingTemplate briefing("template.cfg", parameters.get(), &variables, presets);
        briefing.setLanguage("eng");
        std::u16string output;
        rendered = briefing.render(output, 0, kWholeTemplate);
        // Substitution is a separate pass over the finished output, after the directives have been
        // carried out.
        briefing.substituteParameters(output);
        log = testing::internal::GetCapturedStdout();
        return toUtf8(output);
    }

    bool logHas(const std::string& text) const { return log.find(text) != std::string::npos; }

    std::unique_ptr<PropertyNode> parameters;
    WidePropertyNode variables{u"briefparams", nullptr};
    std::string log;
    bool rendered = false;
};

TEST_F(BriefingTemplates, LinesAreJoinedWithoutSeparatorsAndTheMarkIsSkipped)
{
    // The three-byte mark at the start is dropped, lines holding only blanks vanish, and line ends
    // are not kept, so a space between sentences has to be part of a line.
    EXPECT_EQ(render("\xEF\xBB\xBFGood morning.\n   \t\n\nFly west.\n"), "Good morning.Fly west.");
    EXPECT_TRUE(rendered);
    EXPECT_TRUE(logHas("[briefing]: using template 'template.cfg'\n")) << log;
    // Fewer than three bytes: an empty template, reported when rendered.
    EXPECT_EQ(render("ab"), "");
    EXPECT_TRUE(logHas("[briefing]:error: failed to read header\n")) << log;
    EXPECT_TRUE(logHas("[briefing]:warning: empty briefing template\n, ignored\n")) << log;
    testing::internal::CaptureStdout();
    BriefingTemplate missing("nowhere.cfg", parameters.get(), &variables, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[briefing]:error: failed to open file\n");
    std::u16string output;
    // A template that could not be loaded returns false, even with no parameters, variables or
    // presets to consult.
    EXPECT_FALSE(BriefingTemplate("nowhere.cfg", nullptr, nullptr, nullptr).render(output, 0, kWholeTemplate));
}

TEST_F(BriefingTemplates, Conditionals)
{
    struct Case
    {
        const char* what;
        const char* file;
        const char* expected;
    };
    // In the nested case the outer block is false, so the inner condition, though true, must show
    // neither b nor c: its else may not switch printing on inside a hidden block. Only e, after
    // the last endif, is printed. The ifexist cases find $city among the variables and $plane
    // among the parameters.
    const Case cases[] = {
        {"a true if", "%%if $playercountryid == 101\nyes\n%%else\nno\n%%endif\nend\n", "yesend"},
        {"a false if", "%%if $playercountryid == 201\nyes\n%%else\nno\n%%endif\nend\n", "noend"},
        {"else in a skipped block stays skipped",
         "%%if 0\na\n%%if 1\nb\n%%else\nc\n%%endif\nd\n%%endif\ne\n", "e"},
        {"ifexist of a variable and a parameter", "%%ifexist $city\nc\n%%endif\n%%ifexist $plane\np\n%%endif\n", "cp"},
        {"ifexist of an unknown name", "%%ifexist $nothing\nx\n%%else\ny\n%%endif\n", "y"},
        {"exit and echo print nothing", "%%exit\n%%echo hello\nz\n", "z"},
        {"a stray endfor is text", "%%endfor\n", "%%endfor"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render(c.file), c.expected) << c.what << "\n" << log;
}

TEST_F(BriefingTemplates, NestingUpToItsLimitAndTheOverflow)
{
    std::string deep;
    for (int i = 0; i < 31; ++i)
        deep += "%%if 1\n";
    deep += "inside\n";
    for (int i = 0; i < 31; ++i)
        deep += "%%endif\n";
    EXPECT_EQ(render(deep + "after\n"), "insideafter");
    EXPECT_FALSE(logHas("overflow")) << log;

    // The 32nd level is dropped: its endif closes the 31st.
    std::string over;
    for (int i = 0; i < 31; ++i)
        over += "%%if 1\n";
    // This is the 32nd open block. Being dropped, its false condition hides nothing, and the text
    // is printed under the 31 true ones. Its endif then closes the 31st, and the 30 still open at
    // the end do not stop the rendering.
    over += "%%if 0\nhidden?\n%%endif\n";
    EXPECT_EQ(render(over), "hidden?");
    EXPECT_TRUE(logHas("[briefing]:error: if stack overflow at line 31\n")) << log;
}

TEST_F(BriefingTemplates, AnUnexpectedEndifIsReportedWithItsLine)
{
    // The stray endif is skipped and printing goes on. The message counts lines from 1.
    EXPECT_EQ(render("a\n%%endif\nb\n"), "ab");
    EXPECT_TRUE(logHas("[briefing]:error: unexpected endif at line 2\n")) << log;
}

TEST_F(BriefingTemplates, NamesInBraces)
{
    EXPECT_EQ(render("Near {$city} in a {$plane}.\n"), "Near Bridgetown in a scout.");
    // An empty value is treated like an unknown name: the braces and the name stay in the text,
    // and an error is logged for each.
    EXPECT_EQ(render("{$nothing} and {$empty} stay\n"), "{$nothing} and {$empty} stay");
    EXPECT_TRUE(logHas("[briefing]: error, unknown param '$nothing'\n")) << log;
    EXPECT_TRUE(logHas("[briefing]: error, unknown param '$empty'\n")) << log;
    EXPECT_EQ(render("{$city} {open\n"), "Bridgetown {open");
    EXPECT_TRUE(logHas("[briefing]: error, unmatched '{'\n")) << log;
    // An inserted value is not scanned again.
    variables.setProperty(u"$loop", u"{$loop}");
    // Scanning resumes behind the inserted text, which is why {$city} is still replaced; scanning
    // the value of $loop again would never end.
    EXPECT_EQ(render("{$loop}{$city}\n"), "{$loop}Bridgetown");
}

TEST_F(BriefingTemplates, ForeachPrintsTheLocalisedTextsOfEachSet)
{
    // Each line pairs a number with a text. A set stores only the number in LCText, and the text
    // is looked up in the localisation of the phase paired with it, under the language that render
    // selects.
    write("block.eng", utf16(u"4:Bridge\r\n5:Depot\r\n"));
    Phase phase("targets|1", nullptr, nullptr);
    phase.setLocalization("eng", std::make_unique<LocalizationFile>("block.eng"));
    auto group = mgen_test::makeRoot();
    PropertyNode* first = mgen_test::addNode(*group, "MCU_H_PresetDescription", {{"PresetType", "20"}, {"LCText", "4"}});
    PropertyNode* second = mgen_test::addNode(*group, "MCU_H_PresetDescription", {{"PresetType", "20"}, {"LCText", "5"}});
    PropertyNode* bare = mgen_test::addNode(*group, "MCU_H_PresetDescription", {{"PresetType", "20"}});
    PropertyNode* removed = mgen_test::addNode(*group, "MCU_H_PresetDescription", {{"PresetType", "20"}, {"LCText", "4"}});
    removed->setRemoved(true);
    PropertyNode* primary = mgen_test::addNode(*group, "MCU_H_PresetDescription", {{"PresetType", "10"}, {"LCText", "9"}});
    const PresetSets presets = {{&phase, first}, {&phase, second}, {&phase, bare}, {&phase, removed}, {&phase, primary}};

    // EnemyForces selects type 20. The first two sets print Bridge and Depot, each within its own
    // brackets; the bare set has no LCText and is left out whole, brackets included; the removed
    // set and the one of type 10 do not appear.
    EXPECT_EQ(render("Enemy:\n%%foreach EnemyForces\n[\n%%print_i18n LCText\n]\n%%endfor\nend\n", &presets),
              "Enemy:[Bridge][Depot]end");
    EXPECT_TRUE(logHas("[briefing]: set 'MCU_H_PresetDescription' in phase 'targets|1' has no LCText\n")) << log;
    // With no set of the type the body is skipped and the text after it goes on. An unknown type
    // name does the same but is logged.
    EXPECT_EQ(render("%%foreach FriendlyForces\nnone\n%%endfor\nafter\n", &presets), "after");
    EXPECT_EQ(render("%%foreach Nobody\nx\n%%endfor\ny\n", &presets), "y");
    EXPECT_TRUE(logHas("[briefing]: unknown preset description type 'Nobody'\n")) << log;
    // Without an endfor, everything from the foreach to the end of the template is lost, and only
    // the text before it remains.
    EXPECT_EQ(render("a\n%%foreach EnemyForces\nb\n", &presets), "a");
    EXPECT_TRUE(logHas("[briefing]: error, not found endfor for block starting from 2 line\n")) << log;
    // An ifexist of a type makes its first set the current one.
    EXPECT_EQ(render("%%ifexist PlayerPrimaryAction\n%%print_i18n LCText\n%%print_i18n LCName\n%%endif\n", &presets),
              "");
    // The set of type 10 refers to text 9, but the localisation holds only 4 and 5.
    EXPECT_TRUE(logHas("[briefing]:error: no such index 9 in localisation\n")) << log;
    EXPECT_TRUE(logHas("[briefing]:error: no such property 'LCName' to be used by print_i18n\n")) << log;
    // The set made current by the previous template does not carry over to this one.
    EXPECT_EQ(render("%%print_i18n LCText\n", &presets), "");
    EXPECT_TRUE(logHas("[briefing]:error: print_i18n outside of foreach block\n")) << log;
}

// Blanks before a name are skipped, but one after it counts as part of the name and makes it
// unknown. A name of blanks alone also gives no type, yet without a message, which is what the
// first capture proves by staying empty.
TEST(PresetTypes, NamesAndCodes)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(presetTypeFromName("  PlayerStart"), 0);
    EXPECT_EQ(presetTypeFromName("PlayerSecondaryAction3"), 13);
    EXPECT_EQ(presetTypeFromName("FriendlyForces"), 30);
    EXPECT_EQ(presetTypeFromName("   "), kNoPresetType);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(presetTypeFromName("PlayerStart "), kNoPresetType);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[briefing]: unknown preset description type 'PlayerStart '\n");
}

// The size counts the terminator, but the returned length does not: size 5 leaves room for four
// characters. Unlike toWide, this conversion turns a stray byte into U+FFFD and drops a sequence
// cut off at the end.
TEST(Utf8ToWide, SequencesLimitsAndStrayBytes)
{
    struct Case
    {
        const char* what;
        std::string source;
        size_t size;
        std::u16string expected;
    };
    const Case cases[] = {
        {"ascii", "abc", 16, u"abc"},
        {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", 16, u"\u00E9\u20AC"},
        {"size 5 writes four", "abcdefgh", 5, u"abcd"},
        {"a cut sequence ends it", "ab\xE2\x82", 16, u"ab"},
        {"stray bytes take one character", "a\x80\xF0z", 16, u"a\uFFFD\uFFFDz"},
        {"size 1 writes only the terminator", "abc", 1, u""},
    };
    for (const Case& c : cases)
    {
        // Filling the buffer with a visible character shows that the terminator was really
        // written; a forgotten one would read as #.
        std::u16string buffer(c.size, u'#');
        const size_t written = utf8ToWide(c.source.data(), c.source.size(), buffer.data(), c.size);
        EXPECT_EQ(buffer.substr(0, written), c.expected) << c.what;
        EXPECT_EQ(buffer[written], u'\0') << c.what;
    }
}
} // namespace
