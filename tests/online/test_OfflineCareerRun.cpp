// A career made through the menus' career calls of the game executable,
// offline: the offline service answers them from its career database, and
// the career is there again when the game is started once more.
#include "online/career/CareerProcessor.h"
#include "tests/support/GameRun.h"

#include "platform/common/VarValues.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gamerun;
using namespace std::chrono_literals;

namespace
{
// Logs in offline and waits for the main menu and the pilot profile, as
// the career screens need it.
const char* const kOfflinePlayer = "uiscript 1\nconnector\nobject root.cppConnector.batch\nframes 1\n"
                                   "call onGoOffline\n"
                                   "call onCallLogin login=pilot&password=&password2=&loginSave=0&passwordSave=0&"
                                   "playOffline=1\n"
                                   "wait setState value=MainState\n"
                                   "poll setProfiles onGetProfiles\n";
} // namespace

TEST(OfflineCareerRun, ACareerMadeThroughTheMenusCallsIsThereAfterARestart)
{
    constexpr int kRunEndsMs = 120000;
    const CInstallation game("career");
    auto runOnce = [&](const std::string& steps) {
        game.writeMenu(std::string(kOfflinePlayer) + steps);
        CGameRun run(game, {"quit_after=100000"}, game.root() / "runtime");
        ASSERT_TRUE(run.waitForEnd(kRunEndsMs));
        EXPECT_EQ(run.status(), 0) << tailOf(run.output());
    };
    // The new-career screen: the aircraft, the start date and the squadron.
    runOnce("call onGetCareerList\n"
            "wait setCareers careerCount=0\n"
            "call onGetCareerYearList planeId=7\n"
            "call onGetCareerSquadList date=1942\n"
            "call onSetNewCareer squadId=JG26\n"
            "wait setCareers careerCount=1\n"
            "call onSetFile path=career_made.txt&data=made\n"
            "call onQuitGame\n");
    ASSERT_TRUE(fs::exists(game.data() / "career_made.txt")) << "the career list came with the new career\n"
                                                             << tailOf(game.log());
    runOnce("call onGetCareerList\n"
            "wait setCareers careerCount=1\n"
            "call onSetFile path=career_kept.txt&data=kept\n"
            "call onQuitGame\n");
    EXPECT_TRUE(fs::exists(game.data() / "career_kept.txt")) << "the second run lists the career\n" << tailOf(game.log());

    // The career database holds it as the menus asked for it.
    ASSERT_EQ(CareerProcessor::init("", "", "", (game.data() / "CAREER/cp.db").c_str(), nullptr, false, 0), 1);
    std::vector<char> out(65536, 0);
    std::vector<char> second(1024, 0);
    ASSERT_NE(CareerProcessor::doAction("CAREER/GETCAREERS", "", out.data(), static_cast<int>(out.size()),
                                        second.data(), static_cast<int>(second.size())),
              0);
    CareerProcessor::uninit();
    const SUVarValues reply{std::string(out.data())};
    const SUVarValuesTable careers(reply.find("careers") ? reply.find("careers")->getString() : std::string());
    ASSERT_EQ(careers.size(), 1) << out.data();
    EXPECT_EQ(careers.getRow(0)->find("pilotName")->getString(), "pilot") << "the profile it belongs to";
    EXPECT_EQ(careers.getRow(0)->find("squadronId")->getString(), "JG26");
    EXPECT_EQ(careers.getRow(0)->find("date")->getString(), "1942");
}
