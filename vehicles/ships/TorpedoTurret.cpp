/*
 * Runs a set of torpedo tubes beside the base turret's work. An update first makes sure the tubes
 * are known, runs the base turret, steps the tubes and then recounts and publishes the loaded
 * number, so the count includes that step's launches and reloads. Firing only marks a tube as
 * launching; the tube step pushes the torpedo out over later updates and frees it. Each tube has
 * both a state and a loaded flag: the state drives the tube step and the ammunition test, the flag
 * drives the count and the choice of tube to fire.
 */
#include "vehicles/ships/TorpedoTurret.h"

#include "vehicles/ships/Ship.h"

#include "vehicles/CommObjProperties.h"

#include "ballistics/stores/Torpedo.h"

#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"
#include "collision/ShapeSet.h"

#include "objects/BodyContact.h"
#include "objects/Damage.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/math/Angles.h"
#include "platform/math/Transform.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr uint16_t kLaunchFlags = 256;
constexpr uint16_t kCodeFlags = 8;
// Half of 1/32767: added to 0.5, a win::rand() value gives a launch command between 0.5 and 1.
constexpr float kLaunchSpread = 1.0f / 65534;
constexpr float kLoadedSpread = 1.0f / 32767;
// The second line-of-fire test: from 5 m ahead along the barrel, 100 m long.
constexpr double kLineStart = 5;
constexpr double kLineLength = 100;
constexpr float kBlockedRecheck = 1;

// Three values in 0..1 as bytes 0..2 of a word.
uint32_t packCode(const double values[3], double limit, double scale)
{
    // The limit times the scale must be 0.5, as with 5 and 0.1 or 500 and 0.001, so that
    // -limit..limit fills 0..1. A value of 0 then becomes 0.5 * 255 + 0.5 = 128, the middle of the
    // byte. Larger values are cut to the limit, so positions beyond 5 m look alike.
    uint32_t word = 0;
    for (int i = 0; i < 3; ++i)
    {
        const double code = std::clamp(values[i], -limit, limit) * scale + 0.5;
        word |= static_cast<uint32_t>(core::limitedInt(code * 255 + 0.5, 0, 255, 128)) << (8 * i);
    }
    return word;
}
} // namespace

