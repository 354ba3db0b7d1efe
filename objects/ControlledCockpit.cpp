// The cockpit of a controlled body: cockpit arguments (reading, update from
// their sources with smoothing, writing into the command table, publishing
// by the owner), the argument output, the light values and the glass step
// (rain drops, humidity and fire) with the mission's weather.
#include "objects/Controlled.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Reading with these scales and writing with withScaledField round trips: byte 128 reads as about
// 0.50196, and times 255 rounded gives 128 again.
constexpr float kByteScale = 0.003921569f;     // 1 / 255
constexpr float kHalfWordScale = 0.000015259022f; // 1 / 65535
// Light arguments and the openings: linear and always sent.
constexpr uint16_t kLightArgFlags = 3;

// The text lower-cased, at most 255 characters.
std::string lowerWord(const char* text)
{
    std::string word;
    // A null text gives an empty word, which matches no keyword, so its argument gets neither
    // smoothing nor a replication class.
    for (const char* p = text ? text : ""; *p && word.size() < 255; ++p)
        word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
    return word;
}

uint16_t smoothingMode(const char* text)
{
    const std::string word = lowerWord(text);
    if (word == "smooth_clamp")
        return COCKPIT_SMOOTH_CLAMP;
    if (word == "smooth_wrap")
        return COCKPIT_SMOOTH_WRAP;
    return 0;
}

// Yields at most one class bit. Without one the argument is outside COCKPIT_PUBLISHED_MASK, so
// publishCockpitArgs never writes it and updateCockpitArgs goes on reading it even on the owner.
uint16_t replicationClass(const char* text)
{
    const std::string word = lowerWord(text);
    if (word == "low_freq")
        return COCKPIT_LOW_FREQ;
    if (word == "med_freq")
        return COCKPIT_MED_FREQ;
    if (word == "high_freq")
        return COCKPIT_HIGH_FREQ;
    if (word == "granted_single")
        return COCKPIT_GRANTED_SINGLE;
    return 0;
}

// The limit on byteIndex follows from the 32-bit word: position 999 takes bytes 0 to 3, position
// 1000 only halves 0 and 1. The later shifts rely on this check.
bool validArgSlot(int32_t position, int32_t byteIndex)
{
    if (position < 0 || position >= kCockpitArgPositions || byteIndex < 0)
        return false;
    return position < kCockpitArgWidePositions ? byteIndex <= 3 : byteIndex <= 1;
}

// One step of a cockpit argument from v towards its target t.
float smoothArgument(uint16_t mode, float v, float t, float g)
{
    switch (mode & (COCKPIT_SMOOTH_CLAMP | COCKPIT_SMOOTH_WRAP))
    {
    case COCKPIT_SMOOTH_CLAMP:
        // With g between 0 and 1 the result stays between v and t: 0.2 towards 0.6 with g 0.5
        // gives 0.4.
        return v + (t - v) * g;
    case COCKPIT_SMOOTH_WRAP:
        // Values on a circle of length 1: the shorter way, through 1 if need be.
        if (t <= v && (v - t) >= (t + 1.0f - v))
        {
            // From 0.9 to 0.1 the way up is 0.2 against 0.8 down; with g 0.5 this gives 1.0005,
            // which wraps to 0.0005. The extra 0.001 carries the value past 1; without it a target
            // of 0 would be approached from below 1 and not wrap.
            v = v + (t + 1.001f - v) * g;
            return v > 1.0f ? v - 1.0f : v;
        }
        if (t > v && (t - v) >= (v + 1.0f - t))
        {
            // The mirror case: from 0.1 to 0.9 with g 0.5 gives -0.0005, which wraps to 0.9995.
            v = v - (v + 1.001f - t) * g;
            return v >= 0.0f ? v : v + 1.0f;
        }
        return v + (t - v) * g;
    default:
        // Without a smoothing bit the value jumps to its target and the smoothing time has no
        // effect.
        return t;
    }
}

float lightValue(float daylight, float closed, float half, float open, float opening)
{
    const float c0 = daylight * closed, c1 = daylight * half, c2 = daylight * open;
    // Two straight pieces that meet at half open. With daylight 1 and factors 0.2, 0.5 and 0.8, an
    // opening of 0.75 gives 0.5 + 0.3 * 0.25 * 2 = 0.65.
    const float v = opening >= 0.5f ? c1 + (c2 - c1) * (opening - 0.5f) * 2.0f : c0 + (c1 - c0) * opening * 2.0f;
    return std::clamp(v, 0.0f, 1.0f);
}
} // namespace

