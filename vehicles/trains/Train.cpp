/*
 * Moves rail cars and handles their lights, sounds, contacts and death. Each tick update() first
 * decides whether the car still belongs to the rails and its consist, then moveStep() moves it,
 * and last a changed state is sent. A head turns the summed force and mass of its cars into one
 * speed and advances along the path agent; a follower takes its lead's speed and finds its place
 * on the route behind it. Cars may share one path agent through plain pointers, so the car that
 * owns it must clear those before freeing it. m_Direction, set by the move, drives both velocity
 * and orientation.
 */
#include "vehicles/trains/Train.h"

#include "vehicles/AttachedVehicle.h"
#include "vehicles/VehicleDamage.h"
#include "vehicles/VehicleDrive.h"
#include "vehicles/trains/TrainTrack.h"

#include "objects/Damage.h"
#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "world/BlocksArray.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"
#include "platform/mission/Mission.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr float kSlidingOffset = 4.2837164e-7f;
constexpr float kGravity = 9.8f;
constexpr float kDeadBrakeFactor = 10;
// Counted in calls of update(), not in seconds.
constexpr int32_t kGroundGrace = 50;
constexpr float kDerailShare = 0.05f;
// Compared with the dot product of two route directions; for unit vectors -0.5 means a turn of 120
// degrees.
constexpr double kRouteTurnedBack = -0.5;
constexpr int32_t kRailRoadType = 0;
constexpr float kDaylightWithoutMission = 0.8f;
constexpr float kLightsDaylight = 0.5f;
constexpr float kLightsOffHealth = 0.5f;
constexpr float kLightsDelay = 10; // s standing before the lights go off
constexpr float kMovingSoundSpeed = 0.5f;

// Zero counts as positive, so callers that need no force at zero must test for it themselves.
float signOf(float v) { return v < 0 ? -1.0f : 1.0f; }

// Path points are stored as (z, x): index 0 is the world z and index 1 the world x. Each copy back
// into m_Position or m_Direction has to swap them again.
MissionManagerSpace::TPathPoint agentPointOf(const double p[3]) { return {p[2], p[0]}; }

// The longitudinal axis of rows in the ground plane, normalised when not zero.
void groundAxis(const double* rows, double& x, double& z)
{
    x = rows[0];
    z = rows[2];
    const double length = std::hypot(x, z);
    // An axis that points straight up has no ground part; x and z then stay 0 instead of being
    // divided by zero.
    if (length > 0)
    {
        x /= length;
        z /= length;
    }
}
} // namespace

CTrain::CTrain(int32_t gid, uint32_t configHash, ISimulationHost* owner) : CVehicle(gid, configHash, owner, GOT_VEHICLE)
{
    m_bUseDistortions = 0;
}

CTrain::~CTrain() { releasePathAgent(); }

MissionManagerSpace::CPathManager* CTrain::pathManager() const
{
    ISimulationHost* host = getOwner();
    MissionManagerSpace::MissionManager* missions = host ? host->getMissionManager() : nullptr;
    return missions ? missions->getPathManager() : nullptr;
}

// Gives the car an agent of its own. Without a path manager the agent exists but stays
// unregistered, and moveStep() then holds a head at speed 0.
void CTrain::createOwnPathAgent()
{
    // Any earlier agent must be unregistered and its borrowers cleared before the unique_ptr is
    // overwritten.
    releasePathAgent();
    m_pOwnAgent = std::make_unique<MissionManagerSpace::CVehiclePathAgent>();
    m_pPathAgent = m_pOwnAgent.get();
    m_bOwnsPathAgent = 1;
    if (MissionManagerSpace::CPathManager* manager = pathManager())
        manager->registerAgent(m_pOwnAgent.get(), kRailRoadType);
}

void CTrain::releasePathAgent()
{
    if (!m_pOwnAgent)
        return;
    // The rear cars may hold this agent as a plain pointer, so they are cleared while it still
    // exists; after the reset below they would be left pointing at freed memory.
    if (m_pPathAgent == m_pOwnAgent.get())
        for (int32_t id : m_RearCars)
            if (CTrain* car = resolveCar(id))
                car->setPathAgent(nullptr);
    if (m_pOwnAgent->isRegistered())
        if (MissionManagerSpace::CPathManager* manager = pathManager())
            manager->unregisterAgent(m_pOwnAgent.get());
    if (m_pPathAgent == m_pOwnAgent.get())
        m_pPathAgent = nullptr;
    m_pOwnAgent.reset();
    m_bOwnsPathAgent = 0;
}

