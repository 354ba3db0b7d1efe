// In the trainers' mission the trainer skidding on its belly raises a cloud
// of dust made from the shipped emitter configuration, which goes again
// once it has run; a wing shot off the parked twin becomes a fragment of
// the shipped fragment configuration that falls under its own aeroplane.
#include "MissionCraft.h"
#include "ThreadBodies.h"
#include "WorldDoubles.h"

#include "aircraft/Plane.h"
#include "aircraft/PlaneFragment.h"

#include "world/StaticEmitter.h"

#include "platform/mission/Mission.h"
#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
} // namespace

TEST_F(WorldCreationTest, ABellySkidRaisesDustAndAWingShotOffFallsAsAFragment)
{
    CPlane* pipit = nullptr;
    CPlane* heron = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTrainers(*this, pipit, heron));
    const MissionManagerSpace::DBLandscape* landscape = manager.getDBLandscape();
    ASSERT_NE(landscape, nullptr);
    // Old enough to raise dust.
    for (int tick = 0; tick < 160; ++tick)
        thread.simulateStep(0.02f);
    EXPECT_EQ(firstBodyOf<CStaticEmitter>(thread), nullptr);

    // Sliding on its belly at 25 m/s.
    Kestrin::CAeroplane& trainer = *pipit->getAeroplane();
    const double belly[3] = {3000, landscape->getHeight(3000, 3000, nullptr, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND) + 1.0,
                             3000};
    trainer.setInTheFlight(belly, 0, 25);
    CStaticEmitter* dust = nullptr;
    for (int tick = 0; tick < 200 && !dust; ++tick)
    {
        thread.simulateStep(0.02f);
        dust = firstBodyOf<CStaticEmitter>(thread);
    }
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->getAttr().m_BelongsToID, pipit->getGID());
    const int32_t cloud = dust->getGID();
    bool gone = false;
    for (int tick = 0; tick < 150 && !gone; ++tick)
    {
        // Held still, so that no further cloud comes (and so that, held
        // against its running propeller, it does not tip onto its nose).
        const double still[3] = {0, 0, 0};
        trainer.getPointerToDynamicBody()->setVelocity(still);
        trainer.getPointerToDynamicBody()->setAngularVelocity(still);
        thread.simulateStep(0.02f);
        gone = thread.getObjectByGID(cloud) == nullptr;
    }
    EXPECT_TRUE(gone);

    // A wing of the twin is shot off.
    Kestrin::CAeroplane& twin = *heron->getAeroplane();
    const double high[3] = {0, 600, 0};
    twin.setInTheFlight(high, 0, 60);
    thread.simulateStep(0.02f);
    for (Kestrin::CSimpleObject* item : twin.getPointersToItems())
        if (auto* part = dynamic_cast<Kestrin::CItem*>(item); part && part->getName() == "WingR")
            part->setLife(0);
    thread.simulateStep(0.02f);
    CAeroplaneFragment* fragment = firstBodyOf<CAeroplaneFragment>(thread);
    ASSERT_NE(fragment, nullptr);
    ASSERT_NE(fragment->getAeroplane(), nullptr);
    const double startHeight = fragment->getDynamicBody()->getPosition()[1];
    for (int tick = 0; tick < 100; ++tick)
        thread.simulateStep(0.02f);
    EXPECT_LT(fragment->getDynamicBody()->getPosition()[1], startHeight - 5.0);
}
