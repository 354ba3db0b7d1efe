// The controlled body's crew: the sites a vehicle offers, the answers to
// site requests and their expiry, the swap of a site's own object for a
// player's object with the saved state that goes along, the saved state on
// the network, the crew order with seat switching, and the crew loads with
// the overload message.
#include "ControlledTestHost.h"
#include "ReplicationTestPeers.h"

#include "objects/BodyReplication.h"
#include "objects/Controller.h"
#include "objects/EjectOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr int kSavedStateSlot = 7;

// A controller that serves the configured types, human or artificial.
class CSeatController : public CController
{
public:
    CSeatController(CControlledHost& host, int32_t gid, const char* text) : CController(gid, &host, 0)
    {
        reader.ParseText(text, std::strlen(text), "Controller.txt");
        initController(&reader, SObjectAttr{}, 0); // no input buffer: the types are read all the same
    }
    ~CSeatController() override { uninit(); }
    void createInputs() override {}
    CFGREADER reader;
};

// A crew member that is alive, keeps the object messages it hears and can
// carry a human and an artificial controller for its seat's type.
class CCrewMember : public CCrewDouble
{
public:
    CCrewMember(CControlledHost& host, int32_t gid, float life = 1.0f) : CCrewDouble(host, gid)
    {
        init(&reader, SObjectAttr{}); // it counts its ticks
        setInfoFlags(BOT_INFO_ALIVE);
        setLife(life);
    }
    ~CCrewMember() override
    {
        for (auto& controller : controllers)
            removeController(controller.get());
        uninit();
    }
    // A human and an artificial controller serving typeName; the seat is set.
    void seatIn(CControlledHost& host, CControlled* seat, const char* typeName)
    {
        const std::string type = std::string("controlledtype = ") + typeName + "\n";
        controllers.push_back(std::make_unique<CSeatController>(host, getGID() + 1, type.c_str()));
        controllers.push_back(
            std::make_unique<CSeatController>(host, getGID() + 2, ("artificial = true\n" + type).c_str()));
        addController(controllers[0].get());
        addController(controllers[1].get());
        setSeat(seat, seat ? seat->getType() : 0);
    }
    void receiveCustomMessage(int32_t sender, const SObjectMessage* message) override
    {
        CCrewDouble::receiveCustomMessage(sender, message);
        if (message)
            heard.push_back({sender, message->m_uKind, message->m_iParam1});
    }
    bool humanActive() const { return getActiveController() == controllers.at(0).get(); }
    bool aiActive() const { return getActiveController() == controllers.at(1).get(); }
    bool playerSitsHere() const { return (getLocalFlags() & BOT_LOCAL_PLAYER_INPUT) != 0; }

    struct SHeard
    {
        int32_t sender;
        uint32_t kind;
        int32_t param;
    };
    CFGREADER reader;
    std::vector<SHeard> heard;
    std::vector<std::unique_ptr<CSeatController>> controllers;
};

constexpr const char* kSiteText = "mp_site = true\n";

// A vehicle with its own crew member and crew-site objects (each with a
// gunner) on sites 1 and 2; the map is rebuilt after they are attached.
struct SCrewedVehicle
{
    explicit SCrewedVehicle(CControlledHost& host, float driverLife = 1.0f)
        : vehicle(host, "", 0x1000), driver(host, 0x1100, driverLife),
          site1(host, kSiteText, 0x1400, false, GOT_VEHICLE_TURRET),
          site2(host, kSiteText, 0x1800, false, GOT_VEHICLE_TURRET), gunner1(host, 0x1500), gunner2(host, 0x1900)
    {
        EXPECT_TRUE(vehicle.attachChild(&driver, 0));
        EXPECT_TRUE(site1.attachChild(&gunner1, 0));
        EXPECT_TRUE(site2.attachChild(&gunner2, 0));
        EXPECT_TRUE(vehicle.attachChild(&site1, 1));
        EXPECT_TRUE(vehicle.attachChild(&site2, 2));
        vehicle.resetCrewSites();
    }
    ~SCrewedVehicle()
    {
        for (CControlled* body : {&site1, &site2})
            body->detachChild(body == &site1 ? &gunner1 : &gunner2);
        for (auto* child : std::vector<CPhysicsBody*>{&driver, &site1, &site2})
            vehicle.detachChild(child);
    }
    void step(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
            stepBodies({&vehicle, &site1, &site2});
    }
    std::vector<uint16_t> freeSites()
    {
        uint16_t out[8];
        const int32_t n = vehicle.getFreeCrewSites(out, 8);
        return std::vector<uint16_t>(out, out + n);
    }

    CTestControlled vehicle;
    CCrewMember driver;
    CTestControlled site1, site2;
    CCrewMember gunner1, gunner2;
};

std::vector<uint8_t> bytesOf(const CMemStream& stream)
{
    return std::vector<uint8_t>(stream.GetDataPointer(), stream.GetDataPointer() + stream.GetSize());
}
} // namespace

TEST(ControlledCrew, SitesAreOfferedWhileTheVehicleCrewAndTheSiteGunnerLive)
{
    const struct
    {
        float driverLife;
        float gunner1Life;
        bool closed;
        std::vector<uint16_t> expected;
    } cases[] = {
        {1.0f, 1.0f, false, {1, 2}},
        {0.011f, 1.0f, false, {1, 2}},
        {0.01f, 1.0f, false, {}}, // the vehicle's own crew member is dead
        {1.0f, 0.1f, false, {2}}, // a gunner at 0.1 is not worth replacing
        {1.0f, 0.11f, false, {1, 2}},
        {1.0f, 1.0f, true, {}},
    };
    for (const auto& c : cases)
    {
        CControlledHost host;
        SCrewedVehicle v(host, c.driverLife);
        v.gunner1.setLife(c.gunner1Life);
        v.vehicle.setCrewSitesClosed(c.closed);
        EXPECT_EQ(v.freeSites(), c.expected) << c.driverLife << " " << c.gunner1Life << " " << c.closed;
    }
    CControlledHost host;
    SCrewedVehicle v(host);
    uint16_t one[1];
    EXPECT_EQ(v.vehicle.getFreeCrewSites(one, 1), 1); // the maximum holds
    EXPECT_EQ(one[0], 1);
    v.vehicle.detachChild(&v.driver); // no crew member of its own: nothing
    EXPECT_TRUE(v.freeSites().empty());
}

