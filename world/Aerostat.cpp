/*
 * Simulates a tethered balloon: buoyancy, the winched cord, contacts, touchdown, and the state
 * handed to the renderer. init() reads the settings and gives only the owner's balloon a flight
 * model; a network copy has none, so its update() ends before the physics. onContact() adds forces
 * and moments to running sums, and the next physicsStep() on a living balloon feeds them to the
 * model and clears them. setPosition() fixes the anchor and the cord length, and a later update()
 * sends the anchor to the other peers, where readAnchor() stores it.
 */
#include "world/Aerostat.h"
#include "world/GroundHeight.h"

#include "collision/bodies/Rope.h"

#include "collision/Convex.h"
#include "collision/RigidBody.h"
#include "collision/ConvexSet.h"
#include "collision/ShapeSet.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"
#include "platform/math/Transform.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetPacket.h"
#include "platform/physics/Aerostat.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr float kMaxCord = 1500.0f;
constexpr float kCordWithoutTerrain = 100.0f;
constexpr double kHookSearchRadius = 20.0;
constexpr const char* kDefaultRope = "LuaScripts\\WorldObjects\\Ropes\\Rope1600.txt";

using Math::cross;
using Math::dot;

// Reads into a local copy first, so a missing key or a failed read leaves the caller's default in
// out untouched.
bool readPoint(const CFGREADER* config, const char* key, float out[3])
{
    float v[3] = {out[0], out[1], out[2]};
    const CFGVARIABLE* var = config->GetVar(key);
    if (!var || !config->GetVarFloatVector(v, 3, key))
        return false;
    std::memcpy(out, v, sizeof v);
    return true;
}

// I^-1 u for a body whose principal moments lie along the rows of its
// orientation (world frame).
void applyInverseInertia(const double rows[9], const double moments[3], const double u[3], double out[3])
{
    out[0] = out[1] = out[2] = 0;
    for (int i = 0; i < 3; ++i)
    {
        // An axis whose moment is zero, negative or NaN is left out, as if the body could not turn
        // about it. With unit rows, moments (2, 4, 0) and u = (2, 4, 5) the result is (1, 1, 0).
        if (!(moments[i] > 0))
            continue;
        const double s = dot(u, &rows[3 * i]) / moments[i];
        for (int j = 0; j < 3; ++j)
            out[j] += s * rows[3 * i + j];
    }
}

// n . ((I^-1 (r x n)) x r)
double angularTerm(const double rows[9], const double moments[3], const double r[3], const double n[3])
{
    // This is the share that rotation adds to the inverse mass felt at a contact point. A lever of
    // 2 at right angles to the normal with a moment of 4 gives 2 * 2 / 4 = 1; a normal through the
    // centre gives 0.
    double rn[3], ir[3], c[3];
    cross(r, n, rn);
    applyInverseInertia(rows, moments, rn, ir);
    cross(ir, r, c);
    return dot(n, c);
}
} // namespace

