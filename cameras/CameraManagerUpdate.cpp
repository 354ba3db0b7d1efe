// The manager's tick: the input buffer, the explosion tilt, the view
// commands, the axis values, the zoom buttons, the visibility mode and the
// body the player looks out of.
#include "cameras/CameraManager.h"

#include "cameras/BaseCamera.h"
#include "cameras/CameraHost.h"
#include "cameras/CameraIds.h"
#include "cameras/CameraSwitcher.h"

#include "objects/Bot.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/input/ResponseCurve.h"

#include <string>

namespace SimulationSystem
{
// The order of the steps matters: input is refreshed before the controls are read, the view is
// chosen before the visibility mode is compared, and the chosen switcher is updated in the same
// tick.
void CCameraManager::update(float dt)
{
    // Ticks before init are counted too, so the test for two updates below counts calls and not
    // initialised ticks.
    ++m_nUpdateCount;
    if (!m_bInitialized)
        return;
    // The buffer gets the snap setting before its own update, so a toggle made further down
    // reaches it on the next tick.
    m_pInputBuffer->setAbsoluteSnap(m_pCurrentCamera && m_pCurrentCamera->isAbsSnap());
    m_pInputBuffer->update(dt);
    updateExplosions();

    // Under the lock the axis values and the head zoom keep what they last had, while the current
    // switcher below still updates its view.
    if (!m_bCommandsLocked)
    {
        dispatchCommands();
        refreshAxisValues();
        if (m_pCurrentSwitcher)
        {
            CCameraConcreteSwitcher* old = m_pCurrentSwitcher;
            // select may return null to keep the present view, since makeCurrent ignores it; the
            // old switcher is then still current and nothing is left.
            makeCurrent(m_pCurrentSwitcher->select(dt));
            if (m_pCurrentSwitcher != old)
                leaveSwitcher(old);
        }
        if (m_pCurrentCamera)
        {
            if ((readButton(CONTROL_CAM_RESET) & inputinterface::BUTTON_PRESSES) &&
                m_pCurrentCamera->getCameraType() != CAMERA_COCKPIT)
                m_pCurrentCamera->resetView();
            readZoomButtons();
            if (readButton(CONTROL_CAM_SWITCH_SNAP) & inputinterface::BUTTON_PRESSES)
                m_pCurrentCamera->setAbsSnap(!m_pCurrentCamera->isAbsSnap());
        }
    }

    // The mode is posted only when the camera or its target differs from the last tick. The
    // remembered pointers are compared and not followed, so they may outlive their objects.
    const CPhysicsBody* target = m_pCurrentCamera ? m_pCurrentCamera->getTarget() : nullptr;
    if (m_pCurrentCamera != m_pLastCamera || target != m_pLastTarget)
    {
        updateVisibilityMode(false);
        m_pLastCamera = m_pCurrentCamera;
        m_pLastTarget = target;
    }
    if (m_pCurrentSwitcher)
        m_pCurrentSwitcher->update(dt);
    if (m_nUpdateCount >= 2)
        updateViewedBody();
}

void CCameraManager::update(float dt, SViewState& view)
{
    update(dt);
    getViewState(view);
}

void CCameraManager::makeCurrent(CCameraConcreteSwitcher* switcher)
{
    if (!switcher)
        return;
    m_pCurrentSwitcher = switcher;
    // A switcher without a camera becomes current while the previous camera stays, so the current
    // switcher and the current camera need not belong together.
    if (CBaseCamera* camera = switcher->getCamera())
        m_pCurrentCamera = camera;
}

// Runs neither onLeave nor leaveSwitcher. For a switch made inside a switcher's onPress,
// dispatchCommands does the leaving by comparing the current switcher before and after.
CCameraConcreteSwitcher* CCameraManager::switchTo(int32_t key)
{
    CCameraConcreteSwitcher* switcher = getSwitcher(key);
    makeCurrent(switcher);
    return switcher;
}

void CCameraManager::leaveSwitcher(CCameraConcreteSwitcher* old)
{
    if (!old || old != getSwitcher(SWITCHER_BOMBAIM))
        return;
    if (auto* bombAim = dynamic_cast<IBombAimCamera*>(getCamera(CAMERA_BOMBAIM)))
        bombAim->switchSightAimOff();
}

uint8_t CCameraManager::readButton(const char* name) const
{
    const inputinterface::ButtonValue* button = inputinterface::asButton(m_pInputBuffer->getItem(name));
    return button ? static_cast<uint8_t>(button->getValue()) : 0;
}

// Walks the commands in ascending id order and stops at the first one that is handled, so at most
// one view change comes out of a walk. Within one command releases are offered before presses.
void CCameraManager::dispatchCommands()
{
    for (const auto& [id, control] : m_commandControls)
    {
        const uint8_t state = static_cast<uint8_t>(control->getValue());
        CCameraConcreteSwitcher* switcher = getCommandSwitcher(id);
        if (!switcher || !switcher->acceptsCommand(m_pCurrentSwitcher, id))
            continue;
        const int32_t releases = state & inputinterface::BUTTON_RELEASES;
        if (releases && switcher->onRelease(m_pCurrentSwitcher, releases, id))
            return;
        const int32_t presses = (state & inputinterface::BUTTON_PRESSES) >> inputinterface::BUTTON_PRESSES_SHIFT;
        if (!presses)
            continue;
        // Kept because onPress may change the current switcher itself; the comparison afterwards
        // needs the one from before.
        CCameraConcreteSwitcher* old = m_pCurrentSwitcher;
        if (switcher->onPress(old, presses, id))
        {
            if (m_pCurrentSwitcher != old)
                leaveSwitcher(old);
            return;
        }
        // Without a view request the command has no view to switch to, and the walk goes on to the
        // next control.
        if (!getViewRequest(id))
            continue;
        // The old switcher hears of the command before the new one answers it, so onLeave also
        // runs when onCommand then keeps the old view.
        if (old)
            old->onLeave(switcher, id);
        makeCurrent(switcher->onCommand(old, id));
        if (m_pCurrentSwitcher == old)
            return;
        // The two re-entry flags exclude each other and change here only after a real switch;
        // other commands leave both as they were.
        if (id == CMD_TURRET)
        {
            m_bTurretReentry = 1;
            m_bVisorReentry = 0;
        }
        else if (id == CMD_VISOR)
        {
            m_bVisorReentry = 1;
            m_bTurretReentry = 0;
        }
        leaveSwitcher(old);
        return;
    }
}

// Follows the same steps as a pressed turret command, but through reenter instead of onCommand and
// without touching the re-entry flags.
bool CCameraManager::reenterTurretView()
{
    CCameraConcreteSwitcher* turret = getSwitcher(SWITCHER_TURRET);
    if (!getViewRequest(CMD_TURRET) || !turret)
        return false;
    CCameraConcreteSwitcher* old = m_pCurrentSwitcher;
    if (old)
        old->onLeave(turret, CMD_TURRET);
    makeCurrent(turret->reenter(old, CMD_TURRET));
    if (m_pCurrentSwitcher == old)
        return false;
    leaveSwitcher(old);
    return true;
}

void CCameraManager::refreshAxisValues()
{
    for (const auto& [axis, control] : m_axisControls)
    {
        const inputinterface::CResponseCurve* curve = control->getCurve();
        const double raw = control->getValue();
        // A control without a curve passes its raw value through.
        m_axisValues[axis] = curve ? curve->evaluate(static_cast<float>(raw)) : raw;
    }
}

// Needs a current camera, which update has checked. Several held buttons are averaged: factors 2
// and 4 with blends 0 and 1 give a zoom of 3 and a blend of (1 - 0.5) * 0.5 = 0.25.
void CCameraManager::readZoomButtons()
{
    float factors = 0;
    float blends = 0;
    int held = 0;
    for (const SZoomButton& button : kZoomButtons)
    {
        if (readButton(button.name) & inputinterface::BUTTON_DOWN)
        {
            factors += button.factor;
            blends += button.blend;
            ++held;
        }
    }
    if (held == 0)
        m_pCurrentCamera->setHeadZoom(1.0f, 0.0f);
    else
        m_pCurrentCamera->setHeadZoom(factors / held, (1.0f - blends / held) * 0.5f);
}

// Every early return keeps the body marked so far; only setViewedBody moves or clears the mark.
void CCameraManager::updateViewedBody()
{
    CBaseCamera* camera = m_pCurrentSwitcher ? m_pCurrentSwitcher->getCamera() : nullptr;
    if (!camera)
        return;
    CPhysicsBody* target = camera->getTarget();
    if (camera->getCameraType() != CAMERA_MOUSE_CONTROL)
    {
        setViewedBody(target, camera->isFirstPersonView());
        return;
    }
    // The mouse-control view looks out of the head of the person that
    // controls its operator.
    const auto* rig = dynamic_cast<const IMouseControlRig*>(target);
    // A null target also gives a null rig, so the type is read only from an existing body.
    if (!rig || target->getType() != GOT_MOUSECONTROLCAMERAOPERATOR)
        return;
    const auto* person = dynamic_cast<const CBot*>(m_host.getObjectByGID(rig->getControllingPersonId()));
    if (!person || !person->getHead())
        return;
    setViewedBody(person->getHead(), camera->isFirstPersonView());
}

// Keeps the focus on one body at most: the old body loses it before a new one gets it. Leaving
// first person clears the mark, and the same body in first person changes nothing.
void CCameraManager::setViewedBody(CPhysicsBody* body, bool firstPerson)
{
    if (m_pViewedBody == body && body)
    {
        if (firstPerson)
            return;
        m_pViewedBody->setRootPlayerFocus(false);
        m_pViewedBody = nullptr;
        return;
    }
    if (m_pViewedBody)
    {
        m_pViewedBody->setRootPlayerFocus(false);
        if (!firstPerson)
        {
            m_pViewedBody = nullptr;
            return;
        }
        m_pViewedBody = body;
        if (body)
            body->setRootPlayerFocus(true);
        return;
    }
    if (body && firstPerson)
    {
        m_pViewedBody = body;
        body->setRootPlayerFocus(true);
    }
}

// Later tests override earlier ones. A cockpit view whose target's grandparent is a vehicle turret
// goes from "pilotall" to "gunnerall", and with a head-mounted display to "vr_gunnerall"; "all"
// gets no prefix.
void CCameraManager::updateVisibilityMode(bool handWeapon)
{
    const int32_t type = getCurrentCameraType();
    const CPhysicsBody* target = m_pCurrentCamera ? m_pCurrentCamera->getTarget() : nullptr;
    std::string mode;
    if (type == CAMERA_COCKPIT || type == CAMERA_TURRET || type == CAMERA_MOUSE_CONTROL || type == CAMERA_VISOR)
    {
        if (handWeapon)
            mode = "pistolall";
        else
        {
            mode = "pilotall";
            if (type == CAMERA_VISOR || type == CAMERA_TURRET)
                mode = "gunnerall";
            if (type == CAMERA_MOUSE_CONTROL ||
                (type == CAMERA_COCKPIT && target && target->getType() == GOT_MOUSECONTROLCAMERAOPERATOR))
                mode = "all";
            // A gunner sits in a vehicle's turret: the target's parent hangs
            // on the turret.
            if ((type == CAMERA_COCKPIT || type == CAMERA_MOUSE_CONTROL) && target && target->getParent() &&
                target->getParent()->getParent() &&
                target->getParent()->getParent()->getType() == GOT_VEHICLE_TURRET)
                mode = "gunnerall";
        }
        if (mode != "all" && hasHeadMountedDisplay())
            mode = "vr_" + mode;
    }
    else if (type == CAMERA_BOMBAIM)
        mode = "bombsight";
    else
        mode = "nobotheadmovement";

    SStructMessage message;
    // The size counts the closing zero.
    message.size = static_cast<int32_t>(mode.size() + 1);
    message.data = const_cast<char*>(mode.c_str()); // the queue copies the block
    message.kind = OUT_MSG_VISIBILITY_MODE;
    message.param1 = VISIBILITY_MODE_PARAM;
    m_host.postOutMessage(message);
}

void CCameraManager::addExplosion(const double position[3], float tnt, float radius)
{
    // The setting is tested only when an explosion is added; updateExplosions goes on stepping a
    // tilt that has already begun.
    if (!isCinematicEnabled() || !m_pCurrentCamera)
        return;
    m_explosionTilt.addExplosion(m_pCurrentCamera->getRenderViewState().position, position, tnt, radius);
}

void CCameraManager::updateExplosions()
{
    if (!m_pCurrentCamera)
        return;
    m_explosionTilt.update(m_pCurrentCamera->getRenderViewState().position, getShakeStepTime());
}

float CCameraManager::getShakeStepTime() const
{
    if (m_host.isPaused())
        return 0.0f;
    const double step = m_host.getRealStepDuration();
    // A step that takes no time would give no finite shake time.
    if (!(step > 0))
        return 0.0f;
    // The shake time grows as the real step shrinks: a step of 0.02 gives 0.02, and one of 0.01,
    // at double speed, gives 0.04.
    return static_cast<float>(0.0004 / step);
}
} // namespace SimulationSystem