void CControlled::readCockpitArgs(CFGREADER* reader)
{
    // The values are, in order: source, position, byte or half, model argument id, start value,
    // smoothing mode, smoothing time, replication class.
    const SCFGList pattern("CockpitArg:8");
    for (int i = 0; i < reader->GetAllVars(); ++i)
    {
        if (reader->GetVarID(i, pattern) != 0)
            continue;
        const CFGVARIABLE* var = reader->GetVar(i);
        const int32_t position = var->apVal[1]->I;
        // Narrowed to a signed byte before the check, so 200 becomes -56 and the entry is skipped.
        const int32_t byteIndex = static_cast<int8_t>(var->apVal[2]->I);
        if (!validArgSlot(position, byteIndex))
            continue;
        const int32_t id = var->apVal[3]->I;
        // The first entry for a model argument id wins; later ones are ignored.
        if (m_CockpitArgs.findIndex(id) >= 0)
            continue;
        TCockpitArg arg{};
        arg.m_iSource = static_cast<int16_t>(var->apVal[0]->I);
        arg.m_iPosition = static_cast<int16_t>(position);
        arg.m_uByte = static_cast<uint8_t>(byteIndex);
        arg.m_fValue = var->apVal[4]->F;
        arg.m_uMode = static_cast<uint16_t>(smoothingMode(var->apVal[5]->Text) | replicationClass(var->apVal[7]->Text));
        // A negative or NaN time becomes 0, which updateCockpitArgs takes as a full step, so its
        // division never sees a negative time.
        arg.m_fSmoothTime = var->apVal[6]->F > 0.0f ? var->apVal[6]->F : 0.0f;
        m_CockpitArgs.insert(id, arg);
    }
    // Must follow the loop, since the write modes are gathered from the finished argument map.
    fillWriteModes();
}

void CControlled::fillWriteModes()
{
    for (const TCockpitArg& arg : m_CockpitArgs.values())
    {
        auto& table = arg.m_iPosition < kCockpitArgWidePositions ? m_WriteModesLow : m_WriteModesHigh;
        const int index = arg.m_iPosition % kCockpitArgWidePositions;
        table.resize(index + 1, 0);
        // Keeps the single grant and the three frequency bits; the smoothing bits concern only the
        // reader and stay out of the command's flags.
        const uint8_t m = static_cast<uint8_t>(arg.m_uMode & 0x1E);
        // What earlier arguments on the same position left. Several arguments can share one
        // command word, which has a single write mode, so low (4) and high (16) together give 16.
        const uint8_t c = table[index];
        // A single grant wins over every frequency class.
        table[index] = ((m | c) & COCKPIT_GRANTED_SINGLE) ? static_cast<uint8_t>(c | COCKPIT_GRANTED_SINGLE) : std::max(m, c);
    }
}

