// The AI pilot's lowest parts: object references and their kind tests, the
// profile's skill values and the pilot's profile on first request.
#include "tests/ai/plane/monitor/PictureTestHost.h"

#include "platform/common/CfgPool.h"
#include "platform/common/CfgReader.h"
#include "platform/core/GlobalError.h"
#include "platform/win/MessageBox.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace picture_test;

namespace
{
// recordBox carries no state, so its record lives at file level and outlasts a single test; a test
// that reads it clears it first.
std::vector<std::string> s_boxes;
void recordBox(const char* text, const char* caption, uint32_t) { s_boxes.push_back(std::string(caption) + ": " + text); }
} // namespace

TEST_F(PictureFixture, AnEmptyReferenceIsDestroyedAndNoTarget)
{
    // Two ways to refer to nothing: no host and no id at all, and an id (4242) that no object here
    // is created with. Both have to give the same answers.
    const AI::CObjectRef none, unresolved(&host, 4242);
    for (const AI::CObjectRef& ref : {none, unresolved})
    {
        EXPECT_TRUE(ref.isDestroyed());
        EXPECT_FALSE(ref.isValidTarget());
        EXPECT_FALSE(ref.isEngageable());
        EXPECT_FALSE(ref.isInAir());
        // Starting from ones shows that getPosition writes zeros itself instead of leaving the
        // caller's array as it was.
        float at[3] = {1, 1, 1};
        ref.getPosition(at);
        EXPECT_EQ(at[0] + at[1] + at[2], 0);
    }
}

TEST_F(PictureFixture, ReferencesAnswerByKind)
{
    // The 10 and 20 given to the tank are its x and z, read back below as at[0] and at[2]. Only
    // the gun gets extra settings text, and it is the one asked for getAAA.
    CTestGround tank(host, 110, GOT_TANK, 201, 10, 20), group(host, 112, GOT_GROUP, 201, 0, 0),
        sub(host, 114, GOT_SUBMARINE, 201, 0, 0), gun(host, 116, GOT_STATIC_VEHICLE, 201, 0, 0, "detail_type = \"DET_AAA\"\n");
    CTestBlock block(host, 120, 201, 0, 0);
    const AI::CObjectRef tankRef(&host, 110), groupRef(&host, 112), subRef(&host, 114), gunRef(&host, 116),
        blockRef(&host, 120);
    // The moving and the static vehicle look-ups exclude each other: each answers null for the
    // other's kind, so a caller that wants both must ask twice.
    EXPECT_EQ(tankRef.getVehicle(), &tank);
    EXPECT_EQ(tankRef.getStaticVehicle(), nullptr);
    EXPECT_EQ(gunRef.getVehicle(), nullptr);
    EXPECT_EQ(gunRef.getStaticVehicle(), &gun);
    EXPECT_EQ(gunRef.getAAA(), &gun);
    // A submarine is reached through the ship look-up.
    EXPECT_EQ(subRef.getShip(), &sub);
    EXPECT_EQ(blockRef.getStaticBlock(), &block);
    float at[3];
    tankRef.getPosition(at);
    EXPECT_EQ(at[0], 10);
    EXPECT_EQ(at[2], 20);
    for (const AI::CObjectRef* ref : {&tankRef, &subRef, &gunRef, &blockRef})
    {
        EXPECT_TRUE(ref->isValidTarget());
        EXPECT_FALSE(ref->isDestroyed());
    }
    // The group object exists under its id, yet it is no target and counts as destroyed, the same
    // answers an empty reference gives.
    EXPECT_FALSE(groupRef.isValidTarget());
    EXPECT_TRUE(groupRef.isDestroyed());
    // The destroyed limit depends on the kind: a block is gone at 0.45 with much of its health
    // left, while the tank below still stands at 0.0002.
    block.setHealth(0.5f);
    EXPECT_FALSE(blockRef.isDestroyed());
    block.setHealth(0.45f);
    EXPECT_TRUE(blockRef.isDestroyed());
    tank.setHealth(0.0002f);
    EXPECT_FALSE(tankRef.isDestroyed());
    // Health stays at 0.0002, which has just passed as alive, so it is the disabling alone that
    // turns the answer.
    tank.setEnabled(false);
    EXPECT_TRUE(tankRef.isDestroyed());
    // The class follows the kind, not the condition: the tank is disabled and the block counts as
    // destroyed by now. Class 1 is also the answer for null, so it does not prove that there is an
    // object.
    EXPECT_EQ(AI::CGroupTacticalPicture::classifyTarget(&tank), 3);
    EXPECT_EQ(AI::CGroupTacticalPicture::classifyTarget(&gun), 5);
    EXPECT_EQ(AI::CGroupTacticalPicture::classifyTarget(&sub), 2);
    EXPECT_EQ(AI::CGroupTacticalPicture::classifyTarget(&block), 1);
    EXPECT_EQ(AI::CGroupTacticalPicture::classifyTarget(nullptr), 1);
}

