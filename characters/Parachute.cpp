/*
 * Flies a canopy above another body and lays it down once that body has landed. update judges
 * damage and sends the state, networkUpdate steps a replica from what onPacket received, and both
 * run stepState. That calls followHook in flight and collapse afterwards, which goes on turning
 * the orientation followHook left; fillRootRenderState hands the result to the renderer. The load
 * may add its own hook point and wind, found by dynamic_cast. The hooked body has to be set before
 * the first update, which otherwise marks the canopy for removal.
 */
#include "characters/Parachute.h"

#include "characters/CharacterAnimator.h"

#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Transform.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetPacket.h"
#include "platform/physics/Kestrin.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr float kAnchorTrail = 6.0f;       // m the anchor trails the hooked body
constexpr float kLandedSpeedSquared = 1.0f; // (m/s)^2: the load has landed
constexpr float kDamagedHealth = 0.01f;
// No map reaches this far (m): a place beyond it is a broken record, and
// its squares would overflow the canopy's geometry.
constexpr double kFarthestPlace = 1.0e7;

bool isWorldPlace(const double p[3])
{
    // Written as a negated less-than so that a NaN is refused too.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(p[i]) < kFarthestPlace))
            return false;
    return true;
}

const MissionManagerSpace::DBLandscape* landscapeOf(ISimulationHost* host)
{
    MissionManagerSpace::MissionManager* manager = host ? host->getMissionManager() : nullptr;
    return manager ? manager->getDBLandscape() : nullptr;
}

using Math::cross;
using Math::dot;
using Math::length3;
using Math::normalise3;
} // namespace

// --- the hook ---

void CParachuteHook::loadHookConfig(const CFGREADER* config)
{
    const CFGREADER* block = config ? config->GetBlock("parachute") : nullptr;
    if (!block)
        return;
    SParachuteParams& p = m_Params;
    p.maxRad = block->GetVarFloat("MaxRad", p.maxRad);
    p.minRad = block->GetVarFloat("MinRad", p.minRad);
    p.maxSlings = block->GetVarFloat("MaxSlings", p.maxSlings);
    p.slingsDuration = block->GetVarFloat("SlingsDuration", p.slingsDuration);
    p.pDuration = block->GetVarFloat("PDuration", p.pDuration);
    p.maxOpeningTension = block->GetVarFloat("MaxOpeningTension", p.maxOpeningTension);
    p.visibleParachute = block->GetVarString("VisibleParachute", "");
    if (const CFGVARIABLE* attach = block->GetVar("slingsattach", 3))
        for (int i = 0; i < 3; ++i)
            p.slingsAttach[i] = attach->apVal[i]->F;
}

void CParachuteHook::getHookPoint(double out[3]) const
{
    out[0] = out[1] = out[2] = 0.0;
}

// --- the wind ---

void CWindForce::loadWindConfig(const CFGREADER* config)
{
    if (m_pWindOwner)
        m_pLandscape = landscapeOf(m_pWindOwner->getOwner());
    bool calc = false;
    float factor = 0.0f;
    if (config)
    {
        config->GetVarBoolean(calc, "CalcWind", false);
        config->GetVarFloat(factor, "RNDWindFactor", 0.0f);
    }
    m_bCalcWind = calc;
    m_fRandomWindFactor = factor;
}

// Share of the atmosphere's wind felt at a height above ground: none up to 5 m, all from 20 m,
// linear between, so 12.5 m gives 0.5.
double CWindForce::atmosphereShare(double height)
{
    if (height >= 20.0)
        return 1.0;
    if (height > 5.0)
        return (height - 5.0) / 15.0;
    return 0.0;
}

