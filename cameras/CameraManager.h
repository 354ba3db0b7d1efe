#pragma once
// The camera manager: the player's views for one running mission. It owns
// one camera per camera type and one switcher per view, binds the camera
// controls, hands each tick's view commands to the switchers, lets the
// current switcher choose and update the current camera, tells the game
// thread the visibility mode, marks the body the player looks out of and
// gives the simulation thread the current view. It exists while a mission
// runs and lives on the simulation thread.
#include "base/CommonRecord.h"
#include "objects/CameraRig.h"
#include "cameras/CameraControls.h"
#include "cameras/ExplosionTilt.h"
#include "cameras/FixedCameras.h"
#include "cameras/HeadShake.h"
#include "simulation/SimulationNeighbours.h"
#include "simulation/ViewState.h"

#include "platform/input/InputBuffer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
class CBaseCamera;
class CCameraConcreteSwitcher;
class CGameObject;
class CPhysicsBody;
class ICameraFactory;
class ICameraHost;

class CCameraManager : public ICameraManager, public IShakeOwner, public ICameraRigViews
{
public:
    CCameraManager(ICameraHost& host, ICameraFactory& factory);
    ~CCameraManager() override;
    CCameraManager(const CCameraManager&) = delete;
    CCameraManager& operator=(const CCameraManager&) = delete;

    // The whole set-up for a mission: flags bit 0 allows every view, bit 1
    // disables the free camera; a played-back track starts on the track view.
    void init(int32_t flags, bool playback);
    // The widest field of view of every camera from the screen's aspect.
    void setScreenAspect(float aspect);
    // One simulation tick.
    void update(float dt);
    // The current camera's view; the default view before init. Always true.
    bool getViewState(SViewState& out) const;
    bool isFirstPersonView() const override;
    void onObjectRemoved(CGameObject* object) override;
    // After a jump in a played-back track: the track view takes over.
    void selectTrackView();
    // A camera operator's scripted view; with the lock the player's view
    // commands are ignored until a later call without it.
    void selectView(int32_t cameraType, int32_t targetId, int32_t secondTargetId, bool lock) override;
    void setFov(float fov) override;
    int32_t getTargetId() const override;
    int32_t getSecondTargetId() const override;
    int32_t getCurrentCameraType() const override;
    int32_t getPlayerViewBodyId() override;
    void setPlayerCoalition(int32_t coalition) { m_nPlayerCoalition = coalition; }
    int32_t getPlayerCoalition() const { return m_nPlayerCoalition; }
    // The turret view taken again by the cockpit view; true when it changed.
    bool reenterTurretView();
    void updateVisibilityMode(bool handWeapon);
    void uninit();

    // The explosion tilt.
    void addExplosion(const double position[3], float tnt, float radius);
    float getTiltAmplitude() const { return m_explosionTilt.getAmplitude(); }
    float getTiltAmplitude(float strength, float remaining) const
    {
        return CExplosionTilt::getAmplitude(strength, remaining);
    }
    float getTiltFrequency() const { return m_explosionTilt.getFrequency(); }
    // 0 while paused, 0.02 at normal speed, more while the simulation runs
    // faster than real time.
    float getShakeStepTime() const;
    bool isCinematicEnabled() const override { return m_cinematic.getValue() != 0; }
    const CExplosionTilt& getExplosionTilt() const { return m_explosionTilt; }

    // ICameraManager: how the simulation thread drives the manager.
    void init(int32_t flags, bool playback, float aspectRatio) override;
    void shutdown() override { uninit(); }
    void update(float dt, SViewState& view) override;
    void refreshAfterSeek() override { selectTrackView(); }
    const void* getCurrentCamera() const override { return m_pCurrentCamera; }
    CGameObject* getCurrentTarget() const override;
    int32_t getMainCameraKind() const override;
    bool mainCameraHasTarget() const override;
    int32_t getViewerCoalition() const override { return m_nPlayerCoalition; }
    void setViewerCoalition(int32_t coalition) override { m_nPlayerCoalition = coalition; }
    void setShakeAmount(float amount) override { m_fShakeLevel = amount; }
    void setMouseControl(bool on) override { setMouseControlEnabled(on); }
    float getHeadShake() const override;

