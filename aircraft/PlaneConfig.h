#pragma once
// What an aircraft reads from its object configuration and from the
// performance block of its AI profile, with the defaults and limits of each
// key, and the payload blocks ("BombHolder" slots, "Ammunition" variants)
// whose run-time use belongs to the weapons. Plain readers over the
// configuration reader: no object, no physics.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CFGREADER;

namespace SimulationSystem
{
constexpr int32_t kPlaneGuns = 12;
constexpr int32_t kPayloadSlots = 100;
constexpr int32_t kPayloadVariants = 128;
constexpr int32_t kVariantBombs = 64;
constexpr int32_t kBombDoors = 4;
constexpr int32_t kRepairStages = 15;
// Longest texts a record keeps (terminator not counted).
constexpr size_t kPlanePathLength = 79;
constexpr size_t kVariantNameLength = 127;
constexpr size_t kBombNameLength = 79;
constexpr size_t kConvexNameLength = 99;

// A piecewise-linear table of (x, y) points in the order they were added.
class CAltitudeTable
{
public:
    void clear() { m_Points.clear(); }
    void add(float x, float y) { m_Points.emplace_back(x, y); }
    size_t size() const { return m_Points.size(); }
    const std::vector<std::pair<float, float>>& points() const { return m_Points; }
    // The first y below the first x (or for a NaN), the last y above the
    // last x, a point's y on it, the straight line between two neighbours
    // otherwise; 0 for an empty table.
    float interpolate(float x) const;

private:
    std::vector<std::pair<float, float>> m_Points;
};

// The performance values of the AI profile ("performance" and "cruise"
// blocks); all zero and empty without the profile or its blocks.
struct SPlanePerformance
{
    float maxClimbCAS = 0;
    float maxClimbRate = 0;
    float maxAltitude = 0;
    float cruiseFuelRate = 0;
    float minCruiseCAS = 0;
    CAltitudeTable maxAltTAS;        // "maxalttas"
    CAltitudeTable climbTime;        // "climbtime"
    CAltitudeTable turnTimeAlt;      // "TurnTimeAlt"
    CAltitudeTable turnOptimalCASAlt; // "TurnOptimal_CAS_Alt"
    // Last: the command monitor reads it every step, and the aircraft's
    // members that the tick reads follow it.
    int32_t priorityType = 0;
};

// Reads the profile (null: none). A network copy takes only the
// "maxalttas" points of the file; its other tables get their defaults.
void readPlanePerformance(const CFGREADER* profile, bool replica, SPlanePerformance& out);

// One payload slot ("BombHolder" block).
struct SPayloadSlot
{
    bool configured = false;
    int32_t attachIdx = 20;
    float reloadTime = 3;
    float reloadStep = 0.01f;
    float direction[3] = {1, 0, 0};
    float rotation = 0; // rad
    float pushRange[3] = {0, 0, 0};
    float attachPos[3] = {0, 0, 0};
    int32_t bombDoor = -1;
    int32_t bay = -1;
    std::string convex; // the visual part that carries the store; empty: none
    float bombHolderMass = 0;
    float bombHolderCxaS = 0;
    float attachedBombCxaS = 0;
    float damagedPushProp = 0.002f;
    bool hideAttachedAmmo = false;
    int32_t throwSoundType = 0;
    float bombThrowDelay = 0;
    int32_t isSmokeGenerator = -1;
    int32_t dropTankID = -1;
    float smokePositionShift[2] = {0, 0};
    std::vector<int32_t> blockHolders; // at most kPayloadSlots
};

struct SVariantBomb
{
    int32_t index = -1;
    std::string name;
};

// One payload variant ("Ammunition" block).
struct SPayloadVariant
{
    std::string name;
    float animationVal = 0;
    int32_t deployAll = -1;
    int32_t primaryAimingGun = -1;
    std::array<int32_t, kPlaneGuns> gunAmmunition;
    std::array<SVariantBomb, kVariantBombs> bombs;

