/*
 * Implements the views that can be switched to: orbit, fly-by, sight, track, chase, free, death,
 * map limit and camera operators. Control reaches a view in three ways: onPress answers a command
 * as it is pressed, onCommand decides whether the view takes over from the previous one, and
 * select runs per tick and may hand over to another switcher. New targets come from the camera of
 * the view being left or from searches through the host. The chase can run on a camera other than
 * its own, so it overrides getCamera. Where a view has no rule of its own, the base class decides.
 */
#include "cameras/CameraSwitchers.h"

#include "cameras/BaseCamera.h"
#include "cameras/CameraExtChase.h"
#include "cameras/CameraExtFree.h"
#include "cameras/CameraFree.h"
#include "cameras/CameraHost.h"
#include "cameras/CameraIds.h"
#include "cameras/CameraManager.h"
#include "cameras/CameraOperator.h"
#include "cameras/Orientation.h"

#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/math/Transform.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// The radius of a chase search when the chase camera gives none.
constexpr float kDefaultChaseRadius = 3000.0f;
// An attacker counts within this distance of the followed body.
constexpr float kAttackerRadius = 1000.0f;
// The nearest object a free view command picks lies within this distance.
constexpr float kNearestTargetRadius = 5000.0f;
// The landscape's query mask of the default overview's height.
constexpr int32_t kHeightQueryMask = 70;
constexpr double kDefaultViewHeight = 50.0;
// A quarter turn in radians, that is 90 degrees.
constexpr float kDefaultViewFov = 1.5707964f;
// Pi times 1/180: an operator's fov of 60 becomes about 1.047.
constexpr float kDegreesToRadians = 3.1415927f * 0.0055555557f;

// A command without a request gives one of zeros, so the fields can be read without a null test.
// Code that must know whether a request exists still asks the manager for the pointer.
SViewRequest requestOf(const CCameraManager* manager, int32_t commandId)
{
    const SViewRequest* request = manager->getViewRequest(commandId);
    return request ? *request : SViewRequest{0, 0, 0, 0, 0};
}

// A mode of the view's camera held while its command's control is down.
template <class Camera>
void holdCameraMode(const CCameraConcreteSwitcher& view, void (Camera::*setMode)(bool), bool held)
{
    if (auto* camera = dynamic_cast<Camera*>(view.getCamera()))
        (camera->*setMode)(held);
}

// The release of the mode's command in the view's own view ends the mode;
// the release goes on to the other switchers.
template <class Camera>
bool releaseCameraMode(const CCameraConcreteSwitcher& view, const CCameraConcreteSwitcher* current, int32_t commandId,
                       int32_t modeCommand, void (Camera::*setMode)(bool))
{
    if (current == &view && commandId == modeCommand)
        holdCameraMode(view, setMode, false);
    return false;
}

CPhysicsBody* targetOf(const CCameraConcreteSwitcher* switcher)
{
    const CBaseCamera* camera = switcher ? switcher->getCamera() : nullptr;
    return camera ? camera->getTarget() : nullptr;
}

// The view (with its camera) may be turned on the target: there is one and
// it is inside the map's limits.
bool mayShow(const CCameraConcreteSwitcher& view, CPhysicsBody* target)
{
    return target && view.getCamera() && view.getManager()->getHost().isInsideMapLimits(target);
}
} // namespace

// --- external free ---------------------------------------------------------

CCameraExtFreeSwitcher::CCameraExtFreeSwitcher(CCameraManager* manager, CBaseCamera* camera)
    : CCameraConcreteSwitcher(manager, camera, SWITCHER_EXT_FREE,
                              {1, 2, 3, 4, 5, 6, 7, 8, 9, CMD_EXT_FREE_RESET, CMD_EXT_FREEPOI_MODE,
                               CMD_EXT_FREEPOI_RESET})
{
}

