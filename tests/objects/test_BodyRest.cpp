/*
 * Drives physics bodies tick by tick through a shared host and checks how they come to rest,
 * freeze and wake. Contacts registered on a body become timed marks, and quiet rest checks fill a
 * counter. At fifty the body tries to freeze, and its marks decide whether it may and which
 * neighbours become its supports. Support links are kept on both bodies and are undone when a body
 * wakes, is removed or is deleted. The last test checks that each body's serial marks keep up with
 * these changes.
 */
#include "BodyTestHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace SimulationSystem;

namespace
{
class BodyRestTest : public ::testing::Test
{
protected:
    // Bodies are locals of the tests, so they are destroyed before the host they were built on.
    CBodyTestHost host;
};

// The sign of normalY picks the kind of mark: negative is down, zero or positive is up. The other
// fields stay zeroed, and other may be null for a contact that names no body.
SContactPoint contactWith(CPhysicsBody* other, float normalY)
{
    SContactPoint contact{};
    contact.m_Normal[1] = normalY;
    contact.m_pHitBody = other;
    return contact;
}

// Marks are keyed by the neighbour's GID. The pointer leads into the body's own map, so fetch it
// again after each update or contact, which may erase or change the entry; null means there is no
// mark.
const SContactMark* markOf(const CPhysicsBody& body, const CPhysicsBody& other)
{
    auto found = body.getContactMarks().find(other.getGID());
    return found == body.getContactMarks().end() ? nullptr : &found->second;
}
} // namespace

// One mark per neighbour holds both kinds, each with its own countdown byte: down in the low byte,
// up in the high byte. A tick lowers both, and a kind whose byte reaches zero is dropped; the
// entry goes with its last kind.
TEST_F(BodyRestTest, ContactMarksTakeTheKindOfTheNormalAndExpireAfterTenTicks)
{
    CPosedBody body(host, "", 0x1400), other(host, "", 0x1800);
    body.registerContact(contactWith(&other, -1));
    ASSERT_NE(markOf(body, other), nullptr);
    EXPECT_EQ(markOf(body, other)->m_uKinds, SContactMark::KIND_NORMAL_DOWN);
    EXPECT_EQ(markOf(body, other)->m_uCountdowns, 0x000A);
    body.registerContact(contactWith(&other, 0)); // zero counts as up
    EXPECT_EQ(markOf(body, other)->m_uKinds, 3);
    EXPECT_EQ(markOf(body, other)->m_uCountdowns, 0x0A0A);

    for (int i = 0; i < 4; ++i)
        body.update(0.02f);
    EXPECT_EQ(markOf(body, other)->m_uCountdowns, 0x0606);
    body.registerContact(contactWith(&other, -0.5f)); // renews its own byte only
    EXPECT_EQ(markOf(body, other)->m_uCountdowns, 0x060A);
    // Up runs from 6 to 0 and is dropped, while the renewed down goes from 10 to 4, which leaves
    // 0x0004.
    for (int i = 0; i < 6; ++i)
        body.update(0.02f);
    ASSERT_NE(markOf(body, other), nullptr);
    EXPECT_EQ(markOf(body, other)->m_uKinds, SContactMark::KIND_NORMAL_DOWN);
    EXPECT_EQ(markOf(body, other)->m_uCountdowns, 0x0004);
    for (int i = 0; i < 4; ++i)
        body.update(0.02f);
    EXPECT_EQ(markOf(body, other), nullptr);
}

// Each row changes one condition of a contact that would otherwise leave a mark, so an empty map
// can be put down to that condition alone.
TEST_F(BodyRestTest, ContactsThatAreNotMarked)
{
    struct SCase
    {
        const char* name;
        bool copy, ownStatic, otherStatic, noBody;
    } cases[] = {
        {"network copy", true, false, false, false},
        {"static body", false, true, false, false},
        {"static neighbour", false, false, true, false},
        {"no body named", false, false, false, true},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        CPosedBody body(host, "", 0x1400), other(host, "", 0x1800);
        if (test.copy)
            body.setNetReplica();
        body.setStatic(test.ownStatic);
        other.setStatic(test.otherStatic);
        body.registerContact(contactWith(test.noBody ? nullptr : &other, -1));
        EXPECT_TRUE(body.getContactMarks().empty());
    }
}

