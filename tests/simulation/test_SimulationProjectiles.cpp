// The projectile pass of the collision step (bombs and rockets swept along
// their path against the bodies around them: the hit to the body's owner,
// the burst by the body's material, inert and stopped projectiles, parts
// that take every projectile) and the friendly-fire notice.
#include "simulation/GameMissionWire.h"
#include "simulation/SimulationThread.h"
#include "simulation/GameMissionWire.h"

#include "GridDoubles.h"
#include "SimulationTestSupport.h"

#include "ballistics/Ballistics.h"
#include "ballistics/BatchExplosion.h"
#include "ballistics/BatchFactory.h"
#include "ballistics/ProjectileParameters.h"
#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "world/MissionCommand.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetLoopback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr const char* kFactoryConfig = "LuaScripts/WorldObjects/BatchFactory.txt";
constexpr const char* kBombConfig = "LuaScripts/WorldObjects/Bomb.txt";
constexpr const char* kBlastConfig = "LuaScripts/WorldObjects/Blast.txt";
constexpr const char* kPuffConfig = "LuaScripts/WorldObjects/Puff.txt";

// A damage component of a set material that records the hit effects it
// shows.
class CMaterialDamage : public CRecordingDamage
{
public:
    // Part and position are ignored: the answer is the value the test set on the body, so a whole
    // body counts as one material wherever it is hit.
    int32_t getMaterialType(const SHitPart*, const double*) override { return material; }
    void spawnHitEffect(const SHitRecord*, int32_t kind, const char* ammoPath, const float*, bool, bool,
                        bool) override
    {
        // Kind and path are joined into one string, so a test compares a whole effect at once:
        // kind 7 with the bomb's script reads "7 LuaScripts/WorldObjects/Bomb.txt". A null path
        // becomes empty text, since a std::string must not be built from null.
        effects.push_back(std::to_string(kind) + " " + (ammoPath ? ammoPath : ""));
    }
    int32_t material = MT_MISC;
    std::vector<std::string> effects;
};

// A grid body with that damage component; its segment hits may name a part.
class CTargetBody : public CGridBody
{
public:
    using CGridBody::CGridBody;
    // Returning null makes a body that stands in the path but cannot be damaged, without needing a
    // second class.
    CDamage* getDamage() override { return withDamage ? &target : nullptr; }
    uint16_t intersectSegment(const double from[3], const double to[3], SContactPoint* hits, int32_t max, float width,
                              int8_t flag) override
    {
        const uint16_t found = CGridBody::intersectSegment(from, to, hits, max, width, flag);
        // The grid body fills the record, and the part is then written into the first hit alone.
        // With no hit the array is left untouched. A null part overwrites whatever the base put
        // there.
        if (found)
            hits[0].m_pHitPart = part;
        return found;
    }
    CMaterialDamage target;
    // Not owned. A test that points this at a local instance has to clear it before that instance
    // goes out of scope, because the body lives on until TearDown.
    Collision::CConvexInstance* part = nullptr;
};

