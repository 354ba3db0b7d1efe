/*
 * Fires rounds and blasts at a person built from a configuration text and checks the life, pain
 * and messages that follow. A hit or blast names the part it meets; the damage object picks head
 * or body armour from that name, lowers the bot's life and puts the body's armour set back. Blasts
 * also add pain, which depends on distance and charge instead of armour. The later tests cover
 * protection by a seat, killing, and what the host's mission is told about the player's person.
 */
#include "BotTestHost.h"

#include "tests/objects/TestRound.h"

#include "characters/BotBody.h"
#include "characters/BotDamage.h"
#include "characters/BotTypes.h"

#include "objects/BatchObject.h"
#include "objects/Controlled.h"
#include "objects/ObjectAttr.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace SimulationSystem;

namespace
{
using namespace damage_test;

// A blast reaching 10 m through 20 mm with 0.5 of the life.
class CBlast : public CBatchExplosion
{
public:
    // Only this first parameter set takes part: the second is null and there are no fragments, so
    // the expected losses follow from the blast alone.
    const Kestrin::ArmorParameters* getArmorParametersSpec1() const override { return &blast; }
    const Kestrin::ArmorParameters* getArmorParametersSpec2() const override { return nullptr; }
    float getShrapnelQuantity() const override { return 0; }
    float getRadius() const override { return 10; }
    float getTntEquivalent() const override { return tnt; }
    Kestrin::ArmorParameters blast{10, 20, 0.5f};
    float tnt = 8;
};

// A person at the origin of the given configuration.
struct SPerson
{
    explicit SPerson(const char* text)
    {
        // The shot in hit() refers to the round by this name only, so the host must know the text
        // before the first hit.
        host.setConfig("Round.txt", kRound);
        reader.ParseText(text, std::strlen(text), "bot.txt");
        bot.init(&reader, SObjectAttr{});
    }
    // The result is optional; most tests pass none and look only at the person's life.
    void hit(const char* part, SHitResult* result = nullptr)
    {
        SHitRecord record;
        record.m_Part.m_pName = part;
        const SShot shot{"Round.txt"};
        bot.getBotDamage().onHit(result, 3, &shot, &record, kPoint, kNormal, kStraightIn, 1);
    }
    // From 10 m above the person onto a part 2 m below the centre.
    void blast(const char* part, int32_t attacker = 4)
    {
        SHitPart shape;
        shape.m_pName = part;
        // Two distances matter here. The part is 2 m from the centre, which sets the loss of life:
        // 0.5 x (1 - 2/10) = 0.4. The person stands at the origin, 10 m away, and that distance
        // sets the pain.
        const double centre[3] = {0, 0, 10};
        const double target[3] = {0, 0, 8};
        bot.getBotDamage().onExplosion(&explosion, centre, attacker, &shape, target, kNormal);
    }
    // The host comes first because the bot takes its address and must be destroyed before it.
    CBotTestHost host;
    CFGREADER reader;
    CBotBody bot{0x1000, 5, &host, GOT_BOT};
    CBlast explosion;
};

constexpr const char* kHead = "LifeRate = 1\nHeadConvexPrefix = head\nHeadLifeRate = 4\nHeadArmor = 0\n";
} // namespace

TEST(BotDamage, HeadHitsMeetTheHeadLifeRateAndTheBodyArmourComesBack)
{
    struct SCase
    {
        const char* config;
        const char* part;
        float life;
    } cases[] = {
        {kHead, "body", 0.5f},
        {kHead, "head_1", 0.875f}, // 0.5 / head life rate 4
        {kHead, "hea", 0.5f},      // shorter than the prefix: the body
        {"LifeRate = 1\nHeadLifeRate = 4\n", "head", 0.5f}, // no prefix: no head
        // The normal (0, 0, 1) is the box's right side: 10 mm stop the round.
        {"LifeRate = 1\nHeadConvexPrefix = head\nHeadArmorBox { ArmorRight = 10 }\n", "head", 1.0f},
    };
    for (const SCase& c : cases)
    {
        SPerson person(c.config);
        SHitResult result;
        // A non-zero start value shows that the hit really writes the 0 checked below.
        result.m_fValues[0] = 7;
        person.hit(c.part, &result);
        EXPECT_NEAR(person.bot.getHealth(), c.life, 1e-5) << c.config << c.part;
        EXPECT_EQ(result.m_fValues[0], 0.0f); // no further reaction
        // A head hit works with the head's armour and life rate for a moment. Had they stayed in
        // place, this would show a life rate of 4 or the head's box, and later body hits would be
        // reckoned with them.
        const CDamageCommObj::SArmorSet now = person.bot.getBotDamage().getArmorSet();
        EXPECT_EQ(now.m_fLifeRate, 1.0f);
        EXPECT_EQ(now.m_pBox, nullptr);
    }
}

