#include "online/TarnProxyOffline.h"
#include "online/career/CareerProcessor.h"

#include "platform/common/VarValues.h"

#include "tests/support/TestScratchFolder.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

using namespace NetConsoleSpace;
namespace fs = std::filesystem;

namespace
{
using test_support::readFile;

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read or run directly afterwards. Binary mode keeps the bytes exact, which the size checks rely
// on.
void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A game folder of its own, with the log parser in "lparser"; the process
// works inside it for the test.
class OfflineProxy : public ::testing::Test
{
protected:
    // The scratch folder comes first because the paths used after it are relative to the working
    // folder. The parser is in place before the proxy connects.
    void SetUp() override
    {
        m_root.emplace(testScratchPath("offline_proxy_"));
        fs::create_directories("lparser");
        installParser(ONLINE_LPARSER);
        open();
    }
    // The order matters: the proxy goes first, then the career processor's shared state, and the
    // folder that holds CAREER/cp.db last.
    void TearDown() override
    {
        proxy.reset();
        CareerProcessor::uninit();
        m_root.reset();
    }

    void installParser(const std::string& program)
    {
        // create_symlink fails if the name is already taken, so the old entry is removed first.
        // Removing a link leaves its target alone.
        fs::remove("lparser/lparser");
        fs::create_symlink(program, "lparser/lparser");
    }
    void installScript(const std::string& script)
    {
        // Without this the write below would follow the link made by installParser and overwrite
        // the real parser program.
        fs::remove("lparser/lparser");
        writeFile("lparser/lparser", "#!/bin/sh\n" + script + "\n");
        // A newly written file is not executable, and the script has to be started as a program.
        fs::permissions("lparser/lparser", fs::perms::owner_all);
    }
    void open()
    {
        proxy = std::make_unique<CTARNProxyOffline>();
        proxy->setContext(&context);
        // A failing ASSERT leaves open() but not a test body that called it through restart().
        ASSERT_TRUE(proxy->connect(false, false, false));
    }
    // The proxy's program closed and opened again: only the career data stays.
    void restart()
    {
        // The context belongs to the fixture, not to the proxy, so open() hands the same one to
        // the new proxy.
        proxy->disconnect();
        proxy.reset();
        open();
    }
    // request() is expected to return true for unknown verbs too; whether a verb succeeded is told
    // by STATUS in the reply.
    SUVarValues ask(const std::string& verb, const std::string& body, const std::string& logFile = "")
    {
        std::string reply;
        EXPECT_TRUE(proxy->request(verb, body, reply, logFile));
        return SUVarValues(reply);
    }

    SProxyContext context;
    std::unique_ptr<CTARNProxyOffline> proxy;

private:
    // Declared last and so destroyed first of the members, which is why TearDown releases the
    // proxy explicitly before the folder.
    std::optional<CScratchFolder> m_root;
};

// Builds a parser result in which coalition 1 has the given mission result and coalition 2 has 0.
// The row of coalition 1 stands second, while the first player belongs to coalition 1, so the
// result has to be found by id and not by position.
std::string missionResult(const std::string& mission, int missionResult)
{
    SUVarValues result;
    result["STATUS"] = 1;
    result["missionName"] = mission;
    result["coalitions"] = "id=2&missionResult=0\nid=1&missionResult=" + std::to_string(missionResult) + "\n";
    result["players"] = "coalition=1\ncoalition=2\n";
    return result.getString();
}

SUVarValues campaignRow(int row)
{
    const SUVarValues answer(CTARNProxyOffline::campaignAnswer());
    const SUVarValuesTable list(answer.find("list")->getString());
    // getRow gives null for a row that does not exist, and the caller then gets empty values. The
    // row is copied because the table is local.
    return list.getRow(row) ? *list.getRow(row) : SUVarValues();
}
} // namespace

