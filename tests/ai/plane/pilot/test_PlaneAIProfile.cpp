// The AI profile: the skill block and the aircraft's own file read into the
// record, the derived defaults, the weapon-set lists, the regulator tables,
// and every fault of the files reported on the error channel, never in a box.
#include "PilotTestHost.h"

#include "ai/plane/pilot/PlaneAIProfile.h"

#include "platform/common/CfgPool.h"
#include "platform/core/GlobalError.h"
#include "platform/win/MessageBox.h"

#include "tests/support/TestScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using pilot_test::CErrorLog;

namespace
{
// countBox adds to this instead of showing anything; SetUp zeroes it and TearDown expects it still
// 0.
int s_boxes = 0;
void countBox(const char*, const char*, uint32_t) { ++s_boxes; }

// The blocks differ in their keys, so the values tell which one was read: DVisNight is 40, 60 and
// 80 for novice, high and ace, and absent from normal. Only normal has both threat keys.
const char* const kSkillBlocks = R"(
novice {
    ThreatTreshold = 0.4
    DVisNight = 40
}
normal {
    ThreatTreshold = 1
    CoveredThreatTreshold = 0.7
    CriticalTargetCaptureTime = 250
    HitRateToDodge = 900
}
high { DVisNight = 60 }
ace { DVisNight = 80 }
)";

// The AI files live in a scratch folder of the test's own, which is the
// working folder while the test runs.
class ProfileFiles : public ::testing::Test
{
protected:
    // The folders must exist before the first write, because an ofstream creates no directories
    // and its failure would go unnoticed here.
    void SetUp() override
    {
        m_folder.emplace(testScratchPath("ai_profile_"));
        std::filesystem::create_directories(m_folder->path() / "LuaScripts" / "AI");
        write("CAeroplane", kSkillBlocks);
        // The hook that was set before is kept so that TearDown can put it back.
        m_hook = win::setMessageBoxHook(countBox);
        s_boxes = 0;
    }
    void TearDown() override
    {
        win::setMessageBoxHook(m_hook);
        // The pool is shared by the whole process and keyed by relative path, so each written name
        // is released; otherwise a later test using the same name could be given this test's text.
        // A name written twice is simply freed twice.
        for (const std::string& name : m_names)
            CCFGPool::inst().free(("LuaScripts\\AI\\" + name + ".txt").c_str());
        m_folder.reset();
        EXPECT_EQ(s_boxes, 0) << "a profile load raised a box";
    }
    void write(const std::string& name, const std::string& text)
    {
        // Tests rewrite a name, as "Adjusted" is four times, so the pool's copy goes first and the
        // next load reads the new text.
        CCFGPool::inst().free(("LuaScripts\\AI\\" + name + ".txt").c_str());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // any load.
        std::ofstream(m_folder->path() / "LuaScripts" / "AI" / (name + ".txt")) << text;
        m_names.push_back(name);
    }
    // A file of every block with the cruise, approach and gain lines given.
    void writeComplete(const std::string& name, const std::string& cruise, const std::string& approach = "",
                       const std::string& more = "")
    {
        // The dogfight block holds a skill block for normal only: a load at level 2 reports no
        // fault, while other levels report a missing "[dogfight[...]]" block. The last argument
        // lands after the gains, at the top level of the file.
        write(name, "performance { MaxSpeed = 300 }\ncruise {\n" + cruise +
                        "\n}\ndogfight {\n CruiseCAS = 250\n normal { AttackDistance = 600 }\n}\napproach {\n" +
                        approach + "\n}\n" + kGains + more);
    }
    // The numbers differ from axis to axis, so a mixed-up axis would show. PitchVy is absent,
    // which is no fault in this block, though it is one in a numbered table block.
    static constexpr const char* kGains = R"(pid_taxiing {
    Roll = 1, 2, 3, 0.1
    Pitch = 4, 5, 6, 0.2
    Yaw = 7, 8, 9, 0.3
    Speed = 10, 11, 12, 0.4
    WheelBrakes = 2, 0, 1
}
)";

    // Optional, so that the folder is made in SetUp and removed at a chosen point in TearDown,
    // after the pool has let go of its files.
    std::optional<CScratchFolder> m_folder;
    std::vector<std::string> m_names;
    win::MessageBoxHook m_hook = nullptr;
};
} // namespace

