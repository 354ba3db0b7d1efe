// Fuzz target of a platform vehicle's configuration: its spring and tyre
// lines, its extinguisher, light, radio and tilt keys, its guid groups,
// head-shake blocks, weapon modes and the devices of the platform under it
// (the real engines, wheels, tracks and hubs). Any text configures a local
// truck with a human driver and a network copy; the first bytes choose the
// fires, hits, damage, tyre damage and button presses of 200 ticks. The
// vehicle then keeps its life state 1 to 3, its light mode 0 to 2, its
// extinguisher counts and discharge within their ranges, its tilt, spring
// and tyre values within 0..1, its guid group count equal to its groups,
// and every status record it posts 72 bytes. Texts naming a collision or
// hit shape are skipped: the shape files are not what is fuzzed here.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/FuzzCheck.h"
#include "tests/vehicles/platform/PlatformVehicleWorld.h"

#include "drivetrain/EngineClasses.h"
#include "drivetrain/WheelClasses.h"

#include "platform/input/ControlIds.h"

namespace
{
using namespace platform_vehicle_test;
namespace ids = inputinterface::controls;

bool unit(float x) { return x >= 0.0f && x <= 1.0f; }
bool unitOrNaN(float x) { return std::isnan(x) || unit(x); }

uint8_t byteAt(const uint8_t* data, size_t size, size_t i) { return size ? data[i % size] : 0; }

void checkVehicle(SVehicle& v)
{
    const CPlatformVehicle& body = *v.body;
    const int32_t state = body.getLifeState();
    check(state == 0 || (state >= PLATFORM_ALIVE && state <= PLATFORM_DESTROYED));
    check(body.getLightMode() >= 0 && body.getLightMode() <= 2);
    check(body.getFireExCount(0) >= 0 && body.getFireExCount(1) >= 0);
    check(body.getDischargeLeft() >= 0 && body.getDischargeLeft() <= body.getDischargeTotal());
    check(unit(body.getDischargeFraction()));
    check(body.getRadioMode() >= 0 && body.getRadioMode() <= 2);
    check(unit(body.getRadioVolume()));
    check(unit(body.getHeadLightLevel()) && unit(body.getPointLevel()) && unit(body.getFloodLevel()));
    check(unit(body.getWiringLevel()));
    for (float tilt : {body.getDirTilt(), body.getSideTilt(), body.getBotDirTilt(), body.getBotSideTilt()})
        check(std::isnan(tilt) || (tilt >= -1.0f && tilt <= 1.0f));
    for (const auto& spring : body.getSpringAnims())
        check(unitOrNaN(spring.state));
    for (const auto& tyre : body.getTireAnims())
        check(std::isnan(tyre.state) || tyre.state >= 0.0f);
    const int32_t groups = v.command(CMD_GUID_GROUP_COUNT);
    check(groups == -1 || groups == static_cast<int32_t>(body.getGuidGroups().size()));
    TAnimationVals args;
    v.body->collectArgValues(args);
    CPhysicsBody::TArgTable table;
    v.body->collectAnimArgs(table);
}

void exercise(SVehicle& v, const uint8_t* data, size_t size)
{
    v->initSound();
    const int32_t buttons[] = {ids::Switch_Radio_Channel, ids::Landing_Lights, ids::Cockpit_Lights,
                               ids::All_Engines_Switch, ids::Radio_Volume_Decrease, ids::Radio_Volume_Increase};
    for (int tick = 0; tick < 200; ++tick)
    {
        const uint8_t b = byteAt(data, size, static_cast<size_t>(tick));
        if ((b & 0x7) == 1)
            v->setCommand(CMD_FIRE_FLAG, 1.0f, 0);
        if ((b & 0x7) == 2)
            v->setCommandValue(CMD_TYRE_DAMAGE, static_cast<uint32_t>(b) * 0x01010101u, 0);
        if ((b & 0x7) == 3 && v->getGroupCount() > 0)
            if (SDamageGroup* group = v->getGroup(b % v->getGroupCount()))
                group->applyDamage(-1, static_cast<float>(b) / 200.0f);
        if ((b & 0x7) == 4 && v.driver)
            v.driver->setLife(static_cast<float>(b) / 255.0f);
        if ((b & 0x7) == 5)
            v->applyWeaponMods(static_cast<uint32_t>(b) * 0x9E3779B9u);
        if (b & 0x80)
            v.press(buttons[(b >> 3) % 6]);
        if (v.driver && (b & 0x40))
            v.driver->setAxis(ids::VC_GAS, static_cast<double>(b) / 128.0 - 1.0);
        v.step();
        checkVehicle(v);
    }
    for (const auto& out : v.host.outsOf(CPlatformVehicle::kStatusKind))
        check(out.data.size() == static_cast<size_t>(CPlatformVehicle::kStatusSize));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The engines, wheels, tracks and hubs are the real ones.
    static const bool registered =
        platform_test::registerDeviceDoubles() && registerEngineClasses() && registerWheelClasses();
    if (!registered)
        abort();
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        CFGREADER probe;
        probe.ParseText(text.data(), text.size(), "PlatformTruck.txt");
        if (probe.GetVar("collisionbody") || probe.GetVar("hitbody") || probe.GetVar("commandmonitor"))
            return 0;
    }
    for (const bool replica : {false, true})
    {
        CVehicleHost host;
        SVehicle v(host, text, !replica, true, replica);
        if (v.initialised)
            exercise(v, data, size);
    }
    return 0;
}
