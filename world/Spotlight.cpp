// The searchlight: configuration, the owner's tick (machine, deploy cycle,
// gain ramp, beam light, regulators), the beam's geometry and its search for
// aircraft, mission commands, animation values; and its four states.
#include "world/Spotlight.h"

#include "world/MissionCommand.h"
#include "world/WorldHost.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/math/Angles.h"
#include "platform/math/Geometry3D.h"
#include "platform/mission/Mission.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace SimulationSystem
{
namespace
{
using Math::length3;
using Math::normalise3;

// This is 30 degrees per second; the random search also uses the number as a cone angle.
constexpr float kMaxRate = 0.5235988f;   // rad/s, both axes
constexpr float kBrokenHealth = 0.2f;    // below it the lamp is broken
constexpr float kDaylightOff = 0.1f;     // at or above it every state idles
constexpr int kRampTicks = 300;          // ticks from switch-on to the full gains
// The proportional gain at the start of the ramp, so that the mount already answers a little on
// the first lit tick.
constexpr float kRampMinKp = 0.0001f;
// A full fade between 0 and 1 takes 50 steps.
constexpr float kBrightnessStep = 0.02f; // per tick
constexpr float kPickVisibility = 1.99f; // a third beam does not pick an aircraft two hold
constexpr float kParkTolerance = 0.08726647f; // 5 degrees
constexpr float kLead = 0.02f;                // s of lead in the beam measurement
// The command slot that carries the tracked aircraft's id as a float: setTrackedId writes it and
// collectAnimArgs reads it back.
constexpr int32_t kCmdTrackedId = 0;
constexpr int32_t kPlainCommandKind = 33; // the kind word once init has run
constexpr size_t kCommandPriority = 20, kCommandCentre = 21, kCommandRadius = 53;

// Takes off or adds one turn at most, which is enough for the difference of two angles that each
// lie within -pi to pi. For example 3.5 becomes 3.5 - 6.283 = -2.783.
float wrapPi(float a)
{
    if (a > Math::kPiF)
        a -= 2 * Math::kPiF;
    else if (a < -Math::kPiF)
        a += 2 * Math::kPiF;
    return a;
}

// A random number from -1 (rand gives 0) to 1 (rand gives 32767).
float uniform()
{
    return 2.0f * static_cast<float>(win::rand()) / 32767.0f - 1.0f;
}

// Whole ticks from base to base + spread. The product comes before the division, since rand() /
// 32767 in integers would nearly always be 0: with a spread of 100, a draw of 16384 gives 50.
int32_t waitTicks(int32_t base, int32_t spread)
{
    return base + win::rand() * spread / 32767;
}

// From the light to the aircraft's position led by its velocity over lead seconds.
void toAircraft(const CSpotlight& light, const CPhysicsBody& aircraft, float lead, bool absolute, float out[3])
{
    const double* p = light.lightPosition();
    const double* q = aircraft.getPosition();
    float v[3];
    if (absolute)
    {
        const TVec3f a = aircraft.getAbsVelocity();
        v[0] = a[0], v[1] = a[1], v[2] = a[2];
    }
    else
        std::memcpy(v, aircraft.getVelocity(), sizeof v);
    // The positions are subtracted as doubles and narrowed afterwards, so large world coordinates
    // do not cost precision.
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(q[i] - p[i]) + v[i] * lead;
}

float speedOf(const CPhysicsBody& body)
{
    return length3(body.getVelocity());
}

bool isAircraft(const CPhysicsBody* body)
{
    return body && body->getType() == GOT_PLANE;
}

// --- the states ---

class CSLState : public AI::CState<CSpotlight>
{
public:
    using CState::CState;
    // Daylight is tested before the state's own choice, so no lit state can outlast the dawn.
    int32_t getNextStateId() override
    {
        return getOwner()->getDaylight() >= kDaylightOff ? SL_STATE_IDLE : nextAtNight();
    }

protected:
    // The state to be in while it is dark; a state returns its own id to stay.
    virtual int32_t nextAtNight() = 0;
    // The start of every lit state's update: a tick, the lamp on.
    void litTick()
    {
        ++m_iTicks;
        getOwner()->setLightOn(true);
    }
    // Lifts an aim below the horizon up to it. The change is made in the caller's array, before
    // setAimDirection normalises its own copy: (0.6, -0.8, 0) becomes (0.6, 0, 0) and the light
    // aims along (1, 0, 0).
    void aimAlong(float aim[3])
    {
        if (aim[1] < 0)
            aim[1] = 0;
        getOwner()->setAimDirection(aim);
    }
    // Aims at base moved by offset within a cone of that angle.
    void aimInCone(const float base[3], float cone, const float offset[3])
    {
        // For a cone of 30 degrees this is tan(15) = 0.268, so an offset component of 1 moves a
        // unit base by 0.268. A cone of 0 aims straight along the base.
        const float spread = std::tan(cone / 2);
        float aim[3];
        for (int i = 0; i < 3; ++i)
            aim[i] = base[i] + spread * offset[i];
        aimAlong(aim);
    }
    // Updates counted by the state. The lit states start again from 0 on entry, while idle just
    // counts on.
    int32_t m_iTicks = 0;
};

// The dark state, which waits for night and for a reason to light up, depending on the priority.
class CSLIdle : public CSLState
{
public:
    explicit CSLIdle(CSpotlight* owner) : CSLState(SL_STATE_IDLE, owner) {}
    void enter(int32_t) override
    {
        getOwner()->setTrackedId(-1);
        // Clears the error history, so the next run of the regulators is not pushed by errors from
        // the last one.
        getOwner()->resetRegulators();
    }
    void update(double) override
    {
        getOwner()->setLightOn(false);
        ++m_iTicks;
    }

protected:
    int32_t nextAtNight() override
    {
        // Priority 0 sweeps the sky all night, priority 1 lights up only once there is an aircraft
        // to look for, and any other priority stays dark.
        switch (getOwner()->getPriority())
        {
        case 0:
            return SL_STATE_RANDOM_SEARCH;
        case 1:
            // The tick test comes first, so the walk over all bodies in findTarget is made on one
            // tick in 50.
            return m_iTicks % 50 == 0 && getOwner()->findTarget(kPickVisibility) ? SL_STATE_SEARCH : SL_STATE_IDLE;
        default:
            return SL_STATE_IDLE;
        }
    }
};

// Sweeps around the direction of a candidate aircraft in a cone that narrows the nearer it is,
// until some hostile aircraft is exposed well enough to track.
class CSLSearch : public CSLState
{
public:
    explicit CSLSearch(CSpotlight* owner) : CSLState(SL_STATE_SEARCH, owner) {}
    void enter(int32_t) override
    {
        m_iTicks = m_iNextPick = m_iMisses = 0;
        m_fBlend = 0;
        std::memcpy(m_Base, getOwner()->getLastTrackDirection(), sizeof m_Base);
        // Read before the next line clears it. After a lost track this is the aircraft just lost;
        // coming from idle it is -1.
        m_iCandidate = getOwner()->getTrackedId();
        getOwner()->setTrackedId(-1);
        if (m_iCandidate != -1)
        {
            // A lost aircraft stays the candidate for 150 ticks before a new pick. Blend 1 makes
            // the cone 0 at first, so the search begins right at it and then widens.
            m_iNextPick += 150;
            m_fBlend = 1;
        }
    }
    void update(double dt) override
    {
        litTick();
        CSpotlight& light = *getOwner();
        if (m_iTicks >= m_iNextPick)
        {
            // The next pick follows in 50 to 150 ticks.
            m_iNextPick = waitTicks(m_iTicks + 50, 100);
            if (light.hasArea())
            {
                float d[3] = {uniform(), uniform(), uniform()};
                normalise3(d);
                const float r = static_cast<float>(win::rand()) / 32767.0f;
                // Favours the outer part of the area: r = 0.5 gives 0.75 of the radius, so about
                // half of the points lie at least that far out.
                const float reach = (1 - r * r) * light.getAreaRadius();
                const double* c = light.getAreaCentre();
                const double* p = light.lightPosition();
                // Turns the point in the area into an offset seen from the light; normalised
                // below, it has the same scale as the base direction.
                for (int i = 0; i < 3; ++i)
                    m_Offset[i] = static_cast<float>(c[i] + d[i] * reach - p[i]);
                normalise3(m_Offset);
            }
            else
                for (float& o : m_Offset)
                    o = uniform();
            if (CPhysicsBody* found = light.findTarget(kPickVisibility))
            {
                m_iCandidate = found->getGID();
                // Only misses in a row count towards giving up.
                m_iMisses = 0;
            }
            else
            {
                ++m_iMisses;
                m_iCandidate = -1;
            }
        }
        // The candidate is kept as an id and looked up on each tick, because the aircraft may be
        // gone since the last one.
        if (CPhysicsBody* candidate = m_iCandidate != -1 ? light.aircraftById(m_iCandidate) : nullptr)
        {
            toAircraft(light, *candidate, static_cast<float>(dt), true, m_Base);
            // Needs the true distance, so it must come before m_Base is normalised. It is 1 at the
            // light and 0 at the search radius or beyond.
            const float closeness = std::clamp(1 - length3(m_Base) / light.getSearchRadius(), 0.0f, 1.0f);
            // Closes 0.8 percent of the gap per tick, so the cone changes smoothly when the
            // candidate does.
            m_fBlend += (closeness - m_fBlend) * 0.008f;
            // With the default radius of 2000 and angle of 30 degrees, an aircraft at 500 has
            // closeness 0.75, and the cone settles at 0.25 * 0.25 * 30 = 1.9 degrees.
            m_fCone = (1 - m_fBlend) * (1 - m_fBlend) * light.getSearchAngle();
            normalise3(m_Base);
        }
        else
            m_iCandidate = -1;
        // Without a candidate m_Base keeps its last value, so the sweep goes on around the last
        // known direction.
        aimInCone(m_Base, m_fCone, m_Offset);
    }

protected:
    int32_t nextAtNight() override
    {
        CSpotlight& light = *getOwner();
        if (m_iCandidate != -1)
        {
            // Looks at every hostile aircraft, not just the candidate, and takes the best exposed
            // one, so the light may end up tracking another aircraft than it searched for.
            CPhysicsBody* best = nullptr;
            // The least exposure worth tracking: visibility 1 and full health at 2000 give 0.0005
            // and pass.
            float bestExposure = 0.0001f;
            if (const CQuickVector<CPhysicsBody*>* bodies = light.getOwner() ? light.getOwner()->getBodyList() : nullptr)
                for (CPhysicsBody* body : *bodies)
                {
                    if (!isAircraft(body) || !light.isHostileAircraft(*body) ||
                        light.getTargetElevation(body) <= light.getMinElevation() ||
                        light.visibilityOf(*body) >= kPickVisibility)
                        continue;
                    // Set here because getBeamExposure leaves it alone when it returns early.
                    float visibility = 0;
                    const float exposure = light.getBeamExposure(body, visibility);
                    if (exposure > bestExposure)
                    {
                        bestExposure = exposure;
                        best = body;
                    }
                }
            if (best)
            {
                // Must be set before the switch, since the track state takes its aircraft from
                // this id.
                light.setTrackedId(best->getGID());
                return SL_STATE_TRACK;
            }
        }
        // The ninth miss in a row ends the search. With the first pick on the first tick, that
        // takes some 400 to 1200 ticks.
        return m_iMisses <= 8 ? SL_STATE_SEARCH : SL_STATE_IDLE;
    }

private:
    int32_t m_iNextPick = 0, m_iMisses = 0;
    float m_Base[3] = {}, m_Offset[3] = {};
    float m_fCone = 0, m_fBlend = 0;
    int32_t m_iCandidate = 0;
};

// Sweeps the sky with no target: a main direction that changes seldom and an offset around it that
// changes more often, each with its own deadline.
class CSLRandomSearch : public CSLState
{
public:
    explicit CSLRandomSearch(CSpotlight* owner) : CSLState(SL_STATE_RANDOM_SEARCH, owner) {}
    // Deadlines of 0 make the first update draw both directions at once.
    void enter(int32_t) override { m_iTicks = m_iNextOffset = m_iNextMain = 0; }
    void update(double) override
    {
        litTick();
        CSpotlight& light = *getOwner();
        const double* p = light.lightPosition();
        // A random point in the cube around the area's centre whose half side is the radius, as a
        // vector from the light.
        auto areaPoint = [&](float out[3]) {
            const double* c = light.getAreaCentre();
            const float r = light.getAreaRadius();
            const float random[3] = {uniform() * r, uniform() * r, uniform() * r};
            for (int i = 0; i < 3; ++i)
                out[i] = static_cast<float>(c[i] + random[i] - p[i]);
        };
        if (light.hasArea())
        {
            if (m_iTicks >= m_iNextOffset)
            {
                m_iNextOffset = waitTicks(m_iTicks + 50, 100);
                areaPoint(m_Offset);
            }
            if (m_iTicks >= m_iNextMain)
            {
                // The main direction holds for 250 to 450 ticks, the offset for 50 to 150.
                m_iNextMain = waitTicks(m_iTicks + 250, 200);
                areaPoint(m_Main);
                normalise3(m_Main);
                m_fAngle = kMaxRate;
            }
        }
        else
        {
            if (m_iTicks >= m_iNextMain)
            {
                m_iNextMain = waitTicks(m_iTicks + 250, 200);
                m_Main[0] = uniform();
                // A fixed upward part of 1 keeps the beam high: even with 1 on both other axes the
                // elevation is about 35 degrees.
                m_Main[1] = 1;
                m_Main[2] = uniform();
                normalise3(m_Main);
                m_fAngle = kMaxRate;
            }
            if (m_iTicks >= m_iNextOffset)
            {
                m_iNextOffset = waitTicks(m_iTicks + 50, 100);
                for (float& o : m_Offset)
                    o = uniform();
            }
        }
        aimInCone(m_Main, m_fAngle, m_Offset);
    }

protected:
    int32_t nextAtNight() override
    {
        // A target only ends the random sweep; the search state makes its own pick after the
        // switch.
        return m_iTicks % 50 == 0 && getOwner()->findTarget(kPickVisibility) ? SL_STATE_SEARCH : SL_STATE_RANDOM_SEARCH;
    }

private:
    float m_fAngle = 0;
    int32_t m_iNextOffset = 0, m_iNextMain = 0;
    float m_Main[3] = {0, 1, 0}, m_Offset[3] = {};
};

// Holds the beam on one aircraft until it vanishes, leaves the area, stays badly exposed for too
// long or is left to other lights; then the search takes over from the last direction.
class CSLTrack : public CSLState
{
public:
    explicit CSLTrack(CSpotlight* owner) : CSLState(SL_STATE_TRACK, owner) {}
    void enter(int32_t) override
    {
        m_bLost = false;
        m_iTicks = m_iMisses = 0;
    }
    void update(double dt) override
    {
        litTick();
        CSpotlight& light = *getOwner();
        if (light.getTrackedId() == -1)
            return;
        CPhysicsBody* aircraft = light.aircraftById(light.getTrackedId());
        if (!aircraft)
        {
            // The id no longer leads to an aircraft, so there is nothing to aim at.
            m_bLost = true;
            return;
        }
        if (light.hasArea())
        {
            const double* c = light.getAreaCentre();
            const double* q = aircraft->getPosition();
            const double dx = q[0] - c[0], dy = q[1] - c[1], dz = q[2] - c[2];
            // The tenth of slack stops an aircraft on the edge from being dropped and picked
            // again: findTarget takes it up to a radius of 1000, but it is lost only beyond 1100.
            if (std::sqrt(dx * dx + dy * dy + dz * dz) > 1.1 * light.getAreaRadius())
                m_bLost = true;
        }
        float visibility = 0;
        if (light.getBeamExposure(aircraft, visibility) > 0.0001f &&
            light.getTargetElevation(aircraft) > light.getMinElevation())
        {
            // When more lights than needed hold the aircraft, each gives up by chance, 80 draws in
            // 32768 or about once in 410 ticks, so they leave one by one and not all together.
            if (visibility > 2.001f && win::rand() < 80)
                m_bLost = true;
            else
            {
                float aim[3];
                toAircraft(light, *aircraft, static_cast<float>(dt), true, aim);
                normalise3(aim);
                aimAlong(aim);
                // Remembered as the base from which a search starts if the aircraft is lost.
                light.setLastTrackDirection(aim);
            }
        }
        else
            ++m_iMisses;
        // Counts all badly exposed ticks since the track began, not only those in a row; the 101st
        // loses the aircraft. On such ticks the aim stays where it was.
        if (m_iMisses > 100)
            m_bLost = true;
    }

protected:
    int32_t nextAtNight() override { return m_bLost ? SL_STATE_SEARCH : SL_STATE_TRACK; }

private:
    bool m_bLost = false;
    int32_t m_iMisses = 0;
};
} // namespace

CSpotlight::CSpotlight(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CPhysicsBody(gid, networkType, owner, GOT_SPOTLIGHT)
{
    addImageAttributes(parseImageAttribute("IA_NOCLIP") | parseImageAttribute("IA_NOMINPIXELS"));
}

CSpotlight::~CSpotlight() = default;

void CSpotlight::readConfig(CFGREADER* config)
{
    m_iArgAxisY = config->GetVarInt("ArgAxisY", 0);
    m_iArgAxisZ = config->GetVarInt("ArgAxisZ", 0);
    m_iArgDamage = config->GetVarInt("ArgDamage", 0);
    m_iArgBeamVis = config->GetVarInt("ArgBeamVis", 0);
    m_iArgLightPos = config->GetVarInt("ArgLightPos", 0);
    m_iArgLightVis = config->GetVarInt("ArgLightVis", 0);
    m_iArgLightBright = config->GetVarInt("ArgLightBright", 0);
    m_fSearchRad = config->GetVarFloat("SearchRad", 2000.0f);
    m_fSearchAngle = config->GetVarFloat("SearchAngle", 30.0f) * Math::kPiF / 180.0f;
    m_fBeamRadStart = config->GetVarFloat("BeamRadStart", 2.0f);
    m_fBeamRadEnd = config->GetVarFloat("BeamRadEnd", 40.0f);
    // Read as whole degrees: the default of 10 becomes 0.1745 rad.
    m_fMinZAngle = static_cast<float>(config->GetVarInt("MinZAngle", 10)) * Math::kPiF / 180.0f;
    // Axis 0 is yaw and axis 1 is pitch, in the gains as well as in m_Angles and m_Rates.
    const char* keys[2] = {"PID_Y", "PID_Z"};
    for (int axis = 0; axis < 2; ++axis)
    {
        SSpotlightPid& gains = m_Configured[axis];
        gains.kp = 0.1f, gains.ki = 0, gains.kd = 2;
        const CFGVARIABLE* var = config->GetVar(keys[axis]);
        // The three gains are taken together or not at all; a missing key or another number of
        // values leaves the defaults of 0.1, 0 and 2.
        if (var && var->AllVals == 3)
        {
            gains.kp = var->apVal[0]->F;
            gains.ki = var->apVal[1]->F;
            gains.kd = var->apVal[2]->F;
        }
    }
}

bool CSpotlight::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!CPhysicsBody::init(config, attributes))
        return false;
    if (config)
        readConfig(config);
    CDamageCommObj::init(config, this);
    // Every state has to be added before the first request for one. The light starts in idle, and
    // so dark.
    m_Machine.addState(std::make_unique<CSLIdle>(this));
    m_Machine.addState(std::make_unique<CSLRandomSearch>(this));
    m_Machine.addState(std::make_unique<CSLSearch>(this));
    m_Machine.addState(std::make_unique<CSLTrack>(this));
    m_Machine.requestStateById(SL_STATE_IDLE);
    m_Machine.switchToRequested();
    m_iPriority = 1;
    m_iCommandKind = kPlainCommandKind;
    m_Machine.switchToRequested();
    for (int axis = 0; axis < 2; ++axis)
    {
        m_Live[axis].kp = m_Configured[axis].kp;
        m_Live[axis].kd = m_Configured[axis].kd;
    }
    if (config)
    {
        m_bStopVehicleWhenPointing = config->GetVarBoolean("StopVehicleWhenPointing", false);
        m_fMaxVehicleSpeedToAttack = config->GetVarFloat("MaxVehicleSpeedToAttack", 1000.0f);
        // Below 0 the light has no deploy cycle and may aim as soon as it is lit.
        m_iSiegeArgNum = config->GetVarInt("SiegeArgNum", -1);
        m_fSiegeTime = config->GetVarFloat("SiegeTime", 2.0f);
    }
    // -1 marks that no aircraft is tracked.
    setCommand(kCmdTrackedId, -1.0f, CMD_STATE);
    const IWorldHost* world = worldHostOf(getOwner());
    m_fSeasonFactor = world ? world->getSeasonFactor() : 0.0f;
    return true;
}