CVehicleTorpedoTurret::CVehicleTorpedoTurret(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CVehicleTurret(gid, networkType, owner)
{
}

CVehicleTorpedoTurret::~CVehicleTorpedoTurret() = default;

bool CVehicleTorpedoTurret::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CVehicleTurret::init(reader, attributes))
        return false;
    // Without a reader the tubes and settings keep the defaults of their declarations.
    if (!reader)
        return true;
    m_fLeaveSpeed = reader->GetVarFloat("torpedoLeaveSpeed", 17.0f);
    m_fMinAttackDistance = reader->GetVarFloat("minAttackDistance", 1500.0f);
    m_fApproxTurnRadius = reader->GetVarFloat("TorpedoApproxTurnRadius", 50.0f);
    // A tube no block configures has no attach site: the tube step ends there.
    for (STorpedoTube& tube : m_Tubes)
    {
        tube = STorpedoTube();
        tube.attachSite = 0;
        tube.reloadTimer = 0;
    }
    for (int i = 0; i < reader->GetAllBlocks(); ++i)
    {
        const CFGREADER* block = reader->GetBlock(i);
        if (!block || reader->GetBlockID(i, "TorpedoHolder") < 0)
            continue;
        // The block's parameter is the tube's index, counted from 0; one outside the array is
        // ignored. Indices should run on without gaps, because the tube step and the magazine
        // reload stop at the first tube that has no attach site.
        const int32_t index = core::limitedInt(std::atof(block->GetParam()), -1, kMaxTubes, -1);
        if (index < 0 || index >= kMaxTubes)
            continue;
        STorpedoTube& tube = m_Tubes[index];
        // The fresh tube is EMPTY with a reload timer of 0.01 s, so its first torpedo is loaded
        // almost at once; ReloadTime counts only for later ones.
        tube = STorpedoTube();
        tube.leaveSpeed = tube.pushSpeed = m_fLeaveSpeed;
        tube.attachSite = block->GetVarInt("AttachIdx", 20);
        tube.reloadTime = block->GetVarFloat("ReloadTime", 3.0f);
        block->GetVarFloatVector(tube.direction, 3, "Direction");
        tube.rotation = block->GetVarFloat("Rotation", 0.0f) * Math::kRadiansPerDegreeF;
        block->GetVarFloatVector(tube.pushRange, 3, "PushRange");
        block->GetVarFloatVector(tube.attachPos, 3, "AttachPos");
        tube.convex = block->GetVarString("Convex", "");
        if (tube.convex.size() > 99)
            tube.convex.resize(99);
        tube.throwSoundType = block->GetVarInt("ThrowSoundType", 0);
        tube.fireArg = block->GetVarInt("fireArgumentNum", -1);
        tube.pushSpeed = 0;
        // The highest index plus one, not the number of blocks.
        m_iConfiguredTubes = std::max(m_iConfiguredTubes, index + 1);
    }
    m_sTorpedoConfig = reader->GetVarString("TorpedoConfig", "");
    m_fBatchRocketSpeed = reader->GetVarFloat("BatchRocketSpeed", 500.0f);
    m_iBatchRocketLoads = reader->GetVarInt("BatchRocketLoads", 5);
    m_YawLimits.clear();
    // There is at least one pair in the end: without a usable count the list holds just 0..0. A
    // variable that is absent or does not have exactly two values also gives 0..0, so the pairs
    // keep their numbering.
    const int count = std::clamp(reader->GetVarInt("TotalYawLimits", 0), 0, 360);
    if (count < 1)
        m_YawLimits.emplace_back(0.0f, 0.0f);
    for (int i = 0; i < count; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "YawLimits%d", i);
        const CFGVARIABLE* var = reader->GetVar(name);
        if (var && var->AllVals == 2)
            m_YawLimits.emplace_back(var->apVal[0]->F, var->apVal[1]->F);
        else
            m_YawLimits.emplace_back(0.0f, 0.0f);
    }
    return true;
}

bool CVehicleTorpedoTurret::uninit()
{
    // Cleared before the base uninit so that no tube keeps a pointer to a torpedo that goes away
    // with the turret's children.
    for (STorpedoTube& tube : m_Tubes)
        tube.torpedo = nullptr; // children: their owner removes them
    return CVehicleTurret::uninit();
}

void CVehicleTorpedoTurret::discoverTorpedoTubes()
{
    // The search runs once and its result stays. The carrier must be attached before the first
    // call: without one the configured tubes are taken for good.
    if (m_iTubeCount >= 0)
        return;
    m_iTubeCount = 0;
    CPhysicsBody* carrier = getCarrier();
    const CFGREADER* config = carrier ? carrier->getConfig() : nullptr;
    // A carrier with a collision image names only parts it has, as its
    // rocket rails do.
    const Collision::CShapeSet* shapes = nullptr;
    if (carrier && carrier->getCollisionImage())
    {
        carrier->updateImages(carrier->getPosition(), 0, nullptr);
        shapes = carrier->getCollisionImage()->getShapeSet();
    }
    for (int i = 0; config && i < config->GetAllVars() && m_iTubeCount < kMaxTubes; ++i)
    {
        const CFGVARIABLE* var = config->GetVar(i);
        // A usable variable holds the part's name and then the three coordinates of the tube's
        // offset in that part.
        if (!var || std::strcmp(var->Name, "rocket") != 0 || var->AllVals < 4)
            continue;
        if (shapes && !shapes->findPart(var->apVal[0]->Text))
            continue;
        // A discovered tube replaces the configured one of its index whole.
        STorpedoTube& tube = m_Tubes[m_iTubeCount];
        tube = STorpedoTube();
        // No attach site means that no torpedo object is ever put in this tube by the tube step;
        // it carries only the loaded flag set below.
        tube.attachSite = 0;
        tube.reloadTime = tube.reloadTimer = tube.leaveSpeed = 0;
        tube.direction[0] = 0;
        tube.partName = std::string(var->apVal[0]->Text).substr(0, 63);
        for (int k = 0; k < 3; ++k)
            tube.offset[k] = var->apVal[1 + k]->F;
        tube.loaded = 1;
        ++m_iTubeCount;
        ++m_iLoadedCount;
    }
    // With no usable "rocket" variable the count comes from the TorpedoHolder blocks.
    if (m_iTubeCount == 0)
        m_iTubeCount = m_iConfiguredTubes;
}