// Tries three sources in turn: a body of the chase being left, the nearest match around the
// player's vehicle, and the base class's search for the next target. If the last one refuses too,
// m_nLastCommand stays as it was.
CCameraConcreteSwitcher* CCameraExtFreeSwitcher::onCommand(CCameraConcreteSwitcher* previous, int32_t commandId)
{
    CBaseCamera* camera = getCamera();
    if (!camera)
        return previous;
    const SViewRequest* request = m_pManager->getViewRequest(commandId);
    const SViewRequest r = requestOf(m_pManager, commandId);
    // Out of a chase: the chased or the following body, whichever the
    // command looks for.
    if (cameraTypeOf(previous) == CAMERA_EXT_CHASE)
    {
        const CBaseCamera* chase = previous->getCamera();
        // The followed body is tested before the chased one, so if both are planes and the command
        // wants a plane, the orbit takes the follower. The type must match exactly; typeList's
        // pairing of plane and bot is not used here.
        for (CPhysicsBody* body : {chase->getTarget(), chase->getSecondTarget()})
            if (body && body->getType() == r.primaryType)
            {
                camera->setTarget(body);
                camera->activate();
                return this;
            }
    }
    CPhysicsBody* vehicle = findPlayerVehicle();
    // The first use of a command goes to the nearest body, while repeating it in this view falls
    // through to the base class, which looks for the next one. Without this test a repeat could
    // keep returning the same nearest body.
    if ((commandId != m_nLastCommand || previous != this) && request && r.primaryFilter != FILTER_PLAYER && vehicle)
    {
        int32_t types[2];
        const int32_t count = typeList(r.primaryType, types);
        if (CPhysicsBody* nearest = m_pManager->getHost().findNearestTarget(
                vehicle, types, count, r.primaryFilter, kNearestTargetRadius, false, nullptr))
        {
            camera->setTarget(nearest);
            camera->resetView();
            m_nLastCommand = commandId;
            camera->activate();
            return this;
        }
    }
    CCameraConcreteSwitcher* next = CCameraConcreteSwitcher::onCommand(previous, commandId);
    if (next == this)
    {
        m_nLastCommand = commandId;
        camera->activate();
    }
    return next;
}

// The look commands count only while this view is the current one, and they return true. View
// commands end in the default case, which returns false.
bool CCameraExtFreeSwitcher::onPress(CCameraConcreteSwitcher* current, int32_t, int32_t commandId)
{
    if (current != this)
        return false;
    auto* orbit = dynamic_cast<CCameraExtFree*>(getCamera());
    switch (commandId)
    {
    case CMD_EXT_FREE_RESET:
        if (orbit)
            orbit->resetLookTurn();
        return true;
    case CMD_EXT_FREEPOI_MODE:
        if (orbit)
            orbit->setPoiMode(true);
        return true;
    case CMD_EXT_FREEPOI_RESET:
        if (orbit)
            orbit->resetPoi();
        return true;
    default:
        if (getCamera())
            getCamera()->activate();
        return false;
    }
}

bool CCameraExtFreeSwitcher::onRelease(CCameraConcreteSwitcher* current, int32_t, int32_t commandId)
{
    return releaseCameraMode(*this, current, commandId, CMD_EXT_FREEPOI_MODE, &CCameraExtFree::setPoiMode);
}

// --- fly-by, sight, track ---------------------------------------------------

CCameraFlyBySwitcher::CCameraFlyBySwitcher(CCameraManager* manager, CBaseCamera* camera)
    : CCameraConcreteSwitcher(manager, camera, SWITCHER_FLYBY, {CMD_FLYBY_TARGET})
{
}

// The target comes from the view being left, or from this camera itself when select passes the
// fly-by switcher as current. The camera is set up before the switch. A target that may not be
// shown changes nothing, yet the press still returns true.
bool CCameraFlyBySwitcher::onPress(CCameraConcreteSwitcher* current, int32_t, int32_t commandId)
{
    if (commandId != CMD_FLYBY_TARGET)
        return true;
    CPhysicsBody* target = targetOf(current);
    if (mayShow(*this, target))
    {
        getCamera()->setTarget(topmostParent(target));
        getCamera()->resetView();
        switchTo(SWITCHER_FLYBY);
    }
    return true;
}

CCameraSightSwitcher::CCameraSightSwitcher(CCameraManager* manager, CBaseCamera* camera)
    : CCameraConcreteSwitcher(manager, camera, SWITCHER_SIGHT, {CMD_SIGHT_TARGET})
{
}

bool CCameraSightSwitcher::onPress(CCameraConcreteSwitcher* current, int32_t, int32_t commandId)
{
    if (commandId != CMD_SIGHT_TARGET)
        return true;
    CPhysicsBody* target = targetOf(current);
    // From the cockpit the player's vehicle is shown, from another view that view's target. Either
    // is raised by one parent at most, whereas the fly-by climbs to the topmost one.
    CPhysicsBody* candidate = cameraTypeOf(current) == CAMERA_COCKPIT ? findPlayerVehicle() : target;
    if (mayShow(*this, target))
    {
        if (candidate && candidate->getParent())
            candidate = candidate->getParent();
        getCamera()->setTarget(candidate);
        switchTo(SWITCHER_SIGHT);
    }
    return true;
}