TEST_F(BodyRestTest, RestCheckCountsQuietChecksUpToFifty)
{
    CPosedBody body(host, "", 0x1400);
    stepBodies({&body});
    // The smoothed speed starts at 100 and halves per check: the first seven
    // checks are not yet quiet.
    int firstTrue = 0;
    for (int check = 1; check <= 60; ++check)
    {
        const bool atRest = body.checkAtRest(0.02f);
        if (atRest && !firstTrue)
            firstTrue = check;
        if (check == 7)
            EXPECT_EQ(body.getRestCounter(), 0);
    }
    // Check 7 leaves the speed at 100 / 128 = 0.78 and check 8 at 100 / 256 = 0.39, the first
    // value below 0.5. Checks 8 to 57 are then the fifty quiet ones.
    EXPECT_EQ(firstTrue, 57);
    EXPECT_EQ(body.getRestCounter(), 50) << "stays at 50 while at rest";
    EXPECT_TRUE(body.checkAtRest(0.02f));

    // A value equal to the limit is not quiet. New speed enters by half, so 1.0 gives 0.5 and
    // resets while 0.99 gives 0.495 and passes. New spin enters by a tenth, so 3.0 gives 0.3 and
    // resets while 2.9 gives 0.29. A noisy check clears the whole count instead of lowering it.
    struct SCase
    {
        const char* name;
        float speed;
        float spin;
        bool resets;
    } noise[] = {
        {"speed smoothed to 0.5", 1.0f, 0, true},
        {"speed smoothed below 0.5", 0.99f, 0, false},
        {"spin smoothed to 0.3", 0, 3.0f, true},
        {"spin smoothed below 0.3", 0, 2.9f, false},
    };
    for (const SCase& test : noise)
    {
        SCOPED_TRACE(test.name);
        CPosedBody quiet(host, "", 0x1800);
        stepBodies({&quiet});
        // Sixty still checks fill the counter and bring the smoothed speed close to zero, so the
        // single noisy step decides the result.
        for (int check = 0; check < 60; ++check)
            quiet.checkAtRest(0.02f);
        // One noisy step (velocities of the current render record).
        quiet.velocity[0] = test.speed;
        quiet.spin[1] = test.spin;
        stepBodies({&quiet});
        EXPECT_EQ(quiet.checkAtRest(0.02f), !test.resets);
        EXPECT_EQ(quiet.getRestCounter(), test.resets ? 0 : 50);
    }
}