TEST(ControlledCrew, SiteRequestsAreAnsweredAndGrantedOnce)
{
    CControlledHost host;
    SCrewedVehicle v(host);
    SObjectAttr attr{};
    attr.m_CountryID = 201;
    v.vehicle.getAttr() = attr;
    v.step(5);
    v.vehicle.clearChanged();

    ASSERT_TRUE(v.vehicle.reserveCrewSite(3, 2));
    ASSERT_EQ(host.siteAnswers.size(), 1u);
    const auto& granted = host.siteAnswers[0];
    EXPECT_EQ(granted.code, CREW_SITE_GRANTED);
    EXPECT_EQ(granted.record.m_uConfigHash, v.site2.getConfigHash());
    EXPECT_NE(granted.record.m_uConfigHash, 0u);
    EXPECT_EQ(granted.record.m_iCountry, 201);
    EXPECT_EQ(granted.record.m_iClientIndex, 3);
    EXPECT_EQ(granted.record.m_iVehicleGID, 0x1000);
    EXPECT_EQ(granted.record.m_uSiteId, 2);
    EXPECT_TRUE(v.vehicle.isChanged());
    const CControlled::SCrewSite& entry = v.vehicle.getCrewSiteMap().at(2);
    EXPECT_EQ(entry.m_iReservationTick, 5);
    EXPECT_EQ(entry.m_iOccupant, -1);
    EXPECT_EQ(v.freeSites(), std::vector<uint16_t>{1});

    // Refused: the reserved site again, a site the vehicle does not have.
    v.vehicle.clearChanged();
    EXPECT_FALSE(v.vehicle.reserveCrewSite(4, 2));
    EXPECT_FALSE(v.vehicle.reserveCrewSite(4, 7));
    ASSERT_EQ(host.siteAnswers.size(), 3u);
    for (size_t i = 1; i < 3; ++i)
    {
        const auto& refused = host.siteAnswers[i];
        EXPECT_EQ(refused.code, CREW_SITE_NOT_FREE);
        EXPECT_EQ(refused.record.m_uConfigHash, 0u);
        EXPECT_EQ(refused.record.m_iCountry, 0);
        EXPECT_EQ(refused.record.m_iClientIndex, 4);
        EXPECT_EQ(refused.record.m_iVehicleGID, 0x1000);
    }
    EXPECT_EQ(host.siteAnswers[2].record.m_uSiteId, 7);
    EXPECT_FALSE(v.vehicle.isChanged());
    EXPECT_EQ(v.vehicle.getCrewSiteMap().at(2).m_iReservationTick, 5);

    // The site's object is a copy from another peer: answer 4, map unchanged.
    v.site1.detachChild(&v.gunner1);
    v.vehicle.detachChild(&v.site1);
    CTestControlled remote(host, "mp_site = true\n", 0x1C01, true, GOT_VEHICLE_TURRET);
    CCrewMember remoteGunner(host, 0x2001);
    ASSERT_TRUE(remote.attachChild(&remoteGunner, 0));
    ASSERT_TRUE(v.vehicle.attachChild(&remote, 1));
    EXPECT_FALSE(v.vehicle.reserveCrewSite(5, 1));
    EXPECT_EQ(host.siteAnswers.back().code, CREW_SITE_NO_OBJECT);
    EXPECT_EQ(v.vehicle.getCrewSiteMap().at(1).m_iReservationTick, 0);
    v.vehicle.detachChild(&remote);
    remote.detachChild(&remoteGunner);
    ASSERT_TRUE(v.site1.attachChild(&v.gunner1, 0));
    ASSERT_TRUE(v.vehicle.attachChild(&v.site1, 1));

    // A network copy of a vehicle grants nothing.
    CTestControlled copy(host, "", 0x2401, true);
    EXPECT_FALSE(copy.reserveCrewSite(3, 1));
    EXPECT_EQ(host.siteAnswers.back().code, CREW_SITE_NOT_FREE);
    EXPECT_EQ(host.siteAnswers.back().record.m_iVehicleGID, 0x2401);
}

TEST(ControlledCrew, AnUnoccupiedReservationExpiresAfterMoreThanAThousandTicks)
{
    CControlledHost host;
    SCrewedVehicle v(host);
    v.step(10);
    ASSERT_TRUE(v.vehicle.reserveCrewSite(3, 1)); // at tick 10
    v.step(1);
    ASSERT_TRUE(v.vehicle.reserveCrewSite(3, 2)); // at tick 11
    // Expiry passes run on ticks 1, 11, 21, ...: at 1001 both are younger.
    v.step(1001 - 11);
    ASSERT_EQ(v.vehicle.getBodyTicks(), 1001);
    EXPECT_TRUE(v.freeSites().empty());
    v.step(9);
    EXPECT_TRUE(v.freeSites().empty()); // no pass in between
    v.vehicle.clearChanged();
    v.step(1); // tick 1011: 1001 ticks for site 1, 1000 for site 2
    EXPECT_EQ(v.freeSites(), std::vector<uint16_t>{1});
    EXPECT_TRUE(v.vehicle.isChanged());
    EXPECT_EQ(v.vehicle.getCrewSiteMap().at(2).m_iReservationTick, 11);
    EXPECT_TRUE(v.vehicle.reserveCrewSite(6, 1)); // granted again
    v.step(10);
    EXPECT_EQ(v.freeSites(), std::vector<uint16_t>{2});

    // An occupied site never expires.
    CTestControlled player(host, "mp_site = true\n", 0x3000, false, GOT_VEHICLE_TURRET);
    ASSERT_TRUE(v.vehicle.attachChild(&player, 1));
    v.step(1200);
    EXPECT_EQ(v.vehicle.getCrewSiteMap().at(1).m_iOccupant, 0x3000);
    EXPECT_NE(v.vehicle.getCrewSiteMap().at(1).m_iReservationTick, 0);
    v.vehicle.detachChild(&player);
}