bool CSpotlight::uninit()
{
    CDamageCommObj::uninit();
    return CPhysicsBody::uninit();
}

int32_t CSpotlight::coalitionOf(int16_t country) const
{
    return missionCoalitionOf(getOwner(), country);
}

float CSpotlight::getDaylight() const
{
    // Without an owner it counts as full day, which keeps the light idle.
    return getOwner() ? getOwner()->getDaylightFactor() : 1.0f;
}

float CSpotlight::visibilityOf(const CPhysicsBody& aircraft) const
{
    const IWorldHost* world = worldHostOf(getOwner());
    return world ? world->getVisibility(this, &aircraft) : 0.0f;
}

// Null for an unknown id and also for an object that is not an aircraft, so callers need no type
// check of their own.
CPhysicsBody* CSpotlight::aircraftById(int32_t id) const
{
    auto* body = getOwner() ? dynamic_cast<CPhysicsBody*>(getOwner()->getObjectByGID(id)) : nullptr;
    return isAircraft(body) ? body : nullptr;
}

void CSpotlight::setTrackedId(int32_t id)
{
    m_iTrackedId = id;
    setCommand(kCmdTrackedId, static_cast<float>(id), CMD_STATE);
}

void CSpotlight::setLastTrackDirection(const float d[3])
{
    std::memcpy(m_LastTrack, d, sizeof m_LastTrack);
}

