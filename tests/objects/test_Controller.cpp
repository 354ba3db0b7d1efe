/*
 * Checks a controller by itself and through the person, a CBot, that lists it: what it reads from
 * its text, when it gives out control items, and how the person selects, asks, informs and drops
 * it. The fixture's make() parses a text, builds a controller and runs initController, which leads
 * to createInputs filling the item table. Tests then attach or list the controller, give the
 * person a seat, select and read controls from either side. The doubles record calls in counters
 * and vectors, which are read after each step. Controls can be read by virtual look-up or straight
 * from the table, and both must agree.
 */
#include "BodyTestHost.h"

#include "objects/Bot.h"
#include "objects/BodyReplication.h"
#include "objects/Controlled.h"
#include "objects/Controller.h"
#include "objects/TypeCodes.h"

#include "platform/input/InputBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;
using inputinterface::SControlState;

namespace
{
// Size of the item table that initController is told to make. Ids 0 to 7 are in range and 8 is the
// first outside it; of those in range only kFire and kPitch get an item, the others stay null.
constexpr int32_t kItems = 8;
constexpr int32_t kFire = 3;  // a button
constexpr int32_t kPitch = 5; // an axis

class CInputHost : public CBodyTestHost
{
public:
    // Giving null is how a test makes initController fail.
    inputinterface::InputBuffer* getInputBuffer() override { return hasBuffer ? &buffer : nullptr; }
    inputinterface::InputBuffer buffer;
    bool hasBuffer = true;
};

class CTestController : public CController
{
public:
    CTestController(int32_t gid, ISimulationHost* host) : CController(gid, host, 0) {}
    // Reached from initController only when the host gave a buffer, so getInputBuffer() can be
    // used here without a check.
    void createInputs() override
    {
        ++creates;
        inputItems()[kFire] = getInputBuffer()->regControl(inputinterface::CONTROL_BUTTON, "Fire");
        inputItems()[kPitch] = getInputBuffer()->regControl(inputinterface::CONTROL_STICK_AXIS, "Pitch");
    }
    void control(float) override { ++controls; }
    void onActivationChanged(bool active) override { activations.push_back(active); }
    void propagateCommand(const SScenarioMessage* command) override { commands.push_back(command); }
    void receiveCustomMessage(int32_t sender, const SObjectMessage* message) override
    {
        messages.push_back({sender, message});
    }
    void hearCrewLoad(bool hears) { setHearsCrewLoad(hears); }
    // The pointers are kept, not copies, so that tests can check that the very same object was
    // passed on. They are good only while the test's own command or message lives.
    std::vector<const SScenarioMessage*> commands;
    std::vector<std::pair<int32_t, const SObjectMessage*>> messages;
    int creates = 0;
    int controls = 0;
    std::vector<bool> activations;
};

// A controller whose answers are its table's but for the requests it counts
// (as an AI's are while its person is not the player's).
class CTableController : public CTestController
{
public:
    // With both flags set, a person not under the player's control may read the item table
    // directly instead of calling getInputItem.
    CTableController(int32_t gid, ISimulationHost* host) : CTestController(gid, host)
    {
        setArtificial(true);
        setAnswersFromTable(true);
    }
    // Counts the call and leaves the answer to the base, so requests shows which path a read took
    // without changing what it returns.
    inputinterface::IControlValue* getInputItem(int32_t typeCode, int32_t controlId) override
    {
        ++requests;
        return CTestController::getInputItem(typeCode, controlId);
    }
    int requests = 0;
};

// A body that keeps the object messages it receives.
class CListeningBody : public CPhysicsBody
{
public:
    CListeningBody(int32_t gid, ISimulationHost* host) : CPhysicsBody(gid, 5, host, 12) {}
    // Keeps the kind by value, so nothing here depends on how long the message lives. A null
    // message is noted as kind 0.
    void receiveCustomMessage(int32_t sender, const SObjectMessage* message) override
    {
        received.push_back({sender, message ? message->m_uKind : 0u});
    }
    std::vector<std::pair<int32_t, uint32_t>> received;
};

class ControllerTest : public ::testing::Test
{
protected:
    // A controller's file of the text, kept for the test.
    CFGREADER* reader(const char* text)
    {
        // Held through unique_ptr, so the reader's address stays the same when the vector grows.
        // The controllers below are held the same way, which keeps the references that make()
        // returns good after further calls.
        readers.push_back(std::make_unique<CFGREADER>());
        readers.back()->ParseText(text, std::strlen(text), "Controller.txt");
        return readers.back().get();
    }
    // The outcome of initController is stored instead of asserted, so failing starts can be tested
    // too. results.back() speaks for the latest call only and must be read before the next make().
    CTestController& make(const char* text, int32_t inputs = kItems)
    {
        CFGREADER* file = reader(text);
        // The id comes from the count before the push: 0x3000 for the first controller, 0x3001 for
        // the second.
        controllers.push_back(std::make_unique<CTestController>(0x3000 + int32_t(controllers.size()), &host));
        results.push_back(controllers.back()->initController(file, SObjectAttr{}, inputs));
        return *controllers.back();
    }
    // Runs while the host and the bot still exist, so that uninit can take each controller off its
    // person.
    void TearDown() override
    {
        for (auto& controller : controllers)
            controller->uninit();
    }
    // The order of these members matters. They are destroyed from the last to the first, so the
    // controllers go before the readers, the bot and, at the end, the host that they all use.
    CInputHost host;
    CBot bot{0x1000, 5, &host, GOT_BOT};
    std::vector<std::unique_ptr<CFGREADER>> readers;
    std::vector<std::unique_ptr<CTestController>> controllers;
    std::vector<bool> results;
};
} // namespace