TEST(BotDamage, ThePersonsLifeIsTheAuthorityAndAnInvulnerablePartTakesNothing)
{
    SPerson person(kHead);
    // Sets the life on the bot, not on the damage object. The hit must start from this 0.6 and
    // leave 0.1 in both; the next hit of 0.5 stops at 0 and does not go negative.
    person.bot.setLife(0.6f);
    person.hit("body");
    EXPECT_NEAR(person.bot.getHealth(), 0.1f, 1e-5);
    EXPECT_NEAR(person.bot.getBotDamage().getLife(), 0.1f, 1e-5);
    person.hit("body");
    EXPECT_EQ(person.bot.getHealth(), 0.0f);

    SPerson shielded(kHead);
    shielded.bot.getBotDamage().setVulnerable(false);
    shielded.hit("head");
    shielded.blast("head");
    EXPECT_EQ(shielded.bot.getHealth(), 1.0f);
    // Being invulnerable holds back the pain of the blast as well as the loss of life.
    EXPECT_EQ(shielded.bot.getPain(), 0.0);
}

TEST(BotDamage, ExplosionsMeetTheSphereHitArmourAndAddPain)
{
    struct SCase
    {
        const char* config;
        const char* part;
        float life;
    } cases[] = {
        {"LifeRate = 1\n", "body", 0.6f},                      // 2 m of a 10 m reach: 0.4
        {"LifeRate = 1\nSphereHitArmor = 10\n", "body", 0.85f}, // half of the 20 mm: 0.15
        {"LifeRate = 1\nArmor = 10\n", "body", 0.85f},          // the part's armour by default
        {"LifeRate = 1\nSphereHitArmorBox { ArmorRight = 30 }\nSphereHitArmor = 0\n", "body", 1.0f},
        {"LifeRate = 1\narmorbox { ArmorRight = 30 }\n", "body", 1.0f}, // else the part's box
        // The head's explosion armour (that of the head, 0) and life rate.
        {"LifeRate = 1\nSphereHitArmor = 30\nHeadConvexPrefix = head\nHeadLifeRate = 2\n", "head", 0.8f},
        {"LifeRate = 1\nHeadConvexPrefix = head\nSphereHitHeadArmor = 30\n", "head", 1.0f},
        {"LifeRate = 1\nHeadConvexPrefix = head\nSphereHitHeadArmor = 30\n", "body", 0.6f},
    };
    // With armour 10 the expected loss matches 0.5 x (0.8 - 10/20) = 0.15, and with 30, more than
    // the blast's 20, nothing gets through. A head at life rate 2 loses 0.4 / 2 = 0.2, and the
    // body's armour of 30 does not help it.
    for (const SCase& c : cases)
    {
        SPerson person(c.config);
        // Taken from the same person because the starting armour differs from case to case; the
        // blast has to leave all four values as it found them.
        const CDamageCommObj::SArmorSet before = person.bot.getBotDamage().getArmorSet();
        person.blast(c.part);
        EXPECT_NEAR(person.bot.getHealth(), c.life, 1e-5) << c.config << c.part;
        // 10 m from 8 kg: 5 / (100 x 8^(-2/3)) = 0.2.
        EXPECT_NEAR(person.bot.getPain(), 0.2, 1e-9) << c.config;
        const CDamageCommObj::SArmorSet after = person.bot.getBotDamage().getArmorSet();
        EXPECT_EQ(after.m_pBox, before.m_pBox);
        EXPECT_EQ(after.m_fArmor, before.m_fArmor);
        EXPECT_EQ(after.m_fLifeRate, before.m_fLifeRate);
        EXPECT_EQ(after.m_fLifeRateFrag, before.m_fLifeRateFrag);
    }
    SPerson walker("LifeRate = 1\n");
    const double near[3] = {0, 0, 5};
    walker.bot.setPosition(near); // on foot: its own place, 5 m from the centre
    walker.blast("body");
    // Pain grows with the inverse square of the distance: 5 / (25 x 8^(-2/3)) = 5 / 6.25 = 0.8,
    // four times the 0.2 felt at 10 m.
    EXPECT_NEAR(walker.bot.getPain(), 0.8, 1e-9);
    EXPECT_DOUBLE_EQ(CBotDamage::explosionPain(0, 8), 1.0);  // no distance
    // With neither distance nor charge the distance decides, and the pain is full.
    EXPECT_DOUBLE_EQ(CBotDamage::explosionPain(-0.0, 0), 1.0);
    EXPECT_DOUBLE_EQ(CBotDamage::explosionPain(5, 0), 0.0);  // no charge
}