// Fixture for the sweep tests: it owns the thread, the recording mission and the target bodies,
// and reads results back through the messages sent and the item counts of the batch handlers.
class SimulationProjectilesTest : public SimulationClockTest
{
protected:
    void SetUp() override
    {
        SimulationClockTest::SetUp();
        mission = std::make_unique<CRecordingMission>(&thread);
        thread.addObject(mission.get(), false);
        // The object factory has to stand before the first createObject call, here the one for the
        // batch factory. If the cast yields null, the fatal assertion ends SetUp and the test body
        // is not run.
        thread.createObjectFactory();
        factory = dynamic_cast<CBatchFactory*>(thread.createObject(kFactoryConfig));
        ASSERT_NE(factory, nullptr);
    }
    // The mission is stopped first, then the bodies are destroyed while their thread still exists.
    // The recording mission is taken off the thread before it is freed, as the thread was handed a
    // raw pointer to it.
    void TearDown() override
    {
        thread.stopMission();
        m_Bodies.clear();
        thread.unregisterObject(mission.get());
        mission.reset();
        SimulationClockTest::TearDown();
    }
    CTargetBody* target(int32_t serial, int32_t owner, double x, int32_t material)
    {
        // The id packs the serial above the low ten bits that hold the owner: serial 20 and owner
        // 1 give 20 * 1024 + 1 = 20481. The shift binds tighter than the bitwise or, so no
        // brackets are needed.
        m_Bodies.push_back(std::make_unique<CTargetBody>(thread, serial << 10 | owner, x, 1000.0));
        CTargetBody* body = m_Bodies.back().get();
        body->position[1] = 10;
        body->target.material = material;
        body->simulate(0.02f); // filed once it has stepped
        return body;
    }
    // A bomb of shooter's flying along +x at 500 m/s: its second step takes
    // it from x = 990 to x = 1000 at a height of 10 m.
    CBallistics* bombInFlight(int32_t shooter, const char* config = kBombConfig, float descent = 0)
    {
        SObjectAttr attributes{};
        // The shooter's id goes in at creation. It comes back as the attacker in the hit record,
        // and bodies carrying the same id are passed over by the sweep.
        attributes.m_BelongsToID = shooter;
        auto* bomb = dynamic_cast<CBallistics*>(thread.createObject(config, &attributes));
        if (!bomb)
            return nullptr;
        const double start[3] = {990, 10, 1000};
        // A positive descent means downwards: 50 gives a vertical speed of -50 m/s.
        const float velocity[3] = {500, -descent, 0};
        bomb->setMotion(start, velocity, nullptr);
        bomb->setInert(false, false, 0);
        bomb->getParameters()->m_bArmed = true;
        bomb->simulate(0.02f); // the first tick does not fly
        // After this second step the last position is still x = 990 and the current one about
        // 1000, so the segment to be swept covers the targets placed from 992 to 998.
        bomb->simulate(0.02f);
        return bomb;
    }
    std::vector<const CRecordingMission::SSent*> sentOfKind(int32_t kind) const { return mission->sentOfKind(kind); }
    int32_t itemsOf(const char* name) const
    {
        CBatchHandler* handler = factory->getHandlerByName(name);
        // A script with no handler counts as zero items, so a count can be taken before anything
        // of that kind has been made.
        return handler ? handler->getItemCount() : 0;
    }

    // Declared before the mission and the bodies, so it is destroyed after them; the bodies are
    // built on a reference to it.
    CRegistryThread thread;
    std::unique_ptr<CRecordingMission> mission;
    CBatchFactory* factory = nullptr;
    std::vector<std::unique_ptr<CTargetBody>> m_Bodies;
};