// Turns an id into a car on each use, so no pointer to another car is kept. The result is null for
// a negative id, an unknown object or one that is not a train car, and callers have to test it.
CTrain* CTrain::resolveCar(int32_t id) const
{
    ISimulationHost* host = getOwner();
    if (id < 0 || !host)
        return nullptr;
    return dynamic_cast<CTrain*>(host->getObjectByGID(id));
}

bool CTrain::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CVehicle::init(reader, attributes))
        return false;
    m_fDistanceBehindLead = 0;
    double centreBack = 4, centreFront = 4;
    // These values stand when there is no reader; with one, each missing key falls back to its own
    // default.
    m_fCDrag = m_fCrr = m_fCsf = 1;
    m_fMass = 1000;
    if (reader)
    {
        m_fCDrag = reader->GetVarFloat("Cdrag", 1.0f);
        m_fCrr = reader->GetVarFloat("Crr", 1.0f);
        m_fCsf = reader->GetVarFloat("Csf", 1.0f);
        m_fMass = reader->GetVarFloat("Mass", 1000.0f);
        m_fWheelRadius = reader->GetVarFloat("WheelRadius", 1.0f);
        centreBack = reader->GetVarFloat("LengthBetweenCenterAndBack", 4.0f);
        centreFront = reader->GetVarFloat("LengthBetweenCenterAndFront", 4.0f);
        m_fBrakingCoefficient = reader->GetVarFloat("Cbraking", 100.0f);
        m_dLengthBack = reader->GetVarFloat("LengthBack", 3.0f);
        m_dLengthFront = reader->GetVarFloat("LengthFront", 3.0f);
        m_bUseDistortions = reader->GetVarBoolean("UseDistortions", false) ? 1 : 0;
    }
    m_fCrrCurrent = m_fCrrTarget = m_fCrrOffRoad = m_fCrr;
    m_fCsfCurrent = m_fCsfTarget = m_fCsfOffRoad = m_fCsf;
    // Contact point 0 is the front end and point 1 the back end, on the local x axis: the defaults
    // give +4 and -4.
    m_ContactPoints[0].localOffset[0] = static_cast<float>(centreFront);
    m_ContactPoints[1].localOffset[0] = static_cast<float>(-centreBack);
    m_ContactPoints[0].localOffset[1] = m_ContactPoints[0].localOffset[2] = 0;
    m_ContactPoints[1].localOffset[1] = m_ContactPoints[1].localOffset[2] = 0;
    m_fWheelAngle = 0;
    m_fSpeed = 0;
    m_iConsistIndex = 0;
    return true;
}

void CTrain::markForRemoval(bool remove)
{
    CVehicle::markForRemoval(remove);
    // The base version is called by its qualified name, so a listed car is marked without going
    // through its own removal list in turn.
    for (int32_t id : m_RemovalList)
        if (CTrain* car = resolveCar(id))
            car->CVehicle::markForRemoval(remove);
}

void CTrain::registerPackets()
{
    CVehicle::registerPackets();
    registerPacketSlot(TRAIN_SLOT_CONSIST, this, &CTrain::receiveConsistState, TRAIN_CONSIST_PACKET_TYPE, false);
}

void CTrain::setPosition(const double position[3])
{
    (void)position;
    // The given position is not applied here.
    initGroundProbes();
}

// --- the step ---

void CTrain::update(float dt)
{
    CVehicle::update(dt);
    updateHeadlights(dt);
    if (m_bSunk)
        return;
    // Comes before the next test, so a car that has just reached health 0 is also uncoupled in
    // this same tick.
    if (health() <= 0)
        leavePath();
    // A car with too little health splits the consist even while it stays on the rails. The block
    // runs again on each tick for as long as the condition holds.
    if (health() <= m_fMinMovementHealth || !m_bOnPath)
    {
        detachFromFront();
        uncoupleRear();
    }
    moveStep(dt);
    // Ground contact refills the count. After it is lost, 50 ticks bring the count from 50 to 0
    // and the 51st takes the car off the path, so short gaps do not derail it.
    if (m_bOnGround)
        m_iGroundGrace = kGroundGrace;
    else if (m_iGroundGrace > 0)
        --m_iGroundGrace;
    else
        leavePath();
    // Sent after the move, so an edge change or a derailment from this tick is already in the
    // record, and several changes cost one packet.
    if (m_bStateDirty)
    {
        sendConsistState();
        m_bStateDirty = 0;
    }
    updateWheelRotation(dt);
}

