#pragma once
// A simulation host for bodies under test: objects by GID from a map the
// test fills, every message and text swallowed, the summer season, no
// mission clock and no expressions. Tests derive from it for what their
// bodies ask beyond that.
#include "objects/SimulationHost.h"

#include <cstdint>
#include <map>

class CQuietSimulationHost : public SimulationSystem::ISimulationHost
{
public:
    SimulationSystem::CGameObject* getObjectByGID(int32_t gid) override
    {
        auto found = objects.find(gid);
        return found == objects.end() ? nullptr : found->second;
    }
    bool postOutMessage(const SStructMessage&) override { return true; }
    void postGuiMessage(int32_t, float, float) override {}
    void holdGuiMessage(int32_t, float) override {}
    bool isDedicatedServer() const override { return false; }
    void appendText(const char*) override {}
    const char* getSeasonPrefix() const override { return "su"; }
    bool getMissionClock(SimulationSystem::SMissionClock&) const override { return false; }
    SimulationSystem::CExpressionMan* getExpressionMan() override { return nullptr; }

    std::map<int32_t, SimulationSystem::CGameObject*> objects;
};
