/*
 * Tests explosion items and their handler through a fixture that holds a test host and a factory.
 * A test asks the factory for an item by configuration name, may place it at a point or attach it
 * to a body, then advances the simulation in steps of 0.02 s and reads the item's fields or what
 * the host recorded. Placing and attaching come before the first step, because the delay, axis and
 * drift set there decide what the updates do.
 */
#include "BatchTestHost.h"

#include "ballistics/BatchExplosion.h"

#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/win/Rand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace SimulationSystem;
using namespace BatchNames;

namespace
{
struct SExplosionFixture : SFactoryFixture
{
    SBatchExplosionItem* make(const char* name)
    {
        // 208 is the size of an explosion record. The factory gives null when the configuration's
        // items have another size, so a bullet's 288-byte record does not reach this cast.
        return reinterpret_cast<SBatchExplosionItem*>(factory.createItem(name, 208));
    }
    CBatchExplosionHandler* handler(const char* name)
    {
        // Null both for a name without a handler and for a handler of another class.
        return dynamic_cast<CBatchExplosionHandler*>(factory.getHandlerByName(name));
    }
};

float degreesAboveHorizon(const float axis[3])
{
    return std::atan2(axis[1], std::sqrt(axis[0] * axis[0] + axis[2] * axis[2])) * 57.29578f;
}

// The orientation's rotation is orthonormal and right-handed.
void expectFrame(const SBatchExplosionItem* item)
{
    const auto& m = item->m_Orientation;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            const float d = m[i][0] * m[j][0] + m[i][1] * m[j][1] + m[i][2] * m[j][2];
            EXPECT_NEAR(d, i == j ? 1.0f : 0.0f, 1e-5f) << i << j;
        }
    // A mirrored frame passes the dot products too, so the cross product of the first two rows
    // must equal the third row and not its negative.
    const float z[3] = {m[0][1] * m[1][2] - m[0][2] * m[1][1], m[0][2] * m[1][0] - m[0][0] * m[1][2],
                        m[0][0] * m[1][1] - m[0][1] * m[1][0]};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(z[i], m[2][i], 1e-5f);
}
} // namespace

TEST(BatchExplosion, TheConfigurationGivesTheBlastAndItsLook)
{
    SExplosionFixture f;
    CBatchExplosionHandler* blast = f.handler(kBlast);
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->getTypeCode(), GOT_EXPLOSION);
    EXPECT_FLOAT_EQ(blast->getRadius(), 8.0f);
    EXPECT_FLOAT_EQ(blast->getTntEquivalent(), 0.2f);
    EXPECT_FLOAT_EQ(blast->getShrapnelQuantity(), 300.0f);
    EXPECT_FLOAT_EQ(blast->getFragmentMass(), 0.002f);
    ASSERT_NE(blast->getArmorParametersSpec1(), nullptr);
    EXPECT_FLOAT_EQ(blast->getArmorParametersSpec1()->m_fKey, 8.0f);
    ASSERT_NE(blast->getArmorParametersSpec2(), nullptr);
    EXPECT_FLOAT_EQ(blast->getArmorParametersSpec2()->m_fKey, 30.0f);
    ASSERT_EQ(blast->getGroundImages().size(), 2u);
    EXPECT_EQ(blast->getGroundImages()[1], "crater_large");
    // Without its sphere, or without curves, a blast has no descriptions.
    EXPECT_EQ(f.handler(kSoft)->getArmorParametersSpec1(), nullptr);
    EXPECT_EQ(f.handler(kDummy)->getArmorParametersSpec1(), nullptr);
    EXPECT_EQ(f.handler(kDummy)->getArmorParametersSpec2(), nullptr);
    // Damage reads the handler as its explosion type.
    const CBatchExplosion* type = blast;
    EXPECT_FLOAT_EQ(type->getRadius(), 8.0f);
    blast->setTntEquivalent(1.5f);
    EXPECT_FLOAT_EQ(blast->getTntEquivalent(), 1.5f);
}

