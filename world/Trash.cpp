// The tumbling and the settling debris objects.
#include "world/BatchTrash.h"
#include "world/Trash.h"
#include "world/TrashMotion.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Air drag of a piece: k = this x speed².
constexpr float kTrashDrag = 0.084780015f;
// Applies whenever the ground does not hold the piece, so it also slows a piece still in the air
// once its free flight is over.
constexpr float kSlideFriction = 0.2f;
constexpr float kGroundFriction = 0.4f;

// A piece is drawn where it is, moving without a turn.
template <class Position> void placeTrashState(SBodyState& s, const Position* position, const float* velocity)
{
    // Position is a template type because CTrash keeps doubles and CTrashAnimated floats. The
    // orientation is left to the caller.
    for (int i = 0; i < 3; ++i)
    {
        s.m_Position[i] = position[i];
        s.m_Velocity[i] = velocity[i];
        s.m_AngularVelocity[i] = 0;
    }
}
} // namespace

CTrash::CTrash(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CPhysicsBody(gid, networkType, owner, GOT_TRASH)
{
}

bool CTrash::init(CFGREADER* config, const SObjectAttr& attributes)
{
    // The random draws come after the base has succeeded, so a failed init leaves the default
    // orientation and no spin.
    if (!CPhysicsBody::init(config, attributes))
        return false;
    randomTrashOrientation(m_Orientation);
    randomTrashSpin(m_Spin);
    return true;
}

void CTrash::setPosition(const double position[3])
{
    if (position)
        std::memcpy(m_Position, position, sizeof m_Position);
}

void CTrash::launch(const float velocity[4], float spread)
{
    if (!velocity)
        return;
    // Each axis has its own draw. With a velocity of 10 and a spread of 2, the lowest draw gives 8
    // and the highest 12. The fourth velocity value is not read.
    for (int i = 0; i < 3; ++i)
        m_Velocity[i] = velocity[i] - spread + 2.0f * spread * static_cast<float>(win::rand()) / win::RAND_MAX15;
}

// Takes the acceleration from the velocity at the start of the step and holds it for the whole
// step. There is no ground test, so a piece falls on until its lifetime ends.
void CTrash::update(float dt)
{
    CPhysicsBody::update(dt);
    float* v = m_Velocity;
    const float speed2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const float speed = std::sqrt(speed2);
    // Negative, so that the force along n opposes the motion. At 10 m/s it is about -8.5, which
    // for a mass of 0.1 is a deceleration of about 85 m/s².
    const float k = -kTrashDrag * speed2;
    // A piece at rest has no direction; zeros avoid a division by zero and leave gravity alone to
    // act.
    const float n[3] = {speed > 0 ? v[0] / speed : 0.0f, speed > 0 ? v[1] / speed : 0.0f,
                        speed > 0 ? v[2] / speed : 0.0f};
    const float a[3] = {k * n[0] / m_fMass, (-kTrashGravity * m_fMass + k * n[1]) / m_fMass, k * n[2] / m_fMass};
    for (int i = 0; i < 3; ++i)
    {
        // The position must be moved before the velocity changes, because the half a dt² term
        // already accounts for this step's gain.
        m_Position[i] += static_cast<double>(v[i]) * dt + 0.5 * a[i] * dt * dt;
        v[i] += a[i] * dt;
        // The decay is per step and not scaled by dt, so shorter steps slow the spin sooner.
        m_Spin[i] *= kTrashSpinDecay;
    }
    turnBySpin(m_Orientation, m_Spin, dt);
    // Age is the tick count times the current dt, which presumes a constant step: at 0.02 s the
    // piece is marked at tick 101.
    if (static_cast<float>(getBodyTicks()) * dt > kLifetime)
        markForRemoval(true);
}

void CTrash::fillRootRenderState(SBodyRenderRecord& record)
{
    SBodyState& s = record.m_State;
    placeTrashState(s, m_Position, m_Velocity);
    std::memcpy(s.m_Orientation, m_Orientation, sizeof m_Orientation);
}

CTrashAnimated::CTrashAnimated(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CPhysicsBody(gid, networkType, owner, GOT_TRASH)
{
    MissionManagerSpace::MissionManager* manager = missionManagerOf(owner);
    // Without a manager the landscape stays null, and settleOnGround then takes the ground to be
    // at height 0.
    m_pLandscape = manager ? manager->getDBLandscape() : nullptr;
}

bool CTrashAnimated::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!CPhysicsBody::init(config, attributes))
        return false;
    if (const CFGREADER* reader = getConfig())
    {
        m_Keys.read(*reader);
        // The range comes from the mission's physics random instead of rand. A draw of 17 with 5
        // ranges picks index 2; without a mission the draw is 0 and so is the index.
        if (reader->GetVar("Ranges", 4))
            m_iRangeIndex =
                static_cast<int32_t>(drawPhysicsRandom(getOwner()) % static_cast<uint32_t>(m_Keys.ranges.count));
    }
    return true;
}

