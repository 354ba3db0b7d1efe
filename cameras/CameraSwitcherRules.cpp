// The rules every switcher shares: entering a view with the targets of its
// view request, the per-tick choice that leaves lost, dead, hidden or
// off-map targets, and the bodies' tests the switchers make.
#include "cameras/CameraSwitcher.h"

#include "cameras/BaseCamera.h"
#include "cameras/CameraHost.h"
#include "cameras/CameraIds.h"
#include "cameras/CameraManager.h"
#include "cameras/CameraSwitchers.h"

#include "objects/Bot.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"

namespace SimulationSystem
{
namespace
{
// Body flags the switchers read.
constexpr uint32_t LOCAL_BAILED_OUT = 8;   // local flags: the person has left its craft
constexpr uint32_t INFO_HIDDEN = 0x10;     // info flags: no camera shows the body
// The map-limit test runs every this many ticks.
constexpr int32_t kMapLimitPeriod = 10;

int32_t idOf(const CPhysicsBody* body)
{
    return body ? body->getGID() : 0;
}
} // namespace

// Null counts as not alive, so reset tests the pointer first to tell a dead target from a missing
// one.
bool CCameraConcreteSwitcher::isAlive(const CPhysicsBody* body)
{
    return body && body->isEnabled() && !body->isMarkedForRemoval();
}

bool CCameraConcreteSwitcher::isBailedOut(const CPhysicsBody* body)
{
    return body && (body->getLocalFlags() & LOCAL_BAILED_OUT) != 0;
}

bool CCameraConcreteSwitcher::isHiddenFromCameras(const CPhysicsBody* body)
{
    return body && (body->getInfoFlags() & INFO_HIDDEN) != 0;
}

// Climbs until a body has no parent and returns that one; null stays null. The chain of parents
// must not loop, or the climb never ends.
CPhysicsBody* CCameraConcreteSwitcher::topmostParent(CPhysicsBody* body)
{
    while (body && body->getParent())
        body = body->getParent();
    return body;
}

CCameraConcreteSwitcher* CCameraConcreteSwitcher::switchTo(int32_t key) const
{
    return m_pManager ? m_pManager->switchTo(key) : nullptr;
}

// The switch is asked for before the camera is looked at, so a null result means that no target
// was set, not that no switch was tried. The second target stays as it is unless clearSecondTarget
// is given.
CCameraConcreteSwitcher* CCameraConcreteSwitcher::switchToView(int32_t key, CPhysicsBody* target,
                                                               bool clearSecondTarget) const
{
    CCameraConcreteSwitcher* view = switchTo(key);
    if (!view || !view->getCamera())
        return nullptr;
    view->getCamera()->setTarget(target);
    if (clearSecondTarget)
        view->getCamera()->setSecondTarget(nullptr);
    return view;
}

// The bailed-out flag is read from the eye's parent, and that parent is what the external free
// view then orbits. Null tells the caller to go on with its own choice of view.
CCameraConcreteSwitcher* CCameraConcreteSwitcher::orbitBailedOut(CPhysicsBody* eye) const
{
    if (!eye || !isBailedOut(eye->getParent()))
        return nullptr;
    return switchToView(SWITCHER_EXT_FREE, eye->getParent());
}

CPhysicsBody* CCameraConcreteSwitcher::findEyeBody() const
{
    return m_pManager->getHost().findCameraTarget(nullptr, GOT_BOT, FILTER_PLAYER, -1.0f, false, nullptr);
}

CPhysicsBody* CCameraConcreteSwitcher::findPlayerVehicle() const
{
    return m_pManager->getHost().findCameraTarget(nullptr, GOT_PLANE, FILTER_PLAYER, -1.0f, false, nullptr);
}

// Fills out with the types a search may accept and returns how many are valid. A plane gives
// {GOT_PLANE, GOT_BOT} and 2, a bot the same pair reversed. Another type gives 1 and leaves out[1]
// unwritten, so the count must go along with the array.
int32_t CCameraConcreteSwitcher::typeList(int32_t type, int32_t out[2])
{
    out[0] = type;
    if (type == GOT_PLANE)
    {
        out[1] = GOT_BOT;
        return 2;
    }
    if (type == GOT_BOT)
    {
        out[1] = GOT_PLANE;
        return 2;
    }
    return 1;
}

void CCameraConcreteSwitcher::setExternalView(CPhysicsBody* body, bool external)
{
    if (auto* person = dynamic_cast<CBot*>(body))
        person->setExternalView(external);
}

void CCameraConcreteSwitcher::onActivate()
{
    if (CBaseCamera* camera = getCamera())
        setExternalView(camera->getTarget(), true);
}

// Drops targets that are no longer alive, so the next select tick finds the gap and can move to
// the death view. A false result keeps select on this switcher; an override that returns true
// makes it ask the manager for the current one.
bool CCameraConcreteSwitcher::reset()
{
    CBaseCamera* camera = getCamera();
    if (!camera)
        return false;
    if (camera->getTarget() && !isAlive(camera->getTarget()))
        camera->setTarget(nullptr);
    if (camera->getSecondTarget() && !isAlive(camera->getSecondTarget()))
        camera->setSecondTarget(nullptr);
    return false;
}

// Returning previous refuses the command, returning this accepts it. Both searches finish before a
// target is stored, so a refusal leaves the camera's targets as they were.
CCameraConcreteSwitcher* CCameraConcreteSwitcher::onCommand(CCameraConcreteSwitcher* previous, int32_t commandId)
{
    const SViewRequest* request = m_pManager->getViewRequest(commandId);
    CBaseCamera* camera = getCamera();
    if (!request || !camera)
        return previous;
    onActivate();
    ICameraHost& host = m_pManager->getHost();
    int32_t types[2];

    CPhysicsBody* first = nullptr;
    if (camera->needsTarget())
    {
        const int32_t count = typeList(request->primaryType, types);
        first = host.findNextTarget(camera->getTarget() ? camera->getTarget()->getGID() : 0, types, count,
                                    request->primaryFilter, -1.0f, false, nullptr);
    }
    CPhysicsBody* second = nullptr;
    if (camera->needsSecondTarget())
    {
        const int32_t count = typeList(request->secondaryType, types);
        second = host.findNextTarget(idOf(camera->getSecondTarget()), types, count, request->secondaryFilter, -1.0f,
                                     false, nullptr);
        // One body must not serve as both targets. If both searches gave the body with id 12, the
        // second runs again from id 12; if both gave null, the command is refused.
        if (second == first)
        {
            if (!first)
                return previous;
            second = host.findNextTarget(first->getGID(), types, count, request->secondaryFilter, -1.0f, false,
                                         nullptr);
        }
        if (!second)
            return previous;
    }
    else if (camera->needsTarget() && !first)
        return previous;

    if (first)
    {
        camera->setTarget(first);
        // The view is reset when the same kind of camera moves on to a different body. Coming from
        // another kind of camera, or staying on the same body, skips the reset.
        CBaseCamera* previousCamera = previous ? previous->getCamera() : nullptr;
        if (previousCamera && first != previousCamera->getTarget() &&
            request->cameraType == previousCamera->getCameraType())
            camera->resetView();
    }
    if (second)
        camera->setSecondTarget(second);
    camera->activate();
    return this;
}

// Null means there is nothing to do: the body is inside, missing or too new, the limits are
// unknown, or the map-limit view has no camera. select then carries on with its last step.
CCameraConcreteSwitcher* CCameraConcreteSwitcher::checkMapLimits()
{
    MissionManagerSpace::DBLandscape* landscape = m_pManager->getLandscape();
    double xmin = 0, zmin = 0, xmax = 0, zmax = 0;
    if (!landscape || !landscape->getMapLimits(xmin, zmin, xmax, zmax))
        return nullptr;
    CPhysicsBody* body = m_pCamera ? m_pCamera->getTarget() : nullptr;
    // A mouse-control rig stands for the body it last aimed at.
    if (body && body->getType() == GOT_MOUSECONTROLCAMERAOPERATOR)
        if (const auto* rig = dynamic_cast<const IMouseControlRig*>(body))
            body = dynamic_cast<CPhysicsBody*>(m_pManager->getHost().getObjectByGID(rig->getLastTargetId()));
    if (!body || body->getBodyTicks() <= 1)
        return nullptr;
    const double* p = body->getPosition();
    // Only x and z are tested; the height in p[1] plays no part. The comparisons are strict: with
    // xmax at 1000, x = 999 is inside and x = 1000 already counts as out.
    if (xmin < p[0] && p[0] < xmax && zmin < p[2] && p[2] < zmax)
        return nullptr;
    CCameraConcreteSwitcher* limit = switchTo(SWITCHER_MAP_LIMIT);
    if (!limit || !limit->getCamera())
        return nullptr;
    limit->getCamera()->setTarget(topmostParent(body));
    if (auto* mapLimit = dynamic_cast<CCameraMapLimitSwitcher*>(limit))
        mapLimit->setReturnSwitcher(this);
    limit->getCamera()->activate();
    return limit;
}

// The order of the tests matters, because an early return skips the later ones for this tick: lost
// target, cockpit return, the player's death, hidden target, map limits and last reset.
CCameraConcreteSwitcher* CCameraConcreteSwitcher::select(float dt)
{
    CBaseCamera* camera = getCamera();
    if (!camera)
        return this;
    // A lost target: the death view.
    if (camera->needsTarget() && !camera->getTarget() && camera->getCameraType() != CAMERA_TRACK)
    {
        CCameraConcreteSwitcher* death = switchTo(SWITCHER_DEATH);
        return death ? death->onCommand(this, 0) : this;
    }
    m_pManager->setFrameCount(m_pManager->getFrameCount() + 1);
    ICameraHost& host = m_pManager->getHost();

    // The request stays set until a live tracker is found, so the track view tries again on the
    // following ticks.
    if (m_pManager->isReturnToCockpit() && camera->getCameraType() == CAMERA_TRACK)
    {
        if (CPhysicsBody* tracker = host.findNextObjectOfType(GOT_CAMERATRACKER, nullptr))
            if (isAlive(tracker))
            {
                camera->setTarget(tracker);
                m_pManager->setReturnToCockpit(false);
            }
        return this;
    }

    if (CPhysicsBody* eye = findEyeBody())
    {
        m_pManager->setPlayerCoalition(host.getCoalition(eye));
        if (m_pManager->isReturnToCockpit())
        {
            CCameraConcreteSwitcher* cockpit = switchTo(SWITCHER_COCKPIT);
            // Cleared before the nested select below, which could otherwise find the request still
            // set and enter this branch again.
            m_pManager->setReturnToCockpit(false);
            if (cockpit && cockpit->getCamera())
            {
                cockpit->getCamera()->setTarget(eye);
                return cockpit->select(dt);
            }
            return this;
        }
        // The eye is the person's head, or the person itself when it has
        // none: its craft's flags say nothing of the person.
        const CPhysicsBody* person = eye->getType() == GOT_BOT ? eye : eye->getParent();
        // Moving the state on from PLAYER_IN_PLAY keeps this branch from running again on the next
        // tick.
        if (person && !(person->getInfoFlags() & BOT_INFO_ALIVE) && m_pManager->getPlayerState() == PLAYER_IN_PLAY &&
            camera->getCameraType() != CAMERA_TRACK)
        {
            m_pManager->setPlayerState(PLAYER_DEAD);
            if (camera->isFirstPersonView())
            {
                CCameraConcreteSwitcher* flyBy = switchTo(SWITCHER_FLYBY);
                if (flyBy && flyBy->getCamera())
                {
                    flyBy->getCamera()->setTarget(findPlayerVehicle());
                    // The fly-by switcher is passed as its own current view, because its onPress
                    // reads the target from the camera of the view it is given. The target must
                    // therefore be set just before.
                    flyBy->onPress(flyBy, 0, CMD_FLYBY_TARGET);
                }
            }
            return m_pManager->getCurrentSwitcher();
        }
    }

    // A target no camera may show: the fly-by view of it.
    if (camera->needsTarget() && camera->getTarget() && isHiddenFromCameras(camera->getTarget()) &&
        camera->getCameraType() != CAMERA_FLYBY)
    {
        CCameraConcreteSwitcher* flyBy = switchTo(SWITCHER_FLYBY);
        if (flyBy && flyBy->getCamera())
        {
            flyBy->getCamera()->setTarget(camera->getTarget());
            flyBy->onPress(flyBy, 0, CMD_FLYBY_TARGET);
            return flyBy;
        }
    }

    // With a period of 10 the test runs on counts 10, 20 and so on. The map-limit view is left
    // out, as it would otherwise hand over to itself.
    if (m_nViewId != SWITCHER_MAP_LIMIT && m_pManager->getFrameCount() % kMapLimitPeriod == 0)
        if (CCameraConcreteSwitcher* limit = checkMapLimits())
            return limit;

    return reset() ? m_pManager->getCurrentSwitcher() : this;
}
} // namespace SimulationSystem
