#pragma once
// A person that keeps what is asked of its controllers: each selection
// (false the human one, true the artificial one) and each AI skill level
// they are given, in their order.
#include "objects/Bot.h"
#include "objects/TypeCodes.h"

#include <cstdint>
#include <vector>

class CSelectionBot : public SimulationSystem::CBot
{
public:
    CSelectionBot(int32_t gid, uint32_t hash, SimulationSystem::ISimulationHost* owner)
        : CBot(gid, hash, owner, GOT_BOT)
    {
    }
    bool selectController(bool artificial) override
    {
        selections.push_back(artificial);
        return CBot::selectController(artificial);
    }
    void setControllersAISkill(uint8_t level) override
    {
        skills.push_back(level);
        CBot::setControllersAISkill(level);
    }

    std::vector<bool> selections;
    std::vector<int> skills;
};