TEST_F(OfflineProxy, FixedAnswersAndUnknownVerbs)
{
    // The body comes back with crcOk turned from 0 into 1 and STATUS appended; the other values
    // keep their order.
    SUVarValues crc = ask("DATA/CHECKMISSIONCRC", "mission=a.mis&crc=12&crcOk=0");
    EXPECT_EQ(crc.getString(), "mission=a.mis&crc=12&crcOk=1&STATUS=1");
    // Verbs must match exactly: a longer name, lower case, a bare prefix, a shortened verb and an
    // empty one are all unknown and get 10000.
    for (const char* verb : {"CAREER/GETCONFIGX", "career/getconfig", "CAREER/", "MASTER/SENDSTAT", ""})
        EXPECT_EQ(ask(verb, "a=1").getString(), "STATUS=10000") << verb;
    EXPECT_EQ(ask("MASTER/LOGIN", "login=pilot&stId=7")["STATUS"].getInt(), 1);
    // The account key is the login and the stId joined by an underscore. It names the flight log
    // folder in a later test.
    EXPECT_EQ(context.accountKey, "pilot_7");
    EXPECT_EQ(ask("MASTER/GETPERSONAGES", "")["STATUS"].getInt(), 1);
    EXPECT_EQ(proxy->loadProxyList(), 1);
    ASSERT_EQ(proxy->getProxyList().size(), 1u);
    EXPECT_EQ(proxy->getProxyList()[0]->getContext(), &context);
    EXPECT_EQ(proxy->getProxyList().size(), 1u);
    EXPECT_TRUE(proxy->responseFailed());
    EXPECT_EQ(proxy->getPingTime(), 1);
    EXPECT_EQ(proxy->getWebPortTime(), 0);
}

TEST_F(OfflineProxy, CareerVerbsAreAnsweredFromTheDatabaseAcrossARestart)
{
    EXPECT_TRUE(fs::exists("CAREER/cp.db"));
    // The name contains both kinds of quote and an SQL statement. It must come back unchanged from
    // GETSTATE after the restart, and GETCAREERS must still find the career.
    SUVarValues made = ask("CAREER/MAKENEWCAREER", "pilotName=O'Brien\"; DROP TABLE careers;--&squadronId=JG26");
    ASSERT_EQ(made["STATUS"].getInt(), 1);
    const std::string id = made["careerId"].getString();
    EXPECT_EQ(ask("CAREER/NEXTDAY", "careerId=" + id)["day"].getInt(), 1);
    // The settings are themselves name=value text, so they are encoded to travel as one value;
    // reading them back takes a second parse.
    EXPECT_EQ(ask("CAREER/UPDATECONFIG", "config=" + SUVarValues::stringToURI("difficulty=3"))["STATUS"].getInt(), 1);
    restart();
    SUVarValues state = ask("CAREER/GETSTATE", "careerId=" + id);
    EXPECT_EQ(state["STATUS"].getInt(), 1);
    EXPECT_EQ(state["pilotName"].getString(), "O'Brien\"; DROP TABLE careers;--");
    EXPECT_EQ(state["squadronId"].getString(), "JG26");
    EXPECT_EQ(state["day"].getInt(), 1);
    EXPECT_EQ(SUVarValuesTable(ask("CAREER/GETCAREERS", "")["careers"].getString()).size(), 1);
    EXPECT_EQ(SUVarValues(ask("CAREER/GETCONFIG", "")["config"].getString())["difficulty"].getInt(), 3);
    EXPECT_EQ(ask("CAREER/DELETECAREER", "careerId=" + id)["STATUS"].getInt(), 1);
    EXPECT_EQ(ask("CAREER/GETSTATE", "careerId=" + id)["STATUS"].getInt(), CareerProcessor::kStatusNotFound);
    // A career verb the processor leaves unanswered leaves the reply as it was.
    std::string reply = "before";
    // Calls request() directly because ask() starts with an empty reply and could not show that
    // "before" is left alone.
    EXPECT_TRUE(proxy->request("CAREER/GETTVDS", "", reply, ""));
    EXPECT_EQ(reply, "before");
}