// Four bodies stand on the path in each case. The two nearest, at 992 and 994, must be passed
// over, the one at 995 takes the hit, and the one at 998 must stay untouched behind it.
TEST_F(SimulationProjectilesTest, ABombHitsTheNearestDamageableBodyOnItsPathAndBurstsByItsMaterial)
{
    const int32_t shooter = 9 << 10 | 3;
    struct SCase
    {
        int32_t material;
        const char* burst;    // the explosion made, or none
        float life;           // the bomb's life left
        const char* effect;   // the hit effect shown
    } cases[] = {
        {MT_GROUND, kBlastConfig, 0.0f, ""},
        {MT_METAL, kPuffConfig, 0.0f, ""},
        {MT_MISC, nullptr, 1.0f, "7 LuaScripts/WorldObjects/Bomb.txt"}, // no explosion for it
    };
    // Each case uses four new serials, 20 to 31 over the three cases, because bodies of earlier
    // cases live on until TearDown and ids must not repeat.
    int32_t serial = 20;
    for (const SCase& c : cases)
    {
        mission->messages.clear();
        CTargetBody* near = target(serial++, 1, 995, c.material);
        CTargetBody* far = target(serial++, 2, 998, MT_METAL);
        CTargetBody* bare = target(serial++, 2, 992, MT_METAL); // nearer, but no damage component
        bare->withDamage = false;
        CTargetBody* sibling = target(serial++, 3, 994, MT_METAL); // another store of the shooter
        // The sibling is nearer than the expected target, 994 against 995, so the hit would land
        // on it if the shared shooter were not respected.
        sibling->getAttr().m_BelongsToID = shooter;
        thread.updateGrid();
        CBallistics* bomb = bombInFlight(shooter);
        ASSERT_NE(bomb, nullptr);
        ASSERT_NEAR(bomb->getLastPosition()[0], 990, 1e-9);
        // Explosions of earlier cases may still be counted, so the checks compare the growth in
        // items and not the totals.
        const int32_t blastsBefore = itemsOf(kBlastConfig), puffsBefore = itemsOf(kPuffConfig);
        const float speed = bomb->getVelocity()[0]; // a little under 500 m/s after its drag
        ASSERT_NEAR(speed, 500, 1);
        thread.collideProjectiles(0.02f);

        // The hit goes to the near body's owner, record by record.
        const auto sent = sentOfKind(GMM_BULLET_HITS);
        ASSERT_EQ(sent.size(), 1u) << c.material;
        EXPECT_EQ(sent[0]->client, 1);
        EXPECT_EQ(sent[0]->param1, near->getGID());
        ASSERT_EQ(sent[0]->data.size(), sizeof(SHitTransferRecord));
        SHitTransferRecord record{};
        // The message holds plain bytes, so the record is copied out instead of being read through
        // a cast pointer, which could break alignment and aliasing rules.
        std::memcpy(&record, sent[0]->data.data(), sizeof record);
        // The impact is a rounded whole number of twentieths: a speed of 499.5 m/s would be sent
        // as 9990.
        EXPECT_EQ(record.impact[0], static_cast<int32_t>(std::lround(speed * 20))) << "in 1/20 m/s";
        // Shifting by ten drops the owner bits and leaves the bomb's serial, cut to the sixteen
        // bits the record has for it.
        EXPECT_EQ(record.serial, static_cast<uint16_t>(bomb->getGID() >> 10));
        EXPECT_EQ(record.configHash, static_cast<int32_t>(bomb->getHashCode()));
        EXPECT_EQ(record.attackerId, shooter);
        EXPECT_NEAR(record.point[0], 995.0f, 1e-3f);

        // Stopped at the hit, bursting there or lying a second.
        EXPECT_TRUE(bomb->isStopped());
        EXPECT_NEAR(bomb->getPosition()[0], 995, 1e-3);
        EXPECT_EQ(bomb->getLifeTime(), c.life) << c.material;
        // This compares addresses, not text. It works because the table stores the very constants
        // named here; a null burst matches neither and expects no new item.
        EXPECT_EQ(itemsOf(kBlastConfig) - blastsBefore, c.burst == kBlastConfig ? 1 : 0) << c.material;
        EXPECT_EQ(itemsOf(kPuffConfig) - puffsBefore, c.burst == kPuffConfig ? 1 : 0) << c.material;
        if (*c.effect)
            EXPECT_EQ(near->target.effects, std::vector<std::string>{c.effect});
        else
            EXPECT_TRUE(near->target.effects.empty()) << "a burst shows no hit effect";
        EXPECT_TRUE(far->target.effects.empty() && sibling->target.effects.empty());

        // A stopped bomb is done with.
        thread.collideProjectiles(0.02f);
        EXPECT_EQ(sentOfKind(GMM_BULLET_HITS).size(), 1u);
        // The bodies leave the path but are not destroyed, and the grid is updated after the move
        // so that the next case's sweep does not find them.
        for (CTargetBody* body : {near, far, bare, sibling})
            body->moveTo(-5000, -5000);
        thread.updateGrid();
    }
}