void CWindForce::updateWind(float dt)
{
    if (!m_pWindOwner)
        return;
    const double* p = m_pWindOwner->getPosition();
    float air[3] = {0.0f, 0.0f, 0.0f};
    if (Kestrin::CAtmosphere* atmosphere = Kestrin::CAtmosphere::instance())
    {
        if (m_bPlainWind)
            atmosphere->getWindDetailed(p, false, 0, false, false, 1.0f, 0, air);
        else if (m_bCalcWind)
            atmosphere->getWindDetailed(p, true, 0, true, true, 1.0f, 0, air);
    }
    if (m_fRandomWindFactor > 0.001f && (m_fLastGustTime < 0.001f || m_fClock - m_fLastGustTime > 5.0f))
    {
        const double r1 = win::rand(), r2 = win::rand(), r3 = win::rand();
        double gust[3] = {r3 / 32767.0 - 0.5, r2 / 32767.0 - 0.5, r1 / 32767.0 - 0.5};
        normalise3(gust);
        std::copy(gust, gust + 3, m_adGustDirection);
        m_fLastGustTime = m_fClock;
    }
    m_fClock += dt;
    // Each call moves a tenth of the way to the drawn direction, so ten calls cover about 65
    // percent. The step is per call and not scaled by dt.
    for (int i = 0; i < 3; ++i)
        m_adSmoothedGust[i] = 0.1 * m_adGustDirection[i] + 0.9 * m_adSmoothedGust[i];
    if (m_pLandscape && m_pWindOwner->getTickCount() % 100 == 0)
        m_fGroundHeight = m_pLandscape->getHeight(p[0], p[2], nullptr, 7);
    const double share = atmosphereShare(p[1] - m_fGroundHeight);
    // Only the atmosphere's wind fades near the ground; the gusts keep their full factor.
    for (int i = 0; i < 3; ++i)
        m_adWind[i] = m_fRandomWindFactor * m_adSmoothedGust[i] + share * air[i];
}

// --- the canopy ---

CParachute::CParachute(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CPhysicsBody(gid, configHash, owner, GOT_PARACHUTE)
{
}

CParachute::~CParachute() = default;

bool CParachute::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CPhysicsBody::init(reader, attributes))
        return false;
    CDamage::init(reader, this);
    if (reader)
    {
        if (const CFGVARIABLE* animator = reader->GetVar("animator"))
            m_pAnimator = std::make_unique<CCharacterAnimator>(animator->apVal[0]->Text);
        // This lower limit and that of the close time keep divisors above zero: the length in
        // closeAnimationAngle, the time in collapse.
        m_fStringsLength = std::max(reader->GetVarFloat("StringsLength", 8.4f), 1.0f);
        m_fRadius = reader->GetVarFloat("Radius", 3.4f);
        m_fMaxCloseTime = std::max(reader->GetVarFloat("MaxCloseTime", 5.0f), 0.1f);
        m_iOrientationAxe = std::clamp(reader->GetVarInt("OrientationAxe", 0), 0, 2);
    }
    setPositionValid(true);
    addImageAttributes(0x200); // IA_BLENDINGANIM
    const char* season = getOwner() ? getOwner()->getSeasonPrefix() : "";
    m_iSurfaceKind = std::strcmp(season, "su") == 0 ? 1 : 5;
    return true;
}

bool CParachute::uninit()
{
    CDamage::uninit();
    m_pAnimator.reset();
    return CPhysicsBody::uninit();
}

void CParachute::registerPackets()
{
    CPhysicsBody::registerPackets();
    registerPacketSlot(PARACHUTE_SLOT_STATE, this, &CParachute::onPacket, PARACHUTE_STATE_PACKET_TYPE, true);
}

void CParachute::setPosition(const double position[3])
{
    std::copy(position, position + 3, m_adPosition);
    std::copy(position, position + 3, m_adAnchor);
    // The anchor starts 1 m straight above, which gives the first followHook an up direction for
    // the canopy.
    m_adAnchor[1] += 1.0;
}

void CParachute::setHookedBody(int32_t objectId)
{
    // Only the id is kept and hookedBody looks the body up each time, so a body that is gone
    // yields null, not a stale pointer.
    m_iHookedBody = objectId;
    ISimulationHost* host = getOwner();
    auto* body = dynamic_cast<CPhysicsBody*>(host ? host->getObjectByGID(objectId) : nullptr);
    if (!body)
        return;
    // The canopy can be hurt exactly when the body under it can.
    const CDamage* damage = getDamagePart(body);
    setVulnerable(damage && damage->isVulnerable());
}

CPhysicsBody* CParachute::hookedBody() const
{
    ISimulationHost* host = getOwner();
    return dynamic_cast<CPhysicsBody*>(host ? host->getObjectByGID(m_iHookedBody) : nullptr);
}

void CParachute::playAnimation(const char* name)
{
    if (m_pAnimator)
        m_pAnimator->playOnActiveChannels(name, 1.0f);
}

float CParachute::closeAnimationAngle() const
{
    // The angle whose tangent is radius over string length, widened by 15 percent: 3.4 and 8.4
    // give 0.385, times 1.15 is 0.442 rad. collapse compares the turn still to make with it.
    return 1.15f * std::atan(m_fRadius / m_fStringsLength);
}

