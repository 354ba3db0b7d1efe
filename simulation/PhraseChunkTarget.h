#pragma once
// The target and argument chunks of the radio phrase generator: the kind
// of a target object and whether it is airborne, moving or standing; one
// word chosen by a named argument of the request.
#include "simulation/PhraseChunkIdentity.h"

#include "objects/QuickVector.h"

namespace SimulationSystem
{
// "$TGT": the type word of the target's detail type, then its state word
// for the kinds that move.
class CPhraseTGTChunk : public CPhraseBaseChunk
{
public:
    // Packed entry of the detail-type map: the type row, and this bit when
    // the state word is said too.
    static constexpr int32_t kSayState = 0x80;
    static constexpr int32_t kRowMask = 0x7F;

    using CPhraseBaseChunk::CPhraseBaseChunk;
    void loadConfig(const CFGREADER& config) override;
    std::string getToken() const override { return "$TGT"; }
    void expand(const char* word, TPhraseSamples& samples, std::string& text,
                const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                const SPhraseActor& addressee, TPhraseVector vector, bool textMode,
                const SUVarValues* arguments) override;

    // The packed entry of a detail type; -1 for a type in no row.
    int32_t getTypeEntry(int32_t detailType) const;

private:
    CQuickVectorMap<int32_t, int32_t, 16> m_DetailTypes;
    TPhraseWordList m_Types;
    TPhraseWordList m_States;
};

// "$ARG_<name>": the entry of the list "arg_<name>" that the request's
// argument <name> selects, as an integer.
class CPhraseArgChunk : public CPhraseBaseChunk
{
public:
    CPhraseArgChunk(SoundEngine::ISoundManager* soundManager, IGameMission* mission, CGameChat* chat,
                    std::string argumentName);
    void loadConfig(const CFGREADER& config) override;
    std::string getToken() const override { return "$ARG_" + m_sArgument; }
    void expand(const char* word, TPhraseSamples& samples, std::string& text,
                const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                const SPhraseActor& addressee, TPhraseVector vector, bool textMode,
                const SUVarValues* arguments) override;

    const TPhraseWordList& getWords() const { return m_Words; }

private:
    std::string m_sArgument;
    TPhraseWordList m_Words;
};
} // namespace SimulationSystem
