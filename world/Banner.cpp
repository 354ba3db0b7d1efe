/*
 * Runs the cloth from both update and networkUpdate, after the base step, so its motion comes from
 * local wind, velocity and pose instead of from packets. Each step leaves a smoothed hanging
 * direction and a flutter value in the members, and ownArgs only maps these to animation
 * arguments. A change of parent raises m_bSend; update then writes the attachment record, which
 * receiveAttachState reads back field by field in the same order.
 */
#include "world/Banner.h"
#include "world/OwnArgs.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"

#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"
#include "platform/math/Geometry3D.h"
#include "platform/net/NetPacket.h"
#include "platform/physics/Kestrin.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr float kGravity = 9.8f;
constexpr float kStillAir = 0.01f;   // m/s: below it only gravity pulls
constexpr float kDrag = 0.1f;        // pull per (m/s)^2 of air stream
constexpr float kHangSmoothing = 0.03f;

using Math::length3;

// Values already in 0..1 pass unchanged, 1 included; others wrap, so 1.2 gives 0.2 and -0.25 gives
// 0.75.
float fractional(float v)
{
    return v < 0 || v > 1 ? v - std::floor(v) : v;
}
} // namespace

CBanner::CBanner(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : TOwnArgsBody(gid, networkType, owner, GOT_BANNER)
{
}

bool CBanner::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CPhysicsBody::init(reader, attributes))
        return false;
    m_iAxisXArg = reader->GetVarInt("AxisXArg", 0);
    m_iAxisYArg = reader->GetVarInt("AxisYArg", 0);
    m_iAxisZArg = reader->GetVarInt("AxisZArg", 0);
    m_iPhaseArg = reader->GetVarInt("PhaseArg", 0);
    m_iColorArg = reader->GetVarInt("ColorArg", 0);
    m_fColor = reader->GetVarFloat("ColorVal", 0);
    return true;
}

bool CBanner::uninit()
{
    CPhysicsBody::uninit();
    return true;
}

void CBanner::registerPackets()
{
    CPhysicsBody::registerPackets();
    registerPacketSlot(BANNER_SLOT_ATTACH, this, &CBanner::receiveAttachState, BANNER_ATTACH_PACKET_TYPE, true);
}

void CBanner::setParent(CPhysicsBody* parent)
{
    CPhysicsBody::setParent(parent);
    m_bSend = 1;
}

void CBanner::clearParent()
{
    CPhysicsBody::clearParent();
    m_bSend = 1;
}

void CBanner::update(float timeStep)
{
    CPhysicsBody::update(timeStep);
    stepCloth(timeStep);
    if (!m_bSend)
        return;
    // Without a packet the attachment waits for one.
    sendSlotPacket(BANNER_SLOT_ATTACH, [this](CNetPacket& packet) {
        // Order and widths must match receiveAttachState and kBannerAttachSize. The flag drops
        // only in here, once the record is written.
        CPhysicsBody* parent = getParent();
        const SAttachInfo* info = parent ? parent->getAttachInfo(this) : nullptr;
        packet.add(static_cast<int32_t>(parent ? parent->getGID() : -1));
        packet.add(static_cast<uint8_t>(info ? info->m_iAttachSiteID : 0));
        packet.add(m_fColor);
        m_bSend = 0;
    });
}

void CBanner::networkUpdate(float timeStep, float delay)
{
    CPhysicsBody::networkUpdate(timeStep, delay);
    stepCloth(timeStep);
}

bool CBanner::receiveAttachState(CNetPacket* packet)
{
    // A short record is dropped whole before anything is read, so colour and parent keep their
    // values.
    if (!packet || packet->remaining() < kBannerAttachSize)
        return true;
    int32_t parentId = -1;
    uint8_t site = 0;
    float colour = 0;
    packet->take(parentId);
    packet->take(site);
    packet->take(colour);
    m_fColor = colour;
    // A record that repeats the current parent asks for no re-parenting; -1 stands for no parent
    // on both sides.
    const int32_t current = getParent() ? getParent()->getGID() : -1;
    if (parentId != current && getOwner())
        getOwner()->requestReattachment(this, parentId, site);
    setPositionValid(parentId != -1);
    return true;
}