TEST_F(ControllerTest, initReadsTypesDefaultArgumentsAndTheArtificialFlag)
{
    // Nine types are given for a list that holds eight. The second is in lower case and is still
    // recognised. The third is unknown but takes up a place, which is why GOT_BOT ends at index 7
    // and GOT_SUBMARINE is dropped.
    CTestController& c = make("artificial = true\n"
                              "controlledtype = GOT_PLANE\ncontrolledtype = got_vehicle_turret\ncontrolledtype = NO_SUCH\n"
                              "controlledtype = GOT_TANK\ncontrolledtype = GOT_SHIP\ncontrolledtype = GOT_VEHICLE\n"
                              "controlledtype = GOT_AEROSTAT\ncontrolledtype = GOT_BOT\ncontrolledtype = GOT_SUBMARINE\n"
                              "defarg = 12\n"
                              "defarg = 20, 0.25\n"
                              "defarg = 21, 0.5, 3\n"
                              "defarg = 20, 0.75, 9\n"
                              "defarg = -1, 0.125, 2\n");
    EXPECT_TRUE(results.back());
    EXPECT_TRUE(c.isArtificial());
    ASSERT_EQ(c.getControlledTypeCount(), 8); // the ninth is ignored
    EXPECT_EQ(c.getControlledType(0), GOT_PLANE);
    EXPECT_EQ(c.getControlledType(1), GOT_VEHICLE_TURRET);
    EXPECT_EQ(c.getControlledType(2), 0); // an unknown name stores the table's answer
    EXPECT_EQ(c.getControlledType(7), GOT_BOT);
    EXPECT_TRUE(c.isControlledType(GOT_AEROSTAT));
    EXPECT_FALSE(c.isControlledType(GOT_SUBMARINE));

    // The first entry for an id wins: 20 keeps 0.25 and not the later 0.75. An argument without
    // flags has 0. Id -1 is the fallback: it answers for 99, which is not listed, and for 12,
    // whose line names no value.
    struct SCase
    {
        int32_t id;
        float value;
        uint16_t flags;
    } cases[] = {{20, 0.25f, 0}, {21, 0.5f, 3}, {-1, 0.125f, 2}, {12, 0.125f, 2}, {99, 0.125f, 2}};
    for (const SCase& k : cases)
    {
        // Exact comparison is fine here, since 0.25, 0.5 and 0.125 have exact binary forms.
        EXPECT_EQ(c.getDefaultArg(k.id), k.value) << k.id;
        EXPECT_EQ(c.getArgFlags(k.id), k.flags) << k.id;
    }
    // This text has no entry for -1, so an unknown id falls back to value 0 and flags 0.
    CTestController& plain = make("defarg = 20, 0.25");
    EXPECT_FALSE(plain.isArtificial());
    EXPECT_EQ(plain.getControlledTypeCount(), 0);
    EXPECT_EQ(plain.getDefaultArg(99), 0.0f);
    EXPECT_EQ(plain.getArgFlags(99), 0);

    EXPECT_EQ(c.creates, 1);
    EXPECT_EQ(c.getInputItems().size(), size_t(kItems));
    EXPECT_EQ(c.getInputBuffer(), &host.buffer);
    EXPECT_EQ(c.getInputItems()[kFire], host.buffer.getItem("Fire"));
    EXPECT_EQ(c.getInputItems()[0], nullptr);
}

// The text is read before the missing buffer ends the start, so the flag and the types are set
// although initController returns false. The table stays empty, and asking for an item of a served
// type must give null instead of indexing into it.
TEST_F(ControllerTest, withoutAnInputBufferInitFailsButKeepsWhatItRead)
{
    host.hasBuffer = false;
    // The flag may be written as 1 as well as true.
    CTestController& c = make("artificial = 1\ncontrolledtype = GOT_PLANE");
    EXPECT_FALSE(results.back());
    EXPECT_TRUE(c.isArtificial());
    EXPECT_TRUE(c.isControlledType(GOT_PLANE));
    EXPECT_EQ(c.creates, 0);
    EXPECT_TRUE(c.getInputItems().empty());
    EXPECT_EQ(c.getInputItem(GOT_PLANE, kFire), nullptr);
}

// Being active and being told of it are separate things. isActive() follows setActive() in all
// four cases, while onActivationChanged() runs only if the controller is human, is attached, and
// its person is player-controlled. Two calls heard are one for switching on and one for switching
// off.
TEST_F(ControllerTest, onlyAHumanControllerOfAPlayerControlledPersonHearsActivation)
{
    struct SCase
    {
        const char* text;
        bool attached, player;
        size_t heard;
    } cases[] = {{"artificial = true", true, true, 0},
                 {"artificial = false", true, true, 2},
                 {"artificial = false", true, false, 0},
                 {"artificial = false", false, false, 0}};
    for (const SCase& k : cases)
    {
        CTestController& c = make(k.text);
        if (k.attached)
            c.attach(&bot);
        bot.setPlayerControlled(k.player);
        c.setActive(true);
        EXPECT_TRUE(c.isActive());
        c.setActive(false);
        EXPECT_FALSE(c.isActive());
        EXPECT_EQ(c.activations.size(), k.heard) << k.text << " player " << k.player;
        if (k.heard)
            EXPECT_EQ(c.activations, (std::vector<bool>{true, false}));
        // The bot is shared by the cases, so each one lets go of it before the next controller
        // attaches. The last case gets here without having attached at all.
        c.detach();
    }
}