    // What the switchers, cameras and rigs read and write.
    ICameraHost& getHost() const { return m_host; }
    CBaseCamera* getCamera(int32_t cameraType) const;
    CCameraConcreteSwitcher* getSwitcher(int32_t key) const;
    CCameraConcreteSwitcher* getCommandSwitcher(int32_t commandId) const;
    const SViewRequest* getViewRequest(int32_t commandId) const;
    CBaseCamera* getActiveCamera() const { return m_pCurrentCamera; }
    CCameraConcreteSwitcher* getCurrentSwitcher() const { return m_pCurrentSwitcher; }
    // The switcher of that key becomes current with its camera (nothing
    // for a key without one); returns it.
    CCameraConcreteSwitcher* switchTo(int32_t key);
    MissionManagerSpace::DBLandscape* getLandscape() const { return m_pLandscape; }
    const std::map<int32_t, double>& getAxisValues() const { return m_axisValues; }
    // The input control bound to an axis index; null for an index without one.
    inputinterface::AxisValue* getAxisControl(int32_t index) const
    {
        const auto found = m_axisControls.find(index);
        return found == m_axisControls.end() ? nullptr : found->second;
    }
    const TFixedCameraPoints& getFixedCameraPoints() const { return m_fixedCameraPoints; }
    inputinterface::InputBuffer* getInputBuffer() const { return m_pInputBuffer.get(); }
    bool isInitialized() const { return m_bInitialized != 0; }
    bool areAllViewsAllowed() const { return m_bAllViewsAllowed != 0; }
    bool areCommandsLocked() const { return m_bCommandsLocked != 0; }
    int32_t getUpdateCount() const { return m_nUpdateCount; }
    CPhysicsBody* getViewedBody() const { return m_pViewedBody; }
    int32_t getPlayerState() const { return m_nPlayerState; }
    void setPlayerState(int32_t state) { m_nPlayerState = state; }
    bool isReturnToCockpit() const { return m_bReturnToCockpit != 0; }
    void setReturnToCockpit(bool on) { m_bReturnToCockpit = on ? 1 : 0; }
    bool isTurretReentry() const { return m_bTurretReentry != 0; }
    void setTurretReentry(bool on) { m_bTurretReentry = on ? 1 : 0; }
    bool isVisorReentry() const { return m_bVisorReentry != 0; }
    void setVisorReentry(bool on) { m_bVisorReentry = on ? 1 : 0; }
    int32_t getFrameCount() const { return m_nFrameCount; }
    void setFrameCount(int32_t count) { m_nFrameCount = count; }
    bool isMouseControlEnabled() const { return m_bMouseControlEnabled != 0; }
    void setMouseControlEnabled(bool on) { m_bMouseControlEnabled = on ? 1 : 0; }
    float getShakeLevel() const { return m_fShakeLevel; }
    void setShakeLevel(float level) { m_fShakeLevel = level; }

private:
    void registerControls(bool freeCamera);
    void createCameras();
    void assignInitialTargets();
    void chooseFirstView(bool playback);
    void dispatchCommands();
    void refreshAxisValues();
    void readZoomButtons();
    void updateViewedBody();
    void setViewedBody(CPhysicsBody* body, bool firstPerson);
    void updateExplosions();
    // Makes the switcher current with its camera (a null one changes nothing).
    void makeCurrent(CCameraConcreteSwitcher* switcher);
    // Leaving the bomb-aim view switches the bomb-aim camera's sight aim off.
    void leaveSwitcher(CCameraConcreteSwitcher* old);
    // The state byte of a switch control read by name; 0 when unknown.
    uint8_t readButton(const char* name) const;
    CPhysicsBody* findBody(int32_t id) const;

    ICameraHost& m_host;
    ICameraFactory& m_factory;
    CCommonRecord<int> m_cinematic{"camera\\cinematic", 1};
    int32_t m_bMouseControlEnabled = 0;
    int32_t m_nPlayerState = 0;
    float m_fShakeLevel = 0;
    CExplosionTilt m_explosionTilt;
    TFixedCameraPoints m_fixedCameraPoints;
    CPhysicsBody* m_pViewedBody = nullptr;
    std::map<int32_t, std::unique_ptr<CCameraConcreteSwitcher>> m_switchers;
    std::map<int32_t, CCameraConcreteSwitcher*> m_commandSwitchers;
    std::map<int32_t, std::unique_ptr<CBaseCamera>> m_cameras;
    std::map<int32_t, inputinterface::AxisValue*> m_axisControls;
    std::map<int32_t, inputinterface::ButtonValue*> m_commandControls;
    std::map<int32_t, SViewRequest> m_viewRequests;
    CBaseCamera* m_pCurrentCamera = nullptr;
    const CBaseCamera* m_pLastCamera = nullptr;
    const CPhysicsBody* m_pLastTarget = nullptr;
    MissionManagerSpace::DBLandscape* m_pLandscape = nullptr;
    std::map<int32_t, double> m_axisValues;
    std::unique_ptr<inputinterface::InputBuffer> m_pInputBuffer;
    uint8_t m_bInitialized = 0;
    uint8_t m_bCommandsLocked = 0;
    uint8_t m_bReturnToCockpit = 0;
    uint8_t m_bTurretReentry = 0;
    uint8_t m_bVisorReentry = 0;
    int32_t m_nFrameCount = 0;
    int32_t m_nPlayerCoalition = 0;
    int32_t m_bAllViewsAllowed = 1;
    int32_t m_nUpdateCount = 0;
    CCameraConcreteSwitcher* m_pCurrentSwitcher = nullptr;
};
} // namespace SimulationSystem
