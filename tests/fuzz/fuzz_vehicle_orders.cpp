// Fuzz target of the mission orders a vehicle AI takes: the bytes are cut
// into 152-byte command records (the first two bytes of each choose its
// code among the orders the AI knows, the rest is the record as it comes)
// and handed to the AI of a tank, each followed by a few control steps.
// Whatever arrives, the drive machine stays in one of its three states, the
// movement mode, density and stop kind keep their ranges, and the throttle
// and steering the vehicle reads stay finite numbers within -1 .. 1.
#include "VehicleOrdersWorld.h"

#include "ai/ground/vehicle/VehicleAI.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzCheck.h"

namespace
{
using namespace SimulationSystem;

using namespace vehicle_orders_fuzz;

// The codes the AI acts on; other values keep the record's own code.
const int32_t kCodes[] = {0, 11, 13, 23, static_cast<int32_t>(AI::VehicleCommand::kTimedSpeedLimit)};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    COrdersHost host;
    CTankBody tank(host);
    CDriver driver(host);
    host.objects[tank.getGID()] = &tank;
    host.objects[driver.getGID()] = &driver;
    AI::CVehicleAI ai(0x102, &host);
    seatDriverWithAI(tank, driver, ai);

    constexpr size_t kRecord = MissionManagerSpace::SWorldMessage::kSize;
    for (size_t at = 0; at < size; at += kRecord)
    {
        MissionManagerSpace::SWorldMessage record;
        std::memcpy(record.bytes, data + at, std::min(kRecord, size - at));
        const uint8_t choice = record.bytes[0];
        if (choice < sizeof kCodes / sizeof kCodes[0])
            record.setKind(kCodes[choice]);
        ai.propagateCommand(reinterpret_cast<const SScenarioMessage*>(record.bytes));
        for (int i = 0; i < 4; ++i)
        {
            tank.simulate(0.02f);
            ai.control(0.02f);
            const int32_t state = ai.getDriveMachine()->getCurrentState()->getId();
            check(state >= AI::VEHICLE_STATE_MOVETO && state <= AI::VEHICLE_STATE_STOP);
            check(ai.getMovementMode() >= 1 && ai.getMovementMode() <= 3);
            check(ai.getFormationDensity() >= 1 && ai.getFormationDensity() <= 3);
            check(ai.getStopKind() >= 0 && ai.getStopKind() <= 3);
            check(withinUnit(ai.getMissionInputs().throttle.getValue()));
            check(withinUnit(ai.getMissionInputs().steering.getValue()));
            check(std::isfinite(ai.getMissionInputs().brake.getValue()));
        }
    }
    ai.uninit();
    tank.detachChild(&driver);
    return 0;
}