void CTrain::updateHeadlights(float dt)
{
    ISimulationHost* host = getOwner();
    const float daylight = host && host->getMissionManager() ? host->getDaylightFactor() : kDaylightWithoutMission;
    m_bLightsOn = daylight <= kLightsDaylight ? 1 : 0;
    const CVehicleDmgElement* engine = element(EL_ENGINE);
    const CVehicleDmgElement* hull = element(EL_HULL);
    // The hull decides only for a car that has no engine element; with an engine, the hull's
    // health is not looked at.
    if (engine ? engine->getElementHealth() <= kLightsOffHealth : hull && hull->getElementHealth() <= kLightsOffHealth)
        m_bLightsOn = 0;
    // Motion refills the delay. It runs down only while the lights would be on, so a train that
    // stopped by day still has its full 10 s when darkness comes.
    if (!isStopped())
        m_fLightsTimer = kLightsDelay;
    else if (m_bLightsOn)
    {
        if (m_fLightsTimer > 0)
            m_fLightsTimer -= dt;
        // Once spent, the timer stays at 0 and the lights stay off until the car moves again.
        if (!(m_fLightsTimer > 0))
        {
            m_bLightsOn = 0;
            m_fLightsTimer = 0;
        }
    }
}

void CTrain::simulateLocal(float timeStep)
{
    CVehicle::simulateLocal(timeStep);
    // A random share from 0 to 1 of soundJitter().
    const float jitter = static_cast<float>(win::rand()) / 32767.0f * soundJitter();
    // The speed is negative when running backwards, hence the absolute value. A dead car reports
    // 0.5 even if it still rolls.
    setCommand(CMD_TRAIN_MOVING_SOUND, std::fabs(m_fSpeed) > kMovingSoundSpeed && !m_bDead ? 0.75f : 0.5f, 0);
    // Metres per second to km/h: 10 m/s gives about 36.
    setCommand(CMD_TRAIN_SPEED_SOUND, std::fabs(m_fSpeed * 3.6f + jitter), 0);
}

void CTrain::initSound()
{
    CVehicle::initSound();
    setCommand(CMD_TRAIN_MOVING_SOUND, 0, 0x102);
    if (isLocomotive())
        setCommand(CMD_TRAIN_HORN_SOUND, 0, 0x102);
    setCommand(CMD_TRAIN_SPEED_SOUND, 0, 4);
}

void CTrain::setEnabled(bool enabled)
{
    CVehicle::setEnabled(enabled);
    // Enabling sends nothing here; simulateLocal() sets the running and speed values again when it
    // next runs.
    if (enabled)
        return;
    setCommand(CMD_TRAIN_MOVING_SOUND, 0.5f, 0);
    setCommand(CMD_TRAIN_SPEED_SOUND, 0.5f, 0);
    if (isLocomotive())
        setCommand(CMD_TRAIN_HORN_SOUND, 0.5f, 0);
}

void CTrain::leavePath()
{
    // Only the change from on to off marks the state for sending, so repeated calls, such as those
    // for a car at health 0, do not send it again.
    if (m_bOnPath)
        m_bStateDirty = 1;
    m_bOnPath = 0;
}

void CTrain::updateWheelRotation(float dt)
{
    const double speed = std::sqrt(m_Velocity[0] * m_Velocity[0] + m_Velocity[1] * m_Velocity[1] +
                                   m_Velocity[2] * m_Velocity[2]);
    if (!(m_fWheelRadius > 0))
        return;
    // Distance rolled divided by the radius: 10 m/s for 0.02 s on a 0.5 m wheel adds 0.4 rad.
    double angle = m_fWheelAngle + speed * dt / m_fWheelRadius;
    // One turn at most is taken off, which is enough as long as a step rolls less than a full
    // turn.
    if (angle >= Math::kTwoPi)
        angle -= Math::kTwoPi;
    // An angle of exactly 0 is stored as a full turn.
    if (angle <= 0)
        angle += Math::kTwoPi;
    m_fWheelAngle = static_cast<float>(angle);
}