CAerostat::CAerostat(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CControlled(gid, networkType, owner, GOT_AEROSTAT)
{
    setObjName("CAerostat");
}

CAerostat::~CAerostat() = default;

bool CAerostat::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (CControlled::init(config, attributes))
    {
        CDamageCommObj::init(config, this);
        readPoint(config, "GeometryCenter", m_GeometryCentre);
        float forceCentre[3] = {0, 0, 0};
        if (readPoint(config, "ForceCenter", forceCentre))
            for (int i = 0; i < 3; ++i)
                m_ForceCentre[i] = forceCentre[i];
        readPoint(config, "BottomPoint", m_BottomPoint);
        m_fCordSpeed = m_fCurrentCordSpeed = config->GetVarFloat("CordSpeed", 10.0f);
        m_fMinCordLength = config->GetVarFloat("CordMinLength", 50.0f);
        m_fSphereRadius = config->GetVarFloat("ObjectSphereRadius", 30.0f);
        m_fDropHeight = config->GetVarFloat("BallonDropHeight", 10.0f);
        m_fVolume = config->GetVarFloat("Volume", 0.0f);
        m_fGasLossSpeed = config->GetVarFloat("DecreaseLifeSpeed", 0.2f);
        m_fDeadLife = config->GetVarFloat("DeadLife", 0.7f);
        m_fFireDuration = m_fFireTimer = config->GetVarFloat("DownFire", 30.0f);
        m_sExplosionPath = config->GetVarString("Explosion", "");
        m_sRopePath = config->GetVarString("Rope", kDefaultRope);
        m_bSearchAnchor = config->GetVarBoolean("SearchAnchor", false);
    }
    m_pAtmosphere = Kestrin::CAtmosphere::instance();
    // The terrain is built once and kept if init() runs again before uninit().
    if (!m_pTerrain)
    {
        m_pTerrain = std::make_unique<Kestrin::CEarth_Terrain>();
        MissionManagerSpace::MissionManager* missions = missionManagerOf(getOwner());
        m_pTerrain->init(missions ? missions->getDBLandscape() : nullptr);
    }
    if (!m_pTerrainPoint)
        m_pTerrainPoint = std::make_unique<Kestrin::CTerrainPoint>();
    // A copy stops here with m_pModel and m_pDynamicBody null. Methods that run on both sides must
    // test them and fall back on the body's own world matrix or mass.
    if (isNetReplica())
        return true;

    // The object's name picks the flight model by exact match; a name not listed makes init()
    // fail.
    const std::string name = getName().c_str();
    if (name == "Caquot" || name == "AeType")
        m_pModel = std::make_unique<Kestrin::CAerostat_Caquot>();
    else if (name == "Drachen" || name == "Parseval")
        m_pModel = std::make_unique<Kestrin::CAerostat_Drachen>();
    else if (name == "M1-VLA")
        m_pModel = std::make_unique<Kestrin::CAerostat_M1_VLA>();
    else
        return false;
    m_pModel->init(Kestrin::SDebris{});
    m_pModel->setTerrain(m_pTerrain.get());
    m_pModel->setAtmosphere(m_pAtmosphere);
    m_pDynamicBody = m_pModel->getPointerToDynamicBody();
    return true;
}

bool CAerostat::uninit()
{
    CDamageCommObj::uninit();
    m_pTerrain.reset();
    m_pTerrainPoint.reset();
    m_pModel.reset();
    // This pointer came from the model released just above, so it must be cleared with it.
    m_pDynamicBody = nullptr;
    return CControlled::uninit();
}

void CAerostat::registerPackets()
{
    // The balloon keeps no crew saved state: only the body's slots and its anchor.
    CPhysicsBody::registerPackets();
    registerPacketSlot(AEROSTAT_SLOT_ANCHOR, this, &CAerostat::readAnchor, AEROSTAT_ANCHOR_PACKET_TYPE, true);
}

const double* CAerostat::getPosition() const
{
    // The geometry centre is carried through the world matrix, whose translation sits in elements
    // 12 to 14. With a centre of (0, 2, 0) an upright balloon at (10, 100, 5) gives (10, 102, 5).
    // The result lives in a member that the next call overwrites, so copy it if it has to last.
    const double* m = getWorldTransform();
    const float* g = m_GeometryCentre;
    for (int j = 0; j < 3; ++j)
        m_Centre[j] = g[0] * m[j] + g[1] * m[4 + j] + g[2] * m[8 + j] + m[12 + j];
    return m_Centre;
}

float CAerostat::getRadius(bool hitImage) const
{
    const float r = CControlled::getRadius(hitImage);
    // A radius of 1 or less is replaced by 15.
    return r > 1.0f ? r : 15.0f;
}

float CAerostat::getHeightAboveGround()
{
    const double* p = getPosition();
    if (m_pTerrain && m_pTerrainPoint)
    {
        // The terrain point must be moved before the height is asked for, since the query reads
        // the position from it.
        m_pTerrainPoint->setPosition(p);
        return static_cast<float>(p[1] - m_pTerrain->getGeneralSurfaceHeight(*m_pTerrainPoint));
    }
    return static_cast<float>(p[1] - groundHeightOf(getOwner(), p[0], p[2]));
}

void CAerostat::setCordTargetLength(float length)
{
    // With a minimum of 50 a request for 20 becomes 50; there is no upper limit here.
    m_fCordTargetLength = std::max(m_fMinCordLength, length);
    m_fCurrentCordSpeed = m_fCordSpeed;
}