// Levels 1 to 4 pick novice, normal, high and ace. A negative level counts as novice; 0 and
// anything above 4 count as ace.
TEST_F(ProfileFiles, TheSkillLevelPicksItsBlockAndTheBlockFillsTheSkillValues)
{
    writeComplete("Plane", "");
    struct SCase
    {
        int32_t level;
        // The level the record is expected to hold, which also tells which block was used.
        uint8_t read;
        float dVisNight;
    };
    CErrorLog log;
    for (const SCase& c : {SCase{1, 1, 40}, SCase{-3, 1, 40}, SCase{2, 2, 0}, SCase{3, 3, 60}, SCase{4, 4, 80},
                           SCase{0, 4, 80}, SCase{7, 4, 80}})
    {
        const AI::SPlaneAIProfile p = AI::SPlaneAIProfile::load("Plane", c.level);
        EXPECT_EQ(p.skillLevel, c.read) << c.level;
        EXPECT_EQ(p.dVisNight, c.dVisNight) << c.level;
        // The file's 900 for normal is held at 255, not cut to its low byte, which would give 132.
        // The other blocks lack the key and get presets by level: 1, 2 and 3.
        EXPECT_EQ(p.hitRateToDodge, c.read == 4 ? 3 : c.read == 3 ? 2 : c.read == 2 ? 255 : 1) << c.level;
    }
    const AI::SPlaneAIProfile novice = AI::SPlaneAIProfile::load("Plane", 1);
    EXPECT_FLOAT_EQ(novice.coveredThreatTreshold, 0.4f); // "ThreatTreshold"
    EXPECT_EQ(novice.criticalTargetCaptureTime, 300);    // presets
    EXPECT_EQ(novice.criticalTargetReleaseTime, 360);
    EXPECT_EQ(novice.ignorTcritical, 800);
    EXPECT_EQ(novice.ignorJcritical, 6);
    EXPECT_FLOAT_EQ(novice.pursuitReturnTime, 0.1f);
    EXPECT_EQ(novice.timerOnAdd8OZ, 90);
    EXPECT_EQ(novice.distanceTreshold8OZ, 1000);
    EXPECT_FLOAT_EQ(novice.gndAttackGunFireDistanceK, 0.8f);
    const AI::SPlaneAIProfile normal = AI::SPlaneAIProfile::load("Plane", 2);
    // With both keys present the specific one wins: 0.7, not the 1 of "ThreatTreshold".
    EXPECT_FLOAT_EQ(normal.coveredThreatTreshold, 0.7f);
    EXPECT_EQ(normal.criticalTargetCaptureTime, 250);
    EXPECT_EQ(normal.attackDistance, 600);  // the dogfight block's own skill block
    EXPECT_EQ(novice.attackDistance, 2000); // "[dogfight[novice]]" is missing
    // The normal load came last but added no text, so the last entry is still that of the novice
    // load.
    EXPECT_EQ(log.texts.back(), "Block \"[dogfight[novice]]\" is missing in Plane");
}

