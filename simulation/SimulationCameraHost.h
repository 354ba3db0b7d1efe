#pragma once
// The player's cameras of a simulation thread's running mission: the camera
// manager with the game's cameras and switchers over a host that answers
// from the thread (its searches, objects, landscape, clock and outgoing
// queue). installPlayerCameras has every thread make one at mission start.
#include "cameras/CameraHost.h"
#include "cameras/CameraManager.h"
#include "cameras/CameraSetFactory.h"

#include <vector>

namespace SimulationSystem
{
class CSimulationThread;

class CSimulationCameraHost : public ICameraHost
{
public:
    explicit CSimulationCameraHost(CSimulationThread& thread) : m_thread(thread) {}

    CPhysicsBody* findCameraTarget(CPhysicsBody* start, int32_t type, int32_t filter, float maxDistance,
                                   bool visibilityTest, const double* origin) override;
    CGameObject* getObjectByGID(int32_t id) override;
    MissionManagerSpace::DBLandscape* getLandscape() override;
    int32_t getCoalition(const CPhysicsBody* body) override;
    bool postOutMessage(const SStructMessage& message) override;
    bool isPaused() const override;
    double getRealStepDuration() const override;
    bool isChaseViewAllowed() const override { return true; }
    void setPoiMarker(const SPoiMarker& marker) override { m_marker = marker; }
    const SPoiMarker& getPoiMarker() const { return m_marker; }
    CPhysicsBody* findNextTarget(int32_t startAfterId, const int32_t* types, int32_t count, int32_t filter,
                                 float maxDistance, bool visibilityTest, const double* origin) override;
    CPhysicsBody* findNearestTarget(CPhysicsBody* reference, const int32_t* types, int32_t count, int32_t filter,
                                    float maxDistance, bool visibilityTest, const double* origin) override;
    CPhysicsBody* findNextTargetNear(CPhysicsBody* reference, CPhysicsBody* startAfter, int32_t type, int32_t filter,
                                     float radius, bool visibilityTest, const double* origin) override;
    CPhysicsBody* findTargetNearSightLine(const float eye[3], const float far[3], CPhysicsBody* from, int32_t type,
                                          int32_t filter, float radius, bool visibilityTest,
                                          const double* origin) override;
    CPhysicsBody* findMostDangerousAttacker(CPhysicsBody* body, int32_t type, int32_t filter, float radius,
                                            bool visibilityTest) override;
    CPhysicsBody* findNextObjectOfType(int32_t type, const CPhysicsBody* previous) override;
    bool isInsideMapLimits(const CPhysicsBody* body) override;
    void collectObjects(std::vector<CPhysicsBody*>& out) override;
    CPhysicsBody* findBombSightAim(bool aimingSight) override;
    float getObjectsDistance() const override;

private:
    CSimulationThread& m_thread;
    SPoiMarker m_marker;
};

// What the manager needs, made before it.
struct SSimulationCameraParts
{
    explicit SSimulationCameraParts(CSimulationThread& thread) : host(thread) {}
    CSimulationCameraHost host;
    CCameraSetFactory factory;
};

class CSimulationCameras : private SSimulationCameraParts, public CCameraManager
{
public:
    explicit CSimulationCameras(CSimulationThread& thread);
    ~CSimulationCameras() override;
    const CSimulationCameraHost& getCameraHost() const { return host; }
};

// Every simulation thread made afterwards makes its cameras at mission
// start. Calling it again changes nothing.
void installPlayerCameras();
} // namespace SimulationSystem
