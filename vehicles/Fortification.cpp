/*
 * Specialises the land object's render, argument and fire steps for a body that does not drive.
 * The inherited smoke intensity links two of them: updateFireAndSmoke sets it from the health or
 * the fading after death, and collectDamageArgs spreads it over the smoke arguments.
 */
#include "vehicles/Fortification.h"

#include "objects/TypeCodes.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
constexpr uint16_t kDamageArgFlags = 4;
}

CFortification::CFortification(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CLandObject(gid, configHash, owner, GOT_STATIC_VEHICLE)
{
    setPositionValid(true);
}

int32_t CFortification::getMaterialType(const SHitPart* part, const double* position)
{
    (void)part;
    (void)position;
    return MT_BUILDING;
}

void CFortification::sendMotionState(SBodyRenderRecord& record)
{
    (void)record;
    // The flag starts set, so the first call sends the state even if nothing has changed since.
    if (!m_bStateSendPending)
        return;
    sendLandState();
    m_bStateSendPending = 0;
}

void CFortification::interpolateNetState(SBodyRenderRecord& record) { fillKinematicRecord(*this, record); }

void CFortification::collectDamageArgs(TAnimationVals& list)
{
    const int32_t count = std::max(m_iSmokeArgTotalNum, 1);
    for (int32_t i = 0; i < m_iSmokeArgTotalNum; ++i)
    {
        // With 4 arguments and intensity 0.5, i = 0, 1 and 2 (shares 0, 0.25 and 0.5) get 0.5 and
        // i = 3 gets 0. The hidden ones are still written, so no old level stays behind.
        const bool shown = static_cast<float>(i) / static_cast<float>(count) <= m_fSmokeIntensity;
        addAnimationVal(list, m_iSmokeArgBase + i, shown ? m_fSmokeIntensity : 0.0f, kDamageArgFlags);
    }
}

void CFortification::updateFireAndSmoke(float timeStep)
{
    if (m_bDead)
        fadeWreckFire(timeStep, true);
    else
    {
        smokeByHealth(health());
        m_fFireIntensity = 0;
    }
}
} // namespace SimulationSystem
