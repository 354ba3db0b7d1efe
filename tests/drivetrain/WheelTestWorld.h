#pragma once
// The wheel tests' world: the engine world with the real wheel classes,
// and a platform without a collision shape (so the body's own contact pass
// leaves the wheels alone) held still in the air above the flat ground,
// whose wheels the test steps by hand.
#include "EngineTestWorld.h"

#include "drivetrain/WheelCar.h"
#include "drivetrain/WheelClasses.h"

namespace platform_test
{
// The centre's height above the ground of a platform made by WheelTest::held().
constexpr float kCentreHeight = 1.25f;

// The platform's wheel [index] as a ground wheel (a wheel's engine is made
// before it, so the wheels are found by the wheel list).
inline CWheelCar* wheelOf(const SPlatform& p, size_t index = 0)
{
    const auto& wheels = p.body->getWheels();
    return index < wheels.size() ? dynamic_cast<CWheelCar*>(wheels[index]) : nullptr;
}

class WheelTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(registerWheelClasses());
    }
    // A platform without gravity or air resistance placed before its first
    // tick (its centre 1.25 m above the ground), moving at velocity from its
    // second tick on.
    static std::unique_ptr<SPlatform> held(CPlatformHost& host, const std::string& devices,
                                           const float velocity[3] = nullptr, int32_t gid = SPlatform::kGid)
    {
        auto p = std::make_unique<SPlatform>(host, "mass = 1000\nGravityK = 0\nAirResistanceMul = 0\n" + devices, gid);
        const double position[3] = {0, 0, 0};
        (*p)->setPosition(position);
        if (velocity)
        {
            const float v[4] = {velocity[0], velocity[1], velocity[2], 0};
            (*p)->setVelocity(v);
        }
        p->step(2);
        return p;
    }
};
} // namespace platform_test
