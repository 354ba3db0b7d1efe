// The career calls of the main host: the requests to the online service
// with the choices the earlier calls stored, the career settings with their
// simulation defaults, and the answers of the generator's career data and
// of the career reports.
#include "ServiceHostFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace uitest;

namespace
{
using Posts = std::vector<std::pair<uint32_t, std::string>>;
using CareerCallsTest = ServiceHostTest;
} // namespace

// The host keeps the plane, the start date and the career id between calls, so the cases below
// form one sequence, not independent checks. Reordering or removing one changes what the later
// ones send.
TEST_F(CareerCallsTest, RequestsCarryTheStoredChoices)
{
    struct SCase
    {
        const char* call;
        const char* arguments;
        Posts posts;
    };
    // Until a profile answer has arrived, personageId is still sent, with an empty value, and not
    // left out.
    const SCase beforeProfile[] = {
        {"onGetCareerAeroplaneList", "", {{9, "personageId="}}},
        {"onGetCareerYearList", "planeId=yak", {{11, "planeId=yak&personageId="}}},
    };
    for (const SCase& c : beforeProfile)
    {
        call(c.call, c.arguments);
        EXPECT_EQ(m_service.posts, c.posts) << c.call << ": no profile answer yet";
        m_service.posts.clear();
    }

    // The id P%267 decodes to P&7. It has to be encoded again in each request, or its '&' would
    // split the record into another field. The take() drops what this answer caused, so the empty
    // check in the loop sees only the case's own output.
    serviceReply(0, 4, "personageCount=1&currentPersonageId=P%267");
    take();
    // A field already in the arguments is overwritten in its place and a missing one is appended.
    // The first year request stores yak, so the squad request's il2 becomes yak, and its date
    // 1942.05.01 later replaces startYear=1900 in the new career. The second year request names no
    // plane, which empties the stored one, and the last squad request therefore sends planeId=
    // with nothing behind it.
    const SCase cases[] = {
        {"onGetCareerAeroplaneList", "", {{9, "personageId=P%267"}}},
        {"onGetCareerYearList", "planeId=yak&country=101", {{11, "planeId=yak&country=101&personageId=P%267"}}},
        // A squadron request carries the plane of the last year request.
        {"onGetCareerSquadList",
         "date=1942.05.01&planeId=il2",
         {{10, "date=1942.05.01&planeId=yak&startYear=1942.05.01&personageId=P%267"}}},
        {"onSetNewCareer",
         "squadId=JG26&startYear=1900&name=Hans",
         {{12, "squadId=JG26&startYear=1942.05.01&name=Hans&planeId=yak&personageId=P%267"}}},
        {"onRemoveCareer", "careerId=3&x=1", {{13, "careerId=3&x=1"}}},
        {"onGetCareerSettings", "careerId=5", {{14, "careerId=5"}}},
        {"onGetCareerYearList", "", {{11, "planeId=&personageId=P%267"}}},
        {"onGetCareerSquadList", "date=1943", {{10, "date=1943&startYear=1943&planeId=&personageId=P%267"}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.call) + " " + c.arguments);
        call(c.call, c.arguments);
        EXPECT_EQ(m_service.posts, c.posts);
        EXPECT_TRUE(take().empty()) << "the answers come through the service";
        m_service.posts.clear();
    }
    // The id comes from the settings request with careerId=5 and the squad from the new career
    // call. Both outlive the requests that brought them.
    EXPECT_EQ(m_host.m_careerTexts[CGameInterface::CAREER_ID], "5");
    EXPECT_EQ(m_host.m_careerTexts[CGameInterface::CAREER_SQUAD], "JG26");

    // The career list goes through a service method of its own, so it is counted separately and
    // must add no post.
    call("onGetCareerList");
    EXPECT_EQ(m_service.careerListRequests, 1);
    EXPECT_TRUE(m_service.posts.empty()) << "the game adds its own profile id";

    // The same calls run again with a null service link; they must neither fail nor produce an
    // answer.
    m_host.setServiceLink(nullptr);
    for (const SCase& c : cases)
        call(c.call, c.arguments);
    call("onGetCareerList");
    EXPECT_TRUE(take().empty()) << "without the service nothing is asked";
}

