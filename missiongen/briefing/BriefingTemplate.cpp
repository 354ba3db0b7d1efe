/*
 * Loads a template's lines once, then turns a range of them into UTF-16 text by following the %%
 * directives. render clips the range and passes it to renderLines, which hands a foreach to
 * expandBlock; that calls renderLines back for the body with inBlock set. m_current is the state
 * they share: %%ifexist and expandBlock choose the set, and printLocalized reads it. Replacing
 * {name} is a separate pass over finished text, so substituteParameters belongs after render.
 */
#include "missiongen/briefing/BriefingTemplate.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/base/WideText.h"
#include "missiongen/expression/Expression.h"
#include "missiongen/template/Phase.h"
#include "platform/common/Packages.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string_view>

namespace MissionGeneratorSpace
{
namespace
{
constexpr int32_t kLineBytes = 4096;
// utf8ToWide writes at most one character per byte, so this limit holds any line that fits the
// 4096-byte buffer with its terminating 0.
constexpr size_t kLineCharacters = 4095;
constexpr size_t kStackDepth = 32;
constexpr char16_t kReplacement = 0xFFFD;

const struct
{
    const char* name;
    int32_t code;
} kPresetTypes[] = {
    {"PlayerStart", 0},
    {"PlayerEnd", 1},
    {"PlayerPrimaryAction", 10},
    {"PlayerSecondaryAction1", 11},
    {"PlayerSecondaryAction2", 12},
    {"PlayerSecondaryAction3", 13},
    {"PlayerSecondaryAction4", 14},
    {"PlayerSecondaryAction5", 15},
    {"EnemyForces", 20},
    {"FriendlyForces", 30},
};

bool startsWith(const std::string& line, std::string_view prefix)
{
    return line.compare(0, prefix.size(), prefix) == 0;
}

// The text after the directive and one separator character.
std::string argumentOf(const std::string& line, std::string_view directive)
{
    // The separator is dropped without a check of what it is: "%%ifexist $city" gives "$city". A
    // line with nothing after it gives an empty argument.
    return line.size() > directive.size() + 1 ? line.substr(directive.size() + 1) : std::string();
}

bool isBlank(const char* line)
{
    for (; *line; ++line)
        if (!std::isspace(static_cast<unsigned char>(*line)))
            return false;
    return true;
}
} // namespace

int32_t presetTypeFromName(const char* text)
{
    // Only leading white space is skipped. The comparison is exact, so a trailing space or another
    // letter case makes the name unknown.
    while (*text && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (!*text)
        return kNoPresetType;
    for (const auto& type : kPresetTypes)
        if (std::strcmp(type.name, text) == 0)
            return type.code;
    mgen_Log("[briefing]: unknown preset description type '%s'\n", text);
    return kNoPresetType;
}

PresetSets collectPresetSets(const PresetSets& sets, int32_t code)
{
    PresetSets found;
    // The property's presence is tested separately because 0 is a real code (PlayerStart), not a
    // sign of a missing type.
    for (const PresetSet& set : sets)
        if (set.node && !set.node->removed() && set.node->hasProperty("PresetType") &&
            set.node->getInt("PresetType") == code)
            found.push_back(set);
    return found;
}

size_t utf8ToWide(const char* source, size_t count, char16_t* destination, size_t size)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(source);
    size_t written = 0;
    size_t at = 0;
    // One place is kept back for the terminating 0, hence written + 1.
    while (at < count && written + 1 < size)
    {
        const uint8_t lead = bytes[at];
        if (lead < 0x7F)
        {
            destination[written++] = lead;
            at += 1;
        }
        else if (lead >= 0xC0 && lead <= 0xDF)
        {
            if (at + 1 >= count)
                break;
            // C3 A9 gives 3 * 64 + 41 = 233, which is U+00E9.
            destination[written++] = static_cast<char16_t>((lead - 0xC0) * 64 + (bytes[at + 1] - 0x80));
            at += 2;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            if (at + 2 >= count)
                break;
            // E2 82 AC gives 2 * 4096 + 2 * 64 + 44 = 8364, which is U+20AC.
            destination[written++] = static_cast<char16_t>((lead - 0xE0) * 4096 + (bytes[at + 1] - 0x80) * 64 +
                                                           (bytes[at + 2] - 0x80));
            at += 3;
        }
        else
        {
            // Only one byte is consumed, so a four-byte sequence becomes four replacement
            // characters: its lead and its three continuation bytes each end up here.
            destination[written++] = kReplacement;
            at += 1;
        }
    }
    destination[written] = 0;
    return written;
}

void appendUtf8(std::u16string& text, std::string_view source, size_t limit)
{
    // The extra character is room for the 0 that utf8ToWide writes. Resizing to the answered count
    // cuts that 0 off again before the text is appended.
    std::u16string buffer(limit + 1, u'\0');
    buffer.resize(utf8ToWide(source.data(), source.size(), buffer.data(), buffer.size()));
    text += buffer;
}

BriefingTemplate::BriefingTemplate(const std::string& path, const PropertyNode* parameters,
                                   const WidePropertyNode* variables, const PresetSets* presets)
    : m_pParameters(parameters), m_pVariables(variables), m_pPresets(presets)
{
    const std::unique_ptr<CPackageFile> file = openOrLog(path, "[briefing]:error: failed to open file\n");
    if (!file)
        return;
    uint8_t mark[3];
    if (file->read(mark, 3) < 3)
    {
        mgen_Log("[briefing]:error: failed to read header\n");
        return;
    }
    // Without the mark, the three bytes already read belong to the first line, so reading starts
    // over.
    if (!(mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF))
        file->seek(0);
    mgen_Log("[briefing]: using template '%s'\n", path.c_str());
    char line[kLineBytes];
    while (!file->eof())
    {
        if (file->getString(line, kLineBytes) == -1)
            break;
        // Blank lines are kept as empty entries instead of being dropped, so that line indices,
        // used by render's range and by the log messages, still count them.
        if (isBlank(line))
        {
            m_lines.emplace_back();
            continue;
        }
        if (char* feed = std::strchr(line, '\n'))
            *feed = '\0';
        m_lines.emplace_back(line);
    }
}

bool BriefingTemplate::render(std::u16string& output, size_t first, size_t last)
{
    if (!m_pParameters)
        return false;
    if (last == kWholeTemplate)
    {
        if (m_lines.empty())
        {
            mgen_Log("[briefing]:warning: empty briefing template\n, ignored\n");
            return true;
        }
        last = m_lines.size() - 1;
    }
    // An empty template is handled apart because size() - 1 would wrap to a huge index.
    if (last >= m_lines.size())
        last = m_lines.empty() ? 0 : m_lines.size() - 1;
    if (!m_lines.empty())
        renderLines(output, first, last, false);
    // This looks at the whole output, so text the caller already had in it suppresses the message.
    if (output.empty())
        mgen_Log("empty briefing\n");
    return true;
}

void BriefingTemplate::renderLines(std::u16string& output, size_t first, size_t last, bool inBlock)
{
    // skip[d] tells whether lines at nesting level d are dropped. Level 0 lies outside every
    // conditional and stays false; depth is the number of levels open now.
    bool skip[kStackDepth] = {};
    size_t depth = 0;
    size_t overflowLine = 0;
    // Opens a conditional level; the 32nd stores no flag.
    auto open = [&](size_t line) {
        ++depth;
        if (depth == kStackDepth)
        {
            overflowLine = line;
            return false;
        }
        // A level opened inside dropped text is dropped too. The false answer keeps the caller
        // from evaluating its condition, so an %%ifexist there cannot change m_current.
        skip[depth] = skip[depth - 1];
        return !skip[depth];
    };
    for (size_t i = first; i <= last && i < m_lines.size(); ++i)
    {
        // Level 32 has no entry in skip, so depth goes back to 31 here, before the directives
        // below index the array with it.
        if (depth == kStackDepth)
        {
            mgen_Log("[briefing]:error: if stack overflow at line %lu\n", static_cast<unsigned long>(overflowLine));
            depth = kStackDepth - 1;
        }
        const std::string& line = m_lines[i];
        if (line.empty())
            continue;
        if (startsWith(line, "%%endif"))
        {
            if (depth == 0)
                mgen_Log("[briefing]:error: unexpected endif at line %lu\n", static_cast<unsigned long>(i + 1));
            else
                --depth;
            continue;
        }
        if (startsWith(line, "%%else"))
        {
            // Only a level whose parent is shown may flip; otherwise the else branch of a nested
            // conditional would appear inside dropped text.
            if (depth > 0 && !skip[depth - 1])
                skip[depth] = !skip[depth];
            continue;
        }
        // This must be tested before "%%if", which is a prefix of it.
        if (startsWith(line, "%%ifexist"))
        {
            if (open(i))
            {
                const std::string name = argumentOf(line, "%%ifexist");
                // Variables and parameters come first; only a name unknown to both is tried as a
                // preset type, and only that path changes m_current.
                if (isKnownName(name))
                    skip[depth] = false;
                else
                {
                    const int32_t type = presetTypeFromName(name.c_str());
                    const PresetSets sets =
                        type != kNoPresetType && m_pPresets ? collectPresetSets(*m_pPresets, type) : PresetSets();
                    skip[depth] = sets.empty();
                    // The chosen set outlasts the %%endif, so a later %%print_i18n can use it
                    // without a foreach, until another %%ifexist finds a set or a foreach renders
                    // one.
                    if (!sets.empty())
                        m_current = sets.front();
                }
            }
            continue;
        }
        if (startsWith(line, "%%if"))
        {
            if (open(i))
            {
                // Four characters are the "%%if" itself; the expression keeps the space after it.
                Expression condition(line.substr(4));
                const PropertyNode additional("AdditionalProps", nullptr);
                skip[depth] = !condition.testInt(m_pParameters, m_pVariables, &additional, false);
            }
            continue;
        }
        // The skip test comes after the conditional directives, because those must be counted in
        // dropped text as well or an inner %%endif would close the outer level.
        if (depth < kStackDepth && skip[depth])
            continue;
        if (startsWith(line, "%%foreach"))
        {
            if (!inBlock)
                i = expandBlock(output, i, last);
        }
        else if (startsWith(line, "%%print_i18n"))
            printLocalized(output, argumentOf(line, "%%print_i18n"));
        else if (!startsWith(line, "%%exit") && !startsWith(line, "%%echo"))
            appendUtf8(output, line, kLineCharacters);
    }
}

size_t BriefingTemplate::expandBlock(std::u16string& output, size_t line, size_t last)
{
    // The index of the first body line, which is also the 1-based number of the %%foreach line as
    // the message prints it.
    const size_t start = line + 1;
    size_t end = start;
    // The search runs to the end of the template, not to last, so a block that starts inside the
    // rendered range is expanded with its whole body.
    while (end < m_lines.size() && !startsWith(m_lines[end], "%%endfor"))
        ++end;
    if (end >= m_lines.size())
    {
        mgen_Log("[briefing]: error, not found endfor for block starting from %lu line\n",
                 static_cast<unsigned long>(start));
        return last;
    }
    const int32_t type = presetTypeFromName(m_lines[line].c_str() + std::strlen("%%foreach"));
    if (type == kNoPresetType || !m_pPresets)
        return end;
    for (const PresetSet& set : collectPresetSets(*m_pPresets, type))
    {
        // collectPresetSets leaves out null nodes, so the node needs no check here; the phase may
        // still be null.
        if (!set.node->hasProperty("LCText"))
        {
            mgen_Log("[briefing]: set '%s' in phase '%s' has no LCText\n", set.node->name().c_str(),
                     set.phase ? set.phase->getName().c_str() : "");
            continue;
        }
        m_current = set;
        if (start < end)
            renderLines(output, start, end - 1, true);
        // Clearing the set makes a %%print_i18n after the block an error instead of a repeat of
        // the last set. A set chosen by an earlier %%ifexist is gone as well.
        m_current = PresetSet();
    }
    return end;
}

void BriefingTemplate::printLocalized(std::u16string& output, const std::string& name)
{
    if (!m_current.node || !m_current.phase)
    {
        mgen_Log("[briefing]:error: print_i18n outside of foreach block\n");
        return;
    }
    // The language set on the template wins, then the "$language" parameter; "eng" is used only
    // without parameters.
    std::string language = m_sLanguage;
    if (language.empty())
        language = m_pParameters ? m_pParameters->getString("$language") : std::string("eng");
    const LocalizationFile* file = m_current.phase->getLocalization(language);
    if (!file)
    {
        mgen_Log("[briefing]:error: phase '%s' has no localisation\n", m_current.phase->getName().c_str());
        return;
    }
    if (!m_current.node->hasProperty(name))
    {
        mgen_Log("[briefing]:error: no such property '%s' to be used by print_i18n\n", name.c_str());
        return;
    }
    // The property holds an index into the phase's localisation file, not the text itself.
    const int32_t index = m_current.node->getInt(name);
    std::u16string text;
    if (file->getText(index, text))
        output += text;
    else
        mgen_Log("[briefing]:error: no such index %d in localisation\n", index);
}

bool BriefingTemplate::isKnownName(const std::string& name) const
{
    std::u16string value;
    // Only the answer counts and the value is discarded, whereas substituteParameters goes by
    // whether the value is empty.
    return lookupBriefingParameterNarrow(m_pParameters, m_pVariables, name, value);
}

void BriefingTemplate::substituteParameters(std::u16string& output) const
{
    size_t position = 0;
    while (true)
    {
        const size_t open = output.find(u'{', position);
        if (open == std::u16string::npos)
            return;
        const size_t close = output.find(u'}', open + 1);
        if (close == std::u16string::npos)
        {
            mgen_Log("[briefing]: error, unmatched '{'\n");
            return;
        }
        // The name runs to the first '}' after the brace, so "{a{b}" asks for "a{b".
        const std::u16string name = output.substr(open + 1, close - open - 1);
        std::u16string value;
        lookupBriefingParameter(m_pParameters, m_pVariables, name, value);
        if (value.empty())
        {
            mgen_Log("[briefing]: error, unknown param '%s'\n", toUtf8(name).c_str());
            // Moving past the closing brace keeps the loop from finding the same unknown name
            // forever.
            position = close + 1;
            continue;
        }
        output.replace(open, close - open + 1, value);
        // In "To {$city}." the braces are at 3 and 9; a five-character value makes position 8, the
        // full stop, so braces inside a value are left alone.
        position = open + value.size();
    }
}
} // namespace MissionGeneratorSpace
