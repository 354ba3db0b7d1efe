#pragma once
// The commander tests' vehicles: the vehicle AI doubles with the commander
// states in the commander machine, and the tank orders a commander sends.
#include "tests/ai/ground/vehicle/VehicleAITestSupport.h"

#include "ai/ground/commander/CommanderStates.h"
#include "ai/ground/vehicle/TankCommand.h"

#include <initializer_list>
#include <utility>

// Hands the vehicle AI its commander states before any test vehicle is made.
struct SCommanderStatesInstaller
{
    SCommanderStatesInstaller() { AI::setCommanderStatesMaker(&AI::addCommanderStates); }
};
inline SCommanderStatesInstaller g_CommanderStatesInstaller;

// A tank order: code, the arguments (kind, value), the target point and object.
struct STankOrder
{
    SimulationSystem::STankCommand command;
    SimulationSystem::SObjectMessage message;

    STankOrder(int16_t code, std::initializer_list<std::pair<uint8_t, int8_t>> arguments = {}, double x = 0,
               double z = 0, int32_t target = -1)
    {
        command.code = code;
        for (const auto& [kind, value] : arguments)
        {
            command.kinds[command.count] = kind;
            command.values[command.count] = value;
            ++command.count;
        }
        command.targetId = target;
        command.position[0] = static_cast<float>(x);
        command.position[2] = static_cast<float>(z);
        message.m_uKind = SimulationSystem::TANK_ORDER_IN_FORCE;
        message.m_iParam1 = code;
        message.m_uLength = sizeof command;
        message.m_pData = reinterpret_cast<const uint8_t*>(&command);
    }
    STankOrder(const STankOrder&) = delete;
};

inline SimulationSystem::SObjectMessage orderEnd(int32_t code)
{
    SimulationSystem::SObjectMessage m;
    m.m_uKind = SimulationSystem::TANK_ORDER_WITHDRAWN;
    m.m_iParam1 = code;
    return m;
}

inline int32_t commanderState(const AI::CVehicleAI& ai)
{
    return ai.getCommanderMachine()->getCurrentState()->getId();
}

// The sub-state of the commander's MoveTo.
inline int32_t commanderSubState(const AI::CVehicleAI& ai)
{
    auto* moveTo = dynamic_cast<AI::CVehicleMachine*>(ai.getCommanderMachine()->getCurrentState());
    return moveTo && moveTo->getCurrentState() ? moveTo->getCurrentState()->getId() : -1;
}
