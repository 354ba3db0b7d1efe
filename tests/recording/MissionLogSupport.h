/*
 * Stands in for a running mission so that the event loggers can be tested without a simulation.
 * The test fills the object table and sets the public fields; a logger asks through the source
 * interface, and what it posts is kept in order for the test to compare. The free functions build
 * raw mission events by writing values at fixed byte offsets, which must match the ones the logger
 * reads.
 */
#pragma once
// A mission as the mission event loggers see it: a table of objects the
// test fills, a clock it sets, and the messages posted to the game thread.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/CommonRecord.h"
#include "platform/settings/CommonSettings.h"
#include "recording/MissionLogger.h"

#include <gtest/gtest.h>

#include "tests/support/ScratchFolder.h"
#include "tests/support/SettingsScope.h"
#include "tests/support/FileText.h"

namespace rectest
{
inline void setIntSetting(const char* path, int value)
{
    CCommonRecord<int>(path, 0).setValue(value);
}

class CLogWorld : public SimulationSystem::IMissionLogSource
{
public:
    struct SPosted
    {
        int32_t kind;
        int32_t a;
        int32_t b;
        std::string data;
    };

    bool hasMission() const override { return mission; }
    int32_t getMissionTick() const override { return tick; }
    // The size comes from the member array: out is a pointer here, and its own size would copy too
    // little.
    void getMissionDate(int32_t out[6]) const override { std::memcpy(out, date, sizeof date); }
    bool findObject(int32_t id, int32_t key1, int32_t key2, SimulationSystem::SLogObject& out) const override
    {
        auto found = objects.find(id);
        if (id == -1 || found == objects.end())
            return false;
        // The derived fields below are set on the caller's copy, so the table entry keeps what the
        // test put there.
        out = found->second;
        // A static body named Bridge, asked for with keys 3 and 7, gets the part name Bridge[3,7].
        if (out.staticBody)
            out.partName = out.name + "[" + std::to_string(key1) + "," + std::to_string(key2) + "]";
        if (out.parentId >= 0)
            if (auto parent = objects.find(out.parentId); parent != objects.end())
                out.parentInfoFlags = parent->second.infoFlags;
        return true;
    }
    // -1 means there is no mission, 0 a country missing from the table: by default 101 gives 1 and
    // 150 gives 0.
    int32_t getCountryCoalition(int16_t country) const override
    {
        if (!mission)
            return -1;
        auto found = coalitions.find(country);
        return found == coalitions.end() ? 0 : found->second;
    }
    int32_t getMissionType() const override { return missionType; }
    void postOut(int32_t kind, int32_t a, int32_t b, const void* data, int32_t size) override
    {
        // Copied by length, so zero bytes inside the message survive and the entry outlives the
        // caller's buffer.
        posted.push_back({kind, a, b, std::string(static_cast<const char*>(data), static_cast<size_t>(size))});
    }

    // A body of a country; player: bit 0 of its info flags.
    SimulationSystem::SLogObject& body(int32_t id, const char* name, int16_t country, bool player = false,
                                       int32_t parent = -1)
    {
        // An id used before starts afresh. A std::map does not move its nodes, so the returned
        // reference stays good while further bodies are added.
        SimulationSystem::SLogObject& object = objects[id];
        object = {};
        object.physicsBody = true;
        object.name = name;
        object.country = country;
        object.infoFlags = player ? 1u : 0u;
        object.parentId = parent;
        // The place follows from the id, 5 giving (5, 10, -5), so bodies can be told apart by
        // position.
        object.position[0] = id;
        object.position[1] = 10;
        object.position[2] = -id;
        return object;
    }

    bool mission = true;
    int32_t tick = 750;
    int32_t date[6] = {1942, 6, 15, 7, 30, 12};
    int32_t missionType = 0;
    std::map<int32_t, SimulationSystem::SLogObject> objects;
    std::map<int16_t, int32_t> coalitions{{101, 1}, {201, 2}};
    std::vector<SPosted> posted;
};

inline SimulationSystem::SMissionLogEvent logEvent(int32_t type)
{
    SimulationSystem::SMissionLogEvent event;
    event.putI32(0, type);
    return event;
}

// Take-off, landing and vehicle start: the id and the position.
inline SimulationSystem::SMissionLogEvent positionEvent(int32_t type, int32_t id, double x, double y, double z)
{
    SimulationSystem::SMissionLogEvent event = logEvent(type);
    event.putI32(32, id);
    event.putF64(40, x);
    event.putF64(48, y);
    event.putF64(56, z);
    return event;
}

inline SimulationSystem::SMissionLogEvent hitEvent(int32_t attacker, int32_t target, const char* ammo = "bullet")
{
    SimulationSystem::SMissionLogEvent event = logEvent(SimulationSystem::MLOG_HIT);
    // The text field takes 128 bytes from offset 32 and ends where the attacker's id begins, at
    // 160.
    event.putText(32, 128, ammo);
    event.putI32(160, attacker);
    event.putI32(420, target);
    event.putI32(424, -1);
    event.putI16(428, -1);
    return event;
}

inline SimulationSystem::SMissionLogEvent killEvent(int32_t attacker, int32_t target)
{
    SimulationSystem::SMissionLogEvent event = logEvent(SimulationSystem::MLOG_KILL);
    event.putI32(32, attacker);
    event.putI32(164, target);
    event.putI32(296, -1);
    event.putI16(300, -1);
    return event;
}

using test_support::readFile;

// A file that cannot be opened gives no lines, the same as an empty one.
inline std::vector<std::string> fileLines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A scratch working directory for the files the loggers write, named below
// the test process's own scratch folder.
class CLogScratchFolder : public CScratchFolder
{
public:
    explicit CLogScratchFolder(const std::string& name)
        : CScratchFolder(std::filesystem::path(testing::TempDir()) / name)
    {
    }
};
} // namespace rectest
