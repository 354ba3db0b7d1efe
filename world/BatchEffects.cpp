// Batch effects: fireworks rockets and free effects.
#include "world/BatchEffects.h"
#include "world/TrashMotion.h"

#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Transform.h"

#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr float kGravity = 9.8f;
// The smoke fades over this share of the lifetime.
constexpr float kSmokeShare = 0.9f;
constexpr float kReleasedMinDelay = 0.001f;

using Math::length3;
} // namespace

CBatchRocketFireworks::CBatchRocketFireworks(CBatchFactory* factory, CBatchPool* pool)
    : TBatchHandlerClass(factory, pool, GOT_ROCKET_FIREWORKS)
{
}

bool CBatchRocketFireworks::loadConfig(const CFGREADER* config)
{
    if (!CBatchHandler::loadConfig(config))
        return false;
    // Without a configuration the member defaults stay in force.
    if (!config)
        return true;
    m_fAccel = config->GetVarFloat("accel", 150.0f);
    m_Flight.read(*config);
    m_iSmokeArg = config->GetVarInt("smokeArg", 50210);
    m_bHoldOrientation = config->GetVarBoolean("HoldOrientation", false);
    return true;
}

void CBatchRocketFireworks::initItem(uint8_t* record)
{
    CBatchHandler::initItem(record);
    auto* item = reinterpret_cast<SBatchFireworksItem*>(record);
    std::memset(item->m_Velocity, 0, sizeof item->m_Velocity);
    // The flag is copied into the record because launchItem is static and cannot read the
    // handler's setting.
    item->m_uHoldOrientation = m_bHoldOrientation ? 1 : 0;
    const float identity[4] = {0, 0, 0, 1};
    std::memcpy(item->m_Header.m_Quaternion, identity, sizeof identity);
}

void CBatchRocketFireworks::orientAlong(uint8_t* record, const float v[3])
{
    auto* item = reinterpret_cast<SBatchFireworksItem*>(record);
    // Zero speed gives no direction, and the negated test catches NaN too; the record then keeps
    // its former orientation.
    const float speed = length3(v);
    if (!(speed > 0))
        return;
    const float x[3] = {v[0] / speed, v[1] / speed, v[2] / speed};
    // v x (0, 1, 0); left as it is when it has no length.
    float z[3] = {-v[2], 0.0f, v[0]};
    const float zl = length3(z);
    if (zl > 0)
        for (float& c : z)
            c /= zl;
    // For v = (10, 0, 0), x is (1, 0, 0), z becomes (0, 0, 1) and this product gives y = (0, 1,
    // 0), so level flight keeps y up.
    float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    const float yl = length3(y);
    if (yl > 0)
        for (float& c : y)
            c /= yl;
    quaternionOfRows(x, y, z, item->m_Header.m_Quaternion);
}

void CBatchRocketFireworks::setItemMotion(uint8_t* record, const double position[3], const float velocity[3])
{
    CBatchHandler::setItemMotion(record, position, velocity);
    // With no velocity the item is only placed; velocity, thrust and orientation stay as they
    // were.
    if (!velocity)
        return;
    const float launch[4] = {velocity[0], velocity[1], velocity[2], 0};
    launchItem(record, launch, 0, nullptr);
}

void CBatchRocketFireworks::launchItem(uint8_t* record, const float velocity[4], float, const float* thrust)
{
    if (!record || !velocity)
        return;
    auto* item = reinterpret_cast<SBatchFireworksItem*>(record);
    for (int i = 0; i < 3; ++i)
        item->m_Velocity[i] = velocity[i];
    // A given thrust is stored unscaled, since updateItem normalises it and its length has no
    // effect. Without one, a launch at zero speed stores a zero thrust, which adds no
    // acceleration.
    if (thrust)
    {
        for (int i = 0; i < 3; ++i)
            item->m_Thrust[i] = thrust[i];
    }
    else
    {
        const float speed = length3(velocity);
        for (int i = 0; i < 3; ++i)
            item->m_Thrust[i] = speed > 0 ? velocity[i] / speed : 0.0f;
    }
    // Must happen here, after the velocity is stored: updateItem does not turn rockets that hold
    // their orientation.
    if (item->m_uHoldOrientation)
        orientAlong(record, item->m_Velocity);
}

