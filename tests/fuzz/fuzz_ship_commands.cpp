// Fuzz target of the commands a network copy of a ship, a submarine and
// their torpedo turret read back from the owner (ship: 100 engine running,
// 101 throttle, 102 life; submarine: 104 depth; torpedo turret: 103 and 104
// loaded count). The input is a run of records (a byte choosing the body
// and the command, four bytes of the value as the command table holds it),
// each followed by one step of the copies. Whatever arrives, the throttle
// stays within -1 .. 1, the depth within 0 .. "diveindepth", the loaded
// count within 0 .. 16 and the turret's fireworks value finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzHost.h"
#include "FuzzCheck.h"

#include "platform/common/CfgReader.h"

#include "vehicles/ships/Ship.h"
#include "vehicles/ships/Submarine.h"
#include "vehicles/ships/TorpedoTurret.h"

using namespace SimulationSystem;

namespace
{
const char kShip[] = "length = 20\nwidth = 5\nheight = 3\nmass = 100000\nTotalPoints = 2\n"
                     "point0 = 5, 0, 0, 100, 1, 1\npoint1 = -5, 0, 0, 100, 1, 1\nattach 1 { }\n"
                     "Section hull\n{\n    pointsTotal = 2\n    point0 = 0\n    point1 = 1\n}\n";
const char kTurret[] = "attach 20 { }\nTorpedoHolder 0\n{\n    AttachIdx = 20\n}\n";
const int32_t kIds[] = {100, 101, 102, 103, 104, 105, 106};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzHostBase host;
    CFGREADER shipConfig, turretConfig;
    shipConfig.ParseText(kShip, sizeof kShip - 1, "ship.txt");
    turretConfig.ParseText(kTurret, sizeof kTurret - 1, "turret.txt");
    CShip ship(0x1000, 0, &host);
    CSubmarine boat(0x1001, 0, &host);
    CVehicleTorpedoTurret turret(0x1002, 0, &host);
    ship.setNetReplica();
    boat.setNetReplica();
    turret.setNetReplica();
    ship.init(&shipConfig, SObjectAttr{});
    boat.init(&shipConfig, SObjectAttr{});
    turret.init(&turretConfig, SObjectAttr{});
    ship.attachChild(&turret, 1);
    CPhysicsBody* bodies[3] = {&ship, &boat, &turret};
    for (size_t at = 0; at + 5 <= size; at += 5)
    {
        CPhysicsBody* body = bodies[(data[at] >> 4) % 3];
        const int32_t id = kIds[(data[at] & 0x0f) % 7];
        uint32_t bits = 0;
        std::memcpy(&bits, data + at + 1, sizeof bits);
        body->setCommandValue(id, bits, 2);
        for (CPhysicsBody* stepped : bodies)
            stepped->simulate(0.02f);
        check(ship.getThrottle() >= -1 && ship.getThrottle() <= 1);
        check(boat.getThrottle() >= -1 && boat.getThrottle() <= 1);
        check(boat.getDepth() >= 0 && boat.getDepth() <= boat.getDiveInDepth());
        check(turret.getLoadedCount() >= 0 && turret.getLoadedCount() <= CVehicleTorpedoTurret::kMaxTubes);
        check(std::isfinite(turret.getPose().fireworks));
    }
    ship.detachChild(&turret);
    turret.uninit();
    boat.uninit();
    ship.uninit();
    return 0;
}
