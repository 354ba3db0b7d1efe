// A vehicle's mission settings on the body the mission made of it: a tank
// takes the vehicle's payload as its ammunition set and loads it into its
// main turret.
#include "simulation/GameMission.h"
#include "simulation/SimulationThread.h"

#include "tests/turrets/TurretTestDoubles.h"

#include "vehicles/platform/PlatformTank.h"

#include "platform/mission/MissionObject.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace SimulationSystem;

namespace
{
// Records only the count passed in each load, so a test can tell both how often the gun was loaded
// and with how many configs.
class CLoadsGun : public CFakeGun
{
public:
    void loadAmmoConfig(const CFGREADER* const*, int32_t count) override { loads.push_back(count); }
    std::vector<int32_t> loads;
};
std::unique_ptr<CTurretsGun> makeLoadsGun() { return std::make_unique<CLoadsGun>(); }

// Answers getConfig with the test's own reader. It holds a reference, so the reader must outlive
// the turret.
class CConfiguredTurret : public CTurret
{
public:
    CConfiguredTurret(int32_t gid, ISimulationHost* host, CFGREADER& reader) : CTurret(gid, 7u, host), m_Reader(reader)
    {
    }
    CFGREADER* getConfig() const override { return &m_Reader; }

private:
    CFGREADER& m_Reader;
};
} // namespace

TEST(VehicleServices, ATankTakesTheVehiclesPayloadAsTheSetOfItsMainTurret)
{
    CTurretTestHost host;
    // Set before the turret is made, so that its gun is a CLoadsGun; the unchecked static_cast
    // below depends on that.
    setTurretGunMaker(&makeLoadsGun);
    // The payload number picks the block: 4 selects ammunition4, which lists a single gun
    // ammunition, hence the expected load count of 1.
    const char* turretText = "TurretsPos { }\nTurretsGun { }\ngunammunition0 { }\n"
                             "ammunition4 { gunammunition0 = 0 }\nattach 0 { }\n";
    CFGREADER turretReader;
    turretReader.ParseText(turretText, std::strlen(turretText), "turret.txt");
    CConfiguredTurret turret(0x4000, &host, turretReader);
    turret.init(&turretReader, SObjectAttr{});
    const char* tankText = "attach 1 { }\n";
    CFGREADER tankReader;
    tankReader.ParseText(tankText, std::strlen(tankText), "tank.txt");
    CPlatformTank tank(0x1000, 77u, &host);
    tank.init(&tankReader, SObjectAttr{});
    tank.attachChild(&turret, 1);
    auto* gun = static_cast<CLoadsGun*>(turret.getGun(0));
    ASSERT_NE(gun, nullptr);
    // Forgets loads from the setup, leaving only what configureVehicleServices causes.
    gun->loads.clear();

    MissionManagerSpace::MVehicle vehicle;
    vehicle.setPayloadId(4);
    CGameMission::configureVehicleServices(&tank, vehicle);
    EXPECT_EQ(tank.getAmmunitionSet(), 4);
    EXPECT_EQ(gun->loads, std::vector<int32_t>{1});

    // Cut down to eight bits, 300 would become 44, so an unchecked narrowing would show up as a
    // changed set.
    vehicle.setPayloadId(300);
    CGameMission::configureVehicleServices(&tank, vehicle);
    EXPECT_EQ(tank.getAmmunitionSet(), 4) << "a payload beyond 127 keeps the set";

    tank.detachChild(&turret);
    tank.uninit();
    turret.uninit();
    // The maker is shared beyond this test, so it is reset for the tests that follow.
    setTurretGunMaker(nullptr);
}
