/*
 * Carries the player's controls to the turret once per tick, after the base controller's own step.
 * control() first settles whether there is a turret, a crew member and a conscious gunner, and
 * leaves early if not. The seat flag it reads is passed by reference through the seat memory,
 * which may change it, and only then to the aiming, so that order matters. Triggers, gunsight and
 * buttons follow. The gunsight axes are written as well as read: resync, activation and the timed
 * reset move them, and the turret's knobs are then set from them.
 */
#include "turrets/TurretInputController.h"

#include "turrets/Turret.h"
#include "turrets/TurretAimSolver.h"

#include "characters/BotBody.h"

#include "objects/Bot.h"
#include "objects/ButtonReplay.h"

#include "platform/input/ControlValue.h"
#include "platform/input/InputBuffer.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr int32_t kAxis = inputinterface::CONTROL_STICK_AXIS;
constexpr int32_t kButton = inputinterface::CONTROL_BUTTON;

// These are the controls this class reads or writes itself; the table entries with bare numbers
// are only registered here.
constexpr int32_t CANOPY = 159, WINDOW = 161, TC_GUARD = 257, TC_RELOAD = 263, TC_FIRE = 264,
                  TC_FIRE_SECONDARY = 265, TC_SWITCHGUN = 266, GS_DISTANCE = 184, GS_YAW = 185, GS_RESET = 186,
                  TC_VISOR_YAW = 187, TC_VISOR_PITCH = 188;

// The knobs come back to their defaults over this time (s).
constexpr float kGunSightResetTime = 0.5f;
// A gunner's consciousness loss at which he is out of action.
constexpr double kOutOfAction = 1.0;
// The visor yaw axis's parameter that makes it wrap.
constexpr int32_t kWrapParameter = 1;

double limitUnit(double v) { return std::clamp(v, -1.0, 1.0); }

// A knob's value 0..1 as its axis -1..1.
double knobAxis(float knob) { return limitUnit(2.0 * knob - 1.0); }

// The button's state byte also carries how often it was pressed, so callers can act once per
// press. A missing button counts as no presses.
int32_t pressesOf(const inputinterface::ButtonValue* button)
{
    if (!button)
        return 0;
    const auto state = static_cast<uint8_t>(button->getValue());
    return (state & inputinterface::BUTTON_PRESSES) >> inputinterface::BUTTON_PRESSES_SHIFT;
}

// The crew member the station resyncs for: the turret's, else that of the
// body it is carried on.
const CBot* stationCrew(CTurret& turret)
{
    if (const CBot* crew = turret.getCrewMember())
        return crew;
    const auto* root = controlledOf(turret.getRootBody());
    return root ? root->getCrewMember() : nullptr;
}
} // namespace

