/*
 * Checks what a turret reports to its crew and to the outside: a binary interface record, packed
 * command values, movement state bytes, and the on-screen and radio messages for a player. The
 * turret's test host collects the output in its out, gui and radio lists, which the tests compare
 * with expected entries. Event tests follow one pattern: seat a player, let the turret take a
 * first reading, change a gun or a life value, then call again to see one message and no repeat.
 */
#include "TurretTestDoubles.h"

#include "turrets/TurretIds.h"

#include "objects/Damage.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace SimulationSystem;

namespace
{
// Copies the bytes instead of casting the pointer, since a field inside a string need not be
// aligned for T. There is no bounds check, so the caller has to verify the record's size first.
template <class T>
T at(const std::string& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Unsigned, so that packed words compare as plain bit patterns with the hex constants.
uint32_t commandBits(const CPhysicsBody& body, int32_t id)
{
    return static_cast<uint32_t>(commandInt(body, id));
}

// A player's gunner seated in the turret.
struct SPlayerGunner
{
    // Keeps a reference to the turret and detaches from it on destruction, so it has to be
    // declared after the turret. The attach uses EXPECT because the ASSERT macros return from the
    // function and cannot be used in a constructor.
    SPlayerGunner(STestTurret& t) : turret(t), bot(0x5000, 5u, &t.host, GOT_BOT)
    {
        EXPECT_TRUE(t->attachChild(&bot, 0));
        // This flag makes the bot count as the player; clearing it later in a test silences the
        // messages.
        bot.setLocalFlags(4);
    }
    ~SPlayerGunner() { turret->detachChild(&bot); }
    STestTurret& turret;
    CBotBody bot;
};
} // namespace

TEST(TurretCrewInterface, TheRecordIsLaidOutByteForByte)
{
    // Position 0 is the only one configured, so the second gun, linked to position 5, belongs to
    // no manned position.
    STestTurret t("TurretsPos { }\nTurretsGun { LinkedTurretPos = 0 }\nTurretsGun { LinkedTurretPos = 5 }\n"
                  "defaultgun = 0\n");
    STestCarrier carrier(&t.host, GOT_VEHICLE);
    t.gun(0).ready = true;
    t.gun(0).setRounds = {120, 30};
    t.gun(0).currentSet = 1;
    t.gun(0).needsReload = true;
    t.gun(1).reloadingNow = true;
    t.gun(1).damage = 0.25f;
    t.gun(1).chat = false;
    t.gun(1).setRounds = {0};
    t->postCrewInterfaceMessage(); // no controlled parent: nothing
    EXPECT_TRUE(t.host.out.empty());

    ASSERT_TRUE(carrier.body.attachChild(t.turret.get(), 0));
    // 0.9 is reported as open and 0.2 as closed. The two records differ in byte 1, and the second
    // one is examined in full.
    t->setCanopyOpen(0.9f);
    t->postCrewInterfaceMessage();
    t->setCanopyOpen(0.2f);
    t->postCrewInterfaceMessage();
    ASSERT_EQ(t.host.out.size(), 2u);
    EXPECT_EQ(t.host.out[0].second[1], 1); // canopy open
    EXPECT_EQ(t.host.out[1].first, OUT_MSG_CREW_INTERFACE);
    const std::string& r = t.host.out[1].second;
    // Stops the test on a wrong size, because the reads below go up to the last byte. The record
    // is a 20 byte head, eight gun entries of 48 bytes and a 12 byte tail: 20 + 384 + 12 = 416.
    ASSERT_EQ(r.size(), 416u);
    EXPECT_EQ(at<uint8_t>(r, 0), 0);   // no player
    EXPECT_EQ(at<uint8_t>(r, 1), 0);   // canopy closed
    EXPECT_EQ(at<uint32_t>(r, 4), t->getConfigHash());
    EXPECT_EQ(at<int32_t>(r, 8), 0);   // attach site
    EXPECT_EQ(at<int32_t>(r, 12), 0);  // crew position
    EXPECT_EQ(at<int32_t>(r, 16), 2);  // entries
    // Gun 0: ready, two sets, set 1 current, in the position, the current
    // gun, needs a reload with rounds, wants messages.
    const uint8_t head0[8] = {1, 2, 1, 1, 1, 1, 1, 0};
    EXPECT_EQ(std::memcmp(r.data() + 20, head0, 8), 0);
    // Offset 8 of the entry starts the rounds, 16 bits for each set, with room for eight up to
    // offset 24. Slots beyond the gun's own sets stay 0, as the third one shows.
    EXPECT_EQ(at<int16_t>(r, 28), 120);
    EXPECT_EQ(at<int16_t>(r, 30), 30);
    EXPECT_EQ(at<int16_t>(r, 32), 0);
    EXPECT_EQ(at<int16_t>(r, 44), 10);
    EXPECT_EQ(at<int16_t>(r, 46), 20);
    EXPECT_EQ(at<float>(r, 60), 0.0f);
    EXPECT_EQ(at<float>(r, 64), 0.0f);
    // Gun 1: reloading, one set, not in the position, no messages.
    const uint8_t head1[8] = {2, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(r.data() + 68, head1, 8), 0);
    // The damage is the last float of an entry, at 44; for gun 1 that is byte 68 + 44 = 112.
    EXPECT_EQ(at<float>(r, 68 + 44), 0.25f);
    // Two entries end at 20 + 2 x 48 = 116 and the eighth at 404. The unused entries between must
    // be zero, not leftover memory.
    for (size_t i = 116; i < 404; ++i)
        ASSERT_EQ(r[i], 0) << i;
    EXPECT_EQ(at<int32_t>(r, 404), 0);
    EXPECT_EQ(at<float>(r, 408), 1.0f); // no crew
    EXPECT_EQ(at<float>(r, 412), 1.0f);
    carrier.body.detachChild(t.turret.get());
}

TEST(TurretCrewInterface, TurretsBeforeThisOneTakeTheFirstStatusSlots)
{
    CTurretTestHost host;
    CFGREADER reader;
    const char* text = "attach 0 { }\nattach 1 { }\nattach 2 { }\nattach 3 { }\n";
    reader.ParseText(text, std::strlen(text), "tank.txt");
    CControlled root(0x6000, 5u, &host, GOT_TANK);
    ASSERT_TRUE(root.init(&reader, SObjectAttr{}));
    STestTurret a("TurretsPos { }\nTurretsGun { }\nTurretsGun { }\n", 0x4001);
    STestTurret b("TurretsPos { }\n", 0x4002);
    STestTurret c("TurretsPos { }\nTurretsGun { }\n", 0x4003);
    STestTurret d("TurretsPos { }\nTurretsGun { }\n", 0x4004);
    // Marks d as a network copy, which takes no status slots although it has a gun.
    d->setNetReplica();
    a.gun(0).setRounds = {1, 1};
    a.gun(1).setRounds = {1, 1, 1};
    ASSERT_TRUE(root.attachChild(a.turret.get(), 0));
    ASSERT_TRUE(root.attachChild(b.turret.get(), 1));
    ASSERT_TRUE(root.attachChild(d.turret.get(), 3));
    // c is attached last to allow this check; its place in the count depends neither on the time
    // of attaching nor on its attach site.
    EXPECT_EQ(c->countPrecedingStatusSlots(), 0); // not a child of the root
    ASSERT_TRUE(root.attachChild(c.turret.get(), 2));
    // Without a human aboard the offset is 0.
    EXPECT_EQ(c->countPrecedingStatusSlots(), 0);
    // Sets the bit for a human aboard and keeps the other flags.
    root.setInfoFlags(root.getInfoFlags() | 1);
    // The turrets before c in the child map: a with sets 2 and 3, b without
    // guns counting 1, the network copy d nothing.
    int32_t expected = 0;
    // Walks the real child map, since the addresses decide the order and a fixed number could fail
    // from run to run. If a and b both precede c, the result is 5 + 1 = 6.
    for (const auto& [child, info] : root.getChildren())
    {
        if (child == c.turret.get())
            break;
        expected += child == a.turret.get() ? 5 : (child == b.turret.get() ? 1 : 0);
    }
    EXPECT_EQ(c->countPrecedingStatusSlots(), expected);
    // Each turret's offset is the running sum of those before it (c's one
    // gun of one set counts 1 for those after it: the map's order is that
    // of the bodies' addresses).
    int32_t sum = 0, total = 0;
    for (const auto& [child, info] : root.getChildren())
    {
        // For the order a, b, c, d the offsets are 0, 5 and 6, so the total is 11. d is left out
        // here and in the loop over the turrets below.
        total += child == d.turret.get() ? 0 : sum;
        sum += child == a.turret.get() ? 5 : (child == b.turret.get() || child == c.turret.get() ? 1 : 0);
    }
    int32_t offsets = 0;
    for (STestTurret* t : {&a, &b, &c})
        offsets += (*t)->countPrecedingStatusSlots();
    EXPECT_EQ(offsets, total);
    // The turrets are local objects that outlive neither the root nor its child map by design of
    // this block, so they are unhooked before uninit.
    for (STestTurret* t : {&a, &b, &c, &d})
        root.detachChild(t->turret.get());
    root.uninit();
}

TEST(TurretCrewInterface, PublishedGunStateCommands)
{
    STestTurret t("TurretsPos { }\nTurretsGun { }\nTurretsGun { }\nTurretsGun { }\ndefaultgun = 2\n");
    t.gun(0).setRounds = {100, 200};
    t.gun(1).setRounds = {1, 2, 3};
    t.gun(1).currentSet = 2;
    t.gun(2).setRounds = {7};
    t->publishGunState();
    // One byte for each gun with the last gun lowest: counts 2, 3 and 1 become 02 03 01. The set
    // indices below use the same order.
    EXPECT_EQ(commandBits(*t.turret, CMD_TURRET_SET_COUNTS), 0x020301u);
    EXPECT_EQ(commandBits(*t.turret, CMD_TURRET_SET_INDICES), 0x000200u);
    EXPECT_EQ(commandBits(*t.turret, CMD_TURRET_GUN_STATE), 2u);
    // Two sets share a word, the first in the upper half, and each gun owns four words. Gun 1
    // therefore starts at +4 and its third set falls in the upper half of +5.
    EXPECT_EQ(commandBits(*t.turret, CMD_TURRET_ROUNDS_FIRST + 0), (100u << 16) | 200u);
    EXPECT_EQ(commandBits(*t.turret, CMD_TURRET_ROUNDS_FIRST + 4), (1u << 16) | 2u);
    EXPECT_EQ(commandBits(*t.turret, CMD_TURRET_ROUNDS_FIRST + 5), 3u << 16); // a trailing set alone
    EXPECT_EQ(commandBits(*t.turret, CMD_TURRET_ROUNDS_FIRST + 8), 7u << 16);
    // One byte for each set, the first set in the top byte, and two words for each gun. Unlike the
    // counts above, the unused bytes are at the low end.
    EXPECT_EQ(commandBits(*t.turret, CMD_TURRET_SHELLS_FIRST + 0), 0x01020000u); // left-aligned
    EXPECT_EQ(commandBits(*t.turret, CMD_TURRET_SHELLS_FIRST + 2), 0x01020300u);
    // Fake guns are no machine guns: no health byte.
    EXPECT_EQ(commandBits(*t.turret, CMD_TURRET_GUN_HEALTH), 0u);
}

TEST(TurretCrewInterface, MovementStateBytes)
{
    struct SCase
    {
        float gunTurnLife;
        uint8_t elevation;
    };
    // The values fit a scale that is full from a life of 0.5 upwards: 0.6 still gives 127, while
    // 0.4 gives 0.4 / 0.5 x 127 = 101.6, rounded to 102.
    for (const SCase c : {SCase{1.0f, 127}, SCase{0.6f, 127}, SCase{0.4f, 102}, SCase{0.0f, 0}})
    {
        STestTurret t("dgroup GunTurn { }\nTurretsPos { Joint { } Joint { } }\n");
        // The result is used without a null check, so the configuration above must contain the
        // GunTurn group.
        t->findByName("GunTurn")->m_fLife = c.gunTurnLife;
        t->findByName("GunTurn")->m_iStampTick = -100;
        uint8_t main = 0, turn = 0, elevation = 0, hand = 0;
        ASSERT_TRUE(t->getPlatformStateBytes(&main, &turn, &elevation, &hand));
        EXPECT_EQ(elevation, c.elevation) << c.gunTurnLife;
        // Damage to GunTurn lowers the elevation byte alone.
        EXPECT_EQ(main, 127);
        EXPECT_EQ(turn, 127);
    }
    // Without a TurretsPos block there is nothing to report, and the call returns false.
    STestTurret none("TurretsGun { }\n");
    uint8_t main = 0, turn = 0, elevation = 0, hand = 0;
    EXPECT_FALSE(none->getPlatformStateBytes(&main, &turn, &elevation, &hand));
}

TEST(TurretCrewInterface, StationEventsOfThePlayersGuns)
{
    struct SCase
    {
        int turretType;
        bool phrase;
    };
    for (const SCase c : {SCase{12, true}, SCase{11, false}})
    {
        STestTurret t(("TurretsPos { }\nTurretsGun { }\nTurretType = " + std::to_string(c.turretType) + "\n").c_str());
        SPlayerGunner gunner(t);
        t.gun(0).setRounds = {5};
        // The first call has nothing to compare with and just records the state, so the 5 rounds
        // must be set before it. Emptying the set afterwards is then seen as a change.
        t->announceGunStatusChanges(0.02f); // the first table
        EXPECT_TRUE(t.host.gui.empty());
        t.gun(0).setRounds = {0};
        t->announceGunStatusChanges(0.02f);
        // Nothing has changed since the last call, so the list must still hold one message.
        t->announceGunStatusChanges(0.02f);
        ASSERT_EQ(t.host.gui.size(), 1u);
        EXPECT_EQ(t.host.gui[0].first, GUI_MSG_GUN_SET_EMPTY);
        EXPECT_EQ(t.host.radio.size(), c.phrase ? 1u : 0u);
        if (c.phrase)
            EXPECT_EQ(t.host.radio[0].first, kRadioEmptyText);
    }
    // Damage reaching exactly 1 tells once, and only guns that want it.
    struct SDamage
    {
        float damage;
        bool chat;
        size_t messages;
    };
    for (const SDamage d : {SDamage{1.0f, true, 1}, SDamage{0.999f, true, 0}, SDamage{1.0f, false, 0}})
    {
        STestTurret t("TurretsPos { }\nTurretsGun { }\n");
        SPlayerGunner gunner(t);
        t.gun(0).chat = d.chat;
        t->announceGunStatusChanges(0.02f);
        t.gun(0).damage = d.damage;
        t->announceGunStatusChanges(0.02f);
        t->announceGunStatusChanges(0.02f);
        EXPECT_EQ(t.host.gui.size(), d.messages) << d.damage << d.chat;
    }
    // A reload that becomes needed tells once; without a player nothing.
    STestTurret t("TurretsPos { }\nTurretsGun { }\n");
    {
        SPlayerGunner gunner(t);
        t->announceGunStatusChanges(0.02f);
        t.gun(0).needsReload = true;
        t->announceGunStatusChanges(0.02f);
        ASSERT_EQ(t.host.gui.size(), 1u);
        EXPECT_EQ(t.host.gui[0].first, GUI_MSG_GUN_NEEDS_RELOAD);
        gunner.bot.setLocalFlags(0);
        // Lowering and raising the flag again makes a fresh change, which would be announced if a
        // player were seated. The count of 1 is the message from before.
        t.gun(0).needsReload = false;
        t->announceGunStatusChanges(0.02f);
        t.gun(0).needsReload = true;
        t->announceGunStatusChanges(0.02f);
        EXPECT_EQ(t.host.gui.size(), 1u);
    }
}

TEST(TurretCrewInterface, RadioPhrasesOncePerLife)
{
    struct SCase
    {
        int turretType;
        std::vector<std::string> wounded;
    };
    const SCase cases[] = {
        {13, {kRadioOperatorWoundedText, kGunnerWoundedText, kLoaderWoundedText}},
        {11, {kGunnerWoundedText, kLoaderWoundedText}},
        {14, {kLoaderWoundedText}},
        {3, {}},
    };
    for (const SCase& c : cases)
    {
        // Object id 0x4000 + 0x5C is divisible by 100 at tick 0 + 44.
        STestTurret t(("TurretsPos { }\nTurretType = " + std::to_string(c.turretType) + "\n").c_str(), 4000);
        SPlayerGunner gunner(t);
        for (int i = 0; i < 300; ++i)
            t->getRadioSpeaker().update();
        EXPECT_TRUE(t.host.radio.empty());
        gunner.bot.setLife(0.5f);
        // Three updates suffice for the longest list of phrases; for the shorter lists the spare
        // updates show that nothing is repeated.
        for (int i = 0; i < 3; ++i)
            t->getRadioSpeaker().update(); // tick 0 and object id 4000: a speaking tick every time
        std::vector<std::string> said;
        for (const auto& [text, speaker] : t.host.radio)
        {
            said.push_back(text);
            EXPECT_EQ(speaker, gunner.bot.getGID());
        }
        // Comparing whole vectors checks the order of the phrases as well as their number.
        EXPECT_EQ(said, c.wounded) << c.turretType;
    }
    // The gun damage phrase of type 11, once.
    STestTurret t("TurretsPos { }\nTurretType = 11\n", 4000);
    SPlayerGunner gunner(t);
    // The turret's health is lowered and the gunner stays unhurt, so the wounded phrases of type
    // 11 must not mix in.
    CDamage::setHealthCommand(t.turret.get(), 0.5f, 0);
    t->getRadioSpeaker().update();
    t->getRadioSpeaker().update();
    ASSERT_EQ(t.host.radio.size(), 1u);
    EXPECT_EQ(t.host.radio[0].first, kGunDamagedText);
}
