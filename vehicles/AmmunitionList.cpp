/*
 * Gathers the rounds that a configuration's attached turrets can fire. buildAmmunitionList walks
 * the attach blocks, gets each named turret's configuration through the host and passes those of a
 * listed class to addTurretRounds. That helper appends to the one list the caller holds, so
 * duplicates are dropped across turrets as well as within one, and entries stay in the order they
 * were first met.
 */
#include "vehicles/AmmunitionList.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace SimulationSystem
{
namespace
{
bool isListedTurretClass(const char* name)
{
    // The class name must match in case, unlike the block names, which are compared without it.
    return name && (std::strcmp(name, kVehicleTurretClass) == 0 || std::strcmp(name, kVehicleExplosionTurretClass) == 0);
}

void addTurretRounds(const CFGREADER& turret, std::vector<SAmmunitionEntry>& list)
{
    // At least one round, because the count is the divisor of the mean time below.
    const float rounds = static_cast<float>(std::max(1, turret.GetVarInt("NumBulletsInQueue", 1)));
    const float queueTime = turret.GetVarFloat("QueueRechargeTime", 1.0f);
    const float bulletTime = turret.GetVarFloat("BulletRechargeTime", 1.0f);
    for (int i = 0; i < turret.GetAllBlocks(); ++i)
    {
        const CFGREADER* bullet = turret.GetBlock(i);
        if (!bullet || strcasecmp(bullet->GetName(), "bullet") != 0)
            continue;
        SAmmunitionEntry entry;
        // With 4 rounds, 0.5 s per bullet and 6 s for the queue this gives (4 x 0.5 + 6) / 4 = 2
        // s.
        entry.meanRoundTime = (rounds * bulletTime + queueTime) / rounds;
        entry.explosionScript = limitedScriptPath(bullet->GetVarString("ExplosionScript", ""));
        entry.bulletScript = limitedScriptPath(bullet->GetVarString("BulletScript", ""));
        entry.priorityArmorMin = bullet->GetVarFloat("PriorityArmorMin", 0.0f);
        entry.priorityArmorMax = bullet->GetVarFloat("PriorityArmorMax", 100.0f);
        // The armour limits and the explosion script are not compared: of two entries that differ
        // only there, the first stays. Paths are compared after the cut.
        const bool listed = std::any_of(list.begin(), list.end(), [&](const SAmmunitionEntry& e) {
            return e.bulletScript == entry.bulletScript && e.meanRoundTime == entry.meanRoundTime;
        });
        if (!listed)
            list.push_back(std::move(entry));
    }
}
} // namespace

std::string limitedScriptPath(const char* text)
{
    std::string path = text ? text : "";
    if (path.size() > kMaxScriptPath)
        path.resize(kMaxScriptPath);
    return path;
}

std::vector<SAmmunitionEntry> buildAmmunitionList(const CFGREADER* config, ISimulationHost* host)
{
    std::vector<SAmmunitionEntry> list;
    if (!config || !host)
        return list;
    for (int i = 0; i < config->GetAllBlocks(); ++i)
    {
        const CFGREADER* attach = config->GetBlock(i);
        if (!attach || strcasecmp(attach->GetName(), "attach") != 0)
            continue;
        const char* path = attach->GetVarString("object", "");
        if (!*path)
            continue;
        const CFGREADER* turret = host->getCachedConfig(path);
        if (turret && isListedTurretClass(turret->GetVarString("class_name", nullptr)))
            addTurretRounds(*turret, list);
    }
    return list;
}
} // namespace SimulationSystem
