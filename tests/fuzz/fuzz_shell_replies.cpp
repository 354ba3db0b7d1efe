// Fuzz target of the reply texts the game shell acts on, from the master
// service: the first byte picks the reader, the rest is its input.
// - 0: a profile aircraft reply; its "list" record reads to an aircraft
//   whose argument map holds no more ids than the table has rows.
// - 1: a statistics result; the forwarded text always carries "STATUS".
// - 2: a ban-state record's kill streak; the payload keeps the id, a zero
//   and the float inside its 64 bytes.
// - 3: a server query's answer: the server data record and the option
//   string; flags stay 0 or 1 and flag 20 is set.
// - 4: a rotation list with a named next mission; the chosen index lies in
//   the list and a built order is a permutation of its indices.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/MissionRotation.h"
#include "app/ServiceReplyReaders.h"
#include "platform/common/VarValues.h"
#include "ui/ServerSettings.h"
#include "ui/SimulationSettings.h"

#include "FuzzCheck.h"

namespace
{
std::string textOf(const SUVarValues& record, const char* key)
{
    const SUVarVal* value = record.find(key);
    return value ? value->getString() : std::string();
}

void fuzzProfilePlane(const std::string& text)
{
    const SUVarValues reply(text);
    const SUVarValues list(textOf(reply, "list"));
    const SProfilePlane plane = readProfilePlane(list);
    check(plane.arguments.size() <= static_cast<size_t>(SUVarValuesTable(textOf(list, "planeArgs")).size()));
    check(list.hasvalue("country") || plane.country == -1);
}

void fuzzStatistics(const std::string& text)
{
    const std::string result = statisticsResult(text);
    check(SUVarValues(result).hasvalue("STATUS"));
}

void fuzzStreak(const std::string& text)
{
    const SUVarValues record(text);
    const std::string id = textOf(record, "personageId");
    const SUVarVal* streak = record.find("streak");
    uint8_t payload[STREAK_PAYLOAD];
    const float value = streak ? streak->getFloat() : 0.0f;
    streakPayload(id, value, payload);
    const size_t length = strnlen(reinterpret_cast<const char*>(payload), STREAK_PAYLOAD);
    check(length + 1 + sizeof(float) <= STREAK_PAYLOAD);
    check(std::memcmp(payload, id.data(), length) == 0);
    check(std::memcmp(payload + length + 1, &value, sizeof(value)) == 0);
}

void fuzzServerAnswer(const std::string& text)
{
    const SUVarValues answer(text);
    SServerSettings server;
    server.fromValues(SUVarValues(textOf(answer, "serverData")));
    SSimulationSettings simulation{};
    simulation.applyPreset(server.preset);
    simulation.fromOptionString(textOf(answer, "missionFlags"));
    for (int flag = 0; flag < SSimulationSettings::FLAG_PRESET; ++flag)
        check(simulation.flags[flag] <= 1);
    check(simulation.flags[SSimulationSettings::FLAG_ALWAYS_ON] == 1);
}

void fuzzRotation(const std::string& text)
{
    const size_t cut = text.find('\x01');
    SServerSettings settings;
    settings.rotationMissions = text.substr(0, cut);
    settings.randomRotation = !text.empty() && (text[0] & 1);
    settings.victoryCount = text.size() % 4;
    settings.victoriesLeft = static_cast<uint8_t>(text.size() % 3);
    std::string request = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    const int count = SUVarValuesTable(settings.rotationMissions).size();
    uint32_t seed = static_cast<uint32_t>(text.size());
    const CMissionRotation::Random random = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) & 0x7FFF);
    };
    for (int step = 0; step < 4; ++step)
    {
        CMissionRotation::step(settings, request, random);
        check(request.empty());
        check(count == 0 ? settings.rotationIndex == 0 : settings.rotationIndex < std::max(count, 1));
        std::vector<int32_t> order = settings.rotationOrder;
        std::sort(order.begin(), order.end());
        for (size_t i = 0; i < order.size(); ++i)
            check(order[i] == static_cast<int32_t>(i));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 5)
    {
    case 0:
        fuzzProfilePlane(text);
        break;
    case 1:
        fuzzStatistics(text);
        break;
    case 2:
        fuzzStreak(text);
        break;
    case 3:
        fuzzServerAnswer(text);
        break;
    default:
        fuzzRotation(text);
        break;
    }
    return 0;
}