// Three things have to hold for an item to be given: the type is in the controller's list, the id
// lies in the table and has an item, and no block is set. Writing and reading values go by the
// same rules and report a refusal with false.
TEST_F(ControllerTest, itemsAreGivenOnlyForServedTypesKnownIdsAndWhileNotBlocked)
{
    CTestController& c = make("controlledtype = GOT_PLANE");
    EXPECT_NE(c.getInputItem(GOT_PLANE, kFire), nullptr);
    EXPECT_EQ(c.getInputItem(GOT_TANK, kFire), nullptr);
    EXPECT_EQ(c.getInputItem(GOT_PLANE, 0), nullptr); // an id without an item
    EXPECT_EQ(c.getInputItem(GOT_PLANE, kItems), nullptr);
    EXPECT_EQ(c.getInputItem(GOT_PLANE, -1), nullptr);

    SControlState press;
    press.state = 0x88;
    SControlState half;
    half.value = 0.5;
    EXPECT_TRUE(c.setInputValue(GOT_PLANE, kFire, press));
    EXPECT_TRUE(c.setInputValue(GOT_PLANE, kPitch, half));
    EXPECT_FALSE(c.setInputValue(GOT_TANK, kFire, press));
    EXPECT_FALSE(c.setInputValue(GOT_PLANE, 0, press));
    SControlState read;
    EXPECT_TRUE(c.getInputValue(GOT_PLANE, kPitch, &read));
    EXPECT_EQ(read.value, 0.5);
    // The item given out is the one that setInputValue wrote to, so the press can be seen through
    // it.
    EXPECT_TRUE(inputinterface::isDown(inputinterface::asButton(c.getInputItem(GOT_PLANE, kFire))));
    EXPECT_FALSE(c.getInputValue(GOT_TANK, kPitch));

    // Blocked without a player-controlled person: no items, values stay.
    c.setInputBlocked(true);
    // The type and id are the ones that gave an item above, so the null comes from the block
    // alone.
    EXPECT_EQ(c.getInputItem(GOT_PLANE, kFire), nullptr);
    EXPECT_FALSE(c.getInputValue(GOT_PLANE, kPitch));
    c.setInputBlocked(false);
    // The pitch still holds the 0.5 written before the block, so the read succeeds again.
    EXPECT_TRUE(c.getInputValue(GOT_PLANE, kPitch));

    // Blocked with a player-controlled person: every item is zeroed.
    c.attach(&bot);
    // The person has to be attached and player-controlled before the block is set, because it is
    // the setting of the block that zeroes the items.
    bot.setPlayerControlled(true);
    c.setInputBlocked(true);
    // The block is lifted before reading, so the two false answers below mean zeroed values.
    // getInputValue gives false for a value of zero as well as for an item it may not give.
    c.setInputBlocked(false);
    EXPECT_FALSE(c.getInputValue(GOT_PLANE, kPitch));
    EXPECT_FALSE(c.getInputValue(GOT_PLANE, kFire));
    c.detach();
}

// Of the four combinations only active and not blocked lets simulate() reach control(). The count
// is reset for each case, so it is either 0 or 1.
TEST_F(ControllerTest, theControlStepRunsOnlyWhileActiveAndNotBlocked)
{
    CTestController& c = make("");
    struct SCase
    {
        bool active, blocked;
        int controls;
    } cases[] = {{false, false, 0}, {true, false, 1}, {true, true, 0}, {false, true, 0}};
    for (const SCase& k : cases)
    {
        c.controls = 0;
        c.setActive(k.active);
        c.setInputBlocked(k.blocked);
        c.simulate(0.02f);
        EXPECT_EQ(c.controls, k.controls) << k.active << k.blocked;
    }
}

// The step's flag is kept by both writers: every order of activation and
// block, each from every state the other left, gives the flags' answer.
TEST_F(ControllerTest, theStepFlagFollowsActivationAndBlockInEitherOrder)
{
    CTestController& c = make("");
    // Nothing is reset between the cases; each starts from what the last one left. The third finds
    // the controller active and blocked and lifts the block first, so stepping is due before
    // setActive() is called. The fourth then has to stop it through setActive(false), with the
    // block already off.
    struct SCase
    {
        bool active, blocked, blockFirst;
    } cases[] = {{true, false, false}, {true, true, false},  {true, false, true}, {false, false, true},
                 {true, false, true},  {false, false, false}, {true, true, true}, {true, false, false},
                 {false, true, false}, {true, true, true},    {true, false, true}};
    for (const SCase& k : cases)
    {
        if (k.blockFirst)
            c.setInputBlocked(k.blocked);
        c.setActive(k.active);
        if (!k.blockFirst)
            c.setInputBlocked(k.blocked);
        // The expected answer is worked out from the two flags alone, without regard to the order
        // of the calls. It is compared both with the kept flag and with what simulate() really
        // does.
        const bool steps = k.active && !k.blocked;
        c.controls = 0;
        c.simulate(0.02f);
        EXPECT_EQ(c.stepsControl(), steps) << k.active << k.blocked << k.blockFirst;
        EXPECT_EQ(c.controls, steps ? 1 : 0) << k.active << k.blocked << k.blockFirst;
        EXPECT_EQ(c.isActive(), k.active);
        EXPECT_EQ(c.isInputBlocked(), k.blocked);
    }
}