TEST(ControlledCrew, ThePlayersObjectReplacesTheSiteObjectAndTheSavedStateGoesAlong)
{
    CControlledHost host;
    SCrewedVehicle v(host);
    v.gunner1.setLife(0.6f);
    v.gunner1.setLocalFlags(BOT_LOCAL_PLAYER_INPUT); // the local player mans the gun
    // A disabled crew-site object on the same site, never displaced.
    CTestControlled stranger(host, "mp_site = true\n", 0x3400, false, GOT_VEHICLE_TURRET);
    stranger.setEnabled(false);
    ASSERT_TRUE(v.vehicle.attachChild(&stranger, 1));
    v.step(11); // the site's state is saved on its tick 1 and collected by the vehicle on tick 11
    ASSERT_EQ(v.vehicle.getSiteStates().count(1), 1u);
    EXPECT_EQ(bytesOf(v.vehicle.getSiteStates().at(1)), std::vector<uint8_t>{150});
    ASSERT_TRUE(v.vehicle.reserveCrewSite(3, 1));

    // A player's object arrives on the reserved site.
    CTestControlled player(host, "mp_site = true\n", 0x3000, false, GOT_VEHICLE_TURRET);
    CCrewMember pilot(host, 0x3100);
    pilot.seatIn(host, &player, "GOT_VEHICLE_TURRET");
    ASSERT_TRUE(player.attachChild(&pilot, 0));
    v.vehicle.clearChanged();
    ASSERT_TRUE(v.vehicle.attachChild(&player, 1));
    EXPECT_EQ(v.vehicle.getCrewSiteMap().at(1).m_iOccupant, 0x3000);
    EXPECT_TRUE(v.vehicle.isChanged());
    EXPECT_FALSE(v.site1.isEnabled());
    EXPECT_TRUE(v.site1.getSkipInQueries());
    // The kept state reached the new object: its health may only fall.
    EXPECT_TRUE(player.hasReceivedState());
    EXPECT_NEAR(pilot.getHealth(), 0.6f, 1e-6f);
    EXPECT_EQ(player.getLastSentStateLength(), 1);
    // The local player left the displaced gunner for the first living crew
    // member in crew order: the pilot (the driver and gunner 2 have no
    // human controller and so no place in the order).
    EXPECT_FALSE(v.gunner1.playerSitsHere());
    EXPECT_TRUE(pilot.playerSitsHere());
    EXPECT_FALSE(v.driver.playerSitsHere());

    // While the player sits there, its state is the one the vehicle keeps.
    pilot.setLife(0.3f);
    for (int i = 0; i < 10; ++i)
        stepBodies({&v.vehicle, &v.site1, &v.site2, &player});
    EXPECT_EQ(bytesOf(v.vehicle.getSiteStates().at(1)), std::vector<uint8_t>{75});

    // Detaching an object that is not the occupant changes nothing.
    v.vehicle.detachChild(&stranger);
    EXPECT_EQ(v.vehicle.getCrewSiteMap().at(1).m_iOccupant, 0x3000);
    EXPECT_FALSE(v.site1.isEnabled());

    // The player leaves: the site's own object comes back with the state.
    v.vehicle.clearChanged();
    v.vehicle.detachChild(&player);
    const CControlled::SCrewSite& entry = v.vehicle.getCrewSiteMap().at(1);
    EXPECT_EQ(entry.m_iReservationTick, 0);
    EXPECT_EQ(entry.m_iOccupant, -1);
    EXPECT_TRUE(v.vehicle.isChanged());
    EXPECT_TRUE(v.site1.isEnabled());
    EXPECT_FALSE(v.site1.getSkipInQueries());
    EXPECT_NEAR(v.gunner1.getHealth(), 0.3f, 1e-6f);
    EXPECT_EQ(v.freeSites(), (std::vector<uint16_t>{1, 2}));
    player.detachChild(&pilot);
}

TEST(ControlledCrew, AttachingToAFreeSiteDisplacesNothing)
{
    CControlledHost host;
    SCrewedVehicle v(host);
    v.step(11);
    CTestControlled player(host, "mp_site = true\n", 0x3000, false, GOT_VEHICLE_TURRET);
    ASSERT_TRUE(v.vehicle.attachChild(&player, 1));
    EXPECT_EQ(v.vehicle.getCrewSiteMap().at(1).m_iOccupant, -1);
    EXPECT_EQ(v.vehicle.getCrewSiteMap().at(1).m_iReservationTick, 0);
    EXPECT_TRUE(v.site1.isEnabled());
    EXPECT_FALSE(player.hasReceivedState());
    // An object that is no crew site displaces nothing on a reserved site either.
    ASSERT_TRUE(v.vehicle.reserveCrewSite(3, 2));
    CTestControlled plain(host, "", 0x3400, false, GOT_VEHICLE_TURRET);
    ASSERT_TRUE(v.vehicle.attachChild(&plain, 2));
    EXPECT_EQ(v.vehicle.getCrewSiteMap().at(2).m_iOccupant, -1);
    EXPECT_TRUE(v.site2.isEnabled());
    // A failed attach (no such site) leaves the entry as it was.
    ASSERT_FALSE(v.vehicle.attachChild(&player, 40));
    v.vehicle.detachChild(&plain);
    v.vehicle.detachChild(&player);
}

TEST(ControlledCrew, SavedStatesTravelOnTheirSlotOnlyFromASiteOfARemoteVehicle)
{
    CControlledHost host;
    CPacketRecorder recorder;
    CTestControlled site(host, "mp_site = true\n", 0x1400, false, GOT_VEHICLE_TURRET);
    recorder.attach(site);
    CCrewMember gunner(host, 0x1500, 0.6f);
    ASSERT_TRUE(site.attachChild(&gunner, 0));

    stepBodies({&site}); // tick 1: the state is saved and sent
    auto sent = recorder.of(site, kSavedStateSlot);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{0, 1, 0, 150}));
    EXPECT_EQ(sent[0].target, -1);
    for (int i = 0; i < 100; ++i)
        stepBodies({&site}); // tick 101: the same state is not sent again
    EXPECT_EQ(recorder.of(site, kSavedStateSlot).size(), 1u);
    gunner.setLife(0.2f);
    for (int i = 0; i < 100; ++i)
        stepBodies({&site}); // tick 201: a changed state is
    sent = recorder.of(site, kSavedStateSlot);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].bytes, (std::vector<uint8_t>{0, 1, 0, 50}));

    // On a vehicle of this peer nothing goes out; on a copy of a remote
    // vehicle it does, with the state-received byte.
    CTestControlled local(host, "", 0x1000);
    ASSERT_TRUE(local.attachChild(&site, 1));
    recorder.clear();
    site.sendSavedState();
    EXPECT_TRUE(recorder.of(site, kSavedStateSlot).empty());
    local.detachChild(&site);
    CTestControlled remote(host, "", 0x2001, true);
    ASSERT_TRUE(remote.attachChild(&site, 1));
    const uint8_t state[3] = {9, 8, 7};
    SObjectMessage message;
    message.m_uKind = OBJ_MSG_SAVED_STATE;
    message.m_pData = state;
    message.m_uLength = 3;
    site.receiveCustomMessage(0x2001, &message);
    sent = recorder.of(site, kSavedStateSlot);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{1, 3, 0, 9, 8, 7}));
    EXPECT_NEAR(gunner.getHealth(), 9 * 0.004f, 1e-6f); // loaded after sending
    remote.detachChild(&site);

    // The vehicle keeps a copy's state only once one was received.
    CTestControlled owner(host, "", 0x2400);
    CTestControlled copy(host, "mp_site = true\n", 0x2801, true, GOT_VEHICLE_TURRET);
    ASSERT_TRUE(owner.attachChild(&copy, 3));
    stepBodies({&owner});
    EXPECT_EQ(owner.getSiteStates().count(3), 0u);
    const std::vector<uint8_t> slot = {1, 2, 0, 44, 55};
    CNetPacket packet = packetOf(slot);
    ASSERT_TRUE(copy.receiveSavedState(&packet));
    for (int i = 0; i < 10; ++i)
        stepBodies({&owner});
    ASSERT_EQ(owner.getSiteStates().count(3), 1u);
    EXPECT_EQ(bytesOf(owner.getSiteStates().at(3)), (std::vector<uint8_t>{44, 55}));
    owner.detachChild(&copy);
    site.detachChild(&gunner);
    site.setTransport(nullptr);
}