CCameraTrackSwitcher::CCameraTrackSwitcher(CCameraManager* manager, CBaseCamera* camera)
    : CCameraConcreteSwitcher(manager, camera, SWITCHER_TRACK, {CMD_TRACK})
{
}

bool CCameraTrackSwitcher::onPress(CCameraConcreteSwitcher*, int32_t, int32_t commandId)
{
    if (commandId != CMD_TRACK)
        return true;
    if (CPhysicsBody* tracker = m_pManager->getHost().findNextObjectOfType(GOT_CAMERATRACKER, nullptr))
        if (getCamera())
        {
            getCamera()->setTarget(tracker);
            switchTo(SWITCHER_TRACK);
        }
    return true;
}

// --- chase ----------------------------------------------------------------

CCameraExtChaseSwitcher::CCameraExtChaseSwitcher(CCameraManager* manager, CBaseCamera* camera)
    : CCameraConcreteSwitcher(manager, camera, SWITCHER_EXT_CHASE,
                              {CMD_CHASE_ALLIED_AIR, CMD_CHASE_ENEMY_AIR, CMD_CHASE_ALLIED_LAND, CMD_CHASE_ENEMY_LAND,
                               CMD_CHASE_ENEMY_AIR_DANGER})
{
}

// A null camera here makes getCamera fall back to the chase's own one in that mode.
void CCameraExtChaseSwitcher::setSourceCameras(CBaseCamera* cockpit, CBaseCamera* free)
{
    m_pCockpitCamera = cockpit;
    m_pFreeCamera = free;
}

// The base class rules call this too, so changing m_nSourceMode changes the camera they work on.
// SOURCE_EXT_FREE and SOURCE_OTHER use the chase's own camera. Set the mode first and fetch the
// camera afterwards.
CBaseCamera* CCameraExtChaseSwitcher::getCamera() const
{
    if (m_nSourceMode == SOURCE_COCKPIT && m_pCockpitCamera)
        return m_pCockpitCamera;
    if (m_nSourceMode == SOURCE_FREE && m_pFreeCamera)
        return m_pFreeCamera;
    return m_pCamera;
}

int32_t CCameraExtChaseSwitcher::sourceModeOf(const CCameraConcreteSwitcher* switcher)
{
    switch (cameraTypeOf(switcher))
    {
    case CAMERA_COCKPIT: return SOURCE_COCKPIT;
    case CAMERA_EXT_FREE: return SOURCE_EXT_FREE;
    case CAMERA_FREE: return SOURCE_FREE;
    default: return SOURCE_OTHER;
    }
}

// Read from m_pCamera whatever the source mode, so a chase run from the cockpit searches as far as
// one seen from outside.
float CCameraExtChaseSwitcher::searchRadius() const
{
    const auto* chase = dynamic_cast<const CCameraExtChase*>(m_pCamera);
    return chase ? static_cast<float>(chase->getMaxDistance()) : kDefaultChaseRadius;
}

// Works on m_pCamera, not on getCamera(), which is why callers skip it in cockpit mode.
void CCameraExtChaseSwitcher::restartSmoothing() const
{
    if (auto* chase = dynamic_cast<IChaseCamera*>(m_pCamera))
        chase->restartFollow();
}

// The cockpit camera's target is the eye, so the player's vehicle is looked up instead. The result
// can be null and callers must test for it.
CPhysicsBody* CCameraExtChaseSwitcher::followedBody(const CCameraConcreteSwitcher* source) const
{
    return cameraTypeOf(source) == CAMERA_COCKPIT ? findPlayerVehicle() : targetOf(source);
}