bool CVehicleTorpedoTurret::isUnlimited() const { return !isAmmoLimited(); }

CShip* CVehicleTorpedoTurret::carrierShip() const
{
    // Asks for the root body, not the direct carrier, so a ship is also found when the turret sits
    // on something the ship carries.
    CPhysicsBody* carrier = getCarrier();
    return carrier ? dynamic_cast<CShip*>(const_cast<CVehicleTorpedoTurret*>(this)->getRootBody()) : nullptr;
}

bool CVehicleTorpedoTurret::hasAmmunition() const
{
    // Only a torpedo resting in its tube counts. One being pushed out does not, nor does a loaded
    // flag by itself.
    return std::any_of(std::begin(m_Tubes), std::end(m_Tubes),
                       [](const STorpedoTube& tube) { return tube.state == STorpedoTube::LOADED; });
}

float CVehicleTorpedoTurret::getTorpedoSpeed() const
{
    // The first loaded tube with a real torpedo decides; when there is none, the leave speed
    // stands in.
    for (const STorpedoTube& tube : m_Tubes)
        if (tube.state == STorpedoTube::LOADED && tube.torpedo)
            if (const auto* torpedo = dynamic_cast<const CTorpedo*>(tube.torpedo))
                return torpedo->getPrioritySpeed();
    return m_fLeaveSpeed;
}

float CVehicleTorpedoTurret::nearestYawLimit(float angle) const
{
    if (m_YawLimits.empty())
        return -1000;
    // std::fmod keeps the sign of its argument, so 360 is added and the remainder taken again:
    // -290 becomes 70.
    const auto wrap = [](float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); };
    float best = -1000, bestDistance = 1e9f;
    for (const auto& [low, high] : m_YawLimits)
    {
        // An angle inside a pair is returned as it is. This test does not wrap, so angle and pairs
        // must use the same range: with a pair of -20..20, an angle of 350 is treated as outside
        // and gives 20.
        if (angle >= low && angle <= high)
            return angle;
        // Example with the pairs 60..120 and 240..300: from 350 it is 70 degrees forward to 60 but
        // only 50 back to 300, so 300 is returned. On a tie the end found first stays.
        const float toLow = wrap(low - angle);   // forward to the pair's minimum
        const float toHigh = wrap(angle - high); // back to its maximum
        if (toLow < bestDistance)
        {
            bestDistance = toLow;
            best = low;
        }
        if (toHigh < bestDistance)
        {
            bestDistance = toHigh;
            best = high;
        }
    }
    return best;
}

// Kept on the turret and handed over at release, so a course set while the torpedo is still being
// pushed out counts as well.
void CVehicleTorpedoTurret::setCourse(const double course[3]) { std::copy(course, course + 3, m_Course); }