TEST(ControlledCrew, ASavedStateLongerThanTheLastSentCopyIsRefusedAndReportedOnce)
{
    struct SLongState : CTestControlled
    {
        using CTestControlled::CTestControlled;
        uint16_t saveState(CMemStream& stream) override
        {
            const uint16_t length = CTestControlled::saveState(stream);
            const std::vector<uint8_t> ammunition(extra, 0xAB);
            stream.Write(ammunition.data(), 1, ammunition.size());
            return static_cast<uint16_t>(length + extra);
        }
        size_t extra = 0;
    };
    CControlledHost host;
    CPacketRecorder recorder;
    SLongState site(host, "mp_site = true\n", 0x1400, false, GOT_VEHICLE_TURRET);
    recorder.attach(site);

    const struct
    {
        size_t extra;
        bool sent;
    } cases[] = {{kMaxSavedStateLength - 1, true}, {kMaxSavedStateLength, false}, {4000, false}};
    for (const auto& c : cases)
    {
        recorder.clear();
        site.extra = c.extra;
        site.getSavedState().Close();
        site.saveState(site.getSavedState());
        site.sendSavedState();
        EXPECT_EQ(recorder.of(site, kSavedStateSlot).size(), c.sent ? 1u : 0u) << c.extra;
        // A refused state leaves the copy of the one sent before.
        EXPECT_EQ(site.getLastSentStateLength(), kMaxSavedStateLength) << c.extra;
        EXPECT_EQ(site.getLastSentState()[kMaxSavedStateLength - 1], 0xAB);
    }
    const auto errors = host.errorTexts();
    ASSERT_EQ(errors.size(), 1u); // reported once only
    EXPECT_NE(errors[0].find("saved state of 2053 bytes is longer than 2052"), std::string::npos);

    // The refresh retries every 100 ticks without a new report.
    for (int i = 0; i < 201; ++i)
        stepBodies({&site});
    EXPECT_TRUE(recorder.of(site, kSavedStateSlot).empty());
    EXPECT_EQ(host.errorTexts().size(), 1u);
    site.setTransport(nullptr);
}

TEST(ControlledCrew, CrewOrderSortsChildrenByNameAsText)
{
    CControlledHost host;
    CTestControlled vehicle(host, "", 0x1000);
    CTestControlled a(host, "", 0x1400, false, GOT_VEHICLE_TURRET);
    CTestControlled b(host, "", 0x1800, false, GOT_VEHICLE_TURRET);
    CTestControlled c(host, "", 0x1C00, false, GOT_VEHICLE_TURRET);
    a.setName("gunner_998");
    b.setName("gunner_1034");
    c.setName("commander_5");
    CCrewMember driver(host, 0x2000), ga(host, 0x2400), gb(host, 0x2800), gc(host, 0x2C00);
    driver.seatIn(host, &vehicle, "GOT_PLANE");
    ga.seatIn(host, &a, "GOT_VEHICLE_TURRET");
    gb.seatIn(host, &b, "GOT_VEHICLE_TURRET");
    gc.seatIn(host, &c, "GOT_PLANE"); // no human controller for a turret
    ASSERT_TRUE(vehicle.attachChild(&driver, 0));
    for (auto [body, bot] : {std::pair{&a, &ga}, std::pair{&b, &gb}, std::pair{&c, &gc}})
        ASSERT_TRUE(body->attachChild(bot, 0));
    ASSERT_TRUE(vehicle.attachChild(&a, 1));
    ASSERT_TRUE(vehicle.attachChild(&b, 2));
    ASSERT_TRUE(vehicle.attachChild(&c, 3));

    std::vector<CBot*> order;
    vehicle.collectCrewOrdered(order, false);
    EXPECT_EQ(order, (std::vector<CBot*>{&driver, &gb, &ga}));
    gb.setInfoFlags(0); // dead
    order.clear();
    vehicle.collectCrewOrdered(order, true);
    EXPECT_EQ(order, (std::vector<CBot*>{&driver, &ga}));
    // collectCrew: every living, enabled crew member, whatever its controllers.
    std::vector<CBot*> crew;
    vehicle.collectCrew(crew);
    EXPECT_EQ(crew.size(), 3u);
    EXPECT_EQ(std::count(crew.begin(), crew.end(), &gb), 0);
    a.setEnabled(false); // disables its gunner too
    order.clear();
    crew.clear();
    vehicle.collectCrewOrdered(order, false);
    vehicle.collectCrew(crew);
    EXPECT_EQ(order, (std::vector<CBot*>{&driver, &gb}));
    EXPECT_EQ(crew.size(), 2u);
    a.setEnabled(true);
    // A network copy has no crew order.
    CTestControlled copy(host, "", 0x3001, true);
    order.clear();
    copy.collectCrewOrdered(order, false);
    EXPECT_TRUE(order.empty());

    for (auto [body, bot] : {std::pair{&a, &ga}, std::pair{&b, &gb}, std::pair{&c, &gc}})
    {
        body->detachChild(bot);
        vehicle.detachChild(body);
    }
    vehicle.detachChild(&driver);
}

TEST(ControlledCrew, ThePlayerSwitchesToTheNextLivingSeat)
{
    CControlledHost host;
    CTestControlled vehicle(host, "", 0x1000);
    CTestControlled second(host, "", 0x1400, false, GOT_VEHICLE_TURRET);
    CTestControlled third(host, "", 0x1800, false, GOT_VEHICLE_TURRET);
    second.setName("b_gunner");
    third.setName("c_gunner");
    CCrewMember first(host, 0x2000), gunner(host, 0x2400), dead(host, 0x2800), stranger(host, 0x2C00);
    first.seatIn(host, &vehicle, "GOT_PLANE");
    gunner.seatIn(host, &second, "GOT_VEHICLE_TURRET");
    dead.seatIn(host, &third, "GOT_VEHICLE_TURRET");
    ASSERT_TRUE(vehicle.attachChild(&first, 0));
    ASSERT_TRUE(second.attachChild(&gunner, 0));
    ASSERT_TRUE(third.attachChild(&dead, 0));
    ASSERT_TRUE(vehicle.attachChild(&second, 1));
    ASSERT_TRUE(vehicle.attachChild(&third, 2));
    dead.setInfoFlags(0);
    gunner.setLocalFlags(BOT_LOCAL_PLAYER_INPUT);

    // Past the dead third member, round to the first.
    EXPECT_TRUE(vehicle.switchCrewPosition(nullptr));
    EXPECT_TRUE(first.playerSitsHere());
    EXPECT_TRUE(first.humanActive());
    EXPECT_FALSE(gunner.playerSitsHere());
    EXPECT_TRUE(gunner.aiActive());
    EXPECT_TRUE(vehicle.switchCrewPosition(nullptr));
    EXPECT_TRUE(gunner.playerSitsHere());
    EXPECT_TRUE(first.aiActive());

    // A target must be a living member of the crew.
    EXPECT_FALSE(vehicle.switchCrewPosition(&dead));
    EXPECT_FALSE(vehicle.switchCrewPosition(&stranger));
    EXPECT_TRUE(gunner.playerSitsHere());
    EXPECT_TRUE(vehicle.switchCrewPosition(&first));
    EXPECT_TRUE(first.playerSitsHere());
    EXPECT_FALSE(gunner.playerSitsHere());

    // A player-controlled member keeps its controller; only the seat moves.
    first.setPlayerControlled(true);
    first.setLocalFlags(BOT_LOCAL_PLAYER_INPUT);
    first.selectController(false);
    EXPECT_TRUE(vehicle.switchCrewPosition(&gunner));
    EXPECT_TRUE(first.humanActive());
    EXPECT_FALSE(first.playerSitsHere());
    EXPECT_TRUE(gunner.playerSitsHere());

    // Nobody seated yet: the first living member from the start gets the seat.
    gunner.setLocalFlags(0);
    first.setPlayerControlled(false);
    first.setLocalFlags(0);
    EXPECT_TRUE(vehicle.switchCrewPosition(nullptr));
    EXPECT_TRUE(first.playerSitsHere());
    // Without crew there is nothing to switch.
    CTestControlled empty(host, "", 0x3000);
    EXPECT_TRUE(empty.switchCrewPosition(nullptr));

    second.detachChild(&gunner);
    third.detachChild(&dead);
    vehicle.detachChild(&second);
    vehicle.detachChild(&third);
    vehicle.detachChild(&first);
}

