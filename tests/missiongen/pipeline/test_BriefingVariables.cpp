// The briefing variables: career and weather messages, cites, date and
// time, and the fallbacks of a language without its files.
#include "missiongen/pipeline/BriefingVariables.h"

#include "missiongen/base/WideText.h"
#include "missiongen/pipeline/MissionGenerator.h"
#include "platform/win/Rand.h"
#include "tests/missiongen/ScratchFolder.h"
#include "tests/missiongen/base/TreeBuilder.h"
#include "tests/missiongen/pipeline/StageDoubles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace MissionGeneratorSpace;
using mgen_test::makeRoot;

namespace
{
using WideProps = std::initializer_list<std::pair<const char16_t*, const char16_t*>>;

// The parent takes over the node, so the returned pointer is borrowed and lives no longer than the
// parent.
WidePropertyNode* addEntry(WidePropertyNode& parent, const char16_t* name, WideProps props)
{
    WidePropertyNode* node = parent.addChild(std::make_unique<WidePropertyNode>(name, &parent));
    for (const auto& [key, value] : props)
        node->addProperty(key, value);
    return node;
}

std::string variable(const WidePropertyNode& variables, const char16_t* name)
{
    const WideProperty* property = variables.findProperty(name);
    return property ? toUtf8(property->value) : "<none>";
}

class BriefingVariables : public testing::Test
{
protected:
    // Runs one choice on fresh parameters and fresh variables, so the answer can only come from
    // this call. The printed text replaces the log of the call before.
    std::string careerMessage(const char* previous, const char* current, uint32_t country = 102)
    {
        auto parameters = makeRoot({{"$prevplayerrank", previous}, {"$playerrank", current}});
        WidePropertyNode variables(u"briefparams", nullptr);
        testing::internal::CaptureStdout();
        chooseCareerMessage(career, *parameters, country, variables);
        log = testing::internal::GetCapturedStdout();
        return variable(variables, u"$career_message");
    }

