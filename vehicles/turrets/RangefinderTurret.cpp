/*
 * Runs an aiming-only turret step: it repeats the base turret's siege, gun and mount work in a
 * shorter update of its own, and swaps the damage-scaled aim for one at the configured rates.
 */
#include "vehicles/turrets/RangefinderTurret.h"

#include "platform/common/CfgReader.h"

namespace SimulationSystem
{
CVehicleRangefinderTurret::CVehicleRangefinderTurret(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CVehicleTurret(gid, networkType, owner)
{
}

bool CVehicleRangefinderTurret::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CVehicleTurret::init(reader, attributes))
        return false;
    if (reader)
    {
        m_bCycleSearch = reader->GetVarBoolean("cycleSearch", false);
        m_bOnlySearch = reader->GetVarBoolean("onlySearch", false);
    }
    return true;
}

void CVehicleRangefinderTurret::fireMainRound()
{
    // The only effect of a shot is to use up the fuse setting, and a replica leaves that alone.
    if (!isNetReplica())
        m_bFuseSet = false;
}

void CVehicleRangefinderTurret::updateReplicaImage(float timeStep)
{
    stepReplicaGun(timeStep, 0);
    m_Siege.value = getProgressCommand();
}

void CVehicleRangefinderTurret::update(float timeStep)
{
    CControlled::update(timeStep);
    if (!getCrewMember())
        m_fMainTrigger = 0;
    if (m_bSendInitialPacket)
    {
        sendShotPacket();
        m_bSendInitialPacket = false;
    }
    updateHealth();
    if (weaponsAlive())
    {
        // The siege moves only while the weapons are alive, whereas the base turret steps it
        // regardless.
        m_Siege.step(timeStep);
        publishProgress(m_Siege.value);
        stepMainGun(timeStep);
        stepRangefinderAim(timeStep);
    }
    updateMount();
    m_fSinceShotPacket += timeStep;
}
} // namespace SimulationSystem
