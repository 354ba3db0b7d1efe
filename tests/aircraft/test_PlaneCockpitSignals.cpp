// The gunners' reports light the cockpit signals of aircraft type 27 only:
// report 2 gives signal 12, report 7 signal 10, reports 8 to 15 signal 11.
#include "PipitAsType.h"
#include "PlaneTestHost.h"

#include "objects/BodyReplication.h"

#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <vector>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
std::vector<int32_t> signalsOf(CPlane& plane, const std::vector<uint32_t>& kinds)
{
    for (uint32_t kind : kinds)
    {
        SObjectMessage message;
        message.m_uKind = kind;
        plane.receiveCustomMessage(7, &message);
    }
    plane.receiveCustomMessage(7, nullptr);
    return plane.getAeroplane()->getPointerToCockpitInstruments()->getSignals();
}

const std::vector<uint32_t> kReports = {0xEAAC0000, 0xEAAC0001, 0xEAAC0002, 0xEAAC0007, 0xEAAC0008,
                                        0xEAAC000B, 0xEAAC000F, 0xEAAC0010, 0xEAAC0017, 0xDEED0008};
} // namespace

TEST(PlaneCockpitSignals, TheGunnersReportsLightTheSignalsOfType27Only)
{
    CReports reports;
    {
        CPipitAsType type27(27);
        ASSERT_EQ(type27.number, 27);
        CDamageHost host;
        SPlane plane(host, CPipitAsType::config());
        ASSERT_TRUE(plane->initKestrin());
        EXPECT_EQ(signalsOf(*plane.plane, kReports), (std::vector<int32_t>{12, 10, 11, 11, 11}));
    }
    CDamageHost host;
    SPlane pipit(host, shippedConfig("pipit"));
    ASSERT_TRUE(pipit->initKestrin());
    EXPECT_TRUE(signalsOf(*pipit.plane, kReports).empty()) << "another type has no such signals";
}
