// The batch explosion handler: configuration, variants, placement,
// attachment to bodies and the per-step animation, drift and ground image.
#include "ballistics/BatchExplosion.h"

#include "ballistics/BatchFactory.h"
#include "ballistics/BatchHost.h"
#include "ballistics/VectorMath.h"

#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/core/TickRate.h"
#include "platform/mission/Mission.h"
#include "platform/mission/PhysicsRandom.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using namespace BallisticsMath;

namespace
{
// Seconds past the start delay, not past the item's creation.
constexpr float kGroundImageDelay = 0.15f;
constexpr float kMaxLean = 0.707f; // cos 45°

// The header's quaternion is a second copy of the item's rotation, taken from the upper 3 × 3 of
// m_Orientation. Nothing else here keeps the two in step, so code that rewrites the rows must call
// this afterwards; orientAlong and setRow leave that to their callers.
void setQuaternion(SBatchExplosionItem* item)
{
    const float m[3][3] = {{item->m_Orientation[0][0], item->m_Orientation[0][1], item->m_Orientation[0][2]},
                           {item->m_Orientation[1][0], item->m_Orientation[1][1], item->m_Orientation[1][2]},
                           {item->m_Orientation[2][0], item->m_Orientation[2][1], item->m_Orientation[2][2]}};
    matrixToQuaternion(m, item->m_Header.m_Quaternion);
}

void setRow(SBatchExplosionItem* item, int row, const float v[3])
{
    for (int i = 0; i < 3; ++i)
        item->m_Orientation[row][i] = v[i];
    item->m_Orientation[row][3] = 0;
}

// The frame with the axis as row axisRow (0 or 1), the other two an
// orthonormal right-handed pair from the coordinate axis least parallel to
// it, then turned about the axis by a random angle.
void orientAlong(SBatchExplosionItem* item, int axisRow)
{
    // The axis must be unit length: the projection below removes exactly its share of the helper
    // only then. The helper is x or y, whichever has the smaller component in the axis. That
    // component is at most about 0.707, so what remains is at least about 0.707 long and can be
    // normalised. For a vertical axis (0, 1, 0) the helper is x, d is 0 and other is x itself.
    const float* a = item->m_Axis;
    const float helper[3] = {std::fabs(a[1]) > std::fabs(a[0]) ? 1.0f : 0.0f,
                             std::fabs(a[1]) > std::fabs(a[0]) ? 0.0f : 1.0f, 0.0f};
    // other: the helper made perpendicular to the axis.
    const float d = dot(helper, a);
    float other[3] = {helper[0] - d * a[0], helper[1] - d * a[1], helper[2] - d * a[2]};
    normalise(other);
    const float angle = randomTurn();
    float turned[3];
    rotate(other, a, angle, turned);
    float third[3];
    // The order of the cross product differs between the branches because the axis changes its
    // place in the frame. Swapping the operands would mirror the frame, which a quaternion cannot
    // express.
    if (axisRow == 0)
    {
        // x = axis, y = turned, z = x × y.
        cross(a, turned, third);
        setRow(item, 0, a);
        setRow(item, 1, turned);
        setRow(item, 2, third);
    }
    else
    {
        // y = axis, x = turned, z = x × y.
        cross(turned, a, third);
        setRow(item, 0, turned);
        setRow(item, 1, a);
        setRow(item, 2, third);
    }
    const float origin[4] = {0, 0, 0, 1};
    for (int i = 0; i < 4; ++i)
        item->m_Orientation[3][i] = origin[i];
}
} // namespace

CBatchExplosionHandler::CBatchExplosionHandler(CBatchFactory* factory, CBatchPool* pool)
    : TBatchHandlerClass(factory, pool, GOT_EXPLOSION), m_pHost(factory ? factory->getHost() : nullptr)
{
}

