#pragma once
// A manager over the test doubles, with the player's person known to the
// host, and helpers that feed the camera controls.
#include "CameraDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SimulationSystem
{
class CameraManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.targets[{GOT_BOT, FILTER_PLAYER}] = &player;
        host.objects[player.getGID()] = &player;
        manager = std::make_unique<CCameraManager>(host, factory);
    }

    void start(int32_t flags = CAMERA_INIT_EXTERNAL_VIEWS, bool playback = false)
    {
        manager->init(flags, playback);
    }
    CTestCamera* camera(int32_t type) const { return static_cast<CTestCamera*>(manager->getCamera(type)); }
    CTestSwitcher* switcher(int32_t key) const { return static_cast<CTestSwitcher*>(manager->getSwitcher(key)); }
    CTestSwitcher* current() const { return static_cast<CTestSwitcher*>(manager->getCurrentSwitcher()); }
    // One tick with the control's presses, releases and held state; every
    // control is quiet again afterwards.
    void feed(const char* name, int presses, int releases = 0, bool held = false)
    {
        manager->getInputBuffer()->setControl(name, held ? 1.0f : 0.0f,
                                              static_cast<uint8_t>((presses << 3) | releases));
    }
    void tick()
    {
        manager->update(0.02f);
        for (const std::string& name : manager->getInputBuffer()->getOrder())
            manager->getInputBuffer()->setControl(name, 0.0f, 0);
    }
    // The entries of the factory's log that start with the prefix, without it.
    std::vector<std::string> logged(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& entry : factory.log)
            if (entry.rfind(prefix, 0) == 0)
                out.push_back(entry.substr(prefix.size()));
        return out;
    }
    void clearLog() { factory.log.clear(); }
    // The last visibility mode sent, without its terminating zero ("?" when
    // the message is not one).
    std::string lastMode() const
    {
        if (host.messages.empty())
            return "";
        const CTestHost::SMessage& message = host.messages.back();
        if (message.kind != OUT_MSG_VISIBILITY_MODE || message.param != VISIBILITY_MODE_PARAM ||
            message.data.empty() || message.data.back() != '\0')
            return "?";
        return message.data.substr(0, message.data.size() - 1);
    }

    CSettingsScope settings;
    CTestHost host;
    CTestFactory factory;
    CTestPerson player{5};
    std::unique_ptr<CCameraManager> manager;
};
} // namespace SimulationSystem
