#pragma once
// A host for static blocks, block arrays and airfields: the world host
// that records the game-mission messages, the static levels the running
// mission takes (writing them into the mission's statics) and the radio
// phrases, answers configurations from files, keeps the body list the
// tests fill, and opens a test mission written from text.
#include "tests/world/WorldTestHost.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/DamageableStatic.h"
#include "platform/mission/Mission.h"

#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CBlockTestHost : public CWorldTestHost
{
public:
    struct SMissionMessage
    {
        uint32_t kind;
        std::string data;
    };
    struct SLevel
    {
        int32_t staticId, part;
        float level;
    };

    CBlockTestHost() { missionRunning = true; }

    // The MSPM kinds of the routed mission messages, in order.
    std::vector<int32_t> routedKinds() const
    {
        std::vector<int32_t> kinds;
        for (const auto& r : routes)
            kinds.push_back(r.mspmKind);
        return kinds;
    }

    bool sendGameMissionMessage(uint32_t kind, const void* data, uint32_t length) override
    {
        missionMessages.push_back({kind, std::string(static_cast<const char*>(data), data ? length : 0)});
        return true;
    }
    CFGREADER* getCachedConfig(const char* path) override
    {
        auto& reader = fileConfigs[path];
        if (!reader)
            reader = std::make_unique<CFGREADER>(path);
        return reader.get();
    }
    bool setStaticDamage(int32_t staticId, int32_t part, float level) override
    {
        if (!missionRunning)
            return false;
        levels.push_back({staticId, part, level});
        if (auto* target = MissionManagerSpace::asDamageableStatic(manager.getObjectByID(staticId)))
            target->setDamageLevel(part, level);
        return true;
    }

    const CQuickVector<SimulationSystem::CPhysicsBody*>* getBodyList() const override { return &bodies; }
    void sendRadioPhrase(const char* key, int32_t speakerId, int32_t addresseeId) override
    {
        phrases.push_back({key, speakerId, addresseeId});
    }

    // Writes the mission text (with "@DATA@" replaced by the test data
    // folder) and opens it; false with the reason on failure.
    bool openMission(std::string text, std::string& error)
    {
        const std::string data = GAME_TEST_FILE("");
        for (size_t at = text.find("@DATA@"); at != std::string::npos; at = text.find("@DATA@", at))
            text.replace(at, 6, data);
        const std::string path = writeTestFile("blocks_", text, ".mission");
        if (manager.openMission(path) != 0)
        {
            error = manager.getLastError();
            return false;
        }
        return true;
    }
    MissionManagerSpace::MDamageableStatic* staticOf(int32_t id)
    {
        return MissionManagerSpace::asDamageableStatic(manager.getObjectByID(id));
    }
    // Mission messages of one record kind (the first word of the record).
    int countMessages(int32_t recordKind) const
    {
        int n = 0;
        for (const SMissionMessage& m : missionMessages)
        {
            int32_t kind = 0;
            if (m.data.size() >= sizeof kind)
                std::memcpy(&kind, m.data.data(), sizeof kind);
            n += kind == recordKind;
        }
        return n;
    }

    struct SPhrase
    {
        std::string key;
        int32_t speaker, addressee;
    };
    std::map<std::string, std::unique_ptr<CFGREADER>> fileConfigs;
    CQuickVector<SimulationSystem::CPhysicsBody*> bodies;
    std::vector<SPhrase> phrases;
    std::vector<SMissionMessage> missionMessages;
    std::vector<SLevel> levels;
};

// Waits (bounded) for a condition the tree builder's worker makes true.
template <class Pred> bool waitUntil(Pred pred)
{
    return test_support::waitFor(pred);
}
