// Fuzz target of a turret's configuration: any text configures a turret
// (its guns the tests' fake ones). The turret then changes position, drives
// its joints, folds its seats, places its gunner, moves canopy and window
// and publishes its values; every position value, seat, joint and current
// index stays within its bounds, and a network copy relays any flare
// command without leaving the counter's range.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/turrets/TurretTestDoubles.h"

#include "turrets/TurretIds.h"

#include "FuzzCheck.h"

namespace
{
using namespace SimulationSystem;

// NaN passes here, while an infinity or anything outside 0..1 fails. A caller that must rule out
// NaN needs its own test.
bool unit(double x)
{
    return std::isnan(x) || (x >= 0 && x <= 1);
}

// Runs 120 steps of 0.02 s, 2.4 s in all. The bytes that configured the turret also steer it, so
// one input fixes both the setup and the motion.
void exercise(STestTurret& t, const uint8_t* data, size_t size)
{
    CTurret& turret = *t.turret;
    CBotBody bot(0x5000, 5u, &t.host, GOT_BOT);
    turret.attachChild(&bot, 0);
    turret.setPositionBaseFrames();
    for (int step = 0; step < 120; ++step)
    {
        // Short inputs repeat from their start. An empty one gives 0 at each step, which satisfies
        // every modulo test below.
        const uint8_t b = size ? data[static_cast<size_t>(step) % size] : 0;
        // Asks for positions -1..3, whatever the turret's count, so out-of-range requests occur
        // too: b = 14 asks for 3, b = 35 for -1.
        if (b % 7 == 0)
            turret.requestPositionChange(static_cast<int32_t>(b % 5) - 1);
        if (b % 11 == 0)
            turret.selectNextGun();
        if (b % 13 == 0)
            turret.nextAmmunitionSet();
        turret.setCannonTriggers((b & 1) != 0);
        turret.setCanopyOpenRequest((b & 2) != 0);
        turret.setWindowOpenRequest((b & 4) != 0);
        turret.setSeatedProgress(static_cast<float>(b % 3) * 0.5f);
        for (int32_t p = 0; p < turret.getPositionCount(); ++p)
        {
            STurretPosition& position = *turret.getPosition(p);
            // Rates run from -4 (b = 0) to 3.96875 (b = 255), so joints are pushed against both
            // ends of their range.
            for (double& rate : position.m_RateCommands)
                rate = (static_cast<int>(b) - 128) / 32.0;
            position.updateJoints(0.02f);
            for (const STurretJoint& joint : position.m_Joints)
                check(unit(joint.m_dPosition));
            check(unit(position.m_fSeatValue));
            double point[3], direction[3];
            position.getBotAnchor(point, direction);
            (void)position.isInAimSector(point);
        }
        turret.updatePositionChange(0.02f);
        turret.updateFigureArgs();
        turret.updateMovementDeviation(0.02f);
        turret.updateCanopy(0.02f);
        turret.updateWindow(0.02f);
        turret.updateCanopySounds();
        check(unit(turret.getCanopy().m_fOpen) && unit(turret.getWindow().m_fOpen));
        check(turret.getPositionCount() == 0 ||
              (turret.getCurrentPositionIndex() >= 0 && turret.getCurrentPositionIndex() < turret.getPositionCount()));
        // -1 is allowed as well as an index; with no positions it is the only value that passes.
        check(turret.getPendingPosition() >= -1 && turret.getPendingPosition() < turret.getPositionCount());
        if (turret.getCurrentGunIndex() >= 0 && turret.getCurrentGunIndex() < turret.getGroupGunCount())
            check(turret.getGunByIndex(turret.getCurrentGunIndex()) != nullptr);
        TAnimationVals values;
        turret.collectPositionArgs(values);
        // Emptied so that the NaN check below sees only what collectArgValues adds.
        values.clear();
        turret.collectArgValues(values);
        for (int v = 0; v < values.size(); ++v)
            check(!std::isnan(values[v].m_fValue));
        CPhysicsBody::TArgTable table;
        turret.collectAnimArgs(table);
        SBodyRenderRecord record;
        turret.fillChildRenderState(record);
        for (int k = 0; k < 4; ++k)
            check(std::isfinite(record.m_State.m_Orientation[k]));
        (void)turret.isAimingAllowed();
        (void)turret.isSightUsable();
        (void)turret.hasIntactSight();
        (void)turret.mayVisorMove();
        // The qualified name runs CVisorController's own step, without virtual dispatch.
        turret.CVisorController::step(0.02f);
        turret.requestReload();
    }
    // The bot is a local of this function and the turret outlives it, so it must be detached
    // before returning.
    turret.detachChild(&bot);
}

void relay(const uint8_t* data, size_t size)
{
    CTurretTestHost host;
    CTurret copy(0x7000, 5u, &host, GOT_VEHICLE_TURRET);
    copy.setNetReplica();
    // Takes at most 16 commands of four bytes; one to three trailing bytes are ignored.
    for (size_t i = 0; i + 4 <= size && i < 64; i += 4)
    {
        uint32_t bits = 0;
        // Assembles the value little-endian on any host: bytes 01 02 00 00 give 513.
        for (int k = 0; k < 4; ++k)
            bits |= static_cast<uint32_t>(data[i + static_cast<size_t>(k)]) << (8 * k);
        copy.setCommandValue(CMD_TURRET_FLARE, bits, 0);
        copy.relayFlare(0.02f);
        check(copy.getLastReceivedFlareCounter() < 100);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        // c_str() drops the length, so the configuration ends at the first zero byte, while
        // exercise still gets all the bytes.
        STestTurret turret(text.c_str());
        if (turret.ok)
            exercise(turret, data, size);
    }
    // Runs even when the text gave no usable turret.
    relay(data, size);
    return 0;
}
