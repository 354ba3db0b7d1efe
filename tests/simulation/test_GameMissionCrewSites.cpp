// Craft slots, spectators, crew sites and votes of a hosted game on the
// loopback transport: players reserve slots and mark themselves ready in
// the lobby, become spectators, take a crew site of another player's craft
// through the server and the craft's owner, and vote to kick or ban.
#include "MissionPeers.h"
#include "PlacedControlled.h"
#include "PostedMessages.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace SimulationSystem;
using namespace missionpeers;

namespace
{
using CSiteVehicle = CPlacedControlledOf<GOT_PLANE>;
using CSiteGunner = CPlacedControlledOf<GOT_VEHICLE>;

class CSiteBot : public CBot
{
public:
    CSiteBot(int32_t gid, uint32_t hash, ISimulationHost* owner) : CBot(gid, hash, owner, GOT_BOT) {}
};

const bool g_siteClasses = [] {
    registerCreator("SiteVehicle", &makeSimulationTestCreator<CNetCreator<CSiteVehicle>>);
    registerCreator("SiteGunner", &makeSimulationTestCreator<CNetCreator<CSiteGunner>>);
    registerCreator("SiteBot", &makeSimulationTestCreator<CNetCreator<CSiteBot>>);
    return true;
}();

constexpr const char* kSiteVehicle = "LuaScripts/WorldObjects/SiteVehicle.txt";
constexpr const char* kSiteGunner = "LuaScripts/WorldObjects/SiteGunner.txt";
constexpr const char* kSiteBot = "LuaScripts/WorldObjects/SiteBot.txt";

// The outbound messages of a thread since the last call, as (kind, a, data text).
std::vector<SPosted> drain(CSimulationThread& thread) { return takePosted(thread); }

// A lobby of three craft slots: two of coalition 1, one of coalition 2.
class CraftSlotsTest : public MissionPeersTest
{
protected:
    std::string missionText() const override
    {
        return "Mission { Type = 1; Country = 101, 1; Country = 201, 2 }\n"
               "Plane { Index = 1; Name = \"One\"; Script = \"LuaScripts/WorldObjects/Body.txt\"; AILevel = 0; Country = 101 }\n"
               "MCU_TR_Entity { Index = 2; MisObjID = 1 }\n"
               "Plane { Index = 3; Name = \"Two\"; Script = \"LuaScripts/WorldObjects/Body.txt\"; AILevel = 0; Country = 101 }\n"
               "MCU_TR_Entity { Index = 4; MisObjID = 3 }\n"
               "Plane { Index = 5; Name = \"Three\"; Script = \"LuaScripts/WorldObjects/Body.txt\"; AILevel = 0; Country = 201 }\n"
               "MCU_TR_Entity { Index = 6; MisObjID = 5 }\n";
    }
    void reserve(SMachine& from, int32_t slot)
    {
        const int32_t record[2] = {slot, from.index};
        send(from, 0, CGameMission::missionMessage(GMM_RESERVE_SITE, 0, 0, record, sizeof(record)));
        stepAll();
    }
    std::vector<int16_t> slotsOf(const CGameMission* mission) const
    {
        std::vector<int16_t> out;
        for (int16_t i = 0; i < mission->getCraftSlotCount(); ++i)
            out.push_back(mission->getCraftSlots()[i].playerIndex);
        return out;
    }
};
} // namespace

