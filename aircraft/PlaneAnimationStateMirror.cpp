// The cockpit mirror of the animation collection: the physics aeroplane's
// draw arguments, indicator values and the aircraft's own cockpit values
// written into the packed cockpit commands 28000 + position, in three parts
// around the cockpit clock and the guns, each through its flat plan of
// writes (PlaneCockpitMirror.h); and the draw-argument caches whose steady
// values become the replicated damage bytes 2035..2042.
#include "aircraft/Plane.h"

#include "aircraft/PlaneAnimationMessages.h"

#include "objects/SimulationHost.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <initializer_list>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;
namespace AF = PlaneAnimationFunction;
namespace AR = PlaneAnimationResult;
namespace AT = PlaneAnimationText;

namespace
{
// One row of the mirror: position, first slot and up to four sources for
// the slots from there; a source n > 0 is draw argument n, -n indicator
// value n of the aeroplane, 0 ends the row.
struct SMirrorRow
{
    int16_t position;
    int8_t slot;
    std::array<int32_t, 4> sources;
};
constexpr int32_t I(int32_t n) { return -n; }

// Part 1: the controls and the cockpit's fixed levers (the smoothed
// pedals and stick are written before it).
constexpr SMirrorRow kControlRows[] = {
    {0, 1, {436, 435, 437}},         {5, 1, {756, 755, 757}},          {10, 0, {423, 424, 411, 425}},
    {11, 0, {434, 430, 431}},        {12, 0, {420, 403, 404}},         {13, 0, {440, 450, 438, 439}},
    {14, 0, {121, 122}},             {15, 0, {432, 433}},              {21, 3, {700}},
    {20, 0, {701, 702, 703, 704}},   {21, 0, {705, 706, 730}},         {22, 0, {731, 732, 733, 734}},
    {23, 0, {735, 736}},
};
// Per engine i from 1: position + 10 (i - 1), argument + 100 (i - 1). Slot 0
// of 100 (the smoothed first lever) and 108 (the filtered values) are
// written apart.
constexpr SMirrorRow kEngineLeverRows[] = {
    {100, 1, {1111, 1118, 1110}},    {101, 0, {1106, 1108, 1107, 1109}}, {102, 0, {1180, 1181, 1130, 1182}},
    {103, 0, {1152, 1153, 1160, 1161}}, {104, 0, {1112, 1113, 1116, 1117}}, {105, 0, {1115, 1119, 1114}},
    {106, 0, {1188, 1132, 1150, 1102}}, {107, 0, {1192, 1154}},      {109, 0, {1187}},
};
constexpr SMirrorRow kAfterLeverRows[] = {{105, 3, {1030}}};
constexpr SMirrorRow kEngineSystemRows[] = {
    {1200, 0, {3102, 3103}},         {1201, 0, {3109, 3142}},          {200, 0, {3122, 3142, 3139, 3128}},
    {201, 0, {3112}},                {201, 2, {3154, 3152}},           {202, 0, {3174, 3172, 3179, 3178}},
    {203, 0, {3124, 3114}},          {204, 0, {3144, 3145}},           {205, 0, {3180, 3181}},
    {206, 0, {3120, 3193}},          {1202, 0, {3190, 3191}},          {1204, 0, {3194}},
};
constexpr SMirrorRow kSystemRows[] = {
    {353, 0, {2410, 2301, 2411, 2361}}, {354, 3, {2362}},             {350, 0, {2501, 2511, 2521, 2522}},
    {351, 0, {2529, 2540, 2541, 2533}}, {352, 0, {2550, 2551, 2552, 2560}}, {354, 0, {2530, 2531, 2532}},
    {1203, 0, {2531, 2532}},         {355, 0, {2570}},                 {356, 0, {2574}},
};
// Part 2, after the clock (1400 slot 1 and the gun-control handles apart).
constexpr SMirrorRow kInstrumentRows[] = {
    {1405, 0, {8561, 8571}},         {1401, 0, {8011, 8012}},          {401, 0, {8002, 8171, 206, 205}},
    {408, 0, {8003, 8173, 216, 215}}, {402, 0, {8253, 8251, 8256, 8257}}, {1402, 0, {8252}},
    {1406, 0, {8254, 8272}},         {1402, 1, {8232}},                {1403, 0, {8201, 8255}},
    {1407, 0, {8262, 8211}},         {1408, 0, {8253, 8260}},          {403, 0, {5720, 8572, 8573}},
    {404, 0, {8100, 8101, 8102}},    {1404, 0, {8103, 7000}},          {405, 0, {8060, 8063, 8062}},
    {406, 0, {8064, 8273}},          {407, 0, {8290, 8263, 8261}},     {409, 0, {8264, 8265}},
    {430, 0, {I(9), I(11), 4510, I(12)}}, {431, 0, {I(1), I(2), I(3), I(4)}}, {432, 0, {4325, I(10)}},
    {433, 0, {4328}},                {435, 0, {4350, 4351, 4352, 4353}}, {434, 0, {6009, 6010, 6011, 6012}},
    {450, 0, {4301, 4302, 4310, 4312}}, {451, 0, {216, 5700, 5701, 7200}}, {452, 0, {4314, 209, 219, 229}},
    {462, 0, {6013, 6014, 6015, 6016}}, {463, 0, {5710, 5711, 5702, 5703}}, {464, 0, {4315, 4316, 4317}},
    {465, 0, {5721}},                {466, 0, {4305, 4306, 4307, 4308}},
};
constexpr SMirrorRow kLampRows[] = {
    {551, 0, {4311, 4321}},          {552, 0, {4313}},                 {800, 0, {5010}},
    {810, 0, {5020}},                {850, 0, {7000, 7001, 7002, 7003}}, {851, 0, {7004}},
    {851, 3, {7007}},                {860, 0, {7050}},                 {500, 0, {22042, 22062, 22072}},
    {530, 0, {6005, 6006}},          {600, 0, {9100, 9101}},           {601, 0, {9102, 9103, 9142}},
    {602, 0, {9104, 9105, 9106, 9107}}, {1603, 0, {9110, 9111}},      {603, 0, {9112, 9122, 9108, 9109}},
    {630, 0, {9130}},                {640, 0, {9006}},                 {641, 0, {4318, 4319}},
};
constexpr SMirrorRow kPanelRows[] = {{660, 0, {9005}}, {670, 0, {9070, 9080, 9090}}};
// Part 3, after the guns (454 slot 3 and 490 apart).
constexpr SMirrorRow kWeaponRows[] = {
    {479, 0, {9020}},                {453, 0, {9040, 9044, 9003, 9042}}, {454, 0, {9140, 9144, 9002}},
    {455, 0, {9171, 9172, 9173, 9174}}, {456, 0, {9175, 9176, 9043, 2364}}, {457, 0, {9182, 9180, 9181, 9183}},
    {459, 0, {9051, 9052, 9053, 9054}}, {460, 0, {9055, 9056, 9057, 9058}}, {461, 0, {9151, 9152, 9153, 9154}},
};

constexpr int32_t kMirrorEngines = 4;
constexpr int32_t kEnginePositionStep = 10;
constexpr int32_t kEngineArgumentStep = 100;
constexpr int32_t kFirstLeverArg = 1100;
constexpr int32_t kEngineFilterPosition = 108;

// The clock: dial 400 (hours, minute hand), the second hand 1400 slot 0.
constexpr int32_t kClockPosition = 400;
constexpr int32_t kSecondHandPosition = 1400;
constexpr int32_t kSecondHandArg = 8513;
constexpr int32_t kNoSecondHandType = 100;
constexpr double kSecondHandSteps = 240; // quarter seconds a minute
// Types whose clocks, fuse selectors and the like are their own models.
constexpr int32_t kOwnClockTypes[] = {2,  4,  6,  9,  10, 14, 15, 18, 19, 23, 24, 25,
                                      26, 29, 34, 35, 37, 53, 55, 56, 66, 68, 80, 81};
constexpr int32_t kFuseSelectorTypes[] = {2,  4,  6,  9,  14, 15, 18, 19, 23, 24, 25, 26,
                                          29, 34, 35, 37, 53, 55, 56, 66, 68, 80, 81};
constexpr int32_t kBombBayArgTypes[] = {7, 21};
constexpr int32_t kContentWW1 = 2;

// A list of types as one bit a type, so that the tick tests a type with
// one read instead of a walk over the list. Every listed type lies below
// kTypeBits (a type beyond fails the build).
constexpr int32_t kTypeBits = 128;
using TTypeBits = std::array<uint64_t, kTypeBits / 64>;
template <size_t N>
constexpr TTypeBits typeBits(const int32_t (&types)[N])
{
    TTypeBits bits{};
    for (const int32_t type : types)
    {
        if (type < 0 || type >= kTypeBits)
            throw "a listed type lies beyond the bits";
        bits[static_cast<size_t>(type) / 64] |= uint64_t{1} << (type % 64);
    }
    return bits;
}
template <size_t N>
constexpr bool eachOnce(const int32_t (&types)[N])
{
    size_t set = 0;
    for (const uint64_t word : typeBits(types))
        set += static_cast<size_t>(std::popcount(word));
    return set == N;
}
static_assert(eachOnce(kOwnClockTypes) && eachOnce(kFuseSelectorTypes) && eachOnce(kBombBayArgTypes),
              "each listed type once");
constexpr TTypeBits kOwnClockBits = typeBits(kOwnClockTypes);
constexpr TTypeBits kFuseSelectorBits = typeBits(kFuseSelectorTypes);
constexpr TTypeBits kBombBayArgBits = typeBits(kBombBayArgTypes);

bool isAmong(const TTypeBits& bits, int32_t type)
{
    const uint32_t t = static_cast<uint32_t>(type);
    return t < static_cast<uint32_t>(kTypeBits) && (bits[t / 64] >> (t % 64) & 1u) != 0;
}
} // namespace

