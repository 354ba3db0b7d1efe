/*
 * Speaks a world point as a map reference in one of two notations: letter, number and quarter
 * words, or two-digit sector numbers with a sub-square. Both read x from element 0 and z from
 * element 2 of the vector, count x from the far edge downward and z upward. The map size comes
 * from the landscape reached through the chat's owner; without it the lettered form goes on with
 * size 0, while the sector form says nothing. The word lists must be loaded before either can
 * speak.
 */
#include "simulation/PhraseChunkMap.h"

#include "simulation/GameChat.h"
#include "simulation/SimulationThread.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// Map squares are 10 km on a side, quarters 2.5 km.
constexpr float kPerSquare = 0.0001f;
// These constants depend on each other: kPerSquare is 1/10000, kPerQuarter is 1/2500, and four
// quarters fill one square. Change them together.
constexpr float kSquareSize = 10000.0f;
constexpr float kPerQuarter = 0.0004f;
constexpr int32_t kQuartersAlong = 4;
// Sector numbers take two positions, the sub-square one.
constexpr int32_t kSectorPositions = 2;
constexpr int32_t kSubSquarePositions = 1;

// Rounds down and holds the result inside a list of count entries, where count must be at least 1.
// For count 4, -0.3 gives 0, 2.9 gives 2 and 7.0 gives 3. The negated comparison also sends NaN to
// 0, before the conversion to an unsigned type.
size_t heldTo(float value, size_t count)
{
    const float row = std::floor(value);
    if (!(row > 0))
        return 0;
    return row >= static_cast<float>(count) ? count - 1 : static_cast<size_t>(row);
}
} // namespace

MissionManagerSpace::DBLandscape* findPhraseLandscape(const CGameChat* chat)
{
    auto* owner = chat ? dynamic_cast<CSimulationThread*>(chat->getOwner()) : nullptr;
    MissionManagerSpace::MissionManager* manager = owner ? owner->getMissionManager() : nullptr;
    return manager ? manager->getDBLandscape() : nullptr;
}

void CPhraseMapChunk::loadConfig(const CFGREADER& config)
{
    m_Numbers = readWordList(config, getNumberEntryName());
    m_Letters = readWordList(config, getLetterEntryName());
    m_Quarters = readWordList(config, getQuarterEntryName());
}

// Example with long enough lists: size 100000, x 63000 and z 27000 give down 37000, so letter 3
// and number 2. The rests of 7000 are 2.8 quarters each, so row 2, column 2 and quarter 2 * 4 + 2
// = 10.
CPhraseMapChunk::SSquare CPhraseMapChunk::locate(float sizeY, float x, float z, size_t letters, size_t numbers,
                                                 size_t quarters)
{
    SSquare square;
    const float down = sizeY - x;
    square.letter = heldTo(down * kPerSquare, letters);
    square.number = heldTo(z * kPerSquare, numbers);
    const auto within = [](float v) { return static_cast<int32_t>(heldTo(v, kQuartersAlong)); };
    // The rest is measured from the square already held to its list, so a point past the last
    // letter stays in that square's last row, and one before the first in its first row.
    const int32_t row = within((down - static_cast<float>(square.letter) * kSquareSize) * kPerQuarter);
    const int32_t column = within((z - static_cast<float>(square.number) * kSquareSize) * kPerQuarter);
    // A quarter list shorter than 16 words gives its last word for the quarters it lacks.
    square.quarter = std::min(static_cast<size_t>(row * kQuartersAlong + column), quarters - 1);
    return square;
}

void CPhraseMapChunk::expand(const char*, TPhraseSamples& samples, std::string& text,
                             const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                             const SPhraseActor&, TPhraseVector vector, bool textMode, const SUVarValues*)
{
    if (speaker.objectId == -1 || !vector || m_Letters.empty() || m_Numbers.empty() || m_Quarters.empty())
        return;
    const int32_t voice = chooseVoice(phraseTemplate, speaker);
    const MissionManagerSpace::DBLandscape* landscape = findPhraseLandscape(m_pChat);
    // With size 0 any x of 0 or more lands in the first letter and the first row; the number still
    // follows z.
    const float sizeY = landscape ? static_cast<float>(landscape->getMapSizeYMetric()) : 0.0f;
    const SSquare square = locate(sizeY, static_cast<float>(vector[0]), static_cast<float>(vector[2]),
                                  m_Letters.size(), m_Numbers.size(), m_Quarters.size());
    say(m_Letters[square.letter], voice, speaker, textMode, samples, text);
    say(m_Numbers[square.number], voice, speaker, textMode, samples, text);
    say(m_Quarters[square.quarter], voice, speaker, textMode, samples, text);
}

