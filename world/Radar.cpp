/*
 * Keeps one track per object id and turns sparse state records into a pose for every tick.
 * Sampling on the sender and unpacking on a receiver fill the same track fields, then both go
 * through updateTrack, which estimates the clock offset, the target position and the acceleration.
 * step() blends from the pose last shown towards that target and drops tracks that have gone
 * without updates. The sequence number is shared: it is the last one sent on one side and the last
 * one accepted on the other. A level-of-detail object is tied to its track and is released before
 * the track is erased.
 */
#include "world/Radar.h"

#include "world/DistantLOD.h"

#include "objects/Controlled.h"
#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgPool.h"
#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/core/TickRate.h"
#include "platform/math/Quaternion.h"
#include "platform/net/NetPacket.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace SimulationSystem
{
namespace
{
constexpr float kOutlierTicks = 10;
constexpr int32_t kOutlierConfirmations = 3;
constexpr int32_t kSettleUpdates = 5;
constexpr float kMaxExtrapolation = 4; // seconds

// Steps of 2 m/s, limited to 254 m/s either way: 33 m/s becomes 17 and is read back as 34.
int8_t packVelocity(float v)
{
    return core::limitedInt<int8_t>(std::floor(std::clamp(v / 2, -127.0f, 127.0f) + 0.5f));
}

// 0.5 becomes 64 and is read back as 0.504, so the receiver has to normalise the quaternion again.
int8_t packUnit(float q)
{
    return core::limitedInt<int8_t>(std::floor(std::clamp(q * 127, -127.0f, 127.0f) + 0.5f));
}

bool isTrackedType(int32_t type)
{
    return type == GOT_PLANE || type == GOT_SHIP || type == GOT_SUBMARINE;
}
} // namespace

uint8_t packDistantState(CPhysicsBody* body)
{
    const CFGREADER* config = body ? body->getConfig() : nullptr;
    const CFGVARIABLE* args = config ? config->GetVar("DLODArgs") : nullptr;
    uint8_t state = 0;
    // A null body leaves args null, so the loop does not run and the state is 0. Values 0.4 and 1
    // give nibbles 6 and 15, together 0xF6; anything above 1 stays at 15.
    for (int i = 0; i < 2 && args && i < args->AllVals; ++i)
    {
        const int32_t id = args->apVal[i]->I;
        if (id == 0)
            continue;
        const float value = std::max(body->findArgument(id, 0), 0.0f);
        const int nibble = std::min(static_cast<int>(std::lround(value * 15)), 15);
        state |= static_cast<uint8_t>(nibble << (4 * i));
    }
    return state;
}

CRadar::CRadar(IRadarMission* mission) : m_pMission(mission) {}

CRadar::~CRadar() = default;

CRadar::STrack& CRadar::trackOf(int32_t gid)
{
    // A new id gets a null slot, which is then filled; the map owns the track.
    auto& slot = m_Tracks[gid];
    if (!slot)
    {
        slot = std::make_unique<STrack>();
        slot->owner = this;
        slot->objectId = gid;
    }
    return *slot;
}

CRadar::STrack* CRadar::findTrack(int32_t gid) const
{
    auto found = m_Tracks.find(gid);
    return found == m_Tracks.end() ? nullptr : found->second.get();
}

// The order and widths must match the reads in receiveStates and add up to kRadarEntrySize. It
// sends the sampled pose, not the blended one.
void CRadar::writeEntry(CNetPacket* packet, const STrack& track) const
{
    packet->add(track.objectId);
    packet->add(static_cast<float>(track.received[0]));
    packet->add(static_cast<int16_t>(core::limitedInt<int>(track.received[1] * 2 + 0.5)));
    packet->add(static_cast<float>(track.received[2]));
    for (int k = 0; k < 3; ++k)
        packet->add(packVelocity(track.velocity[k]));
    for (int k = 0; k < 4; ++k)
        packet->add(packUnit(track.receivedOrientation[k]));
    packet->add(track.state);
}

void CRadar::sendStates(CNetPacket* packet)
{
    if (!packet || !m_pMission)
        return;
    const int32_t now = m_pMission->getTickCount();
    // Every packet takes a new sequence number, because the receiver drops one that is not higher
    // than the last. All packets of one call carry the same tick.
    auto startPacket = [&] {
        packet->open();
        ++m_uSequence;
        packet->add(m_uSequence);
        packet->add(now);
    };
    startPacket();
    std::vector<CGameObject*> objects;
    m_pMission->collectObjects(objects);
    int pending = 0;
    for (CGameObject* object : objects)
    {
        auto* body = dynamic_cast<CControlled*>(object);
        if (!body || !isTrackedType(object->getType()) || !object->isEnabled())
            continue;
        STrack& track = trackOf(object->getGID());
        track.state = packDistantState(body);
        const double* m = body->getWorldTransform();
        track.received = Collision::Vec3d(m[12], m[13], m[14]);
        double q[4];
        matrixToQuaternion(m, q);
        track.receivedOrientation = Collision::Vec4f(static_cast<float>(q[0]), static_cast<float>(q[1]),
                                                     static_cast<float>(q[2]), static_cast<float>(q[3]));
        const float* v = body->getVelocity();
        track.velocity = Collision::Vec3f(v[0], v[1], v[2]);
        writeEntry(packet, track);
        // Set before updateTrack, which compares it with the local tick; on the sender the two are
        // equal, so its clock difference is 0.
        track.packetTick = now;
        updateTrack(track);
        if (++pending == kRadarEntriesPerPacket)
        {
            packet->close();
            m_pMission->sendStatePacket(packet);
            pending = 0;
            startPacket();
        }
    }
    packet->close();
    // After an even number of objects the last packet holds only a header and is not sent. Its
    // sequence number is then skipped, which does no harm, as the receiver only asks for a higher
    // one.
    if (pending > 0)
        m_pMission->sendStatePacket(packet);
}

bool CRadar::receiveStates(CNetPacket* packet)
{
    uint32_t sequence = 0;
    int32_t tick = 0;
    // Dropped packets return true as well, so the result does not tell them apart from packets
    // that were applied.
    if (!packet || !packet->take(sequence) || sequence <= m_uSequence || !packet->take(tick))
        return true;
    m_uSequence = sequence;
    // Reads as many whole entries as there are, whatever the sender's count per packet; a shorter
    // rest is ignored.
    while (packet->remaining() >= kRadarEntrySize)
    {
        int32_t id = 0;
        float x = 0, z = 0;
        int16_t y = 0;
        int8_t v[3], q[4];
        uint8_t state = 0;
        packet->take(id);
        packet->take(x);
        packet->take(y);
        packet->take(z);
        for (int8_t& c : v)
            packet->take(c);
        for (int8_t& c : q)
            packet->take(c);
        packet->take(state);
        STrack& track = trackOf(id);
        track.received = Collision::Vec3d(x, y * 0.5, z);
        track.velocity = Collision::Vec3f(v[0] * 2.0f, v[1] * 2.0f, v[2] * 2.0f);
        Collision::Vec4f o(q[0] / 127.0f, q[1] / 127.0f, q[2] / 127.0f, q[3] / 127.0f);
        const float length = std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2] + o[3] * o[3]);
        // Four zero bytes have no direction to normalise, so they give the identity rotation.
        track.receivedOrientation = length > 0 ? Collision::Vec4f(o[0] / length, o[1] / length, o[2] / length,
                                                                  o[3] / length)
                                               : Collision::Vec4f(0, 0, 0, 1);
        track.state = state;
        track.packetTick = tick;
        updateTrack(track);
    }
    return true;
}