namespace
{
using Source = SCockpitFieldSource;
// Every index and write of the mirror's tables fits sixteen bits; one that
// does not is a broken table, reported.
uint16_t mirrorIndex(int32_t index)
{
    if (index < 0 || index > UINT16_MAX)
        CDebugInfo::errorMessage(AR::kAssert, true, true, __LINE__, AF::kGetAnimationState, "%s", AT::kAssert);
    return static_cast<uint16_t>(index);
}
Source draw(int32_t argument)
{
    return Source{mirrorIndex(argument), Source::DRAW_ARGUMENT};
}
Source own(int32_t index)
{
    return Source{mirrorIndex(index), Source::OWN};
}
constexpr Source kZero{0, Source::ZERO};

// Makes one part's plan: each write as the part makes it, in its order.
class CMirrorPlanner
{
public:
    CMirrorPlanner(const CPlane& plane, SCockpitMirrorPart& part) : m_Plane(plane), m_Part(part)
    {
        part.writes.clear();
        part.draws.clear();
        part.changing.clear();
        part.changingSources.clear();
        part.worked = false;
    }

    void write(int32_t position, int32_t slot, std::initializer_list<Source> sources)
    {
        write(position, slot, sources.begin(), static_cast<int>(sources.size()));
    }

    // A row's slots are fields of one packed command: written together.
    template <size_t N>
    void rows(const SMirrorRow (&rows)[N], int32_t positionOffset = 0, int32_t argumentOffset = 0)
    {
        for (const SMirrorRow& row : rows)
        {
            Source sources[4];
            int count = 0;
            for (size_t i = 0; i < row.sources.size() && row.sources[i] != 0; ++i)
            {
                const int32_t source = row.sources[i];
                sources[count++] = source > 0 ? draw(source + argumentOffset)
                                             : Source{mirrorIndex(-source), Source::INDICATOR};
            }
            write(row.position + positionOffset, row.slot, sources, count);
        }
    }

private:
    void write(int32_t position, int32_t slot, const Source* sources, int count)
    {
        // The values of fields past the position's last are never read.
        const int fields = m_Plane.addArgCommandWrite(m_Part.writes, position, slot, count);
        bool drawn = true;
        for (int i = 0; i < fields; ++i)
        {
            m_Part.draws.push_back(sources[i].kind == Source::DRAW_ARGUMENT ? sources[i].index : -1);
            drawn = drawn && (sources[i].kind == Source::DRAW_ARGUMENT || sources[i].kind == Source::ZERO);
        }
        if (fields > 0 && !drawn)
        {
            const int k = m_Part.writes.size() - 1;
            const CCommandWritePlan::SWrite& write = m_Part.writes.write(k);
            m_Part.changing.pushBack(SCockpitChangingWrite{mirrorIndex(k), write.width, write.firstShift, write.fields});
            for (int i = 0; i < fields; ++i)
                m_Part.changingSources.pushBack(sources[i]);
        }
    }