const std::vector<SControlEntry>& CTurretInputController::getControlTable()
{
    // Built on the first call and then shared, so registering and unregistering walk the same
    // entries.
    static const std::vector<SControlEntry> table = {
        {CANOPY, "Canopy_Open_Close", kButton, ""},
        {WINDOW, "Window_Open_Close", kButton, ""},
        {233, "BombDoors_Toggle", kButton, ""},
        {TC_GUARD, "TC_GUARD", kButton, ""},
        {258, "TC_AIMING", kButton, ""},
        {259, "TC_RAIL_VERTICAL", kAxis, ""},
        {260, "TC_RAIL_HORIZONTAL", kAxis, ""},
        {261, "TC_VERTICAL", kAxis, ""},
        {262, "TC_HORIZONTAL", kAxis, ""},
        {TC_RELOAD, "TC_RELOAD", kButton, ""},
        {TC_FIRE, "TC_FIRE", kButton, ""},
        {TC_FIRE_SECONDARY, "TC_FIRE_SECONDARY", kButton, ""},
        {TC_SWITCHGUN, "TC_SWITCHGUN", kButton, ""},
        {GS_DISTANCE, "GS_DISTANCE", kAxis, "LuaScripts/PCCurves/GC_AXIS.cfg"},
        {GS_YAW, "GS_YAW", kAxis, "LuaScripts/PCCurves/GC_AXIS.cfg"},
        {GS_RESET, "GS_RESET", kButton, ""},
        {180, "Gunsight_Power", kButton, ""},
        {181, "Gunsight_Mode", kButton, ""},
        {182, "Gunsight_Adjustment", kButton, ""},
        {183, "Gunsight_Filter", kButton, ""},
        {1, "autolevelflight_to_left", kButton, ""},
        {2, "autolevelflight_to_right", kButton, ""},
        {TC_VISOR_PITCH, "TC_VISOR_PITCH", kAxis, "LuaScripts/PCCurves/VC_VISOR.cfg"},
        {TC_VISOR_YAW, "TC_VISOR_YAW", kAxis, "LuaScripts/PCCurves/VC_VISOR.cfg"},
        {189, "TC_VISOR_RESET", kButton, ""},
        {347, "TC_AIM_X", kAxis, "LuaScripts/PCCurves/TC_AIM_X.cfg"},
        {348, "TC_AIM_Y", kAxis, "LuaScripts/PCCurves/TC_AIM_Y.cfg"},
        {324, "BC_GUN0", kButton, ""},
        {325, "BC_GUN1", kButton, ""},
        {326, "BC_GUN2", kButton, ""},
        {327, "BC_GUN3", kButton, ""},
        {328, "BC_GUN4", kButton, ""},
        {329, "BC_GUN5", kButton, ""},
        {330, "BC_GUNFIRE", kButton, ""},
        {300, "BC_SIGNAL_DENOTE_ENEMY", kButton, ""},
        {303, "BC_SIGNAL_FLAP_TO_HEAD", kButton, ""},
        {302, "BC_SIGNAL_ATTACK", kButton, ""},
        {342, "BC_HEAD_FOV0", kButton, ""},
        {343, "BC_HEAD_FOV1", kButton, ""},
        {344, "BC_HEAD_FOV2", kButton, ""},
        {345, "BC_HEAD_FOV3", kButton, ""},
        {346, "BC_HEAD_FOV4", kButton, ""},
    };
    return table;
}

CTurretInputController::CTurretInputController(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CTurretController(gid, owner, typeCode)
{
}

bool CTurretInputController::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    CTurretController::init(reader, attributes);
    return true;
}

void CTurretInputController::registerControls()
{
    CTurretController::registerControls();
    m_Registration.registerTable(getInputBuffer(), getControlTable(), inputItems());
}

bool CTurretInputController::uninit()
{
    CTurretController::uninit();
    m_Registration.unregisterTable(getControlTable(), inputItems());
    return true;
}

void CTurretInputController::setCurrentType(int32_t typeCode)
{
    CTurretController::setCurrentType(typeCode);
    // A press flips these flags instead of asking the turret, so they must start from the covers'
    // real positions, or the first press could order the state a cover already has.
    if (const CTurret* turret = getTurret())
    {
        m_bCanopyFlag = turret->isCanopyOpen();
        m_bWindowFlag = turret->isWindowOpen();
    }
}

void CTurretInputController::onActivationChanged(bool active)
{
    CTurretController::onActivationChanged(active);
    if (CTurret* turret = getTurret())
    {
        // Parameters 0 and 2 are written back as read; only the middle one changes, to 1 for a
        // full circle and 0 otherwise. This is done on leaving the station too.
        if (inputinterface::IControlValue* yaw = item(TC_VISOR_YAW))
            yaw->setMovementTime(yaw->getMovementParameter(0), turret->isFullCircle() ? 1.0 : 0.0,
                                 yaw->getMovementParameter(2));
        // Without this the next gunsight update would overwrite the turret's knobs with wherever
        // the axes were left.
        if (active)
        {
            setAxis(GS_DISTANCE, knobAxis(turret->getGunSightDistance()));
            setAxis(GS_YAW, knobAxis(turret->getGunSightYaw()));
        }
    }
    // Zero makes the next step away from the gun look at the aim at once instead of waiting out an
    // old count.
    m_iAimRecheckCountdown = 0;
}

inputinterface::IControlValue* CTurretInputController::item(int32_t id) const
{
    return controlAt(getInputItems(), id);
}

inputinterface::ButtonValue* CTurretInputController::button(int32_t id) const
{
    return inputinterface::asButton(item(id));
}

double CTurretInputController::axis(int32_t id) const
{
    return curvedAxisValue(item(id));
}

void CTurretInputController::setAxis(int32_t id, double value)
{
    if (inputinterface::AxisValue* a = inputinterface::asAxis(item(id)))
        a->setValue(value);
}