TEST_F(CraftSlotsTest, PlayersReserveSlotsAndMarkThemselvesReadyInTheLobby)
{
    stepAll(3);
    ASSERT_EQ(serverMission->getServerState(), GMS_LOBBY);
    ASSERT_EQ(serverMission->getCraftSlotCount(), 3);
    ASSERT_EQ(tableOf(serverMission), (std::vector<int32_t>{0, 1, 2}));
    const struct
    {
        SMachine* who;
        int32_t slot;
        std::vector<int16_t> slots; // the server's, as every client sees them
        uint8_t state;              // of the first client's record
        int8_t coalition;
    } steps[] = {
        {&first, 1, {-1, 1, -1}, 0, 1},  // a free slot: taken, not ready
        {&first, 1, {-1, 1, -1}, 1, 1},  // the own slot again: ready
        {&first, 2, {-1, -1, 1}, 0, 2},  // another slot: the first is freed
        {&second, 2, {-1, -1, 1}, 0, 2}, // another player's slot: nothing
        {&first, 3, {-1, -1, 1}, 0, 2},  // the slot count itself: nothing
        {&first, -1, {-1, -1, -1}, 0, 0}, // every slot released
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.slot);
        reserve(*s.who, s.slot);
        for (CGameMission* mission : {serverMission, first.mission(), second.mission()})
        {
            EXPECT_EQ(slotsOf(mission), s.slots);
            ASSERT_EQ(mission->getPlayers().size(), 3u);
            EXPECT_EQ(mission->getPlayers()[1].state, s.state);
            EXPECT_EQ(mission->getPlayers()[1].coalition, s.coalition);
        }
        EXPECT_EQ(serverMission->getServerState(), GMS_LOBBY);
    }
    // The first player is ready in his slot: the countdown runs; a
    // reservation outside the lobby changes nothing.
    reserve(first, 0);
    reserve(first, 0);
    EXPECT_GE(serverMission->getLobbyCountdown(), 0.0f);
    serverMission->setServerState(GMS_STARTED);
    reserve(second, 1);
    EXPECT_EQ(slotsOf(serverMission), (std::vector<int16_t>{1, -1, -1}));

    // A spectator leaves his slot, his state and his coalition.
    send(first, 0, CGameMission::missionMessage(GMM_SET_SPECTATOR, 0, 0));
    stepAll();
    EXPECT_EQ(slotsOf(serverMission), (std::vector<int16_t>{-1, -1, -1}));
    EXPECT_EQ(serverMission->getPlayers()[1].state, 0);
    EXPECT_EQ(serverMission->getPlayers()[1].coalition, 0);
}

namespace
{
class CrewSitesTest : public MissionPeersTest
{
protected:
    void writeFixtures() override
    {
        std::ofstream(kSiteVehicle) << "class_name = SiteVehicle\nattach 0 { }\nattach 1 { }\n";
        std::ofstream(kSiteGunner) << "class_name = SiteGunner\nmp_site = 1\nattach 0 { }\n";
        std::ofstream(kSiteBot) << "class_name = SiteBot\n";
    }
    void SetUp() override
    {
        MissionPeersTest::SetUp();
        stepAll(3);
    }
    // The first client's craft: its pilot at site 0, a gunner's seat with
    // its gunner at site 1.
    CControlled* makeCraft()
    {
        CActingAs acting(first.peer);
        auto* vehicle = dynamic_cast<CControlled*>(first.thread.createObject(kSiteVehicle));
        auto* pilot = dynamic_cast<CPhysicsBody*>(first.thread.createObject(kSiteBot));
        auto* seat = dynamic_cast<CControlled*>(first.thread.createObject(kSiteGunner));
        auto* gunner = dynamic_cast<CPhysicsBody*>(first.thread.createObject(kSiteBot));
        EXPECT_TRUE(vehicle && pilot && seat && gunner);
        if (!vehicle || !pilot || !seat || !gunner)
            return nullptr;
        EXPECT_TRUE(vehicle->attachChild(pilot, 0));
        EXPECT_TRUE(seat->attachChild(gunner, 0));
        EXPECT_TRUE(vehicle->attachChild(seat, 1));
        vehicle->resetCrewSites();
        return vehicle;
    }
    void request(SMachine& from, int32_t craft, int32_t site)
    {
        send(from, 0, CGameMission::missionMessage(GMM_CRAFT_SITE_REQUEST, craft, site));
    }
};
} // namespace