    const CPlane& m_Plane;
    SCockpitMirrorPart& m_Part;
};
} // namespace

void CPlane::makeCockpitMirror()
{
    SCockpitMirror& mirror = m_CockpitMirror;
    mirror.engines = m_nEngines;
    mirror.planeType = m_planeType;
    mirror.contentType = m_iContentType;
    const int32_t engines = std::min(m_nEngines, kMirrorEngines);
    const bool ww1 = m_iContentType == kContentWW1;
    {
        // Own values: the pedals, the stick's pitch and roll, then each
        // engine's smoothed first lever.
        CMirrorPlanner plan(*this, mirror.parts[SCockpitMirror::CONTROLS_AND_ENGINES]);
        plan.write(0, 0, {own(0)});
        plan.write(1000, 0, {own(1), own(2)});
        plan.rows(kControlRows);
        for (int32_t e = 0; e < engines; ++e)
        {
            const int32_t d = kEnginePositionStep * e;
            plan.write(100 + d, 0, {own(3 + e)});
            plan.rows(kEngineLeverRows, d, kEngineArgumentStep * e);
            // The aircraft keeps no filters of its engines' readings: both read 0.
            plan.write(kEngineFilterPosition + d, 0, {kZero, kZero});
        }
        plan.rows(kAfterLeverRows);
        for (int32_t e = 0; e < engines; ++e)
            plan.rows(kEngineSystemRows, kEnginePositionStep * e, kEngineArgumentStep * e);
        plan.rows(kSystemRows);
    }
    {
        // Own values: the hours, the minute hand and the stepped second hand.
        CMirrorPlanner plan(*this, mirror.parts[SCockpitMirror::CLOCK]);
        plan.write(kClockPosition, 0, {own(0), own(1), draw(8515), draw(8514)});
        if (isAmong(kOwnClockBits, m_planeType))
            plan.write(kSecondHandPosition, 0, {draw(kSecondHandArg)});
        else if (m_planeType != kNoSecondHandType)
            plan.write(kSecondHandPosition, 0, {own(2)});
        plan.write(kClockPosition - 1, 0, {draw(8518), draw(8520)});
    }
    {
        CMirrorPlanner plan(*this, mirror.parts[SCockpitMirror::INSTRUMENTS]);
        plan.write(kSecondHandPosition, 1, {draw(ww1 ? 204 : 8551)});
        plan.rows(kInstrumentRows);
        // Positions 470 to 473, three fields each.
        const int32_t firstArgs[4] = {461, 471, 761, 771};
        for (int32_t p = 0; p < 4; ++p)
            plan.write(470 + p, 0, {draw(firstArgs[p]), draw(firstArgs[p] + 1), draw(firstArgs[p] + 2)});
        plan.rows(kLampRows);
        // Position 650 shows the gun-control handles; this aircraft has none.
        plan.rows(kPanelRows);
    }
    {
        // Own values: the fuse selector and the bomb doors' phase.
        CMirrorPlanner plan(*this, mirror.parts[SCockpitMirror::WEAPONS]);
        plan.rows(kWeaponRows);
        plan.write(454, 3, {isAmong(kFuseSelectorBits, m_planeType) ? own(0) : draw(9041)});
        for (int32_t z = 0; z < 6; ++z)
        {
            const int32_t first = 9500 + 4 * z;
            plan.write(480 + z, 0, {draw(first), draw(first + 1), draw(first + 2), draw(first + 3)});
        }
        if (ww1)
        {
            plan.write(490, 0, {draw(9004)});
            plan.write(490, 2, {draw(9204)});
        }
        else
            plan.write(490, 0, {draw(9060)});
        plan.write(490, 1, {isAmong(kBombBayArgBits, m_planeType) ? draw(9061) : own(1)});
    }
}