TEST_F(ProfileFiles, EveryMissingFileBlockAndGainKeyIsReportedAndTheLoadGoesOn)
{
    // Each block here is incomplete in its own way: "pid" is a block the loader reports as not
    // used, pid_taxiing has only Roll, and adapt_pid_0 has a CAS but no gains.
    write("Gaps", R"(pid { Roll = 1, 1, 1, 1 }
dogfight { CruiseCAS = 200 }
pid_taxiing { Roll = 1, 2, 3, 0.1 }
adapt_pid_0 { CAS = 100 }
)");
    // The main blocks are present but empty, which is enough to count as there. Only ace has a
    // dogfight block, so level 4 loads without a text and level 2 gives one.
    write("NoTables", std::string("performance { }\ncruise { }\ndogfight { ace { } }\napproach { }\n") + R"(pid_taxiing {
    Roll = 1, 2, 3, 0.1
    Pitch = 4, 5, 6, 0.2
    Yaw = 7, 8, 9, 0.3
    Speed = 10, 11, 12, 0.4
    WheelBrakes = 2, 0, 1
})");
    struct SCase
    {
        const char* file;
        int32_t level;
        // Compared as a whole, so the order and number of the texts count too. For "Gaps" the
        // first four PID texts come from pid_taxiing and the last five from adapt_pid_0, whose
        // texts have the same wording.
        std::vector<std::string> texts;
    };
    const SCase cases[] = {
        {"Missing", 4, {"Missing configuration file: Missing"}},
        {"NoTables", 4, {}}, // no table block numbered 0 is no fault
        {"NoTables", 2, {"Block \"[dogfight[normal]]\" is missing in NoTables"}},
        {"Gaps",
         4,
         {"Block \"performance\" is missing in Gaps", "Block \"cruise\" is missing in Gaps",
          "Block \"[dogfight[ace]]\" is missing in Gaps", "Block \"approach\" is missing in Gaps",
          "Not used block \"pid\" in Gaps", "Pitch taxiing PID info is missing in Gaps",
          "Yaw taxiing PID info is missing in Gaps", "Speed taxiing PID info is missing in Gaps",
          "WheelBrakes taxiing PID info is missing in Gaps", "Roll taxiing PID info is missing in Gaps",
          "Pitch taxiing PID info is missing in Gaps", "Pitch Vy taxiing PID info is missing in Gaps",
          "Yaw taxiing PID info is missing in Gaps", "Speed taxiing PID info is missing in Gaps"}},
    };
    for (const SCase& c : cases)
    {
        // A fresh log for each case keeps the texts of one load out of the next comparison.
        CErrorLog log;
        const AI::SPlaneAIProfile p = AI::SPlaneAIProfile::load(c.file, c.level);
        EXPECT_EQ(log.texts, c.texts) << c.file << " " << c.level;
        if (c.level == 4)
            EXPECT_EQ(p.dVisNight, 80) << c.file; // the skill block was read all the same
    }
    // What the faulty file has is read; the "pid" block is not.
    CErrorLog log;
    const AI::SPlaneAIProfile gaps = AI::SPlaneAIProfile::load("Gaps", 4);
    EXPECT_EQ(gaps.cruiseCAS, 200);
    // Gains stand in the file as kp, ki, kd and lead, so Roll = 1, 2, 3, 0.1 gives a kd of 3. An
    // axis without its key stays at 0.
    EXPECT_EQ(gaps.taxiingGains[AI::SPlaneAIProfile::AXIS_ROLL].kd, 3);
    EXPECT_EQ(gaps.taxiingGains[AI::SPlaneAIProfile::AXIS_PITCH].kp, 0);
    EXPECT_EQ(gaps.flightGains[AI::SPlaneAIProfile::AXIS_ROLL].kp, 0);
    // adapt_pid_0 has a CAS but no Roll, so it adds no point to the roll table.
    EXPECT_TRUE(gaps.rollTable.empty());

    // A skill block missing, then the common file missing.
    log.texts.clear();
    // Only novice is left, so level 3 finds no block: values without a preset stay 0 and the
    // presets still apply.
    write("CAeroplane", "novice { DVisNight = 40 }\n");
    const AI::SPlaneAIProfile high = AI::SPlaneAIProfile::load("Missing", 3);
    EXPECT_EQ(high.dVisNight, 0);
    EXPECT_EQ(high.criticalTargetCaptureTime, 300);
    std::filesystem::remove(std::filesystem::path("LuaScripts") / "AI" / "CAeroplane.txt");
    // Deleting the file is not enough; the pool's copy must go too, or the load could still find
    // it.
    CCFGPool::inst().free("LuaScripts\\AI\\CAeroplane.txt");
    const AI::SPlaneAIProfile none = AI::SPlaneAIProfile::load("NoTables", 3);
    EXPECT_EQ(none.skillLevel, 3);
    EXPECT_EQ(none.ignorDmax, 10000);
    // The aircraft's own file is still read when the common one is missing.
    EXPECT_EQ(none.taxiingGains[AI::SPlaneAIProfile::AXIS_SPEED].lead, 0.4f);
    // In each load the skill file's fault comes before the aircraft file's. A missing aircraft
    // file gives one text, with none for its blocks.
    EXPECT_EQ(log.texts, (std::vector<std::string>{"Block \"high\" is missing in CAeroplane.txt",
                                                   "Missing configuration file: Missing",
                                                   "Missing configuration file: CAeroplane.txt",
                                                   "Block \"[dogfight[high]]\" is missing in NoTables"}));
}

