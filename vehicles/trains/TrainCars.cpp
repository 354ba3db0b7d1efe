/*
 * Turns throttle and brake demands into one force for a whole consist, feeds exhaust and damage
 * values to the animation, and couples mission carriages behind a head car. A locomotive's update
 * settles the throttle before the base car update; computeDriveForce then reads that throttle and
 * sums the forces of the head and the cars in m_RearCars. That list holds object ids, so each use
 * resolves them again and skips cars that are gone. Wagons add no traction: a wagon at the head of
 * a group only brakes it, and its update removes the group once a set time has come.
 */
#include "vehicles/trains/TrainCars.h"

#include "vehicles/VehicleDrive.h"

#include "objects/Bot.h"
#include "objects/Damage.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr float kNoThrottle = 0.05f;
constexpr float kCrewOutOfAction = 0.1f;
constexpr float kExhaustIdle = 0.15f;
constexpr float kExhaustPerSpeed = 0.05666667f;
constexpr float kPuffShare = 0.6666667f;
constexpr float kPuffSpeed = 0.1f;
constexpr float kCopyAliveHealth = 0.01f;
constexpr uint16_t kDamageArgFlags = 4;

AI::TVec3 vecOf(const double* p) { return AI::TVec3(p[0], p[1], p[2]); }
} // namespace

// --- locomotive ---

SExhaust exhaustOf(bool alive, float speed, float wheelAngle)
{
    SExhaust out;
    const float v = std::fabs(speed);
    out.strength = kExhaustIdle;
    if (alive)
    {
        // Strength grows with speed from the idle 0.15: at 15 m/s it is 15 * 0.05666667 + 0.15 =
        // 1.0, so the clamp below holds faster running at 1.
        out.strength = v * kExhaustPerSpeed + kExhaustIdle;
        out.puffs = out.strength * kPuffShare;
        const float f = std::sin(wheelAngle * 0.5f) * out.strength;
        if (out.puffs <= f)
            out.puffs = std::min(f, out.strength);
        out.strength = std::clamp(out.strength, kExhaustIdle, 1.0f);
    }
    // Applies to a dead locomotive too: while it still rolls faster than 0.1 m/s it shows the idle
    // strength 0.15 with puffs of 1.
    if (v > kPuffSpeed)
        out.puffs = 1;
    return out;
}

void CTrainLocomotive::collectArgValues(TAnimationVals& list)
{
    CTrain::collectArgValues(list);
    const double* vel = m_Velocity;
    const float u = static_cast<float>(std::sqrt(vel[0] * vel[0] + vel[1] * vel[1] + vel[2] * vel[2]));
    SExhaust exhaust;
    // Both values stay 0 only when the locomotive is dead and has practically stopped; a dead one
    // that still rolls gets the exhaust of the not-alive case.
    if (!(health() <= 0 && u < kPuffSpeed))
        exhaust = exhaustOf(health() > 0, m_fSpeed, m_fWheelAngle);
    addAnimationVal(list, ARG_EXHAUST, exhaust.strength, 0);
    addAnimationVal(list, ARG_EXHAUST_PUFF_A, exhaust.puffs, 0);
    addAnimationVal(list, ARG_EXHAUST_PUFF_B, exhaust.puffs, 0);
}

// Builds the same three arguments as collectArgValues, but from the published velocity and body
// health instead of m_fSpeed and health().
void CTrainLocomotive::collectAnimArgs(TArgTable& table)
{
    CTrain::collectAnimArgs(table);
    const float* vel = getVelocity();
    const float u = std::sqrt(vel[0] * vel[0] + vel[1] * vel[1] + vel[2] * vel[2]);
    const float published = CDamage::getBodyHealth(this);
    SExhaust exhaust;
    // Published health has two limits: at 0 or below there is no exhaust, between 0 and 0.01 it is
    // that of a dead locomotive, and from 0.01 up that of a live one.
    if (published > 0 && !std::isnan(u))
        exhaust = exhaustOf(published >= kCopyAliveHealth, u, m_fWheelAngle);
    setArg(table, ARG_EXHAUST, exhaust.strength, 0);
    setArg(table, ARG_EXHAUST_PUFF_A, exhaust.puffs, 0);
    setArg(table, ARG_EXHAUST_PUFF_B, exhaust.puffs, 0);
}