TEST_F(OfflineProxy, TheOfflineUserHasOnePilotProfileKeptWithTheCareerData)
{
    ask("MASTER/LOGIN", "login=pilot&stId=7");
    SUVarValues profiles = ask("MASTER/GETPERSONAGES", "sessionId=offline&userId=pilot");
    EXPECT_EQ(profiles["STATUS"].getInt(), 1);
    EXPECT_EQ(profiles["personageCount"].getInt(), 1);
    EXPECT_EQ(profiles["currentPersonageId"].getString(), "pilot");
    EXPECT_EQ(profiles["currentPersonageNick"].getString(), "pilot");
    EXPECT_EQ(SUVarValuesTable(profiles["personages"].getString()).size(), 1);
    // Kept: a later login of the account finds the same profile even when
    // it names itself differently.
    restart();
    ask("MASTER/LOGIN", "login=pilot&stId=7");
    // The stored profile belongs to the account from the login, so the userId sent here does not
    // replace "pilot".
    EXPECT_EQ(ask("MASTER/GETPERSONAGES", "userId=other")["currentPersonageId"].getString(), "pilot");
    // Another account has a profile of its own.
    ask("MASTER/LOGIN", "login=second&stId=7");
    EXPECT_EQ(ask("MASTER/GETPERSONAGES", "userId=second")["currentPersonageId"].getString(), "second");
}

TEST_F(OfflineProxy, TheMenusCareerVerbsAreAnsweredFromTheCareerData)
{
    // The menus' own list before any career, then one started per profile.
    SUVarValues none = ask("SCG/GETCAREERS", "personageId=pilot");
    EXPECT_EQ(none["STATUS"].getInt(), 1);
    EXPECT_EQ(none["careerCount"].getInt(), 0);
    SUVarValues started = ask("SCG/STARTCAREER", "squadId=JG26&startYear=1942&planeId=3&personageId=pilot");
    ASSERT_EQ(started["STATUS"].getInt(), 1);
    const std::string id = started["careerId"].getString();
    // A second profile's career, there to show that lists and deletion stay within one profile:
    // its count is still 1 at the end.
    ASSERT_EQ(ask("SCG/STARTCAREER", "squadId=RAF1&startYear=1941&personageId=other")["STATUS"].getInt(), 1);
    EXPECT_EQ(ask("SCG/STARTCAREER", "squadId=RAF1&startYear=1941")["STATUS"].getInt(), CareerProcessor::kStatusBadRequest)
        << "a career belongs to a profile";

    // Settings of the career survive a restart with the careers.
    EXPECT_EQ(ask("SCG/SETCAREERSETTINGS", "careerId=" + id + "&list=" + SUVarValues::stringToURI("missionRange=15000"))
                  ["STATUS"].getInt(),
              1);
    restart();
    SUVarValues own = ask("SCG/GETCAREERS", "personageId=pilot");
    EXPECT_EQ(own["careerCount"].getInt(), 1);
    const SUVarValuesTable rows(own["careers"].getString());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.getRow(0)->find("careerId")->getString(), id);
    EXPECT_EQ(rows.getRow(0)->find("squadronId")->getString(), "JG26");
    // The date of a career just started is its startYear.
    EXPECT_EQ(rows.getRow(0)->find("date")->getString(), "1942");
    SUVarValues settings = ask("SCG/GETCAREERSETTINGS", "careerId=" + id);
    EXPECT_EQ(settings["STATUS"].getInt(), 1);
    EXPECT_EQ(SUVarValues(settings["list"].getString())["missionRange"].getInt(), 15000);
    EXPECT_EQ(ask("SCG/GETCAREERSETTINGS", "careerId=999")["STATUS"].getInt(), CareerProcessor::kStatusNotFound);
    EXPECT_EQ(ask("SCG/SETCAREERSETTINGS", "careerId=999&list=a%3D1")["STATUS"].getInt(), CareerProcessor::kStatusNotFound);

    EXPECT_EQ(ask("SCG/DELETECAREER", "careerId=" + id)["STATUS"].getInt(), 1);
    EXPECT_EQ(ask("SCG/GETCAREERS", "personageId=pilot")["careerCount"].getInt(), 0);
    EXPECT_EQ(ask("SCG/GETCAREERS", "personageId=other")["careerCount"].getInt(), 1);
    // Deleting twice is reported as not found, not as a second success.
    EXPECT_EQ(ask("SCG/DELETECAREER", "careerId=" + id)["STATUS"].getInt(), CareerProcessor::kStatusNotFound);
    // The menus' verbs the offline service has no data for stay unknown.
    for (const char* verb : {"SCG/GETPLANES", "SCG/STARTNEXTCAMPAIGN", "SCG/getcareers"})
        EXPECT_EQ(ask(verb, "")["STATUS"].getInt(), 10000) << verb;
}

