#pragma once
// What the camera manager asks of the simulation thread that owns it, what
// builds its cameras and switchers, and the few operations of camera rigs
// and concrete cameras that the manager calls by name.
#include <cstdint>
#include <memory>

struct SStructMessage;

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
class CBaseCamera;
class CCameraConcreteSwitcher;
class CCameraManager;
class CGameObject;
class CPhysicsBody;

// The point-of-interest marker of the simulation thread, which the orbit
// camera writes while its point-of-interest mode is on (drawn elsewhere).
struct SPoiMarker
{
    double position[3] = {};
    float size = 0;
    int32_t state = 0; // EPoiMarkerState
};

class ICameraHost
{
public:
    virtual ~ICameraHost() = default;
    // The next live, visible, not hidden object of the type after start (from
    // the first when null) that passes the filter (ETargetFilter), closer
    // than maxDistance (-1: no limit) to the player's object or the origin;
    // null when there is none. Filter -1 with the person type gives the local
    // player's person (its head when it has one).
    virtual CPhysicsBody* findCameraTarget(CPhysicsBody* start, int32_t type, int32_t filter, float maxDistance,
                                           bool visibilityTest, const double* origin) = 0;
    // The object with that id; null for -1 or an id that names none.
    virtual CGameObject* getObjectByGID(int32_t id) = 0;
    // The landscape database of the running mission, or null.
    virtual MissionManagerSpace::DBLandscape* getLandscape() = 0;
    // The coalition of the body's country in the running mission.
    virtual int32_t getCoalition(const CPhysicsBody* body) = 0;
    // Appends the message to the queue the game thread reads (the data is
    // copied).
    virtual bool postOutMessage(const SStructMessage& message) = 0;
    virtual bool isPaused() const = 0;
    // Real seconds one simulation step takes: 0.02 at normal speed, less
    // while the simulation runs faster than real time.
    virtual double getRealStepDuration() const = 0;
    // The mission allows the chase view.
    virtual bool isChaseViewAllowed() const = 0;
    // Replaces the point-of-interest marker (all zeros clear it).
    virtual void setPoiMarker(const SPoiMarker& marker) = 0;
    // The first-person views tell which body the player looks from and
    // what it looks at (either may be null).
    virtual void setViewedBodies(CPhysicsBody* body, CPhysicsBody* second)
    {
        (void)body;
        (void)second;
    }
};

// Builds the camera of a type and the switcher of a key for the manager;
// null for one it does not know (the manager goes on without it).
class ICameraFactory
{
public:
    virtual ~ICameraFactory() = default;
    virtual std::unique_ptr<CBaseCamera> createCamera(CCameraManager& manager, int32_t cameraType) = 0;
    // The cameras exist when the switchers are built: a switcher takes its
    // camera (and the chase switcher its extra cameras) from the manager.
    virtual std::unique_ptr<CCameraConcreteSwitcher> createSwitcher(CCameraManager& manager, int32_t key) = 0;
};

// The bomb-aim camera: leaving its view switches its sight aim off.
class IBombAimCamera
{
public:
    virtual ~IBombAimCamera() = default;
    virtual void switchSightAimOff() = 0;
};

// The chase camera: a scripted chase view starts its follow state anew.
class IChaseCamera
{
public:
    virtual ~IChaseCamera() = default;
    virtual void restartFollow() = 0;
};

// The mouse-control camera operator: the person that controls it.
class IMouseControlRig
{
public:
    virtual ~IMouseControlRig() = default;
    // Object id of the controlling person, -1 for none.
    virtual int32_t getControllingPersonId() const = 0;
};
} // namespace SimulationSystem
