#pragma once
// MissionGeneratorSpace::LocalizationFile: the texts a block brings in one
// language, read from "<block path without extension>.<language code>":
// UTF-16 little-endian, a byte-order mark U+FEFF, then one entry per line,
//
//     5:Hello<CR><LF>
//     7:World<CR><LF>
//
// a decimal index (leading white space skipped), ':' and the text up to the
// line end; a carriage return before the line feed is not part of the text.
// A last line without a line feed has an empty text. A later line with the
// same index replaces the text of an earlier one.
//
// The entries of a phase's file are copied into the mission's text table at
// the mission base: file index i lands at base + i - lowest index.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace MissionGeneratorSpace
{
// The generator's languages, always in this order.
inline constexpr std::array<const char*, 7> kLanguageCodes = {"eng", "rus", "ger", "pol", "fra", "spa", "chs"};
// The mission's texts by mission index, of the mission's language.
using MissionTextTable = std::map<uint32_t, std::u16string>;

class LocalizationFile
{
public:
    // The lowest index before the first entry; an entry of that index is skipped.
    static constexpr uint64_t kNoIndex = 4294967295u;

    // Loads the file and, when it holds more than the mark and four
    // characters, indexes it; a shorter file is reported as empty.
    explicit LocalizationFile(const std::string& path);
    LocalizationFile(const LocalizationFile&) = delete;
    LocalizationFile& operator=(const LocalizationFile&) = delete;

    // The whole file as UTF-16; false (the text empty) when it does not open
    // or its size is unknown or odd.
    bool load(const std::string& path);
    // The entries of the text; a fault ends the indexing, what was read stays.
    void parse();
    // The text of a file index; false when it has none.
    bool getText(int32_t index, std::u16string& text) const;
    // Every entry into the table at the mission base; false without a table
    // or without entries.
    bool applyToMission(MissionTextTable* table) const;

    // The file's text: the waypoint tokens are replaced in it, then it is
    // indexed again.
    std::u16string& text() { return m_text; }
    const std::u16string& text() const { return m_text; }
    const std::map<int32_t, std::u16string>& entries() const { return m_entries; }
    uint64_t lowestIndex() const { return m_uLowest; }
    uint64_t highestIndex() const { return m_uHighest; }
    uint64_t entryCount() const { return m_uCount; }
    void setMissionBase(uint64_t base) { m_uMissionBase = base; }
    uint64_t missionBase() const { return m_uMissionBase; }

private:
    struct Line
    {
        int32_t index = 0;
        std::u16string text;
        size_t next = 0; // where the next line starts; npos after the last
    };
    // The entry of the line at position; false when no ':' follows.
    bool readLine(size_t position, Line& line) const;

    std::u16string m_text;
    std::map<int32_t, std::u16string> m_entries;
    uint64_t m_uHighest = 0;
    uint64_t m_uLowest = kNoIndex;
    uint64_t m_uCount = 0;
    uint64_t m_uMissionBase = 0;
};
} // namespace MissionGeneratorSpace
