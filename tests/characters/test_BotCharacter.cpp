/*
 * Checks the crew figure CBotCharacter through its public side: configuration text goes in,
 * vehicle attachment, ticks, key presses or packets drive it, and the results are read back from
 * the command table, the playing animation, the sent packets and the published argument list.
 * Tests on the CharacterTest fixture share its bot, vehicle and host, and have to call initBot
 * before anything else, since the figures, cloth and arguments come from that text. Seating the
 * bot and ticking then move its state on, so the order of steps inside a test matters. The name
 * tables and the last test do without the fixture. Remote copies are built as second local
 * characters that receive the same commands or packets the first one would send.
 */
#include "CharacterTestFixture.h"

#include "platform/physics/CacheLines.h"

#include "tests/support/AskedStretches.h"

#include <algorithm>
#include <cmath>

using namespace SimulationSystem;

namespace
{
// Reads an integer command and fails the running test, naming the id, when the body does not have
// it. The result is unsigned so that callers can shift packed fields down without dragging the
// sign bit along.
uint32_t command(const CPhysicsBody& body, int32_t id)
{
    int32_t value = 0;
    EXPECT_TRUE(body.getCommandI(id, &value)) << id;
    return static_cast<uint32_t>(value);
}

float commandFloat(const CPhysicsBody& body, int32_t id)
{
    // The command is fetched as a plain integer, so a float command arrives as its bit pattern.
    // Copying the bytes gives the float back, where a cast would convert the number instead.
    const uint32_t bits = command(body, id);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace

// A zero argument adds nothing to the name, any other one shown is appended as digits: BOT_LEAVING
// with 3 gives "leave3", and BOT_AIMING2 with 7 gives "aiming2" plus "7". The last two rows feed
// in a number that is not one of the named states and a negative one.
TEST(BotCharacterNames, TheAnimationOfEachActionState)
{
    struct Case
    {
        int32_t state, argument;
        const char* name;
    } cases[] = {
        {BOT_STAND, 0, "stand"},       {BOT_STAND_IN_SEAT, 0, "stand_in"}, {BOT_SEATED, 0, "idle"},
        {BOT_IDLE, 0, "idle"},         {BOT_SEATED_KNOCKED_OUT, 0, "sit_knockout"},
        {BOT_SEATED_LOOKOUT, 0, "idle_lookout"}, {BOT_LYING, 0, "lie"}, {BOT_FALLING, 0, "fall"},
        {BOT_LEAVING, 0, "leave"},     {BOT_LEAVING, 3, "leave3"},        {BOT_PARACHUTE, 0, "parachutefall"},
        {BOT_CRAWL_FORWARD, 0, "walk_forward_lie"}, {BOT_CROUCH_RIGHT, 0, "walk_right_strafe_lie"},
        {BOT_LYING_TURN_LEFT, 0, "turn_left_lie"},  {BOT_RUN_LEFT, 0, "run_left_strafe"},
        {BOT_WALK_FORWARD, 0, "walk_forward"},      {BOT_TURN_RIGHT, 0, "turn_right"},
        {BOT_AIMING2, 7, "aiming27"},  {BOT_CROUCH_TURN_LEFT, 0, ""},     {BOT_CROUCH_TURN_RIGHT, 4, ""},
        {36, 0, ""},                   {-1, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBotCharacter::getActionAnimationName(c.state, c.argument), c.name) << c.state << " " << c.argument;
}

TEST(BotCharacterNames, SoundEventSlotsAndTheirCommands)
{
    // The slots run in groups of three with a different stride for each column. With g = slot / 3
    // the commands are 5211 + 2g, 5238 + 3g and 5187 + g, so slot 4 (g = 1, second column) is 5241
    // and slot 23 (g = 7, third column) is 5194.
    const int32_t expected[24] = {5211, 5238, 5187, 5213, 5241, 5188, 5215, 5244, 5189, 5217, 5247, 5190,
                                  5219, 5250, 5191, 5221, 5253, 5192, 5223, 5256, 5193, 5225, 5259, 5194};
    for (int slot = 0; slot < 24; ++slot)
        EXPECT_EQ(CBotCharacter::soundEventCommand(slot), expected[slot]) << slot;
}

TEST_F(CharacterTest, KeysAndEntries)
{
    // The text repeats keys on purpose: some repeats add an entry (cloth, ejectdelay, animator),
    // while a replicatedarg whose id is already known is dropped. It also holds out-of-range and
    // unknown values, to show what init makes of them.
    initBot("GUIHealthMessage = 100\nMaxParachuteSpeed = 50\nMinEjectAlt = 20\nEjectTryTimeout = 2\n"
            "ParachuteDelay = 1.5\nJupmRandomK = 1.5\nHeavyGunner = 1\nArmorArg = 7\nReArmTime = 30\n"
            "cloth = 0, scarf, 40, 0.5\ncloth = 0, none, 40, 0\ncloth = 2, jacket, 41, 0.25\n"
            "replicatedarg = 60, 0.5\nreplicatedarg = 60, 0.75\nreplicatedarg = 61, 0.1, 0, 1\n"
            "ejectdelay = -1, 2\nejectdelay = 1, 2\n"
            "animator = " + free + "\nanimator = " + seated + ", GOT_PLANE, 0.5\n"
            "animator = " + seated + ", GOT_WIRE\nanimator = " + seated + ", GOT_COUNT_IS_NO_TYPE\n"
            "parachute { VisibleParachute = canopy.txt\n MaxSlings = 8\n slingsattach = 0, 0.7, 0.1 }\n");
    EXPECT_EQ(bot.getGuiHealthMessage(), 100);
    EXPECT_EQ(bot.getMaxParachuteSpeed(), 50.0f);
    EXPECT_EQ(bot.getMinEjectAlt(), 20.0f);
    // Times are written in seconds and kept in ticks, 50 to the second: 2 becomes 100 here and the
    // 1.5 of ParachuteDelay becomes 75.
    EXPECT_EQ(bot.getEjectTryTimeoutTicks(), 100);
    EXPECT_EQ(bot.getParachuteDelayTicks(), 75);
    EXPECT_EQ(bot.getJumpRandomK(), 1.5f);
    EXPECT_TRUE(bot.isHeavyGunner());
    EXPECT_TRUE(bot.hasArmor());
    // The text gives no flare path, so this is the default.
    EXPECT_EQ(bot.getFlarePath(), "LuaScripts/WorldObjects/Ballistics/Flare.txt");
    // Groups are keyed by the first number of a cloth line. The two lines with 0 share one group
    // with two variants, and the line with 2 makes the second group, so the keys need not be
    // consecutive.
    ASSERT_EQ(bot.getClothGroups().size(), 2u);
    EXPECT_EQ(bot.getClothGroups().at(0).variants.size(), 2u);
    EXPECT_EQ(bot.getClothGroups().at(2).argumentId, 41);
    // A repeated argument keeps its first entry.
    ASSERT_EQ(bot.getReplicatedArgs().size(), 2);
    EXPECT_EQ(bot.getReplicatedArgs().value(0).defaultValue, 0.5f);
    // The two optional numbers at the end of a replicatedarg line fill useInLookout and useWhenOut
    // in that order: "0, 1" means not in look-out but used when out.
    EXPECT_FALSE(bot.getReplicatedArgs().value(1).useInLookout);
    EXPECT_TRUE(bot.getReplicatedArgs().value(1).useWhenOut);
    ASSERT_EQ(bot.getEjectDelays().size(), 2u);
    EXPECT_EQ(bot.getEjectDelays()[0].climbOutTime, 0.0f); // never negative
    EXPECT_EQ(bot.getCurrentEjectDelay(), 0);
    // GOT_WIRE (54) is kept, an unknown name is type 0; the first is current.
    ASSERT_EQ(bot.getAnimatorCount(), 4);
    EXPECT_EQ(bot.getCurrentAnimatorIndex(), 0);
    // The body's animation id is the current animator's keyframes hash, and it already matches
    // after init, before the first tick.
    EXPECT_EQ(bot.getAnimation(), bot.getCurrentAnimator()->getKeyframesHash());
    EXPECT_EQ(bot.getParachuteParams().visibleParachute, "canopy.txt");
    EXPECT_EQ(bot.getParachuteParams().maxSlings, 8.0f);
    EXPECT_EQ(bot.getParachuteParams().slingsAttach[1], 0.7f);
    EXPECT_EQ(bot.getParachuteParams().maxRad, 2.9f); // defaults kept
    EXPECT_EQ(bot.m_fCanopyMass, 5.0f);
    EXPECT_TRUE(bot.getImageAttributes() & IA_BLENDINGANIM);
    // Without the wind keys: no gust, no detailed wind.
    EXPECT_EQ(bot.getRandomWindFactor(), 0.0f);
    EXPECT_FALSE(bot.isCalcWind());

    bot.selectVariant(2, 0);
    bot.selectVariant(0, 1);
    bot.selectVariant(0, 2); // beyond the variants: unchanged
    bot.selectVariant(5, 0); // no such group
    // Still 1 after the call with index 2: group 0 has only the variants 0 and 1, and a refused
    // index leaves the earlier choice in place.
    EXPECT_EQ(bot.getClothGroups().at(0).selected, 1);
    // Unlike an index past the end, -1 is stored.
    bot.selectVariant(2, -1);
    EXPECT_EQ(bot.getClothGroups().at(2).selected, -1);
}

// Walks the choice of animator entry from the vehicle's type and its requested index. The index
// counts among the entries of that type, but the result is a position in the whole list: GOT_TANK
// with index 0 gives entry 2, the first tank entry behind two plane ones.
TEST_F(CharacterTest, TheAnimatorIsChosenByTheVehiclesIndex)
{
    const std::string second = writeTestFile("second.txt", figureText("Figures/Second.kfr"));
    const std::string tank = writeTestFile("tank.txt", figureText("Figures/Tank.kfr"));
    initBot("animator = " + seated + ", GOT_PLANE\nanimator = " + second + ", GOT_PLANE\nanimator = " + tank +
            ", GOT_TANK\n");
    struct Case
    {
        int32_t type, index, entry;
    } cases[] = {
        {GOT_PLANE, 0, 0}, {GOT_PLANE, 1, 1},
        {GOT_PLANE, 2, 1}, // exactly two of the type: the last
        {GOT_PLANE, 3, 0}, // fewer: the first
        {GOT_TANK, 0, 2},  {GOT_SHIP, 0, 0}, // none of the type: the first of the list
    };
    for (const Case& c : cases)
    {
        // The id is spread by type and index, so that each carrier made in the loop has its own.
        CTestVehicle carrier{0x4000 + c.type * 16 + c.index, &host, c.type};
        CFGREADER reader;
        parse(reader, "attach 0 { }\n");
        carrier.init(&reader, SObjectAttr{});
        carrier.setBotAnimatorIndex(c.index);
        ASSERT_TRUE(carrier.attachChild(&bot, 0));
        EXPECT_EQ(bot.getCurrentAnimatorIndex(), c.entry) << c.type << " " << c.index;
        // The carrier lives for one turn of the loop and the bot for the whole test, so the bot
        // has to be taken off before the carrier is destroyed.
        carrier.detachChild(&bot);
    }
    // The gunner moving to another position re-chooses at once.
    vehicle.setBotAnimatorIndex(0);
    seat();
    EXPECT_EQ(bot.getCurrentAnimatorIndex(), 0);
    // No detaching here: only the vehicle's index changes, and one tick is enough for the seated
    // figure to follow.
    vehicle.setBotAnimatorIndex(1);
    tick();
    EXPECT_EQ(bot.getCurrentAnimatorIndex(), 1);
}

TEST_F(CharacterTest, LeavingSwitchesToTheFreeFigureAfterItsDelay)
{
    // The third field of an animator line is its switching delay in seconds, so 1 means 50 ticks
    // for the free figure.
    initBot("animator = " + free + ", none, 1\nanimator = " + seated + ", GOT_PLANE\n");
    seat(); // entering switches at once
    EXPECT_EQ(bot.getCurrentAnimatorIndex(), 1);
    EXPECT_EQ(bot.getAnimation(), bot.getCurrentAnimator()->getKeyframesHash());
    EXPECT_EQ(playing(bot.getCurrentAnimator()), "idle"); // seated (no look-out without "CanLookout")
    vehicle.detachChild(&bot);
    // Detaching only notes which entry is to come. The seated figure stays current until the delay
    // has run out: after 49 ticks entry 1 still holds, and the 50th tick brings entry 0.
    EXPECT_EQ(bot.getPendingAnimator(), 0);
    tick(49);
    EXPECT_EQ(bot.getCurrentAnimatorIndex(), 1);
    tick();
    EXPECT_EQ(bot.getCurrentAnimatorIndex(), 0);
    EXPECT_EQ(bot.getPendingAnimator(), -1);
    // The switch must reach the command table too, because remote copies pick their figure by this
    // id.
    EXPECT_EQ(command(bot, CHARACTER_CMD_ANIMATION), bot.getCurrentAnimator()->getKeyframesHash());
}

// A seated figure's tick reads some lines of the body's part (the object's
// head, the world transform, the command table), the physiology and the
// motion whole, and the animator, hand-gun and cloth state past the body's
// part, its last byte too: the seat's walk ahead asks for those, and not
// for what that tick leaves unread (the display name, the damage's tables),
// less than half the figure in all.
TEST_F(CharacterTest, TheSeatsWalkAheadAsksForWhatTheFiguresTickReads)
{
    initBot("animator = " + free + ", none, 1\nanimator = " + seated + ", GOT_PLANE\n");
    seat();
    // Receives every stretch the walk asks for, so that the checks below can compare addresses.
    std::vector<Kestrin::SAskedStretch> listed;
    Kestrin::CLineAsks asks(Kestrin::CLineAsks::COUNT, &listed);
    vehicle.prefetchForNextTick(asks);
    // One past the bot's last byte, which makes the final stretch below end exactly with the
    // object.
    const auto* figureEnd = reinterpret_cast<const char*>(&bot + 1);
    const struct
    {
        const char* what;
        const void* data;
        size_t bytes;
    } read[] = {
        {"object head", &bot, Kestrin::kCacheLineBytes},
        {"world transform", bot.getWorldTransform(), 16 * sizeof(double)},
        {"command table", &bot.getCommandTable(), sizeof(CPhysicsBody::TCommandTable)},
        {"physiology", static_cast<const CBotPhysiology*>(&bot), sizeof(CBotPhysiology)},
        {"motion", &bot.getMotion(), sizeof(CBotMotion)},
        {"figure's own", &bot.getReplicatedArgs(),
         static_cast<size_t>(figureEnd - reinterpret_cast<const char*>(&bot.getReplicatedArgs()))},
    };
    for (const auto& r : read)
        EXPECT_TRUE(test_support::asksCover(listed, r.data, r.bytes)) << r.what;
    const auto touches = [&listed](const void* data, size_t bytes)
    {
        const auto* from = static_cast<const char*>(data);
        // Two half-open ranges overlap when each starts before the other ends. Ranges that merely
        // meet, such as bytes 0 to 63 and 64 to 127, do not count as touching.
        return std::any_of(listed.begin(), listed.end(),
                           [&](const Kestrin::SAskedStretch& s)
                           {
                               const auto* at = static_cast<const char*>(s.data);
                               return at < from + bytes && from < at + s.bytes;
                           });
    };
    EXPECT_FALSE(touches(bot.getDisplayName(), 1));
    // Only the first half of the damage state is tested, so a stretch that reaches into its second
    // half does not fail this check.
    EXPECT_FALSE(touches(&bot.getBotDamage(), sizeof(CBotDamage) / 2));
    size_t within = 0;
    for (const Kestrin::SAskedStretch& s : listed)
    {
        const auto* at = static_cast<const char*>(s.data);
        // Stretches that start outside the object, such as data it points to, are left out of the
        // sum. One asked for twice counts twice.
        if (at >= reinterpret_cast<const char*>(&bot) && at < figureEnd)
            within += s.bytes;
    }
    EXPECT_LT(within, sizeof(CBotCharacter) / 2);
}

// The word packs four bytes, from the top: step, argument, tumbling flag, state. A writer that
// lets one field grow past its byte would corrupt its neighbour, which is what the oversized
// argument below probes.
TEST_F(CharacterTest, TheActionStateTravelsInCommandZeroWithItsFieldsApart)
{
    initBot("animator = " + free + "\n");
    bot.setStep(0x12);
    bot.publishActionState(BOT_LEAVING, 2);
    uint32_t word = command(bot, CHARACTER_CMD_ACTION);
    EXPECT_EQ(word, (0x12u << 24) | (2u << 16) | BOT_LEAVING);
    EXPECT_EQ(playing(bot.getCurrentAnimator()), "leave2");
    // An argument above 255 keeps to its byte: the tick's bits stay.
    bot.publishActionState(BOT_AIMING1, 0x1FF);
    word = command(bot, CHARACTER_CMD_ACTION);
    EXPECT_EQ(word >> 24, 0x12u);
    EXPECT_EQ((word >> 16) & 0xFF, 0xFFu);
    EXPECT_EQ(word & 0xFF, static_cast<uint32_t>(BOT_AIMING1));
    EXPECT_EQ(command(bot, CHARACTER_CMD_ANIMATION), bot.getAnimation());
    // Tumbling goes out in the second lowest byte and also changes the animation of the lying
    // state from "lie" to "lie_free_basis".
    bot.getMotion().setTumbling(true);
    bot.publishActionState(BOT_LYING, 0);
    EXPECT_EQ((command(bot, CHARACTER_CMD_ACTION) >> 8) & 0xFF, 1u);
    EXPECT_EQ(playing(bot.getCurrentAnimator()), "lie_free_basis");
}

TEST_F(CharacterTest, ARemoteCopyFollowsCommandsZeroAndOne)
{
    initBot("animator = " + free + "\nanimator = " + seated + ", GOT_PLANE\n");
    CBotCharacter copy{0x1100, 5, &host};
    copy.setNetReplica();
    CFGREADER reader;
    parse(reader, "animator = " + free + "\nanimator = " + seated + ", GOT_PLANE\n");
    ASSERT_TRUE(copy.init(&reader, SObjectAttr{}));
    // Built from the same file only to learn the keyframes hash that a sender with the seated
    // figure would publish.
    CCharacterAnimator seatedFigure(seated.c_str());
    // Step 5, argument 1, tumbling set and the leaving state, laid out as the sender packs them.
    // The copy has to take each field out of its own byte.
    copy.setCommandValue(CHARACTER_CMD_ACTION, (5u << 24) | (1u << 16) | (1u << 8) | BOT_LEAVING, 2);
    copy.setCommandValue(CHARACTER_CMD_ANIMATION, seatedFigure.getKeyframesHash(), 2);
    // The commands were only stored so far. This call unpacks the state, looks up the entry whose
    // hash matches the animation command and starts the animation on that figure.
    copy.readActionCommands();
    EXPECT_EQ(copy.getMotion().getActionState(), BOT_LEAVING);
    EXPECT_EQ(copy.getMotion().getActionArgument(), 1);
    EXPECT_TRUE(copy.getMotion().isTumbling());
    EXPECT_EQ(copy.getCurrentAnimatorIndex(), 1);
    EXPECT_EQ(playing(copy.getCurrentAnimator()), "leave1");
    // An animation id that no entry has: the current figure stays and the
    // body's id is set back to it.
    copy.setCommandValue(CHARACTER_CMD_ACTION, BOT_STAND, 2);
    copy.setCommandValue(CHARACTER_CMD_ANIMATION, 0x1234, 2);
    copy.readActionCommands();
    EXPECT_EQ(copy.getCurrentAnimatorIndex(), 1);
    EXPECT_EQ(copy.getAnimation(), seatedFigure.getKeyframesHash());
    // The unknown figure id does not hold back the action: the new state is still played, on the
    // figure that was kept.
    EXPECT_EQ(playing(copy.getCurrentAnimator()), "stand");
    copy.uninit();
}

// Follows animation commands from the queue to the packet and into a copy. Queueing plays a name
// at once on the sender and keeps one pending name per channel, and sending empties the queue, so
// a second send has nothing to repeat.
TEST_F(CharacterTest, AnimationCommandsAreSentOnceAndPlayedByCopies)
{
    initBot("animator = " + free + "\n");
    CSentPackets network;
    bot.setTransport(&network);
    // Standing: queued, the later name of a channel wins; walking: ignored.
    bot.queueAnimationCommand(1, "wave");
    bot.queueAnimationCommand(1, "salute");
    bot.queueAnimationCommand(-1, "nod");
    EXPECT_EQ(playing(bot.getCurrentAnimator()), "nod");
    bot.sendAnimationCommands();
    ASSERT_EQ(network.sent.size(), 1u);
    // Channel -1 comes before channel 1 although it was queued last, so the records go by channel
    // number and not by time. The replaced "wave" is not sent at all. The byte after the last
    // record is the signal.
    const std::vector<uint8_t> expected = {2,   0xFF, 0xFF, 0xFF, 0xFF, 3,   'n', 'o', 'd', 1,   0,   0,
                                           0,   6,    's',  'a',  'l',  'u', 't', 'e', 3};
    EXPECT_EQ(network.sent[0], expected);
    EXPECT_EQ(network.targets[0], -1);
    EXPECT_TRUE(bot.getPendingAnimationCommands().empty());
    bot.sendAnimationCommands(); // nothing pending, no signal: nothing sent
    EXPECT_EQ(network.sent.size(), 1u);
    bot.setPendingSignal(1);
    bot.sendAnimationCommands();
    ASSERT_EQ(network.sent.size(), 2u);
    // No names and signal 1: a signal alone is reason enough to send, and it is cleared by
    // sending.
    EXPECT_EQ(network.sent[1], (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(bot.getPendingSignal(), CHARACTER_SIGNAL_NONE);
    // A walking figure drops the command outright instead of keeping it for later.
    bot.getMotion().setActionState(BOT_WALK_FORWARD);
    bot.queueAnimationCommand(1, "wave");
    EXPECT_TRUE(bot.getPendingAnimationCommands().empty());

    // A copy plays what it receives, unless it walks.
    CBotCharacter copy{0x1100, 5, &host};
    copy.setNetReplica();
    CFGREADER reader;
    parse(reader, "animator = " + free + "\n");
    ASSERT_TRUE(copy.init(&reader, SObjectAttr{}));
    CNetPacket packet = packetWith(expected);
    EXPECT_TRUE(copy.onAnimationCommands(&packet));
    // The copy plays the records in packet order, so "salute" on channel 1 ends up playing, while
    // the sender itself last played "nod".
    EXPECT_EQ(playing(copy.getCurrentAnimator()), "salute");
    CNetPacket signal = packetWith({0, 2});
    EXPECT_TRUE(copy.onAnimationCommands(&signal));
    EXPECT_EQ(playing(copy.getCurrentAnimator()), "sign_2");
    copy.getMotion().setActionState(BOT_WALK_FORWARD);
    CNetPacket again = packetWith(expected);
    // Returning true means the packet was consumed. A walking copy still accepts it and merely
    // leaves the animation alone.
    EXPECT_TRUE(copy.onAnimationCommands(&again));
    EXPECT_EQ(playing(copy.getCurrentAnimator()), "sign_2");
    // Cut short or naming nothing: accepted, nothing played.
    copy.getMotion().setActionState(BOT_STAND);
    // Announces three records and a name of 200 bytes but carries a single character, so reading
    // has to stop at the end of the packet instead of believing the length.
    CNetPacket cut = packetWith({3, 1, 0, 0, 0, 200, 'x'});
    EXPECT_TRUE(copy.onAnimationCommands(&cut));
    EXPECT_EQ(playing(copy.getCurrentAnimator()), "sign_2");
    copy.uninit();
}

TEST_F(CharacterTest, HandSignalsOfASeatedPerson)
{
    initBot("animator = " + seated + "\n");
    CSentPackets network;
    bot.setTransport(&network);
    vehicle.setCanopyOpen(0.0f);
    seat();
    tick();
    ASSERT_EQ(bot.getMotion().getActionState(), BOT_SEATED);
    // Drops whatever seating and the first tick sent, so that the counts below cover the key
    // presses alone.
    network.sent.clear();
    tap("BC_SIGNAL_ATTACK");
    EXPECT_EQ(playing(bot.getCurrentAnimator()), "sign_0");
    ASSERT_EQ(network.sent.size(), 1u);
    // The key, the animation and the packet carry the same signal number: 0 here as "sign_0", 2
    // for the next key as "sign_2".
    EXPECT_EQ(network.sent[0], (std::vector<uint8_t>{0, 0}));
    tap("BC_SIGNAL_FLAP_TO_HEAD");
    EXPECT_EQ(playing(bot.getCurrentAnimator()), "sign_2");
    ASSERT_EQ(network.sent.size(), 2u);
    EXPECT_EQ(network.sent[1], (std::vector<uint8_t>{0, 2}));
    // Held without a new press: no further signal.
    hold("BC_SIGNAL_FLAP_TO_HEAD", true);
    tick();
    EXPECT_EQ(network.sent.size(), 2u);
}

TEST_F(CharacterTest, TheWoundedCrewMembersMessageComesOnce)
{
    initBot("GUIHealthMessage = 100\nanimator = " + seated + "\n");
    seat();
    bot.setPlayerControlled(true); // a human crew member aboard
    // Collects, in order, the values of the crew health messages and skips other messages the host
    // has recorded.
    auto healthMessages = [this] {
        std::vector<float> out;
        for (const auto& [id, value] : host.gui)
            if (id == GUI_MESSAGE_CREW_HEALTH)
                out.push_back(value);
        return out;
    };
    for (float life : {0.6f, 0.4f, 0.3f})
    {
        bot.setLife(life);
        tick(16);
    }
    // Three falling life values give one message between them, so a further loss of life while
    // wounded must not repeat it.
    EXPECT_EQ(healthMessages(), std::vector<float>{100.0f});
    bot.setLife(0.0f);
    tick(16);
    // Death reports the configured number plus one: 100 gives 101.
    EXPECT_EQ(healthMessages(), (std::vector<float>{100.0f, 101.0f}));
    EXPECT_EQ(playing(bot.getCurrentAnimator()), "death");
}

// An event has no value of its own, so each trigger switches the command between 0.85 and 0.8. Two
// events in a row therefore still show up as two changes.
TEST_F(CharacterTest, SoundEventsFlipTheirCommand)
{
    initBot("");
    bot.triggerSoundEvent(0);
    EXPECT_FLOAT_EQ(commandFloat(bot, 5211), 0.85f);
    bot.triggerSoundEvent(0);
    EXPECT_FLOAT_EQ(commandFloat(bot, 5211), 0.8f);
    // The slots end at 23, so this one is ignored and creates no command.
    bot.triggerSoundEvent(24);
    int32_t unused = 0;
    EXPECT_FALSE(bot.getCommandI(5261, &unused));
}

TEST_F(CharacterTest, DirtFollowsTheCarriersRateWithinItsRange)
{
    initBot("");
    seat();
    vehicle.setCommand(CMD_CARRIER_RATE, 0.5f, 0);
    tick(150);
    // Both runs last long enough to reach an end of the range, 1 going up and 0 coming down, where
    // the value has to stop.
    EXPECT_FLOAT_EQ(bot.getDirt(), 1.0f);
    vehicle.setCommand(CMD_CARRIER_RATE, -2.0f, 0);
    tick(50);
    EXPECT_FLOAT_EQ(bot.getDirt(), 0.0f);
    // Goggles come up when the vehicle asks for them (bit 0 of 20012).
    vehicle.setCommandValue(CMD_VEHICLE_CREW_GEAR, 3, 0);
    tick(100);
    EXPECT_GT(bot.getGlassesValue(), 0.99f);
    EXPECT_GT(bot.getArmorValue(), 0.99f);
}

TEST_F(CharacterTest, PublishedArgumentsOfTheFigure)
{
    initBot("ArmorArg = 7\nFaceArg = 8\nFacePhase = 0.25\nGunVisArg = 9\nDirtArg = 333\n"
            "cloth = 0, scarf, 45, 0.5\nreplicatedarg = 60, 0.5\nanimator = " + free + "\n");
    // The cloth's own argument 45 is expected below with the value of the selected scarf, 0.5.
    bot.selectVariant(0, 0);
    tick();
    TAnimationVals list;
    bot.collectArgValues(list);
    // Gives the first record with the id, or null when the figure did not publish it.
    auto find = [&list](int32_t id) -> const SAnimationVal* {
        for (int i = 0; i < list.size(); ++i)
            if (list[i].m_iId == id)
                return &list[i];
        return nullptr;
    };
    for (int32_t id : {25, 24, 7, 333, 8, 9, 40, 45, 60, 10, 11, 12, 1})
        EXPECT_NE(find(id), nullptr) << id;
    EXPECT_FLOAT_EQ(find(8)->m_fValue, 0.25f);
    EXPECT_FLOAT_EQ(find(9)->m_fValue, 0.015625f); // no gun drawn
    EXPECT_FLOAT_EQ(find(45)->m_fValue, 0.5f);
    EXPECT_EQ(find(45)->m_uFlags, 2);
    EXPECT_FLOAT_EQ(find(60)->m_fValue, 0.5f); // on foot: the default
    EXPECT_EQ(find(60)->m_uFlags, 1);
    EXPECT_EQ(find(333)->m_uFlags, 6);
    // The scarf hangs down: vertical swing 0 at the bottom.
    EXPECT_NEAR(find(11)->m_fValue, 0.0f, 0.01f);
    EXPECT_EQ(find(11)->m_uFlags, ANIMVAL_CYCLIC);
    // The inactive channel 40 of the figure: the controller's value.
    EXPECT_FLOAT_EQ(find(40)->m_fValue, 0.0f);
}

// The figure's own arguments come out in their fixed order around the
// animator's, whichever of them are set: the mask, the glasses, the armour
// and the dirt, then the scarf's three (all three once its phase is set),
// the gun shown and the face, then the cloth and the copied arguments.
struct SFigureArgOrder
{
    const char* config;
    std::vector<int32_t> order;
};

// Joins the character fixture with a parameter, so each configuration starts from a fresh bot.
class FigureArgOrderTest : public CharacterTestOf<>, public ::testing::WithParamInterface<SFigureArgOrder>
{
};

TEST_P(FigureArgOrderTest, TheFiguresArgumentsComeOutInTheirFixedOrder)
{
    // Limits the comparison to the ids under test, since the animator writes arguments of its own.
    // 0 is listed because an argument set to 0 must normally not appear, and the filter would
    // otherwise hide it.
    const std::vector<int32_t> known = {0, 7, 8, 9, 10, 11, 12, 24, 25, 45, 60, 333};
    initBot(std::string(GetParam().config) + "animator = " + free + "\n");
    bot.selectVariant(0, 0);
    tick();
    TAnimationVals list;
    bot.collectArgValues(list);
    std::vector<int32_t> order;
    for (const SAnimationVal& value : list)
        if (std::find(known.begin(), known.end(), value.m_iId) != known.end())
            order.push_back(value.m_iId);
    EXPECT_EQ(order, GetParam().order);
}

// The first case sets the optional arguments and shows the full order. Setting an argument to 0
// leaves it out, and a scarf phase of 0 leaves out all three scarf arguments. With the phase at
// its default, ScarfAxisZArg = 0 is still written, as id 0 between 10 and 12, as the third case
// shows.
INSTANTIATE_TEST_SUITE_P(
    Figures, FigureArgOrderTest,
    ::testing::Values(
        SFigureArgOrder{"ArmorArg = 7\nFaceArg = 8\nGunVisArg = 9\ncloth = 0, scarf, 45, 0.5\nreplicatedarg = 60, 0.5\n",
                        {25, 24, 7, 333, 10, 11, 12, 9, 8, 45, 60}},
        SFigureArgOrder{"OxygenMaskOnFaceArg = 0\nProtectiveGlassesOnEyesArg = 0\nDirtArg = 0\nScarfPhaseArg = 0\n", {}},
        SFigureArgOrder{"OxygenMaskOnFaceArg = 0\nDirtArg = 0\nScarfAxisZArg = 0\nFaceArg = 8\n", {24, 10, 0, 12, 8}},
        SFigureArgOrder{"ProtectiveGlassesOnEyesArg = 0\nScarfPhaseArg = 0\nGunVisArg = 9\nFaceArg = 8\n",
                        {25, 333, 9, 8}}));

// Every one of the person's own arguments configured: all are written, in
// their fixed order after the head's, and a filling again over the list of
// the tick before keeps the same records and layout.
TEST(BotCharacterArguments, EveryConfiguredArgumentIsWrittenInItsFixedOrder)
{
    CBotTestHost host;
    CFGREADER reader;
    const std::string text = "HeadPitchArg = 7\nHeadYawArg = 9\nOxygenMaskOnFaceArg = 20\n"
                             "ProtectiveGlassesOnEyesArg = 21\nArmorArg = 22\nDirtArg = 23\n"
                             "ScarfAxisYArg = 24\nScarfAxisZArg = 25\nScarfPhaseArg = 26\nGunVisArg = 27\n"
                             "FaceArg = 28\nFacePhase = 0.25\n";
    reader.ParseText(text.c_str(), text.size(), "cfg.txt");
    CBotCharacter person{0x1000, 5, &host};
    person.init(&reader, SObjectAttr{});
    TAnimationVals list;
    person.collectArgValues(list);
    std::vector<int32_t> ids;
    for (const SAnimationVal& value : list)
        ids.push_back(value.m_iId);
    // Yaw (9) comes before pitch (7) although the text names pitch first: the order is fixed by
    // the code that fills the list, not by the configuration.
    const std::vector<int32_t> expected = {9, 7, 20, 21, 22, 23, 24, 25, 26, 27, 28};
    ASSERT_GE(ids.size(), expected.size());
    // Compares only the tail, as other records may come before these. The size check above keeps
    // the start of the tail inside the vector.
    EXPECT_EQ(std::vector<int32_t>(ids.end() - static_cast<std::ptrdiff_t>(expected.size()), ids.end()), expected);
    const auto at = [&](int32_t id) {
        return *std::find_if(list.begin(), list.end(), [id](const SAnimationVal& v) { return v.m_iId == id; });
    };
    EXPECT_EQ(at(23).m_uFlags, 6) << "the dirt";
    EXPECT_EQ(at(24).m_uFlags, ANIMVAL_CYCLIC) << "the scarf";
    EXPECT_EQ(at(26).m_uFlags, ANIMVAL_CYCLIC) << "the scarf";
    EXPECT_EQ(at(27).m_uFlags, 2) << "the hand gun";
    EXPECT_FLOAT_EQ(at(28).m_fValue, 0.25f) << "the face";

    // A separate copy is needed, because the second filling writes over the same list.
    const std::vector<SAnimationVal> before(list.begin(), list.end());
    list.rewind();
    person.collectArgValues(list);
    // True when the second filling matched the layout of the first. The byte comparison below then
    // also covers ids, flags and values.
    EXPECT_TRUE(list.finishReplay());
    ASSERT_EQ(list.size(), static_cast<int>(before.size()));
    EXPECT_EQ(std::memcmp(list.data(), before.data(), before.size() * sizeof(SAnimationVal)), 0);
    person.uninit();
}