bool CBatchExplosionHandler::loadConfig(const CFGREADER* config)
{
    if (!CBatchHandler::loadConfig(config))
        return false;
    // Without a configuration the handler keeps its present keys and still succeeds.
    if (!config)
        return true;
    SBlastKeys keys;
    readBlastKeys(config, keys);
    // readBlastKeys has reset the ranges to their defaults, so the earlier ones must be copied
    // over before m_Keys is replaced. On a first load the earlier ones are the defaults too.
    if (!keys.m_bRanges)
    {
        keys.m_iRangeCount = m_Keys.m_iRangeCount;
        keys.m_fRangeMin = m_Keys.m_fRangeMin;
        keys.m_fRangeMax = m_Keys.m_fRangeMax;
        keys.m_fRangeStep = m_Keys.m_fRangeStep;
    }
    m_Keys = keys;
    m_fFragmentMass = config->GetVarFloat("FragmentMass", 0.001f);
    // The share of drift speed kept per update: an attenuation of 0.025 gives 0.975. The clamp
    // stops a value above 1 from reversing the drift and a negative one from speeding it up.
    m_fSpeedKeep = std::clamp(1.0f - config->GetVarFloat("SpeedAttenuation", 0.025f), 0.0f, 1.0f);
    // Cleared first so that loading again replaces the names instead of adding to them.
    m_GroundImages.clear();
    for (int i = 0; i < config->GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = config->GetVar(i);
        if (var && config->GetVarID(i, "GroundImage") == 0 && var->AllVals > 0)
            m_GroundImages.emplace_back(var->apVal[0]->Text);
    }
    return true;
}

void readBlastKeys(const CFGREADER* config, SBlastKeys& keys)
{
    // The reset comes before the null check, so a caller without a configuration still gets
    // defaults and not stale keys.
    keys = SBlastKeys{};
    if (!config)
        return;
    keys.m_bHaveDirection = config->GetVarInt("HaveDirection", 0) != 0;
    keys.m_fRadius = config->GetVarFloat("Radius", 0.0f);
    keys.m_fLiveTime = config->GetVarFloat("LiveTime", 6.0f);
    keys.m_fAnimationTime = config->GetVarFloat("AnimationTime", 1.0f);
    keys.m_fTntEquivalent = config->GetVarFloat("TNT_equ", 0.0f);
    keys.m_fShrapnelQuantity = config->GetVarFloat("ShrapnelQuantity", 0.0f);
    // A blast without a radius has no sphere damage whatever the key says. The armour parameters
    // are still read in that case, but both descriptions stay disabled, and the handler's getters
    // then answer null.
    const bool sphere = keys.m_fRadius > 0 && config->GetVarBoolean("SphereHitDamage", true);
    keys.m_Spec1.m_bEnabled = Kestrin::CBullet::readArmorParameters(config, sphere, Kestrin::ARMOR_KIND_BLAST,
                                                                     keys.m_Spec1.m_Parameters, true) == 0 &&
                              sphere;
    keys.m_Spec2.m_bEnabled = Kestrin::CBullet::readArmorParameters(config, sphere, Kestrin::ARMOR_KIND_FRAGMENT,
                                                                     keys.m_Spec2.m_Parameters, true) == 0 &&
                              sphere;
    keys.m_iAnimationArg = config->GetVarInt("Animation", 63700);
    if (const CFGVARIABLE* ranges = config->GetVar("Ranges", 4))
    {
        keys.m_bRanges = true;
        keys.m_iRangeCount = ranges->apVal[0]->I;
        keys.m_fRangeMin = ranges->apVal[1]->F;
        keys.m_fRangeMax = ranges->apVal[2]->F;
        keys.m_fRangeStep = ranges->apVal[3]->F;
    }
}

float blastAnimationValue(const SBlastKeys& keys, int32_t variant, float sinceStart)
{
    // An animation time of 0 or less counts as finished at once, which also avoids the division.
    // With the default range 0.01 to 0.99 over 1 s, variant 0 at 0.5 s gives 0.5 × 0.98 + 0.01 =
    // 0.5; after 1 s the value holds at 0.99.
    const float f = keys.m_fAnimationTime > 0 ? std::min(sinceStart / keys.m_fAnimationTime, 1.0f) : 1.0f;
    return f * (keys.m_fRangeMax - keys.m_fRangeMin) + keys.m_fRangeMin + static_cast<float>(variant) * keys.m_fRangeStep;
}

int32_t drawBlastVariant(MissionManagerSpace::Mission* mission, int32_t count)
{
    if (!mission || count <= 0)
        return 0;
    // A reference, so the advanced state is written back to the mission and the next draw
    // continues from it. The remainder is taken unsigned and lies in 0 to count − 1: a state of 10
    // with 4 variants gives 2.
    uint32_t& state = mission->getPhysicsRandom();
    state = MissionManagerSpace::advancePhysicsRandom(state);
    return static_cast<int32_t>(state % static_cast<uint32_t>(count));
}

const Kestrin::ArmorParameters* CBatchExplosionHandler::getArmorParametersSpec1() const
{
    return m_Keys.m_Spec1.m_bEnabled ? m_Keys.m_Spec1.m_Parameters : nullptr;
}

const Kestrin::ArmorParameters* CBatchExplosionHandler::getArmorParametersSpec2() const
{
    return m_Keys.m_Spec2.m_bEnabled ? m_Keys.m_Spec2.m_Parameters : nullptr;
}