// Angles and rates are left alone, so the mount does not jump. The firstStep flag drops the
// derivative once, as there is no earlier error to compare with.
void CSpotlight::resetRegulators()
{
    for (SSpotlightPid& pid : m_Live)
    {
        pid.sum = 0;
        pid.previousError = 0;
        pid.firstStep = true;
    }
}

void CSpotlight::setAimDirection(const float direction[3])
{
    float d[3] = {direction[0], direction[1], direction[2]};
    normalise3(d);
    std::memcpy(m_WorldAim, d, sizeof d);
}

// Turns a direction only, without the body's position, by projecting it on each axis;
// getBeamDirection goes the opposite way.
void CSpotlight::worldToLocal(const float world[3], float local[3]) const
{
    // Rows 0..2 of the world matrix are the body's axes in the world.
    const double* m = getWorldTransform();
    for (int r = 0; r < 3; ++r)
        local[r] = static_cast<float>(m[r * 4] * world[0] + m[r * 4 + 1] * world[1] + m[r * 4 + 2] * world[2]);
}

void CSpotlight::getBeamDirection(float out[3]) const
{
    const float yaw = m_Angles[0], pitch = m_Angles[1];
    // Yaw 0 and pitch 0 point along local x, a yaw of 90 degrees along local z, and pitch lifts
    // the beam towards local y.
    const float local[3] = {std::cos(pitch) * std::cos(yaw), std::sin(pitch), std::cos(pitch) * std::sin(yaw)};
    const double* m = getWorldTransform();
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<float>(local[0] * m[c] + local[1] * m[4 + c] + local[2] * m[8 + c]);
}