void CTurretInputController::control(float dt)
{
    CTurretController::control(dt);
    CTurret* turret = getTurret();
    if (!turret)
        return;
    CBot* crew = getControlledBody();
    if (!crew)
    {
        // With nobody at the station the trigger is let go, since the trigger update further down
        // is not reached.
        turret->setTrigger(false);
        return;
    }
    if (m_bResyncPending)
        resync(*turret);

    bool seat = crew->getSeatFlag();
    // A raised flag leads to standing only if the turret works or an ejection is under way. During
    // an ejection with the flag down, neither request is made.
    if (seat && (turret->isOperational() || isEjectRequested()))
        requestStand();
    else if (!isEjectRequested())
        requestSit();

    // The stand or sit request above has already been made, but from here on no aiming, trigger or
    // button of an unconscious gunner reaches the turret.
    if (const auto* body = botBodyOf(crew); body && body->getConsciousnessLoss() == kOutOfAction)
    {
        turret->setTrigger(false);
        return;
    }

    // The automatic reload looks only at the gun at place 0 of the current group, and leaves guns
    // with limited ammunition alone.
    if (const CTurretsGun* gun = turret->getGunByIndex(0); gun && gun->isMagazineEmpty() &&
                                                             turret->isAutoRecharge() &&
                                                             gun->getReloadCounter() >= 0 && !gun->isLimitAmmo())
        turret->reload();

    updateSeatMemory(*turret, *crew, seat);
    aim(*turret, *crew, seat, dt);
    updateTriggers(*turret);
    updateGunSight(*turret, dt);
    updateButtons(*turret);
}

void CTurretInputController::resync(CTurret& turret)
{
    const CBot* crew = stationCrew(turret);
    if (crew && crew->isPlayerControlled())
    {
        setAxis(GS_DISTANCE, knobAxis(turret.getGunSightDistanceDefault()));
        setAxis(GS_YAW, knobAxis(turret.getGunSightYawDefault()));
        float pitch = 0, yaw = 0;
        turret.resetToDefaults(&pitch, &yaw);
        setAxis(TC_VISOR_PITCH, pitch);
        setAxis(TC_VISOR_YAW, yaw);
    }
    // Cleared even when the crew is not the player's, and nothing in this class sets it again, so
    // the defaults are applied at most once per controller.
    m_bResyncPending = 0;
}

void CTurretInputController::updateSeatMemory(CTurret& turret, CBot& crew, bool& seat)
{
    if (isEjectRequested())
        return;
    if (!turret.isOperational())
    {
        // Only the first tick of a failure saves the flag; later ticks must not overwrite it. The
        // saved value is the one from the last tick on which the turret still worked.
        if (!m_bSeatSaved)
        {
            m_bSavedSeatFlag = m_bLastSeatFlag;
            m_bSeatSaved = 1;
        }
        return;
    }
    m_bLastSeatFlag = seat;
    if (!m_bSeatSaved)
        return;
    // Example: the gunner was at the gun (saved 1) and his flag has since dropped to 0, so it is
    // raised again. In the opposite case (saved 0, flag now 1) the crew member's flag is left
    // alone and only this tick's local copy becomes false.
    if (!seat)
        crew.setSeatFlag(m_bSavedSeatFlag != 0);
    seat = m_bSavedSeatFlag != 0;
    m_bSeatSaved = 0;
    // control() may already have asked him to sit this tick because of the lowered flag, so the
    // stand request has to be made again here.
    if (seat)
    {
        requestStand();
        turret.clearFireBlocking();
    }
}

void CTurretInputController::aimAlongLook(CTurret& turret, CBot& crew)
{
    double direction[3];
    if (turret.isTurretCameraAllowed())
        std::copy(turret.getSightDirection(), turret.getSightDirection() + 3, direction);
    else
    {
        // The direction is the first three values of the head's world transform, or of the body's
        // own when there is no head.
        const CPhysicsBody* head = crew.getHead();
        const double* frame = (head ? head : static_cast<const CPhysicsBody*>(&crew))->getWorldTransform();
        std::copy(frame, frame + 3, direction);
        turret.setSightDirection(direction);
    }
    if (CTurretAimSolver* solver = getAimSolver())
        solver->setAimDirection(direction);
}