TEST_F(ProfileFiles, DerivedDefaultsAndAdjustmentsWhileReading)
{
    // The keys that default to others, when the file lacks them.
    writeComplete("Derived", "LandingApproachCAS = 160\nLandingTouchDownCAS = 120\nTouchDownDistance = 300\n"
                             "TouchDownPitch = 8\nRefClimb = 5\nRefClimbFactor = 0.5\nMinAttackAngle = 10\n"
                             "MaxAttackAngle = 15");
    CErrorLog log;
    const AI::SPlaneAIProfile d = AI::SPlaneAIProfile::load("Derived", 2);
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(log.texts.empty()) << log.texts.front();
    EXPECT_EQ(d.takeOffCAS, 160);
    EXPECT_EQ(d.landingApproachCASNoFuel, 160);
    EXPECT_EQ(d.landingTouchDownCASNoFuel, 120);
    EXPECT_EQ(d.touchDownDistanceNoFuel, 300);
    EXPECT_EQ(d.touchDownPitchNoFuel, 8);
    EXPECT_EQ(d.refDive, 5);
    EXPECT_EQ(d.refDiveFactor, 0.5f);
    EXPECT_EQ(d.minNegativeAttackAngle, -10);
    EXPECT_EQ(d.maxNegativeAttackAngle, -15);
    // Defaults chain: the take-off CAS is itself taken from the approach CAS, so 160 + 10 = 170.
    EXPECT_EQ(d.taxiingPIDSpeed, 170);        // take-off CAS + 10
    EXPECT_EQ(d.switch2TaxiingPIDSpeed, 100); // touch-down CAS - 20
    // Table defaults of keys the blocks lack.
    EXPECT_EQ(d.takeoffRefAngle, 15);
    EXPECT_EQ(d.landRoundCAS1, 270);
    EXPECT_EQ(d.taxiSpeedD4, 60);
    EXPECT_FLOAT_EQ(d.structureAlertMach, 0.82f);
    EXPECT_EQ(d.flapsPosQuantity, 0);
    EXPECT_EQ(d.shallowDiveAngle, 45);
    EXPECT_EQ(d.minCAS1, 200);
    EXPECT_FLOAT_EQ(d.minStopFireAngle, 6.8f);
    EXPECT_EQ(d.gunAirAimSmooth, -1);
    EXPECT_EQ(d.diveBombExitAltitude, 700);
    EXPECT_FLOAT_EQ(d.aimDamperCompensationTime, 1.45f);
    EXPECT_TRUE(d.payloadDropBeforeLanding);
    EXPECT_EQ(d.maxSpeed, 300);
    EXPECT_EQ(d.wheelBrakeGains[2], 1);

    // The flaps positions and the shallow dive's angle by what the file says.
    struct SCase
    {
        const char* cruise;
        const char* approach;
        int32_t flaps;
        float shallow;
    };
    // One flap position becomes 2 and a negative count 0, while 0 and 3 stay. The angle is held
    // between 10 and 80, and "nan" ends at the lower limit.
    for (const SCase& c : {SCase{"FlapsPosQuantity = 1", "ShallowDiveAngle = 5", 2, 10},
                           SCase{"FlapsPosQuantity = 3", "ShallowDiveAngle = 95", 3, 80},
                           SCase{"FlapsPosQuantity = 0", "ShallowDiveAngle = 60", 0, 60},
                           SCase{"FlapsPosQuantity = -2", "ShallowDiveAngle = nan", 0, 10}})
    {
        writeComplete("Adjusted", c.cruise, c.approach);
        const AI::SPlaneAIProfile p = AI::SPlaneAIProfile::load("Adjusted", 2);
        EXPECT_EQ(p.flapsPosQuantity, c.flaps) << c.cruise;
        EXPECT_EQ(p.shallowDiveAngle, c.shallow) << c.approach;
    }
}

