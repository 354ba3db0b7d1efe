#pragma once
// What the simulation thread asks of the mission object of the running
// mission. The mission object is a game object that the mission's factory
// owns; the thread only points at it while the mission runs.
#include "simulation/MissionRecords.h"

#include <cstdint>
#include <vector>

namespace SimulationSystem
{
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
};
} // namespace SimulationSystem