TEST(BatchExplosion, ANewItemIsReplicatedSilentTurnedAboutTheVerticalAndWaiting)
{
    SExplosionFixture f;
    SBatchExplosionItem* item = f.make(kDummy);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->m_Header.m_uFlags & BATCH_REPLICATE);
    EXPECT_FALSE(item->m_Header.m_uFlags & BATCH_SOUND_ACTIVE);
    EXPECT_EQ(item->m_iShooterId, -1);
    EXPECT_EQ(item->m_iAttachedId, -1);
    // This value stands until the first update, which counts from 0: an item that was never placed
    // has an elapsed time of 0.02 s after one step.
    EXPECT_FLOAT_EQ(item->m_fElapsed, -100.0f);
    EXPECT_FLOAT_EQ(item->m_Orientation[1][1], 1.0f);
    expectFrame(item);
}

// A normal leaning further than 45 degrees is raised to 45 with its heading kept; one that points
// down, or none, gives straight up. A configuration with a direction uses the reversed unit
// direction instead, without that limit: {0, 0, 20} gives the horizontal {0, 0, -1}.
TEST(BatchExplosion, TheAxisLeansNoMoreThan45DegreesFromTheVertical)
{
    struct SCase
    {
        const char* what;
        const char* name;
        bool hasNormal;
        float normal[3];
        bool hasDirection;
        float direction[3];
        float expectedAxis[3];
    };
    const float c10 = std::cos(10 * 0.01745329f), s10 = std::sin(10 * 0.01745329f);
    const float h = 0.70710678f;
    // The steep normal lies asin(0.8), about 53 degrees, above the horizon and so within the
    // limit, which is why it comes back unchanged.
    const SCase cases[] = {
        {"10° above the horizon", kDummy, true, {c10, s10, 0}, false, {}, {h, h, 0}},
        {"steep normal kept", kDummy, true, {0, 0.8f, 0.6f}, false, {}, {0, 0.8f, 0.6f}},
        {"downward normal", kDummy, true, {0.6f, -0.8f, 0}, false, {}, {0, 1, 0}},
        {"no normal", kDummy, false, {}, false, {}, {0, 1, 0}},
        {"along the reversed direction", kDirected, false, {}, true, {0, 0, 20}, {0, 0, -1}},
        {"zero direction", kDirected, false, {}, true, {0, 0, 0}, {0, 1, 0}},
    };
    for (const SCase& c : cases)
    {
        SExplosionFixture f;
        SBatchExplosionItem* item = f.make(c.name);
        const double at[3] = {5, 6, 7};
        // Null tells that a vector is absent. A zero direction is a case of its own: it cannot be
        // normalised and must fall back to the vertical.
        CBatchExplosionHandler::placeExplosionItem(item, c.hasDirection ? c.direction : nullptr, at, 0.25f,
                                                   c.hasNormal ? c.normal : nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(item->m_Axis[i], c.expectedAxis[i], 1e-5f) << c.what << " " << i;
        EXPECT_EQ(item->m_Header.m_Position[2], 7.0) << c.what;
        EXPECT_FLOAT_EQ(item->m_fDelay, 0.25f) << c.what;
        expectFrame(item);
        // The axis becomes the first row when it follows a direction and the second row otherwise.
        // A zero direction counts as otherwise, hence the look at its z component.
        const int axisRow = std::string(c.name) == kDirected && c.direction[2] != 0 ? 0 : 1;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(item->m_Orientation[axisRow][i], c.expectedAxis[i], 1e-5f) << c.what;
    }
    (void)degreesAboveHorizon;
}

TEST(BatchExplosion, ADelayedItemIsSilentAndHarmlessUntilItStartsAndGoesAfterItsLife)
{
    SExplosionFixture f;
    SBatchExplosionItem* item = f.make(kBlast);
    const double at[3] = {0, 0, 0};
    CBatchExplosionHandler::placeExplosionItem(item, nullptr, at, 0.3f, nullptr);
    CBatchHandler* handler = f.factory.getHandlerByName(kBlast);
    int steps = 0;
    while (!(item->m_fElapsed > item->m_fDelay) && steps < 100)
    {
        EXPECT_TRUE(CBatchExplosionHandler::isWaitingOrDone(item));
        EXPECT_FALSE(item->m_Header.m_uFlags & BATCH_SOUND_ACTIVE) << steps;
        f.step();
        ++steps;
    }
    // 0.3 s at 0.02 s a step makes 15 steps. A sixteenth is allowed because the comparison is
    // strict and the summed floats may not land exactly on 0.3.
    EXPECT_GE(steps, 15);
    EXPECT_LE(steps, 16);
    EXPECT_TRUE(item->m_Header.m_uFlags & BATCH_SOUND_ACTIVE);
    EXPECT_FALSE(CBatchExplosionHandler::isWaitingOrDone(item));
    // One query covers both ends, before the start and after the damage is dealt, so this flag
    // turns it true again although the item lives on.
    CBatchExplosionHandler::setDamageApplied(item, true);
    EXPECT_TRUE(CBatchExplosionHandler::isWaitingOrDone(item)) << "done";
    // Watches the handler's count and not the item, which must not be read once it has been
    // removed.
    while (handler->getItemCount() > 0 && steps < 1000)
    {
        f.step();
        ++steps;
    }
    // Removed at the first update past 6.3 s.
    EXPECT_GE(steps, 315);
    // The delay of 0.3 s plus a life of 6 s makes 315 steps; two more are allowed for the strict
    // comparison and rounding.
    EXPECT_LE(steps, 317);
}

TEST(BatchExplosion, VariantsShiftTheAnimationAndComeFromTheMissionsRandomState)
{
    SExplosionFixture f;
    CBatchExplosionHandler* blast = f.handler(kBlast);
    SBatchExplosionItem item{};
    item.m_iVariant = 2;
    // Variant 2 shifts the whole animation by 0.2. The value then climbs by 0.5 in 2 s, so 1 s
    // gives 0.2 + 0.25 = 0.45, and times past the end hold 0.7.
    EXPECT_NEAR(blast->animationValue(item, 0), 0.2f, 1e-6f);
    EXPECT_NEAR(blast->animationValue(item, 1), 0.45f, 1e-6f);
    EXPECT_NEAR(blast->animationValue(item, 2), 0.7f, 1e-6f);
    EXPECT_NEAR(blast->animationValue(item, 9), 0.7f, 1e-6f);
    // Each item advances the shared state once and takes its variant from it.
    uint32_t& state = f.host.manager.getMission()->getPhysicsRandom();
    state = 12345;
    // The unsigned arithmetic wraps at 32 bits: from 12345 the next state is 87628868. The state
    // is shared, so an extra draw anywhere would change later results.
    uint32_t expected = 12345u * 1664525u + 1013904223u;
    EXPECT_EQ(f.make(kBlast)->m_iVariant, static_cast<int32_t>(expected % 4));
    EXPECT_EQ(state, expected);
    EXPECT_EQ(f.make(kDummy)->m_iVariant, 0) << "one range: no draw";
    EXPECT_EQ(state, expected);
}

TEST(BatchExplosion, ALaterConfigurationWithoutRangesKeepsTheRangesAndReplacesTheRest)
{
    SExplosionFixture f;
    CBatchExplosionHandler blast(&f.factory, nullptr);
    const char firstText[] = "Radius = 8\nTNT_equ = 0.2\nLiveTime = 4\nAnimationTime = 1\nAnimation = 61000\n"
                             "HaveDirection = 1\nRanges = 3, 0, 0.5, 0.1\n";
    const char secondText[] = "Radius = 2\nAnimationTime = 2\n";
    CFGREADER first, second;
    first.ParseText(firstText, std::strlen(firstText), "First.txt");
    second.ParseText(secondText, std::strlen(secondText), "Second.txt");
    // Radius, TNT, life, direction and the animation value of variant 2 a
    // second after the start.
    const auto expectKeys = [&blast](float radius, float tnt, float life, bool direction, float value) {
        SBatchExplosionItem item{};
        item.m_iVariant = 2;
        EXPECT_FLOAT_EQ(blast.getRadius(), radius);
        EXPECT_FLOAT_EQ(blast.getTntEquivalent(), tnt);
        EXPECT_FLOAT_EQ(blast.getLiveTime(), life);
        EXPECT_EQ(blast.hasDirection(), direction);
        EXPECT_NEAR(blast.animationValue(item, 1), value, 1e-6f);
    };

    ASSERT_TRUE(blast.loadConfig(&first));
    // The range ends at 0.5 after the 1 s animation, and variant 2 adds 2 × 0.1, which makes 0.7.
    expectKeys(8.0f, 0.2f, 4.0f, true, 0.7f);
    // The second gives no ranges: the first's stay (three variants, 0 to
    // 0.5 by 0.1); every other key goes back to its default or the new value.
    ASSERT_TRUE(blast.loadConfig(&second));
    // The animation now takes 2 s, so one second covers half the range: 0.25 + 0.2 = 0.45. TNT,
    // life and direction are absent from the second text and show their defaults.
    expectKeys(2.0f, 0.0f, 6.0f, false, 0.45f);
    uint32_t& state = f.host.manager.getMission()->getPhysicsRandom();
    state = 12345;
    SBatchExplosionItem drawn{};
    blast.initItem(reinterpret_cast<uint8_t*>(&drawn));
    // 87628868 % 3 is 2. The divisor 3 is the variant count of the first configuration, still in
    // force.
    EXPECT_EQ(drawn.m_iVariant, static_cast<int32_t>((12345u * 1664525u + 1013904223u) % 3));
}

TEST(BatchExplosion, AFullAttenuationStopsTheDriftAfterTheFirstUpdate)
{
    SExplosionFixture f;
    SBatchExplosionItem* item = f.make(kBlast);
    item->m_Drift[0] = 10;
    f.step();
    // The update moves the item before it damps the drift: 10 × 0.02 = 0.2 on the first step. The
    // drift is 0 from then on, so the second step changes nothing.
    EXPECT_NEAR(item->m_Header.m_Position[0], 0.2, 1e-6);
    EXPECT_EQ(item->m_Drift[0], 0.0f);
    f.step();
    EXPECT_NEAR(item->m_Header.m_Position[0], 0.2, 1e-6);
}

TEST(BatchExplosion, TheGroundImageIsPlacedOnceMoreThan015SecondsAfterTheStart)
{
    SExplosionFixture f;
    SBatchExplosionItem* item = f.make(kBlast);
    const double at[3] = {3, 0, 4};
    CBatchExplosionHandler::placeExplosionItem(item, nullptr, at, 0.1f, nullptr);
    int steps = 0;
    while (f.host.groundImages.empty() && steps < 100)
    {
        f.step();
        ++steps;
    }
    ASSERT_EQ(f.host.groundImages.size(), 1u);
    // The two bounds frame the first step past the threshold: with the delay of 0.1 s, an elapsed
    // time of 0.24 s is too early and 0.26 s places the image.
    EXPECT_GT(item->m_fElapsed - 0.1f, 0.15f);
    EXPECT_LE(item->m_fElapsed - 0.1f, 0.15f + 0.02f + 1e-5f);
    // Either configured image will do, since the test does not fix the choice.
    EXPECT_TRUE(f.host.groundImages[0].image == "crater_small" || f.host.groundImages[0].image == "crater_large");
    EXPECT_EQ(f.host.groundImages[0].position[2], 4.0);
    for (int i = 0; i < 20; ++i)
        f.step();
    EXPECT_EQ(f.host.groundImages.size(), 1u);
    // Without a terrain array the item still counts its image as placed.
    SExplosionFixture g;
    g.host.hasTerrain = false;
    SBatchExplosionItem* other = g.make(kBlast);
    for (int i = 0; i < 20; ++i)
        g.step();
    EXPECT_TRUE(other->m_uGroundImage);
}

TEST(BatchExplosion, TheAnimationArgumentsShowTheValue)
{
    SExplosionFixture f;
    SBatchExplosionItem* item = f.make(kDummy);
    // One step gives 0.02 × 0.98 + 0.01 = 0.0296; times 255 that is 7.548, and the conversion to a
    // byte cuts it to 7.
    f.step();
    EXPECT_EQ(item->m_Header.m_auArgNumber[0], 63700);
    EXPECT_EQ(item->m_Header.m_auArgNumber[1], 63700);
    // 0.02 s of a 1 s animation from 0.01 to 0.99.
    EXPECT_EQ(item->m_Header.m_auArgValue[0], static_cast<uint8_t>((0.02f * 0.98f + 0.01f) * 255));
}

namespace
{
// A body at a place with a velocity, for items attached to it.
class CMovingBody : public CPhysicsBody
{
public:
    CMovingBody(CBatchTestHost& host, int32_t gid) : CPhysicsBody(gid, 77, &host, 12), m_Host(host)
    {
        const char text[] = "class_name = Moving\n";
        m_Reader.ParseText(text, std::strlen(text), "Moving.txt");
        init(&m_Reader, SObjectAttr{});
        // Registered under its id, so that the body can be found through the host from the id an
        // item stores.
        host.objects[gid] = this;
    }
    ~CMovingBody() override
    {
        // The host must not keep a pointer to a dead body, and it must itself outlive the body;
        // the test declares its fixture first for that.
        m_Host.objects.erase(getGID());
        uninit();
    }
    // Feeds the values written by the test into the body's state, so it moves only as the test
    // says.
    void fillRootRenderState(SBodyRenderRecord& record) override
    {
        for (int i = 0; i < 3; ++i)
        {
            record.m_State.m_Position[i] = position[i];
            record.m_State.m_Velocity[i] = velocity[i];
        }
    }
    // The order matters: simulate, derive the transforms, then rotate the records. The test calls
    // this twice after each change before anything reads the body.
    void step()
    {
        simulate(0.02f);
        updateWorldTransforms();
        rotateRenderRecords();
    }
    double position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};

private:
    CBatchTestHost& m_Host;
    CFGREADER m_Reader;
};
} // namespace

