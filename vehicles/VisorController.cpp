#include "vehicles/VisorController.h"

#include "characters/BotBody.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"

#include "platform/input/ControlIds.h"
#include "platform/input/ControlValue.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace SimulationSystem
{
namespace
{
// The crew member's local flag of the aiming mode.
constexpr uint32_t kAimingFlag = 1u << 4;

// The crew's visor controls, looked up with the owner's object type on
// first use: a visor whose crew neither aims nor is reset reads none of
// them, and the look-up walks the crew's controller and its item table.
class CVisorControls
{
public:
    CVisorControls(CBot* crew, const CControlled* owner) : m_pCrew(owner ? crew : nullptr), m_pOwner(owner) {}

    void lookUp()
    {
        if (m_bLooked)
            return;
        m_bLooked = true;
        if (!m_pCrew)
            return;
        const int32_t type = m_pOwner->getType();
        m_pPitch = inputinterface::asAxis(m_pCrew->getControl(type, inputinterface::controls::TC_VISOR_PITCH));
        m_pYaw = inputinterface::asAxis(m_pCrew->getControl(type, inputinterface::controls::TC_VISOR_YAW));
        m_pReset = inputinterface::asButton(m_pCrew->getControl(type, inputinterface::controls::TC_VISOR_RESET));
    }
    void write(float pitchValue, float yawValue)
    {
        lookUp();
        if (m_pPitch)
            m_pPitch->setValue(pitchValue);
        if (m_pYaw)
            m_pYaw->setValue(yawValue);
    }
    float pitch() { return lookUp(), read(m_pPitch); }
    float yaw() { return lookUp(), read(m_pYaw); }
    bool isResetDown() { return lookUp(), inputinterface::isDown(m_pReset); }

private:
    static float read(const inputinterface::AxisValue* axis)
    {
        return axis ? static_cast<float>(axis->getCurvedValue()) : 0.0f;
    }

    CBot* m_pCrew;
    const CControlled* m_pOwner;
    bool m_bLooked = false;
    inputinterface::AxisValue* m_pPitch = nullptr;
    inputinterface::AxisValue* m_pYaw = nullptr;
    inputinterface::ButtonValue* m_pReset = nullptr;
};

// Whether a look-up may do more than answer: a human's controller counts
// its keys when asked, and one with a player at its seat binds his head
// controls on the first request. Such a crew's controls are looked up
// every step, as the visor always has.
bool mayActOnLookUp(const CBot& crew)
{
    return crew.isPlayerControlled() || !crew.isActiveControllerArtificial();
}

bool isOutOfAction(const CBot& crew)
{
    const auto* body = botBodyOf(&crew);
    return body && body->getConsciousnessLoss() >= 1.0;
}

float intoTurn(float a, float half)
{
    if (a > half)
        a -= Math::kTwoPiF;
    else if (a < -half)
        a += Math::kTwoPiF;
    return a;
}
// The keys of one axis, each its name behind the axis's ("VisorYawMin"):
// the limits in degrees (+-limit by default), the argument's values at
// them (0 and 1), the default angle (0) and the argument (-1: none).
void readAxis(const CFGREADER& config, const std::string& axis, float limit, float& min, float& argMin, float& max,
              float& argMax, float& angle, int32_t& arg)
{
    const auto key = [&axis](const char* name) { return axis + name; };
    min = config.GetVarFloat(key("Min").c_str(), -limit);
    argMin = config.GetVarFloat(key("ArgMin").c_str(), 0);
    max = config.GetVarFloat(key("Max").c_str(), limit);
    argMax = config.GetVarFloat(key("ArgMax").c_str(), 1);
    angle = config.GetVarFloat(key("Default").c_str(), 0);
    arg = config.GetVarInt(key("Arg").c_str(), -1);
}
} // namespace

bool CVisorController::init(const CFGREADER* config, CControlled* owner)
{
    m_pOwner = owner;
    m_bDisableWhileAim = 0;
    m_bAtRest = 0;
    if (!config)
        return true;
    readAxis(*config, "VisorYaw", 90, m_fYawMin, m_fYawArgMin, m_fYawMax, m_fYawArgMax, m_fYawDefault, m_iYawArg);
    readAxis(*config, "VisorPitch", 40, m_fPitchMin, m_fPitchArgMin, m_fPitchMax, m_fPitchArgMax, m_fPitchDefault,
             m_iPitchArg);
    m_bDisableWhileAim = config->GetVarBoolean("VisorDisableWhileAim", false);
    m_bResetIfOpened = config->GetVarBoolean("VisorResetIfOpened", false);
    m_fYawSpeed = config->GetVarFloat("VisorYawSpeed", 0.25f);
    m_fPitchSpeed = config->GetVarFloat("VisorPitchSpeed", 0.25f);
    m_fPrecisionAngle = config->GetVarFloat("VisorPrecisionAngle", 0) * Math::kRadiansPerDegreeF;
    m_bFullCircle = m_fYawMin < -179.9f && m_fYawMax > 179.9f;
    for (float* angle : {&m_fYawMin, &m_fYawMax, &m_fYawDefault, &m_fPitchMin, &m_fPitchMax, &m_fPitchDefault})
        *angle *= Math::kRadiansPerDegreeF;
    return true;
}

void CVisorController::resetToDefaults(float* pitchAxis, float* yawAxis)
{
    m_fTargetYaw = m_fYawDefault;
    m_fTargetPitch = m_fPitchDefault;
    if (pitchAxis)
        *pitchAxis = pitchAxisOf(m_fPitchDefault);
    if (yawAxis)
        *yawAxis = yawAxisOf(m_fYawDefault);
}

void CVisorController::setTargetsFromAxes(float pitchAxis, float yawAxis)
{
    m_fTargetYaw = m_fYawMin + (m_fYawMax - m_fYawMin) * (yawAxis + 1) / 2;
    if (!m_bFullCircle)
        m_fTargetYaw = std::clamp(m_fTargetYaw, m_fYawMin, m_fYawMax);
    m_fTargetPitch = std::clamp(m_fPitchMin + (m_fPitchMax - m_fPitchMin) * (pitchAxis + 1) / 2, m_fPitchMin, m_fPitchMax);
}

float CVisorController::drive(float angle, float target, float speed, float precision, float dt, bool halfTurn,
                              bool& moving)
{
    float d = intoTurn(angle - target, Math::kTwoPiF);
    if (halfTurn)
        d = intoTurn(d, Math::kPiF);
    const float e = std::fabs(d);
    float rate = speed * Math::kTwoPiF;
    float g = 1;
    // Inside the precision angle both the rate and the step shrink.
    if (e < precision && precision > 0.0001f)
    {
        g = std::max(e / precision, 0.01f);
        rate *= g;
    }
    moving = e > 0.001f;
    const float s = std::min(dt * rate, e) * g;
    if (d < -0.000001f)
        angle += s;
    else if (d > 0.000001f)
        angle -= s;
    return angle;
}

void CVisorController::step(float dt)
{
    CBot* crew = m_pOwner ? m_pOwner->getCrewMember() : nullptr;
    CVisorControls controls(crew, m_pOwner);
    if (crew && mayActOnLookUp(*crew))
        controls.lookUp();
    if (m_bResetPending)
    {
        m_fTargetYaw = m_fYaw = m_fYawDefault;
        m_fTargetPitch = m_fPitch = m_fPitchDefault;
        if (crew && crew->isPlayerControlled())
        {
            controls.write(pitchAxisOf(m_fPitch), yawAxisOf(m_fYaw));
            resetToDefaults(nullptr, nullptr);
        }
        m_bResetPending = 0;
    }
    m_bPitchMoving = 0;
    m_bYawMoving = 0;
    if (!isVisorControlEnabled())
    {
        float pitch = 0, yaw = 0;
        resetToDefaults(&pitch, &yaw);
        if (crew)
            controls.write(pitch, yaw);
    }
    else if (crew)
    {
        const bool aiming = (crew->getLocalFlags() & kAimingFlag) != 0;
        // A crew that does not aim and did not aim the step before has
        // nothing for the visor to follow, whatever state they are in: their
        // state and controls are not read.
        if ((aiming || m_bAimLatch) && !isOutOfAction(*crew))
        {
            if (!aiming)
                m_bAimLatch = 0;
            else if (!m_bAimLatch)
            {
                // Entering the aiming mode leaves the visor where it is.
                m_bAimLatch = 1;
                const float pitch = pitchAxisOf(m_fPitch), yaw = yawAxisOf(m_fYaw);
                controls.write(pitch, yaw);
                setTargetsFromAxes(pitch, yaw);
            }
            if (aiming && controls.isResetDown())
            {
                float pitch = 0, yaw = 0;
                resetToDefaults(&pitch, &yaw);
                controls.write(pitch, yaw);
            }
            if (aiming)
            {
                const float pitch = controls.pitch(), yaw = controls.yaw();
                setTargetsFromAxes(pitch, yaw);
            }
        }
    }

    if (m_bAtRest && m_fYaw == m_fTargetYaw && m_fPitch == m_fTargetPitch)
        return;
    const float yaw = m_fYaw, pitch = m_fPitch;
    bool moving = false;
    m_fYaw = intoTurn(drive(m_fYaw, m_fTargetYaw, m_fYawSpeed, m_fPrecisionAngle, dt, true, moving), Math::kTwoPiF);
    m_bYawMoving = moving;
    m_fYaw = m_bFullCircle ? intoTurn(m_fYaw, Math::kPiF) : std::clamp(m_fYaw, m_fYawMin, m_fYawMax);

    m_fPitch = drive(m_fPitch, m_fTargetPitch, m_fPitchSpeed, m_fPrecisionAngle, dt, false, moving);
    m_bPitchMoving = moving;
    m_fPitch = intoTurn(std::clamp(m_fPitch, m_fPitchMin, m_fPitchMax), Math::kTwoPiF);
    m_bAtRest = m_fYaw == yaw && m_fPitch == pitch && m_fYaw == m_fTargetYaw && m_fPitch == m_fTargetPitch;
}

void CVisorController::initSound()
{
    if (!m_pOwner)
        return;
    m_pOwner->setCommand(CMD_VISOR_PITCH_SOUND, 0, VISOR_SOUND_FLAGS);
    m_pOwner->setCommand(CMD_VISOR_YAW_SOUND, 0, VISOR_SOUND_FLAGS);
}

void CVisorController::updateSound()
{
    if (!m_pOwner)
        return;
    m_pOwner->setCommand(CMD_VISOR_PITCH_SOUND, m_bPitchMoving ? 0.75f : 0.5f, VISOR_SOUND_FLAGS);
    m_pOwner->setCommand(CMD_VISOR_YAW_SOUND, m_bYawMoving ? 0.75f : 0.5f, VISOR_SOUND_FLAGS);
}

void CVisorController::stopSound()
{
    if (!m_pOwner)
        return;
    m_pOwner->setCommand(CMD_VISOR_PITCH_SOUND, 0.5f, VISOR_SOUND_FLAGS);
    m_pOwner->setCommand(CMD_VISOR_YAW_SOUND, 0.5f, VISOR_SOUND_FLAGS);
}

void CVisorController::collectArgValues(TAnimationVals& list) const
{
    if (m_iYawArg != -1)
        addAnimationVal(list, m_iYawArg,
                        m_fYawArgMin + (m_fYaw - m_fYawMin) / (m_fYawMax - m_fYawMin) * (m_fYawArgMax - m_fYawArgMin),
                        m_bFullCircle ? ANIMVAL_CYCLIC : 0);
    if (m_iPitchArg != -1)
        addAnimationVal(list, m_iPitchArg,
                        m_fPitchArgMin +
                            (m_fPitch - m_fPitchMin) / (m_fPitchMax - m_fPitchMin) * (m_fPitchArgMax - m_fPitchArgMin),
                        0);
}
} // namespace SimulationSystem