void CControlled::updateCockpitArgs(bool useSites)
{
    // A body without a controlled carrier reads its carrier arguments from its own commands.
    CPhysicsBody* defaultSource = m_pControlledParent ? static_cast<CPhysicsBody*>(m_pControlledParent) : this;
    CQuickVectorMap<int32_t, CControlled*, 16> sites;
    if (useSites)
        for (const auto& [child, info] : getChildren())
            if (auto* controlled = dynamic_cast<CControlled*>(child); controlled && child->isEnabled())
                sites.insert(info.m_iAttachSiteID, controlled);

    for (int i = 0; i < m_CockpitArgs.size(); ++i)
    {
        TCockpitArg& arg = m_CockpitArgs.value(i);
        const CPhysicsBody* source = nullptr;
        switch (arg.m_iSource)
        {
        case COCKPIT_SOURCE_NONE:
            // The value flag stays clear as well, so an argument without a source is not output.
            continue;
        case COCKPIT_SOURCE_SELF:
            // The owner writes its published arguments itself.
            if ((arg.m_uMode & COCKPIT_PUBLISHED_MASK) && m_bSetCockpitArgs && !isNetReplica())
                continue;
            source = this;
            break;
        case COCKPIT_SOURCE_CARRIER:
            source = defaultSource;
            break;
        default:
        {
            if (arg.m_iSource < 0 || !useSites)
                continue;
            const int at = sites.findIndex(arg.m_iSource);
            // With no enabled controlled child on the site, the argument keeps its last value.
            if (at < 0)
                continue;
            source = sites.value(at);
        }
        }

        // The fallback target is the present value, so an argument whose source lacks the command
        // stays put in every smoothing mode.
        float target = arg.m_fValue;
        int32_t command = 0;
        if (source->getCommandI(CMD_COCKPIT_ARG_BASE + arg.m_iPosition, &command))
        {
            // Unsigned, so that the shifts bring in zeros. A word of 0xFF80 gives 128/255, about
            // 0.502, for byte 0 and 1 for byte 1.
            const uint32_t bits = static_cast<uint32_t>(command);
            if (arg.m_iPosition < kCockpitArgWidePositions && arg.m_uByte <= 3)
                target = static_cast<float>((bits >> (8 * arg.m_uByte)) & 255u) * kByteScale;
            else if (arg.m_iPosition >= kCockpitArgWidePositions && arg.m_uByte <= 1)
                target = static_cast<float>((bits >> (16 * arg.m_uByte)) & 0xFFFFu) * kHalfWordScale;
        }
        // Smoothing times are tuned to 0.06 s per step of the argument.
        const float g = arg.m_fSmoothTime == 0.0f ? 1.0f : std::clamp(0.06f / arg.m_fSmoothTime, 0.0f, 1.0f);
        // A time of 0.6 s gives g 0.1, a tenth of the remaining way; 0.06 s or less arrives at
        // once. The step is per call, not per elapsed time, and both collectArgValues and
        // collectAnimArgs make such a call.
        arg.m_fValue = smoothArgument(arg.m_uMode, arg.m_fValue, target, g);
        arg.m_bHasValue = 1;
    }
}

void CControlled::setArgCommandByte(int32_t position, int32_t byteIndex, float x)
{
    setArgCommandBytes(position, byteIndex, &x, 1);
}

int CControlled::addArgCommandWrite(CCommandWritePlan& plan, int32_t position, int32_t firstByte, int count) const
{
    const int fields = argCommandFields(position, firstByte, count);
    if (fields <= 0)
        return 0;
    const int width = position >= kCockpitArgWidePositions ? 16 : 8;
    // Position 20 from byte 1 with two fields becomes command 28020, shift 8, width 8. The flags
    // go along for an entry that does not exist yet.
    plan.add(CMD_COCKPIT_ARG_BASE + position, width * firstByte, width, fields, argCommandFlags(position));
    return fields;
}

int CControlled::argCommandFields(int32_t position, int32_t firstByte, int count)
{
    if (position < 0 || position >= kCockpitArgPositions || firstByte < 0)
        return 0;
    const int32_t fieldsInWord = position >= kCockpitArgWidePositions ? 2 : 4;
    // Cuts the run at the end of the word: four fields from byte 2 of a narrow position leave two,
    // and a first byte past the word leaves none.
    return std::max(0, std::min(count, fieldsInWord - firstByte));
}

uint16_t CControlled::argCommandFlags(int32_t position) const
{
    // The position's write mode becomes the entry's flags at its first write.
    const bool wide = position >= kCockpitArgWidePositions;
    const auto& table = wide ? m_WriteModesHigh : m_WriteModesLow;
    const int index = wide ? position - kCockpitArgWidePositions : position;
    // Expects a position that argCommandFields has accepted, as there is no check for negative
    // ones here. Positions past the table have no configured class and get 0.
    return index < table.size() ? table[index] : 0;
}