// Held bits of up to the most words are kept; more are not (the test of the
// buttons then asks the table), and a table changed since drops them.
TEST_F(ControllerTest, heldBitsAreKeptUpToTheMostWords)
{
    class CBitsController : public CTestController
    {
    public:
        using CTestController::CTestController;
        // The controller keeps the pointer it is given and makes no copy, so the bits have to
        // outlive it or be dropped. Here they are a member whose size never changes.
        void keep(uint16_t words) { keepHeldButtons(bits.data(), words); }
        // Asking for the table through inputItems() is enough to count as a change and drop the
        // held bits, even when nothing is written.
        void refill() { (void)inputItems(); }
        // As many words as the largest count passed below, so no case claims more than the vector
        // holds.
        std::vector<uint64_t> bits = std::vector<uint64_t>(300, 0);
    };
    CBitsController c(0x3100, &host);
    struct SCase
    {
        uint16_t words;
        bool kept;
    } cases[] = {{1, true}, {6, true}, {CController::kMaxHeldWords, true}, {CController::kMaxHeldWords + 1, false},
                 {300, false}, {2, true}};
    // The order matters too: the first refused count follows a kept one, so the old pointer must
    // go and not linger, and the last case shows that a refusal does not prevent later bits from
    // being kept.
    for (const SCase& k : cases)
    {
        c.keep(k.words);
        EXPECT_EQ(c.getHeldButtons(), k.kept ? c.bits.data() : nullptr) << k.words;
        EXPECT_EQ(c.getHeldButtonWords(), k.kept ? k.words : 0) << k.words;
    }
    c.refill();
    EXPECT_EQ(c.getHeldButtons(), nullptr);
    EXPECT_EQ(c.getHeldButtonWords(), 0);
}

// The controller has no voice of its own: the receiver sees the person's id as the sender, not the
// controller's. Without a person, or without a target, sendMessage() returns false.
TEST_F(ControllerTest, messagesGoThroughThePerson)
{
    CTestController& c = make("");
    CListeningBody target(0x1100, &host);
    const uint8_t data[] = {1, 2};
    SObjectMessage message{sizeof(data), data, 4000, 0, 0};
    EXPECT_FALSE(c.sendMessage(&target, message)); // no person
    // Attaching is enough for sending; the controller need not be in the person's list.
    c.attach(&bot);
    EXPECT_FALSE(c.sendMessage(nullptr, message));
    EXPECT_TRUE(c.sendMessage(&target, message));
    // Just one message arrived, so the refused attempts delivered nothing.
    ASSERT_EQ(target.received.size(), 1u);
    EXPECT_EQ(target.received[0].first, bot.getGID());
    EXPECT_EQ(target.received[0].second, 4000u);
    c.detach();
    EXPECT_EQ(c.getControlledBody(), nullptr);
}

TEST_F(ControllerTest, findArgValueRemembersWhereItFoundAnId)
{
    CTestController& c = make("");
    TAnimationVals list;
    // Ids 5, 7 and 9 stand at indexes 0, 1 and 2. Looking up 9 remembers index 2, and looking up 5
    // remembers index 0.
    addAnimationVal(list, 5, 0.5f, 0);
    addAnimationVal(list, 7, 0.7f, 0);
    addAnimationVal(list, 9, 0.9f, 1);
    const SAnimationVal* found = c.findArgValue(list, 9);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &list[2]);
    EXPECT_EQ(c.findArgValue(list, 5), &list[0]);
    EXPECT_EQ(c.findArgValue(list, 4), nullptr);

    // The list changes order: the cached index misses and the search finds it again.
    TAnimationVals moved;
    // Id 9 was last found at index 2, which is past the end of this list of two, and id 5 at index
    // 0, where 9 stands now. A remembered index therefore has to be checked against the list's
    // size and against the id found there.
    addAnimationVal(moved, 9, 0.1f, 0);
    addAnimationVal(moved, 5, 0.2f, 0);
    EXPECT_EQ(c.findArgValue(moved, 9), &moved[0]);
    EXPECT_EQ(c.findArgValue(moved, 5), &moved[1]);
    TAnimationVals empty;
    // With no entries at all, whatever index was remembered is out of range.
    EXPECT_EQ(c.findArgValue(empty, 9), nullptr);
}

