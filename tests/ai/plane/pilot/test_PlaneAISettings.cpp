// The AI pilots' common settings: what the file gives, the defaults of the
// keys it lacks, and a missing file reported on the error channel.
#include "PilotTestHost.h"

#include "platform/core/GlobalError.h"
#include "platform/win/MessageBox.h"

#include <filesystem>

using namespace pilot_test;

namespace
{
// Used by the missing-file test, which zeroes it just before its load.
int s_boxes = 0;
void countBox(const char*, const char*, uint32_t) { ++s_boxes; }
} // namespace

TEST_F(PilotFixture, SettingsComeFromTheFileAndKeepTheirDefaultsForMissingKeys)
{
    // Cleared first, so that the true expected below can only come from the load. The flag is
    // static and would otherwise carry over from earlier code.
    AI::SPlaneAISettings::s_bShowVisibilitySectors = false;
    const AI::SPlaneAISettings s = AI::SPlaneAISettings::load();
    // From the file.
    EXPECT_EQ(s.formationBlendingTime, 10);
    EXPECT_EQ(s.standByRadius, 800);
    EXPECT_EQ(s.rollRange, 90);
    EXPECT_EQ(s.wingmanSearchDMax, 2500);
    EXPECT_EQ(s.seniourWingmanTOSpeedTreshold, 12);
    EXPECT_EQ(s.wingmanRadioTimeoutMin, 25);
    EXPECT_TRUE(AI::SPlaneAISettings::s_bShowVisibilitySectors);
    // Their defaults.
    EXPECT_EQ(s.wingmanSearchT, 30);
    EXPECT_EQ(s.wingmanSearchDMin, 1000);
    EXPECT_EQ(s.wingmanSearchTimesToSearch, 3);
    EXPECT_EQ(s.wingmanSearchWait, 3);
    EXPECT_EQ(s.wingmanSearchLength, 6);
    EXPECT_EQ(s.wingmanRadioTimeoutMax, 50);
    EXPECT_EQ(s.deepDiveDecisionTimeLimit, 120);
    EXPECT_EQ(s.balloonAttackPrecisionFactor, 1);
    EXPECT_EQ(s.groundAttackPrecisionFactor, 1);
    EXPECT_EQ(s.planeFrontalAttackPrecisionFactor, 1);
    EXPECT_FALSE(AI::SPlaneAISettings::s_bShowAIDebugInfo);
    // Every pilot reads its own copy when it is made.
    AI::CPlaneAI pilot(500, &host);
    EXPECT_EQ(pilot.getSettings().standByRadius, 800);
}

TEST_F(PilotFixture, AMissingSettingsFileIsReportedAndThePilotFliesOnTheDefaults)
{
    // The settings file is looked up from the working folder, so moving into a folder without one
    // makes it missing.
    const std::filesystem::path empty = std::filesystem::path(::testing::TempDir()) / "no_ai_settings";
    std::filesystem::create_directories(empty);
    std::filesystem::current_path(empty);
    forgetAIFiles();
    // Set before the load, so that a flag reset to false would be noticed.
    AI::SPlaneAISettings::s_bShowVisibilitySectors = true;
    // Cleared so that the count of 1 below covers this load alone.
    CGlobalError::ms_pErr->clear();
    s_boxes = 0;
    // The hook is in place only around the load and is put back before the checks, so a failing
    // check cannot leave it set.
    const auto hook = win::setMessageBoxHook(countBox);
    const AI::SPlaneAISettings s = AI::SPlaneAISettings::load();
    win::setMessageBoxHook(hook);
    EXPECT_EQ(CGlobalError::ms_pErr->lastFunction(), "AI::SPlaneAISettings::load");
    EXPECT_EQ(CGlobalError::ms_pErr->lastMessage(), "Missing configuration file: CPlaneAI.txt");
    EXPECT_EQ(CGlobalError::ms_pErr->count(), 1u);
    EXPECT_EQ(s_boxes, 0) << "no box stops the simulation";
    // A record built without load() gives the plain defaults to compare with; the other checks
    // name their numbers.
    const AI::SPlaneAISettings defaults;
    EXPECT_EQ(s.formationBlendingTime, 20);
    EXPECT_EQ(s.standByRadius, 1000);
    EXPECT_EQ(s.rollRange, 180);
    EXPECT_EQ(s.yawRange, 90);
    EXPECT_EQ(s.pitchRange, 180);
    EXPECT_EQ(s.speedRange, 1);
    EXPECT_EQ(s.wingmanRadioTimeoutMin, defaults.wingmanRadioTimeoutMin);
    EXPECT_TRUE(AI::SPlaneAISettings::s_bShowVisibilitySectors) << "the process-wide flags keep their values";

    // A pilot made without the file flies all the same.
    SPilotedPlane crew(host, 100);
    // At 500 m and moving at 50 the pilot has reason to circle; parked on the ground it would have
    // no maneuver and the last check would fail.
    crew.plane.place(0, 500, 0, 500);
    crew.plane.own[0] = 50;
    crew.run(5);
    // One tick for each step run, so none was skipped for want of the file.
    EXPECT_EQ(crew.ai.getTickCount(), 5u);
    EXPECT_NE(crew.ai.getCurrentManeuver(), nullptr) << "its standby circle";
}
