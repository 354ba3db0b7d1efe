/*
 * Reduces the phrase vector to a single number, such as a bearing, height, distance or wind
 * strength, and says the key of the table row closest to it. loadConfig reads the rows, and expand
 * asks a virtual measure for the number, so a derived chunk needs only its own measure or table
 * name. Direction tables are scaled while being read, because rows and angles must share one unit.
 * Rows must stand in ascending order in the configuration, since findNearestRow relies on it and
 * nothing here sorts them.
 */
#include "simulation/PhraseChunkMeasures.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Geometry3D.h"

#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr size_t kMaxKey = 31;

float vectorLength(TPhraseVector v)
{
    return static_cast<float>(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]));
}
} // namespace

// Picks the nearer of the two rows around v. With rows 0, 90 and 180, 30 gives row 0 and 60 gives
// row 90; 45 lies halfway and stays with row 0, as the comparison is strict. The table is not a
// circle: an angle near a full turn is compared with the last row, not with the first.
const SPhraseValueRow* findNearestRow(const TPhraseValueTable& rows, float v)
{
    if (rows.empty())
        return nullptr;
    // Everything up to the first row takes that row, however far below it lies. The negated form
    // lets NaN end here too.
    if (!(v > rows.front().value))
        return &rows.front();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const float lo = rows[i].value;
        const bool last = i + 1 == rows.size();
        // The last row has no upper neighbour, so a mark one unit above v stands in. It therefore
        // matches up to 1 above its value: with a last row of 180, 180.5 finds it, while 182 finds
        // nothing and the caller stays silent.
        const float hi = last ? v + 1.0f : rows[i + 1].value;
        if (lo <= v && v < hi)
        {
            if (std::fabs(v - lo) > std::fabs(hi - v))
                return last ? nullptr : &rows[i + 1];
            return &rows[i];
        }
    }
    return nullptr;
}

TPhraseValueTable readValueTable(const CFGREADER& config, const char* name, float scale)
{
    TPhraseValueTable rows;
    for (int i = 0; i < config.GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = config.GetVar(i);
        if (!var || std::strcmp(var->Name, name) != 0)
            continue;
        SPhraseValueRow row;
        // A row without a value counts as 0 and still takes its place in the table, so where it
        // stands matters for the ascending order.
        row.value = var->AllVals > 0 ? var->apVal[0]->F * scale : 0.0f;
        // Keys are cut to 31 characters. A row with no second value keeps an empty key, and say
        // then appends nothing for it.
        if (var->AllVals > 1)
            row.key.assign(var->apVal[1]->Text, strnlen(var->apVal[1]->Text, kMaxKey));
        rows.push_back(std::move(row));
    }
    return rows;
}

CPhraseDirectionChunk::CPhraseDirectionChunk(SoundEngine::ISoundManager* soundManager, IGameMission* mission,
                                             CGameChat* chat, float threshold)
    : CPhraseBaseChunk(soundManager, mission, chat), m_fThreshold(threshold)
{
}

void CPhraseDirectionChunk::loadConfig(const CFGREADER& config)
{
    m_Rows = readValueTable(config, getEntryName(), kPhraseDegrees);
}

float CPhraseDirectionChunk::absoluteDirection(double x, double z)
{
    float a = _3DMath::Get2DAngle(static_cast<float>(z), static_cast<float>(x));
    // Moves a negative angle up by one turn, so -1.0 becomes about 5.28 and can be compared with a
    // table that starts at 0.
    if (a < 0)
        a += kTwoPi;
    return a;
}

float CPhraseDirectionChunk::relativeDirection(double x, double z, float heading)
{
    // Angle 0.5 with heading 1.5 gives -1.0, which becomes about 5.28. Only one turn is added or
    // taken away, so the heading must be close enough to a single turn for that to suffice.
    float a = _3DMath::Get2DAngle(static_cast<float>(z), static_cast<float>(x)) - heading;
    if (a < 0)
        a += kTwoPi;
    else if (a >= kTwoPi)
        a -= kTwoPi;
    return a;
}

float CPhraseDirectionChunk::measure(const SPhraseActor& speaker, const SPhraseActor&, TPhraseVector vector) const
{
    // Here the vector already is an offset from the speaker, so only his heading has to be taken
    // out.
    return relativeDirection(vector[0], vector[2], speaker.heading);
}

float CPhraseAbsDirectionChunk::measure(const SPhraseActor&, const SPhraseActor&, TPhraseVector vector) const
{
    return absoluteDirection(vector[0], vector[2]);
}

float CPhraseSubAbsDirectionChunk::measure(const SPhraseActor& speaker, const SPhraseActor&,
                                           TPhraseVector vector) const
{
    // Here the vector is a world point; taking the speaker's position away turns it into an offset
    // before the angle is formed.
    return absoluteDirection(vector[0] - speaker.position[0], vector[2] - speaker.position[2]);
}