TEST(ControlledCrew, CrewLoadsFollowTheCrewOfTheRoot)
{
    CControlledHost host;
    CTestControlled vehicle(host, "", 0x1000);
    CTestControlled turret(host, "", 0x1400, false, GOT_VEHICLE_TURRET);
    CCrewMember driver(host, 0x2000), gunner(host, 0x2400);
    ASSERT_TRUE(vehicle.attachChild(&driver, 0));
    ASSERT_TRUE(turret.attachChild(&gunner, 0));
    EXPECT_EQ(turret.getCrewLoads().size(), 1); // a root of its own for now
    ASSERT_TRUE(vehicle.attachChild(&turret, 1));
    EXPECT_EQ(turret.getCrewLoads().size(), 0); // emptied by the new parent
    ASSERT_EQ(vehicle.getCrewLoads().size(), 2);
    EXPECT_EQ(vehicle.getCrewLoads().findIndex(&gunner) >= 0, true);
    turret.detachChild(&gunner);
    ASSERT_EQ(vehicle.getCrewLoads().size(), 1);
    EXPECT_EQ(vehicle.getCrewLoads().key(0), &driver);
    vehicle.detachChild(&turret);
    vehicle.detachChild(&driver);
    EXPECT_TRUE(vehicle.getCrewLoads().empty());

    // A person deleted without leaving the vehicle is dropped, never read.
    auto gone = std::make_unique<CCrewDouble>(host, 0x2800);
    gone->setInfoFlags(BOT_INFO_ALIVE);
    ASSERT_TRUE(vehicle.attachChild(gone.get(), 0));
    ASSERT_EQ(vehicle.getCrewLoads().size(), 1);
    gone.reset();
    for (int i = 0; i < 101; ++i)
        stepBodies({&vehicle});
    EXPECT_TRUE(vehicle.getCrewLoads().empty());
}

// Members seated below the root, in a turret or deeper, are found in their
// seats every tick: their loads go on and they hear their overloads; a
// person deleted in a turret without leaving it is dropped, the others kept.
TEST(ControlledCrew, MembersSeatedBelowTheRootKeepTheirLoadsWhenAnotherIsDeleted)
{
    CControlledHost host;
    CTestControlled vehicle(host, "", 0x1000);
    CTestControlled turret(host, "", 0x1400, false, GOT_VEHICLE_TURRET);
    CTestControlled mount(host, "", 0x1600, false, GOT_VEHICLE_TURRET);
    CTestControlled hatch(host, "", 0x1800, false, GOT_VEHICLE_TURRET);
    CCrewMember driver(host, 0x2000), gunner(host, 0x2400), loader(host, 0x2600);
    auto gone = std::make_unique<CCrewDouble>(host, 0x2800);
    gone->setInfoFlags(BOT_INFO_ALIVE);
    driver.setSeat(&vehicle, vehicle.getType());
    gunner.setSeat(&turret, turret.getType());
    loader.setSeat(&mount, mount.getType());
    ASSERT_TRUE(vehicle.attachChild(&driver, 0));
    ASSERT_TRUE(turret.attachChild(&gunner, 0));
    ASSERT_TRUE(mount.attachChild(&loader, 0));
    ASSERT_TRUE(turret.attachChild(&mount, 1)); // two levels below the root
    ASSERT_TRUE(hatch.attachChild(gone.get(), 0));
    ASSERT_TRUE(vehicle.attachChild(&turret, 1));
    ASSERT_TRUE(vehicle.attachChild(&hatch, 2));
    ASSERT_EQ(vehicle.getCrewLoads().size(), 4);
    const std::vector<CCrewMember*> kept = {&driver, &gunner, &loader};
    for (CCrewMember* member : kept)
        member->setOverloadLimit(1.0f); // every tick's 9.81 m/s^2 is too much
    const auto step = [&] { stepBodies({&vehicle, &turret, &mount, &hatch, &driver, &gunner, &loader}); };
    for (int i = 0; i < 101; ++i)
        step();
    ASSERT_EQ(vehicle.getCrewLoads().size(), 4);

    gone.reset();
    for (CCrewMember* member : kept)
        member->heard.clear();
    step();
    const auto& loads = vehicle.getCrewLoads();
    ASSERT_EQ(loads.size(), 3);
    for (CCrewMember* member : kept)
    {
        const int k = loads.findIndex(member);
        ASSERT_GE(k, 0) << member->getGID();
        EXPECT_NEAR(loads.value(k)[1], 9.81f, 1e-3f) << member->getGID();
        ASSERT_EQ(member->heard.size(), 1u) << member->getGID();
        EXPECT_EQ(member->heard.back().kind, OBJ_MSG_OVERLOAD);
        // At rest the load heard is gravity alone.
        EXPECT_NEAR(std::bit_cast<float>(member->heard.back().param), 9.81f, 1e-3f) << member->getGID();
    }
    mount.detachChild(&loader);
    turret.detachChild(&mount);
    turret.detachChild(&gunner);
    vehicle.detachChild(&hatch);
    vehicle.detachChild(&turret);
    vehicle.detachChild(&driver);
}

