/*
 * Loads a UTF-16 text file into memory, indexes its numbered lines and copies them into a
 * mission's text table. Loading and indexing are separate steps: the text may be edited in
 * between, and parse must then run again to renew the entries and the lowest index. The copy step
 * walks the text itself with the same line reader, but takes its offset from the lowest index the
 * last parse found.
 */
#include "missiongen/template/LocalizationFile.h"

#include "missiongen/base/GeneratorLog.h"
#include "platform/common/Packages.h"

#include <memory>

namespace MissionGeneratorSpace
{
namespace
{
constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr size_t kShortestText = 5;
// Even, so a full chunk never splits a UTF-16 unit.
constexpr int32_t kChunkBytes = 200;

bool isWideSpace(char16_t c)
{
    // The range from tab to carriage return includes the line feed, so blank lines before an entry
    // are skipped as part of its index.
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The decimal number at the start of the text (white space and a sign
// first); the digits wrap as unsigned 32-bit arithmetic does.
int32_t readWideInt(std::u16string_view text)
{
    size_t at = 0;
    while (at < text.size() && isWideSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    // Without digits the result is 0. The text "-1" wraps to 4294967295, which equals kNoIndex, so
    // such a line is skipped later.
    uint32_t value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        value = value * 10u + static_cast<uint32_t>(text[at] - u'0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}
} // namespace

LocalizationFile::LocalizationFile(const std::string& path)
{
    if (!load(path))
        return;
    if (m_text.size() > kShortestText)
        parse();
    else
        mgen_Log("[i18n]:warning: empty localization file %s, ignoring\n", path.c_str());
}

bool LocalizationFile::load(const std::string& path)
{
    m_text.clear();
    std::unique_ptr<CPackageFile> file(CPackageManager::inst()->open(path));
    if (!file)
        return false;
    const int32_t size = file->size();
    // Tested before the parity check, which -1 would also fail, but with a less fitting message.
    if (size == -1)
    {
        mgen_Log("[i18n]:error: failed to query size of localization file '%s'\n", path.c_str());
        return false;
    }
    if (size % 2 != 0)
    {
        mgen_Log("[i18n]:error: incorrect file size %ld of file '%s'\n", static_cast<long>(size), path.c_str());
        return false;
    }
    const size_t units = static_cast<size_t>(size) / 2;
    m_text.reserve(units + 1);
    uint8_t chunk[kChunkBytes];
    for (int32_t got = file->read(chunk, kChunkBytes); got > 0; got = file->read(chunk, kChunkBytes))
        for (int32_t i = 0; i + 1 < got; i += 2)
            m_text.push_back(static_cast<char16_t>(chunk[i] | (chunk[i + 1] << 8)));
    // A read that ends early is padded with zero units, so the length matches the reported size.
    m_text.resize(units, u'\0');
    return true;
}

bool LocalizationFile::readLine(size_t position, Line& line) const
{
    // Only the first ':' separates index and text, so a text may contain more of them.
    const size_t colon = m_text.find(u':', position);
    if (colon == std::u16string::npos)
        return false;
    line.index = readWideInt(std::u16string_view(m_text).substr(position, colon - position));
    const size_t feed = m_text.find(u'\n', colon + 1);
    line.text.clear();
    line.next = std::u16string::npos;
    if (feed == std::u16string::npos)
        return true; // a last line without its line feed has no text
    // With "5:Hi", a carriage return and a line feed starting at position 1, colon is 2 and feed
    // is 6; end drops to 5, the text has 5 - 2 - 1 = 2 characters and the next line starts at 7.
    size_t end = feed;
    // Only a carriage return is dropped: a line ended by a line feed alone
    // keeps its last character.
    if (end > colon + 1 && m_text[end - 1] == u'\r')
        --end;
    line.text = m_text.substr(colon + 1, end - colon - 1);
    line.next = feed + 1;
    return true;
}

void LocalizationFile::parse()
{
    m_entries.clear();
    m_uLowest = kNoIndex;
    m_uHighest = 0;
    m_uCount = 0;
    if (m_text.empty())
    {
        mgen_Log("[i18n]:error: localization data is not set\n");
        return;
    }
    if (m_text[0] != kByteOrderMark)
    {
        mgen_Log("[i18n]:error: incorrect localization file format, ignoring file\n");
        return;
    }
    Line line;
    for (size_t position = 1; position < m_text.size(); position = line.next)
    {
        if (!readLine(position, line))
        {
            mgen_Log("[i18n]:error: expected ':'\n");
            mgen_Log("[i18n]:error: unexpected end of file, ignoring last index\n");
            return;
        }
        // Widened through uint32_t, so -2 counts as 4294967294 and not as a sign-extended 64-bit
        // value.
        const uint64_t index = static_cast<uint32_t>(line.index);
        if (index != kNoIndex)
        {
            // Counts lines, not distinct indexes: two lines with index 5 add 2 here but leave one
            // entry.
            ++m_uCount;
            if (index < m_uLowest)
                m_uLowest = index;
            if (index > m_uHighest)
                m_uHighest = index;
            m_entries[line.index] = line.text;
        }
        if (line.next == std::u16string::npos)
            return;
    }
}

bool LocalizationFile::getText(int32_t index, std::u16string& text) const
{
    const auto found = m_entries.find(index);
    if (found == m_entries.end())
        return false;
    text = found->second;
    return true;
}

bool LocalizationFile::applyToMission(MissionTextTable* table) const
{
    if (!table)
        return false;
    if (m_text.empty())
    {
        mgen_Log("[i18n]:error: localization data is not set\n");
        return true;
    }
    // The lowest index is still kNoIndex when the last parse indexed nothing, for instance because
    // the mark was absent, or when none has run.
    if (m_uLowest == kNoIndex)
    {
        mgen_Log("[i18n]:error: localization data is incorrect\n");
        return false;
    }
    Line line;
    unsigned long entry = 1;
    for (size_t position = 1; position < m_text.size(); position = line.next, ++entry)
    {
        if (!readLine(position, line))
        {
            mgen_Log("[i18n]:error: unexpected end of file, ignoring last index (index: %lu)\n", entry);
            return true;
        }
        const uint32_t index = static_cast<uint32_t>(line.index);
        // With base 100 and lowest index 5, file index 7 lands at 100 + 7 - 5 = 102.
        if (index != kNoIndex)
            (*table)[static_cast<uint32_t>(m_uMissionBase + index - m_uLowest)] = line.text;
        if (line.next == std::u16string::npos)
            break;
    }
    return true;
}
} // namespace MissionGeneratorSpace
