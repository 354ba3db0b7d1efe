/*
 * Connects the camera system to a simulation thread. Camera queries arrive at the host, which
 * passes them to the thread and hands back its answer, adapting null bodies, filter widths and a
 * missing mission on the way; the bomb sight search alone walks the object list itself.
 * Separately, one process-wide slot holds the function that makes a camera manager. It starts as
 * null, so a maker has to be installed before code that reads the slot can build cameras, and each
 * manager built here carries its own host and factory.
 */
#include "simulation/SimulationCameraHost.h"

#include "cameras/BombSightAim.h"

#include "simulation/SimulationThread.h"

#include "objects/TypeCodes.h"

#include <atomic>

namespace SimulationSystem
{
namespace
{
// Atomic, so that one thread may store a maker while another loads it without a data race.
std::atomic<CameraManagerMaker> g_CameraManagerMaker{nullptr};

// The aircraft's local flag of a bomb sight that may be looked through.
constexpr uint32_t kSightCarrierFlag = 2;

ICameraManager* makePlayerCameras(CSimulationThread& thread)
{
    // The caller receives the only pointer to the new manager and has to delete it.
    return new CSimulationCameras(thread);
}
} // namespace

// The parts come first in the base list, so host and factory are fully built when the manager's
// constructor receives them. Swapping the bases would pass it members not yet constructed.
CSimulationCameras::CSimulationCameras(CSimulationThread& thread)
    : SSimulationCameraParts(thread), CCameraManager(host, factory)
{
}

CSimulationCameras::~CSimulationCameras()
{
    // Done here, while the whole object still exists. The bases are destroyed in reverse order
    // afterwards, so host and factory also outlast the manager's own destructor.
    uninit();
}

void setCameraManagerMaker(CameraManagerMaker maker)
{
    g_CameraManagerMaker.store(maker);
}

CameraManagerMaker getCameraManagerMaker()
{
    return g_CameraManagerMaker.load();
}

void installPlayerCameras()
{
    setCameraManagerMaker(&makePlayerCameras);
}

CPhysicsBody* CSimulationCameraHost::findCameraTarget(CPhysicsBody* start, int32_t type, int32_t filter,
                                                      float maxDistance, bool visibilityTest, const double* origin)
{
    // The thread's search takes an id, with -1 standing for no starting body. The filter is cut to
    // its low eight bits: 3 stays 3, but 255 arrives as -1.
    return m_thread.findCameraTarget(start ? start->getGID() : -1, type, static_cast<int8_t>(filter), maxDistance,
                                     visibilityTest, origin);
}

CGameObject* CSimulationCameraHost::getObjectByGID(int32_t id)
{
    return m_thread.getObjectByGID(id);
}

MissionManagerSpace::DBLandscape* CSimulationCameraHost::getLandscape()
{
    MissionManagerSpace::MissionManager* mission = m_thread.getMissionManager();
    // Without a mission there is no landscape, so callers must be ready for null.
    return mission ? mission->getDBLandscape() : nullptr;
}

int32_t CSimulationCameraHost::getCoalition(const CPhysicsBody* body)
{
    return m_thread.getCoalitionOf(body);
}

bool CSimulationCameraHost::postOutMessage(const SStructMessage& message)
{
    return m_thread.postOutMessage(message);
}

bool CSimulationCameraHost::isPaused() const
{
    return m_thread.isPaused();
}

double CSimulationCameraHost::getRealStepDuration() const
{
    return m_thread.getStepPeriod();
}

CPhysicsBody* CSimulationCameraHost::findNextTarget(int32_t startAfterId, const int32_t* types, int32_t count,
                                                    int32_t filter, float maxDistance, bool visibilityTest,
                                                    const double* origin)
{
    return m_thread.findNextTarget(startAfterId, types, count, static_cast<int8_t>(filter), maxDistance,
                                   visibilityTest, origin);
}

CPhysicsBody* CSimulationCameraHost::findNearestTarget(CPhysicsBody* reference, const int32_t* types, int32_t count,
                                                       int32_t filter, float maxDistance, bool visibilityTest,
                                                       const double* origin)
{
    return m_thread.findNearestTarget(reference, types, count, static_cast<int8_t>(filter), maxDistance,
                                      visibilityTest, origin);
}

CPhysicsBody* CSimulationCameraHost::findNextTargetNear(CPhysicsBody* reference, CPhysicsBody* startAfter,
                                                        int32_t type, int32_t filter, float radius,
                                                        bool visibilityTest, const double* origin)
{
    // Only the body to continue after becomes an id, -1 when there is none; the reference goes
    // through as a pointer, null included.
    return m_thread.findNextTargetFrom(reference, startAfter ? startAfter->getGID() : -1, type,
                                       static_cast<int8_t>(filter), radius, visibilityTest, origin);
}

CPhysicsBody* CSimulationCameraHost::findTargetNearSightLine(const float eye[3], const float far[3],
                                                             CPhysicsBody* from, int32_t type, int32_t filter,
                                                             float radius, bool visibilityTest, const double* origin)
{
    return m_thread.findTargetNearestLine(eye, far, from, type, static_cast<int8_t>(filter), radius, visibilityTest,
                                          origin);
}

CPhysicsBody* CSimulationCameraHost::findMostDangerousAttacker(CPhysicsBody* body, int32_t type, int32_t filter,
                                                               float radius, bool visibilityTest)
{
    return m_thread.findBestAimedTarget(body, type, static_cast<int8_t>(filter), radius, visibilityTest);
}

CPhysicsBody* CSimulationCameraHost::findNextObjectOfType(int32_t type, const CPhysicsBody* previous)
{
    return m_thread.findNextObjectOfType(type, previous);
}

bool CSimulationCameraHost::isInsideMapLimits(const CPhysicsBody* body)
{
    return m_thread.isInsideMapLimits(body);
}

void CSimulationCameraHost::collectObjects(std::vector<CPhysicsBody*>& out)
{
    const CQuickVector<CPhysicsBody*>& list = m_thread.getObjectList();
    // Replaces whatever out held with a copy of the pointers. Later changes to the thread's list
    // do not show in it, and the copy does not keep the bodies alive.
    out.assign(list.begin(), list.end());
}

// Returns the first match in object list order, or null. A sight without a parent is passed over,
// since the flag is read from the carrier and not from the sight.
CPhysicsBody* CSimulationCameraHost::findBombSightAim(bool aimingSight)
{
    for (CPhysicsBody* body : m_thread.getObjectList())
    {
        // The type code is compared first, so the costlier cast runs only for bomb sights; a null
        // entry ends up as a null sight.
        auto* sight = body && body->getType() == GOT_BOMBAIM ? dynamic_cast<CBombSiteAim*>(body) : nullptr;
        const CPhysicsBody* carrier = sight ? sight->getParent() : nullptr;
        // The flag is tested as a bit: carrier flags of 6 (binary 110) pass, 5 (binary 101) do
        // not. The sight type must then equal the requested one, as 0 or 1.
        if (carrier && (carrier->getLocalFlags() & kSightCarrierFlag) && sight->getSightType() == aimingSight)
            return sight;
    }
    return nullptr;
}

float CSimulationCameraHost::getObjectsDistance() const
{
    return m_thread.getObjectsDistance();
}
} // namespace SimulationSystem
