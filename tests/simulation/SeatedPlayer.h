#pragma once
// The player's person in the pilot's seat of a mission's aircraft, flying
// it with the player's aircraft controller (its controls registered with
// the simulation thread's input buffer); it leaves the seat and unregisters
// the controls when it goes.
#include "ai/plane/controller/PlaneInputController.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"
#include "objects/Controller.h"
#include "objects/ObjectAttr.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"

#include <cstring>
#include <vector>

// The shipped trainer's pilot's seat.
constexpr int32_t kPilotSeat = 1;

// Takes the pilot the shipped aircraft seats, with his controllers, out of
// the world, so that a test's own person is the craft's only crew.
inline void removeShippedPilot(SimulationSystem::ISimulationHost& thread, SimulationSystem::CControlled& craft)
{
    SimulationSystem::CBot* pilot = craft.getCrewMember();
    if (!pilot)
        return;
    craft.detachChild(pilot);
    const std::vector<SimulationSystem::CController*> controllers = pilot->getControllers();
    for (SimulationSystem::CController* controller : controllers)
        thread.removeObject(controller);
    thread.removeObject(pilot);
}

struct SSeatedPlayer
{
    SSeatedPlayer(SimulationSystem::ISimulationHost& thread, SimulationSystem::CPlane& plane, int32_t gid)
        : plane(plane), person(gid, 5, &thread, GOT_BOT), controller(gid + 1, &thread)
    {
        using namespace SimulationSystem;
        removeShippedPilot(thread, plane);
        person.setInfoFlags(BOT_INFO_ALIVE);
        const char text[] = "controlledtype = GOT_PLANE\nartificial = 0\n";
        reader.ParseText(text, std::strlen(text), "PlaneInputController.txt");
        initialised = controller.init(&reader, SObjectAttr{});
        person.addController(&controller);
        person.setSeat(&plane, plane.getType());
        seated = plane.attachChild(&person, kPilotSeat);
        person.setPlayerControlled(true);
        seated = seated && person.selectController(false);
    }
    ~SSeatedPlayer()
    {
        plane.detachChild(&person);
        person.removeController(&controller);
        controller.uninit();
    }
    SSeatedPlayer(const SSeatedPlayer&) = delete;
    SSeatedPlayer& operator=(const SSeatedPlayer&) = delete;

    SimulationSystem::CPlane& plane;
    CFGREADER reader;
    SimulationSystem::CBot person;
    SimulationSystem::CPlaneInputController controller;
    bool initialised = false;
    bool seated = false;
};
