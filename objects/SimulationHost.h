#pragma once
// What game objects use of the simulation thread that owns them. The thread
// (simulation/) implements it; objects keep a pointer to it (not owned) and
// reach every service of the thread through it, so the object core needs
// nothing of the thread's own definition. Tests supply their own host.
#include "objects/ObjectAttr.h"
#include "objects/QuickVector.h"
#include "objects/SightSettings.h"

#include "platform/common/AsyncMessageQueue.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace SoundEngine
{
class ISoundManager;
}

namespace inputinterface
{
class InputBuffer;
}

namespace MissionManagerSpace
{
class MissionManager;
}

class CFGREADER;

namespace SimulationSystem
{
class CExpressionMan;
class CGameObject;
class ICameraRigViews;
struct SScenarioMessage;
class CBatchObject;  // damage: hit effects
class CPhysicsBody;  // damage: maintenance services

// Kinds of the messages that objects post to the game thread.
enum EOutMessage : int32_t
{
    OUT_MSG_CHAT = 34,          // a chat record as text
    OUT_MSG_GUI = 59,           // id (int), value (float), optional extra (float)
    OUT_MSG_MISSION_OBJECT = 71, // the mission object was registered
    OUT_MSG_TEXT = 72,          // a text with its terminating zero (script output, errors)
};

// Crew sites: the owner of a vehicle answers a client's request for a
// site through the running mission, which sends the answer to that client.
enum ECrewSiteAnswer : int32_t
{
    CREW_SITE_GRANTED = 0,
    CREW_SITE_NOT_FREE = 3,
    CREW_SITE_NO_OBJECT = 4, // the site's object is missing or remote
};
struct SCrewSiteAnswer
{
    uint32_t m_uConfigHash = 0; // of the site's object; 0 unless granted
    int32_t m_iCountry = 0;     // of the vehicle; 0 unless granted
    int32_t m_iClientIndex = 0;
    int32_t m_iVehicleGID = -1;
    uint8_t m_uSiteId = 0;
};

class ISimulationHost
{
public:
    virtual ~ISimulationHost() = default;

    // The registered object of that id, or null (-1 gives null).
    virtual CGameObject* getObjectByGID(int32_t gid) = 0;
    // Queues a copy of the message for the game thread; the caller frees
    // its own data.
    virtual bool postOutMessage(const SStructMessage& message) = 0;
    // A message of kind 59 (id, value, and extra when it is not 0).
    virtual void postGuiMessage(int32_t id, float value, float extra) = 0;
    // Posts the id's value when it changed; keeps it fresh while not 0.
    virtual void holdGuiMessage(int32_t id, float value) = 0;
    virtual bool isDedicatedServer() const = 0;
    // Receives the pieces of the script function "AppendText".
    virtual void appendText(const char* text) = 0;
    // The running mission's season prefix ("su", "wi", ...); never null.
    virtual const char* getSeasonPrefix() const = 0;
    // The running mission's clock; false (and clock untouched) between missions.
    virtual bool getMissionClock(SMissionClock& clock) const = 0;
    // The script manager; null when the host runs no scripts.
    virtual CExpressionMan* getExpressionMan() = 0;
    // Seconds of one simulation step.
    virtual float getTimeStep() const { return 0.02f; }
    // Simulation time in seconds, advanced by the time step every step.
    virtual double getCurrentTime() const { return 0; }
    // Latency of a peer (network index, -1 for this peer) in seconds: the
    // network client's ping of it; 0 without a network client.
    virtual float getPeerLatency(int32_t peerIndex) const
    {
        (void)peerIndex;
        return 0;
    }

    // Network services of replicated bodies.
    // 0 single player, 1 server, 2 client.
    virtual int32_t getNetworkMode() const { return 0; }
    // How the game started the mission (1 single mission, 2 joined server,
    // 3 hosted server, 4 campaign, 5 generated, 6 quick, 7 track); 0 before
    // the game says.
    virtual int32_t getMissionMode() const { return 0; }
    // Attaches body to the object parentId at site on the next step (-1
    // detaches it); an entry whose parent does not exist yet stays pending.
    // A later request for the same body replaces the earlier one.
    virtual void requestReattachment(CGameObject* body, int32_t parentId, int32_t site)
    {
        (void)body;
        (void)parentId;
        (void)site;
    }
    // The running mission posts "%s: %s (%s)" (text, owning player, object
    // name) to the chat; nothing happens between missions.
    virtual void postObjectWarning(const char* text, CGameObject* object)
    {
        (void)text;
        (void)object;
    }
    // Whether collision outlines are drawn.
    virtual bool isOutlineOn() const { return false; }
    // One of the host's objects was marked for removal, on whichever thread
    // steps it.
    virtual void noteRemovalMark() {}
    // The answer to a crew-site request goes to the client the record
    // names; nothing happens between missions.
    virtual void answerCrewSiteRequest(int32_t code, const SCrewSiteAnswer& answer)
    {
        (void)code;
        (void)answer;
    }