void CVehicleTorpedoTurret::getTubeLaunchPose(const STorpedoTube& tube, double axes[9], double point[3]) const
{
    const double* m = getWorldTransform();
    // The world matrix holds its axes in rows of four and the position from index 12. The axes are
    // the turret's in each of the cases below; only the point's source differs.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            axes[i * 3 + j] = m[i * 4 + j];
    // A torpedo in the tube gives the point by its own position, which already includes how far it
    // has been pushed.
    if (tube.torpedo)
    {
        std::copy(tube.torpedo->getPosition(), tube.torpedo->getPosition() + 3, point);
        return;
    }
    // A tube on a part of the carrier: its offset in that part's frame.
    CPhysicsBody* carrier = getCarrier();
    if (!tube.partName.empty() && carrier && carrier->getCollisionImage())
    {
        // The image is brought to the carrier's present position first, since the part's world
        // matrix is read from it below.
        carrier->updateImages(carrier->getPosition(), 0, nullptr);
        const Collision::CConvexSet* image = carrier->getCollisionImage();
        const Collision::CShapeSet* shapes = image->getShapeSet();
        const Collision::CConvex* part = shapes ? shapes->findPart(tube.partName) : nullptr;
        if (const Collision::CConvexInstance* instance = part ? image->instanceOf(part) : nullptr)
        {
            const Collision::Vec3d world = Math::transformPoint(
                Collision::Vec3d(tube.offset[0], tube.offset[1], tube.offset[2]), instance->getWorldMatrix());
            for (int i = 0; i < 3; ++i)
                point[i] = world[i];
            return;
        }
    }
    // Also reached when the named part or its instance cannot be found: the offset is then taken
    // in the turret's own axes.
    for (int j = 0; j < 3; ++j)
        point[j] = m[12 + j] + tube.offset[0] * m[j] + tube.offset[1] * m[4 + j] + tube.offset[2] * m[8 + j];
}

// --- tubes ---

void CVehicleTorpedoTurret::poseInTube(STorpedoTube& tube)
{
    if (!tube.torpedo)
        return;
    tube.torpedo->setAttachDirection(tube.direction, tube.rotation);
    const double length = Math::length3InDouble(tube.pushRange);
    float offset[3] = {0, 0, 0};
    // The offset is the pushed distance along the range's direction: for a range of (3, 4, 0), 5 m
    // long, and 2.5 m pushed it is (1.5, 2, 0). A range under 1 cm leaves it at zero and avoids
    // dividing by nothing.
    if (length >= 0.01)
        for (int j = 0; j < 3; ++j)
            offset[j] = static_cast<float>(tube.pushed * tube.pushRange[j] / length);
    tube.torpedo->setAttachOffset(offset);
}

bool CVehicleTorpedoTurret::loadTube(STorpedoTube& tube)
{
    ISimulationHost* host = getOwner();
    if (!host || m_sTorpedoConfig.empty())
        return false;
    SObjectAttr attributes;
    attributes.m_CountryID = getAttr().m_CountryID;
    // The torpedo belongs to the turret while it is in the tube; its owner id changes to the root
    // body at release.
    attributes.m_BelongsToID = getGID();
    auto* torpedo = dynamic_cast<CAttachedObject*>(host->createObject(m_sTorpedoConfig.c_str(), 0, attributes));
    if (!torpedo)
        return false;
    // A torpedo that cannot be attached is removed again, or it would stay in the world with no
    // tube holding it. The tube is left as it was.
    if (!attachChild(torpedo, tube.attachSite))
    {
        host->removeObject(torpedo);
        return false;
    }
    tube.torpedo = torpedo;
    tube.state = STorpedoTube::LOADED;
    tube.loaded = 1;
    tube.pushSpeed = tube.pushed = 0;
    tube.hidden = false;
    poseInTube(tube);
    return true;
}

void CVehicleTorpedoTurret::pushTube(STorpedoTube& tube, float dt)
{
    // Repeated in each step of the push, so the ship's timeout is held until the torpedo is out.
    if (CShip* ship = carrierShip())
        ship->holdTorpedoLaunchTimeout();
    const double length = Math::length3InDouble(tube.pushRange);
    if (tube.pushed < length && length >= 0.01)
    {
        const float old = tube.pushSpeed;
        // The acceleration is v * v / (2 * length), which reaches the leave speed just at the end
        // of the range: 17 m/s over 5 m needs 28.9 m/s2 and takes about 0.6 s.
        tube.pushSpeed += static_cast<float>(tube.leaveSpeed * tube.leaveSpeed / (2 * length) * dt);
        // Using the mean of old and new speed keeps the distance right for constant acceleration
        // whatever the step size.
        tube.pushed += (old + tube.pushSpeed) / 2 * dt;
        poseInTube(tube);
        return;
    }
    // Reached in the step after the range is used up, or at once for a tube with no push range.
    releaseTube(tube);
}