SCockpitMirrorPart& CPlane::cockpitMirrorPart(int32_t part)
{
    const SCockpitMirror& mirror = m_CockpitMirror;
    if (mirror.engines != m_nEngines || mirror.planeType != m_planeType || mirror.contentType != m_iContentType)
        makeCockpitMirror();
    return m_CockpitMirror.parts[static_cast<size_t>(part)];
}

void CPlane::writeCockpitMirrorPart(SCockpitMirrorPart& part, const float* ownValues)
{
    const Kestrin::CAeroplane& a = *m_pAeroplane;
    CCommandWritePlan& plan = part.writes;
    // The writes that read more than draw arguments, their sources in turn.
    const auto workChanging = [&] {
        const Source* source = part.changingSources.data();
        for (const SCockpitChangingWrite& write : part.changing)
        {
            uint32_t word = 0;
            for (int f = 0, shift = write.firstShift; f < write.fields; ++f, ++source, shift += write.width)
            {
                float value = 0.0f;
                switch (source->kind)
                {
                case Source::DRAW_ARGUMENT:
                    value = static_cast<float>(a.getDrawArgument(source->index));
                    break;
                case Source::INDICATOR:
                    value = static_cast<float>(a.getIndicatorValue(source->index));
                    break;
                case Source::OWN:
                    value = ownValues[source->index];
                    break;
                case Source::ZERO:
                    break;
                }
                word |= argCommandField(write.width, value) << shift;
            }
            plan.setWord(write.write, word);
        }
    };
    // Words of draw arguments alone hold while the draw arguments do.
    const uint64_t revision = a.getDrawArgumentsRevision();
    if (part.worked && part.drawRevision == revision)
        workChanging();
    else
    {
        // Every word from its draw arguments (the other fields 0), then
        // the writes that read more worked out again.
        const int32_t* draws = part.draws.data();
        for (int k = 0, first = 0; k < plan.size(); ++k)
        {
            const CCommandWritePlan::SWrite& write = plan.write(k);
            uint32_t word = 0;
            for (int f = 0, shift = write.firstShift; f < write.fields; ++f, shift += write.width)
            {
                const int32_t argument = draws[first + f];
                const float value = argument >= 0 ? static_cast<float>(a.getDrawArgument(argument)) : 0.0f;
                word |= argCommandField(write.width, value) << shift;
            }
            plan.setWord(k, word);
            first += write.fields;
        }
        workChanging();
        part.drawRevision = revision;
        part.worked = true;
    }
    writeCommandPlan(plan);
}