void CControlled::setArgCommandBytes(int32_t position, int32_t firstByte, const float* values, int count)
{
    // Each field as setArgCommandByte would write it, on one look-up.
    const int fields = argCommandFields(position, firstByte, count);
    if (fields <= 0)
        return;
    const bool wide = position >= kCockpitArgWidePositions;
    const int width = wide ? 16 : 8;
    const uint32_t mask = wide ? 0xFFFFu : 0xFFu;
    // The fields side by side in one word, the first lowest.
    uint32_t allSet = 0;
    // Runs from the last value to the first so that the first ends up lowest: values 0 and 1 in
    // bytes give 0xFF00.
    for (int k = fields - 1; k >= 0; --k)
        allSet = (allSet << width) | withScaledField(0, 0, mask, values[k]);
    const int firstShift = width * firstByte;
    allSet <<= firstShift;
    const int bits = width * fields;
    // All 32 bits need their own case, because shifting a 32-bit value by 32 is undefined. Two
    // bytes from byte 1 give 0x00FFFF00.
    const uint32_t allClear = (bits >= 32 ? ~0u : (1u << bits) - 1u) << firstShift;
    const int32_t id = CMD_COCKPIT_ARG_BASE + position;
    const int entry = findCommandEntryToWrite(id);
    if (entry >= 0)
    {
        // Mostly the entry is steady and its fields hold what they are
        // given: nothing is written.
        const CCommandTable::SWord& held = commandEntry(entry);
        // The table holds the word in a float. Comparing bit patterns matters, since a packed word
        // may look like a NaN, which never equals itself.
        const uint32_t value = std::bit_cast<uint32_t>(held.m_fValue);
        // Both conditions are needed: while the previous value still differs, the write goes ahead
        // even if the fields already match.
        if (value == std::bit_cast<uint32_t>(held.m_fPrevValue) && ((value & ~allClear) | allSet) == value)
            return;
    }
    uint32_t setBits[4];
    uint32_t clearMasks[4];
    for (int k = 0; k < fields; ++k)
    {
        // Each field gets its own mask, so neighbours in the word that belong to other arguments
        // are left alone.
        clearMasks[k] = mask << (firstShift + width * k);
        setBits[k] = allSet & clearMasks[k];
    }
    if (entry >= 0)
    {
        writeCommandFields(entry, setBits, clearMasks, fields);
        return;
    }
    // Only a missing entry comes this way, and only here is the position's write mode handed over;
    // the write to an existing entry passes no flags.
    setCommandFields(id, setBits, clearMasks, fields, argCommandFlags(position));
}

void CControlled::publishCockpitArgs(const TAnimationVals& args, uint32_t layout)
{
    const auto publish = [&](const SAnimationVal& record, int32_t cacheIndex) {
        const int index = m_ImageArgCache[cacheIndex].m_iCockpitIndex;
        if (index >= 0 && index < m_CockpitArgs.size())
        {
            const TCockpitArg& arg = m_CockpitArgs.value(index);
            // The raw image value is written, without smoothing.
            setArgCommandByte(arg.m_iPosition, arg.m_uByte, record.m_fValue);
        }
    };
    // Layout 0 means the list has no stamp, so it is walked in full each time.
    if (layout != 0 && layout == m_uImageArgLayout)
    {
        // The same ids and flags at the same positions: the cache holds for
        // every one of them, and only the published ones do anything.
        for (const SPublishedArg& published : m_PublishedArgs)
            publish(args[published.m_iPosition], published.m_iCacheIndex);
        return;
    }
    m_PublishedArgs.clear();
    int kept = 0;
    for (int position = 0; position < args.size(); ++position)
    {
        const SAnimationVal& record = args[position];
        // Records that already carry a replication class are skipped. collectArgValues adds the
        // cockpit arguments with their mode as flags, so a published argument's own output is not
        // written back over its command.
        if (record.m_uFlags & COCKPIT_PUBLISHED_MASK)
            continue;
        // Cache entries count kept records, not list positions: if position 1 is skipped,
        // positions 0 and 2 use entries 0 and 1.
        const int i = kept++;
        // The look-up is repeated only when another id turns up at this entry. The cache stores
        // indexes into m_CockpitArgs, so that map must not change once publishing has begun.
        if (m_ImageArgCache.size() <= i || m_ImageArgCache[i].m_iArgId != record.m_iId)
        {
            if (m_ImageArgCache.size() <= i)
                m_ImageArgCache.resize(i + 1, SImageArgCache{0, 0});
            int index = m_CockpitArgs.findIndex(record.m_iId);
            if (index >= 0 && !(m_CockpitArgs.value(index).m_uMode & COCKPIT_PUBLISHED_MASK))
                index = -1;
            m_ImageArgCache[i] = SImageArgCache{record.m_iId, index};
        }
        if (m_ImageArgCache[i].m_iCockpitIndex >= 0)
            m_PublishedArgs.push_back(SPublishedArg{position, i});
        publish(record, i);
    }
    // Stored after the walk, when m_PublishedArgs matches this layout.
    m_uImageArgLayout = layout;
}

