/*
 * Turns one word of a radio phrase into output: expand picks a voice for the speaker, then say
 * sends the key either to addText, which appends a localised string, or to addSample, which
 * appends a sample id. Derived chunks reuse say, chooseVoice and readWordList, and because addText
 * and addSample are virtual, overriding them also changes what say does. An item that is not found
 * is reported through radioAssert and left out, so the phrase comes out shorter instead of
 * stopping.
 */
#include "simulation/PhraseChunkBase.h"

#include "simulation/GameChat.h"
#include "simulation/SimulationThread.h"

#include "platform/common/CfgReader.h"
#include "platform/core/Print.h"
#include "platform/sound/Sound.h"
#include "platform/win/DebugOutput.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// A report is formatted into this many characters, its end cut.
constexpr size_t kAssertSize = 128;
} // namespace

void radioAssert(const CGameChat* chat, const char* format, ...)
{
    if (!chat || !chat->isRadioDebug())
        return;
    char message[kAssertSize];
    va_list args;
    va_start(args, format);
    // At most 127 characters of the report survive, since vsnprintf keeps the last place for the
    // terminator.
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    OutputDebugStringA(message);
    CGPrintf("Radio debug ASSERT: %s", message);
}

CPhraseBaseChunk::CPhraseBaseChunk(SoundEngine::ISoundManager* soundManager, IGameMission* mission, CGameChat* chat)
    : m_pSoundManager(soundManager), m_pMission(mission), m_pChat(chat)
{
}

CPhraseBaseChunk::~CPhraseBaseChunk() = default;

void CPhraseBaseChunk::loadConfig(const CFGREADER&) {}

std::string CPhraseBaseChunk::getToken() const { return "$CHUNK"; }

void CPhraseBaseChunk::expand(const char* word, TPhraseSamples& samples, std::string& text,
                              const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                              const SPhraseActor&, TPhraseVector, bool textMode, const SUVarValues*)
{
    say(word ? word : "", chooseVoice(phraseTemplate, speaker), speaker, textMode, samples, text);
}

void CPhraseBaseChunk::addSample(const char* name, int32_t voice, int32_t number, TPhraseSamples& samples)
{
    if (!name || !*name)
        return;
    // The country is glued to the stem: "two" for country 3 looks up "two3". The voice is not part
    // of the key; it goes to the lookup on its own.
    const std::string key = name + std::to_string(number);
    const SoundEngine::SRadioSample* sample =
        m_pSoundManager ? m_pSoundManager->findRadioSample(key.c_str(), voice) : nullptr;
    if (sample)
        samples.push_back(sample->sampleId);
    else
        radioAssert(m_pChat, "RADIO SAMPLE NOT FOUD:[%s] ACTOR:[%d]\n", key.c_str(), voice);
}

void CPhraseBaseChunk::addText(const char* key, std::string& text)
{
    if (!key || !*key)
        return;
    const CSimulationThread* owner = thread();
    const std::string language = owner ? owner->getLanguage() : std::string();
    const char* found = m_pSoundManager ? m_pSoundManager->findRadioText(key, language.c_str()) : nullptr;
    if (found)
        text += found;
    else
        radioAssert(m_pChat, "RADIO TEXT NOT FOUD:[%s] LOCALE:[%s]\n", key, language.c_str());
}

void CPhraseBaseChunk::setMission(IGameMission* mission) { m_pMission = mission; }

int32_t CPhraseBaseChunk::chooseVoice(const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& actor)
{
    if (actor.objectId == -1)
        return 0;
    const uint16_t* list = actor.attributeFlag != 0 ? phraseTemplate.voicesB : phraseTemplate.voicesA;
    // The list ends at its first zero or when full, so zero cannot serve as a voice id and entries
    // behind a zero are not reached.
    uint32_t count = 0;
    while (count < SoundEngine::SRadioTemplate::kVoiceCount && list[count] != 0)
        ++count;
    // This also keeps the modulo below from dividing by zero.
    if (count == 0)
        return 0;
    // Unsigned: the sum wraps, so every speaker keeps one voice of the set.
    const uint32_t sum = static_cast<uint32_t>(actor.callNumber) + static_cast<uint32_t>(actor.objectId2) +
                         actor.nameHash;
    // With call number 3, id 10, hash 7 and six voices the sum is 20, which picks entry 2.
    const uint32_t k = sum % count;
    return k < 16 ? list[k] : 0;
}

void CPhraseBaseChunk::say(const std::string& key, int32_t voice, const SPhraseActor& speaker, bool textMode,
                           TPhraseSamples& samples, std::string& text)
{
    if (textMode)
        addText(key.c_str(), text);
    else
        addSample(key.c_str(), voice, speaker.country, samples);
}

std::vector<std::string> CPhraseBaseChunk::readWordList(const CFGREADER& config, const char* name)
{
    // A word's place in this list is the index the chunks use later. A variable without values is
    // skipped, so the words after it move up by one.
    std::vector<std::string> out;
    for (int i = 0; i < config.GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = config.GetVar(i);
        if (var && var->AllVals > 0 && std::strcmp(var->Name, name) == 0)
            out.emplace_back(var->apVal[0]->Text);
    }
    return out;
}

CSimulationThread* CPhraseBaseChunk::thread() const
{
    return m_pChat ? dynamic_cast<CSimulationThread*>(m_pChat->getOwner()) : nullptr;
}
} // namespace SimulationSystem