TEST_F(PictureFixture, AnAircraftIsInTheAirFromTenMetresOrTenMetresASecond)
{
    CPicturePlane plane(host, 110, 101);
    const AI::CObjectRef ref(&host, 110);
    struct SCase
    {
        double height;
        float speed;
        bool inAir;
    };
    // Each pair steps over one limit while the other value is 0, so height or speed alone is
    // enough, and both limits count as in the air: 9.9 is not, 10 is.
    for (const SCase& c : {SCase{0, 9.9f, false}, SCase{0, 10, true}, SCase{9.9, 0, false}, SCase{10, 0, true}})
    {
        plane.fly(0, c.height, 0, 0, 0, c.speed);
        EXPECT_EQ(ref.isInAir(), c.inAir) << c.height << " m, " << c.speed << " m/s";
    }
    EXPECT_EQ(ref.getPlane(), &plane);
    EXPECT_TRUE(ref.isEngageable());
    plane.setEngageable(false);
    EXPECT_FALSE(ref.isEngageable());
    // 0.01 is already destroyed for an aircraft, a value at which a tank would still stand.
    plane.setHealth(0.01f);
    EXPECT_TRUE(ref.isDestroyed());
}

TEST_F(PictureFixture, TheProfileReadsTheSkillBlockOfItsLevelOverThePresets)
{
    struct SCase
    {
        int32_t level;
        uint8_t read;
        float dVisNight, capture;
    };
    // The level read is not always the one asked for: 7 comes down to 4, -3 comes up to 1, but 0
    // goes to 4, the top level, not to the nearest one.
    for (const SCase& c : {SCase{4, 4, 80, 120}, SCase{0, 4, 80, 120}, SCase{7, 4, 80, 120}, SCase{-3, 1, 40, 300},
                           SCase{1, 1, 40, 300}})
    {
        const AI::SPlaneAIProfile p = AI::SPlaneAIProfile::load("Pipit", c.level);
        EXPECT_EQ(p.skillLevel, c.read) << c.level;
        EXPECT_EQ(p.dVisNight, c.dVisNight) << c.level;
        EXPECT_EQ(p.criticalTargetCaptureTime, c.capture) << c.level;
    }
    const AI::SPlaneAIProfile novice = AI::SPlaneAIProfile::load("Pipit", 1);
    EXPECT_FLOAT_EQ(novice.coveredThreatTreshold, 0.4f); // defaults to "ThreatTreshold"
    EXPECT_EQ(novice.ignorT, 20);
    EXPECT_EQ(novice.ignorDcritical, 5000);
    EXPECT_EQ(novice.ignorDmax, 10000);
    EXPECT_EQ(novice.hitRateToDodge, 1);
    EXPECT_EQ(AI::SPlaneAIProfile::load("Pipit", 4).hitRateToDodge, 3);

    // A missing skill block (and the missing own file) go to the error
    // channel; the simulation step never waits on a box.
    s_boxes.clear();
    // The error channel is shared by the whole program, so it is emptied here to make the count
    // below that of this one load. Pipit was loaded above as well, and its missing file is still
    // reported again.
    CGlobalError::ms_pErr->clear();
    const auto previous = win::setMessageBoxHook(recordBox);
    const AI::SPlaneAIProfile normal = AI::SPlaneAIProfile::load("Pipit", 2);
    win::setMessageBoxHook(previous);
    EXPECT_TRUE(s_boxes.empty());
    EXPECT_EQ(CGlobalError::ms_pErr->count(), 2u);
    EXPECT_EQ(CGlobalError::ms_pErr->lastMessage(), "Missing configuration file: Pipit");
    // Level 2 has no block of its own, yet these values are filled in: a failed look-up still
    // leaves a usable profile.
    EXPECT_EQ(normal.criticalTargetReleaseTime, 360);
    EXPECT_EQ(normal.ignorJcritical, 6);
}

TEST_F(PictureFixture, ThePilotLoadsItsProfileOnceWhenSeatedAndIsFoundAmongThePilotsControllers)
{
    // This pilot sits in no aircraft, and its profile request gives null, so callers have to check
    // the pointer.
    AI::CPlaneAI alone(500, &host);
    EXPECT_EQ(alone.getProfile(), nullptr);
    EXPECT_EQ(AI::findPlaneAI(nullptr), nullptr);

    SAIPlane crew(host, 100, 101);
    EXPECT_EQ(AI::findPlaneAI(&crew.plane), &crew.ai);
    const AI::SPlaneAIProfile* profile = crew.ai.getProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->skillLevel, 4);
    // Comparing pointers, not values, shows that the second request hands back the same object
    // without loading another.
    EXPECT_EQ(crew.ai.getProfile(), profile);
    // The last argument leaves this aircraft without an AI pilot, so the search has to end in null
    // for a real plane too.
    SAIPlane bare(host, 110, 101, false);
    EXPECT_EQ(AI::findPlaneAI(&bare.plane), nullptr);
}

