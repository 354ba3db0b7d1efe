#pragma once
// The radio database of the sound library: phrase templates (the speech
// line by template name and speaker country, the text line by template
// name and language), voice samples by key and voice, and the localised
// radio texts by key and language. The records keep the library's layout:
// callers read them by field.
//
// The stand-in reads the database from a text of the common configuration
// syntax (README.md, "Radio database").
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class CFGREADER;

namespace SoundEngine
{
// A phrase template record.
struct SRadioTemplate
{
    static constexpr size_t kNameSize = 32;
    static constexpr size_t kLineSize = 128;
    static constexpr size_t kVoiceCount = 8;

    char name[kNameSize] = {};
    uint8_t priority = 0;
    uint8_t reserved[3] = {};
    int32_t country = 0;  // speech templates; -1 for a text template
    char language[4] = {}; // text templates; "" for a speech template
    char line[kLineSize] = {};
    uint16_t voicesA[kVoiceCount] = {}; // the template's voices; the list ends at the first 0
    uint16_t voicesB[kVoiceCount] = {}; // the voices of speakers with the second voice set
};
static_assert(offsetof(SRadioTemplate, priority) == 32 && offsetof(SRadioTemplate, line) == 44 &&
                  offsetof(SRadioTemplate, voicesA) == 172 && offsetof(SRadioTemplate, voicesB) == 188,
              "a template record keeps the library's layout");

// A voice sample record: the sample id of a key in one voice.
struct SRadioSample
{
    char key[32] = {}; // the key, cut to 31 characters here
    uint16_t sampleId = 0;
    uint16_t voice = 0;
};
static_assert(offsetof(SRadioSample, sampleId) == 32, "a sample record keeps the library's layout");

class CRadioDatabase
{
public:
    // Template names longer than 31 characters, lines longer than 127 and
    // more than eight voices in a list are faults of the text.
    static constexpr size_t kMaxName = SRadioTemplate::kNameSize - 1;
    static constexpr size_t kMaxLine = SRadioTemplate::kLineSize - 1;

    // Reads a database file and adds it to this one; false, with error
    // "<file>:<line>: <what>" and the database unchanged, when the file is
    // missing or not valid.
    bool load(const char* path, std::string& error);
    // The same from text in memory; name is used in the error.
    bool parse(const char* text, size_t length, const char* name, std::string& error);
    void clear();

    // The speech template of that name for speakers of that country, or null.
    const SRadioTemplate* findSpeechTemplate(const char* name, int32_t country) const;
    // The text template of that name in that language, or null.
    const SRadioTemplate* findTextTemplate(const char* name, const char* language) const;
    // The sample of the key in that voice; a key given for every voice
    // answers any voice it has no sample of its own for. Null when none.
    const SRadioSample* findSample(const char* key, int32_t voice) const;
    // The text of the key in that language, or null.
    const char* findText(const char* key, const char* language) const;

    size_t getTemplateCount() const { return m_SpeechTemplates.size() + m_TextTemplates.size(); }
    size_t getSampleCount() const { return m_Samples.size(); }
    size_t getTextCount() const { return m_Texts.size(); }

private:
    static constexpr int32_t kEveryVoice = -1;
    bool absorb(const CFGREADER& reader, const char* name, std::string& error);

    using TSpeechKey = std::pair<std::string, int32_t>;
    using TLanguageKey = std::pair<std::string, std::string>;
    // Voice -1 stands for every voice.
    using TSampleKey = std::pair<std::string, int32_t>;

    std::map<TSpeechKey, SRadioTemplate> m_SpeechTemplates;
    std::map<TLanguageKey, SRadioTemplate> m_TextTemplates;
    std::map<TSampleKey, SRadioSample> m_Samples;
    std::map<TLanguageKey, std::string> m_Texts;
};
} // namespace SoundEngine