    WidePropertyNode career{u"Career", nullptr};
    std::string log;
};

TEST_F(BriefingVariables, CareerMessagesByRankChangeAndCountry)
{
    // A plus opens the range upwards: 5 fits 3+ and 6 fits 4+. As plain lower bounds the two would
    // also let 5 to 5 and 6 to 5 through, yet the checks below expect neither to give "Up", so the
    // direction of the change counts as well.
    addEntry(career, u"Rank", {{u"Was", u"3+"}, {u"Now", u"4+"}, {u"Country", u"102"}, {u"Text", u"Up"}});
    addEntry(career, u"Rank", {{u"Was", u"5"}, {u"Now", u"5"}, {u"Country", u"102"}, {u"Text", u"Same"}});
    addEntry(career, u"Rank", {{u"Was", u"6"}, {u"Now", u"5"}, {u"Country", u"201"}, {u"Text", u"Down"}});
    EXPECT_EQ(careerMessage("5", "6"), "Up");
    EXPECT_EQ(careerMessage("5", "5"), "Same");
    EXPECT_EQ(careerMessage("6", "5", 201), "Down");
    // A demotion does not fit the promotion entry, nor another country's entry.
    EXPECT_EQ(careerMessage("6", "5"), " ");
    // The log is that of the last call, the one without a fitting entry. Such a call still sets
    // the variable, to a single space.
    EXPECT_EQ(log, "[briefing]: failed to choose career message\n");
    // Without both ranks nothing is set.
    auto parameters = makeRoot({{"$playerrank", "6"}});
    // The helper supplies both ranks on every call, so the case with one rank missing is set up by
    // hand.
    WidePropertyNode variables(u"briefparams", nullptr);
    chooseCareerMessage(career, *parameters, 102, variables);
    EXPECT_EQ(variable(variables, u"$career_message"), "<none>");
}

TEST_F(BriefingVariables, EveryEntryOfTheFirstFitsWasAndNowIsACandidate)
{
    addEntry(career, u"Rank", {{u"Was", u"1"}, {u"Now", u"2"}, {u"Country", u"102"}, {u"Text", u"A"}});
    addEntry(career, u"Rank", {{u"Was", u"1"}, {u"Now", u"2"}, {u"Country", u"201"}, {u"Text", u"Other"}});
    addEntry(career, u"Rank", {{u"Was", u"1"}, {u"Now", u"2"}, {u"Country", u"102"}, {u"Text", u"B"}});
    // A fixed seed keeps the draws the same from run to run.
    win::srand(5);
    std::set<std::string> seen;
    for (int run = 0; run < 40; ++run)
        seen.insert(careerMessage("1", "2"));
    // Equality checks two things at once: both entries for country 102 get drawn, and "Other",
    // with the same ranks but country 201, never does. With two equally likely texts, 40 draws
    // would miss one of them about twice in 2^40.
    EXPECT_EQ(seen, (std::set<std::string>{"A", "B"}));
}

TEST_F(BriefingVariables, WeatherTypesFromFourOnCountAsZero)
{
    WidePropertyNode weathers(u"Weathers", nullptr);
    // The only entry asks for a current type of 0, so 4 and 6 can reach its text only by being
    // counted as 0.
    addEntry(weathers, u"W", {{u"Was", u"2"}, {u"Now", u"0"}, {u"Text", u"Clearing up"}});
    for (const char* current : {"0", "4", "6"})
    {
        auto parameters = makeRoot({{"$prevwtype", "2"}, {"$wtype", current}});
        WidePropertyNode variables(u"briefparams", nullptr);
        chooseWeatherMessage(weathers, *parameters, variables);
        EXPECT_EQ(variable(variables, u"$weather_message"), "Clearing up") << current;
    }
    // Type 3 is the highest that stands for itself. No entry has it as Now, so the choice fails,
    // and unlike the career message the variable stays unset.
    auto parameters = makeRoot({{"$prevwtype", "2"}, {"$wtype", "3"}});
    WidePropertyNode variables(u"briefparams", nullptr);
    testing::internal::CaptureStdout();
    chooseWeatherMessage(weathers, *parameters, variables);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[briefing]: failed to choose weather message\n");
    EXPECT_EQ(variable(variables, u"$weather_message"), "<none>");
}

TEST_F(BriefingVariables, CitesAndDismissalLines)
{
    WidePropertyNode cites(u"root", nullptr);
    // With a single entry of each kind the outcome is fixed, however the choice among several is
    // made.
    addEntry(cites, u"Cite", {{u"Text", u"Look up."}, {u"Source", u"Orders"}});
    addEntry(cites, u"Farewell", {{u"Text", u"Dismissed."}});
    WidePropertyNode variables(u"briefparams", nullptr);
    chooseCiteMessages(cites, variables);
    EXPECT_EQ(variable(variables, u"$cite_text"), "Look up.");
    EXPECT_EQ(variable(variables, u"$cite_source"), "Orders");
    EXPECT_EQ(variable(variables, u"$dismiss_text"), "Dismissed.");

    // The cite and the dismissal are chosen independently: a missing cite does not stop the second
    // choice, and each failure prints its own line, the cite first.
    WidePropertyNode empty(u"root", nullptr);
    WidePropertyNode none(u"briefparams", nullptr);
    testing::internal::CaptureStdout();
    chooseCiteMessages(empty, none);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[briefing]: failed to choose cites message\n[briefing]: failed to choose dismiss message\n");
}

TEST_F(BriefingVariables, DateAndTime)
{
    WidePropertyNode keywords(u"Keywords", nullptr);
    // The key carries the month as a plain number, so the "07" of the date has to lose its zero
    // before the lookup.
    addEntry(keywords, u"Keyword", {{u"Name", u"month:7"}, {u"Text", u"July"}});
    struct Case
    {
        const char* time;
        const char* hour;
        const char* hour12;
        const char* ampm;
        const char* minutes;
        const char* daytime;
    };
    // The daytime is counted in minutes from midnight: 12:30 is 12 * 60 + 30 = 750, and 13:05:09
    // is 13 * 60 + 5 = 785, the seconds being left out. The hour and the minutes keep their two
    // digits, as in "00" and "05".
    const Case cases[] = {{"00:15:00", "00", "0", "am", "15", "15"},
                          {"12:30:00", "12", "12", "am", "30", "750"},
                          {"13:05:09", "13", "1", "pm", "05", "785"}};
    for (const Case& c : cases)
    {
        // New variables for each case, so a value left by an earlier time cannot satisfy a check.
        WidePropertyNode variables(u"briefparams", nullptr);
        setDateVariables("12.07.1917", c.time, variables, &keywords);
        EXPECT_EQ(variable(variables, u"$hour"), c.hour) << c.time;
        EXPECT_EQ(variable(variables, u"$hour12"), c.hour12) << c.time;
        EXPECT_EQ(variable(variables, u"$ampm"), c.ampm) << c.time;
        EXPECT_EQ(variable(variables, u"$minutes"), c.minutes) << c.time;
        EXPECT_EQ(variable(variables, u"$daytime"), c.daytime) << c.time;
        EXPECT_EQ(variable(variables, u"$month"), "July");
        EXPECT_EQ(variable(variables, u"$day"), "12");
        EXPECT_EQ(variable(variables, u"$nmonth"), "7");
        EXPECT_EQ(variable(variables, u"$year"), "1917");
    }
    WidePropertyNode variables(u"briefparams", nullptr);
    setDateVariables("01.03.1918", "09:00:00", variables, &keywords);
    EXPECT_EQ(variable(variables, u"$month"), "martobr");
    EXPECT_EQ(variable(variables, u"$seconds"), "0");
    WidePropertyNode bare(u"briefparams", nullptr);
    // Neither text has its separators and there are no keywords. The month name is then not set at
    // all, while the year and the daytime are set to 0; the lone 9 is not taken as an hour.
    setDateVariables("1918", "9", bare, nullptr);
    EXPECT_EQ(variable(bare, u"$month"), "<none>");
    EXPECT_EQ(variable(bare, u"$year"), "0");
    EXPECT_EQ(variable(bare, u"$daytime"), "0");
}

class BriefingFallbacks : public mgen_test::ScratchFolder
{
};

TEST_F(BriefingFallbacks, ALanguageWithoutItsMessagesGetsTheFallbacks)
{
    std::filesystem::create_directories("scg/0/i18n/eng");
    std::filesystem::create_directories("scg/0/i18n/ger");
    // A file holding only a comment still parses. That is what sets eng and ger, which get the
    // fallbacks, apart from rus, which has no file and gets nothing.
    write("scg/0/i18n/eng/briefing.cfg", "# nothing but the file\n");
    write("scg/0/i18n/ger/briefing.cfg", "# nothing but the file\n");
    mgen_test::RecordingStages stages;
    // There is no template behind this generator, so setting the briefing variables must work
    // without one.
    MissionGenerator generator(nullptr, stages);
    auto parameters = makeRoot({{"$author", "Me"}});
    generator.setParameters(parameters.get());
    const PresetSets presets;
    testing::internal::CaptureStdout();
    generator.setBriefingVariables(presets, "eng");
    generator.setBriefingVariables(presets, "ger");
    generator.setBriefingVariables(presets, "rus");
    const std::string log = testing::internal::GetCapturedStdout();
    const WidePropertyNode& variables = *generator.getBriefingVariables();
    EXPECT_EQ(variable(variables, u"$cite_text"), "Check configs, it helps to get here real cites");
    EXPECT_EQ(variable(variables, u"$cite_source"), "TARN Manual, p.1");
    EXPECT_EQ(variable(variables, u"$career_message"), "Who cares about your rank?");
    EXPECT_EQ(variable(variables, u"$weather_message"), "Weather is bad as dead.");
    // The parameters hold no date or time, so these are the defaults; 1040 minutes from midnight
    // is 17:20.
    EXPECT_EQ(variable(variables, u"$month"), "October");
    EXPECT_EQ(variable(variables, u"$year"), "1918");
    EXPECT_EQ(variable(variables, u"$daytime"), "1040");
    EXPECT_EQ(variable(variables, u"$author"), "Me");
    // The second language added its fallbacks again, behind the first; the
    // third has no configuration and adds nothing.
    int cites = 0;
    // Looking a name up yields one property, so the repeats have to be counted by walking the
    // whole list.
    for (const WideProperty& property : variables.properties())
        cites += property.name == u"$cite_text" ? 1 : 0;
    EXPECT_EQ(cites, 2);
    EXPECT_NE(log.find("error, failed to parse briefing template 'scg\\0\\i18n\\rus\\briefing.cfg'\n"),
              std::string::npos)
        << log;
    // Asked with count(), because at() throws for a language that has no entry.
    EXPECT_EQ(generator.getMissionTypeNames().count("rus"), 0u);
    // The file was read but names no mission types, which gives the generic name.
    EXPECT_EQ(toUtf8(generator.getMissionTypeNames().at("ger")), "MissionGen generic");
}
} // namespace