TEST_F(CrewSitesTest, ASiteIsGrantedByTheCraftsOwnerAndTakenByTheRequester)
{
    CControlled* craft = makeCraft();
    ASSERT_NE(craft, nullptr);
    stepAll(3);
    drain(second.thread);
    request(second, craft->getGID(), 1);
    // A second request while the first is pending is ignored.
    request(second, craft->getGID(), 0);
    stepAll();
    ASSERT_EQ(serverMission->getSiteRequests().size(), 1u);
    EXPECT_EQ(serverMission->getSiteRequests().at(2).site, 1);
    stepAll(2);
    // The owner holds the site for the requester; the requester waits for
    // the craft to be ready.
    EXPECT_NE(craft->getCrewSiteMap().at(1).m_iReservationTick, 0);
    std::vector<SPosted> out;
    for (int i = 0; i < 210 && ofKind(out, OUT_MSG_CRAFT_SITE_CREATED).empty(); ++i)
    {
        stepAll();
        const std::vector<SPosted> more = drain(second.thread);
        out.insert(out.end(), more.begin(), more.end());
    }
    const std::vector<SPosted> created = ofKind(out, OUT_MSG_CRAFT_SITE_CREATED);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].a, -1); // no aircraft, no payload
    EXPECT_EQ(created[0].text(), kSiteVehicle);
    EXPECT_TRUE(ofKind(out, OUT_MSG_CRAFT_SITE_ERROR).empty());
    CGameObject* replica = second.thread.getObjectByGID(craft->getGID());
    ASSERT_NE(replica, nullptr);
    const auto* seat = dynamic_cast<CPhysicsBody*>(replica);
    ASSERT_NE(seat, nullptr);
    // The seat's body sits at the site of the requester's copy of the craft.
    bool attached = false;
    for (CPhysicsBody* body : second.thread.getObjectList())
        attached = attached || (!body->isNetReplica() && body->getParent() == seat);
    EXPECT_TRUE(attached);

    // The requester is seated: his state is 4 and his request goes.
    send(second, 0, CGameMission::missionMessage(GMM_CRAFT_SITE_DONE, 0, 0));
    stepAll();
    EXPECT_TRUE(serverMission->getSiteRequests().empty());
    EXPECT_EQ(serverMission->getPlayers()[2].state, 4);
    EXPECT_EQ(first.mission()->getPlayers()[2].state, 4);
}

TEST_F(CrewSitesTest, RefusalsAndTimeOutsReachTheRequestersGameThread)
{
    CControlled* craft = makeCraft();
    ASSERT_NE(craft, nullptr);
    stepAll(3);
    const struct
    {
        const char* what;
        int32_t craft;
        int32_t site;
        int32_t code;
        int ticks; // at most, until the code arrives
    } cases[] = {
        {"a site the craft does not offer", craft->getGID(), 0, CRAFT_SITE_NOT_OPEN, 10},
        {"a craft that does not exist", (4000 << 10) | 1, 1, CRAFT_SITE_NO_CRAFT, 10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        drain(second.thread);
        request(second, c.craft, c.site);
        std::vector<SPosted> errors;
        for (int i = 0; i < c.ticks && errors.empty(); ++i)
        {
            stepAll();
            errors = ofKind(drain(second.thread), OUT_MSG_CRAFT_SITE_ERROR);
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].a, c.code);
        EXPECT_TRUE(serverMission->getSiteRequests().empty());
    }

    // A craft whose owner never answers (the first client does not hold
    // it): the server gives up after 200 ticks with code 1.
    CSiteVehicle silent((4001 << 10) | 1, 0, &server.thread);
    server.thread.addObject(&silent, true);
    drain(second.thread);
    {
        CActingAs acting(server.peer);
        serverMission->onCraftSiteRequest(2, silent.getGID(), 1);
    }
    std::vector<SPosted> errors;
    int ticks = 0;
    for (; ticks < 250 && errors.empty(); ++ticks)
    {
        stepAll();
        errors = ofKind(drain(second.thread), OUT_MSG_CRAFT_SITE_ERROR);
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].a, CRAFT_SITE_TIMEOUT);
    EXPECT_GE(ticks, 200);
    EXPECT_LE(ticks, 203);
    server.thread.unregisterObject(&silent);
}