TEST_F(ControllerTest, thePersonSelectsByTypeAndArtificialFlagInListOrder)
{
    CTestController& ai = make("artificial = true\ncontrolledtype = GOT_PLANE");
    CTestController& human = make("controlledtype = GOT_PLANE\ncontrolledtype = GOT_VEHICLE_TURRET");
    CTestController& turretAi = make("artificial = true\ncontrolledtype = GOT_VEHICLE_TURRET");
    // List order is what decides between controllers that serve the same type: first the plane AI,
    // then the human, then the turret AI.
    bot.addController(&ai);
    bot.addController(&human);
    bot.addController(&turretAi);
    EXPECT_EQ(ai.getControlledBody(), &bot);

    // Without a seat the type handed in is not used. None of the three serves type 0, so the
    // selection fails.
    bot.setSeat(nullptr, GOT_PLANE); // no seat: type 0
    EXPECT_FALSE(bot.selectController(true));
    EXPECT_EQ(bot.getActiveController(), nullptr);
    // With no controller active the answer is still true, so true does not prove that an AI is at
    // work.
    EXPECT_TRUE(bot.isActiveControllerArtificial());

    CControlled* seat = reinterpret_cast<CControlled*>(&host); // only stored
    bot.setSeat(seat, GOT_PLANE);
    // The argument says which kind is wanted: true picks the first artificial controller for the
    // seat's type, false the first human one. Selecting another also switches off the one that was
    // active.
    EXPECT_TRUE(bot.selectController(true));
    EXPECT_EQ(bot.getActiveController(), &ai);
    EXPECT_TRUE(ai.isActive());
    EXPECT_TRUE(bot.selectController(false));
    EXPECT_EQ(bot.getActiveController(), &human);
    EXPECT_FALSE(ai.isActive());

    // Reselection keeps the kind of the active one, else takes the other.
    bot.setSeat(seat, GOT_VEHICLE_TURRET);
    // The turret AI serves this type as well, but the human one was active and serves it too, so
    // it stays.
    EXPECT_TRUE(bot.reselectController(GOT_VEHICLE_TURRET));
    EXPECT_EQ(bot.getActiveController(), &human);
    // The new type has reached the turret AI although it was not the one selected.
    EXPECT_EQ(turretAi.getCurrentType(), GOT_VEHICLE_TURRET);
    bot.setSeat(seat, GOT_TANK);
    // No listed controller of either kind serves a tank, so the person is left without an active
    // one.
    EXPECT_FALSE(bot.reselectController(GOT_TANK));
    EXPECT_EQ(bot.getActiveController(), nullptr);

    // This looks through the list and needs no active controller: the failed reselection has just
    // left none.
    EXPECT_TRUE(bot.hasHumanController(GOT_VEHICLE_TURRET));
    EXPECT_FALSE(bot.hasHumanController(GOT_TANK));
    human.setCurrentType(GOT_PLANE);
    // Type 0 stands for the controller's own current type, which is then checked against its list:
    // a plane is served, a tank is not.
    EXPECT_TRUE(bot.hasHumanController(0)); // its own current type
    human.setCurrentType(GOT_TANK);
    EXPECT_FALSE(bot.hasHumanController(0));

    // The skill goes to all three, human and artificial alike, though none is active.
    bot.setControllersAISkill(4);
    EXPECT_EQ(ai.getSkillLevel(), 4);
    EXPECT_EQ(human.getSkillLevel(), 4);
    EXPECT_EQ(turretAi.getSkillLevel(), 4);
}

TEST_F(ControllerTest, thePersonsControlLookupsAndRemoval)
{
    CTestController& human = make("controlledtype = GOT_PLANE");
    CTestController& ai = make("artificial = true\ncontrolledtype = GOT_PLANE");
    bot.addController(&human);
    bot.addController(&ai);
    EXPECT_EQ(bot.getControl(GOT_PLANE, kFire), nullptr); // none active
    bot.setSeat(reinterpret_cast<CControlled*>(&host), GOT_PLANE);
    // Set before the selection on purpose: activation is reported only for a player-controlled
    // person, so in the other order the recorded true below would be missing.
    bot.setPlayerControlled(true);
    // Both bits of the mask 5 rise together with the player's control, and at the end of the test
    // both must be gone.
    EXPECT_EQ(bot.getLocalFlags() & 5u, 5u);
    EXPECT_EQ(bot.getInfoFlags() & 1u, 1u);
    ASSERT_TRUE(bot.selectController(false));
    EXPECT_EQ(human.activations, std::vector<bool>{true});

    SControlState press;
    // With these two bits in the state, the button reads both as down and as pressed.
    press.state = 0x80 | 0x08;
    EXPECT_TRUE(bot.writeControlValue(GOT_PLANE, kFire, press));
    EXPECT_FALSE(bot.writeControlValue(GOT_TANK, kFire, press));
    EXPECT_TRUE(bot.readControlValue(GOT_PLANE, kFire));
    EXPECT_FALSE(bot.readControlValue(GOT_TANK, kFire));
    EXPECT_TRUE(bot.isControlDown(GOT_PLANE, kFire));
    EXPECT_TRUE(bot.isControlPressed(GOT_PLANE, kFire));
    EXPECT_FALSE(bot.isControlDown(GOT_PLANE, kPitch)); // an axis is no button
    EXPECT_NE(bot.getControl(GOT_PLANE, kFire), nullptr);
    // A knocked-out person gets no control, though its controller is still selected and active.
    // The state is set back to 0 so that the removal below is tested on an ordinary person.
    bot.setActionState(BOT_STATE_KNOCKED_OUT);
    EXPECT_EQ(bot.getControl(GOT_PLANE, kFire), nullptr);
    bot.setActionState(0);

    // Removing the active human controller saves the snaps and deactivates it.
    bot.removeController(&human);
    EXPECT_EQ(host.buffer.getSnapSaveCount(), 1u);
    // The person is still player-controlled at the removal, which is why the controller hears that
    // it was switched off.
    EXPECT_EQ(human.activations, (std::vector<bool>{true, false}));
    EXPECT_FALSE(human.isActive());
    EXPECT_EQ(human.getControlledBody(), nullptr);
    EXPECT_EQ(bot.getActiveController(), nullptr);
    // The snap count staying at 1 shows that a second removal does not run the same steps again.
    bot.removeController(&human); // no longer listed: left alone
    EXPECT_EQ(host.buffer.getSnapSaveCount(), 1u);

    // An AI's uninit drops it from its person, without saving snaps.
    ai.uninit();
    // TearDown calls uninit on this controller once more, when it has neither person nor place in
    // a list, so a repeated call has to do no harm.
    EXPECT_TRUE(bot.getControllers().empty());
    EXPECT_EQ(ai.getControlledBody(), nullptr);
    EXPECT_EQ(host.buffer.getSnapSaveCount(), 1u);

    bot.setPlayerControlled(false);
    EXPECT_EQ(bot.getLocalFlags() & 5u, 0u);
}