// While stepping, a rest check falls on every fifth tick, so the 57 checks a still body needs end
// at tick 57 * 5 = 285. A refused freeze sets the counter back to 25, and the missing 25 checks
// take 125 ticks more, which gives 410.
TEST_F(BodyRestTest, FreezingDependsOnTheBodiesBelow)
{
    // A downward normal means the body lies on the neighbour. An awake neighbour then blocks the
    // freeze, while a frozen or disabled one becomes a support. An upward normal alone neither
    // blocks nor links, but both kinds together block even when the neighbour is at rest.
    struct SCase
    {
        const char* name;
        std::vector<float> normals; // contacts with the neighbour every tick
        bool neighbourMoves;
        bool neighbourDisabled;
        bool neighbourGone;
        int frozenAt; // tick, 0 for never within 600 ticks
        bool supported;
        bool ownStatic = false;
    } cases[] = {
        {"no contacts", {}, false, false, false, 285, false},
        {"on an awake body", {-1}, true, false, false, 0, false},
        {"on a body that freezes first", {-1}, false, false, false, 410, true},
        {"on a disabled awake body", {-1}, true, true, false, 285, true},
        {"touched from above by an awake body", {1}, true, false, false, 285, false},
        {"touched both ways", {-1, 1}, false, false, false, 0, false},
        {"on a body that is gone", {-1}, false, false, true, 285, false},
        {"static", {}, false, false, false, 0, false, true},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        CPosedBody body(host, "", 0x1400), neighbour(host, "", 0x1800);
        body.setStatic(test.ownStatic);
        // A steady speed of 5 keeps the smoothed value far above the 0.5 limit, so this neighbour
        // never becomes quiet.
        neighbour.velocity[0] = test.neighbourMoves ? 5.0f : 0.0f;
        if (test.neighbourDisabled)
            neighbour.setEnabled(false);
        // The neighbour object still exists and can be named in contacts, but the host no longer
        // finds it by its GID.
        if (test.neighbourGone)
            host.objects.erase(neighbour.getGID());
        int frozenAt = 0;
        for (int tick = 1; tick <= 600 && !frozenAt; ++tick)
        {
            // Contacts are repeated before each step because a mark lasts ten ticks and would be
            // gone long before tick 285.
            for (float y : test.normals)
                body.registerContact(contactWith(&neighbour, y));
            // The body comes before its neighbour in the list. Both reach fifty at tick 285, but
            // the neighbour is still awake when the body asks, hence the refusal and the freeze at
            // 410.
            stepBodies({&body, &neighbour});
            if (body.isFrozen())
                frozenAt = tick;
            // A refusal comes back 25 checks later at the earliest.
            if (tick == 285 && !body.isFrozen() && !test.ownStatic)
                EXPECT_EQ(body.getRestCounter(), 25);
        }
        EXPECT_EQ(frozenAt, test.frozenAt);
        // The link must exist on both sides or on neither, since waking follows the dependents and
        // removal has to clear the supports.
        EXPECT_EQ(body.getSupports().count(&neighbour), test.supported ? 1u : 0u);
        EXPECT_EQ(neighbour.getDependents().count(&body), test.supported ? 1u : 0u);
        if (frozenAt)
            EXPECT_TRUE(body.getContactMarks().empty());
    }
}

namespace
{
// Three bodies resting on each other, bottom first; all frozen on return.
void freezeStack(CPhysicsBody& bottom, CPhysicsBody& middle, CPhysicsBody& top)
{
    // Bottom first lets each body find the one below already frozen, so the stack freezes in one
    // pass around tick 285. The limit of 300 leaves no room for a refusal, which would cost
    // another 125 ticks.
    for (int tick = 0; tick < 300 && !top.isFrozen(); ++tick)
    {
        middle.registerContact(contactWith(&bottom, -1));
        top.registerContact(contactWith(&middle, -1));
        stepBodies({&bottom, &middle, &top});
    }
    // A failing ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(bottom.isFrozen() && middle.isFrozen() && top.isFrozen());
    ASSERT_EQ(middle.getSupports().count(&bottom), 1u);
    ASSERT_EQ(top.getSupports().count(&middle), 1u);
    ASSERT_EQ(bottom.getDependents().count(&middle), 1u);
}

// A woken body starts over: smoothed speed is back at 100 and the counter at 0, so it needs the
// full 57 checks before it can freeze again.
void expectAwakeAndUnlinked(std::initializer_list<CPosedBody*> bodies)
{
    for (CPosedBody* body : bodies)
    {
        EXPECT_FALSE(body->isFrozen()) << std::hex << body->getGID();
        EXPECT_TRUE(body->getSupports().empty());
        EXPECT_TRUE(body->getDependents().empty());
        EXPECT_EQ(body->getSmoothedSpeed(), 100);
        EXPECT_EQ(body->getRestCounter(), 0);
    }
}
} // namespace