void CPhraseCoordsChunk::loadConfig(const CFGREADER& config)
{
    m_Numbers = readWordList(config, "coordnum");
    m_sSlash = config.GetVarString("coordslash", "add_slash");
    m_fSectorSize = config.GetVarFloat("SectorSize", 10000.0f);
    m_iSubdivision = config.GetVarInt("SecSubdiv", 3);
}

void CPhraseCoordsChunk::sayNumber(int64_t value, int32_t count, int32_t voice, const SPhraseActor& speaker,
                                   bool textMode, TPhraseSamples& samples, std::string& text)
{
    // Each position says its own digit, the highest first.
    int64_t unit = 1;
    // For two positions unit starts at 10. The value 7 is then said as 0, 7, and 123 as 2, 3,
    // because digits above the highest position are dropped.
    for (int32_t k = 1; k < count; ++k)
        unit *= 10;
    for (; unit > 0; unit /= 10)
    {
        const int64_t digit = value / unit % 10;
        // A negative value leaves a negative remainder, which must not index the list. A digit
        // without a word is passed over in the same way.
        if (digit >= 0 && static_cast<size_t>(digit) < m_Numbers.size())
            say(m_Numbers[static_cast<size_t>(digit)], voice, speaker, textMode, samples, text);
    }
}

void CPhraseCoordsChunk::expand(const char*, TPhraseSamples& samples, std::string& text,
                                const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                                const SPhraseActor&, TPhraseVector vector, bool textMode, const SUVarValues*)
{
    const MissionManagerSpace::DBLandscape* landscape = findPhraseLandscape(m_pChat);
    if (!vector || !landscape)
        return;
    const int32_t voice = chooseVoice(phraseTemplate, speaker);
    double minX = 0, minZ = 0;
    // World x runs along the map's Y size and z along its X size, which is why the Y size goes
    // into maxX.
    double maxX = landscape->getMapSizeYMetric(), maxZ = landscape->getMapSizeXMetric();
    landscape->getMapLimits(minX, minZ, maxX, maxZ);
    const float size = m_fSectorSize;
    const float n = static_cast<float>(m_iSubdivision);
    const float xs = (static_cast<float>(maxX) - static_cast<float>(vector[0])) / size;
    const float zs = (static_cast<float>(vector[2]) - static_cast<float>(minZ)) / size;
    // Truncated toward zero; a value no int holds (a point far off the
    // map, a sector size of 0) counts as 0.
    const auto whole = [](float v) -> int64_t { return std::fabs(v) < 2.0e9f ? static_cast<int64_t>(v) : 0; };
    const auto fraction = [&whole](float v) { return v - static_cast<float>(whole(v)); };
    // Rows count from the far edge but are numbered from the near one, hence the reversal. With
    // limits 0 to 100000, size 10000, subdivision 3, x 63000 and z 27000, xs is 3.7 and zs is 2.7.
    // Both fractions give 2, so sub is (3 - 2 - 1) * 3 + 2 = 2, and the call says 04, 03, the
    // slash and 3.
    const int64_t sub = (m_iSubdivision - whole(fraction(xs) * n) - 1) * int64_t{m_iSubdivision} +
                        whole(fraction(zs) * n);
    sayNumber(whole(xs) + 1, kSectorPositions, voice, speaker, textMode, samples, text);
    sayNumber(whole(zs) + 1, kSectorPositions, voice, speaker, textMode, samples, text);
    say(m_sSlash, voice, speaker, textMode, samples, text);
    // One position holds 1 to 9, which covers a subdivision of up to 3.
    sayNumber(sub + 1, kSubSquarePositions, voice, speaker, textMode, samples, text);
}
} // namespace SimulationSystem