void CAerostat::setPosition(const double position[3])
{
    if (m_pTerrain)
    {
        // The anchor goes on the ground straight below the balloon, and the cord is as long as the
        // height: at 300 over ground at 120 it is 180. A height of 2000 is held at 1500.
        const double ground = m_pTerrain->getGeneralSurfaceHeight(position[0], position[2]);
        m_Anchor[0] = position[0];
        m_Anchor[1] = ground;
        m_Anchor[2] = position[2];
        m_fCordLength = std::min(static_cast<float>(std::fabs(position[1] - ground)), kMaxCord);
    }
    else
    {
        std::memcpy(m_Anchor, position, sizeof m_Anchor);
        m_fCordLength = kCordWithoutTerrain;
    }
    // Target and length start equal, so the winch has nothing to do until a new target is set. The
    // minimum length is not applied here.
    m_fCordTargetLength = m_fCordLength;
    if (m_pDynamicBody)
        m_pDynamicBody->setPosition(position);
    // Only a flag is raised, so several moves between two updates send one packet with the last
    // anchor.
    m_bAnchorToSend = true;
    m_bAnchorKnown = true;
}

bool CAerostat::readAnchor(CNetPacket* packet)
{
    double anchor[3];
    if (!packet)
        return true;
    // All three numbers must arrive and be finite before the stored anchor changes; otherwise the
    // old one stays.
    for (double& v : anchor)
        if (!packet->take(v) || !std::isfinite(v))
            return true;
    std::memcpy(m_Anchor, anchor, sizeof anchor);
    m_bAnchorKnown = true;
    return true;
}

void CAerostat::sendAnchor()
{
    sendSlotPacket(AEROSTAT_SLOT_ANCHOR, [this](CNetPacket& packet) {
        for (double v : m_Anchor)
            packet.add(v);
    });
    m_bAnchorToSend = false;
}

void CAerostat::searchAnchor()
{
    ISimulationHost* host = getOwner();
    const CQuickVector<CPhysicsBody*>* bodies = host ? host->getBodyList() : nullptr;
    if (!bodies)
        return;
    const double* at = getPosition();
    // The first suitable body in list order is taken, not the nearest one.
    for (CPhysicsBody* candidate : *bodies)
    {
        if (!candidate || candidate == this)
            continue;
        const int32_t type = candidate->getType();
        if (type != GOT_VEHICLE && type != GOT_SHIP && type != GOT_TANK && type != GOT_PHYS_PLATFORM)
            continue;
        const double* p = candidate->getPosition();
        const double dx = p[0] - at[0], dz = p[2] - at[2];
        // Distance is measured on the ground plane, so the balloon's height does not count. An
        // offset of 12 by 16 gives 400 and is already out of reach.
        if (dx * dx + dz * dz >= kHookSearchRadius * kHookSearchRadius)
            continue;
        SObjectAttr attributes{};
        attributes.m_CountryID = 0;
        attributes.m_BelongsToID = -1;
        auto* rope = dynamic_cast<CRope*>(host->createObject(m_sRopePath.c_str(), 0, attributes));
        if (!rope)
            return; // the balloon keeps its own cord
        const Collision::CConvex* hook = nullptr;
        // Without a part of this name the rope is tied with part -1 and a zero point instead.
        if (const Collision::CConvexSet* image = candidate->getCollisionImage(); image && image->getShapeSet())
            hook = image->getShapeSet()->findPart("baloon_hook");
        const double dy = p[1] - at[1];
        rope->setLength(static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz)), true);
        const float zero[3] = {0, 0, 0};
        rope->connect(this, -1, zero, candidate, hook ? hook->getPartIndex() : -1, hook ? nullptr : zero);
        // The stored ground anchor no longer applies once a rope holds the balloon, and clearing
        // this flag stops physicsStep() from computing cord angles to it.
        m_bAnchorKnown = false;
        return;
    }
}

void CAerostat::toItemFrame(const double world[3], double out[3]) const
{
    // The caller must make sure that the model exists and has at least one item, as physicsStep()
    // does.
    const std::vector<Kestrin::CSimpleObject*>& items = m_pModel->getPointersToItems();
    items.front()->calcVector_ocsByVector_bcs(world, out);
}