// Grows in a straight line with distance: with the defaults it is 2 at the light, 2 + 38 * 0.5 =
// 21 at 1000 and 40 at 2000.
float CSpotlight::getBeamRadiusAt(float distance) const
{
    return m_fBeamRadStart + (m_fBeamRadEnd - m_fBeamRadStart) * distance / m_fSearchRad;
}

// Any coalition other than the light's own counts as hostile.
bool CSpotlight::isHostileAircraft(const CPhysicsBody& body) const
{
    return body.isEnabled() && !body.isMarkedForRemoval() &&
           coalitionOf(static_cast<int16_t>(body.getAttr().m_CountryID)) != m_iCoalition;
}

// The angle above the world's horizon, whatever the tilt of the mount: 500 higher at a distance of
// 1000 is asin(0.5), or 30 degrees. A null aircraft or one at the same point gives 0.
float CSpotlight::getTargetElevation(const CPhysicsBody* aircraft) const
{
    if (!aircraft)
        return 0;
    const double* q = aircraft->getPosition();
    const double* p = getPosition();
    const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    return distance > 0 ? static_cast<float>(std::asin(std::clamp(dy / distance, -1.0, 1.0))) : 0.0f;
}

// Returns the nearest hostile aircraft that moves, can be detected, is high enough, lies in the
// area if one is set and is seen less than maxVisibility; null if there is none.
CPhysicsBody* CSpotlight::findTarget(float maxVisibility)
{
    const CQuickVector<CPhysicsBody*>* bodies = getOwner() ? getOwner()->getBodyList() : nullptr;
    if (!bodies)
        return nullptr;
    CPhysicsBody* best = nullptr;
    double bestDistance = 1e9;
    const double* p = getPosition();
    for (CPhysicsBody* body : *bodies)
    {
        if (!isAircraft(body) || !body->isEnabled() || body->isMarkedForRemoval() || speedOf(*body) <= 2.0f)
            continue;
        const auto* damage = dynamic_cast<const CDamage*>(body);
        // A body without a damage part counts as fully detectable.
        if ((damage ? damage->getDetectionLevel() : 1.0f) <= 0.05f || getTargetElevation(body) <= m_fMinZAngle ||
            !isHostileAircraft(*body))
            continue;
        const double* q = body->getPosition();
        if (m_bArea)
        {
            const double ax = q[0] - m_AreaCentre[0], ay = q[1] - m_AreaCentre[1], az = q[2] - m_AreaCentre[2];
            if (std::sqrt(ax * ax + ay * ay + az * az) > m_fAreaRadius)
                continue;
        }
        const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The distance tests come first, so the world is asked for visibility only for an aircraft
        // that would become the new best.
        if (distance >= m_fSearchRad || distance >= bestDistance || visibilityOf(*body) >= maxVisibility)
            continue;
        best = body;
        bestDistance = distance;
    }
    return best;
}

