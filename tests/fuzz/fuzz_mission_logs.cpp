// Fuzz target of the mission logs' outside inputs. First byte even: the
// rest is the reply text of a log part (the game thread's message 25, from
// the online service), stored with the players' paths: the reply of a part
// that exists is stored, adding the paths again changes nothing, and a
// text without "players" is stored as it came. First byte odd: the rest is
// a run of 2080-byte event records (a client's game-mission message 15),
// logged in every mode and written as a text and a binary part: every
// binary record is framed (tick, type, length, payload, line feed) and the
// text has one line per record.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzScratch.h"
#include "FuzzCheck.h"
#include "platform/common/VarValues.h"
#include "recording/MissionLogManager.h"
#include "tests/recording/MissionLogSupport.h"

namespace
{
void fuzzReply(const uint8_t* data, size_t size)
{
    rectest::CLogWorld world;
    world.body(5121, "Plane_5121", 101, true);
    SimulationSystem::CMissionLogManager log(world);
    log.reset(0);
    SimulationSystem::SMissionLogEvent sample = rectest::logEvent(SimulationSystem::MLOG_PATH_SAMPLE);
    sample.putText(64, 128, "p-1");
    log.logEvent(sample);
    log.writeLogPart(0, "part", 0);
    const std::string text(reinterpret_cast<const char*>(data), size);
    log.setEntryText(0, text);
    const std::string stored = log.getEntryText(0);
    check(stored == log.addWayPoints(text));
    check(log.addWayPoints(stored) == log.addWayPoints(log.addWayPoints(stored)));
    if (!SUVarValues(text).find("players"))
        check(stored == text);
    log.setEntryText(-1, text);
    check(log.getEntryText(0) == stored);
    check(log.getEntryText(1).empty());
}

void fuzzEvents(const uint8_t* data, size_t size, int32_t mode)
{
    rectest::CLogWorld world;
    world.body(5121, "Plane_5121", 101, true, 3000);
    world.body(3000, "Truck, 3000", 201);
    world.body(13, "Terrain_13", 201).terrainArray = true;
    SimulationSystem::CMTextLogger text(world);
    SimulationSystem::CMBinLogger binary(world);
    text.setMode(mode);
    binary.setMode(mode);
    for (size_t at = 0; at < size; at += SimulationSystem::MISSION_LOG_EVENT_SIZE)
    {
        SimulationSystem::SMissionLogEvent event;
        std::memcpy(event.bytes.data(), data + at, std::min(size - at, event.bytes.size()));
        text.logEvent(event);
        binary.logEvent(event);
    }
    check(text.getEventCount() == binary.getEventCount());
    text.setFileName("part.txt");
    binary.setFileName("part.mlg");
    text.flush();
    binary.flush();
    check(text.getEventCount() == 0 && binary.getEventCount() == 0);

    const std::string bytes = rectest::readFile("part.mlg");
    size_t at = 0, records = 0;
    while (at < bytes.size())
    {
        check(at + 7 <= bytes.size());
        const size_t length = static_cast<uint8_t>(bytes[at + 5]) | static_cast<uint8_t>(bytes[at + 6]) << 8;
        check(at + 8 + length <= bytes.size() && bytes[at + 7 + length] == '\n');
        at += 8 + length;
        ++records;
    }
    // A text's line breaks are written as blanks: one line per record.
    size_t lines = 0;
    for (char c : rectest::readFile("part.txt"))
        lines += c == '\n';
    check(records >= 1 && lines == records);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzScratch scratch("fuzz_mission_logs", "part");
    if (size < 1)
        return 0;
    // The scratch folder is the working directory only while an input runs,
    // so libFuzzer's relative corpus and artifact paths stay valid.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch.folder);
    if (data[0] % 2 == 0)
        fuzzReply(data + 1, size - 1);
    else
        fuzzEvents(data + 1, size - 1, (data[0] >> 1) % 3);
    std::filesystem::current_path(previous);
    return 0;
}