// The same command repeated in this view moves on to another chased body and keeps the source
// mode. A new command, or a new source view, picks the mode, the followed body and the chased body
// afresh. No target is changed until a chased body has been found.
CCameraConcreteSwitcher* CCameraExtChaseSwitcher::onCommand(CCameraConcreteSwitcher* previous, int32_t commandId)
{
    if (m_bDisabled)
        return previous;
    ICameraHost& host = m_pManager->getHost();
    CBaseCamera* previousCamera = previous ? previous->getCamera() : nullptr;
    float eye[3] = {0, 0, 0}, far[3] = {0, 0, 0};
    if (previousCamera)
        previousCamera->getRenderViewSegment(eye, far);

    if (commandId == m_nLastCommand && previous == this)
    {
        const SViewRequest* request = m_pManager->getViewRequest(commandId);
        if (!request)
            return previous;
        if (m_nSourceMode != SOURCE_COCKPIT)
            restartSmoothing();
        CBaseCamera* camera = getCamera();
        CPhysicsBody* target = previousCamera ? previousCamera->getTarget() : nullptr;
        CPhysicsBody* origin = target && target->getType() == GOT_BOTHEAD ? findPlayerVehicle() : target;
        CPhysicsBody* chased = nullptr;
        // With a chased body already set, the search goes on from it; without one, it runs along
        // the line of sight again. When there is no origin, as the free camera allows, the
        // camera's own search origin is passed. A free camera with neither target finds nothing
        // and the command is refused.
        if ((target || m_nSourceMode == SOURCE_FREE) && camera->getSecondTarget())
            chased = host.findNextTargetNear(origin, camera->getSecondTarget(), request->secondaryType,
                                             request->secondaryFilter, searchRadius(), true,
                                             origin ? nullptr : camera->getSearchOrigin());
        else if (target && !camera->getSecondTarget())
            chased = host.findTargetNearSightLine(eye, far, target, request->secondaryType, request->secondaryFilter,
                                                  searchRadius(), true, camera->getSearchOrigin());
        if (!chased)
            return previous;
        camera->setSecondTarget(chased);
        camera->activate();
        m_nLastCommand = commandId;
        return this;
    }

    const SViewRequest r = requestOf(m_pManager, commandId);
    const int32_t mode = sourceModeOf(previous);
    CPhysicsBody* followed = followedBody(previous);
    // Only the free camera may chase without a followed body.
    if (!followed && mode != SOURCE_FREE)
        return previous;
    // The source camera decides which camera the chase runs in.
    const int32_t oldMode = m_nSourceMode;
    // getCamera depends on the mode, so the mode is set before the camera is fetched. If the
    // search fails, the old value goes back, since a refused command could otherwise leave a
    // running chase on another camera.
    m_nSourceMode = mode;
    CBaseCamera* camera = getCamera();
    CPhysicsBody* chased = host.findTargetNearSightLine(eye, far, followed, r.secondaryType, r.secondaryFilter,
                                                        searchRadius(), true, camera->getSearchOrigin());
    if (!chased || !isAlive(chased))
    {
        m_nSourceMode = oldMode;
        return previous;
    }
    // In cockpit mode the camera keeps the target it has, because followed is the vehicle and not
    // the eye.
    if (m_nSourceMode != SOURCE_COCKPIT)
    {
        camera->setTarget(followed);
        restartSmoothing();
    }
    camera->setSecondTarget(chased);
    m_nLastCommand = commandId;
    camera->activate();
    return this;
}

// Starts the danger chase on the press itself, without going through onCommand. False means that
// no chase began: disabled, another command, a free camera, nothing followed or no attacker in
// range.
bool CCameraExtChaseSwitcher::onPress(CCameraConcreteSwitcher* current, int32_t, int32_t commandId)
{
    if (m_bDisabled || commandId != CMD_CHASE_ENEMY_AIR_DANGER || cameraTypeOf(current) == CAMERA_FREE)
        return false;
    const int32_t mode = sourceModeOf(current);
    CPhysicsBody* followed = followedBody(current);
    if (!followed)
        return false;
    CPhysicsBody* attacker =
        m_pManager->getHost().findMostDangerousAttacker(followed, GOT_PLANE, FILTER_ENEMY, kAttackerRadius, false);
    if (!attacker)
        return false;
    // Unlike in onCommand, the mode is set once the search has succeeded, so there is no old value
    // to restore.
    m_nSourceMode = mode;
    CBaseCamera* camera = getCamera();
    if (m_nSourceMode != SOURCE_COCKPIT)
    {
        camera->setTarget(followed);
        restartSmoothing();
    }
    camera->setSecondTarget(attacker);
    m_nLastCommand = CMD_CHASE_ENEMY_AIR_DANGER;
    switchTo(SWITCHER_EXT_CHASE);
    return true;
}