// One body serves three passes: an inert bomb against its plain hull, a live bomb against the '~'
// part, and that same bomb made inert and flown again.
TEST_F(SimulationProjectilesTest, AnInertBombOnlyStopsAndAPartThatTakesEveryProjectileGetsItsHitAtOnce)
{
    // Inert (dropped safe): stopped at the hit, nothing sent, no burst.
    CTargetBody* body = target(30, 1, 995, MT_GROUND);
    thread.updateGrid();
    CBallistics* bomb = bombInFlight(9 << 10 | 3);
    ASSERT_NE(bomb, nullptr);
    // Set after the flight because bombInFlight switches inert off itself; the path to be swept is
    // already laid down.
    bomb->setInert(true, false, 0);
    thread.collideProjectiles(0.02f);
    EXPECT_TRUE(bomb->isStopped());
    EXPECT_NEAR(bomb->getPosition()[0], 995, 1e-3);
    EXPECT_EQ(bomb->getLifeTime(), 1.0f);
    EXPECT_TRUE(mission->messages.empty());
    EXPECT_EQ(itemsOf(kBlastConfig), 0);
    EXPECT_TRUE(body->target.effects.empty());

    // A part whose name begins with '~' takes the hit now and keeps none:
    // the bomb flies on.
    static const char* kWire = "name = ~wire\n";
    CFGREADER wireBlock;
    wireBlock.ParseText(kWire, std::strlen(kWire), "wire");
    Collision::CConvex wire(nullptr, &wireBlock);
    Collision::CConvexInstance instance(nullptr, &wire);
    // From here on the body's hits name the part. The first bomb is already stopped, so it adds
    // nothing to the message count below.
    body->part = &instance;
    CBallistics* next = bombInFlight(9 << 10 | 3);
    ASSERT_NE(next, nullptr);
    thread.collideProjectiles(0.02f);
    const auto sent = sentOfKind(GMM_BULLET_HITS);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->param1, body->getGID());
    EXPECT_FALSE(next->isStopped());
    EXPECT_EQ(itemsOf(kBlastConfig), 0);
    // Inert, the part takes nothing either.
    mission->messages.clear();
    next->setInert(true, false, 0);
    const double back[3] = {990, 10, 1000};
    const float velocity[3] = {500, 0, 0};
    // The bomb flew on past the body, so it is put back at x = 990. One step is enough this time,
    // since its first tick, which does not fly, is behind it.
    next->setMotion(back, velocity, nullptr);
    next->simulate(0.02f);
    thread.collideProjectiles(0.02f);
    EXPECT_TRUE(mission->messages.empty());
    // The instance is a local and ends with this test, while the body lasts until TearDown.
    body->part = nullptr;
}

// The expected glance is worked out with computeRicochet itself, so the test checks how the pass
// applies the law to a moving surface and not the law's own figures.
TEST_F(SimulationProjectilesTest, AFlatHitGlancesOffWithTheSurfacesMotionAndTheHitIsShown)
{
    CTargetBody* deck = target(31, 1, 995, MT_GROUND);
    deck->velocity[2] = 10; // the surface moves across the bomb's path
    thread.updateGrid();
    // 500 m/s forward and 50 m/s down meet the deck at about 6 degrees, flat enough for this
    // script's bomb to glance.
    CBallistics* bomb = bombInFlight(9 << 10 | 3, "LuaScripts/WorldObjects/GlancingBomb.txt", 50);
    ASSERT_NE(bomb, nullptr);
    // The glance the ricochet law gives for the velocity against the deck.
    const float* v = bomb->getVelocity();
    // The law works in the deck's frame, so the deck's 10 m/s is taken off here, and the check on
    // the bomb's z velocity adds it back.
    const float relative[3] = {v[0], v[1], v[2] - 10};
    const float normal[3] = {0, 1, 0};
    // A copy, so that running the law here cannot change the bomb's own parameters before the real
    // pass uses them.
    Kestrin::BulletParameters law = *bomb->getParameters();
    float after[3], direction[3];
    // This must come before the collision pass, which replaces the velocity that the relative one
    // was built from.
    computeRicochet(law, relative, normal, after, direction);
    ASSERT_GT(after[1], 0) << "turned up off the deck";
    thread.collideProjectiles(0.02f);

    EXPECT_FALSE(bomb->isStopped());
    EXPECT_EQ(itemsOf(kBlastConfig), 0) << "no burst";
    EXPECT_NEAR(bomb->getVelocity()[0], after[0], 0.01f);
    EXPECT_NEAR(bomb->getVelocity()[1], after[1], 0.01f);
    EXPECT_NEAR(bomb->getVelocity()[2], after[2] + 10, 0.01f) << "carried with the deck";
    // A fifth of a step off the hit, along the glance.
    const auto sent = sentOfKind(GMM_BULLET_HITS);
    ASSERT_EQ(sent.size(), 1u);
    SHitTransferRecord record{};
    std::memcpy(&record, sent[0]->data.data(), sizeof record);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(bomb->getPosition()[i], record.point[i] + after[i] * 0.02 * 0.2, 1e-3) << i;
    EXPECT_EQ(deck->target.effects, std::vector<std::string>{"2 LuaScripts/WorldObjects/GlancingBomb.txt"});
}

