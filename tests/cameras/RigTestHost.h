#pragma once
// A simulation host for the camera rigs: objects by id, the bomb-sight
// settings and the kind of the current view, as the test sets them.
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"

#include <map>
#include <memory>
#include <string>

class CRigTestHost : public SimulationSystem::ISimulationHost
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
    const SimulationSystem::SSightSettings& getSightSettings() const override { return sight; }
    int32_t getCurrentViewKind() const override { return viewKind; }
    SimulationSystem::CPhysicsBody* findPlayerPerson() override { return player; }

    std::map<int32_t, SimulationSystem::CGameObject*> objects;
    SimulationSystem::SSightSettings sight;
    int32_t viewKind = -1;
    SimulationSystem::CPhysicsBody* player = nullptr;
};

// A configuration reader over text, kept alive with the object it made.
struct SConfigText
{
    explicit SConfigText(const std::string& text) { reader.ParseText(text.data(), text.size(), "rig.txt"); }
    CFGREADER reader;
};