// With the lead at x = 100, axis (1, 0) and a distance of 12, the car stands at x = 88. The height
// is left to the caller.
void CTrain::placeBehindLead(const double* leadPosition, double x, double z)
{
    m_Position[0] = leadPosition[0] - x * m_fDistanceBehindLead;
    m_Position[2] = leadPosition[2] - z * m_fDistanceBehindLead;
    m_Direction[0] = x;
    m_Direction[1] = 0;
    m_Direction[2] = z;
}

// Side is direction x up, and forward is up x side, which is the direction with its part along up
// removed. A level direction thus takes on the slope held in the up row: direction (1, 0, 0) with
// up (0, 1, 0) gives side (0, 0, 1) and forward (1, 0, 0).
void CTrain::orientAlongDirection()
{
    const double* up = m_Orientation + 4;
    double side[3] = {m_Direction[1] * up[2] - m_Direction[2] * up[1], m_Direction[2] * up[0] - m_Direction[0] * up[2],
                      m_Direction[0] * up[1] - m_Direction[1] * up[0]};
    auto normalise = [](double* v) {
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (length > 0)
            for (int i = 0; i < 3; ++i)
                v[i] /= length;
    };
    normalise(side);
    double forward[3] = {up[1] * side[2] - up[2] * side[1], up[2] * side[0] - up[0] * side[2],
                         up[0] * side[1] - up[1] * side[0]};
    normalise(forward);
    for (int i = 0; i < 3; ++i)
    {
        m_Orientation[i] = forward[i];
        m_Orientation[8 + i] = side[i];
    }
}