// Friendly fire in a network game: players 3 (coalition 1) and 4
// (coalition 2) and their bodies.
class FriendlyFireTest : public SimulationClockTest
{
protected:
    void SetUp() override
    {
        SimulationClockTest::SetUp();
        MissionManagerSpace::Mission* plan = manager.createMission();
        plan->setCountryCoalition(101, 1);
        plan->setCountryCoalition(201, 2);
        // The thread runs as the server of a loopback network; the cases below expect it to send
        // the return message and the chat notice.
        thread.setNetworkPeer(medium.addPeer(0), CSimulationThread::NET_SERVER);
        startRunning(thread);
        thread.setMissionManager(&manager);
        chat = dynamic_cast<CTestChat*>(thread.createObject(kChat));
        ASSERT_NE(chat, nullptr);
        mission = std::make_unique<CRecordingMission>(&thread);
        thread.addObject(mission.get(), false);
        mission->players.resize(2);
        mission->players[0].clientIndex = 3;
        std::strcpy(mission->players[0].name, "Ace");
        mission->players[1].clientIndex = 4;
        std::strcpy(mission->players[1].name, "Bandit");
        victim = make(40, 1, 101);
        pilot = make(41, 3, 101);
        pilot->setInfoFlags(0x1);
        enemy = make(42, 4, 201);
        enemy->setInfoFlags(0x1);
        // Same owner and country as the pilot's body, but without the 0x1 info flag, so that flag
        // alone separates the two in the cases.
        robot = make(43, 3, 101); // nobody flies it
    }
    // The gunner is let go before the bodies are destroyed, so none dies while hung on another.
    // The mission manager is detached because it is declared after the thread and so is destroyed
    // before it.
    void TearDown() override
    {
        if (gunner)
            gunner->setParent(nullptr);
        m_Bodies.clear();
        thread.unregisterObject(mission.get());
        mission.reset();
        thread.stopMission();
        thread.setMissionManager(nullptr);
        SimulationClockTest::TearDown();
    }
    CGridBody* make(int32_t serial, int32_t owner, int16_t country)
    {
        m_Bodies.push_back(std::make_unique<CGridBody>(thread, serial << 10 | owner, 0.0, 0.0));
        m_Bodies.back()->getAttr().m_CountryID = country;
        return m_Bodies.back().get();
    }
    std::vector<const CRecordingMission::SSent*> returned() const { return mission->sentOfKind(GMM_DELIVER_MSP); }

    // Declared before the thread so that the network medium outlives the peer the thread holds.
    CNetLoopback medium;
    CRegistryThread thread;
    MissionManagerSpace::MissionManager manager;
    std::unique_ptr<CRecordingMission> mission;
    CTestChat* chat = nullptr;
    std::vector<std::unique_ptr<CGridBody>> m_Bodies;
    CGridBody* victim = nullptr;
    CGridBody* pilot = nullptr;
    CGridBody* enemy = nullptr;
    CGridBody* robot = nullptr;
    CGridBody* gunner = nullptr;
};