// How well the aircraft shows: visibility times health over distance, so 1 * 0.8 / 1000 = 0.0008.
// The visibility argument is written only when all checks pass.
float CSpotlight::getBeamExposure(const CPhysicsBody* aircraft, float& visibility) const
{
    if (!aircraft || speedOf(*aircraft) < 2.0f)
        return 0;
    const float health = CDamage::getBodyHealth(aircraft);
    const double* q = aircraft->getPosition();
    const double* p = getPosition();
    const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
    const float distance = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    // The test for 0 also guards the division below.
    if (health < 0.1f || distance > m_fSearchRad || distance <= 0)
        return 0;
    float v = visibilityOf(*aircraft);
    // A weak visibility counts as none, which makes the exposure 0.
    if (v < 0.5001f)
        v = 0;
    visibility = v;
    return v * health / distance;
}

bool CSpotlight::isInBeam(const CPhysicsBody& aircraft, float* along) const
{
    float d[3], r[3];
    getBeamDirection(d);
    toAircraft(*this, aircraft, kLead, false, r);
    // u is the distance along the beam's axis and s the distance from that axis.
    const float u = r[0] * d[0] + r[1] * d[1] + r[2] * d[2];
    // Rounding can make the difference slightly negative for an aircraft right on the axis, hence
    // the max.
    const float s = std::sqrt(std::max(0.0f, r[0] * r[0] + r[1] * r[1] + r[2] * r[2] - u * u));
    const float radius = aircraft.getRadius(false);
    // The aircraft's sphere only has to touch the cone: with radius 10 at 1000 along a default
    // beam, s may be anything below 10 + 21 = 31. A light inside the sphere does not count.
    if (!(u > 0 && u < m_fSearchRad && u > radius && s < radius + getBeamRadiusAt(u)))
        return false;
    if (const IWorldHost* world = worldHostOf(getOwner()))
    {
        const double* from = getPosition();
        if (world->isSkyOccluded(from, aircraft.getPosition(), 1.0f))
            return false;
    }
    // The beam ends a little in front of the aircraft: 1000 - 10 - 4 = 986. Just outside the
    // sphere this can be negative, which updateBeamLight treats as no beam.
    if (along)
        *along = u - radius - 4;
    return true;
}

