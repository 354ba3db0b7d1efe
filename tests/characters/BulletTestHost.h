#pragma once
// A person-test host that is also the batch host of the guns' shots: a
// bullet record, zeroed, and its handler's name for every shot; with
// knowsBullets off no shot gets a record.
#include "BotTestHost.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchHost.h"

#include <cstring>
#include <deque>
#include <string>

class CBulletTestHost : public CBotTestHost, public SimulationSystem::IBatchHost
{
public:
    void* createBatchItem(const char* name, uint32_t size) override
    {
        if (!knowsBullets || size != sizeof(SimulationSystem::SBatchBullet))
            return nullptr;
        names.emplace_back(name);
        bullets.emplace_back();
        std::memset(static_cast<void*>(&bullets.back()), 0, sizeof(SimulationSystem::SBatchBullet));
        return &bullets.back();
    }
    CFGREADER* getBatchConfig(const char*) override { return nullptr; }
    std::string getBatchConfigPath(uint32_t) override { return {}; }
    SimulationSystem::IGroundImages* getGroundImages() override { return nullptr; }
    void debugOutput(const char*) override {}

    std::deque<SimulationSystem::SBatchBullet> bullets;
    std::deque<std::string> names;
    bool knowsBullets = true;
};
