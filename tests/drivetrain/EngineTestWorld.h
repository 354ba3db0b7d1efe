#pragma once
// The engine tests' world: the platform world with the real engine classes
// registered, a systems engine whose tanks, flow and air the test may set,
// and a hub whose control values the test sets.

#include "PlatformTestWorld.h"
#include "tests/support/Matching.h"

#include "drivetrain/AxleEngines.h"
#include "drivetrain/DraftEngine.h"
#include "drivetrain/EngineClasses.h"
#include "drivetrain/GeneratorEngine.h"

#include <gtest/gtest.h>

namespace platform_test
{
// A systems engine whose levels, fuel flow and ambient pressure the test sets.
template <class TBase> class TSystemsProbe : public TBase
{
public:
    using TBase::TBase;
    std::unique_ptr<CPhysDevice> clone(CPhysPlatform* platform) const override
    {
        return std::make_unique<TSystemsProbe>(platform);
    }
    void setFuel(float litres) { this->m_fFuel = litres; }
    void setOil(float litres) { this->m_fOil = litres; }
    void setWater(float litres) { this->m_fWater = litres; }
    void setFuelFlow(float flow) { this->m_fFuelFlow = flow; }
    void setAmbientPressure(float pa) { this->m_fAmbientPressure = pa; }
    void setGearboxGroup(SDamageGroup* group) { this->m_SystemGroups[CEngineCommonSystems::SYSTEM_GEARBOX] = group; }
};
using CSystemsProbe = TSystemsProbe<CEngineCommonSystems>;
using CGeneratorProbe = TSystemsProbe<CEngineCommonGen>;

// A hub whose values of kinds 0..3 (throttle, brakes, clutch, balance) the test sets.
class CValueHub : public CHubDouble
{
public:
    using CHubDouble::CHubDouble;
    std::unique_ptr<CPhysDevice> clone(CPhysPlatform* platform) const override
    {
        return std::make_unique<CValueHub>(platform);
    }
    float getControlValue(int32_t kind, const CPhysDevice*) const override
    {
        return kind >= 0 && kind < 4 ? values[kind] : 0.0f;
    }
    float values[4] = {0, 0, 1, -1};
};

class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registerDeviceDoubles());
        ASSERT_TRUE(registerEngineClasses());
        ASSERT_TRUE(registerDeviceClass("CEngineCommonSystems", &makeDevice<CSystemsProbe>));
        ASSERT_TRUE(registerDeviceClass("CEngineCommonGen", &makeDevice<CGeneratorProbe>));
        ASSERT_TRUE(registerDeviceClass("CHubAuto", &makeDevice<CValueHub>));
    }
    // The wiring bit of the platform's state word.
    static void setWiring(SPlatform& p, bool intact)
    {
        p->setCommandBits(CMD_PLATFORM_STATE, intact ? PLATFORM_WIRING_INTACT : 0u, PLATFORM_WIRING_INTACT, CMD_STATE);
    }
    // Steps until the engine works (at most limit steps); the steps taken.
    static int stepUntilWorking(SPlatform& p, const CPhysEngine& engine, int limit = 400)
    {
        int steps = 0;
        while (!engine.isWorking() && steps < limit)
        {
            p.step();
            ++steps;
        }
        return steps;
    }
    // The notices of an id the host saw.
    std::vector<CTestHost::SGui> notices(int32_t id) const
    {
        return matching(host.gui, [id](const CTestHost::SGui& gui) { return gui.id == id; });
    }
    CPlatformHost host;
};
} // namespace platform_test
