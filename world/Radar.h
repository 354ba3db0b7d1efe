#pragma once
// The low-rate state stream of far-away aircraft, ships and submarines, kept
// by the mission. On the owning peer it samples every such controlled object
// once a second into compact records in the mission's packet slot 32; on
// every peer (the sender included) it keeps one track per object, estimates
// the clock offset to the sender, blends and extrapolates the pose every
// tick, and creates the level-of-detail object that an object's
// configuration names in "DistantLOD".
#include "collision/Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CNetPacket;

namespace SimulationSystem
{
class CGameObject;
class ISimulationHost;

// State packet: sequence (u32), the sender's mission tick (i32), then
// entries of kRadarEntrySize bytes: object id (i32), x (float), y in half
// metres (i16), z (float), velocity in 2 m/s steps (three i8), orientation
// in 1/127 steps (four i8, x y z w), state (u8: two nibbles, low first).
constexpr int RADAR_MISSION_SLOT = 32;
constexpr uint8_t RADAR_PACKET_TYPE = 1;
constexpr size_t kRadarHeaderSize = 8;
constexpr size_t kRadarEntrySize = 22;
constexpr int kRadarEntriesPerPacket = 2;
constexpr int32_t kRadarSendTicks = 50;
constexpr int32_t kRadarTrackLifeTicks = 400;

// What the stream keeper asks of the mission that owns it.
class IRadarMission
{
public:
    virtual ~IRadarMission() = default;
    // The mission's tick count: its simulate steps, raised at the start of each.
    virtual int32_t getTickCount() const = 0;
    // The simulation thread the mission runs on (objects, creation).
    virtual ISimulationHost* getHost() = 0;
    // Every game object of the mission, in the thread's order.
    virtual void collectObjects(std::vector<CGameObject*>& out) = 0;
    // The configuration path of the object of that id (from the mission's
    // object table and the factory), or null.
    virtual const char* getObjectConfigPath(int32_t gid) = 0;
    // Sends the closed packet of slot 32 to every peer.
    virtual void sendStatePacket(CNetPacket* packet) = 0;
};

class CRadar
{
public:
    struct STrack
    {
        int32_t localTick = 0;
        int32_t prevPacketTick = 0;
        float clockOffset = 0; // ticks: local tick - sender tick, smoothed
        float interval = 50;   // ticks between updates, smoothed
        int32_t outlierCounter = 0;
        int32_t lodId = -1;
        uint8_t lodTried = 0;
        int32_t packetTick = 0;
        uint8_t state = 0;
        CRadar* owner = nullptr;
        int32_t objectId = -1;
        Collision::Vec3d current{0, 0, 0};
        Collision::Vec3d target{0, 0, 0};
        Collision::Vec3d start{0, 0, 0};
        Collision::Vec3d received{0, 0, 0};
        Collision::Vec3f velocity{0, 0, 0};
        Collision::Vec3f prevVelocity{0, 0, 0};
        Collision::Vec3f acceleration{0, 0, 0};
        Collision::Vec4f currentOrientation{0, 0, 0, 1};
        Collision::Vec4f startOrientation{0, 0, 0, 1};
        Collision::Vec4f receivedOrientation{0, 0, 0, 1};
        uint8_t live = 0;
    };

    explicit CRadar(IRadarMission* mission);
    ~CRadar();
    CRadar(const CRadar&) = delete;
    CRadar& operator=(const CRadar&) = delete;

    // The owning peer: one entry per enabled controlled aircraft, ship and
    // submarine, two to a packet.
    void sendStates(CNetPacket* packet);
    // Another peer's records; an old or repeated packet is dropped whole.
    bool receiveStates(CNetPacket* packet);
    // Every tick on every peer: the poses of the tracks; stale tracks go.
    void step();
    // The mission ends: every level-of-detail object goes with its track.
    void clear();
    STrack* findTrack(int32_t gid) const;

    uint32_t getSequence() const { return m_uSequence; }
    size_t getTrackCount() const { return m_Tracks.size(); }

private:
    STrack& trackOf(int32_t gid);
    void updateTrack(STrack& track);
    void createLevelOfDetail(STrack& track);
    void dropLevelOfDetail(const STrack& track);
    void writeEntry(CNetPacket* packet, const STrack& track) const;

    std::map<int32_t, std::unique_ptr<STrack>> m_Tracks;
    IRadarMission* m_pMission; // not owned
    uint32_t m_uSequence = 0;
};

// The state byte of a controlled object: the values of the two arguments
// its configuration names in "DLODArgs", each x 15 rounded into a nibble (a
// negative value gives 0, an id of 0 gives 0), the first in the low nibble.
class CPhysicsBody;
uint8_t packDistantState(CPhysicsBody* body);
} // namespace SimulationSystem