void CParachute::update(float timeStep)
{
    CPhysicsBody::update(timeStep);
    ++m_iSteps;
    // Taken before the damage step, so that the comparison below sends a packet for the first step
    // and for a change, not each tick.
    const bool wasDamaged = m_bDamaged;
    CPhysicsBody* body = hookedBody();
    CDamage::simulate();
    m_bDamaged = getHealth() < kDamagedHealth;
    if (m_iSteps == 1 || m_bDamaged != wasDamaged)
        sendState();
    stepState(timeStep);
    if (!body)
        markForRemoval(true);
}

// Damage is not judged here; m_bDamaged comes from onPacket. The step count matters, as onPacket
// takes a position only while it is 0.
void CParachute::networkUpdate(float timeStep, float delay)
{
    CPhysicsBody::networkUpdate(timeStep, delay);
    ++m_iSteps;
    stepState(timeStep);
}

void CParachute::writeStatePacket(uint8_t out[PARACHUTE_STATE_PACKET_SIZE]) const
{
    const int16_t country = getAttr().m_CountryID;
    const int32_t belongs = getAttr().m_BelongsToID;
    const uint8_t damaged = m_bDamaged ? 1 : 0;
    // Fields are packed without padding: country at 0, belongs at 2, damage at 6, hooked body at
    // 7, position at 11, 35 bytes in all. The offsets are not aligned, hence memcpy, and onPacket
    // has to read the same layout.
    std::memcpy(out, &country, 2);
    std::memcpy(out + 2, &belongs, 4);
    out[6] = damaged;
    std::memcpy(out + 7, &m_iHookedBody, 4);
    std::memcpy(out + 11, m_adPosition, 24);
}

void CParachute::sendState()
{
    sendSlotPacket(PARACHUTE_SLOT_STATE, [this](CNetPacket& packet) {
        uint8_t bytes[PARACHUTE_STATE_PACKET_SIZE];
        writeStatePacket(bytes);
        packet.add(sizeof bytes, bytes);
    });
}

bool CParachute::onPacket(CNetPacket* packet)
{
    uint8_t bytes[PARACHUTE_STATE_PACKET_SIZE];
    // A missing or short packet changes nothing, as the fields are written only after the whole
    // record was taken.
    if (!packet || !packet->take(sizeof bytes, bytes))
        return true;
    int16_t country = 0;
    int32_t belongs = 0, hooked = 0;
    double position[3];
    std::memcpy(&country, bytes, 2);
    std::memcpy(&belongs, bytes + 2, 4);
    std::memcpy(&hooked, bytes + 7, 4);
    std::memcpy(position, bytes + 11, 24);
    getAttr().m_CountryID = country;
    getAttr().m_BelongsToID = belongs;
    m_bDamaged = bytes[6] != 0;
    m_iHookedBody = hooked;
    // Only a replica that has not stepped yet starts at the sent place; a
    // place that is no number or lies beyond every map is never taken.
    if (m_iSteps == 0 && isWorldPlace(position))
        setPosition(position);
    return true;
}

void CParachute::stepState(float dt)
{
    m_fLastDt = dt;
    CPhysicsBody* body = hookedBody();
    // Landed means slower than 1 m/s in all directions together. Without a body it is false, so
    // the canopy does not begin to collapse.
    auto landed = [body] {
        if (!body)
            return false;
        const TVec3f v = body->getAbsVelocity();
        return v[0] * v[0] + v[1] * v[1] + v[2] * v[2] < kLandedSpeedSquared;
    };
    switch (m_iState)
    {
    case STATE_CREATED:
        playAnimation("open");
        m_iState = STATE_OPEN;
        if (body)
            followHook(*body, dt);
        break;
    case STATE_OPEN:
        if (body)
            followHook(*body, dt);
        // Landing is tested before damage, so a canopy that meets both in one step collapses the
        // ordinary way. The angles are cleared because collapse takes a close angle of zero as not
        // yet measured.
        if (landed())
        {
            m_fCloseAngle = m_fTurnedAngle = m_fTurnRate = 0.0f;
            m_bCloseStarted = m_bSettled = false;
            m_iState = STATE_COLLAPSING;
        }
        else if (m_bDamaged)
        {
            playAnimation("damage");
            m_iState = STATE_DAMAGED;
        }
        break;
    case STATE_COLLAPSING:
    case STATE_DAMAGED_COLLAPSING:
        collapse(dt);
        break;
    case STATE_DAMAGED:
        if (body)
            followHook(*body, dt);
        if (landed())
        {
            // The damaged canopy starts its closing animation at once; the whole one waits in
            // collapse until it has nearly fallen.
            playAnimation("damage_close");
            m_fCloseAngle = m_fTurnedAngle = m_fTurnRate = 0.0f;
            m_iState = STATE_DAMAGED_COLLAPSING;
        }
        break;
    default:
        break;
    }
    if (m_pAnimator)
        m_pAnimator->advance(dt);
}

