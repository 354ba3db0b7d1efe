// The gear, light and fuel control steps of the dispatcher, and the crew
// equipment step the tick runs every step: the radio and the channel the
// player hears, the anti-g valve, the oxygen, the cockpit-air alarm, the
// protective glasses and the canopy.
#include "aircraft/Plane.h"
#include "aircraft/PlaneControls.h"
#include "aircraft/PlaneMessages.h"

#include "characters/BotCharacter.h"
#include "characters/BotPhysiology.h"

#include "objects/Bot.h"
#include "objects/ExactCast.h"
#include "objects/SimulationHost.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Filters.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Pilot.h"

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// The anti-g valve opens from 1.7 g and gives its full 5 lbf/in² (held in
// millimetres of mercury) five g later.
constexpr double kAntiGStart = 1.7;
constexpr double kAntiGSlope = 0.2;
const double kAntiGFullPressure = 5 * Kestrin::g_LbfSqInToKgSqCm * Kestrin::g_AtToPascals / Kestrin::g_HgToPascals;
// The cockpit-air alarm builds up over 5 s and dies away over 1 / the
// recovery rate (60 s).
constexpr double kAlarmBuildUp = 5.0;
// The glasses (and the equipment timer) go on after a reason has lasted
// this long and come off this long after the last one.
constexpr double kGlassesDelay = 3.0;

// One step of a 3 s hysteresis timer: counts up while the reason lasts and
// down while there is none; on is decided past either end. True when the
// timer was reset by a reason that ended (the step ends there).
bool stepHysteresisTimer(bool reason, double dt, double& timer, bool& on)
{
    if (reason)
    {
        if (timer >= 0)
            timer += dt;
        else
            timer = 0;
    }
    else if (timer > 0)
    {
        timer = 0;
        return true;
    }
    else
        timer -= dt;
    if (timer > kGlassesDelay || timer < -kGlassesDelay)
        on = timer > kGlassesDelay;
    return false;
}
// The receiver's selector positions and the channels they tune.
constexpr int32_t kFirstChannel = 101;
constexpr int32_t kSecondChannel = 201;
constexpr int32_t kNoChannel = -1;
} // namespace

void CPlane::landingGearControl()
{
    Kestrin::CPilot& pilot = *m_pPilot;
    switch (threePositionSwitchCode(getInputControlState(PlaneControl::kFlapsDown),
                                    getInputControlState(PlaneControl::kFlapsUp)))
    {
    case kSwitchNeutral:
        pilot.flapsDnCommand(false);
        pilot.flapsUpCommand(false);
        break;
    case kSwitchFirst:
        pilot.flapsDnCommand(true);
        break;
    case kSwitchSecond:
        pilot.flapsUpCommand(true);
        break;
    default:
        break;
    }
    replayToggle(getInputControlState(PlaneControl::kGear), [&pilot] { pilot.switchGearCommand(); });
    replayToggle(getInputControlState(PlaneControl::kGearUp), [&pilot] { pilot.gearUpCommand(); });
    replayToggle(getInputControlState(PlaneControl::kGearDown), [&pilot] { pilot.gearDnCommand(); });
    replayToggle(getInputControlState(PlaneControl::kTailWheelLock), [&pilot] { pilot.switchTailWheelLockCommand(); });
    pilot.setWheelBrakesSignal(getInputControlValue(PlaneControl::kWheelBrakes));
    pilot.setWheelBrakesLeftSignal(getInputControlValue(PlaneControl::kWheelBrakesLeft));
    pilot.setWheelBrakesRightSignal(getInputControlValue(PlaneControl::kWheelBrakesRight));
    pilot.setWheelBrakesCentralSignal(getInputControlValue(PlaneControl::kWheelBrakesCentral));
    replayToggle(getInputControlState(PlaneControl::kParkingBrakes), [&pilot] { pilot.switchParkingBrakesCommand(); });
}

void CPlane::lightsControl()
{
    Kestrin::CPilot& pilot = *m_pPilot;
    replayToggle(getInputControlState(PlaneControl::kCockpitLights), [&pilot] { pilot.switchCockpitLightsCommand(); });
    replayToggle(getInputControlState(PlaneControl::kNavigationLights),
                 [&pilot] { pilot.switchNavigationLightsCommand(); });
    replayToggle(getInputControlState(PlaneControl::kLandingLights), [&pilot] { pilot.switchLandingLightsCommand(); });
    replayToggle(getInputControlState(PlaneControl::kFormationLights),
                 [&pilot] { pilot.switchFormationLightsCommand(); });
}

void CPlane::fuelSystemControl()
{
    Kestrin::CPilot& pilot = *m_pPilot;
    replayToggle(getInputControlState(PlaneControl::kSelectFuelSelector),
                 [&pilot] { pilot.selectFuelSelectorCommand(); });
    replayToggle(getInputControlState(PlaneControl::kTurnFuelSelector), [&pilot] { pilot.turnFuelSelectorCommand(); });
    replayToggle(getInputControlState(PlaneControl::kSelectFuelPump), [&pilot] { pilot.selectFuelPumpCommand(); });
    replayToggle(getInputControlState(PlaneControl::kSwitchFuelPump), [&pilot] { pilot.switchFuelPumpCommand(); });
    replayToggle(getInputControlState(PlaneControl::kFuelDumping), [&pilot] { pilot.fuelDumpingCommand(); });
    replayToggle(getInputControlState(PlaneControl::kJettisonFuelTank), [&pilot] { pilot.jettisonFuelTankCommand(); });
    replayToggle(getInputControlState(PlaneControl::kSwitchFuelIndicator),
                 [&pilot] { pilot.switchFuelIndicatorCommand(); });
}

