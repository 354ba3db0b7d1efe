#pragma once
// MissionGeneratorSpace::BriefingTemplate: a briefing or route point text
// made from a UTF-8 template file (a byte-order mark is skipped). Every line
// is text appended to the output without separator, except empty lines and
// the directives at the start of a line:
//
//     %%if $playercountryid == 101      lines up to %%else / %%endif
//     %%ifexist $city                   a variable, a parameter, or a preset
//     %%ifexist PlayerPrimaryAction     type with a set (then the current set)
//     %%else
//     %%endif
//     %%foreach EnemyForces             the body once per preset set of the
//     %%print_i18n LCText               type that has "LCText"; print_i18n
//     %%endfor                          appends the set's localised text
//     %%exit, %%echo                    nothing
//
// Conditionals nest 31 deep; blocks do not nest (a block ends at its first
// "%%endfor"; a "%%foreach" inside a body produces nothing). A stray
// "%%endfor" is text. After rendering, every {name} of the output becomes
// the value of the briefing variable or mission parameter of that name.
#include "missiongen/base/PropertyNode.h"
#include "missiongen/base/WidePropertyNode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace MissionGeneratorSpace
{
class Phase;

// A preset description set of a phase's group ("MCU_H_PresetDescription").
struct PresetSet
{
    Phase* phase = nullptr;
    PropertyNode* node = nullptr;
};
using PresetSets = std::vector<PresetSet>;

// Preset description types; kNoPresetType also stands for no type.
constexpr int32_t kNoPresetType = 1000;
// The last-line value of render that means the whole template.
constexpr size_t kWholeTemplate = 12345678;

// The code of a type name (white space before it skipped): 1000 for an
// empty name and, reported, for a name that is not a type.
int32_t presetTypeFromName(const char* text);
// The sets, in order, not marked removed, whose "PresetType" is the code.
PresetSets collectPresetSets(const PresetSets& sets, int32_t code);
// UTF-8 bytes into at most size - 1 UTF-16 characters and a terminating 0
// (size at least 1); a byte that starts no sequence becomes U+FFFD, a
// sequence cut off by the end ends the conversion. Answers the characters
// written before the 0.
size_t utf8ToWide(const char* source, size_t count, char16_t* destination, size_t size);
// The same, at most limit characters, appended to the text.
void appendUtf8(std::u16string& text, std::string_view source, size_t limit);

class BriefingTemplate
{
public:
    // Loads the file through the package manager; an unreadable file or
    // header gives an empty template. None of the pointers is owned.
    BriefingTemplate(const std::string& path, const PropertyNode* parameters, const WidePropertyNode* variables,
                     const PresetSets* presets);

    void setLanguage(std::string language) { m_sLanguage = std::move(language); }
    // Lines first to last (0-based, inclusive; kWholeTemplate for all) into
    // the output; false only without mission parameters.
    bool render(std::u16string& output, size_t first, size_t last);
    // Every {name} with a non-empty value replaced (values are not scanned
    // again); unknown names stay and are reported; an unmatched '{' ends it.
    void substituteParameters(std::u16string& output) const;

    const std::vector<std::string>& lines() const { return m_lines; }

private:
    // Renders [first, last] with a fresh condition stack.
    void renderLines(std::u16string& output, size_t first, size_t last, bool inBlock);
    // The "%%foreach" at that line; answers the line rendering goes on at.
    size_t expandBlock(std::u16string& output, size_t line, size_t last);
    void printLocalized(std::u16string& output, const std::string& name);
    bool isKnownName(const std::string& name) const;

    std::vector<std::string> m_lines;
    const PropertyNode* m_pParameters;
    const WidePropertyNode* m_pVariables;
    const PresetSets* m_pPresets;
    PresetSet m_current;
    std::string m_sLanguage;
};
} // namespace MissionGeneratorSpace