void CRadar::updateTrack(STrack& track)
{
    const int32_t now = m_pMission ? m_pMission->getTickCount() : 0;
    const bool first = track.localTick == 0;
    // The first update has no earlier one to measure from and assumes 50 ticks, which leaves the
    // default interval as it is. Later gaps move it by a quarter: 50 and a gap of 90 give 60.
    const float elapsed = first ? 50.0f : static_cast<float>(now - track.localTick);
    track.interval += (elapsed - track.interval) * 0.25f;
    track.localTick = now;

    // The sender's clock: a jump is believed once it persists. Its ticks come
    // from outside, so differences are taken in 64 bits.
    const float d = static_cast<float>(static_cast<int64_t>(now) - track.packetTick);
    // A negative counter counts outliers in a row, a positive one the settling updates left. With
    // an offset of 0 and differences of 30, the first two updates only count; the third takes over
    // 30 and starts settling. One ordinary update in between resets the count, and a new track
    // accepts its first outlier at once.
    if (track.outlierCounter <= 0 && std::fabs(d - track.clockOffset) > kOutlierTicks)
    {
        --track.outlierCounter;
        if (first || track.outlierCounter <= -kOutlierConfirmations)
        {
            track.clockOffset = d;
            track.outlierCounter = kSettleUpdates;
        }
    }
    else if (track.outlierCounter < 0)
        track.outlierCounter = 0;
    // While settling, each update averages the offset with the new difference; afterwards it stays
    // fixed until the next accepted jump.
    if (track.outlierCounter > 0)
    {
        track.clockOffset = (d + track.clockOffset) / 2;
        --track.outlierCounter;
    }

    if (track.live)
    {
        // The blend starts from the pose shown now, so an update causes no jump. A new or frozen
        // track has none worth keeping and goes straight to the received pose.
        track.start = track.current;
        track.startOrientation = track.currentOrientation;
    }
    else
    {
        // Makes the velocity difference below zero, so the first record yields no false
        // acceleration.
        track.prevVelocity = track.velocity;
        track.current = track.start = track.received;
        track.currentOrientation = track.startOrientation = track.receivedOrientation;
        track.live = 1;
    }
    // The age of the record by the sender's estimated clock: local tick 1000, offset 200 and
    // packet tick 790 make it 20 ticks old.
    const double ahead = (now - track.clockOffset - track.packetTick) * core::kTickSeconds;
    for (int k = 0; k < 3; ++k)
        track.target[k] = track.received[k] + track.velocity[k] * ahead;
    // Two records of one sender tick give no acceleration: keep the last one.
    const int64_t ticks = static_cast<int64_t>(track.packetTick) - track.prevPacketTick;
    if (ticks > 0)
        for (int k = 0; k < 3; ++k)
            track.acceleration[k] = ((track.velocity[k] - track.prevVelocity[k]) * 50 / static_cast<float>(ticks) +
                                     track.acceleration[k]) / 2;
    track.prevVelocity = track.velocity;
    track.prevPacketTick = track.packetTick;
    if (!track.lodTried)
        createLevelOfDetail(track);
}

