// Fuzz target of the object messages a vehicle AI takes from its crew and
// its commander: the bytes are cut into messages (a byte choosing the kind
// among those the AI knows, the two integers, a length byte and up to 32
// bytes of tank order), each handed to the AI of a tank in a group and
// followed by a few control steps. Whatever arrives, the commander machine
// stays in one of its six states, and the throttle and steering the
// vehicle reads stay finite numbers within -1 .. 1 and the brake finite.
#include "FuzzCheck.h"
#include "VehicleOrdersWorld.h"

#include "ai/ground/commander/CommanderStates.h"
#include "ai/ground/vehicle/TankCommand.h"
#include "ai/ground/vehicle/VehicleAI.h"

#include "objects/BodyReplication.h"
#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"

#include <algorithm>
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

const uint32_t kKinds[] = {AI::VehicleMessage::kTimedSpeedLimit, AI::VehicleMessage::kHullAim,
                           AI::VehicleMessage::kRelease, AI::VehicleMessage::kEngineSwitch, TANK_ORDER_IN_FORCE,
                           TANK_ORDER_WITHDRAWN};
constexpr size_t kHead = 1 + 4 + 4 + 1;
constexpr size_t kMessage = kHead + sizeof(STankCommand);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AI::setCommanderStatesMaker(&AI::addCommanderStates);
    COrdersHost host;
    CTankBody tank(host, 0x100);
    CTankBody other(host, 0x200);
    CDriver driver(host);
    host.objects[tank.getGID()] = &tank;
    host.objects[other.getGID()] = &other;
    host.objects[driver.getGID()] = &driver;
    AI::CVehicleAI ai(0x102, &host);
    seatDriverWithAI(tank, driver, ai);

    for (size_t at = 0; at + kHead <= size; at += kMessage)
    {
        const uint8_t* p = data + at;
        SObjectMessage message;
        message.m_uKind = kKinds[p[0] % (sizeof kKinds / sizeof kKinds[0])];
        message.m_iParam1 = readI32(p + 1);
        message.m_iParam2 = readI32(p + 5);
        uint8_t order[sizeof(STankCommand)] = {};
        const size_t available = std::min(sizeof order, size - at - kHead);
        std::memcpy(order, p + kHead, available);
        message.m_uLength = std::min<uint32_t>(p[9], static_cast<uint32_t>(available));
        message.m_pData = message.m_uLength ? order : nullptr;
        ai.receiveCustomMessage(other.getGID(), &message);
        for (int i = 0; i < 4; ++i)
        {
            tank.simulate(0.02f);
            ai.control(0.02f);
            const int32_t state = ai.getCommanderMachine()->getCurrentState()->getId();
            check(state == 2 || state == 8 || (state >= 13 && state <= 16));
            const AI::CVehicleAI::SInputSet& inputs = ai.isCommanderMode() ? ai.getCommanderInputs() : ai.getMissionInputs();
            check(withinUnit(inputs.throttle.getValue()));
            check(withinUnit(inputs.steering.getValue()));
            check(std::isfinite(inputs.brake.getValue()));
        }
    }
    ai.uninit();
    tank.detachChild(&driver);
    return 0;
}
