#pragma once
// CPhraseGenerator: turns a radio phrase template, raised by name, into the
// voice-sample ids the speaker says and the localised text line shown to
// the player. A template is a line of words; a token word is expanded by
// the chunk registered for it, every other word is a fixed piece of speech
// and text. One generator per running mission, owned by the chat object;
// simulation thread only.
#include "simulation/PhraseChunkBase.h"

#include <map>
#include <memory>
#include <string>

namespace SimulationSystem
{
// The phrase configuration: the chunks' word lists and value tables.
inline constexpr const char* PHRASE_CONFIG_PATH = "LuaScripts/SoundEngine.cfg";

class CPhraseGenerator
{
public:
    // A word longer than this is cut to it.
    static constexpr size_t kMaxWord = 63;

    // Opens the configuration at path for the generator's life and builds
    // the chunks, each reading its entries once. The mission may be null:
    // the first generate call that finds one binds it.
    CPhraseGenerator(SoundEngine::ISoundManager* soundManager, IGameMission* mission, CGameChat* chat,
                     const char* path);
    ~CPhraseGenerator();
    CPhraseGenerator(const CPhraseGenerator&) = delete;
    CPhraseGenerator& operator=(const CPhraseGenerator&) = delete;

    // The phrase's sample ids as consecutive 16-bit values in buffer;
    // byteCount two per id, or 0 (no mission, no template, or more ids than
    // capacity bytes hold: then the buffer's first byte is 0); priority the
    // template's priority byte (unchanged when there is no template).
    void generateSamples(uint8_t* buffer, int32_t capacity, int32_t& byteCount, int32_t& priority,
                         const char* templateName, const SPhraseActor& speaker, const SPhraseActor& addressee,
                         TPhraseVector vector, const SUVarValues* arguments);
    // Replaces text with the phrase's localised line, tidied; empty without
    // a mission or a template in the current language.
    void generateText(std::string& text, const char* templateName, const SPhraseActor& speaker,
                      const SPhraseActor& addressee, TPhraseVector vector, const SUVarValues* arguments);
    // Binds the running mission once there is one; false while there is none.
    bool ensureMission();

    // The words of a template line: separated by NUL, TAB and blank, each
    // cut to kMaxWord characters.
    static std::vector<std::string> splitWords(const char* line);
    // A text line as it is shown: no leading blanks, no two blanks in a
    // row, no blank before a comma, no two commas in a row.
    static void tidyText(std::string& text);

    // The chunk of a token; null for a word that is no token.
    CPhraseBaseChunk* findChunk(const std::string& token) const;
    size_t getTokenCount() const { return m_Tokens.size(); }
    IGameMission* getMission() const { return m_pMission; }
    const CFGREADER& getConfig() const { return *m_pConfig; }

private:
    void registerChunk(std::unique_ptr<CPhraseBaseChunk> chunk);
    void expandLine(const SoundEngine::SRadioTemplate& phraseTemplate, TPhraseSamples& samples, std::string& text,
                    const SPhraseActor& speaker, const SPhraseActor& addressee, TPhraseVector vector,
                    bool textMode, const SUVarValues* arguments);

    SoundEngine::ISoundManager* m_pSoundManager = nullptr;
    IGameMission* m_pMission = nullptr;
    CGameChat* m_pChat = nullptr;
    std::unique_ptr<CFGREADER> m_pConfig;
    // Tokens compare exactly and case-sensitively.
    std::map<std::string, std::unique_ptr<CPhraseBaseChunk>> m_Tokens;
};
} // namespace SimulationSystem