void CAerostat::winchAndCord(float dt, const double position[3], double cordForce[3])
{
    const double d[3] = {position[0] - m_Anchor[0], position[1] - m_Anchor[1], position[2] - m_Anchor[2]};
    const double w = std::sqrt(dot(d, d));
    // A balloon exactly on its anchor has no cord direction; the zero vector avoids a division by
    // zero and gives no pull.
    const double u[3] = {w > 0 ? d[0] / w : 0, w > 0 ? d[1] / w : 0, w > 0 ? d[2] / w : 0};
    float& cord = m_fCordLength;
    const float target = m_fCordTargetLength;
    // The winch slows down over the last 5 m.
    m_fCurrentCordSpeed = m_fCordSpeed;
    // With a cord speed of 10 and 2 m to go, k is 0.4 and the winch runs at 4.
    const float k = 0.2f * std::fabs(cord - target);
    if (k < 1.0f)
        m_fCurrentCordSpeed *= k;
    const float step = m_fCurrentCordSpeed * dt;
    // The balloon's distance from the anchor, not the cord's length, chooses the direction.
    // Neither branch passes the target: at distance 80, target 100 and cord 150 the cord goes to
    // 100 at once.
    if (w > target)
        cord = std::max(cord - step, target);
    else
        cord = std::min(cord + step, target);
    // Beyond the cord paid out it pulls as a stiff spring, capped by size.
    double pull = target;
    // The base pull equals the target length and acts even on a slack cord. For a volume of 800
    // and 5 m of stretch the spring adds 0.1 * 800 * 5 = 400; its cap of 24000 is reached at 300
    // m.
    if (w > cord)
        pull += std::min(0.1 * m_fVolume * (w - cord), 30.0 * m_fVolume);
    for (int i = 0; i < 3; ++i)
        cordForce[i] = -pull * u[i];
}

void CAerostat::update(float dt)
{
    CControlled::update(dt);
    CDamageCommObj::simulate();
    // The test for equality makes the search run on a single tick, and it comes before the send so
    // that both happen in the same update.
    if (m_bSearchAnchor && getBodyTicks() == 2)
        searchAnchor();
    if (m_bAnchorToSend)
        sendAnchor();
    if (!m_pModel)
        return;
    gasLossStep(dt);
    physicsStep(dt);
    removalAndInfoStep(dt);
}

void CAerostat::physicsStep(float dt)
{
    const std::vector<Kestrin::CSimpleObject*>& items = m_pModel->getPointersToItems();
    if (!m_pDynamicBody || items.empty())
        return;
    Kestrin::CSimpleObject* item = items.front();
    const double* pos = m_pDynamicBody->getPosition();
    const float life = getLife();
    if (life > 0)
    {
        double force[3], moment[3];
        // The contact sums are in world axes while the item takes its forces in its own frame.
        // They are turned first and cleared afterwards, so each contact acts in one step only.
        toItemFrame(m_ForceSum, force);
        toItemFrame(m_MomentSum, moment);
        std::memset(m_ForceSum, 0, sizeof m_ForceSum);
        std::memset(m_MomentSum, 0, sizeof m_MomentSum);
        // Buoyancy shrinks with life: at half life the balloon keeps half its lift.
        const double liftWorld[3] = {0, life * kAerostatLiftPerVolume * m_fVolume, 0};
        double lift[3], arm[3];
        toItemFrame(liftWorld, lift);
        // Lift acts at the force centre, which is given in the item's frame, so the vector must
        // already be turned into that frame for the moment to come out right.
        cross(m_ForceCentre, lift, arm);
        for (int i = 0; i < 3; ++i)
        {
            force[i] += lift[i];
            moment[i] += arm[i];
        }
        // A rope or wire holding the balloon does the cord's work; the
        // buoyancy then counts once, with its moment.
        if (getLinks().empty())
        {
            double cordWorld[3], cord[3];
            winchAndCord(dt, pos, cordWorld);
            toItemFrame(cordWorld, cord);
            for (int i = 0; i < 3; ++i)
                force[i] += cord[i];
        }
        item->setExternalForce_ocs(force);
        item->setExternalMoment_ocs(moment);
    }
    if (!m_bFallen)
    {
        if (m_pAtmosphere)
        {
            // The local area and the object id are set up only around the simulation call; each
            // prepare needs its release below.
            m_pAtmosphere->prepareLocalArea(pos, m_fSphereRadius, true, true, m_pTerrain.get());
            m_pAtmosphere->setObjectId(getGID());
        }
        m_pModel->simulation(dt);
        if (m_pAtmosphere)
        {
            m_pAtmosphere->releaseLocalArea();
            m_pAtmosphere->setObjectId(0);
        }
        // This looks two steps ahead with the sphere radius as margin, so the exact test of the
        // bottom point runs only near the ground.
        if (m_pModel->getClosestDistanceToTerrainGeneralSurfaceWithMaxRoughnessDuringTheTime(2.0 * dt) <
            m_fSphereRadius)
        {
            const double bottomLocal[3] = {m_BottomPoint[0], m_BottomPoint[1], m_BottomPoint[2]};
            m_pDynamicBody->calcPosition_bcsByPosition_ocs(bottomLocal, m_GroundPoint);
            double ground[3];
            Kestrin::CNormal3D normal;
            m_pTerrain->getGeneralSurfacePoint(m_GroundPoint, ground, normal);
            // The vertical speed is stored only while the bottom point is still above the ground,
            // so at touchdown the member holds a value from an earlier step.
            if (ground[1] >= m_GroundPoint[1])
                touchDown(ground[1], normal);
            else
                m_fVerticalSpeed = static_cast<float>(m_pDynamicBody->getVerticalSpeed());
        }
    }
    // The order of the tests matters: the angles are computed only with a known anchor and an
    // intact balloon. Otherwise the old angles stay, marked invalid.
    m_bCordAnglesValid = m_bAnchorKnown && !m_bExploded && computeCordAngles();
    m_pModel->setGasLife(getLife());
}

