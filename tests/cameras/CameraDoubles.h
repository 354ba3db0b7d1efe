/*
 * Stands in for the real cameras, view switchers and simulation so that a CCameraManager can be
 * driven alone in a test. CTestFactory owns the call log and gives its address to the cameras and
 * switchers it builds, so their entries land in one sequence whose order a test can check.
 * CTestHost answers lookups from maps the test fills, and keeps the queries and messages it was
 * sent. The doubles write through a raw pointer into the factory's log, so the factory must
 * outlive them. CHeadsetInterface works through a global pointer instead, for as long as it
 * exists.
 */
#pragma once
// Test doubles of what the camera manager drives and asks: cameras and
// switchers that record every call, a factory that builds one of each for
// every type and key, and a simulation-thread host with a list of bodies.
#include "cameras/BaseCamera.h"
#include "cameras/CameraHost.h"
#include "cameras/CameraIds.h"
#include "cameras/CameraManager.h"
#include "cameras/CameraSwitcher.h"

#include "objects/Bot.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/input/Input.h"
#include "platform/settings/CommonSettings.h"

#include "tests/support/Headsets.h"
#include "tests/support/SettingsScope.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SimulationSystem
{
// The log every double writes its calls into, in order.
using TCallLog = std::vector<std::string>;

// Its answers to the manager's questions are plain public flags, so a test can change what kind of
// camera this is after it has been built.
class CTestCamera : public CBaseCamera, public IBombAimCamera, public IChaseCamera
{
public:
    CTestCamera(CCameraManager* manager, int32_t type, TCallLog* log) : CBaseCamera(manager, type), m_pLog(log) {}

    void loadConfig(const char* path) override
    {
        // Type 2 with the path "a.cfg" gives "config 2 a.cfg". The path is appended as a C string,
        // so it must not be null.
        record("config " + std::to_string(getCameraType()) + " " + path);
        // Set by hand because the file is not read; the base update does nothing while a camera is
        // unconfigured.
        m_bConfigured = 1;
    }
    // The render table is ignored, so the view is whatever setRenderEye or the base class last
    // stored.
    const SViewState& getRenderView(const IRenderTable&) override { return m_renderView; }
    void resetView() override { ++resets; }
    void setTarget(CPhysicsBody* target) override { m_pTarget = target; }
    void setSecondTarget(CPhysicsBody* target) override { m_pSecond = target; }
    CPhysicsBody* getTarget() const override { return m_pTarget; }
    CPhysicsBody* getSecondTarget() const override { return m_pSecond; }
    // Counts the call but still passes it on, so the base class keeps its own landscape state.
    void setLandscape(MissionManagerSpace::DBLandscape* landscape) override
    {
        ++landscapeCalls;
        CBaseCamera::setLandscape(landscape);
    }
    bool needsTarget() const override { return wantsTarget; }
    bool needsSecondTarget() const override { return wantsSecondTarget; }
    bool isFirstPersonView() const override { return firstPerson; }
    void switchSightAimOff() override { ++sightAimOffs; }
    void restartFollow() override { ++followRestarts; }

    // This is the pointer the manager handed over, not a copy, so a test can check which map the
    // camera reads.
    const std::map<int32_t, double>* getInputValues() const { return m_pInputValues; }
    // Moves the render record alone; the simulation record has its own setter below.
    void setRenderEye(double x, double y, double z)
    {
        m_renderView.position[0] = x;
        m_renderView.position[1] = y;
        m_renderView.position[2] = z;
    }
    // A view position to tell the cameras apart in the published view.
    void setViewPosition(double x) { m_viewState.position[0] = x; }

    bool wantsTarget = false;
    bool wantsSecondTarget = false;
    bool firstPerson = false;
    // These calls are counted rather than logged, so they cannot be placed in order against the
    // log's entries.
    int resets = 0;
    int landscapeCalls = 0;
    int sightAimOffs = 0;
    int followRestarts = 0;

private:
    void record(const std::string& text)
    {
        if (m_pLog)
            m_pLog->push_back(text);
    }
    // Borrowed from the creator; null turns recording off.
    TCallLog* m_pLog;
    CPhysicsBody* m_pTarget = nullptr;
    CPhysicsBody* m_pSecond = nullptr;
};

class CTestSwitcher : public CCameraConcreteSwitcher
{
public:
    CTestSwitcher(CCameraManager* manager, CBaseCamera* camera, int32_t viewId, std::initializer_list<int32_t> ids,
                  TCallLog* log)
        : CCameraConcreteSwitcher(manager, camera, viewId, ids), m_pLog(log)
    {
    }

    // The returned switcher tells the manager who is in charge: this one on acceptance, the
    // previous one on refusal. The command is logged before that choice, so a refused command
    // shows up in the log as well.
    CCameraConcreteSwitcher* onCommand(CCameraConcreteSwitcher* previous, int32_t commandId) override
    {
        record("command " + std::to_string(commandId));
        if (refuse)
            return previous;
        // The command is accepted even when the switcher was built without a camera.
        if (m_pCamera)
            m_pCamera->activate();
        return this;
    }
    // Leaving next null keeps this switcher selected; setting it makes the manager see a change
    // that no command asked for.
    CCameraConcreteSwitcher* select(float) override { return next ? next : this; }
    // Two presses of command 33 on view 2 are logged as "switcher 2: press 33 x2". The result is
    // the test's choice and does not depend on the arguments.
    bool onPress(CCameraConcreteSwitcher*, int32_t presses, int32_t commandId) override
    {
        record("press " + std::to_string(commandId) + " x" + std::to_string(presses));
        return handlesPress;
    }
    bool onRelease(CCameraConcreteSwitcher*, int32_t releases, int32_t commandId) override
    {
        record("release " + std::to_string(commandId) + " x" + std::to_string(releases));
        return handlesRelease;
    }
    // A null successor is written as -1. Leaving view 2 for view 3 by command 11 gives "leave 2
    // for 3 by 11".
    void onLeave(CCameraConcreteSwitcher* nextSwitcher, int32_t commandId) override
    {
        record("leave " + std::to_string(getViewId()) + " for " +
               std::to_string(nextSwitcher ? nextSwitcher->getViewId() : -1) + " by " + std::to_string(commandId));
    }
    void setViewTargets(int32_t a, int32_t b, bool lock) override
    {
        record("targets " + std::to_string(a) + " " + std::to_string(b) + (lock ? " locked" : ""));
    }
    // The parameter hides the field of the same name, hence the explicit this.
    void setDisabled(bool disabled) override { this->disabled = disabled; }
    void onActivate() override {}
    bool reset() override { return false; }

    bool refuse = false;
    bool handlesPress = false;
    bool handlesRelease = false;
    bool disabled = false;
    CCameraConcreteSwitcher* next = nullptr;

private:
    // The prefix carries the view id, not the factory key. Keys 7 and 9 both use view id 9, so
    // their entries look alike.
    void record(const std::string& text)
    {
        if (m_pLog)
            m_pLog->push_back("switcher " + std::to_string(getViewId()) + ": " + text);
    }
    TCallLog* m_pLog;
};

class CTestFactory : public ICameraFactory
{
public:
    std::unique_ptr<CBaseCamera> createCamera(CCameraManager& manager, int32_t type) override
    {
        // Logged before the check below, so a camera that is withheld still appears as asked for.
        log.push_back("camera " + std::to_string(type));
        if (missingCamera == type)
            return nullptr;
        auto camera = std::make_unique<CTestCamera>(&manager, type, &log);
        // The free, fixed and death views work without a target; the external chase is the one
        // that wants two.
        camera->wantsTarget = type != CAMERA_FREE && type != CAMERA_FIXED && type != CAMERA_DEATH;
        camera->wantsSecondTarget = type == CAMERA_EXT_CHASE;
        camera->firstPerson = type == CAMERA_COCKPIT || type == CAMERA_HEAD_FREE || type == CAMERA_TURRET ||
                              type == CAMERA_VISOR || type == CAMERA_GOPRO;
        return camera;
    }
    std::unique_ptr<CCameraConcreteSwitcher> createSwitcher(CCameraManager& manager, int32_t key) override
    {
        log.push_back("switcher " + std::to_string(key));
        // The camera is looked up in the manager, not built here, so the manager must already hold
        // it when the switcher is made. Switchers that name the same type share one camera.
        auto make = [&](int32_t type, int32_t id, std::initializer_list<int32_t> ids) {
            return std::make_unique<CTestSwitcher>(&manager, manager.getCamera(type), id, ids, &log);
        };
        // Key, camera type and view id are three separate numbers. Key 14 has camera 13 and view
        // id 14, while keys 7, 13 and 17 share camera 7 under view ids 9, 13 and 17.
        switch (key)
        {
        case 1: return make(1, 1, {0});
        case 2: return make(2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 33, 34, 35});
        case 3: return make(3, 3, {11, 12, 13, 14, 15});
        case 10: return make(10, 10, {10});
        case 4: return make(4, 4, {16});
        case 11: return make(11, 11, {37});
        case 12: return make(12, 12, {38, 39, 40});
        case 14: return make(13, 14, {41});
        case 15: return make(14, 15, {43});
        case 16: return make(18, 16, {47});
        case 20: return make(17, 20, {46});
        case 19: return make(16, 19, {44, 45});
        case 5: return make(5, 5, {24, 22, 26, 25, 23});
        case 6: return make(6, 6, {30, 42});
        // An empty list gives the switcher no command ids of its own.
        case 8: return make(8, 8, {});
        case 9: return make(9, 9, {});
        case 7: return make(7, 9, {});
        case 13: return make(7, 13, {32, 31});
        case 17: return make(7, 17, {});
        case 18: return make(15, 18, {});
        }
        return nullptr;
    }

    // Built objects keep this vector's address, so empty it in place between steps of a test.
    TCallLog log;
    // The default 0 withholds none of the camera types that the switchers above ask for.
    int32_t missingCamera = 0;
};

