#pragma once
// The map-grid chunks of the radio phrase generator: the map square of a
// world point (letter, number and quarter) and its sector coordinates.
#include "simulation/PhraseChunkIdentity.h"

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
// The landscape database of the running mission's manager; null without
// a thread or a manager.
MissionManagerSpace::DBLandscape* findPhraseLandscape(const CGameChat* chat);

// "$MAP": squares of 10 km, lettered from the map edge x = Y size downward
// and numbered from z = 0, each in 4 x 4 quarters of 2.5 km.
class CPhraseMapChunk : public CPhraseBaseChunk
{
public:
    using CPhraseBaseChunk::CPhraseBaseChunk;
    void loadConfig(const CFGREADER& config) override;
    std::string getToken() const override { return "$MAP"; }
    void expand(const char* word, TPhraseSamples& samples, std::string& text,
                const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                const SPhraseActor& addressee, TPhraseVector vector, bool textMode,
                const SUVarValues* arguments) override;
    virtual const char* getLetterEntryName() const { return "maplitera"; }
    virtual const char* getNumberEntryName() const { return "mapnum"; }
    virtual const char* getQuarterEntryName() const { return "quadnum"; }

    // The letter, number and quarter entries of (x, z) on a map of that Y
    // size, for lists of those lengths (none empty): each at least 0, one
    // beyond its list taking the last entry.
    struct SSquare
    {
        size_t letter = 0;
        size_t number = 0;
        size_t quarter = 0;
    };
    static SSquare locate(float sizeY, float x, float z, size_t letters, size_t numbers, size_t quarters);

private:
    TPhraseWordList m_Numbers;
    TPhraseWordList m_Letters;
    TPhraseWordList m_Quarters;
};

// "$COORDS": the two-position sector numbers from the map limits, the
// slash word and the sub-square, read like a numeric keypad for a
// subdivision of 3.
class CPhraseCoordsChunk : public CPhraseBaseChunk
{
public:
    using CPhraseBaseChunk::CPhraseBaseChunk;
    void loadConfig(const CFGREADER& config) override;
    std::string getToken() const override { return "$COORDS"; }
    void expand(const char* word, TPhraseSamples& samples, std::string& text,
                const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                const SPhraseActor& addressee, TPhraseVector vector, bool textMode,
                const SUVarValues* arguments) override;

    float getSectorSize() const { return m_fSectorSize; }
    int32_t getSubdivision() const { return m_iSubdivision; }
    const std::string& getSlashKey() const { return m_sSlash; }

private:
    // value said in count positions, the highest first, each its digit.
    void sayNumber(int64_t value, int32_t count, int32_t voice, const SPhraseActor& speaker, bool textMode,
                   TPhraseSamples& samples, std::string& text);

    TPhraseWordList m_Numbers;
    std::string m_sSlash = "add_slash";
    float m_fSectorSize = 10000.0f;
    int32_t m_iSubdivision = 3;
};
} // namespace SimulationSystem
