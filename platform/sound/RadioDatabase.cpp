/*
 * Turns a configuration text into radio records and answers lookups on them. Both load and parse
 * hand an error-free reader to absorb, which runs a CRadioParse over it; that collects records in
 * four maps of its own and stops at the first fault. Only a parse that succeeded is merged into
 * the database, where a key already present is replaced and the others stay. The find functions
 * return pointers into the database's maps, and ISoundManager forwards its lookups to the database
 * it holds.
 */
#include "platform/sound/RadioDatabase.h"

#include "platform/sound/Sound.h"

#include "platform/common/CfgReader.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace SoundEngine
{
namespace
{
constexpr const char* kTemplateBlock = "template";
// Three characters and the terminator fill the four bytes of SRadioTemplate::language.
constexpr size_t kMaxLanguage = 3;
// A sample key is a word of at most 31 characters and a country number.
constexpr size_t kMaxKey = 63;

// A whole decimal number within lo..hi.
bool readNumber(const SCFGValue* value, long lo, long hi, long& out)
{
    // The reader must have typed the value as an integer, and strtol must consume the whole text.
    // out is written only on success.
    if (!value || value->Type != CFGVAL_INT)
        return false;
    char* end = nullptr;
    const long v = std::strtol(value->Text, &end, 10);
    if (!end || *end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// Cuts the text to size - 1 characters and terminates it; size must be at least 1, or size - 1
// would wrap. A 40-character sample key keeps its first 31 characters in the 32-byte field.
void copyText(char* out, size_t size, const char* text)
{
    const size_t n = std::min(std::strlen(text), size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// The parse of one text: faults stop it, and nothing of it is kept.
class CRadioParse
{
public:
    explicit CRadioParse(const char* name) : m_sName(name) {}

    // Returns false so that a caller can report and give up in one statement. The stored text
    // looks like "radio.cfg:12: a line has at most 127 characters".
    bool fail(int line, const std::string& what)
    {
        m_sError = m_sName + ":" + std::to_string(line) + ": " + what;
        return false;
    }
    // Entries past the given voices are not touched; in a fresh record they are 0, which ends the
    // list. With eight voices there is no closing 0, so a walk over the list must also stop at
    // kVoiceCount.
    bool readVoices(const CFGVARIABLE& var, int firstValue, uint16_t (&out)[SRadioTemplate::kVoiceCount])
    {
        const int count = var.AllVals - firstValue;
        if (count > static_cast<int>(SRadioTemplate::kVoiceCount))
            return fail(var.uSrcLine, "more than 8 voices in '" + std::string(var.Name) + "'");
        for (int i = 0; i < count; ++i)
        {
            long voice = 0;
            // 0 is refused as a voice because it would end the list early.
            if (!readNumber(var.apVal[firstValue + i], 1, std::numeric_limits<uint16_t>::max(), voice))
                return fail(var.uSrcLine, "a voice is a number from 1 to 65535");
            out[i] = static_cast<uint16_t>(voice);
        }
        return true;
    }
    // Gathers speech records by country and text records by language in local maps, and passes
    // them on only after the whole block was read, since the priority may stand below the lines it
    // applies to.
    bool readTemplate(const CFGREADER& block)
    {
        const int line = block.GetSrcLine();
        const std::string name = block.GetParam();
        if (name.empty() || name.size() > CRadioDatabase::kMaxName)
            return fail(line, "a template needs a name of 1 to 31 characters");
        long priority = 0;
        std::map<int32_t, SRadioTemplate> speech;
        std::map<std::string, SRadioTemplate> texts;
        std::map<int32_t, std::pair<bool, bool>> voiceLists;
        SRadioTemplate base;
        copyText(base.name, sizeof(base.name), name.c_str());
        for (int i = 0; i < block.GetAllVars(); ++i)
        {
            const CFGVARIABLE& var = *block.GetVar(i);
            const std::string what = var.Name;
            // Reports the fault itself, so the caller just returns false. It has to run before
            // apVal is indexed.
            const auto needs = [&](int count) {
                return var.AllVals >= count || fail(var.uSrcLine, "'" + what + "' needs " + std::to_string(count) +
                                                                      " values");
            };
            if (what == "priority")
            {
                if (!needs(1))
                    return false;
                if (!readNumber(var.apVal[0], 0, 255, priority))
                    return fail(var.uSrcLine, "a priority is a number from 0 to 255");
            }
            else if (what == "speech" || what == "voices" || what == "voicesB")
            {
                long country = 0;
                if (!needs(2))
                    return false;
                if (!readNumber(var.apVal[0], std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max(), country))
                    return fail(var.uSrcLine, "'" + what + "' starts with a country number");
                // The three entry kinds share one record per country, in any order: the first to
                // name a country creates it from base, the others fill it in. "voices" for country
                // 7 followed by "speech" for country 7 gives one record with both; a country with
                // voices alone keeps an empty line.
                SRadioTemplate& record = speech.try_emplace(static_cast<int32_t>(country), base).first->second;
                record.country = static_cast<int32_t>(country);
                if (what == "speech")
                {
                    if (var.AllVals != 2 || std::strlen(var.apVal[1]->Text) > CRadioDatabase::kMaxLine)
                        return fail(var.uSrcLine, "'speech' is a country and a line of at most 127 characters");
                    copyText(record.line, sizeof(record.line), var.apVal[1]->Text);
                }
                else if (!readVoices(var, 1, what == "voices" ? record.voicesA : record.voicesB))
                    return false;
            }
            else if (what == "text")
            {
                // The count is tested before the first value is read; with no values the language
                // stays empty and the next check reports it.
                const std::string language = var.AllVals > 0 ? var.apVal[0]->Text : "";
                if (var.AllVals != 2 || language.empty() || language.size() > kMaxLanguage)
                    return fail(var.uSrcLine, "'text' is a language of 1 to 3 characters and a line");
                if (std::strlen(var.apVal[1]->Text) > CRadioDatabase::kMaxLine)
                    return fail(var.uSrcLine, "a line has at most 127 characters");
                SRadioTemplate record = base;
                record.country = -1;
                copyText(record.language, sizeof(record.language), language.c_str());
                copyText(record.line, sizeof(record.line), var.apVal[1]->Text);
                // A second line for the same language replaces the first.
                texts[language] = record;
            }
            else
                return fail(var.uSrcLine, "unknown template entry '" + what + "'");
        }
        if (block.GetAllBlocks() > 0)
            return fail(block.GetBlock(0)->GetSrcLine(), "a template holds no blocks");
        // priority was checked to lie within 0 to 255, so the cast loses nothing. A later template
        // block of the same name replaces the records of the countries it repeats and leaves the
        // others.
        for (auto& [country, record] : speech)
        {
            record.priority = static_cast<uint8_t>(priority);
            m_Speech[{name, country}] = record;
        }
        for (auto& [language, record] : texts)
        {
            record.priority = static_cast<uint8_t>(priority);
            m_Texts[{name, language}] = record;
        }
        return true;
    }
    // Without a third value, voice stays -1, the map key that stands for every voice, while the
    // record's voice field becomes 0. An explicit voice 0 also stores 0 in the field but is filed
    // under 0, so only the map key tells the two apart.
    bool readSample(const CFGVARIABLE& var)
    {
        long id = 0;
        long voice = -1;
        if (var.AllVals < 2 || var.AllVals > 3 || !*var.apVal[0]->Text || std::strlen(var.apVal[0]->Text) > kMaxKey ||
            !readNumber(var.apVal[1], 1, std::numeric_limits<uint16_t>::max(), id) ||
            (var.AllVals == 3 && !readNumber(var.apVal[2], 0, std::numeric_limits<uint16_t>::max(), voice)))
            return fail(var.uSrcLine, "'sample' is a key of 1 to 63 characters, an id from 1 to 65535 and "
                                      "optionally a voice");
        SRadioSample sample;
        copyText(sample.key, sizeof(sample.key), var.apVal[0]->Text);
        sample.sampleId = static_cast<uint16_t>(id);
        sample.voice = voice < 0 ? 0 : static_cast<uint16_t>(voice);
        // The map key holds the full text, up to 63 characters, so keys that agree in their first
        // 31 stay separate entries although their records show the same key.
        m_Samples[{var.apVal[0]->Text, static_cast<int32_t>(voice)}] = sample;
        return true;
    }
    bool readText(const CFGVARIABLE& var)
    {
        // The key and language must not be empty, but the text itself may be.
        if (var.AllVals != 3 || !*var.apVal[0]->Text || !*var.apVal[1]->Text ||
            std::strlen(var.apVal[1]->Text) > kMaxLanguage)
            return fail(var.uSrcLine, "'text' is a key, a language of 1 to 3 characters and the text");
        m_Words[{var.apVal[0]->Text, var.apVal[1]->Text}] = var.apVal[2]->Text;
        return true;
    }
    // Loose entries are read before the template blocks, wherever they stand in the text, so a
    // fault in an entry is reported ahead of one in an earlier block.
    bool read(const CFGREADER& reader)
    {
        for (int i = 0; i < reader.GetAllVars(); ++i)
        {
            const CFGVARIABLE& var = *reader.GetVar(i);
            const std::string what = var.Name;
            // The condition is true on failure; fail returns false, so an unknown name ends the
            // read as well.
            if (what == "sample" ? !readSample(var) : what == "text" ? !readText(var)
                                                                      : !fail(var.uSrcLine, "unknown entry '" + what + "'"))
                return false;
        }
        for (int i = 0; i < reader.GetAllBlocks(); ++i)
        {
            const CFGREADER& block = *reader.GetBlock(i);
            if (std::string(block.GetName()) != kTemplateBlock)
                return fail(block.GetSrcLine(), "unknown block '" + std::string(block.GetName()) + "'");
            if (!readTemplate(block))
                return false;
        }
        return true;
    }

    std::string m_sName;
    std::string m_sError;
    std::map<std::pair<std::string, int32_t>, SRadioTemplate> m_Speech;
    std::map<std::pair<std::string, std::string>, SRadioTemplate> m_Texts;
    std::map<std::pair<std::string, int32_t>, SRadioSample> m_Samples;
    std::map<std::pair<std::string, std::string>, std::string> m_Words;
};
} // namespace

bool CRadioDatabase::load(const char* path, std::string& error)
{
    const CFGREADER reader(path, true, true);
    if (reader.HasError())
    {
        error = reader.GetError();
        return false;
    }
    return absorb(reader, path, error);
}

bool CRadioDatabase::parse(const char* text, size_t length, const char* name, std::string& error)
{
    CFGREADER reader;
    if (!reader.ParseText(text, length, name) || reader.HasError())
    {
        error = reader.GetError();
        return false;
    }
    return absorb(reader, name, error);
}

// Merging starts only after the whole text was read, so a fault leaves the database as it was.
// error is written only on failure.
bool CRadioDatabase::absorb(const CFGREADER& reader, const char* name, std::string& error)
{
    CRadioParse parse(name ? name : "<text>");
    if (!parse.read(reader))
    {
        error = parse.m_sError;
        return false;
    }
    for (auto& [key, value] : parse.m_Speech)
        m_SpeechTemplates[key] = value;
    for (auto& [key, value] : parse.m_Texts)
        m_TextTemplates[key] = value;
    for (auto& [key, value] : parse.m_Samples)
        m_Samples[key] = value;
    // The names cross over here: the parse's m_Words are the localised texts and go to m_Texts,
    // while its own m_Texts are the text templates merged above.
    for (auto& [key, value] : parse.m_Words)
        m_Texts[key] = value;
    return true;
}

// Pointers handed out earlier by the find functions dangle after this.
void CRadioDatabase::clear()
{
    m_SpeechTemplates.clear();
    m_TextTemplates.clear();
    m_Samples.clear();
    m_Texts.clear();
}

// A null name is looked up as an empty one, which matches nothing because templates need a name.
// The record keeps its address until clear, but loading the same key again overwrites it in place.
const SRadioTemplate* CRadioDatabase::findSpeechTemplate(const char* name, int32_t country) const
{
    const auto found = m_SpeechTemplates.find({name ? name : "", country});
    return found == m_SpeechTemplates.end() ? nullptr : &found->second;
}

const SRadioTemplate* CRadioDatabase::findTextTemplate(const char* name, const char* language) const
{
    const auto found = m_TextTemplates.find({name ? name : "", language ? language : ""});
    return found == m_TextTemplates.end() ? nullptr : &found->second;
}

// A sample for the exact voice wins over the one for every voice. With "alpha" given as id 12 for
// every voice and id 13 for voice 4, voice 4 gets 13 and voice 7 gets 12.
const SRadioSample* CRadioDatabase::findSample(const char* key, int32_t voice) const
{
    const std::string text = key ? key : "";
    auto found = m_Samples.find({text, voice});
    if (found == m_Samples.end())
        found = m_Samples.find({text, kEveryVoice});
    return found == m_Samples.end() ? nullptr : &found->second;
}

// Returns the stored string's own characters; loading the same key and language again may move
// them, so fetch the pointer anew after a load.
const char* CRadioDatabase::findText(const char* key, const char* language) const
{
    const auto found = m_Texts.find({key ? key : "", language ? language : ""});
    return found == m_Texts.end() ? nullptr : found->second.c_str();
}

// Like the forwarders below, passes a null result straight on, and its pointers live no longer
// than the database's records.
const SRadioTemplate* ISoundManager::findSpeechTemplate(const char* name, int32_t country) const
{
    return m_RadioDatabase.findSpeechTemplate(name, country);
}

const SRadioTemplate* ISoundManager::findTextTemplate(const char* name, const char* language) const
{
    return m_RadioDatabase.findTextTemplate(name, language);
}

const SRadioSample* ISoundManager::findRadioSample(const char* key, int32_t voice) const
{
    return m_RadioDatabase.findSample(key, voice);
}

const char* ISoundManager::findRadioText(const char* key, const char* language) const
{
    return m_RadioDatabase.findText(key, language);
}
} // namespace SoundEngine
