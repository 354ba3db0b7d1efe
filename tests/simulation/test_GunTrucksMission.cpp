// Two platoons of gun trucks of enemy countries in a mission: their
// gunners' vehicle turret AIs find the enemy, fire with lead, walk their
// fire onto the trucks and destroy them with the real batched shells; the
// same seed gives the same fight.
#include "PlatoonFight.h"
#include "RunOutcome.h"
#include "ThreadBodies.h"
#include "WorldDoubles.h"

#include "vehicles/Truck.h"

#include <cstdlib>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr const char* kFactoryConfig = "LuaScripts/WorldObjects/BatchFactory.txt";
constexpr const char* kMission = "Missions/GunTrucks.mission";

class CGunTrucksRun : public WorldCreationTest
{
public:
    void TestBody() override {}
    using WorldCreationTest::SetUp;
    using WorldCreationTest::TearDown;

    SPlatoonFight fight(int ticks)
    {
        SPlatoonFight out;
        std::srand(77);
        if (!open(kMission) || !thread.createObject(kFactoryConfig))
            return out;
        const std::vector<CTruck*> trucks = bodiesOf<CTruck>(thread);
        std::vector<CVehicleTurret*> guns;
        std::vector<AI::CVehicleTurretAI*> ais;
        for (CTruck* truck : trucks)
        {
            guns.push_back(gunOf(*truck));
            ais.push_back(gunnerOf(guns.back()));
            out.add(*truck);
        }
        for (int tick = 0; tick < ticks; ++tick)
        {
            thread.simulateStep(0.02f);
            for (size_t i = 0; i < trucks.size(); ++i)
                out.note(tick, i, *trucks[i], guns[i], ais[i]);
        }
        for (size_t i = 0; i < trucks.size(); ++i)
            out.finish(*trucks[i], guns[i]);
        return out;
    }
};

SPlatoonFight runFight(int ticks)
{
    return runOnce<CGunTrucksRun>([&](CGunTrucksRun& run) { return run.fight(ticks); });
}
} // namespace

TEST(GunTrucksMissionTest, TwoPlatoonsFindEachOtherFireAndDestroyTrucksAlikeForTheSameSeed)
{
    const SPlatoonFight first = runFight(6000); // 120 s
    ASSERT_EQ(first.countries.size(), 4u) << "four gun trucks";
    first.expectFoughtTheEnemy();
    first.expectSameAs(runFight(6000));
}
