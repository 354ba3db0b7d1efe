/*
 * Owns the cameras and switchers of a mission, decides which camera is current and answers
 * questions about its view and targets. init builds the controls, view requests, cameras and
 * switchers, then gives the cameras their first targets and picks the first view; uninit takes it
 * all down. The cameras read their axes from the shared m_axisValues, and m_commandSwitchers leads
 * from a command id to its switcher. A camera or switcher that the factory does not build is
 * simply absent, so the lookups and the current camera can be null.
 */
#include "cameras/CameraManager.h"

#include "cameras/BaseCamera.h"
#include "cameras/CameraHost.h"
#include "cameras/CameraIds.h"
#include "cameras/CameraSwitcher.h"
#include "cameras/ViewMath.h"

#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace SimulationSystem
{
namespace
{
// Creation and configuration orders of the cameras, and the switcher keys
// in the order they are built.
constexpr int32_t kCreationOrder[] = {2, 3, 10, 4, 8, 6, 7, 9, 5, 1, 11, 12, 13, 14, 18, 17, 16, 15};
// Holds the same 18 types as kCreationOrder; only 16 moves, from next to last to right after 11.
constexpr int32_t kConfigOrder[] = {2, 3, 10, 4, 8, 6, 7, 9, 5, 1, 11, 16, 12, 13, 14, 18, 17, 15};
constexpr int32_t kSwitcherOrder[] = {1, 2, 3, 10, 4, 11, 12, 14, 15, 16, 20, 19, 5, 6, 8, 9, 7, 13, 17, 18};
constexpr int32_t kInputBufferMode = 1;
// The horizontal field of a 72-degree vertical field is 2 atan(aspect x this).
constexpr float kHalfVerticalTan = 0.72654253f;
constexpr float kNarrowestMaxFov = 1.5707964f; // 90 degrees
constexpr float kWidestMaxFov = 2.6179938f;    // 150 degrees
} // namespace

// Only stores the two references; both objects must stay alive for as long as the manager uses
// them.
CCameraManager::CCameraManager(ICameraHost& host, ICameraFactory& factory) : m_host(host), m_factory(factory) {}

CCameraManager::~CCameraManager()
{
    uninit();
}

// The steps depend on each other: createCameras needs the landscape, and assignInitialTargets
// needs both the cameras and the view requests. Flags of 3, for example, accept every view command
// and leave the free camera's controls out.
void CCameraManager::init(int32_t flags, bool playback)
{
    // A second mission on the same manager starts from nothing.
    uninit();
    m_bAllViewsAllowed = (flags & CAMERA_INIT_EXTERNAL_VIEWS) ? 1 : 0;
    const bool freeCamera = (flags & CAMERA_INIT_NO_FREE_CAMERA) == 0;
    m_fShakeLevel = static_cast<float>(CCommonRecord<int>("camera\\shake", 1).getValue());
    m_nPlayerState = PLAYER_IN_PLAY;
    m_pLandscape = m_host.getLandscape();

    m_pInputBuffer = std::make_unique<inputinterface::InputBuffer>();
    m_pInputBuffer->init(input::g_pInputInterface, kInputBufferMode);
    registerControls(freeCamera);
    // Without the free camera, the rows that need it are left out, so getViewRequest returns null
    // for their commands and assignInitialTargets never tries them.
    for (const SViewRequestRow& row : kViewRequests)
        if (freeCamera || !row.needsFreeCamera)
            m_viewRequests[row.command] = row.request;

    createCameras();
    loadFixedCameraFolder(FIXED_CAMERA_FOLDER, m_fixedCameraPoints);
    for (int32_t axis : kInitialAxes)
        m_axisValues[axis] = 0.0;
    assignInitialTargets();
    chooseFirstView(playback);
    m_pLastCamera = nullptr;
    // Set last: until then setFov and setScreenAspect do nothing and getViewState gives the start
    // view.
    m_bInitialized = 1;
}

// The aspect comes after init because setScreenAspect ignores calls made while the manager is not
// initialized.
void CCameraManager::init(int32_t flags, bool playback, float aspectRatio)
{
    init(flags, playback);
    setScreenAspect(aspectRatio);
}

// Axis controls are stored by axis index, switch controls by command id. A control that does not
// come back as the expected kind gets no entry, so a reader of these maps has to allow for a
// missing one.
void CCameraManager::registerControls(bool freeCamera)
{
    for (const SCameraAxisControl& control : kCameraAxisControls)
    {
        inputinterface::IControlValue* item = m_pInputBuffer->regControl(control.kind, control.name, control.curve);
        if (inputinterface::AxisValue* axis = inputinterface::asAxis(item))
            m_axisControls[control.axis] = axis;
    }
    for (const SCameraSwitchControl& control : kCameraSwitchControls)
    {
        if (control.needsFreeCamera && !freeCamera)
            continue;
        inputinterface::IControlValue* item = m_pInputBuffer->regControl(CAMERA_SWITCH_KIND, control.name);
        inputinterface::ButtonValue* button = inputinterface::asButton(item);
        // A switch with a negative command is still registered with the input buffer but raises no
        // view command.
        if (button && control.command >= 0)
            m_commandControls[control.command] = button;
    }
}

// Works in passes, so that each camera exists before the first one reads its file, and each is
// configured before the switchers are built. Only cameras and switchers that were really built are
// stored; the loops over the maps rely on this and call through the pointers without a null check.
void CCameraManager::createCameras()
{
    for (int32_t type : kCreationOrder)
        if (std::unique_ptr<CBaseCamera> camera = m_factory.createCamera(*this, type))
            m_cameras[type] = std::move(camera);
    for (int32_t type : kConfigOrder)
        if (CBaseCamera* camera = getCamera(type))
            camera->loadConfig(getCameraConfigPath(type));
    for (auto& [type, camera] : m_cameras)
    {
        // The cameras get the address of the map, so m_axisValues has to outlive them, and later
        // changes to its values need no further call.
        camera->setInputValues(&m_axisValues);
        if (type != CAMERA_VISOR)
            camera->setLandscape(m_pLandscape);
    }
    for (int32_t key : kSwitcherOrder)
    {
        if (std::unique_ptr<CCameraConcreteSwitcher> switcher = m_factory.createSwitcher(*this, key))
            m_switchers[key] = std::move(switcher);
        // The chase switcher (5) comes before the common one (17) in kSwitcherOrder, so it has
        // been stored by now if the factory built it.
        if (key == SWITCHER_COMMON)
            if (CCameraConcreteSwitcher* chase = getSwitcher(SWITCHER_EXT_CHASE); chase && !m_host.isChaseViewAllowed())
                chase->setDisabled(true);
    }
    // A later switcher takes over an id already taken.
    for (auto& [key, switcher] : m_switchers)
        for (int32_t id : switcher->getCommandIds())
            m_commandSwitchers[id] = switcher.get();
}

// Gives each camera the targets of the first view request of its type that can be met, then
// activates it. A camera with no such request gets no target and is not activated here.
void CCameraManager::assignInitialTargets()
{
    for (auto& [type, camera] : m_cameras)
    {
        for (const auto& [id, request] : m_viewRequests)
        {
            if (request.cameraType != type)
                continue;
            CPhysicsBody* primary = request.primaryType
                                        ? m_host.findCameraTarget(nullptr, request.primaryType, request.primaryFilter,
                                                                  -1.0f, false, nullptr)
                                        : nullptr;
            CPhysicsBody* secondary = request.secondaryType
                                          ? m_host.findCameraTarget(nullptr, request.secondaryType,
                                                                    request.secondaryFilter, -1.0f, false, nullptr)
                                          : nullptr;
            // A target type of 0 in the request means no search and leaves that target null. A
            // camera that needs a second target therefore passes over a request without one and
            // tries the next.
            const bool usable = (!camera->needsSecondTarget() || secondary) && (primary || !camera->needsTarget());
            if (!usable)
                continue;
            if (primary)
                camera->setTarget(primary);
            if (secondary)
                camera->setSecondTarget(secondary);
            camera->activate();
            break;
        }
    }
}

// Three cases in order of preference: playback follows the camera tracker, a mission with a
// player's person starts in the cockpit, and anything else starts at the fixed camera. The fixed
// camera is paired with the default-opposite switcher, not with the switcher of its own key.
void CCameraManager::chooseFirstView(bool playback)
{
    if (playback)
    {
        m_pCurrentCamera = getCamera(CAMERA_TRACK);
        m_pCurrentSwitcher = getSwitcher(SWITCHER_TRACK);
        if (m_pCurrentCamera)
            m_pCurrentCamera->setTarget(
                m_host.findCameraTarget(nullptr, GOT_CAMERATRACKER, FILTER_ANY, -1.0f, false, nullptr));
        m_nPlayerCoalition = 0;
        m_bReturnToCockpit = 1;
        return;
    }
    if (CPhysicsBody* player = m_host.findCameraTarget(nullptr, GOT_BOT, FILTER_PLAYER, -1.0f, false, nullptr))
    {
        m_pCurrentCamera = getCamera(CAMERA_COCKPIT);
        m_pCurrentSwitcher = getSwitcher(SWITCHER_COCKPIT);
        if (m_pCurrentCamera)
            m_pCurrentCamera->setTarget(player);
        m_nPlayerCoalition = m_host.getCoalition(player);
        return;
    }
    m_pCurrentCamera = getCamera(CAMERA_FIXED);
    m_pCurrentSwitcher = getSwitcher(SWITCHER_DEFAULT_OP);
    m_nPlayerCoalition = 0;
    m_bReturnToCockpit = 1;
}

void CCameraManager::setScreenAspect(float aspect)
{
    if (!m_bInitialized)
        return;
    // Wider screens get a wider limit. An aspect of 16:9 gives 2 atan(1.778 x 0.7265), about 104.5
    // degrees, and is kept; 4:3 gives about 88.2 degrees and is raised to 90.
    const float width = std::clamp(2.0f * std::atan(aspect * kHalfVerticalTan), kNarrowestMaxFov, kWidestMaxFov);
    for (auto& [type, camera] : m_cameras)
        camera->setMaxFov(width);
}

// Returns true in both cases, so the result does not tell whether a camera supplied the view. The
// start view is also given after init when the chosen first camera was not built.
bool CCameraManager::getViewState(SViewState& out) const
{
    if (m_bInitialized && m_pCurrentCamera)
    {
        out = m_pCurrentCamera->getBaseViewState();
        // The camera's own type replaces whatever kind its stored state carries.
        out.cameraKind = static_cast<uint8_t>(m_pCurrentCamera->getCameraType());
        return true;
    }
    // Before init: from 400 m up, looking along +x.
    out = SViewState();
    setStartView(out);
    out.value = -1;
    return true;
}

bool CCameraManager::isFirstPersonView() const
{
    return m_pCurrentCamera && m_pCurrentCamera->isFirstPersonView();
}

void CCameraManager::onObjectRemoved(CGameObject* object)
{
    if (!object)
        return;
    // The body is going away: its focus flag is left as it is.
    if (m_pViewedBody == object)
        m_pViewedBody = nullptr;
    if (m_pLastTarget == object)
        m_pLastTarget = nullptr;
    // Cameras that are not current are checked too, since they keep the targets they were given in
    // assignInitialTargets or during an earlier view.
    for (auto& [type, camera] : m_cameras)
    {
        if (camera->getTarget() == object)
            camera->setTarget(nullptr);
        if (camera->getSecondTarget() == object)
            camera->setSecondTarget(nullptr);
    }
}

// The view changes only if the track switcher accepts the press; otherwise the current one stays.
void CCameraManager::selectTrackView()
{
    CCameraConcreteSwitcher* track = getSwitcher(SWITCHER_TRACK);
    if (track && track->onPress(m_pCurrentSwitcher, 0, CMD_TRACK))
        makeCurrent(track);
}

// Gives null for an id that names no object and also for an object that is not a physics body.
CPhysicsBody* CCameraManager::findBody(int32_t id) const
{
    return dynamic_cast<CPhysicsBody*>(m_host.getObjectByGID(id));
}

// Switches to a camera by type with targets given by id, where -1 means none. Without a camera of
// that type it returns before anything has changed. With lock set, m_bCommandsLocked is raised; a
// later call without it clears the flag again.
void CCameraManager::selectView(int32_t cameraType, int32_t targetId, int32_t secondTargetId, bool lock)
{
    CBaseCamera* camera = getCamera(cameraType);
    if (!camera)
        return;
    if (CCameraConcreteSwitcher* switcher = getSwitcher(cameraType))
    {
        m_pCurrentSwitcher = switcher;
        switcher->setViewTargets(targetId, secondTargetId, lock);
    }
    if (CPhysicsBody* body = findBody(targetId))
    {
        // Starts from the camera's own state so that values such as the field of view survive;
        // only orientation and position come from the body. If the target id names no body, the
        // camera keeps its view.
        SViewState view = camera->getBaseViewState();
        std::memcpy(view.matrix, body->getWorldTransform(), sizeof(view.matrix));
        std::memcpy(view.position, body->getPosition(), sizeof(view.position));
        camera->setViewState(view);
    }
    if (cameraType == CAMERA_EXT_CHASE)
    {
        if (auto* chase = dynamic_cast<IChaseCamera*>(camera))
            chase->restartFollow();
    }
    else if (cameraType == CAMERA_PADLOCK)
        std::swap(targetId, secondTargetId);
    // For the padlock camera the two ids have just been exchanged, so the caller's second target
    // becomes its main target. The switcher and the starting view above have already used the ids
    // in the caller's order.
    camera->setTarget(findBody(targetId));
    if (camera->needsSecondTarget())
        camera->setSecondTarget(findBody(secondTargetId));
    m_bCommandsLocked = lock ? 1 : 0;
    m_pCurrentCamera = camera;
    // Comes last, so that the camera is activated with its view and targets in place.
    camera->activate();
}

void CCameraManager::setFov(float fov)
{
    if (m_bInitialized && m_pCurrentCamera)
        m_pCurrentCamera->setFov(fov);
}

// Gives -1 for no camera or no target, the same value that selectView takes as no target.
int32_t CCameraManager::getTargetId() const
{
    const CPhysicsBody* target = m_pCurrentCamera ? m_pCurrentCamera->getTarget() : nullptr;
    return target ? target->getGID() : -1;
}

int32_t CCameraManager::getSecondTargetId() const
{
    const CPhysicsBody* target = m_pCurrentCamera ? m_pCurrentCamera->getSecondTarget() : nullptr;
    return target ? target->getGID() : -1;
}

int32_t CCameraManager::getCurrentCameraType() const
{
    return m_pCurrentCamera ? m_pCurrentCamera->getCameraType() : CAMERA_NONE;
}

int32_t CCameraManager::getPlayerViewBodyId()
{
    const CPhysicsBody* body = m_host.findCameraTarget(nullptr, GOT_BOT, FILTER_PLAYER, -1.0f, false, nullptr);
    return body ? body->getGID() : -1;
}

float CCameraManager::getHeadShake() const
{
    // The mouse-control camera moves no head.
    return getCurrentCameraType() == CAMERA_MOUSE_CONTROL ? 0.0f : m_fShakeLevel;
}

CGameObject* CCameraManager::getCurrentTarget() const
{
    return m_pCurrentCamera ? m_pCurrentCamera->getTarget() : nullptr;
}

// Unlike getCurrentCameraType, which gives CAMERA_NONE (0) without a current camera, this gives
// -1.
int32_t CCameraManager::getMainCameraKind() const
{
    return m_pCurrentCamera ? m_pCurrentCamera->getCameraType() : -1;
}

bool CCameraManager::mainCameraHasTarget() const
{
    return getCurrentTarget() != nullptr;
}

CBaseCamera* CCameraManager::getCamera(int32_t cameraType) const
{
    auto it = m_cameras.find(cameraType);
    return it == m_cameras.end() ? nullptr : it->second.get();
}

CCameraConcreteSwitcher* CCameraManager::getSwitcher(int32_t key) const
{
    auto it = m_switchers.find(key);
    return it == m_switchers.end() ? nullptr : it->second.get();
}

CCameraConcreteSwitcher* CCameraManager::getCommandSwitcher(int32_t commandId) const
{
    auto it = m_commandSwitchers.find(commandId);
    return it == m_commandSwitchers.end() ? nullptr : it->second;
}

const SViewRequest* CCameraManager::getViewRequest(int32_t commandId) const
{
    auto it = m_viewRequests.find(commandId);
    return it == m_viewRequests.end() ? nullptr : &it->second;
}

// Does nothing when not initialized, so init and the destructor can both call it freely.
void CCameraManager::uninit()
{
    if (!m_bInitialized)
        return;
    m_bInitialized = 0;
    m_pInputBuffer->uninit();
    m_pInputBuffer.reset();
    m_axisControls.clear();
    m_commandControls.clear();
    m_viewRequests.clear();
    // Users go before what they use: this map holds plain pointers to the switchers, the switchers
    // take their cameras from the manager, and the cameras hold the address of m_axisValues.
    m_commandSwitchers.clear();
    m_switchers.clear();
    m_cameras.clear();
    m_axisValues.clear();
    m_explosionTilt.clear();
    // These pointers own nothing; clearing them keeps the getters from reaching destroyed cameras
    // and makes them answer as if no view were chosen.
    m_pCurrentCamera = nullptr;
    m_pCurrentSwitcher = nullptr;
    m_pLastCamera = nullptr;
    m_pLastTarget = nullptr;
    m_pViewedBody = nullptr;
}
} // namespace SimulationSystem
