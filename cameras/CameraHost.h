#pragma once
// What the camera manager asks of the simulation thread that owns it, what
// builds its cameras and switchers, and the few operations of camera rigs
// and concrete cameras that the manager calls by name.
#include <cstdint>
#include <memory>
#include <vector>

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

    // The searches of the switchers. Filters are ETargetFilter values
    // against the manager's player coalition; a negative distance or radius
    // is no limit; origin (may be null) stands in for the player's object.
    // The next alive top-level object after the one with startAfterId (from
    // the first for -1), walking the object list once, of one of the types
    // (every ground and naval vehicle counts as GOT_VEHICLE).
    virtual CPhysicsBody* findNextTarget(int32_t startAfterId, const int32_t* types, int32_t count, int32_t filter,
                                         float maxDistance, bool visibilityTest, const double* origin)
    {
        (void)startAfterId, (void)types, (void)count, (void)filter, (void)maxDistance, (void)visibilityTest,
            (void)origin;
        return nullptr;
    }
    // Such an object nearest to the reference at a distance above 0.
    virtual CPhysicsBody* findNearestTarget(CPhysicsBody* reference, const int32_t* types, int32_t count,
                                            int32_t filter, float maxDistance, bool visibilityTest,
                                            const double* origin)
    {
        (void)reference, (void)types, (void)count, (void)filter, (void)maxDistance, (void)visibilityTest,
            (void)origin;
        return nullptr;
    }
    // The next such object of the type after startAfter within the radius
    // of the reference (else of the origin).
    virtual CPhysicsBody* findNextTargetNear(CPhysicsBody* reference, CPhysicsBody* startAfter, int32_t type,
                                             int32_t filter, float radius, bool visibilityTest, const double* origin)
    {
        (void)reference, (void)startAfter, (void)type, (void)filter, (void)radius, (void)visibilityTest,
            (void)origin;
        return nullptr;
    }
    // Among such objects of the type other than from, within the radius of
    // from (else of the origin), the one nearest to the line from eye
    // through far.
    virtual CPhysicsBody* findTargetNearSightLine(const float eye[3], const float far[3], CPhysicsBody* from,
                                                  int32_t type, int32_t filter, float radius, bool visibilityTest,
                                                  const double* origin)
    {
        (void)eye, (void)far, (void)from, (void)type, (void)filter, (void)radius, (void)visibilityTest,
            (void)origin;
        return nullptr;
    }
    // The object of the type that threatens the body most.
    virtual CPhysicsBody* findMostDangerousAttacker(CPhysicsBody* body, int32_t type, int32_t filter, float radius,
                                                    bool visibilityTest)
    {
        (void)body, (void)type, (void)filter, (void)radius, (void)visibilityTest;
        return nullptr;
    }
    // The next present object of exactly that type after previous (the
    // first for null or the last); null when there is none.
    virtual CPhysicsBody* findNextObjectOfType(int32_t type, const CPhysicsBody* previous)
    {
        (void)type, (void)previous;
        return nullptr;
    }
    // The body lies strictly inside the map's limits (true without limits).
    virtual bool isInsideMapLimits(const CPhysicsBody* body)
    {
        (void)body;
        return true;
    }
    // The simulation's objects, in list order.
    virtual void collectObjects(std::vector<CPhysicsBody*>& out) { out.clear(); }
    // The bomb sight of the player's vehicle: the aiming sight (true) or
    // the other one; null when there is none.
    virtual CPhysicsBody* findBombSightAim(bool aimingSight)
    {
        (void)aimingSight;
        return nullptr;
    }
    // The graphics setting "objects_distance" (0 to 1) as the thread keeps it.
    virtual float getObjectsDistance() const { return 0.5f; }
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
    // Entering the view switches the sight aim on.
    virtual void setSightActive(bool active)
    {
        if (!active)
            switchSightAimOff();
    }
    // The sight's body is too close to the ground: the view must end.
    virtual bool mustLeave() const { return false; }
};

// The GoPro camera: its look starts straight ahead again and its zoom can
// be set to a field of view.
class IGoProCamera
{
public:
    virtual ~IGoProCamera() = default;
    virtual void resetLook() = 0;
    // Radians.
    virtual void setZoomToFov(float fov) = 0;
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
    // Object id of the body it last aimed at, -1 for none.
    virtual int32_t getLastTargetId() const { return -1; }
    // Object id of its target, -1 for none.
    virtual int32_t getTargetId() const { return -1; }
    // 1 the view from behind, 2 the view from the head.
    virtual int32_t getMode() const { return 0; }
    virtual void enterFirstPerson() {}
    virtual void enterThirdPerson() {}
};
} // namespace SimulationSystem