void CPlane::equipmentSimulation(double dt)
{
    simulateSirens(dt);
    radioEquipmentSimulate();
    if (m_Config.antiGSuitSupport && m_pAeroplane)
    {
        const double share =
            Kestrin::CMathematics::limitValue((m_pAeroplane->getLoadFactor() - kAntiGStart) * kAntiGSlope, 1.0);
        Kestrin::CAperiodicFilter::aperiodicIncrement(m_dAntiGPressure, share * kAntiGFullPressure,
                                                      Kestrin::g_AperiodicRate, dt);
    }
    setCommandBits(CMD_PLANE_STATE_BITS, getSupply() > 0 ? PLANE_STATE_OXYGEN : 0, PLANE_STATE_OXYGEN, CMD_STATE);
    if (!isNetReplica() && m_pAeroplane)
        if (Kestrin::COxygenSystem* oxygen = m_pAeroplane->getPointerToOxygenSystem())
            if (const CBot* crew = getCrewMember())
            {
                const auto* physiology = castExpecting<const CBotPhysiology, const CBotCharacter>(crew);
                const double breath = physiology ? physiology->getBreathEnvelope() : 0.0;
                oxygen->setBreathIndicator(breath < 0 ? 0.0 : breath);
            }
    if (getGasConcentration() > 0)
        Kestrin::CLinearFilter::linearIncrement(m_dCockpitAirAlarm, 1.0, kAlarmBuildUp, dt);
    else
        Kestrin::CLinearFilter::linearIncrement(m_dCockpitAirAlarm, 0.0, 1.0 / getRecoveryRate(), dt);
    protectiveGlassesStep(dt);
    stepEquipmentTimer(dt);
    if (m_pAeroplane)
        setCanopyOpen(static_cast<float>(m_pAeroplane->getPointerToControlSystem()->getCanopyPosition()));
}

void CPlane::radioEquipmentSimulate()
{
    setCommandValue(CMD_PLANE_CALL_SIGN, m_uCallSign, CMD_STATE);
    setCommandValue(CMD_PLANE_CALL_NUMBER, m_uCallNum, CMD_STATE);
    setCommandValue(CMD_PLANE_CALL_BYTE, m_uCallByte, CMD_STATE);
    ISimulationHost* host = getOwner();
    SMissionClock clock;
    const CBot* crew = getCrewMember();
    if (!m_pAeroplane || !m_bPlayerAboard || !host || !host->getMissionClock(clock) || !crew || !crew->isAlive())
        return;
    Kestrin::CCockpitInstruments* cockpit = m_pAeroplane->getPointerToCockpitInstruments();
    if (!cockpit)
        return;
    bool radioOn = true;
    int32_t channel = getAttr().m_CountryID;
    if (!m_bRadioAmbientSound || !(m_fRadioReceiverVolume > 0))
        channel = kNoChannel;
    else if (const Kestrin::CRadioReceiver* receiver = cockpit->getPointerToRadioReceiver())
    {
        if (!receiver->isOn())
        {
            m_iRadioChannel = kNoChannel;
            host->setPlayerRadioChannel(kNoChannel, false);
            return;
        }
        switch (receiver->getChannelSelector())
        {
        case 1:
            channel = kFirstChannel;
            break;
        case 2:
            channel = kSecondChannel;
            break;
        case 3:
            channel = kNoChannel;
            radioOn = false;
            break;
        default:
            CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, PlaneFunction::kRadioEquipmentSimulate,
                                     "%s", PlaneText::kAssert);
            channel = 0;
            break;
        }
    }
    m_iRadioChannel = channel;
    host->setPlayerRadioChannel(channel, radioOn);
}

void CPlane::protectiveGlassesStep(double dt)
{
    if (isNetReplica() && !m_bGlassesOnReplica)
        return;
    updateProtectiveGlasses(checkReasonToPutOnProtectiveGlasses(), dt);
}

void CPlane::updateProtectiveGlasses(bool reason, double dt)
{
    stepHysteresisTimer(reason, dt, m_dGlassesTimer, m_bGlassesOn);
    setCommandBits(CMD_PLANE_EQUIPMENT, m_bGlassesOn ? PLANE_EQUIPMENT_GLASSES : 0, PLANE_EQUIPMENT_GLASSES, CMD_STATE);
}

namespace
{
bool isCombatAlertShown(const CPhysicsBody& body)
{
    int32_t shown = 0;
    return body.getCommand(CMD_PLANE_EQUIPMENT, &shown) && (static_cast<uint32_t>(shown) & PLANE_EQUIPMENT_TIMER);
}
} // namespace

void CPlane::startNetCrewCues()
{
    m_bGlassesOnReplica = true;
    m_bGlassesOn = checkReasonToPutOnProtectiveGlasses();
    m_bEquipmentTimerOn = isCombatAlertShown(*this);
}

void CPlane::stepEquipmentTimer(double dt)
{
    // The monitor holds the alert flag of an own aircraft only: a copy
    // follows the alert its owner shows and leaves the owner's bit alone.
    const bool request = isNetReplica() ? isCombatAlertShown(*this) : m_uCombatAlert != 0;
    stepHysteresisTimer(request, dt, m_dEquipmentTimer, m_bEquipmentTimerOn);
    if (!isNetReplica())
        setCommandBits(CMD_PLANE_EQUIPMENT, m_bEquipmentTimerOn ? PLANE_EQUIPMENT_TIMER : 0, PLANE_EQUIPMENT_TIMER,
                       CMD_STATE);
}
} // namespace SimulationSystem