TEST(ControlledCrew, AnOverloadIsSentOnlyAfterTheFirstHundredTicks)
{
    CControlledHost host;
    CTestControlled vehicle(host, "CockpitSafetyRate = 2\n", 0x1000);
    CCrewMember crew(host, 0x2000);
    crew.setSeat(&vehicle, vehicle.getType());
    ASSERT_TRUE(vehicle.attachChild(&crew, 0));
    // 1 m/s more every tick: 50 m/s^2 forward, gravity up: |a| = 50.95.
    const float expected = std::sqrt(50.0f * 50.0f + 9.81f * 9.81f);
    const struct
    {
        float limit; // x 2, the cockpit safety rate
        bool sent;
    } cases[] = {{25.0f, true}, {25.5f, false}};
    for (const auto& c : cases)
    {
        crew.setOverloadLimit(c.limit);
        crew.heard.clear();
        for (int i = 0; i < 99; ++i)
        {
            vehicle.velocity[0] += 1.0f;
            stepBodies({&vehicle, &crew});
            if (vehicle.getBodyTicks() < 100 || !c.sent)
            {
                ASSERT_TRUE(crew.heard.empty()) << vehicle.getBodyTicks();
            }
        }
        ASSERT_GE(vehicle.getBodyTicks(), 99);
        vehicle.velocity[0] += 1.0f;
        stepBodies({&vehicle, &crew});
        ASSERT_EQ(vehicle.getCrewLoads().size(), 1);
        const TVec3f& a = vehicle.getCrewLoads().value(0);
        EXPECT_NEAR(a[0], 50.0f, 1e-2f);
        EXPECT_NEAR(a[1], 9.81f, 1e-3f);
        EXPECT_NEAR(a[2], 0.0f, 1e-3f);
        if (!c.sent)
        {
            EXPECT_TRUE(crew.heard.empty());
            continue;
        }
        ASSERT_FALSE(crew.heard.empty());
        EXPECT_EQ(crew.heard.back().kind, OBJ_MSG_OVERLOAD);
        EXPECT_EQ(crew.heard.back().sender, 0x1000);
        EXPECT_NEAR(std::bit_cast<float>(crew.heard.back().param), expected, 1e-2f);
    }
    // A sudden change counts too: the speed stops growing, |a| falls to g
    // but a jumps by 50 m/s^2 against the tick before.
    crew.setOverloadLimit(20.0f);
    crew.heard.clear();
    stepBodies({&vehicle, &crew}); // the tick that still reads the last change
    ASSERT_EQ(crew.heard.size(), 1u);
    stepBodies({&vehicle, &crew});
    ASSERT_EQ(crew.heard.size(), 2u);
    EXPECT_NEAR(vehicle.getCrewLoads().value(0)[0], 0.0f, 1e-3f);
    EXPECT_NEAR(std::bit_cast<float>(crew.heard.back().param), 50.0f, 1e-2f);
    stepBodies({&vehicle, &crew}); // steady again: 9.81 stays below 40
    EXPECT_EQ(crew.heard.size(), 2u);

    // A dead crew member hears nothing.
    crew.setOverloadLimit(1.0f);
    crew.setInfoFlags(0);
    crew.heard.clear();
    vehicle.velocity[0] += 1.0f;
    stepBodies({&vehicle, &crew});
    EXPECT_TRUE(crew.heard.empty());
    vehicle.detachChild(&crew);
}

TEST(ControlledCrew, WhatHearsTheLoadHearsEveryOneWhateverTheLimit)
{
    // A controller that keeps the kinds it is handed and may say it does
    // nothing with the crew's load.
    class CHearing : public CController
    {
    public:
        CHearing(CControlledHost& host, int32_t gid, bool hears) : CController(gid, &host, 0) { setHearsCrewLoad(hears); }
        void createInputs() override {}
        void receiveCustomMessage(int32_t, const SObjectMessage* message) override { kinds.push_back(message->m_uKind); }
        std::vector<uint32_t> kinds;
    };
    const auto loads = [](const std::vector<uint32_t>& kinds) {
        return std::count(kinds.begin(), kinds.end(), OBJ_MSG_OVERLOAD);
    };
    const struct
    {
        float limit;
        long sent; // from the hundredth of 110 ticks on, at rest
    } cases[] = {{0.0f, 11}, {1.0f, 11}, {5.0f, 11}, {1e9f, 0}};
    for (const auto& c : cases)
    {
        CControlledHost host;
        // One person with a controller that hears the load beside one that
        // does not, another with the deaf one alone.
        CTestControlled mixedSeat(host, "", 0x1000), deafSeat(host, "", 0x1400);
        CCrewMember mixed(host, 0x2000), deaf(host, 0x2400);
        CHearing hearing(host, 0x3000, true), beside(host, 0x3100, false), alone(host, 0x3200, false);
        mixed.addController(&hearing);
        mixed.addController(&beside);
        deaf.addController(&alone);
        for (auto [seat, member] : {std::pair{&mixedSeat, &mixed}, std::pair{&deafSeat, &deaf}})
        {
            member->setOverloadLimit(c.limit);
            member->setSeat(seat, seat->getType());
            ASSERT_TRUE(seat->attachChild(member, 0));
        }
        for (int i = 0; i < 110; ++i)
            stepBodies({&mixedSeat, &mixed, &deafSeat, &deaf});
        // Both persons heard the same loads; every controller of the one
        // whose controller hears them was handed each, none of the other.
        const auto heardLoads = [](const CCrewMember& m) {
            return std::count_if(m.heard.begin(), m.heard.end(), [](const auto& h) { return h.kind == OBJ_MSG_OVERLOAD; });
        };
        EXPECT_EQ(heardLoads(mixed), c.sent) << c.limit;
        EXPECT_EQ(heardLoads(deaf), c.sent) << c.limit;
        for (size_t i = 0; i < mixed.heard.size() && i < deaf.heard.size(); ++i)
            EXPECT_EQ(mixed.heard[i].param, deaf.heard[i].param) << c.limit << " load " << i;
        EXPECT_EQ(loads(hearing.kinds), c.sent) << c.limit;
        EXPECT_EQ(beside.kinds, hearing.kinds) << c.limit;
        EXPECT_TRUE(alone.kinds.empty()) << c.limit;
        // Any other message reaches the deaf one as before.
        const SObjectMessage other{0, nullptr, OBJ_MSG_SAVED_STATE, 0, 0};
        deaf.receiveCustomMessage(0x1400, &other);
        EXPECT_EQ(alone.kinds, std::vector<uint32_t>{OBJ_MSG_SAVED_STATE}) << c.limit;
        mixedSeat.detachChild(&mixed);
        deafSeat.detachChild(&deaf);
        mixed.removeController(&hearing);
        mixed.removeController(&beside);
        deaf.removeController(&alone);
    }
}

