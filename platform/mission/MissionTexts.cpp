// The texts of a mission made in code and its save in both formats.
#include "platform/mission/Mission.h"

#include "platform/common/CfgReader.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace MissionManagerSpace
{
namespace
{
// Saves a mission made in code as .mission and .msnbin, then writes its texts in UTF-16 to a file
// beside them whose extension is the language. quickSaveMissionBothFormats drives this: it checks
// file name and language, copies name and description into the mission as single UTF-8 lines, and
// saves both formats before the text file. The startup.cfg lookup accepts a language by the same
// check as the save.
constexpr const char* kDefaultLanguage = "eng";
constexpr uint32_t kNameId = 0;
constexpr uint32_t kDescId = 1;
// Highest of the ids filled from the mission itself; table texts are saved only above it.
constexpr uint32_t kAuthorId = 2;

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        // U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One line of the mission file: UTF-8, a line break as "<br>", other
// control characters (which the file cannot hold) left out; a lone
// surrogate becomes U+FFFD.
std::string fileLine(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char32_t c = text[i];
        if (c == u'\n')
        {
            out += "<br>";
            continue;
        }
        if (c < 0x20 || c == 0x7F)
            continue;
        // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; ++i consumes the
        // second half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        appendUtf8(out, c);
    }
    return out;
}

// The text file line "id:text" in UTF-16, a line break as "<br>".
void appendTextLine(std::u16string& out, uint32_t id, const std::u16string& text)
{
    for (char c : std::to_string(id))
        out += static_cast<char16_t>(c);
    out += u':';
    // Dropping the carriage return turns "\r\n" into one "<br>", so each text stays on its own
    // line.
    for (char16_t c : text)
    {
        if (c == u'\n')
            out += u"<br>";
        else if (c != u'\r')
            out += c;
    }
    out += u"\r\n";
}

// A language extension names a file beside the mission: letters and digits only.
bool isLanguageExtension(const std::string& language)
{
    // One to eight characters pass; dots and path separators do not.
    if (language.empty() || language.size() > 8)
        return false;
    for (char c : language)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

std::string withoutMissionExtension(const std::string& path)
{
    for (const char* extension : {".mission", ".msnbin"})
    {
        const size_t length = std::strlen(extension);
        // The strict comparison keeps a path that is just ".mission" whole instead of making it
        // empty.
        if (path.size() > length && path.compare(path.size() - length, length, extension) == 0)
            return path.substr(0, path.size() - length);
    }
    return path;
}
} // namespace

std::string MultiLanguageLocalizationTable::getLocalizatinExtFromStartupCFG()
{
    CFGREADER startup("startup.cfg", true, true);
    std::string language = kDefaultLanguage;
    for (int i = 0; i < startup.GetAllBlocks(); ++i)
    {
        const CFGREADER* block = startup.GetBlock(i);
        if (block && std::strcmp(block->GetName(), "interface") == 0)
        {
            // A missing or malformed value keeps the language found so far; with several interface
            // blocks the last valid one wins.
            const char* value = block->GetVarString("language", "");
            if (value && isLanguageExtension(value))
                language = value;
        }
    }
    return language;
}

const std::map<uint32_t, std::u16string>* MultiLanguageLocalizationTable::getTexts(const std::string& language) const
{
    const auto found = m_Texts.find(language);
    return found == m_Texts.end() ? nullptr : &found->second;
}

void MissionManager::setCurrentLocalizationExt(const std::string& language, bool& changed)
{
    // Must be compared before the assignment, or it would always be false.
    changed = language != m_sLanguage;
    m_sLanguage = language;
}

bool MissionManager::quickSaveMissionBothFormats()
{
    if (m_sMissionFile.empty())
    {
        m_sLastError = "no mission file given";
        return false;
    }
    if (!isLanguageExtension(m_sLanguage))
    {
        m_sLastError = "'" + m_sLanguage + "' is no language extension";
        return false;
    }
    if (!m_pMission)
        createMission();
    Mission& mission = *m_pMission;
    // A copy is edited and set back before saving, so both formats get the current texts.
    MissionDesc desc = mission.getDescription();
    desc.title = fileLine(mission.getLCName());
    desc.description = fileLine(mission.getLCDesc());
    mission.setDescription(desc);

    const std::string base = withoutMissionExtension(m_sMissionFile);
    // The first failed save ends the loop; a .mission already written stays.
    for (const char* extension : {".mission", ".msnbin"})
        if (!saveMission(base + extension, m_sLastError))
            return false;

    // Byte order mark; with the low byte written first below it becomes FF FE, marking
    // little-endian.
    std::u16string texts = u"\xFEFF";
    appendTextLine(texts, kNameId, mission.getLCName());
    appendTextLine(texts, kDescId, mission.getLCDesc());
    appendTextLine(texts, kAuthorId, mission.getLCAuthor());
    if (const auto* table = mission.getLocalizationTable().getTexts(m_sLanguage))
        for (const auto& [id, text] : *table)
            if (id > kAuthorId)
                appendTextLine(texts, id, text);
    const std::string textPath = base + "." + m_sLanguage;
    // Binary mode stops line end translation from inserting bytes into the UTF-16 units.
    std::ofstream file(textPath, std::ios::binary | std::ios::trunc);
    for (char16_t c : texts)
    {
        file.put(static_cast<char>(c & 0xFF));
        file.put(static_cast<char>(c >> 8));
    }
    // A failed open is caught here too, since the stream stays in its failed state through the
    // writes.
    if (!file.good())
    {
        m_sLastError = textPath + ": cannot write file";
        return false;
    }
    return true;
}
} // namespace MissionManagerSpace