// The load drags an anchor behind it at a distance of at most 6 m. The direction from load to
// anchor becomes the canopy's up axis, so it leans against the motion through the air; its own
// position is the hook's next place.
void CParachute::followHook(CPhysicsBody& body, float dt)
{
    double P[3];
    if (auto* hook = dynamic_cast<CParachuteHook*>(&body))
        hook->getHookPoint(P);
    else
        std::copy(body.getPosition(), body.getPosition() + 3, P);
    // A hook beyond every map is not followed.
    if (!isWorldPlace(P))
        return;
    const TVec3f V = body.getAbsVelocity();
    double W[3] = {V[0], V[1], V[2]};
    // W becomes the speed through the air, not over the ground, so a load that falls while
    // drifting with the wind has its canopy straight above.
    if (auto* wind = dynamic_cast<CWindForce*>(&body))
        for (int i = 0; i < 3; ++i)
            W[i] -= wind->getWind()[i];
    double N[3], D[3];
    for (int i = 0; i < 3; ++i)
    {
        N[i] = P[i] + V[i] * dt;
        D[i] = m_adAnchor[i] - (P[i] + W[i] * dt);
    }
    const double distance = length3(D);
    // Until it is more than 6 m away the anchor stays where it is. From the 1 m of setPosition, a
    // load falling at 5 m/s in still air gets there after about 1 s.
    if (distance > kAnchorTrail)
        for (int i = 0; i < 3; ++i)
            m_adAnchor[i] = N[i] + kAnchorTrail * D[i] / distance;
    double d[3] = {D[0], D[1], D[2]};
    normalise3(d);
    const double* world = body.getWorldTransform();
    const double R[3] = {world[4 * m_iOrientationAxe], world[4 * m_iOrientationAxe + 1], world[4 * m_iOrientationAxe + 2]};
    double s[3];
    cross(R, d, s);
    normalise3(s);
    // Has to run before m_adPosition takes N, as it measures the move from the old place. A tenth
    // of the difference is taken per step; a dt of 0 would divide by zero.
    if (dt > 0.0f)
        for (int i = 0; i < 3; ++i)
            m_afVelocity[i] += static_cast<float>(((N[i] - m_adPosition[i]) / dt - m_afVelocity[i]) * 0.1);
    double x[3];
    cross(d, s, x);
    for (int i = 0; i < 3; ++i)
    {
        m_afOrientation[i] = static_cast<float>(x[i]);
        m_afOrientation[4 + i] = static_cast<float>(d[i]);
        m_afOrientation[8 + i] = static_cast<float>(s[i]);
    }
    m_afOrientation[3] = m_afOrientation[7] = m_afOrientation[11] = 0.0f;
    std::copy(N, N + 3, m_adPosition);
}

