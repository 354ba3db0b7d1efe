#pragma once
// The measured-value chunks of the radio phrase generator: a clock or
// compass direction, a distance, an altitude or height and the wind, each
// said as the key of the configured table row whose number is nearest the
// measured value.
#include "simulation/PhraseChunkBase.h"

#include <string>
#include <vector>

namespace SimulationSystem
{
// One table row: the number (radians for directions, else as configured)
// and the key it says, at most 31 characters.
struct SPhraseValueRow
{
    float value = 0;
    std::string key;
};
using TPhraseValueTable = std::vector<SPhraseValueRow>;

// The row nearest v of rows in ascending order: the first row for a value
// not above it; between two rows the nearer, a tie taking the lower; above
// the last row by less than 1 the last row, by more no row (null).
const SPhraseValueRow* findNearestRow(const TPhraseValueTable& rows, float v);
// The rows of every variable of that name, in file order: the first value
// as a number times scale, the second as the key.
TPhraseValueTable readValueTable(const CFGREADER& config, const char* name, float scale);

// Degrees to radians as the tables convert them.
inline constexpr float kPhraseDegrees = 0.017453292f;

// "$DIRCLK": the direction of the vector relative to the speaker's heading,
// said only for a vector of at least the threshold's length.
class CPhraseDirectionChunk : public CPhraseBaseChunk
{
public:
    CPhraseDirectionChunk(SoundEngine::ISoundManager* soundManager, IGameMission* mission, CGameChat* chat,
                          float threshold);
    void loadConfig(const CFGREADER& config) override;
    std::string getToken() const override { return "$DIRCLK"; }
    void expand(const char* word, TPhraseSamples& samples, std::string& text,
                const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                const SPhraseActor& addressee, TPhraseVector vector, bool textMode,
                const SUVarValues* arguments) override;
    virtual const char* getEntryName() const { return "cdirection"; }
    // Radians in [0, 2 pi).
    virtual float measure(const SPhraseActor& speaker, const SPhraseActor& addressee, TPhraseVector vector) const;

    const TPhraseValueTable& getRows() const { return m_Rows; }
    float getThreshold() const { return m_fThreshold; }

    // The absolute direction of (x, z), and the same less a heading, both
    // in [0, 2 pi).
    static float absoluteDirection(double x, double z);
    static float relativeDirection(double x, double z, float heading);

private:
    TPhraseValueTable m_Rows;
    float m_fThreshold = 0;
};

// "$DIRABS": the absolute direction of the vector.
class CPhraseAbsDirectionChunk : public CPhraseDirectionChunk
{
public:
    using CPhraseDirectionChunk::CPhraseDirectionChunk;
    std::string getToken() const override { return "$DIRABS"; }
    const char* getEntryName() const override { return "adirection"; }
    float measure(const SPhraseActor& speaker, const SPhraseActor& addressee, TPhraseVector vector) const override;
};

// "$DIR": the compass word of the vector's direction relative to the
// speaker's heading.
class CPhraseCompasDirectionChunk : public CPhraseDirectionChunk
{
public:
    using CPhraseDirectionChunk::CPhraseDirectionChunk;
    std::string getToken() const override { return "$DIR"; }
    const char* getEntryName() const override { return "direction"; }
};

// "$SUBDIRABS": the absolute direction from the speaker to the point.
class CPhraseSubAbsDirectionChunk : public CPhraseDirectionChunk
{
public:
    using CPhraseDirectionChunk::CPhraseDirectionChunk;
    std::string getToken() const override { return "$SUBDIRABS"; }
    const char* getEntryName() const override { return "subadirection"; }
    float measure(const SPhraseActor& speaker, const SPhraseActor& addressee, TPhraseVector vector) const override;
};

// "$SUBDIRCLK": the direction from the speaker to the point relative to his
// heading.
class CPhraseSubDirectionClockChunk : public CPhraseDirectionChunk
{
public:
    using CPhraseDirectionChunk::CPhraseDirectionChunk;
    std::string getToken() const override { return "$SUBDIRCLK"; }
    float measure(const SPhraseActor& speaker, const SPhraseActor& addressee, TPhraseVector vector) const override;
};

// A value chunk: one measured number, no threshold. Never registered
// itself.
class CPhraseValChunk : public CPhraseBaseChunk
{
public:
    using CPhraseBaseChunk::CPhraseBaseChunk;
    void loadConfig(const CFGREADER& config) override;
    void expand(const char* word, TPhraseSamples& samples, std::string& text,
                const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                const SPhraseActor& addressee, TPhraseVector vector, bool textMode,
                const SUVarValues* arguments) override;
    virtual const char* getEntryName() const = 0;
    virtual float measure(const SPhraseActor& speaker, const SPhraseActor& addressee, TPhraseVector vector) const = 0;

    const TPhraseValueTable& getRows() const { return m_Rows; }

private:
    TPhraseValueTable m_Rows;
};

// "$ALT": the vector's height y.
class CPhraseAltChunk : public CPhraseValChunk
{
public:
    using CPhraseValChunk::CPhraseValChunk;
    std::string getToken() const override { return "$ALT"; }
    const char* getEntryName() const override { return "altidue"; }
    float measure(const SPhraseActor& speaker, const SPhraseActor& addressee, TPhraseVector vector) const override;
};

// "$DIRH": the vector's height y, said as above or below.
class CPhraseDirectionHeightChunk : public CPhraseValChunk
{
public:
    using CPhraseValChunk::CPhraseValChunk;
    std::string getToken() const override { return "$DIRH"; }
    const char* getEntryName() const override { return "hdirection"; }
    float measure(const SPhraseActor& speaker, const SPhraseActor& addressee, TPhraseVector vector) const override;
};

// "$DIST": the length of the vector, all four components.
class CPhraseDistanceChunk : public CPhraseValChunk
{
public:
    using CPhraseValChunk::CPhraseValChunk;
    std::string getToken() const override { return "$DIST"; }
    const char* getEntryName() const override { return "distance"; }
    float measure(const SPhraseActor& speaker, const SPhraseActor& addressee, TPhraseVector vector) const override;
};

// "$SUBTDIST": the horizontal distance from the speaker to the point.
class CPhraseSubTDistanceChunk : public CPhraseValChunk
{
public:
    using CPhraseValChunk::CPhraseValChunk;
    std::string getToken() const override { return "$SUBTDIST"; }
    const char* getEntryName() const override { return "tdistance"; }
    float measure(const SPhraseActor& speaker, const SPhraseActor& addressee, TPhraseVector vector) const override;
};

// "$WIND": where the wind (the vector) blows to and how strong it is; calm
// air says only the strength.
class CPhraseWindChunk : public CPhraseBaseChunk
{
public:
    using CPhraseBaseChunk::CPhraseBaseChunk;
    void loadConfig(const CFGREADER& config) override;
    std::string getToken() const override { return "$WIND"; }
    void expand(const char* word, TPhraseSamples& samples, std::string& text,
                const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                const SPhraseActor& addressee, TPhraseVector vector, bool textMode,
                const SUVarValues* arguments) override;
    virtual const char* getDirectionEntryName() const { return "winddirection"; }
    virtual const char* getStrengthEntryName() const { return "windstrength"; }
    virtual float measureDirection(TPhraseVector vector) const;
    virtual float measureStrength(TPhraseVector vector) const;

    const TPhraseValueTable& getDirectionRows() const { return m_Directions; }
    const TPhraseValueTable& getStrengthRows() const { return m_Strengths; }

private:
    TPhraseValueTable m_Directions;
    TPhraseValueTable m_Strengths;
};
} // namespace SimulationSystem
