/*
 * Stands in for the real host with plain public containers: objects call the overridden methods,
 * and the test reads what they left there. State flows the other way too, since the test sets the
 * season, mission, server flag and expression manager that the getters hand back.
 */
#pragma once
// A simulation host for tests of the object core: it records what objects
// post and answers look-ups from its own table.
#include "objects/GameObject.h"
#include "objects/SimulationHost.h"

#include <map>
#include <string>
#include <vector>

class CTestHost : public SimulationSystem::ISimulationHost
{
public:
    struct SGui
    {
        int32_t id;
        float value;
        float extra;
        bool held;
    };

    SimulationSystem::CGameObject* getObjectByGID(int32_t gid) override
    {
        auto found = objects.find(gid);
        // A gid of -1 means no object, so it yields null even if an object was added under -1.
        return gid == -1 || found == objects.end() ? nullptr : found->second;
    }
    bool postOutMessage(const SStructMessage& message) override
    {
        // The bytes are copied, so the record outlives the sender's buffer; null data or a size of
        // 0 or less is stored as an empty string.
        std::string data;
        if (message.data && message.size > 0)
            data.assign(static_cast<const char*>(message.data), static_cast<size_t>(message.size));
        messages.push_back({message.kind, data});
        return true;
    }
    void postGuiMessage(int32_t id, float value, float extra) override { gui.push_back({id, value, extra, false}); }
    void holdGuiMessage(int32_t id, float value) override { gui.push_back({id, value, 0, true}); }
    bool isDedicatedServer() const override { return dedicated; }
    void appendText(const char* text) override { texts.emplace_back(text); }
    const char* getSeasonPrefix() const override { return season.c_str(); }
    bool getMissionClock(SimulationSystem::SMissionClock& out) const override
    {
        // Without a mission, out is left untouched.
        if (!hasMission)
            return false;
        out = clock;
        return true;
    }
    SimulationSystem::CExpressionMan* getExpressionMan() override { return expressionMan; }

    // The table does not own its objects; a second object with the same GID replaces the first.
    void add(SimulationSystem::CGameObject* object) { objects[object->getGID()] = object; }

    std::map<int32_t, SimulationSystem::CGameObject*> objects;
    std::vector<std::pair<int32_t, std::string>> messages;
    std::vector<SGui> gui;
    std::vector<std::string> texts;
    std::string season = "su";
    bool dedicated = false;
    bool hasMission = false;
    SimulationSystem::SMissionClock clock;
    SimulationSystem::CExpressionMan* expressionMan = nullptr;
};