float CPhraseSubDirectionClockChunk::measure(const SPhraseActor& speaker, const SPhraseActor&,
                                             TPhraseVector vector) const
{
    return relativeDirection(vector[0] - speaker.position[0], vector[2] - speaker.position[2], speaker.heading);
}

void CPhraseDirectionChunk::expand(const char*, TPhraseSamples& samples, std::string& text,
                                   const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                                   const SPhraseActor& addressee, TPhraseVector vector, bool textMode,
                                   const SUVarValues*)
{
    if (speaker.objectId == -1 || !vector || m_Rows.empty())
        return;
    const int32_t voice = chooseVoice(phraseTemplate, speaker);
    const float angle = measure(speaker, addressee, vector);
    // A vector shorter than the threshold has no direction worth a word; one of exactly that
    // length is still spoken. The length includes y and w, though the angle uses only x and z. A
    // threshold of 0 turns the test off.
    if (vectorLength(vector) < m_fThreshold)
        return;
    if (const SPhraseValueRow* row = findNearestRow(m_Rows, angle))
        say(row->key, voice, speaker, textMode, samples, text);
}

// Scale 1 leaves the rows in the configuration's own unit, so measure must return its value in
// that same unit.
void CPhraseValChunk::loadConfig(const CFGREADER& config) { m_Rows = readValueTable(config, getEntryName(), 1.0f); }

void CPhraseValChunk::expand(const char*, TPhraseSamples& samples, std::string& text,
                             const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                             const SPhraseActor& addressee, TPhraseVector vector, bool textMode, const SUVarValues*)
{
    if (speaker.objectId == -1 || !vector || m_Rows.empty())
        return;
    const int32_t voice = chooseVoice(phraseTemplate, speaker);
    if (const SPhraseValueRow* row = findNearestRow(m_Rows, measure(speaker, addressee, vector)))
        say(row->key, voice, speaker, textMode, samples, text);
}

float CPhraseAltChunk::measure(const SPhraseActor&, const SPhraseActor&, TPhraseVector vector) const
{
    // The sign is kept: a negative height takes the first row unless the table has negative rows
    // itself.
    return static_cast<float>(vector[1]);
}

float CPhraseDirectionHeightChunk::measure(const SPhraseActor&, const SPhraseActor&, TPhraseVector vector) const
{
    return static_cast<float>(vector[1]);
}

float CPhraseDistanceChunk::measure(const SPhraseActor&, const SPhraseActor&, TPhraseVector vector) const
{
    return vectorLength(vector);
}

float CPhraseSubTDistanceChunk::measure(const SPhraseActor& speaker, const SPhraseActor&, TPhraseVector vector) const
{
    const double dx = speaker.position[0] - vector[0];
    const double dz = speaker.position[2] - vector[2];
    // Height is left out: 3000 along x and 4000 along z give 5000 whatever the altitudes are.
    return static_cast<float>(std::sqrt(dx * dx + dz * dz));
}

void CPhraseWindChunk::loadConfig(const CFGREADER& config)
{
    // Only the directions are angles and need scaling; the strengths stay as written.
    m_Directions = readValueTable(config, getDirectionEntryName(), kPhraseDegrees);
    m_Strengths = readValueTable(config, getStrengthEntryName(), 1.0f);
}

float CPhraseWindChunk::measureDirection(TPhraseVector vector) const
{
    return CPhraseDirectionChunk::absoluteDirection(vector[0], vector[2]);
}

float CPhraseWindChunk::measureStrength(TPhraseVector vector) const { return vectorLength(vector); }

void CPhraseWindChunk::expand(const char*, TPhraseSamples& samples, std::string& text,
                              const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                              const SPhraseActor&, TPhraseVector vector, bool textMode, const SUVarValues*)
{
    if (speaker.objectId == -1 || !vector || m_Directions.empty() || m_Strengths.empty())
        return;
    const int32_t voice = chooseVoice(phraseTemplate, speaker);
    const float direction = measureDirection(vector);
    const float strength = measureStrength(vector);
    // Without any wind there is no direction to name, so only the strength word is said.
    if (strength != 0)
    {
        const SPhraseValueRow* row = findNearestRow(m_Directions, direction);
        // If no direction row fits, the strength is dropped too, so it is not heard without its
        // direction.
        if (!row)
            return;
        say(row->key, voice, speaker, textMode, samples, text);
    }
    // Said after the direction, or alone in a calm. A strength more than 1 above the last row
    // finds no row, and then the direction stands by itself.
    if (const SPhraseValueRow* row = findNearestRow(m_Strengths, strength))
        say(row->key, voice, speaker, textMode, samples, text);
}
} // namespace SimulationSystem
