// Fuzz target of the vehicle turret AI's mission commands: the bytes are
// one or more 152-byte command records (a short last one padded with
// zeros) handed to the AI in turn. Whatever they carry, the priorities stay
// within 0..2 and the mode within 0..4.
#include "FuzzHost.h"
#include "FuzzCheck.h"

#include "ai/ground/vehicleturret/VehicleTurretAI.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/ScenarioProcessor.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzHostBase host;
    AI::CVehicleTurretAI ai(0x500, &host);
    CFGREADER config;
    const char text[] = "CanFreeSearchTargets = 1\nLandPriority = 1\n";
    config.ParseText(text, sizeof text - 1, "ai.txt");
    ai.init(&config, SimulationSystem::SObjectAttr{});
    constexpr size_t kRecord = MissionManagerSpace::SWorldMessage::kSize;
    for (size_t at = 0; at < size; at += kRecord)
    {
        MissionManagerSpace::SWorldMessage record;
        std::memcpy(record.bytes, data + at, std::min(kRecord, size - at));
        ai.propagateCommand(reinterpret_cast<const SimulationSystem::SScenarioMessage*>(record.bytes));
        ai.control(0.02f);
        check(ai.getPriority() >= 0 && ai.getPriority() <= 2);
        check(ai.getSearchPriority() >= 0 && ai.getSearchPriority() <= 2);
        check(ai.getMode() >= AI::VTAI_MODE_NONE && ai.getMode() <= AI::VTAI_MODE_FREE);
    }
    ai.uninit();
    return 0;
}
