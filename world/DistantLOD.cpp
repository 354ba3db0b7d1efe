/*
 * Shows a remote object from its radar track. Each tick update looks the track up by source id;
 * fillRootRenderState then copies its pose into the render record, and collectArgValues turns its
 * state bits and the terrain under the hooks into animation arguments. Both use the pointer that
 * update stored, so update has to run first. Without a track the last pose stays and only the base
 * body's arguments are added.
 */
#include "world/DistantLOD.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
// The share of the gap closed per call, not per second: half of it takes about 138 calls.
constexpr float kValueSmoothing = 0.005f;
constexpr float kHookClearance = 0.1f; // m above the terrain
constexpr int32_t kHookModeSurface = 14;
constexpr int32_t kHookModeGround = 6;
} // namespace

CDistantLOD::CDistantLOD(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CPhysicsBody(gid, networkType, owner, GOT_DISTANT_LOD)
{
}

bool CDistantLOD::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (reader)
    {
        // An id that is not given stays 0, which collectArgValues skips.
        if (const CFGVARIABLE* args = reader->GetVar("DLODArgs"))
            for (int i = 0; i < 2 && i < args->AllVals; ++i)
                m_ArgIds[i] = args->apVal[i]->I;
        for (int i = 0; i < reader->GetAllVars(); ++i)
        {
            if (reader->GetVarID(i, "floathook:5") != 0)
                continue;
            const CFGVARIABLE* hook = reader->GetVar(i);
            m_Hooks.push_back({hook->apVal[0]->F, hook->apVal[1]->F, hook->apVal[2]->F, hook->apVal[3]->I,
                               static_cast<uint8_t>(hook->apVal[4]->B ? 1 : 0)});
        }
    }
    return CPhysicsBody::init(reader, attributes);
}

void CDistantLOD::update(float timeStep)
{
    CPhysicsBody::update(timeStep);
    m_pTrack = m_pRadar ? m_pRadar->findTrack(m_iSourceId) : nullptr;
}

void CDistantLOD::fillRootRenderState(SBodyRenderRecord& record)
{
    if (m_pTrack)
    {
        for (int k = 0; k < 3; ++k)
            m_Position[k] = m_pTrack->current[k];
        for (int k = 0; k < 4; ++k)
            m_Orientation[k] = m_pTrack->currentOrientation[k];
        m_bHasPose = 1;
    }
    // Before the first track there is no pose to keep, so the record stays as the caller filled
    // it.
    if (!m_bHasPose)
        return;
    // Without a track the last pose stays.
    for (int k = 0; k < 3; ++k)
        record.m_State.m_Position[k] = m_Position[k];
    for (int k = 0; k < 4; ++k)
        record.m_State.m_Orientation[k] = m_Orientation[k];
}

void CDistantLOD::collectArgValues(TAnimationVals& list)
{
    CPhysicsBody::collectArgValues(list);
    if (!m_pTrack)
        return;
    for (int i = 0; i < 2; ++i)
    {
        if (m_ArgIds[i] == 0)
            continue;
        // Each value takes four bits, and 1/15 scales it to 0..1: a state of 0xA5 aims at 5/15 =
        // 0.33 for the first argument and 10/15 = 0.67 for the second.
        const int nibble = (m_pTrack->state >> (4 * i)) & 0xF;
        m_Values[i] += (nibble * 0.06666667f - m_Values[i]) * kValueSmoothing;
        addAnimationVal(list, m_ArgIds[i], m_Values[i], 0);
    }
    MissionManagerSpace::MissionManager* missions = missionManagerOf(getOwner());
    const MissionManagerSpace::DBLandscape* land = missions ? missions->getDBLandscape() : nullptr;
    const double* m = getWorldTransform();
    for (const SFloatHook& hook : m_Hooks)
    {
        if (hook.argumentId == 0)
            continue;
        double w[3];
        for (int k = 0; k < 3; ++k)
            w[k] = hook.x * m[k] + hook.y * m[4 + k] + hook.z * m[8 + k] + m[12 + k];
        // Without a landscape the ground counts as height 0.
        const double ground =
            (land ? land->getHeight(w[0], w[2], nullptr, hook.mode ? kHookModeSurface : kHookModeGround) : 0) +
            kHookClearance;
        // Back into the body frame: the y axis, divided by its squared length.
        const double d[3] = {w[0] - m[12], ground - m[13], w[2] - m[14]};
        const double axis2 = m[4] * m[4] + m[5] * m[5] + m[6] * m[6];
        const double y = axis2 > 0 ? (d[0] * m[4] + d[1] * m[5] + d[2] * m[6]) / axis2 : 0;
        // Offsets of -10 to 10 m along the body's y axis map to 0..1: -4 m gives 0.3, and a zero
        // axis gives the middle, 0.5.
        addAnimationVal(list, hook.argumentId, std::clamp(static_cast<float>(y * 0.05 + 0.5), 0.0f, 1.0f), 0);
    }
}

CDummyObject::CDummyObject(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CPhysicsBody(gid, networkType, owner, GOT_TRASH)
{
}
} // namespace SimulationSystem