void CVehicleTorpedoTurret::releaseTube(STorpedoTube& tube)
{
    CAttachedObject* torpedo = tube.torpedo;
    if (!torpedo)
    {
        tube.state = STorpedoTube::EMPTY;
        return;
    }
    double velocity[3] = {0, 0, 0};
    const double length = Math::length3InDouble(tube.pushRange);
    if (length > 0.01)
    {
        double local[3];
        // The push range is given in the frame of the torpedo's attach site, so its direction is
        // scaled to the speed reached and then turned twice, into the turret's axes and into the
        // world's.
        for (int j = 0; j < 3; ++j)
            local[j] = tube.pushRange[j] / length * tube.pushSpeed;
        // Through the torpedo's site on the turret, then the turret's world axes.
        double site[3] = {local[0], local[1], local[2]};
        if (const SAttachSite* record = getAttachSite(torpedo))
            for (int j = 0; j < 3; ++j)
                site[j] = local[0] * record->m_SiteTransform[j] + local[1] * record->m_SiteTransform[4 + j] +
                          local[2] * record->m_SiteTransform[8 + j];
        const double* m = getWorldTransform();
        for (int j = 0; j < 3; ++j)
            velocity[j] = site[0] * m[j] + site[1] * m[4 + j] + site[2] * m[8 + j];
    }
    CPhysicsBody* root = getRootBody();
    // The torpedo keeps the motion of what carries it; a turret that is its own root has none to
    // add.
    if (root && root != this)
    {
        const float* carried = root->getVelocity();
        for (int j = 0; j < 3; ++j)
            velocity[j] += carried[j];
    }
    const double* w = torpedo->getWorldTransform();
    // The clamp keeps a rounding error just beyond 1 from turning the arcsine into NaN.
    const float pitch = std::asin(std::clamp(static_cast<float>(w[8 + 1]), -1.0f, 1.0f));
    const float axis[3] = {static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2])};
    double position[3];
    // Position, axes and site are read before the detach, while the torpedo still hangs on the
    // turret.
    std::copy(torpedo->getPosition(), torpedo->getPosition() + 3, position);
    torpedo->setBodyOwnerId(root ? root->getGID() : getGID());
    // If the detach fails, the tube keeps its torpedo and returns to LOADED, with no motion or
    // course set.
    if (!torpedo->detachFromCarrier())
    {
        tube.state = STorpedoTube::LOADED;
        return;
    }
    tube.state = STorpedoTube::EMPTY;
    // Out of a tube over the deck it would drop onto its own ship: the ship
    // (and all it carries) is exempt from its collision until it is armed.
    torpedo->setIgnoreCollisionId(root ? root->getGID() : getGID());
    const float v[3] = {static_cast<float>(velocity[0]), static_cast<float>(velocity[1]), static_cast<float>(velocity[2])};
    torpedo->setMotionWithRoll(position, v, axis, -pitch);
    torpedo->unfreeze();
    if (auto* running = dynamic_cast<CTorpedo*>(torpedo))
        running->setCourse(m_Course);
    tube.torpedo = nullptr;
}

