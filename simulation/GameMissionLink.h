#pragma once
// What the simulation thread asks of the mission object of the running
// mission. The mission object is a game object that the mission's factory
// owns; the thread only points at it while the mission runs.
#include "simulation/MissionRecords.h"

#include <cstdint>
#include <vector>

struct SStructMessage;

namespace MissionManagerSpace
{
class MissionManager;
}

namespace SimulationSystem
{
class CGameObject;
struct SBatchBullet;
struct SCrewSiteAnswer;

class IGameMission
{
public:
    virtual ~IGameMission() = default;

    // The world starts running (the single-player craft is created; nothing
    // happens in a network game).
    virtual void startSinglePlayerCraft() = 0;
    // The game thread reports that a media play has ended.
    virtual void sendMediaFinished(int32_t entityId) = 0;
    // The player of that client index has left the game.
    virtual void onPlayerQuit(int16_t clientIndex) = 0;

    virtual int32_t getServerState() const = 0;
    // The used assignment slots, getCraftSlotCount of them.
    virtual const CCraftSlot* getCraftSlots() const = 0;
    virtual int16_t getCraftSlotCount() const = 0;
    virtual const std::vector<SPlayerRecord>& getPlayers() const = 0;

    // Calls of the step; the mission object answers them as its own Parts
    // define, the defaults are those of a mission that does nothing.
    // The mission manager of the running mission, handed over every step;
    // the mission does its work with it once.
    virtual void attachMissionManager(MissionManagerSpace::MissionManager* manager) { (void)manager; }
    // The listener's position and view matrix before the mission steps.
    virtual void setViewPosition(const double position[3]) { (void)position; }
    virtual void setViewMatrix(const double matrix[16]) { (void)matrix; }
    virtual void simulateMission(float dt) { (void)dt; }
    // A registered object is about to go (under the objects lock).
    virtual void onObjectRemoved(CGameObject* object) { (void)object; }
    // A server made the replica of another peer's object (null when the
    // factory made none).
    virtual void onRemoteObjectCreated(CGameObject* object) { (void)object; }
    // The game object created for a mission object id, or null.
    virtual CGameObject* getObjectForMissionId(int32_t missionObjectId) const
    {
        (void)missionObjectId;
        return nullptr;
    }
    // An object's notice to the players ("%s: %s (%s)": text, owning
    // player, object name).
    virtual void sendObjectNotice(const char* text, CGameObject* object)
    {
        (void)text;
        (void)object;
    }
    // Daylight 0 (night) to 1 (day).
    virtual float getDaylightFactor() const { return 1.0f; }
    // Seconds left of the lobby countdown, never below 0; -1 when the
    // mission runs none.
    virtual float getLobbyCountdown() const { return -1.0f; }
    // The length of the lobby countdown in milliseconds (never below 0).
    virtual void setLobbyTimer(int32_t milliseconds) { (void)milliseconds; }
    // The game thread's console text for the client of that number, sent as
    // a game-mission message of kind 9.
    virtual void sendConsoleMessage(int32_t client, const char* text)
    {
        (void)client;
        (void)text;
    }
    // A game-mission message to the machine of a client index; a message to
    // the own index is handled at once. Dropped by a mission that sends none.
    virtual void deliverGameMissionMessage(int32_t client, const SStructMessage& message)
    {
        (void)client;
        (void)message;
    }
    // A bullet faster than 150 m/s passes through the viewer's cell: the
    // near-miss sound of its path of this step (velocity × step time).
    virtual void spawnBulletWhiz(const double viewer[3], const SBatchBullet& bullet, const float path[3])
    {
        (void)viewer;
        (void)bullet;
        (void)path;
    }
    // A track recording starts: the messages queued for the recorder are
    // dropped and the next packets carry the full state.
    virtual void dropQueuedMessages() {}
    // A local craft's answer to a crew-site request, for the server.
    virtual void sendCraftSiteResult(int32_t result, const SCrewSiteAnswer& answer)
    {
        (void)result;
        (void)answer;
    }
    // The radio receiver's volume of the player's aircraft: indicator 5004.
    virtual void setIndicator5004(float value) { (void)value; }
    // The cockpit sound filters of the local player's head.
    virtual void setPilotIndicators(float c, float d, float e, float outsideVolume)
    {
        (void)c;
        (void)d;
        (void)e;
        (void)outsideVolume;
    }
};
} // namespace SimulationSystem