    // Libraries the thread owns: controllers and controlled bodies.
    // The input buffer of the player's controls; null when the thread has none.
    virtual inputinterface::InputBuffer* getInputBuffer() { return nullptr; }
    // The running mission's manager (mission, sky, landscape); null between missions.
    virtual MissionManagerSpace::MissionManager* getMissionManager() { return nullptr; }
    // Daylight of the running mission, 0 (night) to 1 (day); full daylight
    // between missions. Cockpit lights scale with it.
    virtual float getDaylightFactor() const { return 1.0f; }
    // Hands a line (from, to, colour r, g, b, a) to the outline drawer; it draws nothing.
    virtual void drawOutlineLine(const double from[3], const double to[3], const float colour[4])
    {
        (void)from;
        (void)to;
        (void)colour;
    }

    // The camera manager: the player's person changed (null: none); whether
    // the current view is a first-person one; its view state (3 while the
    // local player's person bails out); whether a hand gun is in the
    // player's hand (the input control set follows it). No camera: nothing,
    // and no first-person view.
    virtual void onPlayerBotChanged(CPhysicsBody* bot) { (void)bot; }
    virtual bool isFirstPersonView() const { return false; }
    virtual void setCameraViewState(int32_t state) { (void)state; }
    virtual void setHandGunView(bool gunInHand) { (void)gunInHand; }
    // The radio channel the local player's aircraft tunes (a country, 101
    // or 201 by the receiver's selector, 0 unknown, -1 none) and whether its
    // receiver is on: the mission hears that coalition's radio. Without a
    // mission nothing.
    virtual void setPlayerRadioChannel(int32_t channel, bool radioOn)
    {
        (void)channel;
        (void)radioOn;
    }
    // The radio receiver's volume of the player's aircraft, 0..1: the
    // running mission keeps it as its indicator 5004 (limited to 0..1
    // there). Without a mission nothing.
    virtual void setMissionIndicator5004(float volume) { (void)volume; }
    // The kind of the current camera (14 the turret view, 16 the
    // mouse-control view); -1 without a camera.
    virtual int32_t getCurrentViewKind() const { return -1; }
    // Whether the player may steer an aircraft with the mouse view (the
    // game thread's mouse flight control setting); off by default.
    virtual bool isMouseSteeringOn() const { return false; }
    // The first live body of a game-object type in the simulation's object
    // list (the camera operators: 38 the robot's, 43 the mouse-control
    // one); null when there is none.
    virtual CPhysicsBody* findFirstObjectOfType(int32_t type)
    {
        (void)type;
        return nullptr;
    }
    // The first body a segment hits among the kinds of the mask, the body
    // excludedId aside; hitPoint (may be null) takes the point. Null when
    // nothing is hit (and without a world).
    virtual CPhysicsBody* findBodyOnSegment(const double from[3], const double to[3], double* hitPoint, uint32_t mask,
                                            int32_t excludedId)
    {
        (void)from;
        (void)to;
        (void)hitPoint;
        (void)mask;
        (void)excludedId;
        return nullptr;
    }
    // The same with the surface normal at the hit (hitNormal may be null).
    virtual CPhysicsBody* findObjectOnSegment(const double from[3], const double to[3], double* hitPoint,
                                              float* hitNormal, uint32_t mask, int32_t excludedId)
    {
        (void)hitNormal;
        return findBodyOnSegment(from, to, hitPoint, mask, excludedId);
    }
    // The mission's terrain array (its line-of-sight queries); null without one.
    virtual CGameObject* getTerrainArray() const { return nullptr; }
    // The local player's person as the cameras search it (its head when it
    // has one); null when there is none.
    virtual CPhysicsBody* findPlayerPerson() { return nullptr; }
    // The head-shake amount of the current camera; 0 without a camera or
    // for a camera of kind 16.
    virtual float getCameraHeadShake() const { return 0; }
    // The player's views as the mission's camera rigs drive them; null
    // without a camera manager.
    virtual ICameraRigViews* getCameraRigViews() { return nullptr; }
    // Creates the cameras that the body's configuration (config, or the
    // body's own when null) attaches to it.
    virtual void attachCameras(CPhysicsBody* body, CFGREADER* config)
    {
        (void)body;
        (void)config;
    }
    // The thread's sound manager; null when sound is off.
    virtual SoundEngine::ISoundManager* getSoundManager() { return nullptr; }
    // Creates an object from a configuration path through the factory,
    // registers it and runs its init with the attributes; null on failure.
    virtual CGameObject* createObject(const char* path, int32_t flag, const SObjectAttr& attributes)
    {
        (void)path;
        (void)flag;
        (void)attributes;
        return nullptr;
    }
    // Unregisters the object, runs its uninit and erases it (the object is
    // gone afterwards).
    virtual bool removeObject(CGameObject* object)
    {
        (void)object;
        return false;
    }
    // How well observer sees target, 0 (not at all) to 1, with the sky's
    // occlusion taken at that factor; 0 without the service.
    virtual float getVisibility(CPhysicsBody* observer, CPhysicsBody* target, float factor)
    {
        (void)observer;
        (void)target;
        (void)factor;
        return 0;
    }
    // The registered bodies in the thread's order; null for a host that
    // keeps no list.
    virtual const CQuickVector<CPhysicsBody*>* getBodyList() const { return nullptr; }
    // A body was attached or detached: the list of root bodies must be
    // rebuilt before the next world-transform pass.
    virtual void onHierarchyChanged() {}
    // Hands a scenario-processor message from object to the running
    // mission's routing; false when there is no mission.
    virtual bool routeMissionMessage(int32_t kind, CGameObject* object, int32_t mspmKind, const SScenarioMessage* message)
    {
        (void)kind;
        (void)object;
        (void)mspmKind;
        (void)message;
        return false;
    }