// A person who has bailed out ends the chase first. Next, a missing chased body sends the view
// back to the cockpit or to an orbit of the followed body. Otherwise the base rules run, and their
// call of reset clears a dead or distant chased body for the next tick to notice.
CCameraConcreteSwitcher* CCameraExtChaseSwitcher::select(float dt)
{
    CPhysicsBody* eye = findEyeBody();
    if (CCameraConcreteSwitcher* orbit = orbitBailedOut(eye))
        return orbit;
    CBaseCamera* camera = getCamera();
    if (camera && camera->needsSecondTarget() && camera->getTarget() && !camera->getSecondTarget() &&
        camera->getCameraType() != CAMERA_TRACK)
    {
        if (m_nSourceMode == SOURCE_COCKPIT && eye)
        {
            onLeave(nullptr, 0);
            if (CCameraConcreteSwitcher* cockpit = switchToView(SWITCHER_COCKPIT, eye, true))
                return cockpit->select(dt);
        }
        else if (m_nSourceMode != SOURCE_COCKPIT)
        {
            onLeave(nullptr, 0);
            CPhysicsBody* followed = camera->getTarget();
            if (CCameraConcreteSwitcher* orbit = switchToView(SWITCHER_EXT_FREE, followed, true))
                return orbit->select(dt);
        }
    }
    return CCameraConcreteSwitcher::select(dt);
}

bool CCameraExtChaseSwitcher::reset()
{
    CCameraConcreteSwitcher::reset();
    CBaseCamera* camera = getCamera();
    if (!camera || !camera->getTarget() || !camera->getSecondTarget())
        return false;
    const float v = std::clamp(m_pManager->getHost().getObjectsDistance(), 0.0f, 1.0f);
    // The clamp keeps k between 0.0015 (v = 0) and 0.0005 (v = 1), so the division below never
    // meets zero. For a radius of 10 the limit is about 6662 at v = 0, 9995 at 0.5 and 19995 at 1.
    const float k = 0.001f - (v - 0.5f) * 0.001f;
    const double* a = camera->getTarget()->getPosition();
    const double* b = camera->getSecondTarget()->getPosition();
    const double distance = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                      (a[2] - b[2]) * (a[2] - b[2]));
    // A bigger body may be chased from farther away. A radius of 0 gives a limit of -5, which any
    // distance exceeds, so such a body is dropped at once.
    if (distance > camera->getSecondTarget()->getRadius(false) / k - 5.0f)
        camera->setSecondTarget(nullptr);
    return false;
}

// --- free -------------------------------------------------------------------

CCameraFreeSwitcher::CCameraFreeSwitcher(CCameraManager* manager, CBaseCamera* camera)
    : CCameraConcreteSwitcher(manager, camera, SWITCHER_FREE, {CMD_FREE, CMD_FREE_SLOW_MODE})
{
}

// The camera takes over position, orientation and field of view from the view being left, so the
// free view begins where that one stood. This comes before the base class decides on the command.
CCameraConcreteSwitcher* CCameraFreeSwitcher::onCommand(CCameraConcreteSwitcher* previous, int32_t commandId)
{
    CBaseCamera* camera = getCamera();
    if (!camera)
        return previous;
    camera->setSecondTarget(nullptr);
    if (const CBaseCamera* from = previous ? previous->getCamera() : nullptr)
        camera->setViewState(from->getViewState());
    return CCameraConcreteSwitcher::onCommand(previous, commandId);
}

bool CCameraFreeSwitcher::onPress(CCameraConcreteSwitcher* current, int32_t, int32_t commandId)
{
    if (current != this || commandId != CMD_FREE_SLOW_MODE)
        return false;
    holdCameraMode(*this, &CCameraFree::setSlowMode, true);
    return true;
}

bool CCameraFreeSwitcher::onRelease(CCameraConcreteSwitcher* current, int32_t, int32_t commandId)
{
    return releaseCameraMode(*this, current, commandId, CMD_FREE_SLOW_MODE, &CCameraFree::setSlowMode);
}

// --- death ------------------------------------------------------------------

CCameraDeathSwitcher::CCameraDeathSwitcher(CCameraManager* manager, CBaseCamera* camera)
    : CCameraConcreteSwitcher(manager, camera, SWITCHER_DEATH, {})
{
}