TEST_F(CrewSitesTest, AStationListNamesTheSitesThatAreNotOpen)
{
    CControlled* craft = makeCraft();
    ASSERT_NE(craft, nullptr);
    const auto listOf = [&]() {
        {
            CActingAs acting(first.peer);
            drain(first.thread);
            first.mission()->startStationList(craft->getGID());
        }
        std::vector<SPosted> lists;
        for (int i = 0; i < 5 && lists.empty(); ++i)
        {
            stepAll();
            lists = ofKind(drain(first.thread), OUT_MSG_STATION_LIST);
        }
        EXPECT_EQ(first.mission()->getPendingSite().craftId, -1);
        return lists.size() == 1 ? lists[0].text() : std::string("none");
    };
    // The open, free gunner's site is not listed.
    EXPECT_EQ(listOf(), "stationId,clientId");
    // Reserved for client 5, the site is no longer open; its occupant is
    // not known until he sits.
    {
        CActingAs acting(first.peer);
        craft->reserveCrewSite(5, 1);
    }
    EXPECT_EQ(listOf(), "stationId,clientId|1,-1");
    // A craft that does not exist gives no list.
    {
        CActingAs acting(first.peer);
        first.mission()->startStationList(-5);
    }
    stepAll(2);
    EXPECT_TRUE(ofKind(drain(first.thread), OUT_MSG_STATION_LIST).empty());
}

namespace
{
// The vote thresholds on a server's own table.
class VotesTest : public MissionPeersTest
{
protected:
    SPlayerRecord player(int32_t client, int8_t coalition, int16_t votes, int16_t own, bool voter = true)
    {
        SPlayerRecord record;
        record.clientIndex = client;
        record.coalition = coalition;
        record.banVotes = votes;
        record.banVotesOwnCoalition = own;
        record.kickVotes = votes;
        record.kickVotesOwnCoalition = own;
        record.banVoter = voter ? 1 : 0;
        record.kickVoter = voter ? 1 : 0;
        std::snprintf(record.userId, sizeof(record.userId), "user%d", client);
        std::snprintf(record.name, sizeof(record.name), "Pilot%d", client);
        return record;
    }
};
} // namespace