CTrainLocomotive::CTrainLocomotive(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CTrain(gid, configHash, owner)
{
}

bool CTrainLocomotive::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CTrain::init(reader, attributes))
        return false;
    // Made even without a reader, because the locomotive runs on its own agent and setPosition
    // places it on the rails only through a registered one.
    createOwnPathAgent();
    if (reader)
    {
        m_fMaxEngineForce = reader->GetVarFloat("MaxEngineForce", 40000.0f);
        m_fMaxTransmissionKoeff = reader->GetVarFloat("MaxTransmissionKoeff", 1.5f);
        m_fMaxTransmissionKoeff2 = reader->GetVarFloat("MaxTransmissionKoeff2", 1.0f);
        m_fThresholdK = limitThreshold(reader->GetVarFloat("TransmissionTresholdSpeedK", 0.3f));
        m_fThresholdK2 = limitThreshold(reader->GetVarFloat("TransmissionTresholdSpeedK2", 0.1f));
        m_fEngineShift = reader->GetVarFloat("engineShift", 0.2f);
    }
    m_fThrottle = 0;
    m_fBrakeDemand = 0;
    m_iHornRequest = 0;
    return true;
}

void CTrainLocomotive::stepThrottle(float dt)
{
    const CBot* crew = getCrewMember();
    float wanted = m_fThrottleDemand;
    // Without a working engine or crew the demands themselves are overwritten, not just this
    // step's throttle. The full brake therefore stays on after the condition ends, until
    // setDriveControl brings a new value.
    if (m_bDead || health() <= m_fMinMovementHealth || !crew || crew->getHealth() < kCrewOutOfAction)
    {
        m_fThrottleDemand = 0;
        m_fBrakeDemand = 1.0f;
        wanted = 0;
    }
    // Negative demands fall under this limit as well and become 0, which is why there is no
    // reverse.
    if (wanted < kNoThrottle)
        m_fThrottleDemand = wanted = 0;
    if (wanted > m_fThrottle)
        wanted = std::min(m_fThrottle + dt * m_fEngineShift, wanted);
    m_fThrottle = std::clamp(wanted, -1.0f, 1.0f);
}

void CTrainLocomotive::update(float timeStep)
{
    // Must come first, so that a drive force computed during the base update uses this step's
    // throttle.
    stepThrottle(timeStep);
    CTrain::update(timeStep);
}

