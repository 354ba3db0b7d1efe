/*
 * Expands one-line phrase templates into sample ids or display text. The constructor fills a map
 * from token to chunk, and each chunk reads its configuration as it is registered. The two
 * generate methods first make sure a mission is bound, then look up their own template and pass it
 * to expandLine, which hands every word in order to a chunk. A mode flag tells the chunks which
 * output is wanted, and the other output goes to a scratch variable. Text gets a last pass through
 * tidyText.
 */
#include "simulation/RadioPhraseGenerator.h"

#include "simulation/GameChat.h"
#include "simulation/PhraseChunkIdentity.h"
#include "simulation/PhraseChunkMap.h"
#include "simulation/PhraseChunkMeasures.h"
#include "simulation/PhraseChunkTarget.h"
#include "simulation/SimulationThread.h"

#include "platform/common/CfgReader.h"
#include "platform/sound/Sound.h"

#include <cstring>

namespace SimulationSystem
{
namespace
{
// Directions of targets closer than this are not said.
constexpr float kDirectionThreshold = 500.0f;
// The named arguments that select a word, each with its own chunk.
constexpr const char* kArgumentNames[] = {"road",      "speed", "angleNum", "direction", "interval",
                                          "ammo",      "formation", "ammotype", "ammoleft"};

// NUL counts as a separator so that splitWords closes the last word by the same test as the
// others.
bool isSeparator(char c) { return c == '\0' || c == '\t' || c == ' '; }
} // namespace

// The configuration must be open before the body runs, because registerChunk reads from it. It is
// also declared before m_Tokens, so the chunks are destroyed before it.
CPhraseGenerator::CPhraseGenerator(SoundEngine::ISoundManager* soundManager, IGameMission* mission, CGameChat* chat,
                                   const char* path)
    : m_pSoundManager(soundManager), m_pMission(mission), m_pChat(chat),
      m_pConfig(std::make_unique<CFGREADER>(path, true, false))
{
    // The type_identity argument carries the chunk type, letting an ordinary call choose T.
    // Arguments after it are appended to the three pointers that every chunk receives.
    const auto make = [this]<class T, class... A>(std::type_identity<T>, A... extra) {
        registerChunk(std::make_unique<T>(m_pSoundManager, m_pMission, m_pChat, extra...));
    };
    make(std::type_identity<CPhraseBaseChunk>{});
    make(std::type_identity<CPhraseAltChunk>{});
    make(std::type_identity<CPhraseDistanceChunk>{});
    make(std::type_identity<CPhraseDirectionChunk>{}, kDirectionThreshold);
    make(std::type_identity<CPhraseAbsDirectionChunk>{}, kDirectionThreshold);
    make(std::type_identity<CPhraseCompasDirectionChunk>{}, kDirectionThreshold);
    make(std::type_identity<CPhraseDirectionHeightChunk>{});
    make(std::type_identity<CPhraseWindChunk>{});
    make(std::type_identity<CPhraseMyIdChunk>{});
    make(std::type_identity<CPhraseAMyIdChunk>{});
    make(std::type_identity<CPhraseMySubIdChunk>{});
    make(std::type_identity<CPhraseAMySubIdChunk>{});
    make(std::type_identity<CPhraseRecipientIdChunk>{});
    make(std::type_identity<CPhraseRecipientNumIdChunk>{});
    make(std::type_identity<CPhraseARecipientIdChunk>{});
    make(std::type_identity<CPhraseMapChunk>{});
    make(std::type_identity<CPhraseSubAbsDirectionChunk>{}, 0.0f);
    make(std::type_identity<CPhraseSubDirectionClockChunk>{}, 0.0f);
    make(std::type_identity<CPhraseSubTDistanceChunk>{});
    make(std::type_identity<CPhraseTGTChunk>{});
    make(std::type_identity<CPhraseCoordsChunk>{});
    // One class serves all these names; the name passed in is what tells the instances apart.
    for (const char* name : kArgumentNames)
        make(std::type_identity<CPhraseArgChunk>{}, std::string(name));
}

// Defined here, where CfgReader.h is included, because the unique_ptr members need complete types
// to delete what they own.
CPhraseGenerator::~CPhraseGenerator() = default;

// The configuration is loaded before the token is asked for, so a token that depends on it is
// already final. If two chunks give the same token, the later one replaces and destroys the
// earlier.
void CPhraseGenerator::registerChunk(std::unique_ptr<CPhraseBaseChunk> chunk)
{
    chunk->loadConfig(*m_pConfig);
    std::string token = chunk->getToken();
    m_Tokens[std::move(token)] = std::move(chunk);
}

CPhraseBaseChunk* CPhraseGenerator::findChunk(const std::string& token) const
{
    const auto found = m_Tokens.find(token);
    return found == m_Tokens.end() ? nullptr : found->second.get();
}

// Once bound, the mission is not looked up again. Chunks built while it was null hold a null
// pointer of their own, so a late binding has to be passed on to each of them.
bool CPhraseGenerator::ensureMission()
{
    if (m_pMission)
        return true;
    const auto* owner = m_pChat ? dynamic_cast<CSimulationThread*>(m_pChat->getOwner()) : nullptr;
    IGameMission* mission = owner ? owner->getMission() : nullptr;
    if (!mission)
        return false;
    m_pMission = mission;
    for (auto& [token, chunk] : m_Tokens)
        chunk->setMission(mission);
    return true;
}

// Takes the text between neighbouring separators. For "A  B" separators are met at 1, 2 and 4: the
// gap from -1 to 1 gives "A", the gap from 1 to 2 gives nothing, and the gap from 2 to 4 gives
// "B". A null line gives no words.
std::vector<std::string> CPhraseGenerator::splitWords(const char* line)
{
    std::vector<std::string> words;
    if (!line)
        return words;
    // b: the last separator; the scan includes the terminating NUL.
    ptrdiff_t b = -1;
    for (ptrdiff_t i = 0;; ++i)
    {
        if (!isSeparator(line[i]))
            continue;
        // Neighbouring separators differ by 1 and enclose no word, so runs of blanks make no empty
        // entries. What is cut off a long word is dropped and does not become a word of its own.
        if (i - b > 1)
            words.emplace_back(line + b + 1, std::min<size_t>(static_cast<size_t>(i - b - 1), kMaxWord));
        b = i;
        if (line[i] == '\0')
            break;
    }
    return words;
}

void CPhraseGenerator::expandLine(const SoundEngine::SRadioTemplate& phraseTemplate, TPhraseSamples& samples,
                                  std::string& text, const SPhraseActor& speaker, const SPhraseActor& addressee,
                                  TPhraseVector vector, bool textMode, const SUVarValues* arguments)
{
    // The record's line may fill its field: read no further than the field.
    const std::string line(phraseTemplate.line, strnlen(phraseTemplate.line, sizeof(phraseTemplate.line)));
    for (const std::string& word : splitWords(line.c_str()))
    {
        CPhraseBaseChunk* chunk = findChunk(word);
        // A word without a chunk of its own goes to the "$CHUNK" one, which still receives the
        // original word. If that is not registered either, the word is skipped.
        if (!chunk)
            chunk = findChunk("$CHUNK");
        if (chunk)
            chunk->expand(word.c_str(), samples, text, phraseTemplate, speaker, addressee, vector, textMode,
                          arguments);
    }
}

// The buffer's first byte and byteCount are cleared first, so every early return reports an empty
// phrase. The template is chosen by the speaker's country.
void CPhraseGenerator::generateSamples(uint8_t* buffer, int32_t capacity, int32_t& byteCount, int32_t& priority,
                                       const char* templateName, const SPhraseActor& speaker,
                                       const SPhraseActor& addressee, TPhraseVector vector,
                                       const SUVarValues* arguments)
{
    if (buffer && capacity > 0)
        buffer[0] = 0;
    byteCount = 0;
    if (!ensureMission())
        return;
    const char* name = templateName ? templateName : "";
    const SoundEngine::SRadioTemplate* phraseTemplate =
        m_pSoundManager ? m_pSoundManager->findSpeechTemplate(name, speaker.country) : nullptr;
    if (!phraseTemplate)
    {
        radioAssert(m_pChat, "RADIO: generateText() Template %s (%d) NOT FOUND\n", name, speaker.country);
        return;
    }
    priority = phraseTemplate->priority;
    TPhraseSamples samples;
    std::string scratch;
    expandLine(*phraseTemplate, samples, scratch, speaker, addressee, vector, false, arguments);
    // The copy is all or nothing: 5 ids need 10 bytes, so a capacity of 8 copies none and leaves
    // byteCount at 0. The priority has already been set by then.
    const size_t n = samples.size() * sizeof(uint16_t);
    if (!buffer || capacity < 0 || n > static_cast<size_t>(capacity))
        return;
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n > 0)
        std::memcpy(buffer, samples.data(), n);
    byteCount = static_cast<int32_t>(n);
}