// Turns the canopy down and lowers it to 0.1 m above the ground, a little per step. Once both are
// done m_bSettled ends the work.
void CParachute::collapse(float dt)
{
    if (m_bSettled)
        return;
    float nf[3] = {0.0f, 1.0f, 0.0f};
    float g = 0.0f;
    if (const MissionManagerSpace::DBLandscape* landscape = landscapeOf(getOwner()))
        g = landscape->getHeight(m_adPosition[0], m_adPosition[1] + 1.0, m_adPosition[2], nf, m_iSurfaceKind);
    const double n[3] = {nf[0], nf[1], nf[2]};
    const double row0[3] = {m_afOrientation[0], m_afOrientation[1], m_afOrientation[2]};
    const double row1[3] = {m_afOrientation[4], m_afOrientation[5], m_afOrientation[6]};
    double a = 0.0;
    double axis[3] = {1.0, 0.0, 0.0};
    if (m_iState == STATE_DAMAGED_COLLAPSING)
    {
        // The damaged canopy lies flat: its up axis turns onto the normal.
        a = std::acos(std::clamp(dot(row1, n), -1.0, 1.0));
        if (a > 0.001)
        {
            cross(n, row1, axis);
            normalise3(axis);
        }
        else
        {
            a = 0.0;
            axis[0] = 1.0, axis[1] = axis[2] = 0.0;
        }
    }
    else
    {
        // It falls over on its side until its x axis points into the ground.
        a = std::acos(std::clamp(-dot(row0, n), -1.0, 1.0));
        cross(row0, n, axis);
        normalise3(axis);
    }
    // Measured once, on the first step with an angle other than zero, and then kept as the whole
    // turn to make; later values of a are not used.
    if (m_fCloseAngle == 0.0f)
        m_fCloseAngle = static_cast<float>(a);
    // The rate closes 1 percent of its gap per step, so the fall starts gently. An upright canopy
    // on level ground has 1.571 rad to turn; with a close time of 5 s the rate heads for 0.314
    // rad/s and is 0.00314 after one step.
    m_fTurnRate += (m_fCloseAngle / m_fMaxCloseTime - m_fTurnRate) * 0.01f;
    // Covers 4 percent of the remaining height per step: over level ground a gap of 1 m is under
    // 0.05 after 74 steps.
    m_adPosition[1] += (g + 0.1 - m_adPosition[1]) * 0.04;
    if (std::fabs(m_fCloseAngle) > std::fabs(m_fTurnedAngle))
    {
        const double angle = m_fTurnRate * dt;
        const double c = std::cos(angle), sn = std::sin(angle), t = 1.0 - c;
        const double x = axis[0], y = axis[1], z = axis[2];
        // The orientation rows stand on the left of this matrix, which turns them by minus angle
        // about the axis. So the axes above are n x row1, which brings row1 to n, and row0 x n,
        // which takes row0 away from n.
        const double M[9] = {c + x * x * t,     x * y * t - z * sn, x * z * t + y * sn,
                             y * x * t + z * sn, c + y * y * t,     y * z * t - x * sn,
                             z * x * t - y * sn, z * y * t + x * sn, c + z * z * t};
        float turned[12];
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
            {
                double sum = 0.0;
                for (int k = 0; k < 3; ++k)
                    sum += m_afOrientation[4 * r + k] * M[3 * k + col];
                turned[4 * r + col] = static_cast<float>(sum);
            }
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                m_afOrientation[4 * r + col] = turned[4 * r + col];
        m_fTurnedAngle += static_cast<float>(angle);
    }
    else if (m_adPosition[1] - (g + 0.1) < 0.05)
        m_bSettled = true;
    // With 1.571 rad to turn, radius 3.4 and length 8.4, the animation starts after about 1.13
    // rad. The flag keeps it from restarting each step.
    if (m_iState == STATE_COLLAPSING && !m_bCloseStarted &&
        std::fabs(m_fCloseAngle) - std::fabs(m_fTurnedAngle) < closeAnimationAngle())
    {
        playAnimation("close");
        m_bCloseStarted = true;
    }
    std::fill(std::begin(m_afVelocity), std::end(m_afVelocity), 0.0f);
}

void CParachute::onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
                       const double* position, const float* normal, const float* velocity, int32_t hitId)
{
    // Hits count only while open. A vulnerable canopy loses 0.125 of life on top of what the base
    // class does, so eight hits take 1.0; the state itself changes in a later step.
    if (m_iState == STATE_OPEN)
    {
        CDamage::onHit(result, attackerId, shot, hit, position, normal, velocity, hitId);
        if (isVulnerable())
            m_fLife = std::max(0.0f, m_fLife - 0.125f);
    }
    if (result)
        *result = SHitResult{};
}

bool CParachute::onContact(SContactPoint& contact)
{
    (void)contact;
    if (m_iState != STATE_OPEN)
        return false;
    // A single contact in flight uses up all the life of a vulnerable canopy.
    if (isVulnerable())
        m_fLife = 0.0f;
    return true;
}

void CParachute::collectArgValues(TAnimationVals& list)
{
    CPhysicsBody::collectArgValues(list);
    if (!m_pAnimator)
        return;
    for (int i = 0; i < m_pAnimator->getOutput().size(); ++i)
    {
        const SAnimatorRecord& r = m_pAnimator->getOutput()[i];
        addAnimationVal(list, r.argumentId, r.value, static_cast<uint16_t>(r.flags));
    }
}

void CParachute::fillRootRenderState(SBodyRenderRecord& record)
{
    SBodyState& state = record.m_State;
    for (int i = 0; i < 3; ++i)
    {
        state.m_Position[i] = m_adPosition[i];
        state.m_Velocity[i] = m_afVelocity[i];
    }
    // The rows are the canopy's axes; the quaternion of that rotation.
    float m[9];
    // Orientation rows are four floats apart; the conversion takes nine packed ones.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[3 * r + c] = m_afOrientation[4 * r + c];
    quaternionFromRotation3f(m, state.m_Orientation);
}
} // namespace SimulationSystem