bool CControlled::applyArgsToImage(TArgBindings& bindings, Collision::CConvexSet* image, const TAnimationVals& args,
                                   bool attachSitesOnly, uint32_t layout)
{
    // The same test as in updateCockpitArgs, which then leaves self-sourced published arguments
    // alone, so the two do not compete over one value.
    if (m_bSetCockpitArgs && !isNetReplica())
        publishCockpitArgs(args, layout);
    return CPhysicsBody::applyArgsToImage(bindings, image, args, attachSitesOnly, layout);
}

void CControlled::collectArgValues(TAnimationVals& list)
{
    CPhysicsBody::collectArgValues(list);
    if (!m_CockpitArgs.empty())
    {
        // Comes before the output loop, so that the list gets the values of this step and
        // first-time arguments already have their flag.
        updateCockpitArgs(m_bHasSiteArgs != 0);
        for (int i = 0; i < m_CockpitArgs.size(); ++i)
            if (const TCockpitArg& arg = m_CockpitArgs.value(i); arg.m_bHasValue)
                addAnimationVal(list, m_CockpitArgs.key(i), arg.m_fValue, arg.m_uMode);
    }
    // Most vehicles have none of the glass and light arguments: their ids
    // lie side by side and are read together.
    if ((m_iDropsArg | m_iHumidityArg | m_iFireArg | m_iCockpitLightArg | m_iWindowLightArg | m_iOpenCockpitArg |
         m_iOpenWindowArg) == 0)
        return;
    const struct
    {
        int32_t id;
        float value;
        uint16_t flags;
    } outputs[] = {
        {m_iDropsArg, m_fDropsLevel, 0},
        {m_iHumidityArg, m_fHumidityLevel, 0},
        {m_iCockpitLightArg, m_iCockpitLightArg ? getCockpitLight() : 0.0f, kLightArgFlags},
        {m_iWindowLightArg, m_iWindowLightArg ? getWindowLight() : 0.0f, kLightArgFlags},
        {m_iOpenCockpitArg, m_fCanopy, kLightArgFlags},
        {m_iOpenWindowArg, m_fWindow, kLightArgFlags},
        {m_iFireArg, m_fFireLevel, 0},
    };
    for (const auto& output : outputs)
        if (output.id != 0)
            addAnimationVal(list, output.id, output.value, output.flags);
}

void CControlled::collectAnimArgs(TArgTable& table)
{
    CPhysicsBody::collectAnimArgs(table);
    const struct
    {
        int32_t id;
        float value;
    } levels[] = {{m_iDropsArg, m_fDropsLevel}, {m_iHumidityArg, m_fHumidityLevel}, {m_iFireArg, m_fFireLevel}};
    // Overwrites a record already in the table under the same id. Only the glass levels go here;
    // lights and openings are output by collectArgValues alone.
    for (const auto& level : levels)
        if (level.id != 0)
            table.findOrInsert(level.id) = SAnimationVal{level.id, level.value, 0.0f, 0, 0, 0};
    if (m_CockpitArgs.empty())
        return;
    updateCockpitArgs(m_bHasSiteArgs != 0);
    for (int i = 0; i < m_CockpitArgs.size(); ++i)
        if (const TCockpitArg& arg = m_CockpitArgs.value(i); arg.m_bHasValue)
        {
            const int32_t id = m_CockpitArgs.key(i);
            table.findOrInsert(id) = SAnimationVal{id, arg.m_fValue, 0.0f, arg.m_uMode, 0, 0};
        }
}

float CControlled::getCockpitLight() const
{
    // A body without an owner is lit as in full daylight.
    const float daylight = getOwner() ? getOwner()->getDaylightFactor() : 1.0f;
    return lightValue(daylight, m_fCockpitLightClosed, m_fCockpitLightHalf, m_fCockpitLightOpen, m_fCanopy);
}

float CControlled::getWindowLight() const
{
    const float daylight = getOwner() ? getOwner()->getDaylightFactor() : 1.0f;
    return lightValue(daylight, m_fWindowLightClosed, m_fWindowLightHalf, m_fWindowLightOpen, m_fWindow);
}

// ---- the glass step ---------------------------------------------------------