TEST(BatchExplosion, AnItemAttachedToABodyStartsWhereTheBodyHasGoneThenDrifts)
{
    SExplosionFixture f;
    CMovingBody body(f.host, 9 << 10);
    body.position[0] = 100;
    body.velocity[0] = 50;
    body.step();
    body.step();
    ASSERT_NEAR(body.getPosition()[0], 100.0, 1e-9);
    ASSERT_NEAR(body.getAbsVelocity()[0], 50.0f, 1e-6f);
    SBatchExplosionItem* item = f.make(kDummy);
    // Attaching changes the point in place: it takes off one step of the body's motion, 101 - 50 ×
    // 0.02 = 100, which the drift of the first update adds back.
    double point[3] = {101, 2, 0};
    CBatchExplosionHandler::attachBatchItemToBody(&body, point, item);
    EXPECT_NEAR(point[0], 100.0, 1e-9) << "moved back by one step";
    EXPECT_EQ(item->m_iAttachedId, body.getGID());
    EXPECT_FLOAT_EQ(item->m_Drift[0], 50.0f);
    // The body moves on before the item's first update.
    body.position[0] = 110;
    // The item holds an offset of {0, 2, 0} from the body, so its first update starts from x = 110
    // and adds 1 of drift, giving 111.
    body.step();
    body.step();
    f.step();
    // The link lasts for one update; afterwards the item moves by its drift alone.
    EXPECT_EQ(item->m_iAttachedId, -1);
    // At the body's new place of the offset, then one step of drift.
    EXPECT_NEAR(item->m_Header.m_Position[0], 110.0 + 50 * 0.02, 1e-4);
    EXPECT_NEAR(item->m_Header.m_Position[1], 2.0, 1e-6);
    // Without a body nothing is attached.
    SBatchExplosionItem* free = f.make(kDummy);
    CBatchExplosionHandler::attachBatchItemToBody(nullptr, point, free);
    EXPECT_EQ(free->m_iAttachedId, -1);
}

TEST(BatchExplosion, OrientWithAReferenceKeepsTheAxisAsSecondRow)
{
    SExplosionFixture f;
    SBatchExplosionItem* item = f.make(kDummy);
    const double at[3] = {0, 0, 0};
    CBatchExplosionHandler::placeExplosionItem(item, nullptr, at, 0, nullptr);
    const float reference[3] = {1, 0, 0};
    // With the axis {0, 1, 0}, the third row is {1, 0, 0} × {0, 1, 0} = {0, 0, 1} and the first is
    // {0, 1, 0} × {0, 0, 1} = {1, 0, 0}. Swapping the factors would flip the signs.
    CBatchExplosionHandler::orientWithReference(item, reference);
    expectFrame(item);
    EXPECT_NEAR(item->m_Orientation[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(item->m_Orientation[2][2], 1.0f, 1e-6f) << "reference × axis";
    EXPECT_NEAR(item->m_Orientation[0][0], 1.0f, 1e-6f) << "axis × third";
}