// Tries the aircraft lit last time first, so the beam's end does not jump between two aircraft
// that are both in it. Otherwise the first one in the list is taken and its id handed back through
// litId.
float CSpotlight::measureBeamRange(int32_t& litId)
{
    float range = 0;
    if (litId != -1)
    {
        auto* lit = getOwner() ? dynamic_cast<CPhysicsBody*>(getOwner()->getObjectByGID(litId)) : nullptr;
        if (lit && isInBeam(*lit, &range))
            return range >= m_fSearchRad ? 0 : range;
    }
    litId = -1;
    if (const CQuickVector<CPhysicsBody*>* bodies = getOwner() ? getOwner()->getBodyList() : nullptr)
        for (CPhysicsBody* body : *bodies)
            if (isAircraft(body) && !body->getParent() && body->isEnabled() && !body->isMarkedForRemoval() &&
                isInBeam(*body, &range))
            {
                litId = body->getGID();
                return range >= m_fSearchRad ? 0 : range;
            }
    // With nothing lit the beam is drawn to a tenth of the search radius, and litId is -1.
    return 0.1f * m_fSearchRad;
}

void CSpotlight::updateBeamLight()
{
    // With nothing lit, the walk over all bodies is made on one tick in 50, and the brightness
    // also moves only then. A lit aircraft is measured on every call.
    if (m_iLitId == -1 && getBodyTicks() % 50 != 0)
        return;
    float target = 0;
    // A light that is not fully deployed keeps the target at 0 and so fades out.
    if (!(m_iSiegeArgNum >= 0 && m_fSiege < 0.99f))
    {
        const float range = measureBeamRange(m_iLitId);
        if (range > 0.001f)
        {
            m_fBeamEnd = range / m_fSearchRad;
            // A nearer end gives a brighter beam: a range of 500 of 2000 is an end of 0.25 and a
            // target of 0.866.
            target = std::sqrt(std::max(0.0f, 1 - m_fBeamEnd));
        }
    }
    m_fBrightness += std::clamp(target - m_fBrightness, -kBrightnessStep, kBrightnessStep);
    m_fBrightness = std::clamp(m_fBrightness, 0.0f, 1.0f);
}

// The regulator's output changes the turning rate, not the angle. With gains 0.1, 0 and 2, an
// error of 0.2 first adds 0.02 to the rate; over 0.02 s the angle moves 0.0004, and the next step
// adds 0.01996 - 0.0008.
void CSpotlight::stepAimRegulators(float dt)
{
    const float targets[2] = {_3DMath::Get2DAngle(m_LocalAim[2], m_LocalAim[0]),
                              std::asin(std::clamp(m_LocalAim[1], -1.0f, 1.0f))};
    for (int axis = 0; axis < 2; ++axis)
    {
        SSpotlightPid& pid = m_Live[axis];
        // Wrapping makes the mount turn the short way: from 170 to -170 degrees the error is 20,
        // not -340.
        const float e = wrapPi(targets[axis] - m_Angles[axis]);
        const float derivative = pid.firstStep ? 0.0f : e - pid.previousError;
        pid.firstStep = false;
        pid.sum += e;
        pid.previousError = e;
        m_Rates[axis] = std::clamp(m_Rates[axis] + pid.kp * e + pid.ki * pid.sum + pid.kd * derivative, -kMaxRate,
                                   kMaxRate);
        m_Angles[axis] = wrapPi(m_Angles[axis] + m_Rates[axis] * dt);
    }
    // The lamp cannot point below its own mount's horizontal plane.
    if (m_Angles[1] < 0)
        m_Angles[1] = 0;
}