TEST_F(ProfileFiles, WeaponSetListsAppendInFileOrderUpToTheirEndMarkAndLimit)
{
    // Nine variables of 16 values each: 0 to 143.
    std::string many;
    // A new variable starts at every sixteenth value, so the limit of 127 falls inside the eighth:
    // 112 to 126 are taken, 127 is not.
    for (int i = 0; i < 144; ++i)
        many += (i % 16 == 0 ? "\nSalvoAllWeaponSet = " : ", ") + std::to_string(i);
    writeComplete("Sets", "",
                  "Salvo2WeaponSet = 3, 4, -1, 7\nDeepDiveWeaponSet = 260\nSalvo2WeaponSet = 9\n"
                  "ShallowDiveWeaponSet = 1, 2\nSalvo4WeaponSet = -1, 5\nOther = 8\n" +
                      many);
    const AI::SPlaneAIProfile p = AI::SPlaneAIProfile::load("Sets", 2);
    // The -1 ends its own variable, dropping the 7, but not the list: the later variable still
    // appends 9.
    EXPECT_EQ(p.salvo2WeaponSet, (std::vector<uint8_t>{3, 4, 9}));
    // 260 = 256 + 4, so 4 is kept.
    EXPECT_EQ(p.deepDiveWeaponSet, (std::vector<uint8_t>{4})); // the low byte
    EXPECT_EQ(p.shallowDiveWeaponSet, (std::vector<uint8_t>{1, 2}));
    EXPECT_TRUE(p.salvo4WeaponSet.empty());
    // An assertion, since back() on an empty list would be undefined.
    ASSERT_EQ(p.salvoAllWeaponSet.size(), 127u);
    EXPECT_EQ(p.salvoAllWeaponSet.back(), 126);
}

TEST_F(ProfileFiles, GainTablesTakeTheirBlocksInNumberOrderUntilTheFirstGap)
{
    writeComplete("Tables", "", "", R"(adapt_pid_0 {
    CAS = 300
    Roll = 1, 1, 1, 0.1
    Pitch = 2, 2, 2, 0.2
    PitchVy = 3, 3, 3, 0.3
    Yaw = 4, 4, 4, 0.4
    Speed = 5, 5, 5, 0.5
}
adapt_pid_1 {
    Roll = 9, 9, 9, 0.9
}
adapt_pid_2 {
    CAS = 100
    Roll = 6, 6, 6, 0.6
}
adapt_pid_4 {
    CAS = 500
    Roll = 7, 7, 7, 0.7
}
)");
    CErrorLog log;
    const AI::SPlaneAIProfile p = AI::SPlaneAIProfile::load("Tables", 2);
    // Block 1 has the CAS of block 0 (300, the default): its point is dropped;
    // block 4 lies after the gap at 3.
    ASSERT_EQ(p.rollTable.size(), 2u);
    // Points are sorted by CAS, not by block number: block 2 at 100 comes before block 0 at 300.
    EXPECT_EQ(p.rollTable[0].x, 100);
    EXPECT_EQ(p.rollTable[0].v[0], 6);
    EXPECT_EQ(p.rollTable[1].x, 300);
    EXPECT_EQ(p.rollTable[1].v[0], 1);
    EXPECT_EQ(p.pitchVyTable.size(), 1u);
    EXPECT_EQ(p.speedTable[0].v[3], 0.5f);
    // Two blocks times Pitch, PitchVy, Yaw and Speed. The CAS missing from block 1, its dropped
    // point and the unread block 4 add no text.
    EXPECT_EQ(log.texts.size(), 8u); // blocks 1 and 2 lack four keys each
}