void CVehicleTorpedoTurret::stepTorpedoTubes(float dt)
{
    const bool unlimited = isUnlimited();
    CPhysicsBody* carrier = getCarrier();
    const CDamage* damage = carrier ? getDamagePart(carrier) : nullptr;
    // A destroyed turret part stops the tubes where they are: no reload and no further push, even
    // halfway through a launch. Torpedoes still in their tubes are hidden.
    if (damage && damage->isVulnerable() && damage->getHealth() <= 0)
    {
        for (STorpedoTube& tube : m_Tubes)
            if (tube.torpedo)
                tube.hidden = true;
        return;
    }
    for (STorpedoTube& tube : m_Tubes)
    {
        // Ends the loop rather than skipping, so tubes behind the first one without an attach site
        // are not stepped.
        if (tube.attachSite < 1)
            break;
        switch (tube.state)
        {
        case STorpedoTube::EMPTY:
            if (tube.reloadTimer > 0)
            {
                tube.reloadTimer -= dt;
                if (tube.reloadTimer <= 0)
                {
                    tube.reloadTimer = 0;
                    // The result is not needed: after a failure the tube is still EMPTY with its
                    // timer at 0, so unlimited ammunition starts a new wait and tries again.
                    loadTube(tube);
                }
            }
            else if (unlimited)
                tube.reloadTimer = tube.reloadTime;
            break;
        case STorpedoTube::LOADED:
            tube.hidden = false;
            break;
        case STorpedoTube::LAUNCHING:
            pushTube(tube, dt);
            break;
        default:
            break;
        }
    }
}

void CVehicleTorpedoTurret::countLoaded()
{
    int32_t loaded = 0;
    for (const STorpedoTube& tube : m_Tubes)
        loaded += tube.loaded ? 1 : 0;
    // Replaces the running count from the discovery, so the number cannot drift from the flags.
    m_iLoadedCount = loaded;
}

// --- the gun cycle ---

bool CVehicleTorpedoTurret::secondLineOfFireClear()
{
    // The first matrix row is the barrel direction. It is normalised so that the start lies 5 m
    // and the end 105 m from the turret.
    const double* m = getWorldTransform();
    double axis[3] = {m[0], m[1], m[2]};
    const double l = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (l > 0)
        for (double& x : axis)
            x /= l;
    const double from[3] = {m[12] + axis[0] * kLineStart, m[13] + axis[1] * kLineStart, m[14] + axis[2] * kLineStart};
    const double to[3] = {from[0] + axis[0] * kLineLength, from[1] + axis[1] * kLineLength,
                          from[2] + axis[2] * kLineLength};
    // Checks the bodies that carry the turret, from its parent up to the root; the turret itself
    // and other objects are not tested here.
    for (CPhysicsBody* body = getParent(); body; body = body->getParent())
    {
        SContactPoint hit{};
        if (body->intersectSegment(from, to, &hit, 1, static_cast<float>(kLineLength), 0) > 0)
            return false;
    }
    return true;
}

void CVehicleTorpedoTurret::stepMainGun(float timeStep)
{
    const bool loaded = hasAmmunition();
    // Capped at the spacing, which is enough for the test below. It starts at 0, so the first
    // launch also waits 15 s.
    m_fSinceLaunch = std::min(m_fSinceLaunch + timeStep, kLaunchSpacing);
    const bool launching = std::any_of(std::begin(m_Tubes), std::end(m_Tubes),
                                       [](const STorpedoTube& tube) { return tube.state == STorpedoTube::LAUNCHING; });
    // One torpedo at a time: a tube still pushing blocks the next round even when others are
    // loaded.
    m_Main.roundReady = loaded && !launching && m_fSinceLaunch >= kLaunchSpacing;
    if (!loaded)
    {
        m_Main.roundReady = false;
        // No tube is in the LOADED state, but some still carry the flag; the recharge timer does
        // not run in that case.
        if (m_iLoadedCount > 0)
            m_Main.burstLoaded = true;
        else if (m_Main.timer >= m_Main.currentRecharge)
        {
            // The discovered tubes reload as a salvo.
            const bool limited = !isUnlimited();
            if (m_iTubeCount > 0 && (!limited || m_iBatchRocketLoads > 0))
            {
                if (limited)
                    --m_iBatchRocketLoads;
                for (int i = 0; i < m_iTubeCount && i < kMaxTubes; ++i)
                    if (m_Tubes[i].attachSite < 1)
                        m_Tubes[i].loaded = 1;
            }
            // The wait starts again even if no load was left, so the test is repeated once per
            // recharge time, not in each step.
            m_Main.timer = 0;
            m_Main.currentRecharge = nextRecharge(m_Main);
        }
        else
            m_Main.timer += timeStep;
    }
    if (!m_Main.roundReady || m_fMainTrigger == 0)
        return;
    if (m_bLineOfFireCheck && !checkLineOfFire(timeStep, 5, 25))
        return;
    if (getCarrier())
    {
        m_bLineOfFireClear = secondLineOfFireClear();
        if (!m_bLineOfFireClear)
        {
            // A blocked barrel sets a delay of one second and keeps the round ready, so nothing is
            // spent.
            m_fLineOfFireDelay = kBlockedRecheck;
            return;
        }
    }
    sendShotPacket();
    fireMainRound();
    if (!m_Main.soundLooped)
        m_bMainFired = true;
    m_Main.roundReady = false;
    m_Main.soundHold += m_Main.roundInterval;
}

