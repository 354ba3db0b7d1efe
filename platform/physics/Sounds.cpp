// What the aeroplane's parts give its sound: volumes and values that follow
// what the model does, and events when something reaches its end, read by
// the aircraft's sound collection once a tick.
#include "platform/physics/Aeroplane.h"
#include "platform/physics/CockpitInstruments.h"
#include "platform/physics/ControlSystem.h"
#include "platform/physics/Engine.h"
#include "platform/physics/Filters.h"
#include "platform/physics/LandingGear.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace Kestrin
{
namespace
{
// The dynamic pressure (Pa) at which the air brakes and a stalled wing
// sound loudest.
constexpr double kLoudPressure = 20000;
// Below this airspeed (m/s) the air exerts nothing, as in the flight model.
constexpr double kFlowingAir = 1.0;
// The G-load sound: from 3 g, full at 8 g.
constexpr double kGLoadQuiet = 3;
constexpr double kGLoadLoud = 8;

double unit(double value)
{
    return CMathematics::limitValue(value, 0.0, 1.0);
}

// A gear door's or bulging part's flag, and the count of those set.
void setSoundDamage(bool& flag, int32_t& set, bool damaged)
{
    // Leaves when nothing changes, so that set stays the number of flags that are true: marking a
    // damaged door damaged again must not count it twice.
    if (flag == damaged)
        return;
    flag = damaged;
    set += damaged ? 1 : -1;
}

// An instrument whose name holds "gyro" in any case.
bool isGyroName(const std::string& name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("gyro") != std::string::npos;
}
} // namespace

// The control system.

double CControlSystem::getFlapsUpSoundVolume() const
{
    // Runs while the flaps stand above their command: 0.6 against a command of 0.2 sounds here,
    // 0.2 against 0.6 in getFlapsDnSoundVolume, and an exact match in neither.
    return m_dFlaps > getFlapsPositionCommand() ? 1.0 : 0.0;
}

double CControlSystem::getFlapsDnSoundVolume() const
{
    return m_dFlaps < getFlapsPositionCommand() ? 1.0 : 0.0;
}

double CControlSystem::getAirBrakesUpDnSoundVolume() const
{
    return m_dAirBrakes != (m_bAirBrakesCommand ? 1.0 : 0.0) ? 1.0 : 0.0;
}

double CControlSystem::getAirBrakesSoundVolume() const
{
    // Both opening and airflow scale the sound: brakes half out at 10000 Pa give 0.25, and still
    // air gives silence at any opening.
    return unit(m_dAirBrakes * m_dDynamicPressure / kLoudPressure);
}

bool CControlSystem::isTrimmersSound() const
{
    for (int c = 0; c < CHANNEL_COUNT; ++c)
    {
        const double rate = m_TrimmerRate[c];
        // For a trimmer worked as an axis m_TrimmerRate holds the position to reach, so it sounds
        // until the two agree. Otherwise it holds a signed rate, and the sound ends at the stop, 1
        // or -1, even if the rate stays on.
        if (m_TrimmerAsAxis[c] ? m_Trimmer[c] != rate : (rate > 0 ? m_Trimmer[c] < 1 : rate < 0 && m_Trimmer[c] > -1))
            return true;
    }
    return false;
}

// The landing gear.

void CLandingGear::simulateSounds(double dt)
{
    bool down = false, up = false;
    for (const CGearPost& post : m_Posts)
    {
        // A post carrying weight does not fold (simulateRetraction).
        if (!post.m_Wheel.m_bRetractable || (!m_bDown && post.m_Wheel.m_bContact))
            continue;
        down = down || (m_bDown && post.m_dPhase < 1);
        up = up || (!m_bDown && post.m_dPhase > 0);
    }
    m_aSoundValues[0] = down ? 1.0 : 0.0;
    m_aSoundValues[1] = up ? 1.0 : 0.0;
    const bool travelling = down || up;
    // Needs last step's m_bSoundTravelling, so the flag is overwritten only after both lock
    // events. The position test then picks the lock; travel halted between the ends by weight on
    // the posts sounds neither.
    const bool stopped = m_bSoundTravelling && !travelling;
    const double position = getGearPosition();
    m_UpLockSound.step(dt, stopped && position <= 0);
    m_DnLockSound.step(dt, stopped && position >= 1);
    m_bSoundTravelling = travelling;
}

// The cockpit.

void CCockpitInstruments::simulateSounds(double dt, bool engineRunning)
{
    // The switches are compared with the states stored last step, so each stored state is
    // refreshed only after its comparison.
    bool toggled = m_Radio.isOn() != m_Sounds.radioOn;
    for (int32_t e = 0; e < 4; ++e)
    {
        toggled = toggled || m_aiIgnition[e] != m_Sounds.ignition[e];
        m_Sounds.ignition[e] = m_aiIgnition[e];
    }
    const bool turned = m_Radio.getChannelSelector() != m_Sounds.radioSelector;
    m_Sounds.radioOn = m_Radio.isOn();
    m_Sounds.radioSelector = m_Radio.getChannelSelector();
    for (int32_t d = 0; d < DEVICE_SOUNDS; ++d)
        m_aDeviceSounds[d].step(dt, (d == SOUND_TOGGLE_SWITCH && toggled) || (d == SOUND_ROTARY_SWITCH && turned));

    // Searching the names casts and copies strings for the elements, so it is repeated only when
    // their number changes.
    if (m_Elements.size() != m_Sounds.elementsSeen)
    {
        m_Sounds.elementsSeen = m_Elements.size();
        m_Sounds.gyro = std::any_of(m_Elements.begin(), m_Elements.end(), [](const auto& entry) {
            const auto* instrument = dynamic_cast<const CCockpitInstrument*>(entry.second.get());
            return instrument && isGyroName(instrument->getName());
        });
    }
    double& rpm = m_Sounds.gyroRPM;
    rpm = m_Sounds.gyro ? CAperiodicFilter::lag(rpm, engineRunning ? kGyroRPM : 0.0, kGyroLag, dt) : 0.0;
    if (rpm < 1)
        rpm = 0;
}

// The engines.

double CStarter::getStarterSoundVolume() const
{
    return m_Engine.isCranking() ? 1.0 : 0.0;
}

double CStarter::getStarterStartSoundVolume() const
{
    // m_dCrankTime is advanced by CEngine::simulateSounds and goes back to 0 when cranking ends,
    // so each new start gets the engagement sound again.
    return getStarterSoundVolume() > 0 && m_dCrankTime < kEngageTime ? 1.0 : 0.0;
}

double CStarter::getStarterRPM() const
{
    const double crank = m_Engine.m_pSpec->crankRpm;
    return getStarterSoundVolume() > 0 && crank > 0 ? unit(m_Engine.m_dRPM / crank) : 0.0;
}

double CEngine::getEngineStartSoundVolume() const
{
    return isCranking() ? 1.0 : 0.0;
}

double CEngine::getEngineSoundVolume() const
{
    return m_iState == STATE_RUNNING && m_pSpec->rpmMax > 0 ? unit(m_dRPM / m_pSpec->rpmMax) : 0.0;
}

double CEngine::getEngineLoadSound() const
{
    return m_iState == STATE_RUNNING ? loadFraction() : 0.0;
}

double CEngine::getEngineDamageSoundVolume() const
{
    return m_iState == STATE_RUNNING ? 1 - m_dLife : 0.0;
}

void CEngine::simulateSounds(double dt)
{
    const bool cranking = isCranking();
    // Uses m_bCranking from the last step, before it is overwritten below: cranking then and not
    // now means the clutch let go. The crank time counts the first step whole, so steps of 0.02 s
    // give 0.02, 0.04 and so on.
    m_Starter.m_Clutch.step(dt, m_Starter.m_bCranking && !cranking);
    m_Starter.m_dCrankTime = cranking ? (m_Starter.m_bCranking ? m_Starter.m_dCrankTime + dt : dt) : 0.0;
    m_Starter.m_bCranking = cranking;
    m_Oil.shutterControl = m_Axis[ENGINE_AXIS_OIL_RADIATOR];
    m_Cooling.shutterControl = m_Axis[ENGINE_AXIS_WATER_RADIATOR];
    CPropPitchControl& pitch = m_Airscrew.m_PitchControl;
    pitch.m_dControlPosition = m_Axis[ENGINE_AXIS_PROP_PITCH];
    // Pitch runs against the lever: a lever at 0.75 gives 0.25, and feathering overrides it with
    // 1.
    pitch.m_dPitch = pitch.m_bFeathered ? 1.0 : 1 - pitchLever();
}

// The aeroplane.

double CAeroplane::getStallSoundValue() const
{
    return m_bStalled ? unit(m_dDynamicPressure / kLoudPressure) : 0.0;
}

double CAeroplane::getGLoadSoundValue() const
{
    // Negative load counts like positive: 5.5 g and -5.5 g both give 0.5, and anything within 3 g
    // either way is clamped to 0.
    return unit((std::fabs(m_dLoadFactor) - kGLoadQuiet) / (kGLoadLoud - kGLoadQuiet));
}

bool CAeroplane::getGearDoorDamage(int32_t gear, int32_t door) const
{
    return gear >= 0 && gear < kSoundGears && door >= 0 && door < kSoundGearDoors &&
           m_SoundDamage.gearDoors[gear][door];
}

void CAeroplane::setGearDoorDamage(int32_t gear, int32_t door, bool damaged)
{
    if (gear >= 0 && gear < kSoundGears && door >= 0 && door < kSoundGearDoors)
        setSoundDamage(m_SoundDamage.gearDoors[gear][door], m_Sounds.damagedDoorsAndBulges, damaged);
}

bool CAeroplane::getBulgingPartsDamage(int32_t part) const
{
    return part >= 0 && part < kSoundBulgingParts && m_SoundDamage.bulgingParts[part];
}

void CAeroplane::setBulgingPartsDamage(int32_t part, bool damaged)
{
    if (part >= 0 && part < kSoundBulgingParts)
        setSoundDamage(m_SoundDamage.bulgingParts[part], m_Sounds.damagedDoorsAndBulges, damaged);
}

bool CAeroplane::isCanopyMovingSound() const
{
    return !m_bCanopyRemoved && m_Controls.getCanopyPosition() != (m_Controls.getOpenCanopyCommand() ? 1.0 : 0.0);
}

void CAeroplane::simulateSounds(double dt)
{
    // A part destroyed or come off since the last step: the airframe breaks up.
    const int32_t broken = partsSummary().broken;
    // Only a rise in the count restarts the sound at 1; it then falls evenly to 0 over
    // kBreakUpFade seconds. The count is stored even when it drops, so a part broken again after a
    // repair is heard.
    m_Sounds.breakUp = broken > m_Sounds.brokenParts ? 1.0 : std::max(0.0, m_Sounds.breakUp - dt / kBreakUpFade);
    m_Sounds.brokenParts = broken;

    double alpha = 0, beta = 0;
    calcAnglesOfAttackAndSlipInCoG(alpha, beta);
    const bool flowing = m_AirVelocity_ocs.length() > kFlowingAir;
    // Rises from 0 at kAoAWarning below the stall angle to 1 at the stall, 0.5 halfway. Without
    // flowing air the angle is ignored.
    m_Sounds.angleOfAttack = flowing ? unit((alpha - (calcStallAngle() - kAoAWarning)) / kAoAWarning) : 0.0;

    const bool moving = isCanopyMovingSound();
    // Losing the canopy in mid-travel also ends isCanopyMovingSound, so the removed flag is tested
    // to keep that from passing as a canopy that arrived.
    const bool stopped = m_Sounds.canopyMoving && !moving && !m_bCanopyRemoved;
    const double canopy = m_Controls.getCanopyPosition();
    m_Sounds.canopyOpened.step(dt, stopped && canopy >= 1);
    m_Sounds.canopyClosed.step(dt, stopped && canopy <= 0);
    m_Sounds.canopyMoving = moving;

    m_Gear.simulateSounds(dt);
    // The engines are stepped before the cockpit because one running engine is enough to drive the
    // gyros there.
    bool running = false;
    for (auto& engine : m_Engines)
    {
        engine->simulateSounds(dt);
        running = running || engine->getState() == CEngine::STATE_RUNNING;
    }
    m_Cockpit.simulateSounds(dt, running);
}
} // namespace Kestrin