// The arguments are separate strings, so brackets and spaces in a file name need no quoting. The
// part number is joined to -p, and the log path gets "../" in front, which is how it looks from
// the lparser folder.
TEST_F(OfflineProxy, LogParserCommandLine)
{
    const std::vector<std::string> expected = {"lparser/lparser", "-f", "-p3", "../logs/mission[3].txt"};
    EXPECT_EQ(CTARNProxyOffline::logParserArguments(3, "logs/mission[3].txt"), expected);
    EXPECT_EQ(CTARNProxyOffline::logParserArguments(0, "a b.txt").back(), "../a b.txt");
}

TEST_F(OfflineProxy, LogParserFailures)
{
    writeFile("logs/part[0].txt", "mission x/01\n");
    struct SCase
    {
        std::string script; // empty: no program at all
        int status;
    };
    // Three ways to get no result: no program to start, a program that ends without writing one,
    // and one that outlasts the time limit. exec makes the sleep replace the shell, so the process
    // that was started is the one that hangs.
    const SCase cases[] = {
        {"", CTARNProxyOffline::kStatusParserNotStarted},
        {"exit 0", CTARNProxyOffline::kStatusNoResult},
        {"exec sleep 30", CTARNProxyOffline::kStatusNoResult},
    };
    proxy->setParserTimeLimit(300);
    for (const SCase& c : cases)
    {
        if (c.script.empty())
            fs::remove("lparser/lparser");
        else
            installScript(c.script);
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_EQ(ask("MASTER/SENDSTATOFFLINE", "logPartId=0", "logs/part[0].txt").getString(),
                  "STATUS=" + std::to_string(c.status))
            << c.script;
        // The sleep would last 30 seconds, so finishing within 5 shows that the proxy did not wait
        // for it.
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    }
    // The part was collected every time all the same.
    EXPECT_EQ(context.logStream.GetSize(), std::string("mission x/01\n").size());
}