void CTrashAnimated::setPosition(const double position[3])
{
    if (position)
        for (int i = 0; i < 3; ++i)
            m_Position[i] = static_cast<float>(position[i]);
}

void CTrashAnimated::setVelocity(const float velocity[4])
{
    if (velocity)
        std::memcpy(m_Velocity, velocity, sizeof m_Velocity);
}

// Moves the piece in a straight line, lets the ground correct the end point, then applies
// friction. No gravity acts here, and ground contact changes the position but not the velocity.
void CTrashAnimated::update(float dt)
{
    CPhysicsBody::update(dt);
    if (!m_uStopped)
    {
        const double old[3] = {m_Position[0], m_Position[1], m_Position[2]};
        double moved[3];
        for (int i = 0; i < 3; ++i)
            moved[i] = old[i] + static_cast<double>(m_Velocity[i]) * dt;
        // Held by the ground, the piece slides with twice the friction.
        const float f = settleOnGround(m_pLandscape, old, moved, kGroundLift) ? kGroundFriction : kSlideFriction;
        // Stored only after settleOnGround, which may have pulled the end point back.
        for (int i = 0; i < 3; ++i)
            m_Position[i] = static_cast<float>(moved[i]);
        // Age is advanced at the end of update, so this sees the age before the step: with dt
        // 0.04, friction starts in the fourth step, at 0.12.
        if (m_fAge > kTrashFreeFlight)
        {
            const float speed =
                std::sqrt(m_Velocity[0] * m_Velocity[0] + m_Velocity[1] * m_Velocity[1] + m_Velocity[2] * m_Velocity[2]);
            // The loss grows with the square of the speed: at 5 m/s, friction 0.4 and dt 0.02 the
            // factor is 0.96, taking off 0.2 m/s.
            if (speed >= kTrashStopSpeed)
                for (float& v : m_Velocity)
                    v *= 1.0f - speed * f * dt;
            else
            {
                std::memset(m_Velocity, 0, sizeof m_Velocity);
                // Motion and ground tests end here for good; a later setVelocity does not clear
                // the flag.
                m_uStopped = 1;
            }
        }
    }
    // Outside the motion block, so a stopped piece still ages and is removed.
    if (m_fAge > m_Keys.liveTime)
        markForRemoval(true);
    m_fAge += dt;
}

float CTrashAnimated::getArgumentValue() const
{
    return m_Keys.argumentAt(m_fAge, m_iRangeIndex);
}

void CTrashAnimated::collectArgValues(TAnimationVals& list)
{
    // The base class adds its values first and this piece's argument goes behind them, worked out
    // afresh from the current age.
    CPhysicsBody::collectArgValues(list);
    SAnimationVal value{};
    value.m_iId = m_Keys.animation;
    value.m_fValue = getArgumentValue();
    list.pushBack(value);
}

void CTrashAnimated::fillRootRenderState(SBodyRenderRecord& record)
{
    SBodyState& s = record.m_State;
    placeTrashState(s, m_Position, m_Velocity);
    // A half turn about x: the model lies on its back.
    const float q[4] = {1, 0, 0, 0};
    std::memcpy(s.m_Orientation, q, sizeof q);
}
} // namespace SimulationSystem