TEST_F(BodyRestTest, WakingTheBottomOfAStackWakesEverythingOnIt)
{
    {
        CPosedBody bottom(host, "", 0x1400), middle(host, "", 0x1800), top(host, "", 0x1c00);
        freezeStack(bottom, middle, top);
        // Waking travels upwards through the dependents, from bottom to middle to top, and removes
        // the links on the way.
        bottom.unfreeze();
        expectAwakeAndUnlinked({&bottom, &middle, &top});
    }
    {
        // A bottom body that moves again wakes on its next check.
        CPosedBody bottom(host, "", 0x1400), middle(host, "", 0x1800), top(host, "", 0x1c00);
        freezeStack(bottom, middle, top);
        bottom.velocity[1] = 5;
        // Five ticks are one full interval between rest checks, so the bottom is certain to be
        // checked once with its new speed.
        for (int tick = 0; tick < 5; ++tick)
            stepBodies({&bottom, &middle, &top});
        EXPECT_FALSE(bottom.isFrozen());
        EXPECT_FALSE(middle.isFrozen());
        EXPECT_FALSE(top.isFrozen());
        EXPECT_TRUE(middle.getSupports().empty());
        EXPECT_TRUE(top.getSupports().empty());
    }
    {
        // Waking the middle leaves the bottom frozen but no longer under it.
        CPosedBody bottom(host, "", 0x1400), middle(host, "", 0x1800), top(host, "", 0x1c00);
        freezeStack(bottom, middle, top);
        // Waking does not travel downwards; the bottom just loses its dependent.
        middle.unfreeze();
        expectAwakeAndUnlinked({&middle, &top});
        EXPECT_TRUE(bottom.isFrozen());
        EXPECT_TRUE(bottom.getDependents().empty());
    }
    {
        // An awake body's unfreeze touches no one.
        CPosedBody body(host, "", 0x1400);
        body.unfreeze();
        expectAwakeAndUnlinked({&body});
    }
}

TEST_F(BodyRestTest, ARemovedSupportWakesWhatRestsOnIt)
{
    auto middle = std::make_unique<CPosedBody>(host, "", 0x1800);
    CPosedBody top(host, "", 0x1c00);
    {
        CPosedBody bottom(host, "", 0x1400);
        // The inner scope destroys the bottom while the two bodies above it live on.
        freezeStack(bottom, *middle, top);
    } // uninit of the bottom
    expectAwakeAndUnlinked({middle.get(), &top});

    // A body deleted without uninit leaves no pointer to itself behind.
    CFGREADER empty;
    // A plain CPhysicsBody is initialised and added to the host by hand, because destroying a
    // CPosedBody would run uninit and wake the stack.
    auto base = std::make_unique<CPhysicsBody>(0x2000, 77, &host, 12);
    base->init(&empty, SObjectAttr{});
    host.add(base.get());
    freezeStack(*base, *middle, top);
    // The host's entry goes first, so that it does not keep a pointer to the deleted body.
    host.objects.erase(0x2000);
    base.reset();
    EXPECT_TRUE(middle->getSupports().empty());
    EXPECT_TRUE(middle->isFrozen()) << "only uninit wakes the bodies above";
}

namespace
{
// The body's serial marks as its flags and sets give them.
uint16_t marksOf(const CPhysicsBody& body)
{
    // Worked out afresh from the state itself, so a writer that changes the state without moving
    // the marks shows up as a difference. Setting up includes tick kSetupTicks and ends on the one
    // after it.
    uint16_t marks = 0;
    if (!body.isInitialised() || body.getBodyTicks() <= CPhysicsBody::kSetupTicks)
        marks |= CPhysicsBody::SERIAL_SETUP;
    if (!body.getContactMarks().empty() || !body.getSupports().empty() || !body.getDependents().empty())
        marks |= CPhysicsBody::SERIAL_RESTING;
    return marks;
}
} // namespace