TEST(ShippedPlaneAIProfile, EveryShippedAircraftLoadsEverySkillLevelWithoutAnError)
{
    // The paths below are relative to this folder, so the object needs its name and has to live
    // until the end of the test.
    const CWorkingFolder data(std::filesystem::path(GAME_TEST_DATA) / "../../../../../data");
    // Every aircraft the game ships names its AI file.
    std::vector<std::string> aircraft;
    for (const auto& entry : std::filesystem::directory_iterator("LuaScripts/WorldObjects/Planes"))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".txt")
            continue;
        const CFGREADER reader(entry.path().string().c_str());
        ASSERT_FALSE(reader.HasError()) << entry.path();
        aircraft.push_back(reader.GetVarString("plane_class", ""));
        EXPECT_FALSE(aircraft.back().empty()) << entry.path();
    }
    // Without this an empty folder would pass, as the loops below would have nothing to check.
    EXPECT_GE(aircraft.size(), 4u);
    // The common file and each aircraft's own one; the list serves to empty the pool before the
    // loads and again after them.
    std::vector<std::string> files = {"LuaScripts\\AI\\CAeroplane.txt"};
    for (const std::string& name : aircraft)
        files.push_back("LuaScripts\\AI\\" + name + ".txt");
    for (const std::string& file : files)
        CCFGPool::inst().free(file.c_str()); // the pool may hold the test folder's copies
    s_boxes.clear();
    CGlobalError::ms_pErr->clear();
    // Up to the line that puts the old hook back, the checks are EXPECT only: a failing ASSERT
    // would leave the test early with recordBox still installed.
    const auto hook = win::setMessageBoxHook(recordBox);
    for (const std::string& name : aircraft)
    {
        // Started afresh for each aircraft, so levels are compared within one aircraft only.
        // Starting at 0 also makes level 1 prove its values positive.
        float lastAttack = 0, lastReach = 0;
        for (int32_t level = 1; level <= 4; ++level)
        {
            const AI::SPlaneAIProfile p = AI::SPlaneAIProfile::load(name, level);
            // Levels 1 to 4 must come back unchanged.
            EXPECT_EQ(p.skillLevel, level);
            // Every value the flight logic compares with is set, and a
            // better pilot reaches farther.
            EXPECT_GT(p.wingmanCoordinationDistance, 0) << name << level;
            EXPECT_GT(p.targetCoordinationDistance, 0) << name << level;
            EXPECT_GT(p.situationTimeout, 0) << name << level;
            EXPECT_GT(p.threatTreshold, 0) << name << level;
            EXPECT_GT(p.dVisNight, 0) << name << level;
            EXPECT_GT(p.minStructureHealth, 0) << name << level;
            EXPECT_GT(p.minEngineHealth, 0) << name << level;
            EXPECT_GT(p.attackDistance, lastAttack) << name << level;
            // The product is compared, not its factors: a level may have a lower cruiseCAS if a
            // longer pursuitReturnTime makes up for it.
            const float reach = p.cruiseCAS * p.pursuitReturnTime * 1000;
            EXPECT_GT(reach, lastReach) << name << level;
            // This has to follow both comparisons, or each level would be measured against itself.
            // Equal values at two levels fail, since the comparison is strict.
            lastAttack = p.attackDistance, lastReach = reach;
            // The speeds of a sortie in their order, and the limits set.
            EXPECT_GT(p.maxSpeed, p.cruiseCAS) << name;
            // Together with the line above and the two below this forms one chain, from maxSpeed
            // down to landingTouchDownCAS, so each speed is also above all those further down.
            EXPECT_GT(p.cruiseCAS, p.minCruiseCAS) << name;
            EXPECT_GT(p.minCruiseCAS, p.landingApproachCAS) << name;
            EXPECT_GT(p.landingApproachCAS, p.landingTouchDownCAS) << name;
            EXPECT_GT(p.serviceCeiling, 1000) << name;
            EXPECT_GT(p.touchDownDistance, 0) << name;
            EXPECT_GT(p.approachCAS, p.minCruiseCAS) << name;
            EXPECT_GT(p.maxFlapsCAS, p.landingTouchDownCAS) << name;
            // The names run against the sizes: minFlapsCAS is the higher speed and maxFlapsCAS the
            // lower, with the touch-down speed below both.
            EXPECT_GT(p.minFlapsCAS, p.maxFlapsCAS) << name;
            EXPECT_GT(p.maxAttackAngle, p.minAttackAngle) << name;
            EXPECT_GT(p.structureAlertNy, 2) << name;
            EXPECT_GE(p.rollTable.size(), 2u) << name;
            EXPECT_GE(p.pitchVyTable.size(), 2u) << name;
        }
    }
    win::setMessageBoxHook(hook);
    EXPECT_TRUE(s_boxes.empty());
    // The count covers all aircraft and levels together; the last message is printed to tell which
    // load failed.
    EXPECT_EQ(CGlobalError::ms_pErr->count(), 0u) << CGlobalError::ms_pErr->lastMessage();
    // The pool outlives this test, so the shipped files are dropped again and later tests read the
    // copies of their own folder.
    for (const std::string& file : files)
        CCFGPool::inst().free(file.c_str());
}