void CBatchExplosionHandler::initItem(uint8_t* record)
{
    CBatchHandler::initItem(record);
    auto* item = reinterpret_cast<SBatchExplosionItem*>(record);
    item->m_iAttachedId = -1;
    item->m_iVariant = 0;
    // A single variant draws nothing, so such blasts leave the shared random sequence where it
    // was.
    if (m_Keys.m_iRangeCount > 1)
    {
        MissionManagerSpace::MissionManager* manager = m_pHost ? m_pHost->getMissionManager() : nullptr;
        item->m_iVariant = drawBlastVariant(manager ? manager->getMission() : nullptr, m_Keys.m_iRangeCount);
    }
    // The negative start makes isWaitingOrDone answer true until the first update, even for a
    // delay of 0.
    item->m_fElapsed = kNotStarted;
    // A random turn for an item that is never placed; placeExplosionItem replaces it.
    upTurnFrame(randomTurn(), &item->m_Orientation[0][0]);
    setQuaternion(item);
    item->m_Header.m_uFlags &= ~BATCH_SOUND_ACTIVE; // silent until the blast starts
    item->m_Header.m_uFlags |= BATCH_REPLICATE;
    item->m_iShooterId = -1;
}

float CBatchExplosionHandler::animationValue(const SBatchExplosionItem& item, float sinceStart) const
{
    return blastAnimationValue(m_Keys, item.m_iVariant, sinceStart);
}

bool CBatchExplosionHandler::updateItem(float dt, uint8_t* record)
{
    CBatchHandler::updateItem(dt, record);
    auto* item = reinterpret_cast<SBatchExplosionItem*>(record);
    // An attachment lasts for one update: the position is taken from the body's present transform,
    // then the link is dropped and the item goes on by its own drift. If the id no longer finds a
    // body, the position stays as it was.
    if (item->m_iAttachedId != -1)
    {
        CGameObject* object = m_pHost ? m_pHost->getObjectByGID(item->m_iAttachedId) : nullptr;
        if (auto* body = dynamic_cast<CPhysicsBody*>(object))
            frameToWorld(body->getWorldTransform(), item->m_AttachOffset, item->m_Header.m_Position);
        item->m_iAttachedId = -1;
    }
    // Lifts the not-started value to 0, so the first update leaves exactly dt elapsed.
    item->m_fElapsed = std::max(item->m_fElapsed, 0.0f) + dt;
    // The life counts from the end of the delay: a delay of 0.5 s and a live time of 6 s end the
    // item once 6.5 s are exceeded.
    if (item->m_fElapsed > item->m_fDelay + m_Keys.m_fLiveTime)
        return false;
    float value = 0;
    // During the delay the value stays 0 and the sound flag unset, but the drift below already
    // moves the item.
    if (item->m_fElapsed > item->m_fDelay)
    {
        item->m_Header.m_uFlags |= BATCH_SOUND_ACTIVE;
        value = animationValue(*item, item->m_fElapsed - item->m_fDelay);
        if (!m_GroundImages.empty() && !item->m_uGroundImage && item->m_fElapsed - item->m_fDelay > kGroundImageDelay)
        {
            // The generator gives 0 to 32767, so dividing by 32768 keeps the index below the size:
            // with 3 images, 16384 gives 1 and 32767 gives 2. The 64-bit product cannot overflow.
            const int index = static_cast<int>(static_cast<int64_t>(win::rand()) * static_cast<int64_t>(m_GroundImages.size()) / 32768);
            IBatchHost* host = m_pFactory ? m_pFactory->getBatchHost() : nullptr;
            if (IGroundImages* images = host ? host->getGroundImages() : nullptr)
                images->addGroundImage(m_GroundImages[static_cast<size_t>(index)].c_str(), item->m_Header.m_Position);
            // Set even when no host took the image, so an item tries once only.
            item->m_uGroundImage = 1;
        }
    }
    const auto byte = static_cast<uint8_t>(core::limitedInt<int32_t>(value * 255.0f));
    const auto argument = static_cast<uint16_t>(m_Keys.m_iAnimationArg);
    item->m_Header.m_auArgNumber[0] = argument;
    item->m_Header.m_auArgNumber[1] = argument;
    item->m_Header.m_auArgValue[0] = byte;
    item->m_Header.m_auArgValue[1] = byte;
    for (int i = 0; i < 3; ++i)
    {
        item->m_Header.m_Position[i] += item->m_Drift[i] * dt;
        // The decay applies per update and is not scaled by dt, so it depends on the step rate: at
        // 0.975 about 36 % of the speed is left after 40 updates.
        item->m_Drift[i] *= m_fSpeedKeep;
    }
    return true;
}