TEST(BotDamage, TheSeatShieldsItsCrewExceptFromThePersonsOwnBlast)
{
    SPerson person("LifeRate = 1\n");
    CControlled plane{0x3000, 5, &person.host, GOT_PLANE};
    CFGREADER planeReader;
    const char* text = "SphereHitProtection = 30\nCanopyOpenByDefault = false\n";
    planeReader.ParseText(text, std::strlen(text), "plane.txt");
    plane.init(&planeReader, SObjectAttr{});
    person.bot.setSeat(&plane, GOT_PLANE);
    // Attacker 7 is a stranger, so the seat's protection of 30 counts against the blast's 20 and
    // nothing is lost.
    person.blast("body", 7);
    EXPECT_EQ(person.bot.getHealth(), 1.0f);
    person.blast("body", 0x1000); // its own root body's blast
    EXPECT_NEAR(person.bot.getHealth(), 0.6f, 1e-5);
    // The plane was declared after the person and is destroyed first, so the seat must be cleared
    // while the plane still exists.
    person.bot.setSeat(nullptr, 0);
}

TEST(BotDamage, KillWritesTheHealthCommandAndRunsTheLifeTestOnce)
{
    SPerson person("LifeRate = 1\n");
    ASSERT_TRUE(person.bot.isAlive());
    EXPECT_TRUE(person.bot.getBotDamage().kill());
    EXPECT_EQ(person.bot.getHealth(), 0.0f);
    EXPECT_EQ(person.bot.getBotDamage().getLife(), 0.0f);
    EXPECT_EQ(person.bot.getBotDamage().getHealth(), 0.0f);
    // Starts at 1 so that the 0 below proves the command value was written.
    int32_t word = 1;
    ASSERT_TRUE(person.bot.getCommandValue(CMD_HEALTH, &word));
    EXPECT_EQ(word, 0); // status 0, health 0
    EXPECT_FALSE(person.bot.isAlive());
    EXPECT_EQ(person.bot.getMotion().getActionState(), BOT_LYING); // on foot: lies down
    EXPECT_TRUE(person.bot.getBotDamage().kill()); // already dead: nothing more
    EXPECT_EQ(person.bot.getHealth(), 0.0f);
}

TEST(BotDamage, ThePlayersPersonTellsTheMissionItsVehicleItsDeathAndItsRemoval)
{
    SPerson person("LifeRate = 1\n");
    CControlled plane{0x3000, 5, &person.host, GOT_PLANE};
    person.bot.setPlayerControlled(true); // on foot: no vehicle to tell
    EXPECT_TRUE(person.host.missionMessages.empty());
    person.bot.setSeat(&plane, GOT_PLANE);
    // The flag is already true from the call on foot. The message comes from this call finding a
    // seat, not from a change of the flag.
    person.bot.setPlayerControlled(true);
    ASSERT_EQ(person.host.missionMessages.size(), 1u);
    EXPECT_EQ(person.host.missionMessages[0].first, 54u);
    int32_t id = 0;
    // The payload is just the vehicle's id as raw bytes, so its size is checked before the copy
    // below.
    ASSERT_EQ(person.host.missionMessages[0].second.size(), sizeof(id));
    std::memcpy(&id, person.host.missionMessages[0].second.data(), sizeof(id));
    EXPECT_EQ(id, 0x3000);

    person.bot.getBotDamage().kill();
    EXPECT_EQ(person.host.playerStates, 1); // the player's death sends the player's state
    // A second kill must not announce the death again.
    person.bot.getBotDamage().kill();
    EXPECT_EQ(person.host.playerStates, 1);

    // Removal reports event 16 with the person's place and id, and repeats the vehicle message,
    // which needs the seat to be still set at this point.
    person.bot.uninit();
    ASSERT_EQ(person.host.missionEvents.size(), 1u);
    EXPECT_EQ(person.host.missionEvents[0].kind, 16);
    EXPECT_EQ(person.host.missionEvents[0].position, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(person.host.missionEvents[0].objectId, 0x1000);
    EXPECT_EQ(person.host.missionMessages.size(), 2u); // seated: 54 again
    person.bot.setSeat(nullptr, 0);

    SPerson ai("LifeRate = 1\n"); // never the player's: the mission hears nothing
    ai.bot.getBotDamage().kill();
    ai.bot.uninit();
    EXPECT_EQ(ai.host.playerStates, 0);
    EXPECT_TRUE(ai.host.missionEvents.empty());
    EXPECT_TRUE(ai.host.missionMessages.empty());
}