void CBanner::stepCloth(float dt)
{
    // The air that streams past: wind minus the banner's own motion.
    const TVec3f v = getAbsVelocity();
    float wind[3] = {0, 0, 0};
    if (Kestrin::CAtmosphere* air = Kestrin::CAtmosphere::instance())
        air->getWindDetailed(getPosition(), false, 0, false, false, 1.0f, 0, wind);
    const float s[3] = {wind[0] - v[0], wind[1] - v[1], wind[2] - v[2]};
    const float speed = length3(s);
    float pull[3] = {0, -kGravity, 0};
    // The stream's pull grows with the square of its speed: a level stream of 10 m/s adds 10
    // sideways against 9.8 down, about 45 degrees. The threshold also keeps the division away from
    // zero.
    if (speed > kStillAir)
        for (int k = 0; k < 3; ++k)
            pull[k] += s[k] / speed * speed * speed * kDrag;
    const float pullLength = length3(pull);
    if (pullLength > 0)
        for (float& c : pull)
            c /= pullLength;
    const double* m = getWorldTransform();
    for (int j = 0; j < 3; ++j)
    {
        const float target =
            static_cast<float>(pull[0] * m[4 * j] + pull[1] * m[4 * j + 1] + pull[2] * m[4 * j + 2]);
        // Closes 3% of the gap per call, whatever dt is; half the gap is gone after about 23
        // calls.
        m_Hanging[j] += (target - m_Hanging[j]) * kHangSmoothing;
    }

    // The rate bottoms out below 0.4 m/s and tops out at 20 m/s, where the phase runs three cycles
    // a second.
    const float f = std::clamp(0.05f * speed, 0.02f, 1.0f);
    m_fFlutterPhase += f * 3 * dt;
    if (m_fFlutterPhase > 1)
        m_fFlutterPhase -= std::floor(m_fFlutterPhase);
    const double* p = getPosition();
    // The distance from the world origin shifts the wave, so banners at different places need not
    // flutter in step.
    const float b = std::sin(0.01f * static_cast<float>(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2])));
    const float c = m_fFlutterPhase * Math::kPiF;
    // The factors 4, 8 and 2 on c make whole turns as the phase goes from 0 to 1, so the wave does
    // not jump when the phase wraps.
    const float wave =
        0.24f * std::sin(b * Math::kPiF + 4 * c) + 0.12f * std::sin(8 * c + 3) + 0.4f * b * std::sin(2 * c);
    // The swing is widest at f = 0.5 (10 m/s) and never scaled below 0.2.
    m_fFlutterValue = fractional(wave * std::max(std::sin(f * Math::kPiF), 0.2f) + 0.5f);

    // The part that holds the banner went: the banner goes with it.
    CPhysicsBody* parent = getParent();
    const SAttachSite* site = parent ? parent->getAttachSite(this) : nullptr;
    const Collision::CConvexInstance* part = site ? site->m_pBoundPart : nullptr;
    // Nothing here clears the flag again. A banner without a parent, site or bound part skips the
    // check.
    if (!m_bInactive && part)
    {
        const Collision::CConvex* convex = part->getConvex();
        if (!convex || convex->vertices().empty() || !part->partState().isActive())
            m_bInactive = 1;
    }
}

std::array<SAnimationVal, 5> CBanner::ownArgs() const
{
    std::array<SAnimationVal, 5> out;
    // Rounding past 1 would make asin return NaN.
    const float x = std::clamp(m_Hanging[0], -1.0f, 1.0f);
    out[0] = SAnimationVal{m_iAxisXArg, (_3DMath::Get2DAngle(m_Hanging[2], m_Hanging[1]) / Math::kPiF + 1) / 2, 0.0f,
                           ANIMVAL_CYCLIC, 0, 0};
    // Maps x = 1 to 0, x = 0 to 0.5 and x = -1 to 1.
    out[1] = SAnimationVal{m_iAxisZArg, std::asin(-x) / Math::kPiF + 0.5f, 0.0f, ANIMVAL_CYCLIC, 0, 0};
    out[2] = SAnimationVal{m_iAxisYArg, m_fFlutterValue, 0.0f, ANIMVAL_CYCLIC, 0, 0};
    out[3] = SAnimationVal{m_iPhaseArg, m_fFlutterPhase, 0.0f, ANIMVAL_CYCLIC, 0, 0};
    out[4] = SAnimationVal{m_iColorArg, m_fColor, 0.0f, 0, 0, 0};
    return out;
}
} // namespace SimulationSystem