TEST(ControlledCrew, ASpinningVehiclePressesItsCrewTowardsTheAxis)
{
    CControlledHost host;
    CTestControlled vehicle(host, "", 0x1000);
    CTestControlled place(host, "", 0x1400);
    CCrewMember crew(host, 0x2000);
    CCrewMember headed(host, 0x2400);
    CPhysicsBody head(0x2800, 5, &host, GOT_BOT);
    headed.setHead(&head);
    ASSERT_TRUE(vehicle.attachChild(&crew, 0));
    ASSERT_TRUE(place.attachChild(&headed, 0));
    ASSERT_TRUE(vehicle.attachChild(&place, 1));
    // Turning at 1 rad/s about y around a centre of mass 2 m ahead of the
    // crew: 2 m/s^2 towards the axis, with or without a head.
    vehicle.centreOfMass[0] = 2.0f;
    vehicle.spin[1] = 1.0f;
    for (int i = 0; i < 105; ++i)
        stepBodies({&vehicle, &place, &crew, &headed});
    ASSERT_EQ(vehicle.getCrewLoads().size(), 2);
    for (int k = 0; k < 2; ++k)
    {
        const TVec3f& a = vehicle.getCrewLoads().value(k);
        EXPECT_NEAR(a[0], 2.0f, 1e-3f) << k;
        EXPECT_NEAR(a[1], 9.81f, 1e-3f) << k;
        EXPECT_NEAR(a[2], 0.0f, 1e-3f) << k;
    }
    // A change of spin is felt only by a crew member with a head: dw x r / dt.
    // The step reads the motion of the tick before: the change shows one
    // tick later.
    vehicle.spin[1] = 1.02f; // dw = 0.02 rad/s in one tick of 0.02 s
    stepBodies({&vehicle, &place, &crew, &headed});
    stepBodies({&vehicle, &place, &crew, &headed});
    const int iHeaded = vehicle.getCrewLoads().findIndex(&headed);
    const int iPlain = vehicle.getCrewLoads().findIndex(&crew);
    ASSERT_GE(iHeaded, 0);
    ASSERT_GE(iPlain, 0);
    // r = (-2, 0, 0): dw x r = (0, 0, 0.04), over dt 2 m/s^2 along z.
    EXPECT_NEAR(vehicle.getCrewLoads().value(iHeaded)[2], 2.0f, 1e-3f);
    EXPECT_NEAR(vehicle.getCrewLoads().value(iPlain)[2], 0.0f, 1e-3f);
    vehicle.detachChild(&crew);
    place.detachChild(&headed);
    vehicle.detachChild(&place);
}

// A crew member that leaves its seat when it hears an overload (as a person
// thrown out would): the others of that tick still feel theirs.
class CLeavingCrewMember : public CCrewMember
{
public:
    using CCrewMember::CCrewMember;
    void receiveCustomMessage(int32_t sender, const SObjectMessage* message) override
    {
        CCrewMember::receiveCustomMessage(sender, message);
        if (message && message->m_uKind == OBJ_MSG_OVERLOAD && leaves && getParent())
            getParent()->detachChild(this);
    }
    bool leaves = true;
};

TEST(ControlledCrew, AMemberLeavingOnItsOverloadLeavesTheOthersTheirLoads)
{
    CControlledHost host;
    CTestControlled vehicle(host, "", 0x1000);
    CTestControlled turret(host, "", 0x1400, false, GOT_VEHICLE_TURRET);
    CLeavingCrewMember a(host, 0x2000), b(host, 0x2400);
    a.setSeat(&vehicle, vehicle.getType());
    b.setSeat(&turret, turret.getType());
    ASSERT_TRUE(vehicle.attachChild(&a, 0));
    ASSERT_TRUE(turret.attachChild(&b, 0));
    ASSERT_TRUE(vehicle.attachChild(&turret, 1));
    ASSERT_EQ(vehicle.getCrewLoads().size(), 2);
    a.setOverloadLimit(1.0f); // every tick's 9.81 m/s^2 is too much
    b.setOverloadLimit(1.0f);
    // The first in the map leaves; the second must still hear its load.
    CLeavingCrewMember& first = vehicle.getCrewLoads().key(0) == &a ? a : b;
    CLeavingCrewMember& second = &first == &a ? b : a;
    second.leaves = false;
    for (int i = 0; i < 200 && first.heard.empty(); ++i)
        stepBodies({&vehicle, &turret, &a, &b});
    ASSERT_EQ(first.heard.size(), 1u);
    EXPECT_EQ(first.getParent(), nullptr);
    ASSERT_EQ(second.heard.size(), 1u);
    EXPECT_EQ(second.heard.back().kind, OBJ_MSG_OVERLOAD);
    ASSERT_EQ(vehicle.getCrewLoads().size(), 1);
    EXPECT_EQ(vehicle.getCrewLoads().key(0), &second);
    EXPECT_NEAR(vehicle.getCrewLoads().value(0)[1], 9.81f, 1e-3f);
}

// The crew grows and shrinks in any order: whoever stays keeps the load
// felt last, a newcomer (or one who comes back) starts from none, and each
// load stays with its member wherever the map moves it.
TEST(ControlledCrew, LoadsStayWithTheirMembersWhileTheCrewGrowsAndShrinks)
{
    CControlledHost host;
    CTestControlled vehicle(host, "", 0x1000);
    CCrewMember driver(host, 0x2000);
    driver.setSeat(&vehicle, vehicle.getType());
    ASSERT_TRUE(vehicle.attachChild(&driver, 0));
    constexpr int kTurrets = 3;
    std::vector<std::unique_ptr<CTestControlled>> turrets;
    std::vector<std::unique_ptr<CCrewMember>> gunners;
    for (int i = 0; i < kTurrets; ++i)
    {
        turrets.push_back(std::make_unique<CTestControlled>(host, "", 0x1400 + 0x40 * i, false, GOT_VEHICLE_TURRET));
        gunners.push_back(std::make_unique<CCrewMember>(host, 0x2400 + 0x40 * i));
        gunners.back()->setSeat(turrets.back().get(), turrets.back()->getType());
        ASSERT_TRUE(turrets.back()->attachChild(gunners.back().get(), 0));
    }
    const auto step = [&] {
        stepBodies({&vehicle, &driver});
        for (int i = 0; i < kTurrets; ++i)
            stepBodies({turrets[i].get(), gunners[i].get()});
    };
    for (int i = 0; i < 101; ++i)
        step();
    ASSERT_EQ(vehicle.getCrewLoads().size(), 1);
    ASSERT_NEAR(vehicle.getCrewLoads().value(0)[1], 9.81f, 1e-3f);

    const struct
    {
        int turret;
        bool aboard;
    } changes[] = {{0, true}, {1, true}, {2, true}, {0, false}, {2, false}, {1, false}, {2, true}, {0, true}, {0, false}};
    std::vector<CBot*> crew = {&driver};
    for (const auto& change : changes)
    {
        SCOPED_TRACE(testing::Message() << "turret " << change.turret << (change.aboard ? " boards" : " leaves"));
        CBot* gunner = gunners[change.turret].get();
        const std::vector<CBot*> before = crew;
        if (change.aboard)
        {
            ASSERT_TRUE(vehicle.attachChild(turrets[change.turret].get(), 1 + change.turret));
            crew.push_back(gunner);
        }
        else
        {
            vehicle.detachChild(turrets[change.turret].get());
            crew.erase(std::find(crew.begin(), crew.end(), gunner));
        }
        const auto& loads = vehicle.getCrewLoads();
        ASSERT_EQ(loads.size(), static_cast<int>(crew.size()));
        for (CBot* member : crew)
        {
            const int k = loads.findIndex(member);
            ASSERT_GE(k, 0) << member->getGID();
            const bool stayed = std::find(before.begin(), before.end(), member) != before.end();
            EXPECT_NEAR(loads.value(k)[1], stayed ? 9.81f : 0.0f, 1e-3f) << member->getGID();
        }
        step();
        for (CBot* member : crew)
            EXPECT_NEAR(loads.value(loads.findIndex(member))[1], 9.81f, 1e-3f) << member->getGID();
    }
    for (int i = 0; i < kTurrets; ++i)
    {
        if (turrets[i]->getParent())
            vehicle.detachChild(turrets[i].get());
        turrets[i]->detachChild(gunners[i].get());
    }
    vehicle.detachChild(&driver);
}