// From 1.0 a loss of 0.25 leaves 0.75, and a loss of 5 then stops at 0 instead of giving -4.25.
TEST_F(ControllerTest, lifeIsReducedNotBelowZero)
{
    EXPECT_EQ(bot.getHealth(), 1.0f);
    bot.reduceLife(0.25f);
    EXPECT_FLOAT_EQ(bot.getHealth(), 0.75f);
    bot.reduceLife(5.0f);
    EXPECT_EQ(bot.getHealth(), 0.0f);
}

// No controller is selected here, so passing on does not depend on being active, nor on being
// human. Each listed one receives the same pointer and the sender's id unchanged.
TEST_F(ControllerTest, thePersonPassesCommandsAndMessagesToEveryController)
{
    CTestController& a = make("");
    CTestController& b = make("artificial = true");
    bot.addController(&a);
    bot.addController(&b);
    SScenarioMessage command{};
    const SObjectMessage message{0, nullptr, 4000, 0, 0};
    bot.propagateCommand(&command);
    bot.receiveCustomMessage(0x1234, &message);
    for (CTestController* c : {&a, &b})
    {
        ASSERT_EQ(c->commands.size(), 1u);
        EXPECT_EQ(c->commands[0], &command);
        ASSERT_EQ(c->messages.size(), 1u);
        EXPECT_EQ(c->messages[0].first, 0x1234);
        EXPECT_EQ(c->messages[0].second, &message);
    }
}

TEST_F(ControllerTest, theCrewsLoadReachesTheControllersOnlyWhileOneListedHearsIt)
{
    CTestController& a = make("");
    CTestController& b = make("artificial = true");
    CTestController& apart = make(""); // attached to the person, never listed
    bot.addController(&a);
    bot.addController(&b);
    apart.attach(&bot);
    // The steps build on each other: a change acts on what the earlier ones left, so they cannot
    // be reordered or left out singly. hearers counts places in the person's list, not
    // controllers.
    struct SStep
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the person and
        // the controllers come in as arguments.
        void (*change)(CBot&, CTestController&, CTestController&, CTestController&);
        int32_t hearers;
        size_t loadsToA, loadsToB; // the load's deliveries after the change
    };
    const SStep steps[] = {
        {"both hear by default", [](CBot&, CTestController&, CTestController&, CTestController&) {}, 2, 1, 1},
        {"one hears: every listed one is handed the load",
         [](CBot&, CTestController& a, CTestController&, CTestController&) { a.hearCrewLoad(false); }, 1, 1, 1},
        {"said twice counts once",
         [](CBot&, CTestController& a, CTestController&, CTestController&) { a.hearCrewLoad(false); }, 1, 1, 1},
        {"neither hears", [](CBot&, CTestController&, CTestController& b, CTestController&) { b.hearCrewLoad(false); },
         0, 0, 0},
        {"one not listed hears nothing here",
         [](CBot&, CTestController&, CTestController&, CTestController& apart) {
             // Turned off and on again, so that a change in either direction would show if an
             // attached but unlisted controller were counted.
             apart.hearCrewLoad(false);
             apart.hearCrewLoad(true);
         },
         0, 0, 0},
        {"one hears again", [](CBot&, CTestController& a, CTestController&, CTestController&) { a.hearCrewLoad(true); },
         1, 1, 1},
        {"the hearer leaves the list",
         [](CBot& bot, CTestController& a, CTestController&, CTestController&) { bot.removeController(&a); }, 0, 0, 0},
        {"listed twice, it counts twice",
         [](CBot& bot, CTestController&, CTestController& b, CTestController&) {
             // Listed a second time while still deaf, then made to hear by one call: the count
             // must rise by 2, once for each place, and the load comes twice.
             bot.addController(&b);
             b.hearCrewLoad(true);
         },
         2, 0, 2},
        {"and nothing once both listings go",
         [](CBot& bot, CTestController&, CTestController& b, CTestController&) {
             // Called once for each place in the list.
             bot.removeController(&b);
             bot.removeController(&b);
         },
         0, 0, 0},
        {"a deaf controller listed adds nothing",
         [](CBot& bot, CTestController& a, CTestController&, CTestController&) {
             // This controller was still hearing when it left the list, so it has to be made deaf
             // before it is listed again; otherwise the listing itself would add one hearer.
             a.hearCrewLoad(false);
             bot.addController(&a);
         },
         0, 0, 0},
        {"until it hears", [](CBot&, CTestController& a, CTestController&, CTestController&) { a.hearCrewLoad(true); },
         1, 1, 0},
    };
    // Only a message of this kind is held back when nobody hears it; the other kind below serves
    // as the control.
    const SObjectMessage load{0, nullptr, OBJ_MSG_OVERLOAD, 0, 0};
    const SObjectMessage other{0, nullptr, 2000, 0, 0};
    for (const SStep& step : steps)
    {
        step.change(bot, a, b, apart);
        EXPECT_EQ(bot.getCrewLoadHearers(), step.hearers) << step.name;
        a.messages.clear();
        b.messages.clear();
        bot.receiveCustomMessage(0x1234, &load);
        EXPECT_EQ(a.messages.size(), step.loadsToA) << step.name;
        EXPECT_EQ(b.messages.size(), step.loadsToB) << step.name;
        // Any other message, and none, reaches every listing as before.
        const size_t listedA = std::count(bot.getControllers().begin(), bot.getControllers().end(), &a);
        const size_t listedB = std::count(bot.getControllers().begin(), bot.getControllers().end(), &b);
        // The load's deliveries are cleared so that only the next two messages are counted.
        a.messages.clear();
        b.messages.clear();
        bot.receiveCustomMessage(0x1234, &other);
        bot.receiveCustomMessage(0x1234, nullptr);
        // One ordinary message and one null give two deliveries for each place in the list: none
        // for a controller that has left, four for one listed twice.
        EXPECT_EQ(a.messages.size(), 2 * listedA) << step.name;
        EXPECT_EQ(b.messages.size(), 2 * listedB) << step.name;
    }
    // The person passes messages to its list, and being attached does not put a controller there.
    EXPECT_TRUE(apart.messages.empty());
    apart.detach();
}

