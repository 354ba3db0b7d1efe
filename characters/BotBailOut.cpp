// Bailing out and the parachute descent of a person with a figure: the
// request that waits for the canopy, the exit chosen by the apparent
// gravity, the climb along it, the jump, the canopy's opening and the
// two-body descent under it (the canopy a point mass on slings paying out
// from the person's hook point).
#include "characters/BotCharacter.h"

#include "characters/Parachute.h"

#include "objects/Controlled.h"
#include "objects/Controller.h"
#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"

#include "platform/math/Transform.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr float GRAVITY = 9.80665f;
constexpr float DRAG_FACTOR = 2.261946953292435f; // 0.72 pi: drag = factor x R^2 x |v|^2
constexpr uint16_t IA_NOROTINTERPOLATION = 4;
constexpr int32_t TERRAIN_FLAGS = 7;

// out = a x b (row vectors: a first); out may be a or b.
void multiply4(const double a[16], const double b[16], double out[16])
{
    // Both factors are copied before out is written; that is what lets stepExitPath() pass W as
    // input and output at once.
    Math::Matrix<4, double> left;
    Math::Matrix<4, double> right;
    std::memcpy(left.m, a, sizeof left.m);
    std::memcpy(right.m, b, sizeof right.m);
    const Math::Matrix<4, double> product = Math::multiply(left, right);
    std::memcpy(out, product.m, sizeof product.m);
}

SBotQuat rotationOf(const double m[16])
{
    double q[4];
    matrixToQuaternion(m, q);
    return normalized({static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]),
                       static_cast<float>(q[3])});
}

