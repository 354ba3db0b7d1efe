#pragma once
// CPhraseBaseChunk: the base of every token chunk of the radio phrase
// generator, and the chunk of every plain word. A chunk appends one word's
// speech (voice-sample ids, in the speaker's voice) or its localised text.
#include "simulation/RadioPhraseActor.h"

#include <cstdint>
#include <string>
#include <vector>

class CFGREADER;
class SUVarValues;

namespace SoundEngine
{
class ISoundManager;
struct SRadioTemplate;
} // namespace SoundEngine

namespace SimulationSystem
{
class CGameChat;
class CSimulationThread;
class IGameMission;

// The voice-sample ids of a phrase, in speaking order.
using TPhraseSamples = std::vector<uint16_t>;
// The phrase vector: x, y, z, w metres (x and z horizontal, y up; w only
// counts in lengths), relative to the speaker or a world point as the token
// reads it; null when the request has none.
using TPhraseVector = const double*;

class CPhraseBaseChunk
{
public:
    CPhraseBaseChunk(SoundEngine::ISoundManager* soundManager, IGameMission* mission, CGameChat* chat);
    virtual ~CPhraseBaseChunk();
    CPhraseBaseChunk(const CPhraseBaseChunk&) = delete;
    CPhraseBaseChunk& operator=(const CPhraseBaseChunk&) = delete;

    // Reads the chunk's entries from the phrase configuration; the base
    // reads nothing.
    virtual void loadConfig(const CFGREADER& config);
    // The word that selects this chunk.
    virtual std::string getToken() const;
    // Appends this word's speech (textMode false) or text (textMode true).
    // A plain word is the key of its text and the stem of its sample key.
    virtual void expand(const char* word, TPhraseSamples& samples, std::string& text,
                        const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                        const SPhraseActor& addressee, TPhraseVector vector, bool textMode,
                        const SUVarValues* arguments);
    // Appends the sample of the key name followed by the decimal number
    // (the speaker's country) in that voice; nothing for an empty name.
    virtual void addSample(const char* name, int32_t voice, int32_t number, TPhraseSamples& samples);
    // Appends the localised text of the key in the current language, as it
    // is: the texts carry their own blanks and commas.
    virtual void addText(const char* key, std::string& text);
    virtual void setMission(IGameMission* mission);

    // The actor's voice from the template's voice set: the second list for
    // an actor with the voice-set flag, entry (number index + id + name
    // hash) modulo the list's length; 0 for no actor or an empty list.
    static int32_t chooseVoice(const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& actor);

protected:
    // The word of key said in the speaker's voice and country, or its text.
    void say(const std::string& key, int32_t voice, const SPhraseActor& speaker, bool textMode,
             TPhraseSamples& samples, std::string& text);
    // The texts of the first values of every variable named exactly so, in
    // file order.
    static std::vector<std::string> readWordList(const CFGREADER& config, const char* name);
    // The simulation thread of the chat object; null without one.
    CSimulationThread* thread() const;

    SoundEngine::ISoundManager* m_pSoundManager = nullptr;
    IGameMission* m_pMission = nullptr;
    CGameChat* m_pChat = nullptr;
};

// A missing radio item's report when the chat object's radio debugging is
// on: formatted into 128 characters (a longer one is cut), to the debugger
// output and the game's log; the phrase goes on without the item.
void radioAssert(const CGameChat* chat, const char* format, ...) __attribute__((format(printf, 2, 3)));
} // namespace SimulationSystem