// Either one can be destroyed first, so both destructors have to undo the link. The person clears
// itself from its controllers, and a controller takes itself off the person's list.
TEST_F(ControllerTest, neitherSideKeepsAPointerToTheOtherWhenOneIsDeleted)
{
    auto person = std::make_unique<CBot>(0x1200, 5, &host, GOT_BOT);
    CTestController& kept = make("controlledtype = GOT_PLANE");
    person->addController(&kept);
    person.reset();
    EXPECT_EQ(kept.getControlledBody(), nullptr);

    // Owned by the test and not by the fixture, so TearDown will not call uninit and the
    // destructor alone has to do the work.
    auto gone = std::make_unique<CTestController>(0x3100, &host);
    bot.addController(gone.get());
    gone.reset(); // deleted without uninit
    EXPECT_TRUE(bot.getControllers().empty());
}

TEST_F(ControllerTest, thePersonReadsATableAnsweringControllerInLineUnlessPlayerControlled)
{
    const char* text = "artificial = true\ncontrolledtype = GOT_PLANE";
    // A local that the fixture does not know of, so the test itself has to remove it from the bot
    // and call uninit before it ends.
    CTableController ai(0x3100, &host);
    ASSERT_TRUE(ai.initController(reader(text), SObjectAttr{}, kItems));
    bot.addController(&ai);
    bot.setSeat(reinterpret_cast<CControlled*>(&host), GOT_PLANE);
    ASSERT_TRUE(bot.selectController(true));

    // In line: the table's answers, with no request.
    struct SCase
    {
        int32_t type;
        int32_t id;
    } cases[] = {{GOT_PLANE, kFire}, {GOT_PLANE, kPitch}, {GOT_PLANE, 0}, {GOT_PLANE, kItems},
                 {GOT_PLANE, -1},    {GOT_TANK, kFire},   {GOT_TANK, kPitch}};
    // The cases cover served and unserved types, an id without an item, and ids on both sides of
    // the table. The direct read has to do the type and range checks that getInputItem would have
    // done.
    for (const SCase& c : cases)
        EXPECT_EQ(bot.getControl(c.type, c.id), ai.tableItem(c.type, c.id)) << c.type << " " << c.id;
    EXPECT_NE(bot.getControl(GOT_PLANE, kFire), nullptr);
    EXPECT_EQ(bot.getControl(GOT_TANK, kFire), nullptr);
    ai.setInputBlocked(true);
    EXPECT_EQ(bot.getControl(GOT_PLANE, kFire), nullptr) << "blocked";
    ai.setInputBlocked(false);
    bot.setActionState(BOT_STATE_KNOCKED_OUT);
    EXPECT_EQ(bot.getControl(GOT_PLANE, kFire), nullptr) << "knocked out";
    bot.setActionState(0);
    // Not even the blocked and the knocked-out reads called the controller.
    EXPECT_EQ(ai.requests, 0);

    // A player's person asks the controller every time.
    bot.setPlayerControlled(true);
    EXPECT_EQ(bot.getControl(GOT_PLANE, kFire), ai.tableItem(GOT_PLANE, kFire));
    EXPECT_FALSE(bot.isControlDown(GOT_PLANE, kPitch));
    // One request comes from getControl and one from isControlDown; calling tableItem directly
    // adds none.
    EXPECT_EQ(ai.requests, 2);
    bot.setPlayerControlled(false);
    EXPECT_NE(bot.getControl(GOT_PLANE, kPitch), nullptr);
    // The count stays at 2: once the player's control ends, the very next read goes straight to
    // the table again.
    EXPECT_EQ(ai.requests, 2);

    bot.removeController(&ai);
    ai.uninit();
}