void CVehicleTorpedoTurret::fireMainRound()
{
    CPhysicsBody* carrier = getCarrier();
    // A network copy neither picks a tube nor sends launch commands from here; updateReplicaImage
    // notices its launches from the falling count.
    if (!carrier || isNetReplica())
        return;
    STorpedoTube* tube = nullptr;
    // Tubes fire in index order, the lowest loaded one first.
    for (STorpedoTube& candidate : m_Tubes)
        if (candidate.loaded)
        {
            tube = &candidate;
            break;
        }
    if (!tube)
        return;
    double axes[9], point[3];
    getTubeLaunchPose(*tube, axes, point);
    // Position and barrel velocity in the carrier's frame.
    const double* c = carrier->getWorldTransform();
    const double* p = carrier->getPosition();
    const double d[3] = {point[0] - p[0], point[1] - p[1], point[2] - p[2]};
    double local[3], barrel[3];
    for (int i = 0; i < 3; ++i)
    {
        // Products with the carrier's axis rows turn the world offset into carrier coordinates;
        // the barrel direction below is turned the same way and then scaled to a speed.
        local[i] = d[0] * c[i * 4] + d[1] * c[i * 4 + 1] + d[2] * c[i * 4 + 2];
        barrel[i] = (axes[0] * c[i * 4] + axes[1] * c[i * 4 + 1] + axes[2] * c[i * 4 + 2]) * m_fBatchRocketSpeed;
    }
    tube->state = STorpedoTube::LAUNCHING;
    // The flag falls now, so the count drops at the start of the push, while the torpedo object
    // stays in the tube until release.
    tube->loaded = 0;
    setCommandValue(CMD_TORPEDO_LAUNCH_POS, packCode(local, 5, 0.1), kCodeFlags);
    setCommandValue(CMD_TORPEDO_LAUNCH_VEL, packCode(barrel, 500, 0.001), kCodeFlags);
    CShip* ship = dynamic_cast<CShip*>(carrier);
    const double* at = getPosition();
    // The launch command and the tube's animation argument are held back when the water at the
    // turret stands above it. The torpedo is launched either way. A carrier that is not a ship
    // counts as above water.
    if (!ship || !(ship->getWaterHeightCached(at[0], at[2]) > at[1]))
    {
        setCommand(CMD_TORPEDO_LAUNCH, 0.5f + static_cast<float>(win::rand()) * kLaunchSpread, kLaunchFlags);
        if (tube->fireArg >= 0)
            m_Animation[0].fireArg = tube->fireArg;
    }
    m_fSinceLaunch = 0;
    ++m_iShotCount;
}