// The command id is ignored, so the base select can pass 0. The camera copies the view being left,
// as there may be no target to look at. Zeroing the frame count also puts off the next map-limit
// test.
CCameraConcreteSwitcher* CCameraDeathSwitcher::onCommand(CCameraConcreteSwitcher* previous, int32_t)
{
    CBaseCamera* camera = getCamera();
    if (!camera)
        return previous;
    if (const CBaseCamera* from = previous ? previous->getCamera() : nullptr)
    {
        const SViewState view = from->getViewState();
        camera->setViewState(view);
    }
    switchTo(SWITCHER_DEATH);
    m_pManager->setFrameCount(0);
    m_fWaitTime = 0;
    camera->activate();
    return this;
}

// Holds the view until the wait has run out, then goes to the cockpit if there is an eye, or to
// the default overview if not. A requested cockpit return ends the wait early once an eye exists.
// The base select is not called, so its tests do not run here.
CCameraConcreteSwitcher* CCameraDeathSwitcher::select(float dt)
{
    CPhysicsBody* eye = findEyeBody();
    if (m_pManager->isReturnToCockpit() && eye)
        m_fWaitTime = 0;
    else
    {
        // The wait runs in real time: faster under time acceleration.
        const double step = m_pManager->getHost().getRealStepDuration();
        // A step of zero adds nothing, which avoids a division by zero. With a step of 0.02, a dt
        // of 0.02 adds 0.02 and a dt of 0.04 adds 0.08.
        if (step != 0)
            m_fWaitTime += static_cast<float>(dt / step * dt);
        if (m_fWaitTime <= kWait)
            return this;
        m_fWaitTime = 0;
        if (!eye)
        {
            CCameraConcreteSwitcher* overview = switchTo(SWITCHER_DEFAULT_OP);
            return overview ? overview : this;
        }
    }
    setExternalView(eye, false);
    // Looked up without switching, so that a missing cockpit leaves the death view in place.
    CCameraConcreteSwitcher* cockpit = m_pManager->getSwitcher(SWITCHER_COCKPIT);
    if (!cockpit)
        return this;
    m_pManager->switchTo(SWITCHER_COCKPIT);
    return cockpit->onCommand(this, CMD_COCKPIT_SELF);
}

// Ignores the tick's own time and passes the host's real step, so the camera's pace does not
// follow time acceleration.
void CCameraDeathSwitcher::update(float)
{
    if (CBaseCamera* camera = getCamera())
        camera->update(static_cast<float>(m_pManager->getHost().getRealStepDuration()));
}

// --- map limit --------------------------------------------------------------

CCameraMapLimitSwitcher::CCameraMapLimitSwitcher(CCameraManager* manager, CBaseCamera* camera)
    : CCameraConcreteSwitcher(manager, camera, SWITCHER_MAP_LIMIT, {})
{
}

// Needs no targets from a request: checkMapLimits sets the camera up directly, and leaving is
// decided in select.
CCameraConcreteSwitcher* CCameraMapLimitSwitcher::onCommand(CCameraConcreteSwitcher*, int32_t)
{
    return this;
}

CCameraConcreteSwitcher* CCameraMapLimitSwitcher::select(float dt)
{
    CBaseCamera* camera = getCamera();
    CPhysicsBody* target = camera ? camera->getTarget() : nullptr;
    if (!target)
    {
        if (camera && camera->needsTarget())
        {
            CCameraConcreteSwitcher* overview = switchTo(SWITCHER_DEFAULT_OP);
            return overview ? overview : this;
        }
        return CCameraConcreteSwitcher::select(dt);
    }
    MissionManagerSpace::DBLandscape* landscape = m_pManager->getLandscape();
    double xmin = 0, zmin = 0, xmax = 0, zmax = 0;
    if (!landscape || !landscape->getMapLimits(xmin, zmin, xmax, zmax))
        return CCameraConcreteSwitcher::select(dt);
    const double* p = target->getPosition();
    const double m = kReturnMargin;
    // The body must be inside by the margin, not just across the line, or a craft flying along the
    // border could flip the view back and forth. With limits of 0 and 1000 and a margin of, say,
    // 50, x has to lie between 50 and 950.
    if (!(xmin + m < p[0] && p[0] < xmax - m && zmin + m < p[2] && p[2] < zmax - m))
        return CCameraConcreteSwitcher::select(dt);
    const int32_t from = m_pReturnSwitcher ? m_pReturnSwitcher->getViewId() : 0;
    // Mouse control comes back to the cockpit as well. A view such as the fly-by or the chase is
    // not restored; it gets the orbit below.
    if (from == SWITCHER_COCKPIT || from == SWITCHER_MOUSE_CONTROL)
    {
        // This camera holds the topmost parent and not the eye, so the eye is looked up again for
        // the cockpit.
        CPhysicsBody* eye = findEyeBody();
        if (CCameraConcreteSwitcher* cockpit = eye ? switchToView(SWITCHER_COCKPIT, eye) : nullptr)
            return cockpit->select(dt);
        CCameraConcreteSwitcher* overview = switchTo(SWITCHER_DEFAULT_OP);
        return overview ? overview : this;
    }
    CCameraConcreteSwitcher* orbit = m_pManager->getSwitcher(SWITCHER_EXT_FREE);
    if (!orbit || !orbit->getCamera())
        return CCameraConcreteSwitcher::select(dt);
    orbit->getCamera()->setTarget(target);
    orbit->getCamera()->setSecondTarget(nullptr);
    switchTo(SWITCHER_EXT_FREE);
    return orbit->select(dt);
}