bool CAerostat::onContact(SContactPoint& c)
{
    const double n[3] = {c.m_Normal[0], c.m_Normal[1], c.m_Normal[2]};
    // A record that arrives without a force gets one computed here and written back into it; a
    // record with a force is used as given.
    if (c.m_Force[0] == 0.0f && c.m_Force[1] == 0.0f && c.m_Force[2] == 0.0f)
    {
        const double dv[3] = {c.m_OtherVelocity[0] - c.m_OwnVelocity[0], c.m_OtherVelocity[1] - c.m_OwnVelocity[1],
                              c.m_OtherVelocity[2] - c.m_OwnVelocity[2]};
        // The relative speed is the other body's minus the balloon's. Flying at 3 into a resting
        // wall along n gives vn = -3, which means closing.
        const double vn = dot(dv, n);
        if (vn > 0)
            return true; // separating
        double k = 0;
        if (m_pDynamicBody)
        {
            const double* centre = m_pDynamicBody->getPosition();
            const double rA[3] = {c.m_Point[0] - centre[0], c.m_Point[1] - centre[1], c.m_Point[2] - centre[2]};
            // k sums the inverse masses and the rotation shares of both sides, so a heavier pair
            // yields a larger force for the same closing speed.
            k += 1.0 / m_pDynamicBody->getMass() +
                 angularTerm(m_pDynamicBody->getOrientation(), m_pDynamicBody->getInertia(), rA, n);
        }
        else
            k += 1.0 / std::max(getMassOf(), 1e-3f);
        // A fixed body takes no share in the contact maths.
        if (const CPhysicsBody* other = c.m_pHitBody; other && !other->isFixed())
        {
            // The other body's centre of mass is carried into the world first, because its lever
            // has to start there.
            const double* m = other->getWorldTransform();
            const float* com = other->getCenterOfMassOf();
            double centre[3];
            for (int j = 0; j < 3; ++j)
                centre[j] = com[0] * m[j] + com[1] * m[4 + j] + com[2] * m[8 + j] + m[12 + j];
            const double rB[3] = {c.m_Point[0] - centre[0], c.m_Point[1] - centre[1], c.m_Point[2] - centre[2]};
            // The three rotation rows are picked out of the 4 by 4 matrix, skipping every fourth
            // element.
            const double rows[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
            const float* inertia = other->getInertiaOf();
            const double moments[3] = {inertia[0], inertia[1], inertia[2]};
            k += 1.0 / std::max(other->getMassOf(), 1e-3f) + angularTerm(rows, moments, rB, n);
        }
        if (!(k > 0))
            return true;
        // The record's normal points from the balloon into what it touches:
        // the impulse pushes the balloon back along it.
        const double j = -55.0 * vn / k;
        // With vn = -3 and k = 0.001, j is 165000 and the force is 165000 against the normal.
        for (int i = 0; i < 3; ++i)
            c.m_Force[i] = static_cast<float>(-j * n[i]);
    }
    const double f[3] = {c.m_Force[0], c.m_Force[1], c.m_Force[2]};
    // The lever starts at the dynamic body's position. The base class is named on purpose in the
    // fallback, since this class's getPosition() returns the geometry centre.
    const double* origin = m_pDynamicBody ? m_pDynamicBody->getPosition() : CPhysicsBody::getPosition();
    const double lever[3] = {c.m_Point[0] - origin[0], c.m_Point[1] - origin[1], c.m_Point[2] - origin[2]};
    double moment[3];
    cross(lever, f, moment);
    for (int i = 0; i < 3; ++i)
    {
        m_ForceSum[i] += f[i];
        m_MomentSum[i] += moment[i];
    }
    if (isVulnerable())
    {
        // Damage starts above an impulse of 3000 and reaches a full life at 17000. A force of
        // 500000 gives 10000 and takes 0.5.
        const double impulse = std::sqrt(dot(f, f)) * 0.02;
        if (impulse > 3000.0)
            CDamageCommObj::decreaseLife(static_cast<float>(std::min(1.0, (impulse - 3000.0) / 14000.0)));
    }
    return true;
}

bool CAerostat::computeCordAngles()
{
    double a[3];
    if (m_pDynamicBody)
        m_pDynamicBody->calcPosition_ocsByPosition_bcs(m_Anchor, a);
    else
    {
        // The inverse of the body's rigid world matrix.
        const double* m = getWorldTransform();
        const double d[3] = {m_Anchor[0] - m[12], m_Anchor[1] - m[13], m_Anchor[2] - m[14]};
        // The rotation rows are orthonormal, so dot products with them undo the turn without a
        // general matrix inverse.
        for (int i = 0; i < 3; ++i)
            a[i] = static_cast<float>(d[0] * m[4 * i] + d[1] * m[4 * i + 1] + d[2] * m[4 * i + 2]);
    }
    // An anchor level with the balloon or above it counts as depth 0, which keeps the angles
    // within the lower half.
    const double h = std::max(0.0, -a[1]);
    const double r = std::sqrt(a[0] * a[0] + h * h);
    // Too close to the anchor the cord has no usable direction; this also keeps the divisions
    // below away from zero.
    if (r < 0.01)
        return false;
    // Both angles are mapped to 0..1, with 0.5 for a cord hanging straight down. An anchor at
    // (100, -100, 0) gives 0.25 and 0.5; at (0, -100, 100) it gives 0.5 and 0.75. The clamp keeps
    // rounding from pushing asin() out of its domain.
    m_CordAngles[0] = 0.5 - std::asin(std::clamp(a[0] / r, -1.0, 1.0)) / Math::kPi;
    m_CordAngles[1] = 0.5 + std::asin(std::clamp(a[2] / std::sqrt(a[2] * a[2] + r * r), -1.0, 1.0)) / Math::kPi;
    return true;
}

void CAerostat::fillRootRenderState(SBodyRenderRecord& record)
{
    if (!m_pDynamicBody)
        return;
    SBodyState& s = record.m_State;
    double rows[9];
    if (m_bFallen)
    {
        // The wreck: its frozen frame about the ground point, sunk by the
        // translation row.
        const double* w = m_WreckMatrix;
        // Subtracting the turned bottom point places the wreck so that its bottom rests on the
        // stored ground point.
        const double b[3] = {-m_BottomPoint[0], -m_BottomPoint[1], -m_BottomPoint[2]};
        for (int j = 0; j < 3; ++j)
            s.m_Position[j] = m_GroundPoint[j] + b[0] * w[j] + b[1] * w[4 + j] + b[2] * w[8 + j] + w[12 + j];
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 3; ++j)
                rows[3 * r + j] = w[4 * r + j];
        // The wreck no longer moves by simulation, so its speeds are zeroed rather than left at
        // what the record held.
        for (int i = 0; i < 3; ++i)
            s.m_Velocity[i] = s.m_AngularVelocity[i] = 0;
    }
    else
    {
        const double* p = m_pDynamicBody->getPosition();
        const double* v = m_pDynamicBody->getVelocity();
        double spin[3];
        // The angular velocity is held in the body's own frame and must be turned into world axes
        // for the record.
        m_pDynamicBody->calcVector_bcsByVector_ocs(m_pDynamicBody->getAngularVelocity(), spin);
        for (int i = 0; i < 3; ++i)
        {
            s.m_Position[i] = p[i];
            s.m_Velocity[i] = static_cast<float>(v[i]);
            s.m_AngularVelocity[i] = static_cast<float>(spin[i]);
        }
        std::memcpy(rows, m_pDynamicBody->getOrientation(), sizeof rows);
    }
    Collision::Mat3f m;
    for (int i = 0; i < 9; ++i)
        m.m[i / 3][i % 3] = static_cast<float>(rows[i]);
    const Collision::Vec4f q = Collision::quaternionFromMatrix(m);
    for (int i = 0; i < 4; ++i)
        s.m_Orientation[i] = q[i];
    const double* inertia = m_pDynamicBody->getInertia();
    for (int i = 0; i < 3; ++i)
    {
        s.m_CenterOfMass[i] = 0;
        s.m_Inertia[i] = static_cast<float>(inertia[i]);
    }
    s.m_fMass = static_cast<float>(m_pDynamicBody->getMass());
}
} // namespace SimulationSystem