void CVehicleTorpedoTurret::stepMagazines(float timeStep)
{
    const bool busy = std::any_of(std::begin(m_Tubes), std::end(m_Tubes), [](const STorpedoTube& tube) {
        return tube.state == STorpedoTube::LOADED || tube.state == STorpedoTube::LAUNCHING;
    });
    // A magazine is worked on only while no tube holds or launches a torpedo, so limited
    // ammunition brings one torpedo at a time.
    if (m_Main.roundReady || m_Main.burstLoaded || m_iReservedMagazines <= 0 || m_Cover.value > 0 || busy)
        return;
    const float n = static_cast<float>(m_iReservedMagazines);
    const float total = static_cast<float>(m_iMaxReservedMagazines);
    const float r = m_fReloadMagazineTime;
    if (total <= 0)
        return;
    // The timer runs on over the whole reserve and each magazine owns a slice of it. With 4
    // magazines of 60 s, the fourth left spans 0 to 60 and the third 60 to 120. The clamp keeps
    // the timer inside the current slice.
    const float low = (1 - n / total) * total * r;
    const float high = (1 - (n - 1) / total) * total * r;
    m_fMagazineTimer = std::clamp(m_fMagazineTimer + timeStep, low, high);
    // A reload time of 0 makes both bounds 0, so the magazine is ready at once.
    if (m_fMagazineTimer >= high)
    {
        for (STorpedoTube& tube : m_Tubes)
        {
            if (tube.attachSite < 1)
                break;
            if (tube.state == STorpedoTube::EMPTY)
            {
                tube.reloadTimer = 0;
                loadTube(tube);
                // One magazine fills one tube, the first empty one.
                break;
            }
        }
        --m_iReservedMagazines;
    }
    // Shows the used part of the total reload time, 0.5 after two of four magazines; skipped for a
    // zero time, which would divide by zero.
    if (r != 0)
        m_fReservedMagazinesValue = m_fMagazineTimer / (total * r);
}

// --- the step ---

void CVehicleTorpedoTurret::update(float timeStep)
{
    // Comes before the base update so that the tube count is settled before the turret's own step.
    discoverTorpedoTubes();
    CVehicleTurret::update(timeStep);
    stepTorpedoTubes(timeStep);
    countLoaded();
    // The random part lets this value change from step to step while the count stays the same; the
    // next command carries the bare count.
    setCommand(CMD_TORPEDO_LOADED, static_cast<float>(m_iLoadedCount) + static_cast<float>(win::rand()) * kLoadedSpread,
               kCodeFlags);
    setCommand(CMD_TORPEDO_LOADED_NOW, static_cast<float>(m_iLoadedCount), 2);
    m_fFireworksValue = m_iTubeCount > 0 ? static_cast<float>(m_iLoadedCount) / m_iTubeCount : 0.001f;
}

void CVehicleTorpedoTurret::updateReplicaImage(float timeStep)
{
    CVehicleTurret::updateReplicaImage(timeStep);
    discoverTorpedoTubes();
    float loaded = 0, now = 0;
    int32_t raw = 0;
    // Commands carry the bits of a float in an integer, so they are copied over, not converted.
    if (getCommand(CMD_TORPEDO_LOADED, &raw))
        std::memcpy(&loaded, &raw, sizeof loaded);
    const int32_t c = core::limitedInt(loaded, 0, kMaxTubes, 0);
    // A lower count than before means that a tube was fired, so the launch command is raised
    // locally. The old count must still be in place for this comparison.
    if (c < m_iLoadedCount)
        setCommand(CMD_TORPEDO_LAUNCH, 0.5f + static_cast<float>(win::rand()) * kLaunchSpread, kLaunchFlags);
    m_iLoadedCount = c;
    if (getCommand(CMD_TORPEDO_LOADED_NOW, &raw))
    {
        std::memcpy(&now, &raw, sizeof now);
        // A bare count of zero has the last word over the value with the random part.
        if (now == 0)
            m_iLoadedCount = 0;
    }
    // The half keeps the value off both ends: with 4 tubes, none loaded gives 0.1, two give 0.5
    // and four give 0.9.
    m_fFireworksValue = m_iTubeCount >= 1 ? (m_iLoadedCount + 0.5f) / (m_iTubeCount + 1) : 0.001f;
}
} // namespace SimulationSystem
