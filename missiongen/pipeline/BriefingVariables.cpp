/*
 * Fills a shared tree of "$..." variables for one language from its configuration trees and the
 * mission parameters. The rank and weather choosers share one path: a first fitting entry is
 * found, its equals are gathered, and one of them is drawn. Cites are drawn without any matching,
 * and dates are cut up by position. What a chooser does not set stays in the tree as it was, which
 * matters because the caller uses the same tree for one language after another.
 */
#include "missiongen/pipeline/BriefingVariables.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/base/WideText.h"
#include "missiongen/pipeline/NodeCollection.h"
#include "platform/win/Rand.h"

#include <vector>

namespace MissionGeneratorSpace
{
namespace
{
using Entries = std::vector<const WidePropertyNode*>;

// A missing property reads as empty text, so two entries that both lack a key count as equal in
// the comparisons of chooseTransition.
std::u16string valueOf(const WidePropertyNode& node, const char16_t* name)
{
    const WideProperty* property = node.findProperty(name);
    return property ? property->value : std::u16string();
}

// The pointer returned is borrowed from the tree behind the entries. With three entries and a
// rand() of 7, 7 % 3 = 1 picks the second.
const WidePropertyNode* pickAtRandom(const Entries& entries)
{
    if (entries.empty())
        return nullptr;
    // A single entry is returned without calling rand(), so it does not advance the random
    // sequence; the empty case has to be gone by here, as the modulo would divide by zero.
    return entries.size() == 1 ? entries[0] : entries[static_cast<size_t>(win::rand()) % entries.size()];
}

// Collects plain pointers in file order; the node keeps ownership and must outlive the list.
Entries childrenOf(const WidePropertyNode& node)
{
    Entries entries;
    for (const auto& child : node.children())
        entries.push_back(child.get());
    return entries;
}

// The entries with the "Was" and "Now" of the first that fits the change
// (and the country, when one is given); one of them at random, or null.
const WidePropertyNode* chooseTransition(const WidePropertyNode& table, int32_t previous, int32_t current,
                                         const std::u16string* country)
{
    const Entries entries = childrenOf(table);
    // A null country drops the country filter, as the weather messages need; otherwise the same
    // country also limits the candidates below.
    const WidePropertyNode* first = findTransitionMessage(entries, previous, current, country ? u"Country" : nullptr,
                                                          country ? country->c_str() : nullptr);
    if (!first)
        return nullptr;
    // Candidates are compared by the text of "Was" and "Now", not by the range they cover: beside
    // a first entry with "3+", an entry with "3" is left out even if it fits the same change.
    const std::u16string was = valueOf(*first, u"Was");
    const std::u16string now = valueOf(*first, u"Now");
    Entries candidates;
    for (const WidePropertyNode* entry : entries)
        if (valueOf(*entry, u"Was") == was && valueOf(*entry, u"Now") == now &&
            (!country || valueOf(*entry, u"Country") == *country))
            candidates.push_back(entry);
    return pickAtRandom(candidates);
}

// The three numbers of "a<sep>b<sep>c" cut at the first and the last
// separator; zeros without two distinct ones.
void splitThree(const std::string& text, char separator, int32_t numbers[3])
{
    // Zeroed before the search, so the early return still leaves all three numbers defined.
    numbers[0] = numbers[1] = numbers[2] = 0;
    const size_t first = text.find(separator);
    const size_t last = text.rfind(separator);
    // Covers text with no separator, empty text included, and text with just one, where both
    // searches stop at the same place.
    if (first == std::string::npos || first == last)
        return;
    numbers[0] = readInt(text.substr(0, first).c_str());
    // For "06.06.1918" the dots are at 2 and 5, so the middle part starts at 3 and is 5 - 2 - 1 =
    // 2 characters long.
    numbers[1] = readInt(text.substr(first + 1, last - first - 1).c_str());
    numbers[2] = readInt(text.substr(last + 1).c_str());
}
} // namespace

void chooseCareerMessage(const WidePropertyNode& career, const PropertyNode& parameters, uint32_t countryId,
                         WidePropertyNode& variables)
{
    if (!parameters.hasProperty("$playerrank") || !parameters.hasProperty("$prevplayerrank"))
        return;
    // The country is matched as text, so "Country" has to be written as the plain decimal number,
    // such as 102.
    const std::u16string country = toWide(std::to_string(countryId));
    const WidePropertyNode* chosen = chooseTransition(career, parameters.getInt("$prevplayerrank"),
                                                      parameters.getInt("$playerrank"), &country);
    if (!chosen)
    {
        mgen_Log("[briefing]: failed to choose career message\n");
        // The blank replaces a message that an earlier language may have left in the shared tree.
        variables.setProperty(u"$career_message", u" ");
        return;
    }
    if (const WideProperty* text = chosen->findProperty(u"Text"))
        variables.setProperty(u"$career_message", text->value);
}

void chooseWeatherMessage(const WidePropertyNode& weathers, const PropertyNode& parameters,
                          WidePropertyNode& variables)
{
    if (!parameters.hasProperty("$wtype") || !parameters.hasProperty("$prevwtype"))
        return;
    // Only the new type is folded, so 5 is looked up as 0; the previous type goes in as it stands.
    int32_t current = parameters.getInt("$wtype");
    if (current >= 4)
        current = 0;
    const WidePropertyNode* chosen = chooseTransition(weathers, parameters.getInt("$prevwtype"), current, nullptr);
    if (!chosen)
    {
        mgen_Log("[briefing]: failed to choose weather message\n");
        return;
    }
    if (const WideProperty* text = chosen->findProperty(u"Text"))
        variables.setProperty(u"$weather_message", text->value);
}

void chooseCiteMessages(const WidePropertyNode& cites, WidePropertyNode& variables)
{
    Entries quotes;
    Entries others;
    // Every child not named "Cite" lands among the dismissals, whatever its name.
    for (const auto& child : cites.children())
        (child->name() == u"Cite" ? quotes : others).push_back(child.get());
    if (const WidePropertyNode* cite = pickAtRandom(quotes))
    {
        if (const WideProperty* text = cite->findProperty(u"Text"))
            variables.setProperty(u"$cite_text", text->value);
        if (const WideProperty* source = cite->findProperty(u"Source"))
            variables.setProperty(u"$cite_source", source->value);
    }
    else
        mgen_Log("[briefing]: failed to choose cites message\n");
    if (const WidePropertyNode* dismiss = pickAtRandom(others))
        if (const WideProperty* text = dismiss->findProperty(u"Text"))
            variables.setProperty(u"$dismiss_text", text->value);
    // Tests the variable tree and not the draw, so a dismissal set by an earlier call also counts
    // as present.
    if (!variables.findProperty(u"$dismiss_text"))
        mgen_Log("[briefing]: failed to choose dismiss message\n");
}

void setDateVariables(const std::string& date, const std::string& time, WidePropertyNode& variables,
                      const WidePropertyNode* keywords)
{
    int32_t day[3];
    int32_t clock[3];
    splitThree(date, '.', day);
    splitThree(time, ':', clock);
    if (keywords)
    {
        // The number is printed without a leading zero, so July is looked up as "month:7", never
        // as "month:07".
        const WidePropertyNode* month =
            keywords->findNamedChild(toWide("month:" + std::to_string(day[1])), u"Keyword");
        const WideProperty* text = month ? month->findProperty(u"Text") : nullptr;
        variables.setQuotedProperty(u"$month", text ? text->value : std::u16string(u"martobr"));
    }
    variables.setInt(u"$year", day[2]);
    variables.setInt(u"$day", day[0]);
    variables.setInt(u"$nmonth", day[1]);
    const int32_t hour = clock[0];
    variables.setProperty(u"$hour", toWide(formatTwoDigits(hour)));
    variables.setInt(u"$hour12", hour <= 12 ? hour : hour - 12);
    variables.setQuotedProperty(u"$ampm", hour > 12 ? u"pm" : u"am");
    variables.setProperty(u"$minutes", toWide(formatTwoDigits(clock[1])));
    variables.setInt(u"$seconds", clock[2]);
    // 17:20 gives 17 * 60 + 20 = 1040, the same value addDefaultDate writes for its fixed time.
    variables.setInt(u"$daytime", hour * 60 + clock[1]);
}

void addDefaultCite(WidePropertyNode& variables)
{
    variables.addProperty(u"$cite_text", u"Check configs, it helps to get here real cites");
    variables.addProperty(u"$cite_source", u"TARN Manual, p.1");
}

// Sets fewer variables than setDateVariables: "$nmonth", "$hour12", "$ampm" and "$seconds" get no
// value here. The daytime is a literal and has to be changed together with the hour and minutes.
void addDefaultDate(WidePropertyNode& variables)
{
    variables.addProperty(u"$month", u"October");
    variables.addProperty(u"$day", u"21");
    variables.addProperty(u"$year", u"1918");
    variables.addProperty(u"$hour", u"17");
    variables.addProperty(u"$minutes", u"20");
    variables.setInt(u"$daytime", 1040);
}
} // namespace MissionGeneratorSpace