TEST_F(CareerCallsTest, CareerSettingsGoToTheServiceAndBecomeTheSimulationSettings)
{
    // This call is here for its side effect: it stores c-9, which the settings call below passes
    // on without getting it in its own arguments.
    call("onGetCareerSettings", "careerId=c-9");
    const std::string arguments = "longDistance=1&shortDistance=1&noWind=1&objectIcons=0&tdmPointsPerRound=20";
    EXPECT_EQ(replyTo("onSetCareerSettings", arguments, "setCareerSettings"), "STATUS=1");
    ASSERT_EQ(m_service.careerSettings.size(), 1u);
    EXPECT_EQ(m_service.careerSettings[0].first, SUVarValues(arguments).getString());
    EXPECT_EQ(m_service.careerSettings[0].second, "c-9");
    EXPECT_EQ(m_link.take(), std::vector<std::string>{"setSimulationSettings"});

    // The expected settings are built in two steps, defaults first and then the arguments over
    // them, so a field the arguments don't name keeps its default. The comparison is by bytes and
    // so covers the whole structure, including any padding.
    SSimulationSettings expected = CGameInterface::serviceSettingsDefaults();
    expected.fromValues(SUVarValues(arguments));
    EXPECT_EQ(std::memcmp(&m_link.simulation, &expected, sizeof(expected)), 0);
    // The career defaults: every help on but the ones that change the flight.
    SSimulationSettings defaults = CGameInterface::serviceSettingsDefaults();
    // The values are in flag order. If FLAG_COUNT grows, the entries not listed here become zero,
    // so a new flag is expected to be off until it is added.
    const uint8_t careerFlags[SSimulationSettings::FLAG_COUNT] = {1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0,
                                                                  0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(std::memcmp(defaults.flags, careerFlags, sizeof(careerFlags)), 0);
    // The arguments above set 20 for this field, so a default of 500 also shows that they did not
    // change the defaults themselves.
    EXPECT_EQ(defaults.tdmPointsPerRound, 500);
    EXPECT_EQ(defaults.tdmRoundsPerMission, 1);

    m_host.setServiceLink(nullptr);
    EXPECT_EQ(replyTo("onSetCareerSettings", "shortDistance=1", "setCareerSettings"), "STATUS=1")
        << "the settings still apply";
}

TEST_F(CareerCallsTest, GeneratorAnswersAndReportsAreSentWithStatus)
{
    struct SCase
    {
        const char* call;
        const char* arguments;
        int32_t query;
        const char* function;
    };
    const SCase cases[] = {
        {"onGetCareerAces", "acesDeaths=1&date=1942.1.1", IUIGameLink::QUERY_CAREER_ACES, "setCareerAces"},
        {"onGetSquadronPeriodsByID", "configId=12", IUIGameLink::QUERY_SQUADRON_PERIODS_BY_ID,
         "setSquadronPeriodsByID"},
        {"onGetSquadronPeriodsByPlaneType", "configId=yak", IUIGameLink::QUERY_SQUADRON_PERIODS_BY_PLANE_TYPE,
         "setSquadronPeriodsByPlaneType"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.call);
        m_link.queryAnswer = "list=a%3D1%0A&count=1";
        call(c.call, c.arguments);
        // The query number selects the kind of data, and the arguments reach the generator
        // unchanged.
        EXPECT_EQ(m_link.take(),
                  std::vector<std::string>{"queryGenerator " + std::to_string(c.query) + " " + c.arguments});
        // The answer is passed on as it came, without a second encoding, and the status is
        // appended as its last field.
        EXPECT_EQ(reply(c.function), "list=a%3D1%0A&count=1&STATUS=1");
        m_link.queryAnswer = "";
        call(c.call, c.arguments);
        EXPECT_EQ(reply(c.function), "STATUS=1") << "an empty answer";
        // This drops the query of the empty answer, so the next case finds only its own query in
        // the link.
        m_link.take();
    }
    // Without a game link the UI still gets its answer, with the status alone.
    m_host.setGameLink(nullptr);
    EXPECT_EQ(replyTo("onGetCareerAces", "", "setCareerAces"), "STATUS=1");

    EXPECT_EQ(replyTo("onGetCareerReport", "forDay=1942.5.1&map=moscow", "setCareerReport"), "STATUS=1")
        << "no reports are kept";
}
