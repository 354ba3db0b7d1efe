/*
 * Decides when the views from the player's seat, sights and vehicle-mounted cameras may be
 * entered, which body their cameras follow and when they give way. A press that onPress does not
 * consume is left to onCommand, which returns this to take the view or previous to refuse it.
 * select then checks whether the view still holds, and after a change it often runs the new
 * switcher's select in the same step. The cameras' targets and the manager's player state and
 * re-entry flags tie the switchers together.
 */
#include "cameras/FirstPersonSwitchers.h"

#include "cameras/BaseCamera.h"
#include "cameras/CameraHost.h"
#include "cameras/CameraIds.h"
#include "cameras/CameraManager.h"
#include "cameras/TurretCameraBody.h"

#include "characters/BotCharacter.h"
#include "characters/BotHead.h"

#include "objects/Bot.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/math/Angles.h"

#include <algorithm>
#include <cstdlib>

namespace SimulationSystem
{
namespace
{
// The person leaves through a canopy open this far.
constexpr float kBailOutCanopy = 0.99f;

bool isDead(const CCameraManager* manager)
{
    return manager->getPlayerState() == PLAYER_DEAD;
}

bool isDeadOrBailedOut(const CCameraManager* manager)
{
    return manager->getPlayerState() == PLAYER_DEAD || manager->getPlayerState() == PLAYER_BAILED_OUT;
}
} // namespace

// --- the eye views ----------------------------------------------------------

void CEyeViewSwitcher::onActivate()
{
    if (CBaseCamera* camera = getCamera())
        setExternalView(camera->getTarget(), false);
}

bool CEyeViewSwitcher::aimAtEye(CBaseCamera& camera, bool refuseBailedOut) const
{
    CPhysicsBody* eye = findEyeBody();
    // On refusal neither target has been touched, so a caller can return its previous switcher
    // with nothing to undo.
    if (!eye || (refuseBailedOut && isBailedOut(eye->getParent())))
        return false;
    camera.setTarget(eye);
    // A second body may be left from the chase view, which can borrow the cockpit camera.
    camera.setSecondTarget(nullptr);
    return true;
}

// --- cockpit ----------------------------------------------------------------

CCameraCockpitSwitcher::CCameraCockpitSwitcher(CCameraManager* manager, CBaseCamera* camera)
    : CEyeViewSwitcher(manager, camera, SWITCHER_COCKPIT, {CMD_COCKPIT_SELF})
{
}

bool CCameraCockpitSwitcher::acceptsCommand(CCameraConcreteSwitcher*, int32_t)
{
    return !isDead(m_pManager);
}

CCameraConcreteSwitcher* CCameraCockpitSwitcher::onCommand(CCameraConcreteSwitcher* previous, int32_t)
{
    CBaseCamera* camera = getCamera();
    // A dead or bailed-out player is refused only while the camera already has a target; a camera
    // without one may still be given its first eye. aimAtEye stands last because it changes the
    // targets, which must not happen when an earlier test refuses.
    if (!camera || (isDeadOrBailedOut(m_pManager) && camera->getTarget()) || !aimAtEye(*camera, true))
        return previous;
    camera->activate();
    return this;
}

CCameraConcreteSwitcher* CCameraCockpitSwitcher::select(float dt)
{
    ICameraHost& host = m_pManager->getHost();
    CBaseCamera* camera = getCamera();
    CPhysicsBody* eye = findEyeBody();
    CPhysicsBody* rig = host.findNextObjectOfType(GOT_MOUSECONTROLCAMERAOPERATOR, nullptr);
    const auto* mouse = dynamic_cast<IMouseControlRig*>(rig);
    const auto* pilot = eye ? dynamic_cast<const CBot*>(eye->getParent()) : nullptr;
    // Mouse control is only for a person seated directly in a plane whose active controller is not
    // artificial.
    const bool human = pilot && pilot->getParent() && pilot->getParent()->getType() == GOT_PLANE &&
                       !pilot->isActiveControllerArtificial();
    if (m_pManager->isMouseControlEnabled() && mouse && mouse->getTargetId() >= 0 && eye && human)
    {
        CCameraConcreteSwitcher* view = switchTo(SWITCHER_MOUSE_CONTROL);
        if (view && view->getCamera())
        {
            // The eye is a placeholder: the select called below swaps it for the rig, but only
            // when the camera already has some target.
            view->getCamera()->setTarget(eye);
            dynamic_cast<IMouseControlRig*>(rig)->enterFirstPerson();
            return view->select(dt);
        }
    }
    if (eye && camera && camera->getTarget())
    {
        // An aiming head is seen through the robot camera operator.
        CPhysicsBody* expected =
            dynamic_cast<CBotAimingHead*>(eye) ? host.findNextObjectOfType(GOT_ROBOTCAMERAOPERATOR, nullptr) : eye;
        // Comparing with the expected body spares a setTarget on every tick. For an aiming head
        // that body is the operator, although the head is what gets passed to setTarget.
        if (camera->getTarget() != expected)
            camera->setTarget(eye);
    }
    // This stands before the test for an eye, so a pending return to the turret is tried even when
    // no eye is found. If it fails, the cockpit rules go on.
    if (m_pManager->isTurretReentry() && m_pManager->reenterTurretView())
        return m_pManager->getCurrentSwitcher();
    if (!eye)
        return CCameraConcreteSwitcher::select(dt);
    if (isBailedOut(eye->getParent()))
    {
        switchToView(SWITCHER_EXT_FREE, eye->getParent());
        return m_pManager->getCurrentSwitcher();
    }
    // A person configured for the automatic gun camera leaves the cockpit by itself for the first
    // turret camera found, provided that one is alive. Otherwise the cockpit stays.
    if (const auto* person = dynamic_cast<const CBotCharacter*>(eye->getParent());
        person && person->getBotConfig().autoGunCamera)
    {
        CPhysicsBody* sight = host.findNextObjectOfType(GOT_TURRETCAMERA, nullptr);
        CCameraConcreteSwitcher* turret = m_pManager->getSwitcher(SWITCHER_TURRET);
        if (sight && isAlive(sight) && turret && turret->getCamera())
        {
            switchTo(SWITCHER_TURRET);
            turret->getCamera()->setTarget(sight);
            return turret;
        }
    }
    return CCameraConcreteSwitcher::select(dt);
}

// --- bomb aim ---------------------------------------------------------------

CCameraBombAimSwitcher::CCameraBombAimSwitcher(CCameraManager* manager, CBaseCamera* camera)
    : CCameraConcreteSwitcher(manager, camera, SWITCHER_BOMBAIM, {CMD_BOMBAIM, CMD_BOMBAIM_VIZIR, CMD_BOMBAIM_AIM})
{
}

bool CCameraBombAimSwitcher::acceptsCommand(CCameraConcreteSwitcher*, int32_t)
{
    return !isDead(m_pManager);
}

CCameraConcreteSwitcher* CCameraBombAimSwitcher::onCommand(CCameraConcreteSwitcher* previous, int32_t commandId)
{
    if (isDead(m_pManager))
        return previous;
    if (auto* sight = dynamic_cast<IBombAimCamera*>(getCamera()))
        sight->setSightActive(true);
    return CCameraConcreteSwitcher::onCommand(previous, commandId);
}

bool CCameraBombAimSwitcher::onPress(CCameraConcreteSwitcher* current, int32_t, int32_t commandId)
{
    if (isDead(m_pManager) || !getCamera())
        return false;
    // Only out of an aircraft.
    const CPhysicsBody* viewed = m_pManager->getViewedBody();
    // The steps up go from the eye to its person and on to the vehicle. A viewed body without a
    // second parent passes the test below, since only a known seat of another type is refused.
    const CPhysicsBody* seat = viewed && viewed->getParent() ? viewed->getParent()->getParent() : nullptr;
    if (seat && seat->getType() != GOT_PLANE)
        return false;
    // CMD_BOMBAIM works as a toggle: pressed in this view it returns to the cockpit, while the
    // other two commands go on to aim again. The press counts as handled even when no eye is there
    // to return to.
    if (current == this && commandId == CMD_BOMBAIM)
    {
        if (CPhysicsBody* eye = findEyeBody())
        {
            // The view's own leaving rules run while it is still the current one, before the
            // cockpit takes over.
            onLeave(nullptr, commandId);
            switchToView(SWITCHER_COCKPIT, eye, true);
        }
        return true;
    }
    const bool aimingSight = commandId == CMD_BOMBAIM || commandId == CMD_BOMBAIM_VIZIR;
    // Without a bomb sight the view does not change, yet the press is still consumed.
    if (CPhysicsBody* aim = m_pManager->getHost().findBombSightAim(aimingSight))
    {
        getCamera()->setTarget(aim);
        switchTo(SWITCHER_BOMBAIM);
        if (auto* sight = dynamic_cast<IBombAimCamera*>(getCamera()))
            sight->setSightActive(true);
    }
    return true;
}

CCameraConcreteSwitcher* CCameraBombAimSwitcher::select(float dt)
{
    if (isDead(m_pManager))
    {
        onLeave(nullptr, 0);
        CCameraConcreteSwitcher* flyBy = switchTo(SWITCHER_FLYBY);
        if (flyBy && flyBy->getCamera())
        {
            // The fly-by films the current camera's target, so the vehicle has to be set before
            // onPress. That call imitates the player's key, with the fly-by as its own current
            // view.
            flyBy->getCamera()->setTarget(findPlayerVehicle());
            flyBy->onPress(flyBy, 0, CMD_FLYBY_TARGET);
            return flyBy->select(dt);
        }
        return CCameraConcreteSwitcher::select(dt);
    }
    const auto* sight = dynamic_cast<const IBombAimCamera*>(getCamera());
    CPhysicsBody* eye = findEyeBody();
    // Without an eye the view stays although the sight asks to leave, because the cockpit would
    // have nothing to look out of.
    if (sight && sight->mustLeave() && eye)
    {
        onLeave(nullptr, 0);
        if (CCameraConcreteSwitcher* cockpit = switchToView(SWITCHER_COCKPIT, eye, true))
            return cockpit->select(dt);
    }
    return CCameraConcreteSwitcher::select(dt);
}

// --- head free --------------------------------------------------------------

CCameraHeadFreeSwitcher::CCameraHeadFreeSwitcher(CCameraManager* manager, CBaseCamera* camera)
    : CEyeViewSwitcher(manager, camera, SWITCHER_HEAD_FREE, {CMD_HEAD_FREE})
{
}

CCameraConcreteSwitcher* CCameraHeadFreeSwitcher::onCommand(CCameraConcreteSwitcher* previous, int32_t)
{
    CBaseCamera* camera = getCamera();
    // This refuses a dead or bailed-out player outright, without the cockpit's exception for a
    // camera that has no target yet.
    if (!camera || isDeadOrBailedOut(m_pManager) || !aimAtEye(*camera, true))
        return previous;
    return this;
}

CCameraConcreteSwitcher* CCameraHeadFreeSwitcher::select(float dt)
{
    // A bailed-out person is handed to the orbit view before the shared rules see the eye.
    if (CCameraConcreteSwitcher* orbit = orbitBailedOut(findEyeBody()))
        return orbit;
    return CCameraConcreteSwitcher::select(dt);
}

// --- mouse control ----------------------------------------------------------

CCameraMouseControlSwitcher::CCameraMouseControlSwitcher(CCameraManager* manager, CBaseCamera* camera)
    : CEyeViewSwitcher(manager, camera, SWITCHER_MOUSE_CONTROL, {CMD_MC_FAR, CMD_MC_CLOSE})
{
}

CPhysicsBody* CCameraMouseControlSwitcher::findRig() const
{
    CPhysicsBody* rig = m_pManager->getHost().findNextObjectOfType(GOT_MOUSECONTROLCAMERAOPERATOR, nullptr);
    // A rig is returned only if it has the mouse control interface, so callers may cast the result
    // without testing the cast again.
    return dynamic_cast<IMouseControlRig*>(rig) ? rig : nullptr;
}

bool CCameraMouseControlSwitcher::acceptsCommand(CCameraConcreteSwitcher*, int32_t commandId)
{
    // The far view shows the aircraft from outside, so it falls under the limit on views; the
    // close one stays available.
    if (!m_pManager->areAllViewsAllowed() && commandId == CMD_MC_FAR)
        return false;
    return m_pManager->isMouseControlEnabled() && !isDead(m_pManager);
}

CCameraConcreteSwitcher* CCameraMouseControlSwitcher::onCommand(CCameraConcreteSwitcher* previous, int32_t)
{
    CBaseCamera* camera = getCamera();
    if (!camera || !m_pManager->isMouseControlEnabled() || isDead(m_pManager) || !aimAtEye(*camera, false))
        return previous;
    return this;
}

bool CCameraMouseControlSwitcher::onPress(CCameraConcreteSwitcher*, int32_t, int32_t commandId)
{
    if (isDead(m_pManager))
        return true;
    if (!m_pManager->areAllViewsAllowed() && commandId == CMD_MC_FAR)
        return false;
    CPhysicsBody* rig = findRig();
    // A missing rig ends the press as handled, with view and targets unchanged.
    if (!rig || !getCamera())
        return true;
    getCamera()->setTarget(rig);
    getCamera()->setSecondTarget(nullptr);
    auto* mouse = dynamic_cast<IMouseControlRig*>(rig);
    // The mode has to match the command, because select later reads it to choose which view
    // follows when mouse control ends.
    if (commandId == CMD_MC_FAR)
        mouse->enterThirdPerson();
    else if (commandId == CMD_MC_CLOSE)
        mouse->enterFirstPerson();
    switchTo(SWITCHER_MOUSE_CONTROL);
    return true;
}

CCameraConcreteSwitcher* CCameraMouseControlSwitcher::select(float dt)
{
    CBaseCamera* camera = getCamera();
    if (!camera)
        return this;
    CPhysicsBody* rig = findRig();
    // onCommand and the cockpit's select leave the eye as target; here the rig takes its place. A
    // camera without any target is not given one.
    if (rig && camera->getTarget() && camera->getTarget() != rig)
        camera->setTarget(rig);
    CPhysicsBody* eye = findEyeBody();
    const auto* mouse = dynamic_cast<const IMouseControlRig*>(camera->getTarget());
    // The view ends when mouse control is switched off or the rig has lost its object, shown by a
    // negative id, but only if there is an eye to go on from.
    if (mouse && (!m_pManager->isMouseControlEnabled() || mouse->getTargetId() < 0) && eye)
    {
        // Mode 2 returns to the cockpit and mode 1 to the orbit of the eye's parent; in any other
        // mode the tests below decide.
        if (mouse->getMode() == 2)
        {
            if (CCameraConcreteSwitcher* cockpit = switchToView(SWITCHER_COCKPIT, eye))
                return cockpit->select(dt);
        }
        else if (mouse->getMode() == 1 && eye->getParent())
        {
            if (CCameraConcreteSwitcher* orbit = switchToView(SWITCHER_EXT_FREE, eye->getParent()))
                return orbit->select(dt);
        }
    }
    if (CCameraConcreteSwitcher* orbit = orbitBailedOut(eye))
        return orbit;
    return CCameraConcreteSwitcher::select(dt);
}

// --- turret and visor -------------------------------------------------------

CCameraTurretSwitcher::CCameraTurretSwitcher(CCameraManager* manager, CBaseCamera* camera)
    : CCameraTurretSwitcher(manager, camera, SWITCHER_TURRET, GOT_TURRETCAMERA, CMD_TURRET)
{
}

// Turret and visor share this class: the object type tells what to search for and the command
// which key belongs to it. Their different rules sit in the virtual isDenied and keepOnVehicle.
CCameraTurretSwitcher::CCameraTurretSwitcher(CCameraManager* manager, CBaseCamera* camera, int32_t viewId,
                                             int32_t objectType, int32_t command)
    : CCameraConcreteSwitcher(manager, camera, viewId, {command}), m_nObjectType(objectType), m_nCommand(command)
{
}

bool CCameraTurretSwitcher::acceptsCommand(CCameraConcreteSwitcher*, int32_t)
{
    // A dead player passes here and is refused in onCommand instead.
    return true;
}

bool CCameraTurretSwitcher::isDenied(const CPhysicsBody* body) const
{
    // A turret camera is denied only by the mount it sits on; a body of another kind or without
    // such a mount is never denied.
    auto* mount = body ? dynamic_cast<ITurretCameraMount*>(body->getParent()) : nullptr;
    return dynamic_cast<const CTurretCamera*>(body) && mount && mount->isTurretCameraDenied();
}

CPhysicsBody* CCameraTurretSwitcher::keepOnVehicle(CPhysicsBody* next, CPhysicsBody* current) const
{
    // The search is not bound to one vehicle, so a sight with another parent is dropped in favour
    // of the current one. next must not be null, whereas a null current accepts any sight.
    if (current && next->getParent() != current->getParent())
        return current;
    return next;
}

CCameraConcreteSwitcher* CCameraTurretSwitcher::enter(CCameraConcreteSwitcher* previous, CPhysicsBody* body)
{
    // The denial is tested before the targets change. getCamera is not tested here, so callers
    // have to do it first.
    if (!body || isDenied(body))
        return previous;
    getCamera()->setTarget(body);
    getCamera()->setSecondTarget(nullptr);
    return this;
}

CCameraConcreteSwitcher* CCameraTurretSwitcher::onCommand(CCameraConcreteSwitcher* previous, int32_t)
{
    if (isDead(m_pManager) || !getCamera())
        return previous;
    // Coming from another view the search starts at the first sight; inside this view it goes on
    // from the one shown.
    CPhysicsBody* current = previous == this ? getCamera()->getTarget() : nullptr;
    CPhysicsBody* next = m_pManager->getHost().findNextObjectOfType(m_nObjectType, current);
    if (!next)
        return previous;
    return enter(previous, keepOnVehicle(next, current));
}

CCameraConcreteSwitcher* CCameraTurretSwitcher::reenterView(CCameraConcreteSwitcher* previous)
{
    if (isDead(m_pManager) || !getCamera())
        return previous;
    // Here the camera's remembered target counts even when another view is showing, unlike in
    // onCommand, which forgets it.
    CPhysicsBody* current = getCamera()->getTarget();
    CPhysicsBody* next = m_pManager->getHost().findNextObjectOfType(m_nObjectType, current);
    if (!next)
        return previous;
    // The last sight is taken again; out of the same view, the next one on
    // the same vehicle.
    if (current && previous && previous->getCamera())
    {
        if (cameraTypeOf(previous) == getCamera()->getCameraType())
        {
            if (next->getParent() != current->getParent())
                next = current;
        }
        else
            next = current;
    }
    return enter(previous, next);
}

CCameraConcreteSwitcher* CCameraTurretSwitcher::reenter(CCameraConcreteSwitcher* previous, int32_t)
{
    return reenterView(previous);
}

bool CCameraTurretSwitcher::onPress(CCameraConcreteSwitcher* current, int32_t, int32_t commandId)
{
    if (commandId != m_nCommand || current != this || !getCamera())
        return false;
    ICameraHost& host = m_pManager->getHost();
    CPhysicsBody* target = getCamera()->getTarget();
    CPhysicsBody* next = host.findNextObjectOfType(m_nObjectType, target);
    // Repeated presses step through the sights and then leave. With sights A and B, a press at A
    // finds B and is passed on; at B the search comes round to A, the first, and the cockpit
    // follows. A single sight leaves at once.
    if (next != host.findNextObjectOfType(m_nObjectType, nullptr) && next != target)
        return false; // onCommand moves on to it
    CPhysicsBody* eye = findEyeBody();
    if (!eye)
        return false;
    onLeave(nullptr, commandId);
    switchToView(SWITCHER_COCKPIT, eye, true);
    // The player left on purpose, so the re-entry flag has to go; if the turret's stayed set, the
    // cockpit's next select would go straight back to the sight.
    if (m_nCommand == CMD_TURRET)
        m_pManager->setTurretReentry(false);
    else
        m_pManager->setVisorReentry(false);
    return true;
}

CCameraConcreteSwitcher* CCameraTurretSwitcher::backToCockpit(float dt)
{
    CPhysicsBody* eye = findEyeBody();
    // The coalition is taken from the eye, which the caller has already found, and set before the
    // cockpit's rules run.
    m_pManager->setPlayerCoalition(m_pManager->getHost().getCoalition(eye));
    CCameraConcreteSwitcher* cockpit = switchToView(SWITCHER_COCKPIT, eye);
    return cockpit ? cockpit->select(dt) : this;
}

CCameraConcreteSwitcher* CCameraTurretSwitcher::select(float dt)
{
    // The shared rules come first, and any other view they choose wins over the tests below.
    CCameraConcreteSwitcher* next = CCameraConcreteSwitcher::select(dt);
    if (next != this)
        return next;
    CBaseCamera* camera = getCamera();
    CPhysicsBody* target = camera ? camera->getTarget() : nullptr;
    CPhysicsBody* eye = findEyeBody();
    // A sight that is missing, dead or denied sends the player back, but only with an eye to
    // return to. isDenied is virtual, so a visor applies its carrier's rule here.
    if (eye && (!target || !isAlive(target) || isDenied(target)))
        return backToCockpit(dt);
    // A person bailing out through an open canopy is watched from outside.
    auto* person = eye ? dynamic_cast<CBotCharacter*>(eye->getParent()) : nullptr;
    if (person && person->isBailingOut() && person->getVehicleCanopyOpen() > kBailOutCanopy)
    {
        if (CCameraConcreteSwitcher* orbit = switchToView(SWITCHER_EXT_FREE, person))
            return orbit;
    }
    return this;
}

CCameraVisorSwitcher::CCameraVisorSwitcher(CCameraManager* manager, CBaseCamera* camera)
    : CCameraTurretSwitcher(manager, camera, SWITCHER_VISOR, GOT_VISORCAMERA, CMD_VISOR)
{
}

bool CCameraVisorSwitcher::isDenied(const CPhysicsBody* body) const
{
    auto* carrier = body ? dynamic_cast<CVisorCameraCarrier*>(body->getParent()) : nullptr;
    return dynamic_cast<const CVisorCamera*>(body) && carrier && carrier->isVisorViewDenied();
}

CPhysicsBody* CCameraVisorSwitcher::keepOnVehicle(CPhysicsBody* next, CPhysicsBody* current) const
{
    if (const auto* carrier = dynamic_cast<const CVisorCameraCarrier*>(next->getParent()))
    {
        // The carrier picks the slot after current itself, so its choice replaces whatever the
        // general search found and may be null.
        next = carrier->nextVisorCamera(current);
        if (!next)
            return nullptr;
    }
    // Null differs from the turret's answer but also keeps the view: enter then returns previous
    // without setting the target again.
    if (current && next->getParent() != current->getParent())
        return nullptr;
    return next;
}

CCameraConcreteSwitcher* CCameraVisorSwitcher::reenter(CCameraConcreteSwitcher* previous, int32_t)
{
    return reenterView(previous);
}

CCameraConcreteSwitcher* CCameraVisorSwitcher::reenterVisor(CCameraConcreteSwitcher* previous, int32_t)
{
    return reenterView(previous);
}

// --- GoPro ------------------------------------------------------------------

CCameraGoProSwitcher::CCameraGoProSwitcher(CCameraManager* manager, CBaseCamera* camera)
    : CCameraConcreteSwitcher(manager, camera, SWITCHER_GOPRO, {CMD_GOPRO})
{
}

bool CCameraGoProSwitcher::acceptsCommand(CCameraConcreteSwitcher*, int32_t)
{
    return m_pManager->areAllViewsAllowed();
}

float CCameraGoProSwitcher::fovDegreesOf(const CPhysicsBody* body)
{
    // The object's name begins with its field of view in degrees: "90 front" gives 90. A name that
    // does not start with a number gives 0, which show takes as no wish.
    return body ? static_cast<float>(std::strtod(body->getName().c_str(), nullptr)) : 0.0f;
}

std::vector<CPhysicsBody*> CCameraGoProSwitcher::listGoPros(CPhysicsBody* parent, bool descend)
{
    std::vector<std::pair<int32_t, CPhysicsBody*>> found;
    // The bodies still to visit are kept on a stack instead of recursing; a null parent is skipped
    // and gives an empty list. Children of an action camera are not searched.
    std::vector<CPhysicsBody*> pending = {parent};
    while (!pending.empty())
    {
        CPhysicsBody* body = pending.back();
        pending.pop_back();
        if (!body)
            continue;
        for (const auto& [child, info] : body->getChildren())
        {
            if (child->getType() == GOT_GOPROCAMERA)
                found.emplace_back(info.m_iAttachSiteID, child);
            else if (descend)
                pending.push_back(child);
        }
    }
    // m_nGoProIndex is a position in this list, so the order must not depend on how the children
    // are visited: sites 3, 1, 2 come out as 1, 2, 3. Equal sites stay in the order found.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CPhysicsBody*> out;
    for (const auto& entry : found)
        out.push_back(entry.second);
    return out;
}

void CCameraGoProSwitcher::show(CPhysicsBody* body)
{
    CBaseCamera* camera = getCamera();
    camera->setTarget(body);
    camera->setSecondTarget(nullptr);
    auto* gopro = dynamic_cast<IGoProCamera*>(camera);
    if (gopro)
        gopro->resetLook();
    const float degrees = fovDegreesOf(body);
    // With no angle in the name the zoom axis stays where the player left it; 90 degrees is passed
    // on as about 1.57 radians.
    if (gopro && degrees != 0)
        gopro->setZoomToFov(degrees * Math::kRadiansPerDegreeF);
}

CCameraConcreteSwitcher* CCameraGoProSwitcher::onCommand(CCameraConcreteSwitcher* previous, int32_t)
{
    CBaseCamera* camera = getCamera();
    // The vehicle is found through whatever the view being left was watching. A camera tracker
    // belongs to no vehicle of interest, so the player's eye stands in for it, and without an eye
    // the command is refused.
    CPhysicsBody* target = previous && previous->getCamera() ? previous->getCamera()->getTarget() : nullptr;
    if (target && target->getType() == GOT_CAMERATRACKER)
        target = findEyeBody();
    if (!camera || !target)
        return previous;
    CPhysicsBody* vehicle = topmostParent(target);
    // On entry only cameras attached directly to the vehicle are listed; onPress also searches its
    // attached parts.
    const std::vector<CPhysicsBody*> list = listGoPros(vehicle, false);
    if (list.empty())
        return previous;
    if (camera->getTarget() != vehicle || m_nGoProIndex >= static_cast<int32_t>(list.size()))
        m_nGoProIndex = 0;
    show(list[m_nGoProIndex]);
    return this;
}

bool CCameraGoProSwitcher::onPress(CCameraConcreteSwitcher* current, int32_t, int32_t commandId)
{
    CBaseCamera* camera = getCamera();
    if (commandId != CMD_GOPRO || current != this || !camera)
        return false;
    CPhysicsBody* vehicle = topmostParent(camera->getTarget());
    // A camera that is its own topmost parent sits on no vehicle, so there is nothing to step
    // through.
    if (!vehicle || vehicle->getType() == GOT_GOPROCAMERA)
        return false;
    const std::vector<CPhysicsBody*> list = listGoPros(vehicle, true);
    if (list.empty())
        return false;
    // Steps on and wraps round: with three cameras the index goes 0, 1, 2, 0.
    if (++m_nGoProIndex >= static_cast<int32_t>(list.size()))
        m_nGoProIndex = 0;
    show(list[m_nGoProIndex]);
    return true;
}
} // namespace SimulationSystem
