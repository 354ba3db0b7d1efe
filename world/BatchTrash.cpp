// Batch debris: the tumbling pieces and the pieces that settle on the
// ground, and the launch operations of their owners.
#include "world/BatchTrash.h"
#include "world/TrashMotion.h"

#include "ballistics/BatchFactory.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/math/Angles.h"
#include "platform/mission/Mission.h"
#include "platform/win/Rand.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Air drag of a tumbling piece: k = this x radius² x speed².
constexpr float kTrashDrag = 0.9420001f;
constexpr float kMinDirection = 0.001f;

// A piece keeps the velocity it is launched with in its own item.
template <class Item> void keepPieceVelocity(uint8_t* record, const float velocity[3])
{
    // With a null record or velocity nothing is written, and the item keeps the velocity it
    // already has.
    if (record && velocity)
        std::memcpy(reinterpret_cast<Item*>(record)->m_Velocity, velocity, 3 * sizeof(float));
}

float spreadValue(float spread)
{
    // The draw divided by its largest value runs from 0 to 1 with both ends reachable: for a
    // spread of 2, a draw of 0 gives -2 and the largest draw gives 2.
    return -spread + 2.0f * spread * static_cast<float>(win::rand()) / win::RAND_MAX15;
}

using Math::cross;

bool normalise(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Written as a negated test so that a NaN length is refused along with zero; v is then left as
    // it was.
    if (!(length > 0))
        return false;
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
    return true;
}
} // namespace

void setTrashVelocity(uint8_t* item, const float velocity[3], float spread)
{
    if (!item || !velocity)
        return;
    auto* trash = reinterpret_cast<SBatchTrashItem*>(item);
    // Both debris records hold their velocity at offset 80, so this cast also serves an animated
    // piece. Each axis takes its own draw.
    for (int i = 0; i < 3; ++i)
        trash->m_Velocity[i] = velocity[i] + spreadValue(spread);
}

void setTrashOrientation(uint8_t* item, float direction[3], bool randomRoll)
{
    if (!item || !direction)
        return;
    const float length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // Returning here leaves both the item's quaternion and the caller's array untouched.
    if (length <= kMinDirection)
        return;
    for (int i = 0; i < 3; ++i)
        direction[i] /= length;
    const float* x = direction;
    const float ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0};
    float z[3], y[3];
    // The helper axis is the one x leans on less, so the cross product cannot vanish: for x = (0,
    // 1, 0) it is ex, while crossing with ey would give a zero z.
    cross(x, std::fabs(x[1]) > std::fabs(x[0]) ? ex : ey, z);
    normalise(z);
    // z and x are perpendicular unit vectors, so y already has length one and needs no
    // normalising.
    cross(z, x, y);
    if (randomRoll)
    {
        // Dividing by one more than the largest draw keeps the angle below a full turn, so no roll
        // is drawn twice as both zero and two pi.
        const float a = Math::kTwoPiF * static_cast<float>(win::rand()) / (win::RAND_MAX15 + 1.0f);
        const float c = std::cos(a), s = std::sin(a);
        // Both rows are computed from the old y and z, hence the temporaries; writing y in place
        // would spoil z.
        float y2[3], z2[3];
        for (int i = 0; i < 3; ++i)
        {
            y2[i] = c * y[i] + s * z[i];
            z2[i] = c * z[i] - s * y[i];
        }
        std::memcpy(y, y2, sizeof y);
        std::memcpy(z, z2, sizeof z);
    }
    quaternionOfRows(x, y, z, reinterpret_cast<SBatchItemHeader*>(item)->m_Quaternion);
}

void setTrashOrientationFromMatrix(uint8_t* item, const float matrix[3][3])
{
    if (item && matrix)
        quaternionOfRows(matrix[0], matrix[1], matrix[2], reinterpret_cast<SBatchItemHeader*>(item)->m_Quaternion);
}

CBatchTrash::CBatchTrash(CBatchFactory* factory, CBatchPool* pool) : TBatchHandlerClass(factory, pool, GOT_TRASH) {}

