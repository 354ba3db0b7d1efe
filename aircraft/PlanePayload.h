#pragma once
// The aircraft's stores at run time: the state of each of the 100 payload
// slots (what hangs there, its release and push out of the holder, its
// impact predictions), the queued and automatic release sequences of bombs
// and rockets, the ripple channels of the bays and the throw sounds (the
// player's aiming aids are the aiming record's impact entries). The slots'
// configuration is the "BombHolder" record of PlaneConfig.h.
#include "aircraft/PlaneConfig.h"

#include <array>
#include <cstdint>

namespace Collision
{
class CConvexInstance;
}

namespace SimulationSystem
{
class CAttachedObject;
struct SAttachSite;

// A vector of an attach site's axes in its parent's (4x4 rows, row
// vectors); the vector itself without a site.
void siteVector(const SAttachSite* site, const float in[3], double out[3]);

enum EPayloadSlotState : int32_t
{
    SLOT_EMPTY = 0,
    SLOT_ATTACHED = 1,
    SLOT_RELEASED = 2, // leaving its holder
};

// What a slot carries, known once its first store hung there.
enum EStoreKind : int32_t
{
    STORE_UNKNOWN = 0,
    STORE_OTHER = 1,
    STORE_ROCKET = 2,
    STORE_CONTAINER = 3,
    STORE_DROP_TANK = 4,
};

// The pilot's store controls.
namespace StoreControl
{
constexpr int32_t kBombDoorsToggle = 233;  // "BombDoors_Toggle"
constexpr int32_t kBombDoorsOpen = 234;    // "BombDoors_Open"
constexpr int32_t kBombDoorsClose = 235;   // "BombDoors_Close"
constexpr int32_t kBombSafetyToggle = 236; // "BombSafety_Toggle"
constexpr int32_t kThrowBombsMode = 237;   // "Throw_Bombs_Mode"
constexpr int32_t kThrowBombsDelay = 238;  // "Throw_Bombs_Delay"
constexpr int32_t kThrowBombs = 239;       // "Throw_Bombs"
constexpr int32_t kThrowBombsCommand = 240; // "Throw_Bombs_Command"
constexpr int32_t kLaunchRocketsMode = 241; // "Launch_Rockets_Mode"
constexpr int32_t kLaunchRockets = 242;     // "Launch_Rockets"
constexpr int32_t kLaunchRocketsCommand = 243; // "Launch_Rockets_Command"
constexpr int32_t kJettisonStoresCommand = 244; // "Jettison_Stores_Command"
} // namespace StoreControl

// Throw sounds of kinds 1..5: a release raises the sound state's store
// release trigger of its kind, which the sound publication plays and clears.
constexpr int32_t kThrowSoundKinds = 5;
// Queued single releases go this far apart (s); an automatic sequence
// ends this long after its last store.
constexpr double kSeriesInterval = 0.2;
constexpr double kSequenceEndTime = 0.25;
// Stores of one salvo leave this far apart (s).
constexpr float kSalvoSpacing = 0.2f;
// Stores counted for a release when the cockpit has no release panel.
constexpr int32_t kReleaseWithoutPanel = 100;

// A bomb or rocket impact prediction of a slot: recomputed when its timer
// runs out, the point gliding at its velocity onto the result in between.
struct SImpactPrediction
{
    float timer = 0; // s until the next recomputation
    double point[3] = {0, 0, 0};
    double velocity[3] = {0, 0, 0};
    bool valid = false;
    int32_t hit = 0;  // 1 when the last recomputation found the ground
    double time = 0;  // s of flight to the point, as last recomputed
};

struct SPayloadSlotState
{
    int32_t state = SLOT_EMPTY;
    int32_t kind = STORE_UNKNOWN;
    float reloadTimer = 0.01f; // the first load comes within the first ticks
    float releaseDelay = 0;
    float pushSpeed = 0;
    float pushDistance = 0;
    CAttachedObject* store = nullptr;
    bool holderLost = false;
    bool hidden = false; // the store is hidden in its closed bay
    bool holderRegistered = false;
    SImpactPrediction impact;
    SImpactPrediction bombsight;
};

// Queued single releases: count, timer and interval; the timer rests at
// the interval so that the next press releases at once.
struct SReleaseSeries
{
    int32_t count = 0;
    double timer = kSeriesInterval;
    double interval = kSeriesInterval;
};

// An automatic sequence the release panel asks for: remaining 0 idle,
// above 0 running, -1 ending.
struct SReleaseSequence
{
    int32_t remaining = 0;
    double timer = -1;
    double interval = 0;
};

struct SPlaneStores
{
    std::array<SPayloadSlotState, kPayloadSlots> slots{};
    SReleaseSeries bombSeries;
    SReleaseSeries rocketSeries;
    SReleaseSequence bombSequence;
    SReleaseSequence rocketSequence;
    // Channel b ripples through bay b: the slot it serves next (0 idle).
    std::array<int32_t, kBombDoors> rippleSlot{};
    std::array<double, kBombDoors> rippleTimer{};
    bool smokeGenerators = false;
    bool smokeSwitch = false;
    float fuseDelay = -1; // s; negative: none
    bool listOverflowReported = false;
};

// The rack of an aircraft type with the modifications (the low byte of the
// mask counts) whose first two slots carry further stores 2, 4, .. slots
// below: the number of stores below each rack and its first slot; 0 (and
// -1) for a type or modification without racks.
int32_t findPayloadRack(int32_t type, uint32_t modifications, int32_t& first);

// The slots in use are the leading slots whose attach site is 1 or more
// (a slot no "BombHolder" block names has none).
inline bool isPayloadSlotInUse(const SPlaneConfig& config, int32_t slot)
{
    if (slot < 0 || slot >= kPayloadSlots)
        return false;
    const SPayloadSlot& entry = config.payloadSlots[static_cast<size_t>(slot)];
    return entry.configured && entry.attachIdx >= 1;
}
} // namespace SimulationSystem