class CTestBody : public CPhysicsBody
{
public:
    CTestBody(int32_t gid, int32_t type) : CPhysicsBody(gid, 0, nullptr, type) {}
};

class CTestPerson : public CBot
{
public:
    explicit CTestPerson(int32_t gid) : CBot(gid, 0, nullptr, GOT_BOT) {}
};

// The mouse-control camera operator as the manager sees it.
class CTestMouseRig : public CPhysicsBody, public IMouseControlRig
{
public:
    CTestMouseRig(int32_t gid, int32_t person)
        : CPhysicsBody(gid, 0, nullptr, GOT_MOUSECONTROLCAMERAOPERATOR), person(person)
    {
    }
    int32_t getControllingPersonId() const override { return person; }
    int32_t person;
};

class CTestHost : public ICameraHost
{
public:
    struct SQuery
    {
        int32_t type;
        int32_t filter;
    };

    // Only an exact pair of type and filter finds a body; distance, origin and start are ignored.
    // The query is recorded first, so misses are kept too.
    CPhysicsBody* findCameraTarget(CPhysicsBody*, int32_t type, int32_t filter, float, bool, const double*) override
    {
        queries.push_back({type, filter});
        auto it = targets.find({type, filter});
        return it == targets.end() ? nullptr : it->second;
    }
    CGameObject* getObjectByGID(int32_t id) override
    {
        auto it = objects.find(id);
        return it == objects.end() ? nullptr : it->second;
    }
    MissionManagerSpace::DBLandscape* getLandscape() override { return nullptr; }
    int32_t getCoalition(const CPhysicsBody*) override { return coalition; }
    // The payload is copied because the record outlives the call. It is taken by size, not up to
    // the first zero, which keeps the terminator that tests check for.
    bool postOutMessage(const SStructMessage& message) override
    {
        messages.push_back({message.kind, message.param1,
                            std::string(static_cast<const char*>(message.data), message.size)});
        return true;
    }
    bool isPaused() const override { return paused; }
    double getRealStepDuration() const override { return stepDuration; }
    bool isChaseViewAllowed() const override { return chaseAllowed; }
    void setPoiMarker(const SPoiMarker& marker) override
    {
        poiMarker = marker;
        // Counting the writes lets a test tell a repeated identical marker from no write at all.
        ++poiMarkerWrites;
    }

    struct SMessage
    {
        int32_t kind;
        int32_t param;
        std::string data; // with its terminating zero
    };
    std::map<std::pair<int32_t, int32_t>, CPhysicsBody*> targets; // by (type, filter)
    std::map<int32_t, CGameObject*> objects;
    std::vector<SQuery> queries;
    std::vector<SMessage> messages;
    int32_t coalition = 2;
    bool paused = false;
    // Equal to the step the fixtures pass to update, so both notions of time agree.
    double stepDuration = 0.02;
    bool chaseAllowed = true;
    SPoiMarker poiMarker;
    int poiMarkerWrites = 0;
};

// An input interface with a headset that reports a field of view.
class CHeadsetInterface : public input::IInputInterface
{
public:
    class CHeadset : public CPlainHeadset
    {
    public:
        float getFieldOfView() override { return fov; }
        float fov = 1.8f;
    };
    // Installs itself globally, so use one at a time; once it is destroyed no input interface is
    // installed.
    CHeadsetInterface() { input::g_pInputInterface = this; }
    ~CHeadsetInterface() override { input::g_pInputInterface = nullptr; }
    input::IHMD* getHeadset() override { return &headset; }
    CHeadset headset;
};
} // namespace SimulationSystem
