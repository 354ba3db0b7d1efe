#pragma once
// Doubles and a fixture for the person with a figure: animation files
// written for the test, a vehicle that stands or flies where the test puts
// it, a transport that records the packets a body sends, a controller whose
// controls include the ejection and gun keys, and a character seated or on
// foot stepped as the simulation steps it.
#include "BotTestHost.h"
#include "FigureText.h"

#include "characters/BotCharacter.h"
#include "characters/BotControllers.h"
#include "characters/BotHead.h"
#include "characters/CharacterAnimator.h"
#include "characters/Parachute.h"

#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgPool.h"
#include "platform/common/CfgReader.h"
#include "platform/input/InputBuffer.h"
#include "platform/net/NetObject.h"
#include "platform/net/NetPacket.h"
#include "tests/support/NetPacketBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Records what a body sends instead of delivering it.
class CSentPackets : public INetTransport
{
public:
    bool transmit(CNetObject&, const CNetPacket& packet, int16_t target) override
    {
        sent.emplace_back(packet.data(), packet.data() + packet.size());
        targets.push_back(target);
        return true;
    }
    void detach(CNetObject& object) override
    {
        if (object.getTransport() == this)
            object.setTransport(nullptr);
    }
    std::vector<std::vector<uint8_t>> sent;
    std::vector<int16_t> targets;
};

inline CNetPacket packetWith(const std::vector<uint8_t>& bytes)
{
    return test_support::packetOf(bytes);
}

// A vehicle at a place and speed of the test's choosing; step() makes them
// its world frame as the simulation's step does.
class CTestVehicle : public SimulationSystem::CControlled, public SimulationSystem::IDamageHolder
{
public:
    SimulationSystem::CDamage* getDamage() override { return &damage; }
    CTestVehicle(int32_t gid, SimulationSystem::ISimulationHost* host, int32_t type = GOT_PLANE)
        : CControlled(gid, 5, host, type)
    {
    }
    void fillRootRenderState(SimulationSystem::SBodyRenderRecord& record) override
    {
        for (int i = 0; i < 3; ++i)
        {
            record.m_State.m_Position[i] = at[i];
            record.m_State.m_Velocity[i] = velocity[i];
        }
    }
    void step()
    {
        simulate(0.02f);
        rotateRenderRecords();
        updateWorldTransforms();
    }
    double at[3] = {0.0, 0.0, 0.0};
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    SimulationSystem::CDamage damage;
};

// The input controller with the ejection key and the six gun keys as well.
class CTestCrewController : public SimulationSystem::CBotInputController
{
public:
    using CBotInputController::CBotInputController;

protected:
    void registerControls(inputinterface::InputBuffer* buffer) override
    {
        CBotInputController::registerControls(buffer);
        if (!buffer)
            return;
        inputItems()[SimulationSystem::BC_EJECT] = buffer->regControl(inputinterface::CONTROL_BUTTON, "BC_EJECT");
    }
};

// Every animation a figure plays, 10 frames each on channel 1 (active).
inline std::string figureText(const char* keyframes)
{
    return figureWith(std::string("keyframes = ") + keyframes +
                          "\nframescount = 300\nfps = 10\nargalias = 1, 1\nargalias = 40, 0\n",
                      {"stand",        "stand_in", "idle",     "sit_knockout", "idle_lookout", "lie",    "lie_free_basis",
                       "fall",         "leave",    "leave1",   "leave2",       "leave3",       "parachutefall",
                       "walk_forward", "death",    "sign_0",   "sign_1",       "sign_2",       "aiming1", "aiming2",
                       "aiming3",      "aiming17", "aiming27", "aiming37",     "wave",         "salute", "nod"});
}

// The test's own copy of a file (the test programs run side by side).
inline std::string writeTestFile(const std::string& name, const std::string& text)
{
    const std::string path = testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             "_" + name;
    std::ofstream(path) << text;
    CCFGPool::inst().free(path.c_str());
    return path;
}

// The name the figure's channel 1 plays now (the incoming one while blending).
inline std::string playing(const SimulationSystem::CCharacterAnimator* animator)
{
    if (!animator)
        return "";
    const std::string incoming = animator->getTrackAnimationName(1, 1);
    return incoming.empty() ? animator->getTrackAnimationName(1, 0) : incoming;
}

template <class THost = CBotTestHost>
class CharacterTestOf : public ::testing::Test
{
protected:
    CharacterTestOf()
    {
        free = writeTestFile("free.txt", figureText("Figures/Free.kfr"));
        seated = writeTestFile("seated.txt", figureText("Figures/Seated.kfr"));
        parse(controllerReader, "artificial = 0\ncontrolledtype = none\ncontrolledtype = GOT_PLANE\n");
        parse(vehicleReader, "attach 0 { }\nentrance { EntrancePos = 1, 0.5, 2\n JumpDir = 0, 0, 5 }\n");
        vehicle.init(&vehicleReader, SimulationSystem::SObjectAttr{});
        vehicle.damage.init(&vehicleReader, &vehicle);
        host.objects[vehicle.getGID()] = &vehicle;
        host.objects[bot.getGID()] = &bot;
    }
    ~CharacterTestOf() override
    {
        if (bot.getParent())
            bot.getParent()->detachChild(&bot);
        if (initialised)
            bot.removeController(&input);
        bot.setTransport(nullptr);
    }
    static void parse(CFGREADER& reader, const std::string& text)
    {
        reader.ParseText(text.c_str(), text.size(), "cfg.txt");
    }
    // The character from its keys with a controller and a head.
    void initBot(const std::string& keys)
    {
        parse(botReader, keys);
        ASSERT_TRUE(bot.init(&botReader, SimulationSystem::SObjectAttr{}));
        input.init(&controllerReader, SimulationSystem::SObjectAttr{});
        bot.addController(&input);
        bot.reselectController(0);
        bot.setHead(&head);
        initialised = true;
    }
    void seat()
    {
        ASSERT_TRUE(vehicle.attachChild(&bot, 0));
    }
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            host.buffer.update(0.02f);
            vehicle.step();
            bot.update(0.02f);
        }
    }
    // A press of the key for one tick (it goes down, is released after).
    void tap(const char* control)
    {
        host.buffer.setControl(control, 1.0f, 1 << inputinterface::BUTTON_PRESSES_SHIFT);
        tick();
        host.buffer.setControl(control, 0.0f, 0);
    }
    // Held down, without a new press.
    void hold(const char* control, bool down)
    {
        host.buffer.setControl(control, down ? 1.0f : 0.0f, 0);
    }

    THost host;
    std::string free, seated;
    CFGREADER botReader, controllerReader, vehicleReader;
    CTestVehicle vehicle{0x3000, &host};
    SimulationSystem::CBotCharacter bot{0x1000, 5, &host};
    CTestCrewController input{0x2000, &host};
    SimulationSystem::CPhysicsBody head{0x1001, 5, &host, 0};
    bool initialised = false;
};

using CharacterTest = CharacterTestOf<>;