void CSpotlight::update(float dt)
{
    CPhysicsBody::update(dt);
    CDamageCommObj::simulate();
    if (getLocalHealth() < kBrokenHealth)
    {
        // Tested before the flag is cleared, so the switch to idle is made once, when the lamp
        // breaks.
        if (m_bLightOn)
        {
            m_Machine.requestStateById(SL_STATE_IDLE);
            m_Machine.switchToRequested();
        }
        m_bLightOn = false;
        // A broken light neither thinks nor turns. Its brightness keeps the last value, but
        // collectArgValues hides the beam because the lamp is off.
        return;
    }
    // Coalition 0 means not yet known, so it is taken from the carrier's country.
    if (m_iCoalition == 0 && getParent())
        m_iCoalition = coalitionOf(static_cast<int16_t>(getParent()->getAttr().m_CountryID));
    // Has to come first: the states set the lamp flag and the world aim that the rest of this
    // method uses.
    m_Machine.step(dt);
    bool aim = true;
    if (m_bLightOn)
    {
        if (m_iSiegeArgNum >= 0)
        {
            const TVec3f v = getRootBody()->getAbsVelocity();
            // Deploying goes on only while the whole vehicle is slow enough; otherwise it pauses
            // and keeps its progress. With 2 s and a dt of 0.02 it gains 0.01 per tick.
            if (m_fSiege < 1 && std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) < m_fMaxVehicleSpeedToAttack)
                m_fSiege = std::min(1.0f, m_fSiege + dt / m_fSiegeTime);
            if (m_fSiege <= 0.99f)
            {
                updateBeamLight();
                aim = false;
            }
        }
        if (aim)
        {
            // Done anew on each tick, because the carrier may turn beneath a fixed world aim.
            worldToLocal(m_WorldAim, m_LocalAim);
            // The gains rise over the first 300 lit ticks, so the mount starts to move gently.
            // Halfway, a configured 0.1 and 2 give about 0.05 and 1.
            const float f = static_cast<float>(m_iRampCounter) / kRampTicks;
            for (int axis = 0; axis < 2; ++axis)
            {
                m_Live[axis].kp = (m_Configured[axis].kp - kRampMinKp) * f + kRampMinKp;
                m_Live[axis].kd = m_Configured[axis].kd * f;
            }
            if (m_iRampCounter < kRampTicks)
                ++m_iRampCounter;
            updateBeamLight();
        }
    }
    else
    {
        // With the lamp off the mount goes back to straight ahead and level, at full gains, and
        // the next lighting starts the ramp again.
        m_LocalAim[0] = 1, m_LocalAim[1] = 0, m_LocalAim[2] = 0;
        m_iRampCounter = 0;
        for (int axis = 0; axis < 2; ++axis)
        {
            m_Live[axis].kp = m_Configured[axis].kp;
            m_Live[axis].kd = m_Configured[axis].kd;
        }
        const float parkError = wrapPi(_3DMath::Get2DAngle(m_LocalAim[2], m_LocalAim[0]) - m_Angles[0]);
        // Folding begins only once yaw is within 5 degrees of rest, so the mount does not fold
        // while it is turned aside.
        if (m_iSiegeArgNum >= 0 && std::fabs(parkError) < kParkTolerance && m_fSiege > 0)
            m_fSiege = std::max(0.0f, m_fSiege - dt / m_fSiegeTime);
        m_fBrightness = std::max(0.0f, m_fBrightness - kBrightnessStep);
    }
    // A mount with a deploy cycle turns only when fully deployed, so it stands still as soon as
    // folding has brought it to 0.99 or less.
    if (m_iSiegeArgNum < 0 || m_fSiege > 0.99f)
        stepAimRegulators(dt);
    // A wrecked carrier takes its light along. The cast gives null when there is no parent or it
    // has no damage part.
    if (const auto* carrier = dynamic_cast<const CDamage*>(getParent()); carrier && carrier->getHealth() < kBrokenHealth)
        decreaseLife(1.0f);
}

// A new priority goes through idle, where the next state is chosen by it; repeating the same one
// does not disturb a running search or track.
void CSpotlight::setPriority(int8_t priority)
{
    if (priority == m_iPriority)
        return;
    m_iPriority = priority;
    m_Machine.requestStateById(SL_STATE_IDLE);
    m_Machine.switchToRequested();
}

void CSpotlight::propagateCommand(const SScenarioMessage* command)
{
    CPhysicsBody::propagateCommand(command);
    if (!command)
        return;
    // Every command drops the former area, whatever its kind, so only an area attack leaves one
    // set.
    m_bArea = false;
    m_AreaCentre[0] = 0, m_AreaCentre[1] = 1, m_AreaCentre[2] = 0;
    m_fAreaRadius = 1000;
    // The record as the mission delivers it (152 bytes): the priority byte
    // at 20, an area's centre as f64 at 21, 29 and 37 and its radius as f32
    // at 53; a set-damage command's level and damage flag as every monitor
    // reads them.
    const auto* bytes = reinterpret_cast<const uint8_t*>(command);
    int8_t priority = 0;
    // The fields of the record are not aligned, so they are copied out byte by byte and not read
    // through a pointer.
    std::memcpy(&priority, bytes + kCommandPriority, sizeof priority);
    switch (command->m_iMspmKind)
    {
    case MSPM_CMD_MOVETO:
    case MSPM_CMD_ATTACK:
    case MSPM_CMD_FORCECOMPLETE:
        setPriority(priority);
        break;
    case MSPM_CMD_ATTACK_AREA:
        setPriority(priority);
        m_bArea = true;
        std::memcpy(m_AreaCentre, bytes + kCommandCentre, sizeof m_AreaCentre);
        std::memcpy(&m_fAreaRadius, bytes + kCommandRadius, sizeof m_fAreaRadius);
        break;
    case MSPM_CMD_SETDAMAGE:
    {
        const auto& damage = *static_cast<const SMissionCommand*>(command);
        // The flag picks the sign: level 2 takes 3 from the life if it is set and passes -3 if
        // not.
        decreaseLife((damage.m_uFlag ? 1.0f : -1.0f) * static_cast<float>(damage.m_iArgument + 1));
        break;
    }
    default:
        break;
    }
}

