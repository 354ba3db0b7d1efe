/*
 * Checks how a supply vehicle packs what it offers into one word of four-bit logarithmic codes,
 * and how a receiver gathers those words from suppliers nearby. The tests first pin the coding and
 * the packing done by configure, then call the static getMaintenanceSupply on a receiver. That
 * call finds its candidates through the host's grid, so each test controls the outcome by what
 * stands in the grid when it asks. A receiver is built last and popped from the grid again, which
 * keeps its own offer out of the result.
 */
#include "LandTestWorld.h"
#include "MaintenanceTestWorld.h"

#include "vehicles/VehicleMaintenance.h"

#include "objects/MaintenanceLevels.h"
#include "objects/TypeCodes.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
const double kOrigin[3] = {1000, 0, 2000};

uint32_t command(const CPhysicsBody& body, int32_t id)
{
    // The 0xDEAD fallback equals none of the words or radii expected here, so a command that was
    // never published fails the comparison instead of passing as zero.
    int32_t value = -1;
    return body.getCommandValue(id, &value) ? static_cast<uint32_t>(value) : 0xDEADu;
}
} // namespace

TEST(VehicleMaintenance, ServiceValuesAreCodedLogarithmicallyAndDecodeBack)
{
    struct SCase
    {
        float value;
        uint32_t code;
        float decoded;
    };
    // The codes fit 1 + 7 * log10(value), rounded: 10 gives 8 and 100 gives 15, the most a nibble
    // holds, so 1000 decodes back as 100. Positive values below 1 still get code 1; zero and
    // negatives get 0, meaning no supply.
    const SCase cases[] = {
        {1, 1, 1}, {10, 8, 10}, {100, 15, 100}, {1000, 15, 100}, {0.5f, 1, 1}, {0, 0, 0}, {-3, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(CVehicleMaintenance::encodeLogNibble(c.value), c.code);
        // The code is placed in the third nibble and read back by index 2. The tolerance scales
        // with the value, so a code of 0 must decode to exactly 0.
        EXPECT_NEAR(decodeLogNibble(c.code << 8, 2), c.decoded, c.decoded * 1e-5f);
    }
}

TEST(VehicleMaintenance, ConfigurePutsValueKInCodeKAndPublishesWordAndRadius)
{
    CMaintenanceHost host;
    SSupplier supplier(host, 101, kOrigin);
    CAttachedVehicle& truck = supplier.vehicle;
    EXPECT_EQ(truck.getServiceSupply(), 0u);
    EXPECT_EQ(truck.getServiceRadius(), CVehicleMaintenance::kDefaultRadius);

    const float five[5] = {1, 10, 100, 1000, 0};
    truck.configure(five, 5, 59.5f);
    // Value k fills bits 4k to 4k + 3: 1, 10, 100, 1000 and 0 become 1, 8, F, F and 0, read from
    // the lowest nibble up. The radius is rounded to the nearest whole number.
    EXPECT_EQ(truck.getServiceSupply(), 0x0000FF81u);
    EXPECT_EQ(truck.getServiceRadius(), 60u);
    EXPECT_EQ(command(truck, CMD_MAINTENANCE_SUPPLY), 0x0000FF81u);
    EXPECT_EQ(command(truck, CMD_MAINTENANCE_RADIUS), 60u);

    // Three values leave codes 3 to 7 empty; more than five take five.
    const float seven[7] = {100, 10, 1, 50, 50, 50, 50};
    truck.configure(seven, 3, 59.4f);
    EXPECT_EQ(truck.getServiceSupply(), 0x0000018Fu);
    EXPECT_EQ(truck.getServiceRadius(), 59u);
    truck.configure(seven, 7, 10);
    // 50 codes as 1 + 7 * 1.699 = 12.9, so 13, in nibbles 3 and 4; the last two values are
    // dropped.
    EXPECT_EQ(truck.getServiceSupply(), (13u << 16) | (13u << 12) | 0x18Fu);
    EXPECT_EQ(command(truck, CMD_MAINTENANCE_SUPPLY), truck.getServiceSupply());

    // A supplier without an owner only keeps its word.
    CVehicleMaintenance loose;
    loose.configure(five, 2, 5);
    EXPECT_EQ(loose.getServiceSupply(), 0x81u);
    EXPECT_EQ(loose.getServiceRadius(), 5u);
}

TEST(VehicleMaintenance, SuppliersInRangeCombineLevelByLevel)
{
    CMaintenanceHost host;
    const double near[3] = {1010, 0, 2000};
    const double other[3] = {1000, 0, 2020};
    SSupplier first(host, 101, near, 0x2000);
    SSupplier second(host, 101, other, 0x2400);
    first.offer((5u << 16) | (2u << 8), 50);
    second.offer((3u << 16) | (9u << 8) | 4u, 50);
    SSupplier receiver(host, 101, kOrigin, 0x2800);
    host.grid.pop_back(); // the receiver offers nothing

    // Each nibble takes the larger code, not the sum: 5 against 3 gives 5, 2 against 9 gives 9,
    // and 4 stands alone.
    EXPECT_EQ(CVehicleMaintenance::getMaintenanceSupply(&receiver.vehicle), (5u << 16) | (9u << 8) | 4u);
    ASSERT_EQ(host.asked.size(), 2u);
    // The grid is asked around the receiver's x and z; height is not passed.
    EXPECT_DOUBLE_EQ(host.asked[0], 1000);
    EXPECT_DOUBLE_EQ(host.asked[1], 2000);
    EXPECT_EQ(CVehicleMaintenance::getMaintenanceSupply(nullptr), 0u);
}

TEST(VehicleMaintenance, OnlyLiveFriendlySuppliersNearerThanTheirRadiusCount)
{
    struct SCase
    {
        const char* name;
        int16_t country;
        double dx;
        bool destroyed;
        bool contributes;
    };
    const SCase cases[] = {
        {"friendly within its radius", 101, 49.9, false, true},
        {"exactly at its radius", 101, 50, false, false},
        {"beyond its radius", 101, 80, false, false},
        {"of the other coalition", 201, 10, false, false},
        {"destroyed", 101, 10, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMaintenanceHost host;
        const double at[3] = {kOrigin[0] + c.dx, 0, kOrigin[2]};
        SSupplier supplier(host, c.country, at);
        supplier.offer(0x8F8F0u, 50);
        // Killed after its offer was set, so the word is still there and only the vehicle's state
        // can exclude it.
        if (c.destroyed)
            supplier.vehicle.kill();
        SSupplier receiver(host, 101, kOrigin, 0x2800);
        host.grid.pop_back();
        EXPECT_EQ(CVehicleMaintenance::getMaintenanceSupply(&receiver.vehicle), c.contributes ? 0x8F8F0u : 0u);
    }
}

TEST(VehicleMaintenance, ABodyThatIsNoSupplierOffersNothingWhateverItsCommands)
{
    CMaintenanceHost host;
    CTestControlled car(host, "", 0x3000, false, GOT_VEHICLE);
    // These are the two commands a configured supplier publishes, so the zero below shows that
    // publishing them does not make a body a supplier.
    car.setCommandValue(CMD_MAINTENANCE_SUPPLY, 0xFFFFu, 2);
    car.setCommandValue(CMD_MAINTENANCE_RADIUS, 1000, 2);
    host.grid.push_back(&car);
    SSupplier receiver(host, 101, kOrigin, 0x2800);
    host.grid.pop_back();
    EXPECT_EQ(CVehicleMaintenance::getMaintenanceSupply(&receiver.vehicle), 0u);
}

TEST(VehicleMaintenance, TanksSupplyAsGroundVehiclesDoAndShipsNot)
{
    struct SCase
    {
        int32_t type;
        bool contributes;
    };
    // Position, country and offer are the same in each case, leaving the type to decide.
    const SCase cases[] = {{GOT_VEHICLE, true}, {GOT_TANK, true}, {GOT_SHIP, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.type);
        CLandHost host;
        CTestLand supplier(0x2000, &host, c.type);
        CFGREADER empty;
        SimulationSystem::SObjectAttr attributes;
        attributes.m_CountryID = 101;
        ASSERT_TRUE(supplier.init(&empty, attributes));
        const double at[3] = {kOrigin[0] + 10, 0, kOrigin[2]};
        supplier.setPosition(at);
        supplier.simulate(0.02f); // its health is published
        host.add(&supplier);
        host.grid.push_back(&supplier);
        const float values[5] = {1, 10, 100, 0, 0};
        supplier.configure(values, 5, 50);
        SSupplier receiver(host, 101, kOrigin, 0x2800);
        host.grid.pop_back();
        EXPECT_EQ(CVehicleMaintenance::getMaintenanceSupply(&receiver.vehicle), c.contributes ? 0xF81u : 0u);
        // The host outlives this local supplier, so its entry is taken out before the supplier
        // goes.
        host.objects.erase(supplier.getGID());
        supplier.uninit();
    }
}