    SPayloadVariant() { gunAmmunition.fill(-1); }
};

// One bomb-bay door ("BombDoorPeriod" n).
struct SBombDoorPeriod
{
    bool staysOpen = true;
    bool secondFlag = false;
    float openingTime = 1;
    float holdTime = 1e10f;
    float closingTime = 1;
    float time = 0;
};

// Reads "BombDoorPeriod0" to "BombDoorPeriod3" into out, stopping at the
// first absent key: opening, hold and closing time, the stays-open flag and
// an optional second flag over the defaults. Returns the index of the door
// with the longest opening time above 1 s (0 when none is longer).
int32_t readBombDoorPeriods(const CFGREADER& config, std::vector<SBombDoorPeriod>& out);

// Values of the flight limits that are not given.
constexpr float kLimitNotGiven = -1;

struct SFlightLimits
{
    float dangerAoA = kLimitNotGiven;
    float criticalAoA = kLimitNotGiven;
    float maxNy = kLimitNotGiven;
    float dangerMach = kLimitNotGiven;
    float dangerV = kLimitNotGiven;
    float maxGearV = kLimitNotGiven;
    float maxFlapV = kLimitNotGiven;
    float takeOffV = kLimitNotGiven;
    float climbV = kLimitNotGiven;
    float descendV = kLimitNotGiven;
    float minV = kLimitNotGiven;
    float minVDeltaFlaps = 0;
    float oilMaxTemperature = kLimitNotGiven;
    float waterMaxTemperature = kLimitNotGiven;
    float cylinderHeadMaxTemperature = kLimitNotGiven;
    float exhaustMaxTemperature = kLimitNotGiven;
    bool isTakeOffFlaps = false;
    bool isLeftPedal = false;
};

// The aircraft's own keys, laid by what the tick reads of them.
struct SPlaneConfig
{
    // What the tick reads first: the payload slots and their derived lists,
    // the speed limits of the tips, the arguments and flags of every tick.
    std::vector<SPayloadSlot> payloadSlots = std::vector<SPayloadSlot>(kPayloadSlots);
    // Derived from payloadSlots as it is read: the slots in use (they form
    // a prefix of the table), then in order those with a bomb door and
    // those of them that hide their store in the closed bay. The tick reads
    // these instead of walking every slot.
    int32_t payloadSlotsInUse = 0;
    std::vector<int32_t> payloadDoorSlots;
    int32_t minCAS = 100;
    int32_t maxCAS = 500;
    int32_t customPhotoArg = -1;
    int32_t ammunitionArg = -1;
    float smoothControlFactor = 0;
    bool antiGSuitSupport = false;
    bool flareDisabled = false;

    std::vector<int32_t> payloadHiddenSlots;
    std::string planeClass;
    bool keepNetworkImages = false;
    int32_t bannerAttachId = 100;
    std::array<std::array<double, 3>, kPlaneGuns> gunCoord{};
    std::array<std::array<float, 6>, kPlaneGuns> gunDeviation{};
    bool hasSnowTrail = false;
    float initialSpeedInAir = 200;
    float flareDir[3] = {0, 1, 0};
    float flarePos[3] = {0, 0, 0};
    float ftCoord[3] = {0, 0, 0};
    std::string flarePath;
    // "Fragment": the configuration every broken-off part of the aircraft is made from.
    std::string fragmentPath;
    std::string fuelTankExplosionFastAndHigh;
    std::string fuelTankExplosionSlowOrLow;
    std::vector<SPayloadVariant> payloadVariants = std::vector<SPayloadVariant>(kPayloadVariants);
    std::vector<SBombDoorPeriod> bombDoors; // at most kBombDoors
    int32_t bombDoorReportIndex = 0;
    int32_t defaultAmmunition = 0;
    float hidePeriodAfterExplosion = 0;
    float seatBackAngle = 0; // rad
    float gunsightPosition[3] = {0, 0, 0};
    float parallaxDistance = 150;
    float minCartridgeCaseTime = 0.1f;
    float reFuelFlow = 1;
    float bombHolderReArmTime = 30;
    float repairTime = 300;
    std::array<float, kRepairStages> repairStages{};
    SFlightLimits limits;
    std::vector<std::array<float, 4>> sectorLimits; // rad
};

// Reads every key of the aircraft's own configuration. Never fails: a key
// that is missing, or carries too few values, takes its default.
void readPlaneConfig(const CFGREADER& config, SPlaneConfig& out);

// The derived payload slot lists of out from its payload slots.
void indexPayloadSlots(SPlaneConfig& out);

// The payload records alone (labels outside their range skipped).
void readPayloadSlot(const CFGREADER& block, SPayloadSlot& out);
void readPayloadVariant(const CFGREADER& block, SPayloadVariant& out);
} // namespace SimulationSystem