// The tests to step a body apart read the body's serial marks instead of
// its tick count, marks, supports and dependents: every writer of those
// moves the marks of each body it writes, through the first ticks, a
// contact and its end, a stack frozen and woken, a support removed and one
// deleted without uninit.
TEST_F(BodyRestTest, EveryWriterMovesTheSerialMarksOfTheBodiesItWrites)
{
    {
        const CPhysicsBody fresh(0x2400, 77, &host, 12);
        EXPECT_EQ(fresh.getSerialMarks(), CPhysicsBody::SERIAL_SETUP) << "not initialised";
    }
    auto bottom = std::make_unique<CPosedBody>(host, "", 0x1400);
    auto middle = std::make_unique<CPosedBody>(host, "", 0x1800);
    CPosedBody top(host, "", 0x1c00);
    CFGREADER empty;
    std::unique_ptr<CPhysicsBody> base;
    // Captures by reference, so it sees bodies that the events remove or create, and skips the
    // pointers that are null at the time.
    const auto expectMarks = [&](const char* what) {
        const CPhysicsBody* bodies[] = {bottom.get(), middle.get(), &top, base.get()};
        for (const CPhysicsBody* body : bodies)
        {
            if (body)
                EXPECT_EQ(body->getSerialMarks(), marksOf(*body)) << what << ", body " << std::hex << body->getGID();
        }
    };
    // The rows depend on their order, as each starts from the state the one before left behind.
    // The happened test proves that the event took place, since comparing marks after an event
    // that did nothing would show nothing.
    const struct
    {
        const char* what;
        std::function<void()> make;
        std::function<bool()> happened;
    } events[] = {
        {"initialised", [] {}, [&] { return top.getBodyTicks() == 0; }},
        {"the last tick of the setting up",
         [&] {
             for (int i = 0; i < CPhysicsBody::kSetupTicks; ++i)
                 stepBodies({bottom.get(), middle.get(), &top});
         },
         [&] { return top.getBodyTicks() == CPhysicsBody::kSetupTicks; }},
        {"set up", [&] { stepBodies({bottom.get(), middle.get(), &top}); },
         [&] { return top.getSerialMarks() == 0; }},
        {"a contact", [&] { top.registerContact(contactWith(middle.get(), 1)); },
         [&] { return !top.getContactMarks().empty(); }},
        {"the contact's end",
         [&] {
             // Updating the top alone is enough: its mark counts down from 10 to 0.
             for (int i = 0; i < 10; ++i)
                 top.update(0.02f);
         },
         [&] { return top.getContactMarks().empty(); }},
        {"a stack frozen", [&] { freezeStack(*bottom, *middle, top); },
         [&] { return top.isFrozen() && !bottom->getDependents().empty(); }},
        {"its middle woken", [&] { middle->unfreeze(); },
         [&] { return !middle->isFrozen() && bottom->getDependents().empty(); }},
        {"frozen again", [&] { freezeStack(*bottom, *middle, top); }, [&] { return top.isFrozen(); }},
        {"its bottom removed", [&] { bottom.reset(); }, [&] { return middle->getSupports().empty(); }},
        {"on a base deleted without uninit",
         [&] {
             // The base takes the place of the removed bottom. After its deletion the middle has
             // no support but still carries the top, so it must stay marked as resting.
             base = std::make_unique<CPhysicsBody>(0x2000, 77, &host, 12);
             base->init(&empty, SObjectAttr{});
             host.add(base.get());
             freezeStack(*base, *middle, top);
             EXPECT_NE(middle->getSerialMarks() & CPhysicsBody::SERIAL_RESTING, 0);
             host.objects.erase(0x2000);
             base.reset();
         },
         [&] { return middle->getSupports().empty() && !middle->getDependents().empty(); }},
        {"woken all", [&] { middle->unfreeze(); }, [&] { return top.getSupports().empty(); }},
    };
    for (const auto& e : events)
    {
        e.make();
        EXPECT_TRUE(e.happened()) << e.what;
        expectMarks(e.what);
    }
}