void CPlane::cockpitMirrorControlsAndEngines()
{
    SCockpitMirrorPart& part = cockpitMirrorPart(SCockpitMirror::CONTROLS_AND_ENGINES);
    const Kestrin::CAeroplane& a = *m_pAeroplane;
    float values[3 + kMirrorEngines] = {static_cast<float>(m_Animation.pedals.stage2),
                                        static_cast<float>(m_Animation.stickPitch.stage2),
                                        static_cast<float>(m_Animation.stickRoll.stage2)};
    const double factor = m_Config.smoothControlFactor;
    const double k = factor > kAnimationTick ? kAnimationTick / factor : 1.0;
    const int32_t engines = std::min(m_nEngines, kMirrorEngines);
    for (int32_t e = 0; e < engines; ++e)
    {
        STwoStageSmoothing& lever = m_Animation.engineLever[static_cast<size_t>(e)];
        lever.step(a.getDrawArgument(kFirstLeverArg + kEngineArgumentStep * e), k);
        values[3 + e] = static_cast<float>(lever.stage2);
    }
    writeCockpitMirrorPart(part, values);
}

void CPlane::cockpitClock()
{
    ISimulationHost* host = getOwner();
    if (!host)
    {
        CDebugInfo::errorMessage(AR::kAssert, true, true, __LINE__, AF::kGetAnimationState, "%s", AT::kAssert);
        return;
    }
    double m = 0, n = 0, r = 0;
    SMissionClock clock;
    if (host->getMissionClock(clock))
    {
        m = clock.seconds / 60.0;
        n = (clock.minute + m) / 60.0;
        r = (clock.hour + n) / 12.0;
        while (r > 1)
            r -= 1;
    }
    else
        CDebugInfo::errorMessage(AR::kAssert, true, true, __LINE__, AF::kGetAnimationState, "%s", AT::kAssert);
    const float values[3] = {static_cast<float>(r), static_cast<float>(n),
                             static_cast<float>(std::floor(m * kSecondHandSteps) / kSecondHandSteps)};
    writeCockpitMirrorPart(cockpitMirrorPart(SCockpitMirror::CLOCK), values);
}

