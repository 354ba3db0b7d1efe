#pragma once
// The aircraft's guns: the record of each of the 12 gun slots (what its
// configuration gives, the physics carriage, gun, position record and belts
// it owns, and its run-time state), the 16 ammunition kinds, the control
// numbers and body commands of the guns, and the aircraft-free pieces that
// turrets share: the belt builder and the rounds-counter wheels.
#include "aircraft/PlaneConfig.h"

#include "platform/physics/Guns.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CFGREADER;

namespace SimulationSystem
{
class ISimulationHost;

constexpr int32_t kGunAmmunitionKinds = 16;
constexpr int32_t kBulletKinds = 5;
constexpr int32_t kWeaponGroups = 4; // common, 1, 2, 3
constexpr int32_t kFlashGroups = 6;
constexpr size_t kGunNameLength = 127;
constexpr size_t kAmmunitionPathLength = 79;

// Control numbers of the guns and of the gunsight.
namespace GunControl
{
constexpr int32_t kGunsightMode = 181;
constexpr int32_t kGunsightAdjustment = 182;
constexpr int32_t kGunsightFilter = 183;
constexpr int32_t kGunsightDistance = 184;
constexpr int32_t kGunsightBase = 185;
constexpr int32_t kGunsightReset = 186;
constexpr int32_t kVisorPitch = 188;
constexpr int32_t kVisorReset = 189;
constexpr int32_t kGuard = 191;          // "TC_GUARD"
constexpr int32_t kSafetyLock1 = 192;    // "Gun_1_SafetyLock" .. 203
constexpr int32_t kAllGunsFire = 204;    // "All_Guns_Fire", then groups 1..3 at 205..207
constexpr int32_t kGunFire1 = 208;       // "Gun_1_Fire" .. 219
constexpr int32_t kAllGunsReload = 220;  // "All_Guns_reLoad"
constexpr int32_t kGunReload1 = 221;     // "Gun_1_reLoad" .. 232
} // namespace GunControl

// Body commands of the guns.
constexpr int32_t CMD_PLANE_PAYLOAD = 2043;   // byte 0 variant / 128, byte 1 parallax
constexpr int32_t CMD_PLANE_GUNS_MOVING = 2044; // bit i: slot i's carriage swings out
constexpr int32_t CMD_PLANE_GUN_SHOT = 2045;  // + slot: rate x 0.0001, speed / 1300, dispersion / 30 deg
constexpr double kShotRateScale = 0.0001;
constexpr double kShotSpeedScale = 1300.0;   // m/s
constexpr double kShotDispersionScale = 30.0; // degrees

// Service states of a slot: idle, requested, then the steps of the sequence.
constexpr int32_t kServiceIdle = -1;
constexpr int32_t kServiceRequested = 0;
constexpr int32_t kServiceLastState = 10;

// One ammunition kind ("GunAmmunition" block).
struct SGunAmmunition
{
    bool initialised = false;
    int32_t maxRoundsInMagazine = 1;
    int32_t roundsInMagazine = 0;
    int32_t reservedMagazines = 0;
    int32_t misfiresInMagazine = 0;
    int32_t roundsWithOneTracer = 0;
    std::array<std::string, kBulletKinds> objects;  // "object0".."object4": the belt pattern
    std::array<std::string, kBulletKinds> targets;  // "target0".."target4": firing tables
    std::string bushConfig = "LuaScripts/WorldObjects/Trash/BatchTrashBush.txt";
    double roundMass = 0;    // kg, once divided by the rounds
    double residualMass = 0; // kg
};

// One gun slot. The fields the tick's walks over every slot read (the
// slot's gun and carriage, whether it is taken, loaded and firing, its
// weapon groups, its service, trigger and muzzle flash, the arguments of
// its fire button, reserve magazines and flash) come first, filling the
// record's first line: a slot starts a line, and a walk then reads one
// line a slot. The gun and carriage are destroyed after the belts and the
// position, as they always were.
struct alignas(64) SPlaneGun
{
    std::unique_ptr<Kestrin::CCarriage> carriage;
    std::unique_ptr<Kestrin::CGun> gun;
    bool taken = false;
    bool itemPresent = true;
    bool ammunitionLoaded = false;
    bool fireCommand = false;
    int32_t serviceState = kServiceIdle;
    double flashPhase = 0;
    double flashEnd = 0;
    std::array<uint8_t, kWeaponGroups> weaponGroups{1, 0, 0, 0};
    int32_t fireButtonArg = -1;
    double triggerPosition = 0;
    int32_t reservedMagazinesArg = -1;
    int32_t flashArg = -1;
    std::string modelName;
    std::unique_ptr<Kestrin::CStaticObject> currentPosition; // in the part's axes
    std::unique_ptr<Kestrin::CAmmunitionBelt> belt;
    std::unique_ptr<Kestrin::CAmmunitionBelt> unlimitedBelt;
    std::string damageConvex;
    int32_t attachItem = -1;
    int32_t ammunitionItem = -1;
    int32_t maxReservedMagazines = 0;
    int32_t rounds = 0; // whose mass is on board
    double netRateOfFire = 0;
    double probabilityOfHit = 0;
    double ammunitionPosition[3] = {0, 0, 0};
    double cockingPosition[2] = {0, 0};
    double reloadingPosition[2] = {0, 0};
    double afterServiceDelay = 0;
    double reArmTime = -1;
    int32_t savedBeltElement = 0;
    bool mechanicalCockingOnly = false;
    bool twoManualCockingMethods = false;
    int32_t cartridgesTotalArg = -1;
    int32_t flashGroup = -1;
    int32_t lastFlashVariant = 0;
    double gunEjectionPosition[3] = {0, 0, 0}; // gun axes
    double gunEjectionSpeed[3] = {0, 0, 0};
    double ejectionPosition[3] = {0, 0, 0}; // item axes
    double ejectionSpeed[3] = {0, 0, 0};
    bool casesEjected = true;
    bool ejectionFromGunData = true;
    bool ejectionPointValid = false;
    std::array<int32_t, 3> counterDigits{0, 0, 0}; // ones, tens, hundreds
    std::array<double, 3> counterWheels{0, 0, 0};
    std::array<uint8_t, 3> wheelForward{1, 1, 1};
    int32_t gunSoundsIdx = -1;
    int32_t shotSoundType = -1;
    int32_t beltPattern = 0;
    int32_t tracerCounter = 0;
    // Gun-ready indication.
    double drumTarget = 0;
    double drumValue = 0;
    double lampValue = 0;
    bool drumStepRunning = false;
    bool lastReady = false;
};

// The aiming record the aiming aid fills every tick for the player's
// aircraft (the flight command monitor copies it whole).
constexpr int32_t kLeadFound = 2;
constexpr double kAimingMaxDistance = 5000; // m, the bullet solver's limit
constexpr double kNoseDistance = 5000;      // m ahead on the longitudinal axis
struct SAimingImpact
{
    bool valid = false;
    double point[3] = {0, 0, 0};
};
struct SAimingRecord
{
    int32_t count = kPlaneGuns; // one entry per gun slot
    int32_t leadState = 0; // kLeadFound when a solution was found this tick
    // Where the target will be when the bullet arrives, less where it is,
    // in the target's axes.
    double leadOffset[3] = {0, 0, 0};
    std::array<int32_t, kPlaneGuns> targetIds{};
    int32_t ownId = 0;
    // Per gun: the point to aim at relative to the own aircraft (its axes)
    // and the target's velocity (world axes).
    std::array<std::array<double, 3>, kPlaneGuns> aimPoints{};
    std::array<std::array<double, 3>, kPlaneGuns> targetVelocities{};
    double commandedAim[3] = {0, 0, 0};
    double nosePoint[3] = {0, 0, 0};
    double ownPosition[3] = {0, 0, 0};
    SAimingImpact bombImpact, rocketImpact, bombsightImpact;
};

// A gun's muzzle for the AI: world position and the bullet's start velocity.
struct SGunMuzzleState
{
    double position[3] = {0, 0, 0};
    double velocity[3] = {0, 0, 0};
};

// The elements of a belt of rounds per magazine and reserve magazines:
// R + M x (R + 1), each further magazine led by one boundary.
inline int32_t beltElementCount(int32_t rounds, int32_t reserves)
{
    return rounds + reserves * (rounds + 1);
}

// Builds a belt into belt (which must be null): magazine 0 first, each
// further magazine after its boundary; up to misfires misfiring rounds in
// each magazine at random rounds. 0, or the reported fault's code.
int32_t buildAmmunitionBelt(double caliber, int32_t reserves, int32_t rounds, int32_t misfires,
                            std::unique_ptr<Kestrin::CAmmunitionBelt>& belt);

// A configuration (gun type, bullet) from the object factory's cache: the
// simulation thread's, else the host's; null without either.
CFGREADER* factoryConfig(ISimulationHost* host, const char* path);

// One call of the rounds counter: the wheels of the three digits of
// rounds turn the short way towards them, 0.2 / 11 a call.
void stepRoundsCounter(int32_t rounds, std::array<int32_t, 3>& digits, std::array<double, 3>& wheels,
                       std::array<uint8_t, 3>& forward);
} // namespace SimulationSystem