void CRadar::createLevelOfDetail(STrack& track)
{
    // Set before anything can fail, so a track tries only once and does not repeat the
    // configuration lookup on every update.
    track.lodTried = 1;
    ISimulationHost* host = m_pMission ? m_pMission->getHost() : nullptr;
    const char* path = m_pMission ? m_pMission->getObjectConfigPath(track.objectId) : nullptr;
    if (!host || !path || !*path)
        return;
    SSmartPtr<CFGREADER> config = CCFGPool::inst().getConfig(path);
    const std::string lod = config ? config->GetVarString("DistantLOD", "") : "";
    if (lod.empty())
        return;
    CGameObject* object = host->createObject(lod.c_str(), 0, SObjectAttr{});
    if (!object)
        return;
    auto* level = dynamic_cast<CDistantLOD*>(object);
    if (!level)
    {
        // The host has already created the object, so one of the wrong type must be marked for
        // removal.
        object->markForRemoval(true);
        return;
    }
    level->setSourceId(track.objectId);
    level->setRadar(this);
    // Only the id is kept; dropLevelOfDetail asks the host for the object again and accepts that
    // it may be gone.
    track.lodId = object->getGID();
}

void CRadar::dropLevelOfDetail(const STrack& track)
{
    ISimulationHost* host = m_pMission ? m_pMission->getHost() : nullptr;
    CGameObject* object = host && track.lodId != -1 ? host->getObjectByGID(track.lodId) : nullptr;
    if (!object)
        return;
    // The link is cut before the marking, so the object no longer points to this radar however
    // long its removal takes.
    if (auto* level = dynamic_cast<CDistantLOD*>(object))
        level->setRadar(nullptr);
    object->markForRemoval(true);
}

void CRadar::step()
{
    const int32_t now = m_pMission ? m_pMission->getTickCount() : 0;
    for (auto it = m_Tracks.begin(); it != m_Tracks.end();)
    {
        STrack& track = *it->second;
        const int32_t age = now - track.localTick;
        // A negative age means the tick count went back, and the track's times no longer mean
        // anything.
        if (age > kRadarTrackLifeTicks || age < 0)
        {
            dropLevelOfDetail(track);
            // Erasing yields the next iterator, so only tracks that stay are stepped past below.
            it = m_Tracks.erase(it);
            continue;
        }
        ++it;
        const float s = age * core::kTickSeconds;
        if (!track.live || s >= kMaxExtrapolation)
        {
            // Without news for this long the pose freezes; the track stays, and its next update
            // starts from the received pose.
            track.live = 0;
            continue;
        }
        // Reaches 1 when the usual interval has passed: age 25 of 50 gives half of the way.
        const float h = std::clamp(age / track.interval, 0.0f, 1.0f);
        // The target holds the position as of the last update, so the motion since then is added
        // on top, for a time limited by the interval.
        const float l = std::min(0.08f * track.interval, s);
        for (int k = 0; k < 3; ++k)
            track.current[k] = track.start[k] + (track.target[k] - track.start[k]) * h + track.velocity[k] * l +
                               track.acceleration[k] * l * l / 2;
        // Rotation is only blended, not extrapolated, and rests at the received orientation once h
        // is 1.
        track.currentOrientation = Math::slerp(track.startOrientation, track.receivedOrientation, h);
    }
}

// The destructor frees only the tracks, so this has to run before it, while the host can still
// find the objects.
void CRadar::clear()
{
    for (const auto& [gid, track] : m_Tracks)
        dropLevelOfDetail(*track);
    m_Tracks.clear();
}
} // namespace SimulationSystem