// The six refused cases run before the accepted one, and the single message and single chat line
// checked afterwards show that none of them sent anything.
TEST_F(FriendlyFireTest, OnlyAPlayerHittingHisOwnSidesOtherBodyIsNoted)
{
    gunner = make(44, 3, 101); // sits in the victim
    gunner->setInfoFlags(0x1);
    gunner->setParent(victim);
    struct SCase
    {
        const char* what;
        // The id -1 for no attacker turns into the largest unsigned value when it is cast for the
        // call.
        int32_t attacker;
        int32_t victim;
        bool noted;
    } cases[] = {
        {"a player of the other side", enemy->getGID(), victim->getGID(), false},
        {"a body nobody flies", robot->getGID(), victim->getGID(), false},
        {"his own vehicle", gunner->getGID(), victim->getGID(), false},
        {"no attacker", -1, victim->getGID(), false},
        {"an unknown attacker", 99 << 10 | 3, victim->getGID(), false},
        {"an unknown victim", pilot->getGID(), 98 << 10 | 1, false},
        {"a friend", pilot->getGID(), victim->getGID(), true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(thread.noteFriendlyFire(static_cast<uint32_t>(c.victim), static_cast<uint32_t>(c.attacker), false),
                  c.noted)
            << c.what;

    // The attacker's object is told to take damage itself, and the players
    // are told who it was.
    const auto sent = returned();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->client, 3);
    EXPECT_EQ(sent[0]->param1, pilot->getGID());
    EXPECT_EQ(sent[0]->param2, -1);
    ASSERT_EQ(sent[0]->data.size(), 152u);
    // Built byte by byte: the command fills bytes 4 to 7, bytes 8 and 21 are 1, and every other
    // byte must be zero, so stray data in the payload fails the comparison.
    std::vector<uint8_t> expected(152, 0);
    const int32_t command = MSPM_CMD_SETDAMAGE;
    std::memcpy(expected.data() + 4, &command, 4);
    expected[8] = 1;
    expected[21] = 1;
    EXPECT_EQ(sent[0]->data, expected);
    ASSERT_EQ(chat->texts.size(), 1u);
    EXPECT_EQ(chat->texts[0], "system: sysReturnFriendlyFireNote;Ace");

    // Without the server's return setting: only the notice.
    SServerSettings settings;
    settings.friendlyFireReturn = 0;
    thread.requestServerSettings(settings);
    // The hit still counts as friendly fire and returns true; the setting changes the wording of
    // the notice and holds back the damage message, whose count stays at one.
    EXPECT_TRUE(thread.noteFriendlyFire(static_cast<uint32_t>(victim->getGID()),
                                        static_cast<uint32_t>(pilot->getGID()), false));
    EXPECT_EQ(returned().size(), 1u);
    ASSERT_EQ(chat->texts.size(), 2u);
    EXPECT_EQ(chat->texts[1], "system: sysFriendlyFireNote;Ace");
}

// The running total of returned messages is the measure: two from the direct calls, a third from
// the bullet and a fourth from the explosion's notice.
TEST_F(FriendlyFireTest, ANoteComesAtMostOnceIn250TicksAndABulletHitOrAnExplosionsNoticeAsksForIt)
{
    const uint32_t victimId = static_cast<uint32_t>(victim->getGID());
    const uint32_t pilotId = static_cast<uint32_t>(pilot->getGID());
    EXPECT_FALSE(thread.noteFriendlyFire(victimId, pilotId, true)) << "tick 0 is within 250 of the start";
    runTo(thread, 251);
    const uint32_t first = thread.getTickCount();
    EXPECT_TRUE(thread.noteFriendlyFire(victimId, pilotId, true));
    // Exactly 250 ticks after the last note is still refused, so the gap has to be larger; the
    // later waits therefore use 251.
    runTo(thread, first + 250);
    EXPECT_FALSE(thread.noteFriendlyFire(victimId, pilotId, true)) << "250 ticks later";
    EXPECT_TRUE(thread.noteFriendlyFire(victimId, pilotId, false)) << "not rate limited";
    const uint32_t second = thread.getTickCount();
    // The wait is counted from the unlimited note, so the next one is due whether or not such a
    // note restarts the limit.
    runTo(thread, second + 251);
    // A bullet's hit on the victim notes it ...
    SContactPoint hit{};
    hit.m_pHitBody = victim;
    hit.m_Normal[1] = 1;
    // The pilot's id is passed as the attacker and the victim comes from the contact record, which
    // must therefore name its body.
    thread.transferBulletHits(0, 41, &hit, 1, pilot->getGID(), false);
    EXPECT_EQ(returned().size(), 3u);
    // ... and so does an explosion's notice from the victim's machine.
    runTo(thread, thread.getTickCount() + 251);
    SStructMessage notice;
    notice.kind = GMM_FRIENDLY_FIRE;
    // The notice carries the victim first and the attacker second, the same order noteFriendlyFire
    // takes them in.
    notice.param1 = victim->getGID();
    notice.param2 = pilot->getGID();
    thread.receiveHitMessage(notice);
    EXPECT_EQ(returned().size(), 4u);
    // One chat line for each accepted note; the two refused calls left none.
    EXPECT_EQ(chat->texts.size(), 4u);
}
} // namespace
