// The engine's boost fluid: a type that gives it has an injection system,
// full at creation, holed by hits and leaking through its holes unless the
// fluid is unlimited.
#include "platform/physics/Aeroplane.h"
#include "platform/physics/AeroplaneType.h"
#include "platform/physics/InjectionSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

using namespace Kestrin;

TEST(InjectionSystem, ATypeWithFluidHasAFullTank)
{
    struct SCase
    {
        const char* line;
        bool present;
        double fluid;
    };
    // Leaving the line out and giving 0 mean the same: no injection system at all, not an empty
    // one.
    const SCase cases[] = {{"", false, 0}, {"injection_fluid = 0\n", false, 0}, {"injection_fluid = 35\n", true, 35}};
    for (const SCase& test : cases)
    {
        const std::string text = std::string("class_name = Boost\nempty_mass = 900\n") + test.line +
                                 "item = Fuselage, Engine1\nengine \"Engine 1\" { kind = piston; position = 1, 0, 0 }\n";
        SAeroplaneType type;
        std::string error;
        ASSERT_TRUE(parseAeroplaneType(text.data(), text.size(), "boost.cfg", type, error)) << error;
        CAeroplane aeroplane(type);
        aeroplane.init();
        CInjectionSystem* injection = aeroplane.getPointerToInjectionSystem();
        // Compared before use, as the pointer is null for a type without fluid and the rest of the
        // loop needs the object.
        ASSERT_EQ(injection != nullptr, test.present) << test.line;
        if (!injection)
            continue;
        EXPECT_DOUBLE_EQ(injection->getFluid(), test.fluid);
        EXPECT_DOUBLE_EQ(injection->getCapacity(), test.fluid);
        // The aeroplane's step lets a holed tank run out.
        injection->hit();
        injection->hit();
        aeroplane.simulation(0.02);
        // The loss grows with the number of holes and with time: two hits, one step of 0.02 s, so
        // 0.04 times the leak of one hole.
        EXPECT_NEAR(injection->getFluid(), test.fluid - 2 * CInjectionSystem::kLeakPerHole * 0.02, 1e-12);
    }
}

TEST(InjectionSystem, HolesLeakUnlessTheFluidIsUnlimited)
{
    struct SCase
    {
        const char* name;
        int32_t holes;
        bool unlimited;
        double dt;
        double fluid; // of 10 kg, after the step
    };
    // Ten seconds with three holes lose 30 times the leak of one. The long step would take more
    // than the tank holds, so the level must stop at 0. A negative time must not fill the tank or
    // drain it.
    const SCase cases[] = {
        {"whole", 0, false, 10, 10},
        {"one hole", 1, false, 10, 10 - 10 * CInjectionSystem::kLeakPerHole},
        {"three holes", 3, false, 10, 10 - 30 * CInjectionSystem::kLeakPerHole},
        {"empty at last", 4, false, 1000, 0},
        {"unlimited", 4, true, 1000, 10},
        {"no time", 4, false, -1, 10},
    };
    for (const SCase& test : cases)
    {
        CInjectionSystem injection(10);
        for (int32_t i = 0; i < test.holes; ++i)
            injection.hit();
        injection.setUnlimFluid(test.unlimited);
        injection.simulation(test.dt);
        EXPECT_NEAR(injection.getFluid(), test.fluid, 1e-9) << test.name;
        // Hits are counted even while the fluid is unlimited; only the leaking is held off.
        EXPECT_EQ(injection.getHoles(), test.holes) << test.name;
    }
    CInjectionSystem injection(10);
    injection.hit();
    // Closes the hole but adds no fluid; the level is still 10 because no time has passed since
    // the hit.
    injection.repair();
    injection.simulation(100);
    EXPECT_DOUBLE_EQ(injection.getFluid(), 10);
    // Levels are held between empty and the capacity. The two checks catch a stored NaN as well,
    // since every comparison with it is false.
    for (double kg : {-5.0, 25.0, std::numeric_limits<double>::quiet_NaN()})
    {
        injection.setFluid(kg);
        EXPECT_GE(injection.getFluid(), 0) << kg;
        EXPECT_LE(injection.getFluid(), 10) << kg;
    }
    // A capacity that is negative or not a number becomes an empty tank of size 0.
    EXPECT_DOUBLE_EQ(CInjectionSystem(-3).getCapacity(), 0);
    EXPECT_DOUBLE_EQ(CInjectionSystem(std::numeric_limits<double>::quiet_NaN()).getFluid(), 0);
}