// The template is chosen by the current language, not by the speaker's country as for the samples.
void CPhraseGenerator::generateText(std::string& text, const char* templateName, const SPhraseActor& speaker,
                                    const SPhraseActor& addressee, TPhraseVector vector,
                                    const SUVarValues* arguments)
{
    text.clear();
    if (!ensureMission())
        return;
    const auto* owner = m_pChat ? dynamic_cast<CSimulationThread*>(m_pChat->getOwner()) : nullptr;
    const std::string language = owner ? owner->getLanguage() : std::string();
    const char* name = templateName ? templateName : "";
    const SoundEngine::SRadioTemplate* phraseTemplate =
        m_pSoundManager ? m_pSoundManager->findTextTemplate(name, language.c_str()) : nullptr;
    if (!phraseTemplate)
    {
        radioAssert(m_pChat, "RADIO: generateText() Template %s (%s) NOT FOUND\n", name, language.c_str());
        return;
    }
    TPhraseSamples scratch;
    expandLine(*phraseTemplate, scratch, text, speaker, addressee, vector, true, arguments);
    tidyText(text);
}

// The order of the pairs matters. Blank runs shrink first, because the second pass removes just
// one blank before a comma; commas come last, because removing blanks can bring them together.
// "Two , ,  one" becomes "Two , , one", then "Two,, one", then "Two, one".
void CPhraseGenerator::tidyText(std::string& text)
{
    // A text of blanks alone has no first character to keep and is erased whole.
    const size_t lead = text.find_first_not_of(' ');
    text.erase(0, lead == std::string::npos ? text.size() : lead);
    // Each pass removes the first character of every pair, runs included.
    for (const char* pair : {"  ", " ,", ",,"})
        for (size_t at = text.find(pair); at != std::string::npos; at = text.find(pair, at))
            text.erase(at, 1);
}
} // namespace SimulationSystem