// Moves the car by one of four ways: free motion off the path, free motion without ground, a
// follower's place behind its lead, or a head's advance along the route. The first two return
// early and skip the probe and height work at the end. A dt of 0 is allowed and just puts a
// follower in its place again.
void CTrain::moveStep(float dt)
{
    // Kept to find out at the end whether the step turned the car round.
    const double d0[3] = {m_Direction[0], m_Direction[1], m_Direction[2]};
    auto setVelocityAlong = [this] {
        for (int i = 0; i < 3; ++i)
            m_Velocity[i] = m_fSpeed * m_Direction[i];
    };
    auto speedOfVelocity = [this] {
        return static_cast<float>(std::sqrt(m_Velocity[0] * m_Velocity[0] + m_Velocity[1] * m_Velocity[1] +
                                            m_Velocity[2] * m_Velocity[2]));
    };
    if (!m_bOnPath)
    {
        float sense = 1;
        integrateMotion(dt, 0, 0, m_fBrakingCoefficient, sense);
        // The length of the velocity has no sign, so sense supplies it.
        m_fSpeed = speedOfVelocity() * sense;
        return;
    }
    if (!m_bOnGround)
    {
        float sense = 1;
        integrateMotion(dt, 0, 0, 0, sense);
        m_fSpeed = sense * speedOfVelocity();
        // With a car in front, x and z from the free motion are replaced by a place behind that
        // car, and its speed is taken over. The height from the free motion stays.
        if (CTrain* front = resolveCar(m_iFrontCarId))
        {
            double fx = 0, fz = 0;
            groundAxis(front->getOrientationRows(), fx, fz);
            placeBehindLead(front->getPosition(), fx, fz);
            m_fSpeed = front->getSpeed();
            orientAlongDirection();
        }
        return;
    }
    // The cars behind lie behind along the route whichever way the train
    // runs.
    if (CTrain* lead = resolveCar(m_iLeadId))
    {
        // A follower: its place behind the head along the head's route.
        const CTrain* root = lead;
        // Climbs the lead ids to the top of the chain. The limit of 1024 ends the walk if the ids
        // form a ring.
        for (int guard = 0; guard < 1024 && root->getLeadId() > 0; ++guard)
        {
            const CTrain* next = resolveCar(root->getLeadId());
            if (!next)
                break;
            root = next;
        }
        // The heading of the topmost car, used below to choose between the two ways along the
        // route.
        double r[3] = {0, 0, 0};
        if (root->isLocomotive())
            std::copy(root->getDirection(), root->getDirection() + 3, r);
        else
        {
            r[0] = root->getOrientationRows()[0];
            r[2] = root->getOrientationRows()[2];
        }
        double lx = 0, lz = 0;
        groundAxis(lead->getOrientationRows(), lx, lz);
        m_fSpeed = lead->getSpeed();
        bool placed = false;
        // If the lead has left the path, this car leaves it too; it is placed once more behind the
        // lead here, and update() uncouples it on the next tick.
        if (lead->isOnPath())
        {
            if (m_pPathAgent && m_pPathAgent->isRegistered())
            {
                MissionManagerSpace::TPathPoint point{}, direction{};
                // A negative distance goes back along the route from the lead's position, so the
                // car follows curves instead of cutting across them.
                if (TrainTrack::advance(*m_pPathAgent, -m_fDistanceBehindLead, agentPointOf(lead->getPosition()),
                                        point, direction))
                {
                    m_PathPos = point;
                    m_PathDir = direction;
                    m_Position[0] = point[1];
                    m_Position[2] = point[0];
                    m_Direction[0] = static_cast<float>(direction[1]);
                    m_Direction[1] = 0;
                    m_Direction[2] = static_cast<float>(direction[0]);
                    // The route's direction may run against the train. With a heading of (1, 0, 0)
                    // and a route direction of (-1, 0, 0) the product is -1 and the car's
                    // direction is flipped. m_PathDir keeps the route's own sense.
                    if (r[0] * m_Direction[0] + r[2] * m_Direction[2] <= 0)
                        for (double& c : m_Direction)
                            c = -c;
                    placed = true;
                }
            }
        }
        else
            m_bOnPath = 0;
        // Covers a lead off the path, a missing or unregistered agent and a failed advance: the
        // car is set in a straight line behind its lead.
        if (!placed)
        {
            placeBehindLead(lead->getPosition(), lx, lz);
        }
        // Has to follow the placing and the flip, as it uses the final direction.
        setVelocityAlong();
    }
    else
    {
        // The head: one speed for the consist.
        const float force = computeDriveForce();
        // The force moves the whole consist, so the masses of all rear cars that resolve are
        // added: 2000 N on 4000 kg for 0.02 s adds 0.01 m/s.
        float mass = getLandMass();
        for (int32_t id : m_RearCars)
            if (const CTrain* car = resolveCar(id))
                mass += car->getLandMass();
        if (mass > 0)
        {
            // Brakes, drag and rolling resistance stop the train; they never
            // carry it across standstill into the other direction.
            const float before = m_fSpeed;
            m_fSpeed += dt / mass * force;
            // A speed of 0.02 that would become -0.03 is set to 0. A train starting from exactly 0
            // may go either way.
            if ((before > 0 && m_fSpeed < 0) || (before < 0 && m_fSpeed > 0))
                m_fSpeed = 0;
        }
        setVelocityAlong();
        if (m_pPathAgent)
        {
            if (!m_pPathAgent->isRegistered())
            {
                m_fSpeed = 0;
                std::fill(m_Velocity, m_Velocity + 3, 0.0);
            }
            else
            {
                // The old route direction, needed after m_PathDir is overwritten to see whether
                // the route turned back.
                const MissionManagerSpace::TPathPoint q = m_PathDir;
                const MissionManagerSpace::TPathPoint from = agentPointOf(m_Position);
                MissionManagerSpace::TPathPoint point{}, direction{};
                if (TrainTrack::advance(*m_pPathAgent, 2.0 * dt * m_fSpeed, from, point, direction))
                {
                    m_PathPos = point;
                    m_PathDir = direction;
                }
                MissionManagerSpace::TPathPoint unused{}, unusedDirection{};
                const bool moved = TrainTrack::advance(*m_pPathAgent, static_cast<double>(dt) * m_fSpeed, from,
                                                       unused, unusedDirection);
                // Applies only to a car with nothing in front. Before the first advance m_PathDir
                // is (0, 0), which gives 0 and does not trigger it.
                if (q[0] * m_PathDir[0] + q[1] * m_PathDir[1] < kRouteTurnedBack && m_iFrontCarId < 0)
                {
                    for (int32_t id : m_RearCars)
                        if (CTrain* car = resolveCar(id))
                        {
                            car->initGroundProbes();
                            // With dt 0 the followers are placed anew for the turned route without
                            // any time passing.
                            car->moveStep(0);
                            car->m_bStateDirty = 1;
                        }
                }
                // Taken at the position before this step's move. Going from edge 7 to 8 leaves 7
                // as previous and 8 as current, the pair a head sends.
                const int32_t edge = TrainTrack::edgeAt(*m_pPathAgent, from);
                if (edge != m_iCurrentEdge)
                {
                    m_iPreviousEdge = m_iCurrentEdge;
                    m_iCurrentEdge = edge;
                    m_bStateDirty = 1;
                }
                if (moved)
                {
                    CTrain* front = resolveCar(m_iFrontCarId);
                    const double* fp = front ? front->getPosition() : nullptr;
                    // A car without a lead can still have a car in front. If the new point comes
                    // closer than the set distance, say 10 m with 12 m required, the car is held
                    // 12 m back along the front car's route and takes over its speed. A destroyed
                    // front car does not hold it.
                    if (front && CDamage::getBodyHealth(front) > 0 &&
                        std::hypot(m_PathPos[1] - fp[0], m_PathPos[0] - fp[2]) < m_fDistanceBehindLead)
                    {
                        MissionManagerSpace::CPathAgent* frontAgent = front->getPathAgent();
                        MissionManagerSpace::TPathPoint held{}, heldDirection{};
                        if (frontAgent && TrainTrack::advance(*frontAgent, -m_fDistanceBehindLead,
                                                              agentPointOf(fp), held, heldDirection))
                        {
                            m_PathPos = held;
                            m_PathDir = heldDirection;
                            m_Position[0] = held[1];
                            m_Position[2] = held[0];
                            m_Direction[0] = heldDirection[1];
                            m_Direction[1] = 0;
                            m_Direction[2] = heldDirection[0];
                            const double* v = front->getLandVelocity();
                            m_fSpeed = static_cast<float>(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
                        }
                    }
                    else
                    {
                        m_Position[0] = m_PathPos[1];
                        m_Position[2] = m_PathPos[0];
                        m_Direction[0] = m_PathDir[1];
                        m_Direction[1] = 0;
                        m_Direction[2] = m_PathDir[0];
                    }
                }
                else
                {
                    // The route cannot be followed any further, so the train stops where it
                    // stands.
                    m_fSpeed = 0;
                    std::fill(m_Velocity, m_Velocity + 3, 0.0);
                }
            }
        }
    }
    // A product of 0 or less means the car turned by 90 degrees or more in this step; the probes
    // are set up again before their height is read.
    if (d0[0] * m_Direction[0] + d0[1] * m_Direction[1] + d0[2] * m_Direction[2] <= 0)
        initGroundProbes();
    // Without a landscape the height stays as it was.
    if (landscape())
        m_Position[1] = m_Probes[0].height;
    // Comes last, since the direction may have changed anywhere above.
    orientAlongDirection();
}

// --- forces ---

float CTrain::computeCarForce(float traction, float brakeFactor) const
{
    // A dead car gets no traction and brakes with ten times the coefficient, whatever brake factor
    // is passed in.
    const bool dead = m_bDead != 0;
    const float v = m_fSpeed;
    const float t = (dead ? 0 : traction) - m_fMass * kSlidingOffset;
    float sliding = signOf(t) * m_fCsf * -kGravity * m_fMass;
    // signOf() gives +1 for zero, so friction has to be cleared by hand when nothing pushes.
    if (t == 0)
        sliding = 0;
    // Friction can cancel the push but not reverse it. With 980 N of friction a push of 500 N
    // comes to 0, and one of 3000 N leaves 2020 N.
    if (std::fabs(sliding) > std::fabs(t))
        sliding = -t;
    // v * |v| keeps the sign that a plain square would lose, so drag opposes the motion both ways:
    // with both coefficients at 1, v = 10 gives -110 and v = -10 gives 110.
    float drag = -m_fCDrag * v * std::fabs(v) - m_fCrr * v;
    // The brakes are a constant force against the motion, so they must vanish at standstill or
    // they would push the car.
    if (std::fabs(v) > 0)
        drag -= signOf(v) * m_fBrakingCoefficient * (dead ? kDeadBrakeFactor : brakeFactor);
    return t + sliding + drag;
}

// --- arguments and copies ---

void CTrain::collectArgValues(TAnimationVals& list)
{
    CVehicle::collectArgValues(list);
    // The angle goes out as a share of a turn: half a turn is 0.5.
    addAnimationVal(list, ARG_TRAIN_WHEELS, static_cast<float>(m_fWheelAngle / Math::kTwoPi), kReplicaCyclicArgFlags);
}

void CTrain::collectAnimArgs(TArgTable& table)
{
    CVehicle::collectAnimArgs(table);
    setArg(table, ARG_TRAIN_WHEELS, static_cast<float>(m_fWheelAngle / Math::kTwoPi), kReplicaCyclicArgFlags);
}

void CTrain::networkUpdate(float timeStep, float delay)
{
    CVehicle::networkUpdate(timeStep, delay);
    // A follower on the path takes its lead's velocity, so the wheels turned below keep pace with
    // the lead's.
    if (const CTrain* lead = resolveCar(m_iLeadId); lead && m_bOnPath)
    {
        const float* v = lead->getVelocity();
        for (int i = 0; i < 3; ++i)
            m_Velocity[i] = v[i];
    }
    updateWheelRotation(timeStep);
}

// --- contacts and death ---

bool CTrain::onContact(SContactPoint& contact)
{
    if (const CTrain* other = dynamic_cast<const CTrain*>(contact.m_pHitBody);
        other && CDamage::getBodyHealth(other) > 0.01f)
    {
        const int32_t id = other->getGID();
        const std::vector<int32_t>& theirs = other->getRearCars();
        // Contacts within one consist are ignored: the first car behind, the car in front, a car
        // with the same lead, the lead itself, a car led by this one, or one that lists this car
        // behind it. They cause neither damage nor derailment. A car with health of 0.01 or less
        // is not exempt.
        if ((!m_RearCars.empty() && m_RearCars.front() == id) || id == m_iFrontCarId ||
            (m_iLeadId >= 0 && other->getLeadId() == m_iLeadId) || id == m_iLeadId || other->getLeadId() == getGID() ||
            std::find(theirs.begin(), theirs.end(), getGID()) != theirs.end())
            return true;
    }
    CVehicle::onContact(contact);
    const CPhysicsBody* other = contact.m_pHitBody;
    // From here on the base class has already handled the contact; the remaining tests decide only
    // whether the car derails. Touching a bridge does not.
    if (const auto* blocks = dynamic_cast<const CBlocksArray*>(other); blocks && blocks->getKind() == BLOCKS_KIND_BRIDGES)
        return true;
    // 0.866 is the cosine of 30 degrees, so this exempts static objects whose contact normal lies
    // within 30 degrees of straight down.
    if (other && (other->getType() == GOT_STATICARRAY || other->getType() == GOT_STATIC) && contact.m_Normal[1] < -0.866f)
        return true;
    const float* f = getContactImpulse();
    // An impulse above 5% of the minimum level is enough to throw the car off the rails.
    if (std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]) > kDerailShare * getImpulseMinimumLevel())
        leavePath();
    return true;
}