float CTrainLocomotive::computeDriveForce() const
{
    const double* v = m_Velocity;
    const float u = static_cast<float>(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    const float p = m_fPrioritySpeed;
    const float k1 = transmissionFactor(m_fMaxTransmissionKoeff, m_fThresholdK, u, p);
    const float k2 = transmissionFactor(m_fMaxTransmissionKoeff2, m_fThresholdK2, u, p);
    const float traction = m_fMaxEngineForce * m_fThrottle * k1 * k2;
    // Traction is split evenly over the locomotive and its listed cars: 40000 with three rear cars
    // gives 10000 each. The divisor counts ids, so the share of a car that no longer resolves is
    // lost, not spread over the rest.
    const float share = traction / static_cast<float>(m_RearCars.size() + 1);
    float force = computeCarForce(share, m_fBrakeDemand);
    for (int32_t id : m_RearCars)
        if (const CTrain* car = resolveCar(id))
            force += car->computeCarForce(share, m_fBrakeDemand);
    return force;
}

void CTrainLocomotive::setDriveControl(int32_t controlId, float value)
{
    // A NaN would slip through the comparisons and the clamp in stepThrottle and end up in the
    // drive force, so the last good demand is kept instead.
    if (!std::isfinite(value))
        return;
    if (controlId == AI::TRAIN_INPUT_THROTTLE)
        m_fThrottleDemand = value;
    else if (controlId == AI::TRAIN_INPUT_BRAKE)
        m_fBrakeDemand = value;
}

void CTrainLocomotive::setPosition(const double position[3])
{
    if (m_pPathAgent && m_pPathAgent->isRegistered())
    {
        const float point[2] = {static_cast<float>(position[2]), static_cast<float>(position[0])};
        // The heading comes from m_Direction, so setOrientation has to run before setPosition for
        // a new heading to choose the way along the rails.
        const float direction[2] = {static_cast<float>(m_Direction[2]), static_cast<float>(m_Direction[0])};
        placeOnPath(point, direction);
    }
    else
        std::copy(position, position + 3, m_Position);
    initGroundProbes();
    // The cars follow once the head stands. Those that run on the head's agent ignore the point
    // and take their place through moveStep(0).
    for (int32_t id : m_RearCars)
        if (CTrain* car = resolveCar(id))
            car->setPosition(position);
}

void CTrainLocomotive::setOrientation(const float angles[4])
{
    CTrain::setOrientation(angles);
    // Only the second angle counts, as a turn in the horizontal plane: 0 points along +x and a
    // quarter turn along +z. Set after the base call so that this direction is the one that stays.
    m_Direction[0] = std::cos(angles[1]);
    m_Direction[1] = 0;
    m_Direction[2] = std::sin(angles[1]);
}

void CTrainLocomotive::setEnabled(bool enabled)
{
    CTrain::setEnabled(enabled);
    for (int32_t id : m_RearCars)
        if (CTrain* car = resolveCar(id))
            car->setEnabled(enabled);
}

void CTrainLocomotive::simulateLocal(float timeStep)
{
    CTrain::simulateLocal(timeStep);
    if (m_iHornRequest)
    {
        // One request gives one horn command, with a random value between 0.75 and 0.85; clearing
        // the request keeps it from sounding again on the next step.
        setCommand(CMD_TRAIN_HORN_SOUND, 0.75f + static_cast<float>(win::rand()) / 32767.0f * 0.1f, 0);
        m_iHornRequest = 0;
    }
}

void CTrainLocomotive::collectDamageArgs(TAnimationVals& list)
{
    const float h = health();
    const int32_t n = getSmokeArgTotalNum();
    for (int32_t i = 0; i < n; ++i)
    {
        const float jitter = static_cast<float>(win::rand()) / 32767.0f * 0.001f;
        // Each argument covers an equal band of health. With n = 4 and health 0.4, band 0 (0 to
        // 0.25) gives 0, band 1 (0.25 to 0.5) gives 1 - 0.4 = 0.6, and bands 2 and 3, already
        // lost, give 1, each non-zero value with a jitter of up to 0.001. A dead locomotive writes
        // 0 to all of them.
        const float low = static_cast<float>(i) / static_cast<float>(n);
        const float high = static_cast<float>(i + 1) / static_cast<float>(n);
        float value = 0;
        if (!m_bDead)
        {
            if (h < low)
                value = 1 + jitter;
            else if (h < high)
                value = (1 - h) + jitter;
        }
        addAnimationVal(list, getSmokeArgBase() + i, value, kDamageArgFlags);
    }
    // Unlike the smoke, the fire does not depend on m_bDead, so a dead locomotive can still burn
    // until it is sunk.
    if (isFiring() && !m_bSunk)
        addAnimationVal(list, getFiringArg(),
                        getFireIntensity() + static_cast<float>(win::rand()) / 32767.0f * 0.001f, kDamageArgFlags);
}

// Returns the place of the last car that the consist lists, or the locomotive's own when it has no
// rear cars or the last one does not resolve.
AI::TVec3 CTrainLocomotive::getLeadPosition() const
{
    double tail[3];
    getTailPosition(tail);
    return vecOf(tail);
}

AI::TVec3 CTrainLocomotive::getTrainPosition() const { return vecOf(getPosition()); }

// --- wagon ---

CTrainWagon::CTrainWagon(int32_t gid, uint32_t configHash, ISimulationHost* owner) : CTrain(gid, configHash, owner) {}

bool CTrainWagon::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CTrain::init(reader, attributes))
        return false;
    m_iConsistIndex = 0;
    return true;
}