void CCameraMapLimitSwitcher::update(float)
{
    if (CBaseCamera* camera = getCamera())
        camera->update(static_cast<float>(m_pManager->getHost().getRealStepDuration()));
}

// --- default operator -------------------------------------------------------

CCameraDefaultOpSwitcher::CCameraDefaultOpSwitcher(CCameraManager* manager, CBaseCamera* camera)
    : CCameraConcreteSwitcher(manager, camera, SWITCHER_DEFAULT_OP, {CMD_DEFAULT_ORDER, CMD_DEFAULT_OPPOSITE})
{
    // Runs at construction, so the landscape has to exist by then; otherwise m_defaultView keeps
    // its initial values.
    placeDefaultView();
}

void CCameraDefaultOpSwitcher::placeDefaultView()
{
    const MissionManagerSpace::DBLandscape* landscape = m_pManager ? m_pManager->getLandscape() : nullptr;
    if (!landscape)
        return;
    // The map's Y size runs along x and its X size along z. Half of each gives the centre: a Y
    // size of 200000 and an X size of 300000 put the eye at x = 100000, z = 150000.
    const double x = landscape->getMapSizeYMetric() * 0.5;
    const double z = landscape->getMapSizeXMetric() * 0.5;
    const double y = landscape->getHeight(x, z, nullptr, kHeightQueryMask) + kDefaultViewHeight;
    m_defaultView.position[0] = x;
    m_defaultView.position[1] = y;
    m_defaultView.position[2] = z;
    const double eye[3] = {x, y, z};
    // A point at the eye's own height keeps the view level, looking along z.
    const double ahead[3] = {x, y, z + 100.0};
    lookAtOrientation(ahead, eye, m_defaultView.matrix);
    m_defaultView.fieldOfView = kDefaultViewFov;
}

void CCameraDefaultOpSwitcher::showDefaultView()
{
    m_nCurrentOperatorId = -1;
    if (CBaseCamera* camera = getCamera())
        camera->setViewState(m_defaultView);
    switchTo(SWITCHER_DEFAULT_OP);
}

