#pragma once
// The ammunition a land object's turrets fire, as the vehicle AI chooses
// among it by the target's armour: one entry per "bullet" block of every
// vehicle turret the object's configuration attaches, with the turret's mean
// time per round. Entries of the same round and the same timing are listed
// once.
#include <string>
#include <vector>

class CFGREADER;

namespace SimulationSystem
{
class ISimulationHost;

// The turret classes whose rounds are listed.
constexpr const char* kVehicleTurretClass = "CVehicleTurret";
constexpr const char* kVehicleExplosionTurretClass = "CVehicleExplosionTurret";
// Longest script path a land object keeps (longer ones are cut).
constexpr size_t kMaxScriptPath = 119;

struct SAmmunitionEntry
{
    // Seconds per round: (rounds x "BulletRechargeTime" +
    // "QueueRechargeTime") / rounds, rounds = "NumBulletsInQueue".
    float meanRoundTime = 1;
    float priorityArmorMin = 0;   // "PriorityArmorMin"
    float priorityArmorMax = 100; // "PriorityArmorMax"
    std::string bulletScript;     // "BulletScript"
    std::string explosionScript;  // "ExplosionScript"
};

// The entries of the turrets that config's "attach" blocks name by "object",
// their configurations taken from the host's cache. A queue of less than
// one round counts as one.
std::vector<SAmmunitionEntry> buildAmmunitionList(const CFGREADER* config, ISimulationHost* host);

// The ammunition side of a land object.
class CTurretParamProteries
{
public:
    virtual ~CTurretParamProteries() = default;
    // Replaces the list with a copy of the object's.
    virtual void getAmmunitionList(std::vector<SAmmunitionEntry>& list) const { list = m_AmmunitionList; }

protected:
    std::vector<SAmmunitionEntry> m_AmmunitionList;
};

// A text of a configuration cut to the longest path kept.
std::string limitedScriptPath(const char* text);
} // namespace SimulationSystem