void CSpotlight::collectArgValues(TAnimationVals& list)
{
    CPhysicsBody::collectArgValues(list);
    // A beam too faint to matter is hidden altogether.
    const bool beam = m_bLightOn && m_fBrightness > 0.005f;
    addAnimationVal(list, m_iArgDamage, getLocalHealth() < kBrokenHealth ? 1.0f : 0.0f, 2);
    addAnimationVal(list, m_iArgBeamVis, beam ? 1.0f : 0.0f, 2);
    // Yaw from -pi to pi maps to 0 to 1 with straight ahead at 0.5, and pitch from 0 to 90 degrees
    // maps to 0 to 1.
    addAnimationVal(list, m_iArgAxisY, m_Angles[0] / (2 * Math::kPiF) + 0.5f, 136);
    addAnimationVal(list, m_iArgAxisZ, m_Angles[1] * 2 / Math::kPiF, 136);
    addAnimationVal(list, m_iArgLightPos, m_fBeamEnd, 1);
    addAnimationVal(list, m_iArgLightBright, m_fBrightness, 1);
    addAnimationVal(list, m_iArgLightVis, beam ? 1.0f : 0.0f, 0);
    addAnimationVal(list, 0, 1.0f, 2);
    addAnimationVal(list, 3, m_fSeasonFactor, 0);
    if (m_iSiegeArgNum >= 0)
        addAnimationVal(list, m_iSiegeArgNum, m_fSiege, 3);
}

// Works out the mount and beam from the tracked id and the argument table, without the state
// machine: with a tracked aircraft it aims by itself, otherwise it takes the angles found in the
// table.
void CSpotlight::collectAnimArgs(TArgTable& table)
{
    CPhysicsBody::collectAnimArgs(table);
    int32_t word = -1;
    getCommandI(kCmdTrackedId, &word);
    float id = -1;
    // The slot was written as a float but is read as an integer word, so its bits are copied and
    // not converted.
    std::memcpy(&id, &word, sizeof id);
    // The old value moves to the previous one before it is replaced, so both ends of the change
    // are kept.
    auto set = [&](int32_t arg, float value, uint16_t flags) {
        SAnimationVal& entry = table.findOrInsert(arg);
        entry.m_iId = arg;
        entry.m_fPrevValue = entry.m_fValue;
        entry.m_fValue = value;
        entry.m_uFlags = flags;
    };
    if (CPhysicsBody* aircraft = aircraftById(core::limitedInt<int32_t>(id, -1)))
    {
        float aim[3];
        toAircraft(*this, *aircraft, kLead, true, aim);
        normalise3(aim);
        // The same limit at the horizon that aimAlong sets for the states.
        if (aim[1] < 0)
            aim[1] = 0;
        worldToLocal(aim, m_LocalAim);
        stepAimRegulators(kLead);
        set(m_iArgAxisY, m_Angles[0] / (2 * Math::kPiF) + 0.5f, 136);
        set(m_iArgAxisZ, m_Angles[1] * 2 / Math::kPiF, 136);
    }
    else
    {
        const int y = table.findIndex(m_iArgAxisY), z = table.findIndex(m_iArgAxisZ);
        // Undoes the mapping of collectArgValues: 0.75 gives 0.25 * 2 pi, or 90 degrees. Arguments
        // not in the table give straight ahead and level.
        m_Angles[0] = ((y >= 0 ? table.value(y).m_fValue : 0.5f) - 0.5f) * 2 * Math::kPiF;
        m_Angles[1] = (z >= 0 ? table.value(z).m_fValue : 0.0f) * Math::kPiF / 2;
        // The angles were set directly, so a later regulator step must start from rest.
        m_Rates[0] = m_Rates[1] = 0;
    }
    // Comes after the angles are settled, because the beam's direction is worked out from them.
    updateBeamLight();
    const int beam = table.findIndex(m_iArgBeamVis);
    set(m_iArgLightPos, m_fBeamEnd, 1);
    set(m_iArgLightBright, m_fBrightness, 1);
    set(m_iArgLightVis, beam >= 0 ? table.value(beam).m_fValue : 0.0f, 0);
    set(3, m_fSeasonFactor, 0);
}

// Counts by geometry and occlusion alone, so a lit beam that merely sweeps over the aircraft
// counts as much as one that tracks it.
int CSpotlight::countCoveringBeams(const CQuickVector<CPhysicsBody*>& bodies, const CPhysicsBody& aircraft)
{
    int count = 0;
    for (CPhysicsBody* body : bodies)
        if (const auto* light = dynamic_cast<const CSpotlight*>(body); light && light->isLightOn() && light->isInBeam(aircraft))
            ++count;
    return count;
}
} // namespace SimulationSystem
