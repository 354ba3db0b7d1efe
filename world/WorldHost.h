#pragma once
// What world objects ask of the simulation thread beyond ISimulationHost:
// the viewer, the mission's statics placed on the ground and the mission's
// clock. The thread implements it beside ISimulationHost; an object finds
// it on its owner (a host without it: those services are skipped).
#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class ISimulationHost;
class CPhysicsBody;

// One burst of the batch explosions: where, and the radius of its type.
struct SWorldExplosion
{
    double position[3] = {0, 0, 0};
    float radius = 0;
};

// The viewer: position and unit view direction (world, y up).
struct SWorldView
{
    double position[3] = {0, 0, 0};
    double direction[3] = {1, 0, 0};
};

class IWorldHost
{
public:
    virtual ~IWorldHost() = default;
    virtual SWorldView getWorldView() const = 0;
    // A mission static of that kind and name set on the ground at (x, z),
    // height offset above it, turned to the ground and by the yaw; its
    // mission id, or -1 when the point lies maxHeight or more above the
    // ground or the mission cannot take it.
    virtual int32_t placeGroundStatic(int32_t kind, const char* name, const double point[3], float heightOffset,
                                      float yaw, float maxHeight) = 0;
    // Removes a mission static from its statics database.
    virtual void removeMissionStatic(int32_t id) = 0;
    // The position of a mission object; false when there is none.
    virtual bool getMissionObjectPosition(int32_t id, double out[3]) const = 0;
    // The running mission's elapsed simulated time (s); false between missions.
    virtual bool getMissionTime(float& seconds) const = 0;
    // The running mission takes the damage level (0..1) of a part of a
    // damageable mission static (and tells its peers); false between
    // missions, when nothing is written.
    virtual bool setStaticDamage(int32_t staticId, int32_t part, float level)
    {
        (void)staticId;
        (void)part;
        (void)level;
        return false;
    }
    // Whether the running mission lets flags change hands now (a dogfight
    // mission may hold them); true otherwise.
    virtual bool isCaptureAllowed() const { return true; }
    // How visible target is from the body looking (at night: the number of
    // switched-on searchlight beams that cover it); 0 without the service.
    virtual float getVisibility(const CPhysicsBody* from, const CPhysicsBody* target) const
    {
        (void)from;
        (void)target;
        return 0;
    }
    // Whether the sky (clouds) hides one point from the other at that
    // factor; false without the service.
    virtual bool isSkyOccluded(const double from[3], const double to[3], float factor) const
    {
        (void)from;
        (void)to;
        (void)factor;
        return false;
    }
    // The running mission's season factor; 0 between missions.
    virtual float getSeasonFactor() const { return 0; }
    // A radio phrase (its text key) spoken by one object to another, to
    // everyone through the chat channel; nothing between missions.
    virtual void sendRadioPhrase(const char* key, int32_t speakerId, int32_t addresseeId)
    {
        (void)key;
        (void)speakerId;
        (void)addresseeId;
    }
    // A radio phrase as above with the position it speaks of, relative to
    // the addressee; without the service, the phrase alone.
    virtual void sendRadioPhraseAt(const char* key, int32_t speakerId, int32_t addresseeId, const double relative[3])
    {
        (void)relative;
        sendRadioPhrase(key, speakerId, addresseeId);
    }
    // A radio phrase as the chat channel sends it: the position it speaks
    // of relative to the speaker (null: none), to every player
    // (RADIO_TO_ALL) or only to those aboard the speaker's craft
    // (RADIO_ABOARD); nothing without the service.
    enum ERadioAddressing : int32_t
    {
        RADIO_TO_ALL = 0,
        RADIO_ABOARD = 4,
    };
    virtual void sendChatPhrase(const char* key, int32_t speakerId, int32_t addresseeId, const double relative[3],
                                int32_t addressing)
    {
        (void)key;
        (void)speakerId;
        (void)addresseeId;
        (void)relative;
        (void)addressing;
    }
    // The member ids of the shared group of that id, in slot order, and
    // its leader's id (-1 none); false when the id names no shared group.
    virtual bool getSharedGroupMembers(int32_t groupId, std::vector<int32_t>& members, int32_t& leaderId) const
    {
        (void)groupId;
        (void)members;
        (void)leaderId;
        return false;
    }
    // An aircraft's type class (1, 2 fighters, 3, 4 bombers, 5, 6
    // reconnaissance, 7 attack, 8 transport); 0 unknown.
    virtual int32_t getAircraftClass(const CPhysicsBody* aircraft) const
    {
        (void)aircraft;
        return 0;
    }
    // The call sign and number of a vehicle, ship, platform or aircraft;
    // false for other bodies.
    virtual bool getCallSign(const CPhysicsBody* body, uint16_t& sign, uint16_t& number) const
    {
        (void)body;
        (void)sign;
        (void)number;
        return false;
    }
    // The batch explosion handler's item count and its items; false without
    // a batch factory or without that handler.
    virtual bool getExplosions(int32_t& count, std::vector<SWorldExplosion>& items) const
    {
        (void)count;
        (void)items;
        return false;
    }
    // Enters a spotter riding on parentId in the running mission's list of
    // spotters; nothing between missions.
    virtual void addSpotterLink(int32_t parentId, int32_t spotterId)
    {
        (void)parentId;
        (void)spotterId;
    }
    // The local player's country; 0 between missions.
    virtual int32_t getLocalPlayerCountry() const { return 0; }
    // The mission log's position entry of an object that carries a player;
    // nothing between missions.
    virtual void sendPositionReport(int32_t objectId, const double position[3])
    {
        (void)objectId;
        (void)position;
    }
};

// The world services of host, or null.
IWorldHost* worldHostOf(ISimulationHost* host);
} // namespace SimulationSystem
