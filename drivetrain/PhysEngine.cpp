// The engine base's answers.
#include "drivetrain/PhysEngine.h"

#include "drivetrain/ControlMap.h"
#include "drivetrain/EngineScript.h"
#include "drivetrain/Limits.h"
#include "drivetrain/PhysHub.h"
#include "drivetrain/PhysPlatform.h"

#include "collision/bodies/DamageGroups.h"

#include "script/TypesTypedef.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// The air intake is looked at every this many updates.
constexpr int32_t kIntakeCheckPeriod = 128;
} // namespace

// The type is bound here in the base constructor, so the script context of an engine of any
// derived class starts out with this one "thisptr" type.
CPhysEngine::CPhysEngine(CPhysPlatform* platform) : CPhysDevice(platform)
{
    bindThisPointer(getPhysEnginePointerType());
}

// Unlike readControlMapRows in the hub, this does not zero the map first, so the caller must fill
// it with its defaults before the call.
void readControlMap(const CFGREADER* block, float map[3][3])
{
    readControlMapKeys(block, "ControlMapRow", map);
}

void CPhysEngine::init(CFGREADER* block)
{
    CPhysDevice::init(block);
    if (!block)
        return;
    // The default of 1 s gives 1 x 50 + 0.5 = 50.5, so 50 steps. The upper bound stops one short
    // of INT32_MAX because simulate adds 1 to this value for its cap.
    m_iOperatingTiltSteps = limitToInt(block->GetVarFloat("OperatingTiltTime", 1.0f) * 50.0 + 0.5, 0, INT32_MAX - 1, 0);
    m_fMinOperatingTiltCos =
        static_cast<float>(std::cos(block->GetVarFloat("MaxOperatingTilt", 90.0f) * Math::kRadiansPerDegree));
    const float ratio = block->GetVarFloat("gearsratio", 1.0f);
    // std::clamp lets a NaN through, hence the separate test. The bounds keep a configured ratio
    // positive and nonzero.
    m_fGearRatio = std::isnan(ratio) ? 1.0f : std::clamp(ratio, 0.01f, 100.0f);
    block->GetVarFloatVector(m_vAirIntake, 3, "AirIntakePos");
}

void CPhysEngine::simulate(float dt)
{
    CPhysDevice::simulate(dt);
    CPhysPlatform* platform = getPlatform();
    if (!platform)
        return;
    // Read after the device step, so damage or switching done there already counts.
    const bool working = isWorking();
    if (working && getUpdateCount() % kIntakeCheckPeriod == 0)
    {
        if (m_vAirIntake[0] != 0.0f || m_vAirIntake[1] != 0.0f || m_vAirIntake[2] != 0.0f)
        {
            double world[16];
            platform->getCurrentWorldMatrix(world);
            double point[3];
            // The matrix holds the body axes in its rows and the position in elements 12 to 14, so
            // the intake point is rotated and then moved into the world.
            for (int j = 0; j < 3; ++j)
                point[j] = m_vAirIntake[0] * world[j] + m_vAirIntake[1] * world[4 + j] + m_vAirIntake[2] * world[8 + j] +
                           world[12 + j];
            if (const MissionManagerSpace::DBLandscape* landscape = platform->getLandscape())
                m_bUnderWater = point[1] < landscape->getHeight(point[0], point[2], nullptr, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND);
        }
        // A tilt counter past its limit stops a running engine only here, at the periodic check,
        // not on the step that passes the limit.
        if (!canRun())
            setStarted(false);
    }
    double world[16];
    platform->getCurrentWorldMatrix(world);
    // Element 5 is the vertical part of the body's up axis, 1 when upright. The default of 90
    // degrees has a cosine of about 0 and so switches the check off. A limit of 60 degrees gives
    // 0.5, and an up axis at 0.4 counts as tilted.
    const bool tilted = m_fMinOperatingTiltCos > 0.001f && !(world[5] > m_fMinOperatingTiltCos);
    const int32_t cap = m_iOperatingTiltSteps + 1;
    // Asked again because the check above may just have switched the engine off. A working engine
    // counts up one step at a time, while one that is not working goes straight to the cap, which
    // is over the limit, so canRun refuses a start until it is upright. The cap also keeps the
    // counter from overflowing.
    if (isWorking())
        m_iTiltSteps = tilted ? std::min(m_iTiltSteps + 1, cap) : 0;
    else
        m_iTiltSteps = tilted ? cap : 0;
}

bool CPhysEngine::canRun() const
{
    if (m_iTiltSteps > m_iOperatingTiltSteps || m_bUnderWater)
        return false;
    const SDamageGroup* group = getDamageGroup();
    return !group || group->getStrength() > 0.0f;
}

// The ratio is applied at the moment of the call: 10 rad/s at the spindle with a ratio of 4 gives
// 40 at the engine. Changing the ratio later does not recompute the spin, so set the ratio first.
void CPhysEngine::setFeedbackSpindleSpin(float spin)
{
    m_fFeedbackSpindleSpin = spin;
    m_fFeedbackSpin = spin * m_fGearRatio;
}

bool CPhysEngine::setStarted(bool on)
{
    if (on && !canStart())
        return false;
    m_bStarted = on;
    return true;
}

bool CPhysEngine::isWorking() const
{
    // The threshold is higher than in canRun: at a strength of 0.05 the engine may still be
    // switched on but does not count as working.
    const SDamageGroup* group = getDamageGroup();
    return m_bStarted && (!group || group->getStrength() > 0.1f);
}

float CPhysEngine::getControlThrottle() const
{
    if (!isWorking())
        return 0.0f;
    if (const CPhysHub* hub = getControlHub())
        return hub->getControlValue(HUB_VALUE_THROTTLE, this);
    return getAxesThrottle();
}
} // namespace SimulationSystem