bool CBatchExplosionHandler::isWaitingOrDone(const SBatchExplosionItem* item)
{
    // A null item counts as done, so a caller looking for blasts to apply simply passes over it.
    if (!item)
        return true;
    return item->m_fDelay > item->m_fElapsed || item->m_uDamageApplied != 0;
}

void CBatchExplosionHandler::setDamageApplied(SBatchExplosionItem* item, bool value)
{
    if (item)
        item->m_uDamageApplied = value ? 1 : 0;
}

void CBatchExplosionHandler::placeExplosionItem(SBatchExplosionItem* item, const float* direction, const double position[3],
                                                float delay, const float* normal)
{
    if (!item || !position)
        return;
    for (int i = 0; i < 3; ++i)
        item->m_Header.m_Position[i] = position[i];
    // Static, so the configuration comes from the item's own handler; an item without a handler of
    // this class is placed by the normal.
    const auto* handler = dynamic_cast<const CBatchExplosionHandler*>(item->m_Header.m_pHandler);
    if (handler && handler->m_Keys.m_bHaveDirection)
    {
        for (int i = 0; i < 3; ++i)
            item->m_Axis[i] = direction ? -direction[i] : 0.0f;
        // The limit is on the squared length, so a direction shorter than 0.1, or a missing one,
        // falls back to the vertical. The axis then becomes the second row, not the first.
        if (dot(item->m_Axis, item->m_Axis) > 0.01f)
        {
            normalise(item->m_Axis);
            orientAlong(item, 0);
        }
        else
        {
            item->m_Axis[0] = 0;
            item->m_Axis[1] = 1;
            item->m_Axis[2] = 0;
            orientAlong(item, 1);
        }
    }
    else
    {
        if (normal && normal[1] >= 0)
        {
            float axis[3] = {normal[0], normal[1], normal[2]};
            // The y component is compared with a cosine, so the normal is expected to be unit
            // length. A steeper lean keeps its heading and is brought to 45°: (0.98, 0.2, 0)
            // becomes (0.707, 0.707, 0). A zero normal has h = 0 and ends vertical.
            if (axis[1] < kMaxLean)
            {
                const float h = std::sqrt(axis[0] * axis[0] + axis[2] * axis[2]);
                if (h > 0)
                {
                    axis[0] = kMaxLean * axis[0] / h;
                    axis[2] = kMaxLean * axis[2] / h;
                }
                axis[1] = kMaxLean;
            }
            normalise(axis);
            for (int i = 0; i < 3; ++i)
                item->m_Axis[i] = axis[i];
        }
        else
        {
            item->m_Axis[0] = 0;
            item->m_Axis[1] = 1;
            item->m_Axis[2] = 0;
        }
        orientAlong(item, 1);
    }
    setQuaternion(item);
    item->m_fDelay = delay;
}

void CBatchExplosionHandler::attachBatchItemToBody(CPhysicsBody* body, double point[3], SBatchExplosionItem* item)
{
    if (!body || !item || !point)
        return;
    // The next update puts the item at this offset on the body and then adds drift × dt. Moving
    // the point back by one tick here cancels that addition when dt is one tick, so the blast
    // starts at the point of contact on the body and not ahead of it.
    const TVec3f velocity = body->getAbsVelocity();
    for (int i = 0; i < 3; ++i)
    {
        item->m_Drift[i] = velocity[i];
        point[i] -= velocity[i] * core::kTickSeconds;
    }
    worldToFrame(body->getWorldTransform(), point, item->m_AttachOffset);
    item->m_iAttachedId = body->getGID();
}

// Replaces the random turn about the axis with a fixed one, so it must follow placeExplosionItem,
// which sets m_Axis and would overwrite these rows. The first row is the reference with its share
// along the axis removed; it needs no normalising, being the product of two perpendicular unit
// vectors. The reference must not be parallel to the axis, since their cross product then has no
// direction.
void CBatchExplosionHandler::orientWithReference(SBatchExplosionItem* item, const float reference[3])
{
    if (!item || !reference)
        return;
    float third[3];
    cross(reference, item->m_Axis, third);
    normalise(third);
    float first[3];
    cross(item->m_Axis, third, first);
    setRow(item, 0, first);
    setRow(item, 1, item->m_Axis);
    setRow(item, 2, third);
    setQuaternion(item);
}
} // namespace SimulationSystem
