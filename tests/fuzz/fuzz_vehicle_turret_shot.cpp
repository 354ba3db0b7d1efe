// Fuzz target of what a network copy of a vehicle turret reads from its
// owner: the shot packet (slot 30: barrel direction, fuse, attach site,
// offset from the carrier and the carrier's id, 16 bytes) and a rocket
// launcher's count packet (slot 31, 4 bytes). The input is a run of
// records (uint16 length, that many bytes), each one packet to both copies,
// then a command value (4 bytes, a float) the copies' step replays: a gun
// command of the turret, the rockets left of the launcher. A shot packet
// shorter than 16 bytes is refused and changes nothing; a whole one leaves
// a unit (or zero) direction and an origin within 5 m of the carrier. A
// count packet shorter than 4 bytes is refused.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzHost.h"
#include "FuzzRecords.h"
#include "FuzzCheck.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/net/NetPacket.h"

#include "vehicles/turrets/RocketTurret.h"
#include "vehicles/turrets/ShotPacket.h"
#include "vehicles/turrets/VehicleTurret.h"

using namespace SimulationSystem;

namespace
{
const char kConfig[] = "bullet\n{\n    BulletsCount = 10\n    StartBulletSpeed = 500\n    BulletScript = \"b.txt\"\n}\n"
                       "gunCoaxial\n{\n    IsSoundLooped = 1\n}\n";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzHostBase host;
    CFGREADER config;
    config.ParseText(kConfig, sizeof kConfig - 1, "turret.txt");
    CVehicleTurret copy(0x1000, 0, &host);
    initReplica(copy, config);
    CVehicleRocketTurret launcher(0x1001, 0, &host);
    initReplica(launcher, config);
    size_t at = 0;
    while (at + 2 <= size)
    {
        const size_t length = takeFuzzRecordLength(data, size, at);
        CNetPacket packet{SNetPacketHeader{}};
        fillFuzzPacket(packet, data + at, length);
        float before[3];
        std::memcpy(before, copy.getReceivedDirection(), sizeof before);
        const bool taken = copy.onShotPacket(&packet);
        check(taken == (length >= kShotPacketSize));
        const float* d = copy.getReceivedDirection();
        if (!taken)
            check(std::memcmp(before, d, sizeof before) == 0);
        else
        {
            const float n = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            check(n == 0 || std::abs(n - 1) < 1e-4f);
            for (int i = 0; i < 3; ++i)
                check(std::abs(copy.getReceivedOrigin()[i]) <= 5.01);
        }
        CNetPacket count{SNetPacketHeader{}};
        fillFuzzPacket(count, data + at, length);
        check(launcher.onRocketCountPacket(&count) == (length >= 4));
        at += length;
        if (at + 4 <= size)
        {
            float value = 0;
            std::memcpy(&value, data + at, sizeof value);
            copy.setCommand(CMD_TURRET_GUN_FIRE + (data[at] & 1), value, kGunCommandFlags);
            launcher.setCommand(CMD_ROCKETS_LEFT, value, 2);
            at += 4;
        }
        copy.simulate(0.02f);
        launcher.simulate(0.02f);
        check(launcher.getFireworksValue() == 0.001f); // no rails without a carrier
    }
    launcher.uninit();
    copy.uninit();
    return 0;
}