bool CBatchTrash::loadConfig(const CFGREADER* config)
{
    if (!CBatchHandler::loadConfig(config))
        return false;
    // A null config is not an error once the base has accepted it: the flight keys keep their
    // current values.
    if (!config)
        return true;
    m_Flight.read(*config);
    return true;
}

void CBatchTrash::initItem(uint8_t* record)
{
    CBatchHandler::initItem(record);
    auto* item = reinterpret_cast<SBatchTrashItem*>(record);
    std::memset(item->m_Velocity, 0, sizeof item->m_Velocity);
    randomTrashOrientation(item->m_Header.m_Quaternion);
    randomTrashSpin(item->m_Spin);
    item->m_uFirstTick = 1;
}

void CBatchTrash::setItemMotion(uint8_t* record, const double position[3], const float velocity[3])
{
    CBatchHandler::setItemMotion(record, position, velocity);
    keepPieceVelocity<SBatchTrashItem>(record, velocity);
}

bool CBatchTrash::updateItem(float dt, uint8_t* record)
{
    CBatchHandler::updateItem(dt, record);
    auto* item = reinterpret_cast<SBatchTrashItem*>(record);
    // The first update only clears the flag, so the piece is shown once at its launch position
    // before it moves, whatever dt is.
    if (item->m_uFirstTick)
    {
        item->m_uFirstTick = 0;
        return true;
    }
    float* v = item->m_Velocity;
    float a[3] = {0, 0, 0};
    // Without a positive mass there is neither drag nor gravity, and the piece flies on at
    // constant velocity; the test also guards the divisions by mass.
    if (m_Flight.mass > 0)
    {
        const float speed2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        const float speed = std::sqrt(speed2);
        // Negative, so that k times the unit velocity n points against the motion: radius 0.1 and
        // speed 10 give about -0.942.
        const float k = -kTrashDrag * m_Flight.radius * m_Flight.radius * speed2;
        const float n[3] = {speed > 0 ? v[0] / speed : 0.0f, speed > 0 ? v[1] / speed : 0.0f,
                            speed > 0 ? v[2] / speed : 0.0f};
        a[0] = k * n[0] * m_Flight.horizFriction / m_Flight.mass;
        // horizFriction scales the drag on x and z only; the vertical axis takes the full drag
        // plus gravity.
        a[1] = (-kTrashGravity * m_Flight.mass + k * n[1]) / m_Flight.mass;
        a[2] = k * n[2] * m_Flight.horizFriction / m_Flight.mass;
    }
    // The dot product of the next velocity with the present one is negative when this step would
    // turn the piece back. The acceleration is then replaced by one that ends at exactly zero: v =
    // 10 and a = -150 over 0.1 s would give -5, so a becomes -100.
    const float turned = (v[0] + a[0] * dt) * v[0] + (v[1] + a[1] * dt) * v[1] + (v[2] + a[2] * dt) * v[2];
    if (turned < 0 && dt > 0)
        for (int i = 0; i < 3; ++i)
            a[i] = -v[i] / dt;
    for (int i = 0; i < 3; ++i)
    {
        // The position advances by the velocity from before this step, so it must be updated ahead
        // of v.
        item->m_Header.m_Position[i] += static_cast<double>(v[i]) * dt;
        v[i] += a[i] * dt;
        item->m_Spin[i] *= kTrashSpinDecay;
    }
    turnBySpin(item->m_Header.m_Quaternion, item->m_Spin, dt);
    // The piece lives while its age times this step's dt is within the lifetime, the limit
    // included: with dt 0.5 and lifetime 2, age 4 passes and age 5 ends it.
    return static_cast<float>(item->m_Header.m_iAge) * dt <= m_Flight.lifetime;
}

CBatchTrashAnimated::CBatchTrashAnimated(CBatchFactory* factory, CBatchPool* pool)
    : TBatchHandlerClass(factory, pool, GOT_TRASH), m_pHost(factory ? factory->getHost() : nullptr)
{
    MissionManagerSpace::MissionManager* manager = missionManagerOf(m_pHost);
    m_pLandscape = manager ? manager->getDBLandscape() : nullptr;
}