TEST_F(OfflineProxy, AFlightLogIsCollectedAndSavedInTheAccountsFolder)
{
    ask("MASTER/LOGIN", "login=pilot&stId=7");
    writeFile("logs/mission[0].txt", "mission campaigns/Alpha/04\n");
    writeFile("logs/mission[1].txt", "coalition 1 1\n");
    writeFile("logs/mission[2].txt", "player 1\n");
    SUVarValues part = ask("MASTER/SENDSTATOFFLINE", "logPartId=0", "logs/mission[0].txt");
    EXPECT_EQ(part["STATUS"].getInt(), 1);
    EXPECT_EQ(part["missionName"].getString(), "campaigns/Alpha/04");
    ask("MASTER/SENDSTATOFFLINE", "logPartId=1", "logs/mission[1].txt");
    // finalChunk triggers the saving. The three parts are joined in order, and the bracketed part
    // number is dropped from the name, so mission[2].txt is saved as mission.txt.
    ask("MASTER/SENDSTATOFFLINE", "logPartId=2&finalChunk=1", "logs/mission[2].txt");
    EXPECT_EQ(readFile("FlightLogs/pilot_7/mission.txt"), "mission campaigns/Alpha/04\ncoalition 1 1\nplayer 1\n");
    // The parser's output file must be gone after the request, so that it cannot be taken for the
    // result of a later part.
    EXPECT_FALSE(fs::exists("lparser/out.result"));

    // A name without brackets is not saved; a login cannot leave the folder.
    writeFile("logs/plain.txt", "x\n");
    ask("MASTER/SENDSTATOFFLINE", "logPartId=0&finalChunk=1", "logs/plain.txt");
    EXPECT_FALSE(fs::exists("FlightLogs/pilot_7/plain.txt"));
    ask("MASTER/LOGIN", "login=../../evil&stId=1");
    // The four dots and two slashes of "../../evil" become six underscores, and "_1" is the stId.
    // The log path may use backslashes as well.
    EXPECT_EQ(proxy->flightLogPath("logs\\mission[4].txt"), "FlightLogs/______evil_1/mission.txt");
    ask("MASTER/SENDSTATOFFLINE", "logPartId=0&finalChunk=1", "logs/mission[0].txt");
    EXPECT_TRUE(fs::exists("FlightLogs/______evil_1/mission.txt"));
    EXPECT_EQ(CTARNProxyOffline::safeAccountKey("a/b\\c..d"), "a_b_c__d");
}

TEST_F(OfflineProxy, CampaignProgressRules)
{
    // Encoded twice: %5C is the backslash within a row, and stringToURI then encodes the whole
    // table as the single value "list".
    CTARNProxyOffline::setCampaignAnswer(
        "STATUS=1&list=" + SUVarValues::stringToURI("path=Campaigns%5CAlpha&mission=3&state=0\n"
                                                    "path=Campaigns%5CBeta&mission=4&state=2\n"));
    // The campaign is matched without regard to letter case or the kind of slash. Mission 4 is
    // later than the stored 3, so the row moves to 4, and result 1 gives state 1.
    CTARNProxyOffline::applyMissionResult(missionResult("campaigns/Alpha/04", 1));
    EXPECT_EQ(campaignRow(0)["mission"].getInt(), 4);
    EXPECT_EQ(campaignRow(0)["state"].getInt(), 1);
    CTARNProxyOffline::applyMissionResult(missionResult("campaigns/Alpha/04", 2));
    EXPECT_EQ(campaignRow(0)["state"].getInt(), 1); // state 1 stays

    CTARNProxyOffline::applyMissionResult(missionResult("CAMPAIGNS/beta\\04", 1));
    EXPECT_EQ(campaignRow(1)["state"].getInt(), 1); // state 2 turns into 1
    // Mission 3 is earlier than the stored 4, so neither the number nor the state moves.
    CTARNProxyOffline::applyMissionResult(missionResult("campaigns/Beta/03", 2));
    EXPECT_EQ(campaignRow(1)["mission"].getInt(), 4); // an earlier mission changes nothing
    EXPECT_EQ(campaignRow(1)["state"].getInt(), 1);

    const std::string before = CTARNProxyOffline::campaignAnswer();
    // Results that must be ignored: a STATUS other than 1, a mission name without a campaign
    // folder, a campaign missing from the list, and an empty campaign name.
    for (const std::string& ignored :
         {std::string("STATUS=2&missionName=campaigns/Alpha/09"), std::string("STATUS=1&missionName=x"),
          missionResult("campaigns/Gamma/05", 1), missionResult("/05", 1)})
    {
        CTARNProxyOffline::applyMissionResult(ignored);
        EXPECT_EQ(CTARNProxyOffline::campaignAnswer(), before) << ignored;
    }
    // The progress is career data: it outlives the program.
    proxy->disconnect();
    proxy.reset();
    open();
    // Compared as whole text, so the stored answer must come back byte for byte, including the
    // order of its rows.
    EXPECT_EQ(ask("DATA/GETCAMPAIGNS", "").getString(), before);
}