void CPlane::cockpitMirrorInstruments()
{
    writeCockpitMirrorPart(cockpitMirrorPart(SCockpitMirror::INSTRUMENTS), nullptr);
}

void CPlane::cockpitMirrorWeapons()
{
    SCockpitMirrorPart& part = cockpitMirrorPart(SCockpitMirror::WEAPONS);
    float fuse = 0.0f;
    if (isAmong(kFuseSelectorBits, m_planeType))
    {
        const double delay = m_Stores->fuseDelay;
        fuse = static_cast<float>(delay == 0 ? 0.4 : (delay > 2 ? 0.2 : 0.8));
    }
    const float values[2] = {fuse, isAmong(kBombBayArgBits, m_planeType) ? 0.0f : m_BombDoor.getPhase()};
    writeCockpitMirrorPart(part, values);
}

namespace
{
// A cache that takes a new draw argument at once and, while the argument
// holds still for a tick, hands it to its command byte (when it has one).
// True when the cache took a new value.
bool stepDamageCache(CPlane& plane, double& cache, double value, int32_t command, int32_t byte)
{
    if (cache != value)
    {
        cache = value;
        return true;
    }
    if (command > 0)
        plane.setCommandByte(command, byte, static_cast<float>(value), CMD_STATE);
    return false;
}
} // namespace

void CPlane::refreshDamageCaches()
{
    const Kestrin::CAeroplane& a = *m_pAeroplane;
    SPlaneDamageCaches& c = m_ExteriorAnimation.caches;
    bool changed = false;
    for (int32_t bay = 0; bay < 4; ++bay)
    {
        const double door = m_BombDoor.getPosition(bay);
        changed = changed || !(door == c.bombBayDoors[static_cast<size_t>(bay)]);
        c.bombBayDoors[static_cast<size_t>(bay)] = door;
    }
    // Every other cache and command below follows the draw arguments alone
    // (this aircraft is their one writer): once no draw argument has
    // changed for two refreshes, another would write what they hold.
    const uint64_t revision = a.getDrawArgumentsRevision();
    const bool same = revision == c.framesRevision;
    if (same && c.framesSettled >= 2 && !isNetReplica())
    {
        if (changed)
            ++c.valuesRevision;
        return;
    }
    // Frames read at the same revision are the same values.
    changed = changed || !same;
    c.framesSettled = same ? static_cast<uint8_t>(c.framesSettled + 1) : uint8_t{0};
    for (int32_t j = 0; j < 100; ++j)
        c.frames[static_cast<size_t>(j)] = a.getDrawArgument(22001 + 10 * j);
    c.framesRevision = revision;
    const bool ww1 = m_iContentType == kContentWW1;
    struct SBlock
    {
        std::array<double, 20>* cache;
        int32_t first;
        int32_t command;
    };
    const SBlock blocks[] = {{&c.block12600, 12600, CMD_PLANE_EXTERIOR_PAIRS},
                             {&c.block12620, 12620, CMD_PLANE_EXTERIOR_PAIRS + 1},
                             {&c.block12860, 12860, CMD_PLANE_EXTERIOR_PAIRS + 2}};
    for (const SBlock& block : blocks)
        for (int32_t g = 0; g < 2; ++g)
            for (int32_t i = 0; i < 10; ++i)
            {
                const int32_t argument =
                    ww1 && block.command == CMD_PLANE_EXTERIOR_PAIRS + 2 ? 12810 + g : block.first + 10 * g + i;
                changed |= stepDamageCache(*this, (*block.cache)[static_cast<size_t>(10 * g + i)],
                                           a.getDrawArgument(argument), i < 2 ? block.command : 0, 2 * g + i);
            }
    for (int32_t j = 0; j < 10; ++j)
    {
        changed |= stepDamageCache(*this, c.gearLegs[static_cast<size_t>(j)], a.getDrawArgument(13300 + 10 * j),
                                   j < 4 ? CMD_PLANE_GEAR_LEGS : 0, j);
        for (int32_t i = 0; i < 5; ++i)
            changed |= stepDamageCache(*this, c.exterior[static_cast<size_t>(5 * j + i)],
                                       a.getDrawArgument(13100 + 10 * j + i), j < 4 && i < 4 ? CMD_PLANE_EXTERIOR + j : 0,
                                       i);
    }
    if (changed)
        ++c.valuesRevision;
}
} // namespace SimulationSystem