void CControlled::updateGlass()
{
    // Runs ahead of the checks below, so it needs neither a human aboard nor a mission. Each call
    // covers 5% of the remaining way: about 14 calls to reach half after a stall, and the same to
    // fade.
    if (m_iFireArg != 0)
        m_fFireLevel += ((isStalled() ? 1.0f : 0.0f) - m_fFireLevel) * 0.05f;

    // Worked out only for vehicles with a human player aboard (the root's
    // info flag 1, which replicates), every fourth tick.
    CPhysicsBody* root = getRootBody();
    // Leaving here keeps the last drops and humidity levels.
    if (!root || !(root->getInfoFlags() & 1) || getBodyTicks() % 4 != 0 || (m_iDropsArg == 0 && m_iHumidityArg == 0))
        return;
    MissionManagerSpace::MissionManager* missions = missionManagerOf(getOwner());
    MissionManagerSpace::Mission* mission = missions ? missions->getMission() : nullptr;
    if (!mission)
        return;
    const MissionManagerSpace::MAtmosphere& atmosphere = mission->getAtmosphereProperties();
    const int32_t kind = atmosphere.precipitationType;
    const TVec3f velocity = getAbsVelocity();
    const float speed = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
    const std::string& season = mission->getSeasonPrefix();
    const bool winter = season == "wi";
    const double* position = getPosition();

    MissionManagerSpace::CDBSky* sky = missions->getDBSky();
    float drops = 0.0f, rain = 0.0f;
    if (kind != 0 && sky)
    {
        rain = sky->getRain(position);
        // In winter the precipitation stays in rain, which feeds only the humidity; in other
        // seasons it moves to drops, which feeds both levels.
        if (!winter)
        {
            drops = rain;
            rain = 0.0f;
        }
    }
    if (const MissionManagerSpace::CDBHCloudVol* clouds = sky ? sky->getHCloudVol() : nullptr)
    {
        // The cloud's share grows fourfold but stops at 0.5, reached at an intensity of 0.125.
        const float e = std::clamp(4.0f * clouds->getCloudIntensity(position), 0.0f, 0.5f);
        if (winter)
            rain = std::max(e, rain);
        else
            drops = std::max(e, drops);
    }
    if (m_bRiverDrops && (season.empty() || season[0] != 'w'))
        if (MissionManagerSpace::DBLandscape* landscape = missions->getDBLandscape())
        {
            const double ground = landscape->getHeight(position[0], position[2], nullptr, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND);
            const double altitude = position[1];
            // Spray fades with height over water: at 20 m/s it is 1 at the surface, 0.5 at 5 m and
            // nothing from 10 m up.
            if (altitude < ground + 10.0 && landscape->isWater(position[0], position[2]))
                drops = std::max(drops, std::clamp(speed * static_cast<float>(0.05 - (altitude - ground) * 0.005), 0.0f, 1.0f));
        }
    if (kind == 2)
    {
        // Goes from 0 at 10 m/s to 1 at 100 m/s, so this kind of precipitation keeps 62.5% of its
        // effect at 55 m/s and a quarter from 100 m/s.
        const float f = std::clamp((speed - 10.0f) * 0.011111111f, 0.0f, 1.0f);
        drops *= 1.0f - 0.75f * f;
        rain *= 1.0f - 0.75f * f;
    }
    // Drops of 0.5 already give full wetness, and speed takes off up to half of it at 50 m/s:
    // drops 0.3 at 25 m/s give 0.75 * 0.6 = 0.45.
    float target = (1.0f - std::clamp(speed * 0.02f, 0.0f, 1.0f) * 0.5f) * std::clamp(2.0f * drops, 0.0f, 1.0f);
    // The winter value joins after the speed reduction, so airflow does not halve it.
    target = std::max(target, rain);
    // One hundredth of the way per evaluated tick, so the humidity lags far behind the drops. With
    // target 0, a level of 0.04 would become 0.0396 and is set to 0 by the next step.
    float humidity = m_fHumidityLevel + (target - m_fHumidityLevel) * 0.01f;
    // A drying glass settles instead of creeping towards zero.
    if (m_fHumidityLevel > target && target < 0.01f && humidity - target < 0.05f)
        humidity = target;
    m_fHumidityLevel = humidity;
    // Taken over without smoothing, so the drops follow the weather at once.
    m_fDropsLevel = drops;
}

int16_t CControlled::missionCoalition(int16_t country) const
{
    return missionCoalitionOf(getOwner(), country);
}
} // namespace SimulationSystem
