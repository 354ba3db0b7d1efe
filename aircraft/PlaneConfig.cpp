/*
 * Turns an aircraft's configuration text into plain structures that hold a value even where a key
 * is missing. readPlaneConfig fills the main one: it resets the output, reads the single keys,
 * sends the numbered blocks to the slot and variant readers, and then derives the slot lists and
 * repair stages from what was read. That order matters, as the derived parts use fields filled
 * earlier in the same call. readPlanePerformance works apart from it, filling altitude tables that
 * CAltitudeTable::interpolate later looks up. The functions share no changeable state; results go
 * into the caller's structure.
 */
#include "aircraft/PlaneConfig.h"

#include "objects/MathHelpers.h"

#include "platform/common/CfgReader.h"
#include "platform/common/CfgValues.h"
#include "platform/math/Angles.h"
#include "platform/physics/Filters.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace SimulationSystem
{
namespace
{
// Bounds for InitialSpeedInAir. The reader's fallback of 100 lies below the low bound, so an
// aircraft without the key gets 200.
constexpr float kInitialSpeedLow = 200, kInitialSpeedHigh = 700;
constexpr float kSeatBackAngleLimit = 60; // degrees
// Keeps the repair stages above zero: at this floor a stage of weight 1 still lasts 1/28.
constexpr float kShortestRepairTime = 1;
// Shares of the repair time taken by the 15 repair stages (sum 28).
constexpr std::array<float, kRepairStages> kRepairWeights = {1, 2, 3, 2, 2, 2, 2, 1, 2, 1, 2, 2, 2, 2, 2};
// Must equal the sum of kRepairWeights. If a weight changes and this does not, the stages no
// longer add up to the repair time.
constexpr float kRepairWeightSum = 28;

const char* const kFuelTankFastAndHigh = "LuaScripts/WorldObjects/explosions/Detonation/FuelTank.txt";
const char* const kFuelTankSlowOrLow = "LuaScripts/WorldObjects/explosions/Detonation/FuelTankGnd.txt";

// Defaults of the altitude tables, (altitude, value).
constexpr std::pair<float, float> kClimbTime[] = {{0, 0}, {100, 15}, {500, 60}, {1000, 135}, {2000, 300}, {4000, 660}};
constexpr std::pair<float, float> kMaxAltTAS[] = {{0, 179},    {100, 180},  {500, 185},
                                                  {1000, 190}, {2000, 200}, {4000, 210}};
// A flat table: both ends hold 25, so each altitude gives 25. It takes two points because
// addDefaults treats a table with fewer as not given.
constexpr std::pair<float, float> kTurnTimeAlt[] = {{0, 25}, {8000, 25}};
constexpr std::pair<float, float> kTurnOptimalCASAlt[] = {{0, 300}, {8000, 300}};

// The value, at least low: a value that is not a number takes low.
float atLeast(float value, float low)
{
    // The direction of the test matters. Comparisons with NaN are false, so NaN falls to low here;
    // written as value < low ? low : value, it would pass through.
    return value >= low ? value : low;
}

// The value within low..high: a value that is not a number takes low.
float within(float value, float low, float high)
{
    return value >= low ? (value <= high ? value : high) : low;
}

// Fills a table that the configuration left with fewer than two points, and leaves one with two or
// more as it is. With clear set, a lone configured point is dropped first; otherwise the defaults
// join it.
template <size_t N> void addDefaults(CAltitudeTable& table, const std::pair<float, float> (&points)[N], bool clear)
{
    if (table.size() >= 2)
        return;
    if (clear)
        table.clear();
    for (const auto& [x, y] : points)
        table.add(x, y);
}

// The variable's first value as a text of at most limit bytes.
std::string readText(const CFGREADER& config, const char* name, const char* def, size_t limit)
{
    std::string text = config.GetVarString(name, def);
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

// A block title that is a whole decimal number; false otherwise.
bool blockLabel(const CFGREADER& block, long& out)
{
    const char* text = block.GetParam();
    // Without this test an empty title would count as 0: strtol converts nothing and leaves end at
    // the terminating zero, which the last check accepts.
    if (!*text)
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an older error would make
    // a good number fail.
    errno = 0;
    out = std::strtol(text, &end, 10);
    // The whole text must be used up: "12" passes, "12a" stops at the a and fails. A negative
    // number such as "-3" passes here, so callers have to check the range.
    return errno == 0 && end && *end == '\0';
}

// The report index is a position in the door list filled by the same call, so the two must be
// replaced together.
void readBombDoors(const CFGREADER& config, SPlaneConfig& out)
{
    out.bombDoorReportIndex = readBombDoorPeriods(config, out.bombDoors);
}

// The flight limits that are floats, each -1 when not given.
struct SLimitKey
{
    const char* key;
    // A pointer to member lets one loop fill differently named fields; a further float limit with
    // the same fallback needs only a row in kLimitKeys.
    float SFlightLimits::*member;
};
constexpr SLimitKey kLimitKeys[] = {
    {"DangerAoA", &SFlightLimits::dangerAoA},
    {"CriticalAoA", &SFlightLimits::criticalAoA},
    {"Maxny", &SFlightLimits::maxNy},
    {"DangerMach", &SFlightLimits::dangerMach},
    {"DangerV", &SFlightLimits::dangerV},
    {"MaxGearV", &SFlightLimits::maxGearV},
    {"MaxFlapV", &SFlightLimits::maxFlapV},
    {"TakeOffV", &SFlightLimits::takeOffV},
    {"ClimbV", &SFlightLimits::climbV},
    {"DescendV", &SFlightLimits::descendV},
    {"minV", &SFlightLimits::minV},
    {"OilMaxTemperature", &SFlightLimits::oilMaxTemperature},
    {"WaterMaxTemperature", &SFlightLimits::waterMaxTemperature},
    {"CylinderHeadMaxTemperature", &SFlightLimits::cylinderHeadMaxTemperature},
    {"ExhaustMaxTemperature", &SFlightLimits::exhaustMaxTemperature},
};

void readFlightLimits(const CFGREADER& config, SFlightLimits& out)
{
    for (const SLimitKey& limit : kLimitKeys)
        out.*limit.member = config.GetVarFloat(limit.key, kLimitNotGiven);
    // Kept out of kLimitKeys because its fallback is 0, not kLimitNotGiven.
    out.minVDeltaFlaps = config.GetVarFloat("minVDeltaFlaps", 0);
    out.isTakeOffFlaps = config.GetVarBoolean("IsTakeOffFlaps", false);
    out.isLeftPedal = config.GetVarBoolean("IsLeftPedal", false);
}
} // namespace

// Straight-line lookup, held at the end values outside the table; an empty table gives 0. The
// points must lie in ascending x. With the climb time defaults, x = 750 falls halfway between
// (500, 60) and (1000, 135) and gives 97.5.
float CAltitudeTable::interpolate(float x) const
{
    if (m_Points.empty())
        return 0;
    // NaN needs its own test: it fails the comparisons below and would otherwise come out with the
    // last point's value.
    if (std::isnan(x) || x < m_Points.front().first)
        return m_Points.front().second;
    if (x > m_Points.back().first)
        return m_Points.back().second;
    for (size_t i = 0; i + 1 < m_Points.size(); ++i)
    {
        const auto& [x0, y0] = m_Points[i];
        const auto& [x1, y1] = m_Points[i + 1];
        if (x == x0)
            return y0;
        // Both comparisons are strict, so two points with the same x never reach the division; for
        // such a pair the equality test above returns the first one's value.
        if (x > x0 && x < x1)
        {
            const float t = std::clamp((x - x0) / (x1 - x0), 0.0f, 1.0f);
            return y0 + (y1 - y0) * t;
        }
    }
    // Reached when x equals the last point's x, which the loop tests only as an upper end.
    return m_Points.back().second;
}

// A null profile leaves the structure at its initial values, and so does a missing block for the
// fields read from it. The default tables are added only when a performance block exists. A
// replica takes the block's single values and its "maxalttas" points, while its other tables come
// from the defaults.
void readPlanePerformance(const CFGREADER* profile, bool replica, SPlanePerformance& out)
{
    out = SPlanePerformance();
    if (!profile)
        return;
    if (const CFGREADER* performance = profile->GetBlock("performance"))
    {
        out.maxClimbCAS = performance->GetVarFloat("MaxClimbCAS", 270);
        out.maxClimbRate = performance->GetVarFloat("MaxClimbRate", 5);
        out.maxAltitude = performance->GetVarFloat("MaxAltitude", 9999);
        out.cruiseFuelRate = performance->GetVarFloat("CruiseFuelRate", 1);
        out.priorityType = performance->GetVarInt("PriorityType", 0);
        // Goes through the variables by position, not by name, because a table is written as one
        // variable per point, with the same name repeated.
        for (int i = 0; i < performance->GetAllVars(); ++i)
        {
            const CFGVARIABLE* var = performance->GetVar(i);
            if (!var || var->AllVals < 2)
                continue;
            CAltitudeTable* table = nullptr;
            if (strcasecmp(var->Name, "maxalttas") == 0)
                table = &out.maxAltTAS;
            else if (replica)
                continue;
            else if (strcasecmp(var->Name, "climbtime") == 0)
                table = &out.climbTime;
            else if (strcasecmp(var->Name, "TurnTimeAlt") == 0)
                table = &out.turnTimeAlt;
            else if (strcasecmp(var->Name, "TurnOptimal_CAS_Alt") == 0)
                table = &out.turnOptimalCASAlt;
            // Table is null for variables of other names. Negative or NaN numbers are stored as 0.
            if (table)
                table->add(atLeast(var->apVal[0]->F, 0), atLeast(var->apVal[1]->F, 0));
        }
        // A lone "maxalttas" point stays beside the defaults; the other
        // tables start over.
        addDefaults(out.climbTime, kClimbTime, true);
        addDefaults(out.maxAltTAS, kMaxAltTAS, false);
        addDefaults(out.turnTimeAlt, kTurnTimeAlt, true);
        addDefaults(out.turnOptimalCASAlt, kTurnOptimalCASAlt, true);
    }
    if (const CFGREADER* cruise = profile->GetBlock("cruise"))
        out.minCruiseCAS = cruise->GetVarFloat("MinCruiseCAS", 270);
}

// Starts from a fresh slot, so a second block with the same number replaces the first entirely
// instead of mixing with it. The configured flag tells indexPayloadSlots that a block was present.
void readPayloadSlot(const CFGREADER& block, SPayloadSlot& out)
{
    out = SPayloadSlot();
    out.configured = true;
    out.attachIdx = block.GetVarInt("AttachIdx", 20);
    out.reloadTime = block.GetVarFloat("ReloadTime", 3);
    readValues(&block, "Direction", out.direction, 3);
    out.rotation = block.GetVarFloat("Rotation", 0) * Math::kRadiansPerDegreeF;
    readValues(&block, "PushRange", out.pushRange, 3);
    readValues(&block, "AttachPos", out.attachPos, 3);
    // The fallback of -1 means no door and keeps the slot out of both lists made by
    // indexPayloadSlots.
    out.bombDoor = block.GetVarInt("BombDoor", -1);
    out.convex = readText(block, "Convex", "", kConvexNameLength);
    out.bombHolderMass = block.GetVarFloat("BombHolderMass", 0);
    out.bombHolderCxaS = block.GetVarFloat("BombHolderCxaS", 0);
    out.attachedBombCxaS = block.GetVarFloat("AttachedBombCxaS", 0);
    out.damagedPushProp = block.GetVarFloat("DamagedPushProp", 0.002f);
    out.hideAttachedAmmo = block.GetVarBoolean("HideAttachedAmmo", false);
    out.throwSoundType = block.GetVarInt("ThrowSoundType", 0);
    out.bombThrowDelay = block.GetVarFloat("BombThrowDelay", 0);
    out.isSmokeGenerator = block.GetVarInt("IsSmokeGenerator", -1);
    out.dropTankID = block.GetVarInt("DropTankID", -1);
    out.smokePositionShift[0] = block.GetVarFloat("smokePositionShiftX", 0);
    out.smokePositionShift[1] = block.GetVarFloat("smokePositionShiftY", 0);
    if (const CFGVARIABLE* list = block.GetVar("blockholders"))
        for (int i = 0; i < list->AllVals && out.blockHolders.size() < static_cast<size_t>(kPayloadSlots); ++i)
            out.blockHolders.push_back(list->apVal[i]->I);
}

void readPayloadVariant(const CFGREADER& block, SPayloadVariant& out)
{
    out = SPayloadVariant();
    out.name = readText(block, "name", "", kVariantNameLength);
    out.animationVal = block.GetVarFloat("animationval", 0);
    out.deployAll = block.GetVarInt("DeployAll", 0);
    out.primaryAimingGun = block.GetVarInt("PrimaryAimingGun", 0);
    // Both lists end at their first missing number.
    for (int n = 0; n < kPlaneGuns; ++n)
    {
        // The number is part of the key, so a gap hides what follows: with GunAmmunition0 and
        // GunAmmunition2 alone, only the first is read.
        const CFGVARIABLE* var = block.GetVar(("GunAmmunition" + std::to_string(n)).c_str());
        if (!var)
            break;
        out.gunAmmunition[static_cast<size_t>(n)] = var->apVal[0]->I;
    }
    for (int n = 0; n < kVariantBombs; ++n)
    {
        const CFGVARIABLE* var = block.GetVar(("Bomb" + std::to_string(n)).c_str());
        if (!var)
            break;
        SVariantBomb& bomb = out.bombs[static_cast<size_t>(n)];
        bomb.index = var->apVal[0]->I;
        // An overlong name is left out whole, not cut as readText would do; the bomb's index still
        // counts.
        if (var->AllVals > 1 && std::strlen(var->apVal[1]->Text) <= kBombNameLength)
            bomb.name = var->apVal[1]->Text;
    }
}

// Derives the slot count and lists from payloadSlots, so it must run after the slots are filled
// and again if they change. The count is the unbroken run from slot 0: with slots 0, 1 and 3
// usable it is 2.
void indexPayloadSlots(SPlaneConfig& out)
{
    out.payloadSlotsInUse = 0;
    while (out.payloadSlotsInUse < kPayloadSlots &&
           out.payloadSlots[static_cast<size_t>(out.payloadSlotsInUse)].configured &&
           out.payloadSlots[static_cast<size_t>(out.payloadSlotsInUse)].attachIdx >= 1)
        ++out.payloadSlotsInUse;
    out.payloadDoorSlots.clear();
    out.payloadHiddenSlots.clear();
    // Unlike the count, the lists look at all slots, so one behind a gap can still appear in them.
    for (int32_t s = 0; s < kPayloadSlots; ++s)
    {
        const SPayloadSlot& slot = out.payloadSlots[static_cast<size_t>(s)];
        if (slot.bombDoor >= 0 && slot.bombDoor < kBombDoors)
            out.payloadDoorSlots.push_back(s);
        // This test has no upper bound on the door number, so a slot can be listed as hidden
        // without being in payloadDoorSlots.
        if (slot.hideAttachedAmmo && slot.bombDoor >= 0)
            out.payloadHiddenSlots.push_back(s);
    }
}

void readPlaneConfig(const CFGREADER& config, SPlaneConfig& out)
{
    out = SPlaneConfig();
    out.planeClass = config.GetVarString("plane_class", "");
    out.keepNetworkImages = config.GetVarBoolean("KeepNetworkImages", false);
    out.bannerAttachId = config.GetVarInt("BannerAttachId", 100);
    for (int n = 0; n < kPlaneGuns; ++n)
    {
        const std::string index = std::to_string(n);
        readValues(&config, ("Gun_Coord" + index).c_str(), out.gunCoord[static_cast<size_t>(n)].data(), 3);
        // A leading zero, then the key's five values.
        readValues(&config, ("Deviation" + index).c_str(), out.gunDeviation[static_cast<size_t>(n)].data() + 1, 5);
    }
    out.hasSnowTrail = config.GetBlock("snowtrail") != nullptr;
    out.initialSpeedInAir = within(config.GetVarFloat("InitialSpeedInAir", 100), kInitialSpeedLow, kInitialSpeedHigh);
    // The direction is scaled to unit length only when readValues returns true.
    if (readValues(&config, "FlareDir", out.flareDir, 3))
        normalize3f(out.flareDir);
    readValues(&config, "FlarePos", out.flarePos, 3);
    readValues(&config, "FTCoord", out.ftCoord, 3);
    out.flarePath = readText(config, "FlarePath", "", kPlanePathLength);
    out.fragmentPath = readText(config, "Fragment", "", kPlanePathLength);
    out.fuelTankExplosionFastAndHigh =
        readText(config, "FuelTankExplosionFastAndHigh", kFuelTankFastAndHigh, kPlanePathLength);
    out.fuelTankExplosionSlowOrLow = readText(config, "FuelTankExplosionSlowOrLow", kFuelTankSlowOrLow, kPlanePathLength);

    for (int i = 0; i < config.GetAllBlocks(); ++i)
    {
        const CFGREADER* block = config.GetBlock(i);
        long label = 0;
        if (!block || !blockLabel(*block, label))
            continue;
        // The label is checked while still a long, before the cast, so a negative or huge title
        // cannot index outside the array.
        if (strcasecmp(block->GetName(), "BombHolder") == 0 && label >= 0 && label < kPayloadSlots)
            readPayloadSlot(*block, out.payloadSlots[static_cast<size_t>(label)]);
        else if (strcasecmp(block->GetName(), "Ammunition") == 0 && label >= 0 && label < kPayloadVariants)
            readPayloadVariant(*block, out.payloadVariants[static_cast<size_t>(label)]);
    }
    readBombDoors(config, out);
    // Has to follow the block loop, which fills the slots it counts.
    indexPayloadSlots(out);

    out.minCAS = config.GetVarInt("min_CAS", 100);
    out.maxCAS = config.GetVarInt("max_CAS", 500);
    out.customPhotoArg = config.GetVarInt("CustomPhotoArg", -1);
    out.ammunitionArg = config.GetVarInt("AmmunitionArg", -1);
    out.defaultAmmunition = config.GetVarInt("DefaultAmmunition", 0);
    out.hidePeriodAfterExplosion = config.GetVarFloat("HidePeriodAfterExplosion", 0);
    // The limit is in degrees, so it is applied before the conversion to radians.
    out.seatBackAngle = static_cast<float>(
        Kestrin::CMathematics::limitValue(config.GetVarFloat("SeatBackAngle", 0), kSeatBackAngleLimit) *
        Kestrin::g_DegToRad);
    out.antiGSuitSupport = config.GetVarBoolean("AntiGSuitSupport", false);
    readValues(&config, "GunsightPosition", out.gunsightPosition, 3);
    out.parallaxDistance = config.GetVarFloat("ParallaxDistance", 150);
    out.minCartridgeCaseTime = config.GetVarFloat("MinCartridgeCaseTime", 0.1f);

    out.reFuelFlow = atLeast(config.GetVarFloat("ReFuelFlow", 1), 0);
    out.bombHolderReArmTime = atLeast(config.GetVarFloat("BombHolderReArmTime", 30), 0);
    out.repairTime = atLeast(config.GetVarFloat("RepairTime", 300), kShortestRepairTime);
    // Splits the repair time by weight: with 300, a stage of weight 1 gets about 10.7 and the one
    // of weight 3 about 32.1.
    for (size_t k = 0; k < out.repairStages.size(); ++k)
        out.repairStages[k] = out.repairTime * kRepairWeights[k] / kRepairWeightSum;

    readFlightLimits(config, out.limits);
    out.smoothControlFactor = config.GetVarFloat("SmoothControlFactor", 0);
    out.flareDisabled = config.GetVarBoolean("FlareDisabled", false);
    // SectorLimits may be repeated, so the variables are walked by position and each one with at
    // least four values adds an entry, in radians. Values past the fourth are ignored.
    for (int i = 0; i < config.GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = config.GetVar(i);
        if (!var || strcasecmp(var->Name, "SectorLimits") != 0 || var->AllVals < 4)
            continue;
        std::array<float, 4> limits{};
        for (size_t k = 0; k < 4; ++k)
            limits[k] = var->apVal[k]->F * Math::kRadiansPerDegreeF;
        out.sectorLimits.push_back(limits);
    }
}

// Replaces the list and returns the position of the reporting door. A door's number is its place
// in the list, which is why reading stops at the first gap. Values a key leaves out keep the
// defaults of SBombDoorPeriod. The result is 0 for an empty list too, so it does not show that a
// door exists.
int32_t readBombDoorPeriods(const CFGREADER& config, std::vector<SBombDoorPeriod>& out)
{
    out.clear();
    for (int n = 0; n < kBombDoors; ++n)
    {
        const std::string key = "BombDoorPeriod" + std::to_string(n);
        const CFGVARIABLE* var = config.GetVar(key.c_str());
        if (!var)
            break;
        SBombDoorPeriod door;
        if (var->AllVals > 0)
            door.openingTime = var->apVal[0]->F;
        if (var->AllVals > 1)
            door.holdTime = var->apVal[1]->F;
        if (var->AllVals > 2)
            door.closingTime = var->apVal[2]->F;
        if (var->AllVals > 3)
            door.staysOpen = var->apVal[3]->B;
        if (var->AllVals > 4)
            door.secondFlag = var->apVal[4]->B;
        out.push_back(door);
    }
    // The door with the longest opening time above 1 s reports the phases.
    int32_t index = 0;
    // Starting at 1 with a strict comparison means ties go to the earlier door: opening times 0.5,
    // 4, 4 give 1, while 0.5, 0.8 give 0.
    float longest = 1;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i].openingTime > longest)
        {
            longest = out[i].openingTime;
            index = static_cast<int32_t>(i);
        }
    return index;
}
} // namespace SimulationSystem
