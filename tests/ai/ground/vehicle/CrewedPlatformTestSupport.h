#pragma once
// A platform whose crew member is a character that can bail out, driven
// by a vehicle AI of its own (bound as the game binds them).
#include "VehicleAITestSupport.h"

#include "characters/BotCharacter.h"

#include <cstring>

struct SCrewedPlatform
{
    explicit SCrewedPlatform(CGroundTestHost& testHost)
        : host(testHost), platform(testHost, 0x100, GOT_PHYS_PLATFORM), crew(0x101, 77, &testHost), ai(0x102, &testHost)
    {
        crew.init(&crewReader, SimulationSystem::SObjectAttr{});
        host.add(&crew);
        SimulationSystem::CDamage::setHealthCommand(&crew, 1, 0);
        aiReader.ParseText(kVehicleAIConfig, std::strlen(kVehicleAIConfig), "VehicleAI.txt");
        ai.init(&aiReader, SimulationSystem::SObjectAttr{});
        attached = platform.attachChild(&crew, 1);
        crew.setSeat(&platform, GOT_PHYS_PLATFORM);
        crew.addController(&ai);
        crew.selectController(true);
        ai.setCurrentType(GOT_PHYS_PLATFORM);
    }
    ~SCrewedPlatform()
    {
        ai.uninit();
        platform.detachChild(&crew);
        host.objects.erase(crew.getGID());
        crew.uninit();
    }
    // One tick: the platform's frame, then the AI's control step.
    void tick()
    {
        platform.step();
        ai.control(0.02f);
    }

    CGroundTestHost& host;
    CDriveDouble platform;
    SimulationSystem::CBotCharacter crew;
    CFGREADER crewReader, aiReader;
    AI::CVehicleAI ai;
    bool attached = false;
};