void CTrain::updateDeathState()
{
    // Read before checkDeath(), so the moment of dying can be told from later calls.
    const bool wasDead = isDead();
    if (!checkDeath())
        return;
    // Speed is cleared once, at death; later calls leave alone whatever motion the wreck has.
    if (!wasDead)
        m_fSpeed = 0;
    // The flag makes this block run once. A sunk car skips the explosion, but the vehicles it
    // carries are still destroyed.
    if (!m_bDestroyedEffectsDone)
    {
        if (!m_bSunk)
        {
            m_bExplosionSoundPending = 1;
            spawnDestructionEffect();
        }
        // The guns and vehicles carried on the car go with it.
        for (const auto& [child, info] : getChildren())
        {
            (void)info;
            auto* carried = dynamic_cast<CAttachedVehicle*>(child);
            if (carried && CDamage::getBodyHealth(carried) > 0)
                carried->decreaseLife(1.0f);
        }
        m_bDestroyedEffectsDone = 1;
    }
    if (!m_bSunk)
        m_fDestructArgValue = 1;
}

float CTrain::updateRemovalTimer(float timeStep)
{
    // A dead car is removed alone, not with the cars it was built with.
    if (m_bDead && isDeleteAfterDeath() && m_fRemovalTimer >= getRemovalDelay())
        std::fill(m_RemovalList.begin(), m_RemovalList.end(), -1);
    // Runs after the ids were set to -1, which resolveCar() rejects, so a markForRemoval() from
    // here on marks this car alone.
    return CVehicle::updateRemovalTimer(timeStep);
}
} // namespace SimulationSystem