SBotQuat slerp(const SBotQuat& a, SBotQuat b, float t)
{
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so a negative dot product only means that b has the other
    // sign; flipping it makes the turn take the shorter way.
    if (d < 0.0f)
    {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near parallel, the sine below nears zero and would be divided by. At 0.9995 theta is about
    // 0.032 rad, where a normalized straight blend is practically the same.
    if (d > 0.9995f)
        return normalized({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
    const float theta = std::acos(std::min(d, 1.0f));
    const float s = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

using Math::cross;
using Math::length3;

int32_t secondsToTicks(float seconds)
{
    // Rounds to the nearest tick: a product of 12.4 gives 12, 12.5 gives 13. Negative times become
    // 0, NaN and infinity too, and the limit of 1e9 keeps the cast inside int32_t.
    const double t = std::trunc(static_cast<double>(seconds) * BOT_TICKS_PER_SECOND + 0.5);
    return std::isfinite(t) ? static_cast<int32_t>(std::clamp(t, 0.0, 1e9)) : 0;
}
} // namespace

bool CBotCharacter::isBailingOut() const
{
    return getMotion().getActionState() == BOT_LEAVING || m_iEjectCountdown != 0;
}

CParachute* CBotCharacter::getParachute() const
{
    // The canopy is kept as an id, negative for none, and looked up on each call, so callers have
    // to expect null.
    ISimulationHost* host = const_cast<CBotCharacter*>(this)->getOwner();
    return m_iParachuteId >= 0 && host ? dynamic_cast<CParachute*>(host->getObjectByGID(m_iParachuteId)) : nullptr;
}

double CBotCharacter::terrainHeight(const double at[3], float normal[3]) const
{
    ISimulationHost* host = const_cast<CBotCharacter*>(this)->getOwner();
    MissionManagerSpace::MissionManager* manager = host ? host->getMissionManager() : nullptr;
    const MissionManagerSpace::DBLandscape* landscape = manager ? manager->getDBLandscape() : nullptr;
    float n[3] = {0.0f, 1.0f, 0.0f};
    const double h = landscape ? landscape->getHeight(at[0], at[1] + 1.0, at[2], n, TERRAIN_FLAGS) : 0.0;
    if (normal)
        std::copy(n, n + 3, normal);
    return h;
}

// Holds an eject command until the canopy is open. Each step either tries the exit or takes one
// tick off the countdown; at zero the request lapses and the control has to be used again. A
// refused exit ends it at once.
void CBotCharacter::stepBailOutRequest()
{
    if (isNetReplica())
        return;
    if (m_iEjectCountdown == 0 && isControlDown(getActiveController()->getCurrentType(), BC_EJECT))
        m_iEjectCountdown = m_iEjectTryTimeoutTicks;
    if (m_iEjectCountdown == 0)
        return;
    if ((getSeat() && getSeat()->getCanopyOpen() > 0.99f) || m_bEjectWithoutCanopy)
    {
        selectHandGun(-1);
        if (!startBailOut(false))
            m_iEjectCountdown = 0;
    }
    else
        --m_iEjectCountdown;
}

bool CBotCharacter::canBailOut() const
{
    if (!CBotPhysiology::canBailOut())
        return false;
    CPhysicsBody* parent = getParent();
    if (!parent)
        return true;
    if (!getParachute() && m_fMinEjectAlt > 0.0f && getParachuteParams().visibleParachute.empty() &&
        isActiveControllerArtificial())
        return false;
    // Height counts from the ground below the vehicle: 620 m over terrain of 500 m is 120 m,
    // enough for a minimum of 100 m but not for 150 m.
    const double* at = parent->getPosition();
    return at[1] - terrainHeight(at, nullptr) >= m_fMinEjectAlt;
}

// Chooses the exit and starts the climb; the jump follows from stepExitPath(). A forced exit skips
// canBailOut() and the climbing time but still needs a parent.
bool CBotCharacter::startBailOut(bool forced)
{
    if (!getParent())
        return false;
    if (!forced && !canBailOut())
        return false;
    m_bForcedBailOut = forced;
    int32_t index = -1;
    if (CControlled* seat = getSeat())
    {
        // Gravity as felt aboard: without acceleration it is (0, -9.81, 0), while a[1] = -15 gives
        // +5.19, so that it points up and the seat can choose its exit accordingly.
        const float* a = getLoad().getAcceleration();
        const float apparentGravity[3] = {-a[0], -GRAVITY - a[1], -a[2]};
        index = seat->chooseEntrance(apparentGravity, forced);
    }
    // One index serves both the entrance and its delay, so it is held inside m_EjectDelays: exit 3
    // with two entries becomes 1. No exit or an empty table gives -1, meaning no climb, and
    // exitPose() then uses entrance 0.
    index = std::min(index, static_cast<int32_t>(m_EjectDelays.size()) - 1);
    m_iCurrentEjectDelay = index >= 0 ? index : -1;
    m_iExitEndTick = m_iStep;
    if (!forced && m_iCurrentEjectDelay >= 0)
        m_iExitEndTick += secondsToTicks(m_EjectDelays[m_iCurrentEjectDelay].climbOutTime);
    m_bExitNearGround = false;
    if (index >= 0 && getSeat() && index < getSeat()->getEntranceCount() && getSeat()->getEntrance(index).m_bGroundAligned)
    {
        double rows[9], position[3];
        characterFrame(rows, position);
        m_bExitNearGround = terrainHeight(position, nullptr) + 50.0 > position[1];
    }
    setCharacterActionState(BOT_LEAVING, std::max(index, 0));
    return true;
}

// Gives the entrance in the vehicle's frame, or the identity without a seat or such an entrance.
// It relies on getSeat(), so jumpOut() calls it before detaching.
void CBotCharacter::exitPose(double out[16]) const
{
    Math::setIdentity4(out);
    const int32_t index = std::max(m_iCurrentEjectDelay, 0);
    if (CControlled* seat = getSeat(); seat && index < seat->getEntranceCount())
        toMatrix4d(out, seat->getEntrance(index).m_Transform);
}

void CBotCharacter::stepExitPath()
{
    CPhysicsBody* parent = getParent();
    if (!parent)
        return;
    // Must match the time added in startBailOut(), since u below is measured against it. A value
    // other than 0 also implies a valid delay index for the exponent.
    const int32_t duration = m_bForcedBailOut || m_iCurrentEjectDelay < 0
                                 ? 0
                                 : secondsToTicks(m_EjectDelays[m_iCurrentEjectDelay].climbOutTime);
    double entrance[16], site[16], siteInverse[16], E[16];
    exitPose(entrance);
    Math::setIdentity4(site);
    if (const SAttachSite* attach = parent->getAttachSite(this))
        std::memcpy(site, attach->m_CurrentTransform, sizeof site);
    invertRigidTransform4d(siteInverse, site);
    // The motion's position counts from the attach site, the entrance from the parent, so the
    // site's transform is taken out; with row vectors the entrance comes first.
    multiply4(entrance, siteInverse, E);
    if (m_bExitNearGround)
    {
        // The exit is lowered onto the ground in the world, then taken back
        // into the seat's frame.
        double world[16], worldInverse[16], W[16];
        std::memcpy(world, parent->getWorldTransform(), sizeof world);
        invertRigidTransform4d(worldInverse, world);
        multiply4(entrance, world, W);
        W[13] = terrainHeight(W + 12, nullptr);
        multiply4(W, worldInverse, W);
        multiply4(W, siteInverse, E);
    }
    SBotQuat tilt = rotationOf(E);
    double position[3] = {E[12], E[13], E[14]};
    if (duration != 0)
    {
        // With 100 ticks in all and 25 left u is 0.75, and an exponent of 2 makes v 0.5625.
        // Position and rotation share v and so arrive together.
        const float u = std::clamp(1.0f - static_cast<float>(m_iExitEndTick - m_iStep) / duration, 0.0f, 1.0f);
        const float exponent = m_EjectDelays[m_iCurrentEjectDelay].exponent;
        const float v = std::pow(u, exponent);
        for (double& c : position)
            c *= v;
        tilt = slerp(SBotQuat{}, tilt, v);
    }
    getMotion().setTiltRotation(tilt);
    getMotion().setPosition(position);
    if (m_iStep >= m_iExitEndTick)
        jumpOut();
}

// Releases the person into free fall. Pose, velocities and the vehicle's transform are read first,
// then the person is detached, and only then is the motion set, because its values count from the
// seat before that point and in the world after it.
bool CBotCharacter::jumpOut()
{
    m_iExitEndTick = 0;
    CPhysicsBody* parent = getParent();
    if (!parent)
        return false;
    ISimulationHost* host = getOwner();
    double rows[9], here[3];
    characterFrame(rows, here);
    if (host)
    {
        // The running mission hears of it on this peer: character, vehicle,
        // place. (A game-mission message of that number would be another
        // one's: the stop of a media file.)
        uint8_t report[32];
        const int32_t ids[2] = {getGID(), parent->getGID()};
        std::memcpy(report, ids, sizeof ids);
        std::memcpy(report + 8, here, sizeof here);
        host->postMissionMessage(MISSION_MESSAGE_BAIL_OUT, report, sizeof report);
    }
    double entrance[16], world[16], W[16];
    exitPose(entrance);
    std::memcpy(world, parent->getWorldTransform(), sizeof world);
    if (m_bExitNearGround)
    {
        // The exit is laid along the slope: the terrain normal is up, and two cross products make
        // the vehicle's first axis square to it. For x = (1, 0, 0) and up = (0, 1, 0), side is (0,
        // 0, 1) and forward is (1, 0, 0) again.
        float up[3];
        terrainHeight(here, up);
        const float x[3] = {static_cast<float>(world[0]), static_cast<float>(world[1]), static_cast<float>(world[2])};
        float side[3], forward[3];
        cross(x, up, side);
        normalize3f(side);
        cross(up, side, forward);
        normalize3f(forward);
        double G[16];
        Math::setIdentity4(G);
        for (int i = 0; i < 3; ++i)
        {
            G[i] = forward[i];
            G[4 + i] = up[i];
            G[8 + i] = side[i];
            G[12 + i] = world[12 + i];
        }
        multiply4(entrance, G, W);
    }
    else
        multiply4(entrance, world, W);
    const TVec3f vehicleVelocity = parent->getAbsVelocity();
    const TVec3f seatVelocity = getAbsVelocity();
    const double position[3] = {W[12] + vehicleVelocity[0] * BOT_TICK, W[13] + vehicleVelocity[1] * BOT_TICK,
                                W[14] + vehicleVelocity[2] * BOT_TICK};
    float velocity[3] = {seatVelocity[0], seatVelocity[1], seatVelocity[2]};
    if (auto* vehicle = dynamic_cast<CControlled*>(parent))
    {
        const int32_t index = std::max(m_iCurrentEjectDelay, 0);
        if (index < vehicle->getEntranceCount())
        {
            const float w = (m_fJumpRandomK - 1.0f) * (static_cast<float>(std::rand()) / 32767.0f) + 1.0f;
            const float* jump = vehicle->getEntrance(index).m_JumpDir;
            for (int i = 0; i < 3; ++i)
                velocity[i] += w * static_cast<float>(jump[0] * world[i] + jump[1] * world[4 + i] + jump[2] * world[8 + i]);
        }
    }
    if (getHead())
        getHead()->addImageAttributes(getImageAttributes() | IA_NOROTINTERPOLATION);
    parent->detachChild(this);
    getMotion().setPosition(position);
    // The tilt takes the exit's whole world rotation, so heading and yaw are cleared.
    getMotion().setHeading(0.0f);
    getMotion().setYawRotation({});
    getMotion().setTiltRotation(rotationOf(W));
    getMotion().setVelocity(velocity);
    m_iParachuteOpenTick = m_iStep + m_iParachuteDelayTicks;
    getMotion().setTumbling(true);
    return true;
}

// Waits for the delay and then, however long it takes, for a speed below m_fMaxParachuteSpeed; the
// negated test makes a NaN speed wait too. An open tick of 0 means nothing is pending.
void CBotCharacter::stepCanopyOpening()
{
    const float* v = getMotion().getVelocity();
    if (m_iParachuteOpenTick == 0 || m_iStep <= m_iParachuteOpenTick || !(length3(v) < m_fMaxParachuteSpeed))
        return;
    m_iParachuteOpenTick = 0; // no second attempt
    const SParachuteParams& params = getParachuteParams();
    ISimulationHost* host = getOwner();
    if (!params.visibleParachute.empty() && host)
    {
        SObjectAttr attributes;
        attributes.m_CountryID = getAttr().m_CountryID;
        attributes.m_BelongsToID = getGID();
        attributes.m_Flags0 = getAttr().m_Flags0;
        attributes.m_Flags1 = getAttr().m_Flags1;
        if (auto* canopy = dynamic_cast<CParachute*>(host->createObject(params.visibleParachute.c_str(), 0, attributes)))
        {
            m_iParachuteId = canopy->getGID();
            canopy->setPosition(getMotion().getPosition());
            canopy->setHookedBody(getGID());
        }
    }
    if (!getParachute())
        return;
    setCharacterActionState(BOT_PARACHUTE, 0);
    // The canopy starts at the person's place and velocity, so there is no relative motion at
    // first; stepParachute() lets slings and radius grow from here.
    std::copy(getMotion().getPosition(), getMotion().getPosition() + 3, m_adCanopyPoint);
    std::copy(v, v + 3, m_afCanopyVelocity);
    m_fSlingLength = 1.0f;
    m_fCanopyRadius = params.minRad;
    m_fParachuteTime = 0.0f;
}

void CBotCharacter::getHookPoint(double out[3]) const
{
    double rows[9], position[3];
    characterFrame(rows, position);
    const float* a = getParachuteParams().slingsAttach;
    for (int i = 0; i < 3; ++i)
        out[i] = a[0] * rows[i] + a[1] * rows[3 + i] + a[2] * rows[6 + i] + position[i];
}

void CBotCharacter::stepParachute(float dt)
{
    // A pause (no time) moves nothing.
    if (getMotion().getActionState() != BOT_PARACHUTE || !(dt > 0.0f))
        return;
    const SParachuteParams& p = getParachuteParams();
    CBotMotion& motion = getMotion();
    double H[3];
    getHookPoint(H);
    const double* P = motion.getPosition();
    float V[3] = {motion.getVelocity()[0], motion.getVelocity()[1], motion.getVelocity()[2]};
    float omega[3] = {motion.getTumbleRate()[0], motion.getTumbleRate()[1], motion.getTumbleRate()[2]};
    const float m = motion.getMass();
    const float I = motion.getInertia();
    const float mc = m_fCanopyMass;
    const float S = m_fSlingLength;
    const float Smax = p.maxSlings;

    float r[3], d[3], n[3];
    for (int i = 0; i < 3; ++i)
    {
        r[i] = static_cast<float>(H[i] - P[i]);
        d[i] = static_cast<float>(m_adCanopyPoint[i] - H[i]);
    }
    const float L = length3(d);
    for (int i = 0; i < 3; ++i)
        n[i] = L > 0.0f ? d[i] / L : d[i];

    // The rope.
    float F[3] = {0.0f, 0.0f, 0.0f};
    float cap = 0.0f;
    bool slack = false;
    if (L > S)
        for (int i = 0; i < 3; ++i)
            m_adCanopyPoint[i] -= static_cast<double>(n[i]) * (L - S);
    // From 90 % of the full length on the rope resists stretching; before that only the drag along
    // it, held below the cap, pulls at the person.
    if (S >= 0.9f * Smax)
    {
        if (L <= S)
            slack = true;
        else
        {
            // omega's sign is such that the hook moves at V minus omega x r, and the torque
            // further down is F x r to match; the two must change together.
            float spin[3], u[3];
            cross(omega, r, spin);
            for (int i = 0; i < 3; ++i)
                u[i] = m_afCanopyVelocity[i] - (V[i] - spin[i]);
            if (u[0] * n[0] + u[1] * n[1] + u[2] * n[2] > 0.0f)
            {
                float nr[3];
                cross(n, r, nr);
                // k is the inverse of the mass felt along the rope: with mc = 10, m = 90 and r
                // along n it is 1/10 + 1/90 = 1/9, so 9 kg.
                const float k = 1.0f / mc + 1.0f / m + (nr[0] * nr[0] + nr[1] * nr[1] + nr[2] * nr[2]) / I;
                const float pull = length3(u) / (k * dt);
                for (int i = 0; i < 3; ++i)
                    F[i] = n[i] * pull;
            }
        }
    }
    else
        cap = p.maxOpeningTension * GRAVITY;

    // The canopy: wind, drag and its weight.
    updateWind(dt);
    float a[3];
    for (int i = 0; i < 3; ++i)
        a[i] = m_afCanopyVelocity[i] - static_cast<float>(getWind()[i]);
    const float A = length3(a);
    float D[3];
    // At 5 m/s and a radius of 4 m this is 25 x 2.262 x 16, about 905. The test on A avoids
    // dividing by zero in still air.
    for (int i = 0; i < 3; ++i)
        D[i] = -A * A * (A > 0.0f ? a[i] / A : a[i]) * DRAG_FACTOR * m_fCanopyRadius * m_fCanopyRadius;
    const float weight[3] = {0.0f, -mc * GRAVITY, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        m_afCanopyVelocity[i] += (weight[i] + D[i] - F[i]) / m * dt;
        m_adCanopyPoint[i] += static_cast<double>(m_afCanopyVelocity[i]) * dt;
    }
    if (!slack)
    {
        // Added only after the canopy's step, where D already acts by itself; put into F earlier,
        // it would have been cancelled there.
        const float along = D[0] * n[0] + D[1] * n[1] + D[2] * n[2];
        for (int i = 0; i < 3; ++i)
            F[i] += n[i] * along;
        const float f = length3(F);
        // The whole vector is scaled, so its direction stays: a cap of 1961 against 3000 gives a
        // factor of 0.65. A cap of 0 sets no limit.
        if (cap > 0.001f && f > cap)
            for (float& c : F)
                c = c * cap / f;
    }

    // The person.
    double position[3];
    float torque[3];
    cross(F, r, torque);
    for (int i = 0; i < 3; ++i)
    {
        V[i] += (F[i] / m + (i == 1 ? -GRAVITY : 0.0f)) * dt;
        position[i] = P[i] + static_cast<double>(V[i]) * dt;
        omega[i] += torque[i] / I * dt;
    }
    motion.setVelocity(V);
    motion.setPosition(position);
    const float rate = length3(omega);
    if (rate > 0.0f)
    {
        const float axis[3] = {omega[0] / rate, omega[1] / rate, omega[2] / rate};
        motion.setTiltRotation(turnAxes(motion.getTiltRotation(), axis, rate * dt));
    }
    // A loss of 2 % per call whatever dt is: about 35 calls halve the rate.
    for (float& c : omega)
        c *= 0.98f;
    motion.setTumbleRate(omega);

    // The canopy grows: the slings pay out, then it inflates.
    auto grow = [dt](float value, float full, float duration) {
        // Linear growth that stops at full: 20 m in 2 s at dt = 0.02 adds 0.2 m per step. Without
        // a duration the full size comes at once.
        const float next = duration > 0.0f ? value + dt * full / duration : full;
        return std::clamp(next, 0.0f, std::max(full, 0.0f));
    };
    m_fSlingLength = grow(m_fSlingLength, Smax, p.slingsDuration);
    if (m_fSlingLength >= 0.9f * Smax)
        m_fCanopyRadius = grow(m_fCanopyRadius, p.maxRad, p.pDuration);
    // Set back after growing, so a damaged canopy stays at its smallest radius.
    if (CParachute* canopy = getParachute(); canopy && canopy->isDamaged())
        m_fCanopyRadius = p.minRad;
    m_fParachuteTime += dt;
}
} // namespace SimulationSystem