TEST_F(VotesTest, TheThresholdsFollowTheEligibleVotersAndTheCoalition)
{
    const struct
    {
        const char* what;
        std::vector<SPlayerRecord> table;
        std::vector<int32_t> out;
    } cases[] = {
        {"three voters never put anyone out",
         {player(0, 1, 2, 0), player(1, 1, 2, 2), player(2, 1, 2, 2)},
         {}},
        {"four voters: two votes are below the minimum of three",
         {player(0, 1, 0, 0), player(1, 1, 2, 0), player(2, 2, 0, 0), player(3, 2, 0, 0)},
         {}},
        {"four voters: three votes",
         {player(0, 1, 0, 0), player(1, 1, 3, 0), player(2, 2, 0, 0), player(3, 2, 0, 0)},
         {1}},
        {"eight voters: three votes are floor(8 / 4) + 1",
         {player(0, 1, 0, 0), player(1, 1, 3, 0), player(2, 1, 2, 0), player(3, 1, 0, 0), player(4, 2, 0, 0),
          player(5, 2, 0, 0), player(6, 2, 0, 0), player(7, 2, 0, 0)},
         {1}},
        {"twelve voters: three of the own coalition of four",
         {player(0, 1, 0, 0), player(1, 1, 3, 3), player(2, 1, 0, 0), player(3, 1, 0, 0), player(4, 2, 3, 0),
          player(5, 2, 0, 0), player(6, 2, 0, 0), player(7, 2, 0, 0), player(8, 2, 0, 0), player(9, 2, 0, 0),
          player(10, 2, 0, 0), player(11, 2, 0, 0)},
         {1}},
        {"the host needs every other voter",
         {player(0, 1, 2, 0), player(1, 1, 0, 0), player(2, 2, 0, 0), player(3, 2, 0, 0)},
         {}},
        {"the host with every other voter",
         {player(0, 1, 3, 0), player(1, 1, 0, 0), player(2, 2, 0, 0), player(3, 2, 0, 0)},
         {0}},
        {"players who may not vote do not count",
         {player(0, 1, 0, 0), player(1, 1, 3, 0), player(2, 2, 0, 0), player(3, 2, 0, 0, false)},
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        serverMission->players() = c.table;
        EXPECT_EQ(serverMission->findVoteTargets(true), c.out);
        EXPECT_EQ(serverMission->findVoteTargets(false), c.out);
    }
}

TEST_F(VotesTest, VotesCountOncePerVoterAndTellEveryone)
{
    CTestChat* chat = nullptr;
    {
        CActingAs acting(server.peer);
        chat = dynamic_cast<CTestChat*>(server.thread.createObject(kChat));
    }
    ASSERT_NE(chat, nullptr);
    stepAll(3);
    {
        CActingAs acting(server.peer);
        serverMission->players() = {player(0, 1, 0, 0), player(1, 1, 0, 0), player(2, 2, 0, 0)};
    }
    chat->texts.clear();
    const auto vote = [&](SMachine& from, const char* user, bool on, int32_t kind) {
        const std::string text(user);
        send(from, 0, CGameMission::missionMessage(kind, on ? 1 : 0, 0, text.data(), text.size()));
        stepAll();
    };
    vote(first, "user2", true, GMM_BAN_VOTE);
    vote(first, "user2", true, GMM_BAN_VOTE); // a repeated vote
    EXPECT_EQ(serverMission->getPlayers()[2].banVotes, 1);
    EXPECT_EQ(serverMission->getPlayers()[2].banVotesOwnCoalition, 0);
    EXPECT_EQ(second.mission()->getPlayers()[2].banVotes, 1); // the state packet
    vote(second, "user1", true, GMM_KICK_VOTE);
    vote(second, "user0", false, GMM_KICK_VOTE); // never cast
    EXPECT_EQ(serverMission->getPlayers()[1].kickVotes, 1);
    EXPECT_EQ(serverMission->getPlayers()[0].kickVotes, 0);
    vote(first, "user2", false, GMM_BAN_VOTE);
    EXPECT_EQ(serverMission->getPlayers()[2].banVotes, 0);
    vote(first, "nobody", true, GMM_BAN_VOTE);
    EXPECT_EQ(chat->texts, (std::vector<std::string>{"system: sysBanVote;Pilot1;Pilot2",
                                                     "system: sysKickVote;Pilot2;Pilot1",
                                                     "system: sysBanDeVote;Pilot1;Pilot2"}));
    // A voter who quits takes his votes with him.
    {
        CActingAs acting(server.peer);
        serverMission->onPlayerQuit(2);
    }
    EXPECT_EQ(serverMission->getPlayers()[1].kickVotes, 0);
}

TEST_F(CrewSitesTest, OnlyTheCraftsOwnerAnswersForItsSites)
{
    CControlled* craft = makeCraft();
    ASSERT_NE(craft, nullptr);
    stepAll(3);
    // A pending request of the second client for a site the craft does
    // not offer; the owner (the first client) will refuse it.
    {
        CActingAs acting(server.peer);
        serverMission->onCraftSiteRequest(2, craft->getGID(), 0);
    }
    ASSERT_EQ(serverMission->getSiteRequests().size(), 1u);
    drain(second.thread);
    // The requester forges the owner's grant: the server keeps waiting.
    SCraftSiteRecord record;
    record.requester = 2;
    record.craftId = craft->getGID();
    record.site = 1;
    std::vector<uint8_t> bytes(sizeof(record));
    std::memcpy(bytes.data(), &record, sizeof(record));
    forge(second, 0, 2, GMM_CRAFT_SITE_RESULT, CRAFT_SITE_GRANTED, 0, bytes);
    server.step();
    EXPECT_EQ(serverMission->getSiteRequests().size(), 1u);
    // The owner's own answer ends the request: an error, no seat.
    std::vector<SPosted> out;
    for (int i = 0; i < 5; ++i)
    {
        stepAll();
        const std::vector<SPosted> more = drain(second.thread);
        out.insert(out.end(), more.begin(), more.end());
    }
    EXPECT_TRUE(serverMission->getSiteRequests().empty());
    EXPECT_EQ(second.mission()->getPendingSite().craftId, -1);
    const std::vector<SPosted> errors = ofKind(out, OUT_MSG_CRAFT_SITE_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].a, CRAFT_SITE_NOT_OPEN);
    EXPECT_TRUE(ofKind(out, OUT_MSG_CRAFT_SITE_CREATED).empty());
}