bool CBatchTrashAnimated::loadConfig(const CFGREADER* config)
{
    if (!CBatchHandler::loadConfig(config))
        return false;
    if (!config)
        return true;
    m_Keys.read(*config);
    m_fDrag = config->GetVarFloat("Drag", 0.2f);
    m_fGFactor = config->GetVarFloat("GFactor", 9.8f);
    return true;
}

void CBatchTrashAnimated::initItem(uint8_t* record)
{
    CBatchHandler::initItem(record);
    auto* item = reinterpret_cast<SBatchTrashAnimatedItem*>(record);
    const float identity[4] = {0, 0, 0, 1};
    std::memcpy(item->m_Header.m_Quaternion, identity, sizeof identity);
    item->m_uStopped = 0;
    item->m_uSkipOnce = 1;
    item->m_fAge = 0;
    // The lower bound of 1 avoids a modulo by zero when no ranges are configured, giving index 0.
    // With 4 ranges a draw of 10 picks index 2.
    item->m_iRangeIndex =
        static_cast<int32_t>(drawPhysicsRandom(m_pHost) % static_cast<uint32_t>(std::max(m_Keys.ranges.count, 1)));
}

void CBatchTrashAnimated::setItemMotion(uint8_t* record, const double position[3], const float velocity[3])
{
    CBatchHandler::setItemMotion(record, position, velocity);
    keepPieceVelocity<SBatchTrashAnimatedItem>(record, velocity);
}

bool CBatchTrashAnimated::updateItem(float dt, uint8_t* record)
{
    CBatchHandler::updateItem(dt, record);
    auto* item = reinterpret_cast<SBatchTrashAnimatedItem*>(record);
    float* v = item->m_Velocity;
    double* position = item->m_Header.m_Position;
    if (!item->m_uStopped && !item->m_uSkipOnce)
    {
        const double old[3] = {position[0], position[1], position[2]};
        for (int i = 0; i < 3; ++i)
            position[i] += static_cast<double>(v[i]) * dt;
        // The old position is kept so that the ground test sees the whole step and not just its
        // end point.
        if (settleOnGround(m_pLandscape, old, position, kGroundLift))
            item->m_uStopped = 1;
    }
    // Up to kTrashFreeFlight the piece flies straight, with neither drag nor gravity. After that,
    // falling below kTrashStopSpeed stops it for good, even above the ground.
    if (!item->m_uStopped && item->m_fAge > kTrashFreeFlight)
    {
        const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (speed < kTrashStopSpeed)
        {
            v[0] = v[1] = v[2] = 0;
            item->m_uStopped = 1;
        }
        else
        {
            // The clamp keeps a long or fast step from reversing the velocity: with drag 0.2 and
            // dt 0.1, speed 10 keeps 0.8 of it, while speed 60 would give -0.2 and keeps 0.
            const float keep = std::max(1.0f - m_fDrag * speed * dt, 0.0f);
            for (int i = 0; i < 3; ++i)
                v[i] *= keep;
            v[1] -= m_fGFactor * dt;
        }
    }
    item->m_uSkipOnce = 0;
    // Tested before the age grows, so the step that reaches liveTime still counts as alive and the
    // next one ends the item. Stopped pieces age and animate too.
    if (item->m_fAge >= m_Keys.liveTime)
        return false;
    item->m_fAge += dt;
    const float value = m_Keys.argumentAt(item->m_fAge, item->m_iRangeIndex);
    // Argument values are bytes: beyond the range they stay at its end.
    const auto byte = core::limitedInt<uint8_t>(255.0f * value);
    for (int slot = 0; slot < 2; ++slot)
    {
        item->m_Header.m_auArgNumber[slot] = static_cast<uint16_t>(m_Keys.animation);
        item->m_Header.m_auArgValue[slot] = byte;
    }
    return true;
}
} // namespace SimulationSystem