// A lone crew member whose overload brings another person aboard (or that
// leaves on it): the walk of that tick covers the crew as it was, so the
// newcomer neither hears a load nor has one kept before its first own tick.
class CBoardingCrewMember : public CLeavingCrewMember
{
public:
    using CLeavingCrewMember::CLeavingCrewMember;
    void receiveCustomMessage(int32_t sender, const SObjectMessage* message) override
    {
        CLeavingCrewMember::receiveCustomMessage(sender, message);
        if (message && message->m_uKind == OBJ_MSG_OVERLOAD && boarder && vehicle)
        {
            vehicle->attachChild(boarder, 0);
            boarder = nullptr;
        }
    }
    CControlled* vehicle = nullptr;
    CCrewMember* boarder = nullptr;
};

TEST(ControlledCrew, ALoneMembersOverloadWalksTheCrewAsItWas)
{
    const struct
    {
        bool leaves;
        bool boards;
    } cases[] = {{false, true}, {true, false}, {true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "leaves " << c.leaves << " boards " << c.boards);
        CControlledHost host;
        CTestControlled vehicle(host, "", 0x1000);
        CTestControlled turret(host, "", 0x1400, false, GOT_VEHICLE_TURRET);
        CBoardingCrewMember lone(host, 0x2000);
        CCrewMember newcomer(host, 0x2400);
        lone.setSeat(&vehicle, vehicle.getType());
        newcomer.setSeat(&turret, turret.getType());
        ASSERT_TRUE(vehicle.attachChild(&lone, 0));
        ASSERT_TRUE(vehicle.attachChild(&turret, 1)); // an empty gunner's seat
        ASSERT_EQ(vehicle.getCrewLoads().size(), 1);
        lone.setOverloadLimit(1.0f); // every tick's 9.81 m/s^2 is too much
        newcomer.setOverloadLimit(1.0f);
        lone.leaves = c.leaves;
        lone.vehicle = &turret;
        lone.boarder = c.boards ? &newcomer : nullptr;
        for (int i = 0; i < 200 && lone.heard.empty(); ++i)
            stepBodies({&vehicle, &turret, &lone, &newcomer});
        ASSERT_EQ(lone.heard.size(), 1u);
        EXPECT_EQ(lone.heard.back().kind, OBJ_MSG_OVERLOAD);
        EXPECT_NEAR(std::bit_cast<float>(lone.heard.back().param), 9.81f, 1e-3f);
        EXPECT_TRUE(newcomer.heard.empty());
        const auto& loads = vehicle.getCrewLoads();
        EXPECT_EQ(lone.getParent() == nullptr, c.leaves);
        ASSERT_EQ(loads.size(), (c.leaves ? 0 : 1) + (c.boards ? 1 : 0));
        if (c.boards)
        {
            const int k = loads.findIndex(&newcomer);
            ASSERT_GE(k, 0);
            EXPECT_EQ(loads.value(k), (TVec3f{0, 0, 0}));
        }
        if (!c.leaves)
        {
            const int k = loads.findIndex(&lone);
            ASSERT_GE(k, 0);
            EXPECT_NEAR(loads.value(k)[1], 9.81f, 1e-3f);
        }
        // The next tick walks whoever sits now.
        stepBodies({&vehicle, &turret, &lone, &newcomer});
        EXPECT_EQ(lone.heard.size(), c.leaves ? 1u : 2u);
        EXPECT_EQ(newcomer.heard.size(), c.boards ? 1u : 0u);
        if (c.boards)
            turret.detachChild(&newcomer);
        vehicle.detachChild(&turret);
        if (!c.leaves)
            vehicle.detachChild(&lone);
    }
}

// Who may leave a vehicle: nobody while its own crew member lives or it
// holds its crew; a gunner once nobody on a lower site is aboard, or at
// once when he need not wait; a load that counts every manned place only
// when all have gone.
TEST(ControlledCrew, TheBailOutOrderWaitsForTheVehicleCrewAndTheGunnersAhead)
{
    struct SCase
    {
        const char* name;
        bool driverAlive, gunner1Alive, gunner2Alive, gunner3Alive, site1Enabled, blocked;
        int32_t site1, site2, gunner2Itself, site3, load;
    };
    const SCase cases[] = {
        {"the driver is aboard", true, true, true, true, true, false, -1, -1, -1, -1, -1},
        {"the vehicle holds its crew", false, true, true, true, true, true, -1, -1, -1, -1, -1},
        {"the driver has gone", false, true, true, true, true, false, 0, 1, 1, 0, 3},
        {"the first gunner has gone too", false, false, true, true, true, false, 0, 0, 0, 0, 2},
        {"the first site is shut", false, true, true, true, false, false, 0, 0, 0, 0, 2},
        {"everybody has gone", false, false, false, false, true, false, 0, 0, 0, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CControlledHost host;
        SCrewedVehicle crewed(host);
        // A third site whose gunner need not wait, and a load on site 3.
        CTestControlled site3(host, "mp_site = true\nEjectOnlyAfterPreviousGunner = false\n", 0x1C00, false,
                              GOT_VEHICLE_TURRET);
        CCrewMember gunner3(host, 0x1D00);
        STextBody load(host, "", 0x2000);
        ASSERT_TRUE(site3.attachChild(&gunner3, 0));
        ASSERT_TRUE(crewed.vehicle.attachChild(&site3, 5));
        ASSERT_TRUE(crewed.vehicle.attachChild(&load.body, 3));
        const auto setAlive = [](CBot& bot, bool alive) { bot.setInfoFlags(alive ? BOT_INFO_ALIVE : 0); };
        setAlive(crewed.driver, c.driverAlive);
        setAlive(crewed.gunner1, c.gunner1Alive);
        setAlive(crewed.gunner2, c.gunner2Alive);
        setAlive(gunner3, c.gunner3Alive);
        crewed.site1.setEnabled(c.site1Enabled);
        if (c.blocked)
            crewed.vehicle.setCommandValue(CMD_EJECTION_BLOCK, 1, 2);

        EXPECT_EQ(getEjectOrder(&crewed.site1, false), c.site1);
        EXPECT_EQ(getEjectOrder(&crewed.site2, false), c.site2);
        EXPECT_EQ(getEjectOrder(&crewed.gunner2, false), c.gunner2Itself);
        EXPECT_EQ(getEjectOrder(&site3, false), c.site3);
        EXPECT_EQ(getEjectOrder(&load.body, true), c.load);

        site3.detachChild(&gunner3);
        crewed.vehicle.detachChild(&site3);
        crewed.vehicle.detachChild(&load.body);
    }
    // Nothing carries it, or no controlled body does.
    CControlledHost host;
    STextBody loose(host, "", 0x3000);
    EXPECT_EQ(getEjectOrder(&loose.body, true), -1);
    EXPECT_EQ(getEjectOrder(nullptr, true), -1);
}