void CTurretInputController::aim(CTurret& turret, CBot& crew, bool seat, float dt)
{
    CTurretAimSolver* solver = getAimSolver();
    const bool operational = turret.isOperational();
    const bool ready = turret.isReadyToFire();
    if (!isEjectRequested() && seat && operational && ready)
    {
        aimAlongLook(turret, crew);
        if (solver)
            solver->update(dt);
        // Refilled on every tick at the gun, so a full interval passes after leaving it before the
        // aim is looked at again.
        m_iAimRecheckCountdown = turret.getAimRecheckInterval();
        return;
    }
    // Away from the gun the aim is looked at again once per interval.
    if (m_iAimRecheckCountdown > 0)
        --m_iAimRecheckCountdown;
    // With an interval of 30, the 30th tick away reaches 0 and enters here once. The count then
    // rests at -1, which neither counts down nor enters again until the gun is manned or the
    // activation changes.
    if (m_iAimRecheckCountdown == 0)
    {
        m_iAimRecheckCountdown = -1;
        // A turret out of action, or a gunner sitting or about to sit without a request to stand,
        // turns the aim to the gunsight point unless the aim is frozen.
        if (!operational || (!isStandRequested() && (getSitProgress() >= 0.01f || isSitRequested())))
        {
            if (solver && !turret.isAimFrozen())
                solver->targetGunSightPoint();
        }
        else if (ready)
            aimAlongLook(turret, crew);
    }
    if (solver)
        solver->update(dt);
}

void CTurretInputController::updateTriggers(CTurret& turret)
{
    // Both triggers follow their buttons' events in the order they came: a
    // trigger released and pressed again within a tick stays held.
    replayButton(button(TC_FIRE), [&turret](bool pressed) { turret.setTrigger(pressed); });
    replayButton(button(TC_FIRE_SECONDARY), [&turret](bool pressed) { turret.setSecondaryTrigger(pressed); });
    // This must follow the replay: a press made this tick would otherwise pull the trigger
    // although the gunner is not standing at a ready gun.
    if (!isStanding() || !turret.isReadyToFire())
    {
        turret.setTrigger(false);
        turret.setSecondaryTrigger(false);
    }
}

void CTurretInputController::updateGunSight(CTurret& turret, float dt)
{
    if (pressesOf(button(GS_RESET)) > 0)
        turret.setGunSightResetTime(kGunSightResetTime);
    if (const float t = turret.getGunSightResetTime(); t > 0)
    {
        // t is the time left, so the share grows as it runs out. With 0.5 s left and a step of
        // 0.02 s the knobs go 8% of the way; from 0.04 s left the share is 1 and they land on the
        // defaults.
        const double u = std::min(2.0 / t * dt, 1.0);
        setAxis(GS_DISTANCE, limitUnit((1 - u) * axis(GS_DISTANCE) + u * knobAxis(turret.getGunSightDistanceDefault())));
        setAxis(GS_YAW, limitUnit((1 - u) * axis(GS_YAW) + u * knobAxis(turret.getGunSightYawDefault())));
        turret.setGunSightResetTime(std::max(t - dt, 0.0f));
    }
    // The inverse of knobAxis: a knob at 0.25 is an axis at -0.5, which gives 0.25 again. It runs
    // on every update, so a knob value set only in the turret does not last.
    turret.setGunSightValues(static_cast<float>((axis(GS_DISTANCE) + 1) * 0.5),
                             static_cast<float>((axis(GS_YAW) + 1) * 0.5));
}

void CTurretInputController::updateButtons(CTurret& turret)
{
    // Every press is carried out in turn, so two within one tick send both orders and leave the
    // cover flag as it was.
    for (int32_t n = pressesOf(button(CANOPY)); n > 0; --n)
    {
        m_bCanopyFlag = !m_bCanopyFlag;
        turret.setGunnerFlag(m_bCanopyFlag != 0);
    }
    for (int32_t n = pressesOf(button(WINDOW)); n > 0; --n)
    {
        m_bWindowFlag = !m_bWindowFlag;
        turret.setWindowFlag(m_bWindowFlag != 0);
    }
    for (int32_t n = pressesOf(button(TC_RELOAD)); n > 0; --n)
        turret.reload();
    for (int32_t n = pressesOf(button(TC_SWITCHGUN)); n > 0; --n)
    {
        turret.switchGun();
        turret.refreshGunSwitch();
    }
    for (int32_t n = pressesOf(button(TC_GUARD)); n > 0; --n)
        turret.selectGunGroup(-1);
}
} // namespace SimulationSystem
