#pragma once
// A mission object that records what the thread asks of it (the starts,
// the media finished, the players who quit) and answers its queries from
// the fields the test fills.
#include "simulation/GameMissionLink.h"

#include <cstdint>
#include <vector>

class CFakeMission : public SimulationSystem::IGameMission
{
public:
    void startSinglePlayerCraft() override { ++starts; }
    void sendMediaFinished(int32_t entityId) override { media.push_back(entityId); }
    void onPlayerQuit(int16_t clientIndex) override { quits.push_back(clientIndex); }
    int32_t getServerState() const override { return state; }
    const SimulationSystem::CCraftSlot* getCraftSlots() const override { return slots.data(); }
    int16_t getCraftSlotCount() const override { return static_cast<int16_t>(slots.size()); }
    const std::vector<SimulationSystem::SPlayerRecord>& getPlayers() const override { return players; }

    int starts = 0;
    std::vector<int32_t> media;
    std::vector<int16_t> quits;
    int32_t state = SimulationSystem::GMS_IDLE;
    std::vector<SimulationSystem::CCraftSlot> slots;
    std::vector<SimulationSystem::SPlayerRecord> players;
};

// A craft slot of the player (-1: none) for the mission object; its entity
// is the object's id + 1000.
inline SimulationSystem::CCraftSlot fakeSlot(int16_t player, int32_t object)
{
    SimulationSystem::CCraftSlot slot;
    slot.playerIndex = player;
    slot.missionObjectId = object;
    slot.entityId = object + 1000;
    return slot;
}