    // --- Damage: mission events, the pilot-killed line, hit effects, the
    // maintenance services and the ammunition configurations ---
    // A game-mission message (kind, length bytes of data) to the peer that
    // owns the running mission; false between missions.
    virtual bool sendGameMissionMessage(uint32_t kind, const void* data, uint32_t length)
    {
        (void)kind;
        (void)data;
        (void)length;
        return false;
    }
    // A game-mission message (kind, its two integers and length bytes of
    // data) to the mission of the machine with that client index (the
    // mission owner's index: the server); false between missions.
    virtual bool sendGameMissionMessageTo(int32_t client, uint32_t kind, int32_t a, int32_t b, const void* data,
                                          uint32_t length)
    {
        (void)client;
        (void)kind;
        (void)a;
        (void)b;
        (void)data;
        (void)length;
        return false;
    }
    // The running mission's tick count (one per mission step); 0 between
    // missions.
    virtual int32_t getMissionTickCount() const { return 0; }
    // A structure message (kind, length bytes of data) queued to the
    // running mission on this peer; false without a mission.
    virtual bool postMissionMessage(uint32_t kind, const void* data, uint32_t length)
    {
        (void)kind;
        (void)data;
        (void)length;
        return false;
    }
    // A mission event of the kind about an object at a world position;
    // false without a mission.
    virtual bool postMissionEvent(int32_t kind, int32_t objectId, const double* position)
    {
        (void)kind;
        (void)objectId;
        (void)position;
        return false;
    }
    // The mission gathers and sends the local player's state.
    virtual void sendPlayerState() {}
    // The mission describes the turret (rounds left, parent, crew) to its
    // own peer; nothing without a mission.
    virtual void reportTurretInfo(int32_t turretId) { (void)turretId; }
    // The mission's object info of a player's new vehicle (who sits in it,
    // where it is) to the peer that created the mission object; nothing
    // without a mission.
    virtual void reportObjectInfo(int32_t objectId) { (void)objectId; }
    // A chat record of the type ("system", "chat"); nothing for an empty text.
    virtual void postChatMessage(const char* text, const char* type)
    {
        (void)text;
        (void)type;
    }
    // A radio text of the speaker (an object id) to every player, as the
    // chat's radio phrases travel; nothing without a mission.
    virtual void sendRadioText(const char* text, int32_t speakerId)
    {
        (void)text;
        (void)speakerId;
    }
    // A chat message of a text key from a sender to a kind of recipients
    // (4: the other players aboard the sender's vehicle).
    virtual void sendChatMessage(int32_t senderId, int32_t recipientKind, const char* textKey)
    {
        (void)senderId;
        (void)recipientKind;
        (void)textKey;
    }
    // A crew member's spoken event of a vehicle: the phrase key, spoken by
    // speakerId, to recipients (0 every player, -1 none); localOnly queues
    // it for the local player alone.
    virtual void sendCrewEvent(const char* key, int32_t speakerId, int32_t recipients, bool localOnly)
    {
        (void)key;
        (void)speakerId;
        (void)recipients;
        (void)localOnly;
    }
    // The same with the phrase's arguments as key/value text
    // ("ammotype=3&ammoleft=5"); the event without them by default.
    virtual void sendCrewEventWith(const char* key, int32_t speakerId, int32_t recipients, bool localOnly,
                                   const char* arguments)
    {
        (void)arguments;
        sendCrewEvent(key, speakerId, recipients, localOnly);
    }
    // A commander's order voiced on the radio by his vehicle (speakerId): the
    // phrase text, the addressed unit (-1 for a whole group), the order's
    // position (x, y, z, 0) and its values as key/value text.
    virtual void sendCommandPhrase(const char* text, int32_t speakerId, int32_t addresseeId, const float position[4],
                                   const char* values)
    {
        (void)text;
        (void)speakerId;
        (void)addresseeId;
        (void)position;
        (void)values;
    }
    // The local player's vehicle radio in the game chat: on or off, and the
    // coalition it hears (-1 keeps the one it has); false when there is no
    // game chat, which changes nothing.
    virtual bool setChatRadio(bool on, int32_t coalition)
    {
        (void)on;
        (void)coalition;
        return false;
    }
    // The local player's name; never null.
    virtual const char* getPlayerName() const { return ""; }
    // Whether system lines ("sysPilotKilled;%s") are posted.
    virtual bool isSystemChatOn() const { return false; }
    // Whether an object of that size (metres) at the world point can be
    // seen from the viewer: nearer than 9500 m, not too small for the detail
    // setting and, unless skipped, inside the view frustum. Without a viewer
    // nothing is seen.
    virtual bool isVisibleToViewer(const double position[3], float size, bool skipFrustum) const
    {
        (void)position;
        (void)size;
        (void)skipFrustum;
        return false;
    }
    // A batch effect object of that name from the batch factory, or null
    // (no factory, unknown name). The thread owns it.
    virtual CBatchObject* createBatchObject(const char* name, uint32_t flags)
    {
        (void)name;
        (void)flags;
        return nullptr;
    }
    // The mission's batch factory; null when the mission has none.
    virtual CGameObject* getBatchFactory() const { return nullptr; }
    // Eight 4-bit levels: the nibble-wise maximum of what live maintenance
    // vehicles of the body's coalition offer within their radius; 0 without
    // a body.
    virtual uint32_t queryServicesAround(CPhysicsBody* body)
    {
        (void)body;
        return 0;
    }
    // The configuration of a path from the factory's cache (kept alive by
    // it), or null.
    virtual CFGREADER* getCachedConfig(const char* path)
    {
        (void)path;
        return nullptr;
    }
    // The bomb-sight settings of the interface (their defaults until set).
    virtual const SSightSettings& getSightSettings() const
    {
        static const SSightSettings defaults;
        return defaults;
    }
    // --- end of damage ---
};

// Posts size bytes of text (its terminating zero included) to the game
// thread as a message of kind 72, from a block of its own.
inline void postOutText(ISimulationHost& host, const char* text, size_t size)
{
    SStructMessage message;
    message.kind = OUT_MSG_TEXT;
    message.size = static_cast<int32_t>(size);
    message.data = std::malloc(size);
    if (!message.data)
        return;
    std::memcpy(message.data, text, size);
    host.postOutMessage(message);
    freeMessageData(message);
}
} // namespace SimulationSystem