namespace
{
// A person whose look-up is its own, as a test's double's is.
class COwnLookupBot : public CBot
{
public:
    using CBot::CBot;
    // Counts the calls and leaves the answer to the base, so a test can tell whether readControl
    // took the short way or came through here.
    inputinterface::IControlValue* getControl(int32_t typeCode, int32_t controlId) override
    {
        ++lookups;
        return CBot::getControl(typeCode, controlId);
    }
    int lookups = 0;
};
} // namespace

TEST_F(ControllerTest, theSeatsReadGivesTheLookUpsAnswerInEveryStateOfPersonAndController)
{
    const char* text = "artificial = true\ncontrolledtype = GOT_TANK\ncontrolledtype = GOT_PLANE";
    CTableController ai(0x3200, &host);
    ASSERT_TRUE(ai.initController(reader(text), SObjectAttr{}, kItems));
    COwnLookupBot person(0x1100, 5, &host, GOT_BOT);
    person.addController(&ai);
    person.setSeat(reinterpret_cast<CControlled*>(&host), GOT_PLANE);

    const int32_t types[] = {GOT_PLANE, GOT_TANK, GOT_SHIP, 0};
    // Id 7 is the last place in the table and empty, and 8 and -1 lie just outside. The two
    // extreme values would expose a range check that narrows or overflows.
    const int32_t ids[] = {kFire, kPitch, 0, kItems - 1, kItems, -1, INT32_MIN, INT32_MAX};
    struct SState
    {
        const char* name;
        bool selected;
        bool player;
        bool blocked;
        int32_t action;
        // Going in line does not mean that an item is found: a blocked controller is read in line
        // and gives null. A knocked-out person, the player's person and one without a controller
        // go through the look-up instead.
        bool inLine; // the read makes no call of the person's look-up
    } states[] = {
        {"an AI's table", true, false, false, 0, true},
        {"blocked", true, false, true, 0, true},
        {"outside", true, false, false, BOT_STATE_OUTSIDE, true},
        {"knocked out", true, false, false, BOT_STATE_KNOCKED_OUT, false},
        {"the player's", true, true, false, 0, false},
        {"no controller", false, false, false, 0, false},
    };
    for (const SState& s : states)
    {
        if (s.selected)
            ASSERT_TRUE(person.selectController(true)) << s.name;
        else
            person.deselectController();
        person.setPlayerControlled(s.player);
        ai.setInputBlocked(s.blocked);
        person.setActionState(s.action);
        for (int32_t type : types)
            for (int32_t id : ids)
            {
                const int before = person.lookups;
                inputinterface::IControlValue* read = person.readControl(type, id);
                // Taken before the next line, since getControl raises the same counter for the
                // comparison.
                EXPECT_EQ(person.lookups - before, s.inLine ? 0 : 1) << s.name << " " << type << " " << id;
                EXPECT_EQ(read, person.getControl(type, id)) << s.name << " " << type << " " << id;
                // Worked out from the state, type and id without asking either path, so two reads
                // that agree on a wrong answer still fail.
                const bool answered = s.selected && !s.blocked && s.action != BOT_STATE_KNOCKED_OUT &&
                                      (type == GOT_PLANE || type == GOT_TANK) && (id == kFire || id == kPitch);
                EXPECT_EQ(read != nullptr, answered) << s.name << " " << type << " " << id;
            }
    }
    person.setPlayerControlled(false);
    ai.setInputBlocked(false);
    // Both objects are locals outside the fixture's care, so the link between them is undone here.
    person.removeController(&ai);
    ai.uninit();
}

// An empty list serves nothing, not even type 0, so unused places must not be compared. An unknown
// name, however, is stored as 0 and takes a real place, and that list does serve type 0 besides
// the tank that follows it.
TEST_F(ControllerTest, aTypeIsServedWhereverItStandsInTheListAndNoneWithoutOne)
{
    struct SCase
    {
        const char* text;
        std::vector<int32_t> served;
        std::vector<int32_t> notServed;
    } cases[] = {
        {"artificial = true", {}, {0, GOT_PLANE, GOT_TANK}},
        {"controlledtype = GOT_PLANE", {GOT_PLANE}, {0, GOT_TANK}},
        {"controlledtype = GOT_SHIP\ncontrolledtype = GOT_TANK\ncontrolledtype = GOT_PLANE",
         {GOT_SHIP, GOT_TANK, GOT_PLANE},
         {0, GOT_BOT}},
        {"controlledtype = NO_SUCH\ncontrolledtype = GOT_TANK", {0, GOT_TANK}, {GOT_PLANE}},
    };
    for (const SCase& c : cases)
    {
        CTestController& controller = make(c.text);
        for (int32_t type : c.served)
        {
            EXPECT_TRUE(controller.isControlledType(type)) << c.text << " " << type;
            // The item must follow the same answer as isControlledType, so both are asked for each
            // type.
            EXPECT_NE(controller.getInputItem(type, kFire), nullptr) << c.text << " " << type;
        }
        for (int32_t type : c.notServed)
        {
            EXPECT_FALSE(controller.isControlledType(type)) << c.text << " " << type;
            EXPECT_EQ(controller.getInputItem(type, kFire), nullptr) << c.text << " " << type;
        }
    }
}