bool CBatchRocketFireworks::updateItem(float dt, uint8_t* record)
{
    // The base result is dropped; the lifetime test at the end alone decides what is returned.
    CBatchHandler::updateItem(dt, record);
    auto* item = reinterpret_cast<SBatchFireworksItem*>(record);
    float* v = item->m_Velocity;
    float t[3] = {item->m_Thrust[0], item->m_Thrust[1], item->m_Thrust[2]};
    const float tl = length3(t);
    if (tl > 0)
        for (float& c : t)
            c /= tl;
    // Moves with the velocity from before this tick's change.
    for (int i = 0; i < 3; ++i)
        item->m_Header.m_Position[i] += static_cast<double>(v[i]) * dt;
    const int32_t age = item->m_Header.m_iAge;
    // Compares the speed the charge could have given so far with the actual speed. At age 50, dt
    // 0.02 and accel 150 that is 150 m/s, so a rocket at 150 m/s or slower coasts. Gravity acts
    // only in this branch, not under thrust.
    if (static_cast<float>(age) * dt * m_fAccel >= length3(v))
        v[1] -= kGravity * dt; // the charge is spent: it coasts
    else
        for (int i = 0; i < 3; ++i)
            v[i] += m_fAccel * t[i] * dt;
    if (!m_bHoldOrientation)
        orientAlong(record, v);
    // The step added runs from 25 to 254 with the age and the byte wraps, so the value jumps
    // about: at age 10 a value of 240 becomes 240 + 35 - 256 = 19.
    item->m_Header.m_auArgNumber[0] = kFlickerArgument;
    item->m_Header.m_auArgValue[0] =
        static_cast<uint8_t>(item->m_Header.m_auArgValue[0] + static_cast<uint8_t>((age % 230) + 25));
    item->m_Header.m_auArgNumber[1] = static_cast<uint16_t>(m_iSmokeArg);
    const float r = kSmokeShare * m_Flight.lifetime;
    const float lived = static_cast<float>(age) * dt;
    // With a lifetime of 10 s the fade lasts 9 s: at 4.5 s the value is 128, and for the last
    // second it is 0. The r > 0 test guards the division.
    item->m_Header.m_auArgValue[1] =
        lived < r && r > 0 ? static_cast<uint8_t>(std::floor((r - lived) / r * 255.0f + 0.5f)) : 0;
    return lived <= m_Flight.lifetime;
}

CBatchFreeEffect::CBatchFreeEffect(CBatchFactory* factory, CBatchPool* pool)
    : TBatchHandlerClass(factory, pool, GOT_FREEEFFECT)
{
}

bool CBatchFreeEffect::loadConfig(const CFGREADER* config)
{
    // Both delays are stored before the base runs, so they are kept even if it returns false.
    if (config)
    {
        m_fDestroyDelay = config->GetVarFloat("DestroyDelay", 0.0f);
        m_fInitDestroyDelay = config->GetVarFloat("InitDestroyDelay", 0.0f);
    }
    return CBatchHandler::loadConfig(config);
}

void CBatchFreeEffect::initItem(uint8_t* record)
{
    CBatchHandler::initItem(record);
    auto* item = reinterpret_cast<SBatchFreeEffectItem*>(record);
    // Each record counts down its own copy, so the handler's configured delay stays intact for
    // later items.
    item->m_fDestroyDelay = m_fDestroyDelay;
    item->m_fInitDestroyDelay = m_fInitDestroyDelay;
}

bool CBatchFreeEffect::updateItem(float dt, uint8_t* record)
{
    CBatchHandler::updateItem(dt, record);
    auto* item = reinterpret_cast<SBatchFreeEffectItem*>(record);
    // Until release the delay is not touched, so the effect can live for any length of time.
    if (!item->m_uReleased)
        return true;
    // Tested before the subtraction: a delay of 0 ends the item at its first released update,
    // while 0.05 s at dt 0.02 lasts three updates and ends at the fourth.
    if (item->m_fDestroyDelay < kReleasedMinDelay)
        return false;
    item->m_fDestroyDelay -= dt;
    return true;
}
} // namespace SimulationSystem
