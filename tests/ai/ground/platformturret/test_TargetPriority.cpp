/*
 * Checks the priority a platform turret gives each object type, for unarmed and armed targets, and
 * which types count as recognised vehicles.
 */
#include "ai/ground/platformturret/TargetPriority.h"

#include "objects/TypeCodes.h"

#include <gtest/gtest.h>

using namespace AI;
using namespace SimulationSystem;

TEST(TargetPriority, ByObjectType)
{
    struct Case
    {
        int32_t type;
        float unarmed, armed;
    };
    // Being armed raises only the vehicle, static vehicle and track, from 1 to 2. A plane gets 0,
    // which differs from the -1 of an unknown code.
    const Case cases[] = {
        {GOT_TANK, 3, 3},    {GOT_PHYS_PLATFORM, 3, 3}, {GOT_VEHICLE, 1, 2}, {GOT_STATIC_VEHICLE, 1, 2},
        {GOT_TRACK, 1, 2},   {GOT_SHIP, 1, 1},          {GOT_SUBMARINE, 1, 1}, {GOT_PLANE, 0, 0},
        {GOT_AEROSTAT, -1, -1}, {GOT_VEHICLE_TURRET, -1, -1}, {9999, -1, -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(platformTargetPriority(c.type, false), c.unarmed) << c.type;
        EXPECT_FLOAT_EQ(platformTargetPriority(c.type, true), c.armed) << c.type;
    }
    EXPECT_TRUE(isRecognisedVehicleType(GOT_TANK));
    EXPECT_FALSE(isRecognisedVehicleType(GOT_PLANE));
}