void CTrainWagon::update(float timeStep)
{
    CTrain::update(timeStep);
    ISimulationHost* host = getOwner();
    const double now = host ? host->getCurrentTime() : 0.0;
    // A removal time of 0 means none is set. Adding the step removes the group in the step that
    // would pass the time: for 700, a step of 0.1 s at 699.95 already does it.
    if (m_dRemovalTime != 0 && m_dRemovalTime < now + timeStep)
    {
        // The qualified calls go straight to CVehicle and bypass overrides further down. The cars
        // behind are marked before the list is cleared, since their ids are known here only
        // through it.
        for (int32_t id : m_RearCars)
            if (CTrain* car = resolveCar(id))
                car->CVehicle::markForRemoval(true);
        m_RearCars.clear();
        CVehicle::markForRemoval(true);
    }
}

void CTrainWagon::setPosition(const double position[3])
{
    // Only a wagon with its own registered agent can be put at a given point; one on its lead's
    // agent stays where the consist puts it.
    if (m_bOwnsPathAgent && m_pPathAgent && m_pPathAgent->isRegistered())
    {
        const float point[2] = {static_cast<float>(position[2]), static_cast<float>(position[0])};
        const float direction[2] = {static_cast<float>(m_Direction[2]), static_cast<float>(m_Direction[0])};
        placeOnPath(point, direction);
    }
    else
        moveStep(0);
    initGroundProbes();
}

void CTrainWagon::setOrientation(const float angles[4])
{
    CTrain::setOrientation(angles);
    // A wagon on its lead's agent does not take its running direction from the angles.
    if (m_bOwnsPathAgent && m_pPathAgent && m_pPathAgent->isRegistered())
    {
        m_Direction[0] = std::cos(angles[1]);
        m_Direction[1] = 0;
        m_Direction[2] = std::sin(angles[1]);
    }
}

float CTrainWagon::computeDriveForce() const
{
    // With a share of 0 only the brake is left, and it grows with the place in the train: index 1
    // brakes with 0.3, index 3 with 0.5.
    float force = computeCarForce(0, 0.1f * static_cast<float>(m_iConsistIndex) + 0.2f);
    for (int32_t id : m_RearCars)
        if (const CTrain* car = resolveCar(id))
            force += car->computeCarForce(0, 0.1f * static_cast<float>(car->getConsistIndex()) + 0.2f);
    return force;
}

// Runs at the end of becomeHead and only sets the time; update does the removal. A group cut off
// at 100 s is removed at about 700 s.
void CTrainWagon::onBecameHead()
{
    if (!isDeleteAfterDeath())
        return;
    ISimulationHost* host = getOwner();
    m_dRemovalTime = (host ? host->getCurrentTime() : 0.0) + kHeadlessRemoval;
}

// --- building a consist ---

std::vector<CGameObject*> buildConsist(CTrain& head, const std::vector<std::string>& carriages,
                                       ITrainCarSource& source)
{
    std::vector<CGameObject*> made;
    CTrain* previous = &head;
    float sum = 0;
    for (size_t i = 0; i < carriages.size(); ++i)
    {
        // The index is the place in the carriage list, so a carriage that is skipped leaves a gap
        // in the numbers but none in the distances.
        const int32_t index = static_cast<int32_t>(i + 1);
        CGameObject* object = source.createCar(carriages[i].c_str(), index);
        if (!object)
            continue;
        // Recorded before the type checks, so the caller also gets the locomotives marked for
        // removal and the objects left uncoupled.
        made.push_back(object);
        if (dynamic_cast<CTrainLocomotive*>(object))
        {
            object->markForRemoval(true);
            continue;
        }
        auto* wagon = dynamic_cast<CTrainWagon*>(object);
        if (!wagon)
            continue;
        wagon->setPathAgent(head.getPathAgent());
        // Distances run from the head's reference point to the wagon's. With a head back length of
        // 8 and wagons of 7 to either side, the first stands at 15 and the second at 15 + 14 = 29.
        sum += wagon->getLengthFront() + previous->getLengthBack();
        wagon->setCoupling(previous, &head, index, sum);
        head.appendRearCar(wagon->getGID());
        previous = wagon;
    }
    // Has to wait until every wagon is in the head's list, because each car's own list is cut from
    // it.
    head.buildConsistLists();
    return made;
}
} // namespace SimulationSystem