// Walks the list as a ring from the operator last shown for this side. The side's id is held by
// reference, so both outcomes update it: success stores the new id, and failure stores -1, which
// lets the next call accept from the start of the list.
bool CCameraDefaultOpSwitcher::showNextOperator(bool allied)
{
    int32_t& sideId = allied ? m_nAlliedOperatorId : m_nEnemyOperatorId;
    const int32_t coalition = m_pManager->getPlayerCoalition();
    const size_t count = m_operators.size();
    bool accepting = sideId == -1;
    CCameraOperator* found = nullptr;
    // Two rounds are needed to pass the last shown operator and still test the whole list, that
    // one included. With ids 5, 7 and 9 and 7 shown last, the order is 9, 5, 7. If the last id is
    // no longer listed, nothing is accepted and the search fails.
    for (size_t step = 0; step < 2 * count && !found; ++step)
    {
        CCameraOperator* candidate = m_operators[step % count];
        if (!accepting)
        {
            accepting = candidate->getGID() == sideId;
            continue;
        }
        if (candidate->hasCoalition(coalition) == allied)
            found = candidate;
    }
    if (!found)
    {
        sideId = -1;
        return false;
    }
    SCameraOperatorState state;
    found->getState(state);
    SViewState view;
    const Math::Rotation3<float> rotation(
        Math::Vector<4, float>(state.orientation[0], state.orientation[1], state.orientation[2], state.orientation[3]));
    const Math::Matrix<3, float> basis = rotation.getBasis();
    for (int row = 0; row < 3; ++row)
    {
        // Rows are scaled to unit length; a row of zero length becomes zeros instead of being
        // divided by zero.
        const double length = std::sqrt(static_cast<double>(basis.m[row][0]) * basis.m[row][0] +
                                        static_cast<double>(basis.m[row][1]) * basis.m[row][1] +
                                        static_cast<double>(basis.m[row][2]) * basis.m[row][2]);
        for (int col = 0; col < 3; ++col)
            view.matrix[row * 4 + col] = length > 0 ? basis.m[row][col] / length : 0.0;
    }
    // The position is kept twice, in position and in elements 12 to 14 of the matrix, and the two
    // must agree.
    for (int i = 0; i < 3; ++i)
        view.position[i] = view.matrix[12 + i] = state.position[i];
    view.matrix[15] = 1;
    view.fieldOfView = state.fov * kDegreesToRadians;
    if (CBaseCamera* camera = getCamera())
        camera->setViewState(view);
    switchTo(SWITCHER_DEFAULT_OP);
    sideId = m_nCurrentOperatorId = found->getGID();
    return true;
}

bool CCameraDefaultOpSwitcher::acceptsCommand(CCameraConcreteSwitcher*, int32_t commandId)
{
    // The range test relies on the order of the command ids: whatever lies between the two chase
    // commands is accepted too. CMD_DEFAULT_ORDER is allowed by name, and the rest depends on the
    // permission for all views.
    return (commandId >= CMD_CHASE_ENEMY_AIR && commandId <= CMD_CHASE_ALLIED_LAND) ||
           commandId == CMD_DEFAULT_ORDER || m_pManager->areAllViewsAllowed();
}

// The list holds plain pointers to bodies it does not own. showNextOperator uses them without a
// test, so select and onPress both rebuild the list first.
void CCameraDefaultOpSwitcher::collectOperators()
{
    m_operators.clear();
    std::vector<CPhysicsBody*> objects;
    m_pManager->getHost().collectObjects(objects);
    for (CPhysicsBody* body : objects)
        if (body && isAlive(body) && body->getType() == GOT_CAMERAOPERATOR)
            if (auto* rig = dynamic_cast<CCameraOperator*>(body))
                m_operators.push_back(rig);
}

CCameraConcreteSwitcher* CCameraDefaultOpSwitcher::select(float dt)
{
    collectOperators();
    auto* shown = dynamic_cast<CCameraOperator*>(m_pManager->getHost().getObjectByGID(m_nCurrentOperatorId));
    if (shown && isAlive(shown))
    {
        // An operator of another coalition is for the players who see every view.
        if (!m_pManager->areAllViewsAllowed() && !shown->hasCoalition(m_pManager->getPlayerCoalition()) &&
            !showNextOperator(true))
            showDefaultView();
    }
    else
    {
        // Chooses the side to go on with when the shown operator is gone. With allied 5, enemy 9
        // and current 9 it is the enemy side; with all three at -1 it is the allied one.
        const bool enemy = m_nCurrentOperatorId == m_nEnemyOperatorId && m_nCurrentOperatorId != m_nAlliedOperatorId;
        if (!showNextOperator(!enemy) && m_pManager->areAllViewsAllowed())
        {
            // An enemy operator found here gives way to the default view at once.
            showNextOperator(false);
            showDefaultView();
        }
    }
    return CCameraConcreteSwitcher::select(dt);
}

bool CCameraDefaultOpSwitcher::onPress(CCameraConcreteSwitcher*, int32_t, int32_t commandId)
{
    // The list is kept by this view's own ticks; a press from another view
    // looks at the operators alive now.
    collectOperators();
    // The opposite side is shown only when all views are allowed. CMD_DEFAULT_ORDER tries the
    // player's side first and turns to the other under the same permission.
    if (commandId == CMD_DEFAULT_OPPOSITE)
    {
        if (m_pManager->areAllViewsAllowed())
            showNextOperator(false);
    }
    else if (commandId == CMD_DEFAULT_ORDER)
    {
        if (!showNextOperator(true) && m_pManager->areAllViewsAllowed())
            showNextOperator(false);
    }
    return true;
}
} // namespace SimulationSystem
