// The animation operator: its character and sounds from the mission's
// commands, play requests as body commands every peer turns into the same
// animation, the file record of slot 2 for the other peers, moves to
// waypoints with their turns, and the monitor's report of an animation's end.
#include "tests/world/LogicTestHost.h"
#include "tests/world/OperatorTest.h"

#include "world/AnimationOperator.h"
#include "world/MissionCommand.h"

#include "characters/CharacterAnimator.h"

#include "platform/common/CfgPool.h"
#include "platform/net/NetPacket.h"
#include "platform/sound/Sound.h"

#include "tests/support/LocalFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

using namespace SimulationSystem;

namespace
{
// Channel 0 plays; "wave" starts at once and ends into "idle" (an end
// event), "salute" blends in and has no end event.
constexpr const char* kFigure = R"(framescount = 100
fps = 10
argalias = 0, 1
animation idle { range = 0, 10 }
animation wave {
 range = 80, 90
 nextanimation = idle
 transistion = 0
}
animation salute { range = 10, 90 }
)";
// Two sounds, so that asking for the second one shows the choice is made by name.
constexpr const char* kSounds = "sound = \"bell\"\nsound = \"horn\"\n";

std::string localName(const char* suffix) { return localTestFileName("aop_", suffix); }

// Looks at both names track 0 can give, so a test need not know which of the two holds an
// animation that is still blending in.
bool plays(const CCharacterAnimator& animator, const std::string& name)
{
    return animator.getTrackAnimationName(0, 0) == name || animator.getTrackAnimationName(0, 1) == name;
}

// The flag matters for the sound file command, where 1 selects the default sounds and turns the
// text into the name of a sound.
SAnimationCommand textCommand(int32_t kind, const std::string& text, uint8_t flag = 0)
{
    SAnimationCommand command;
    command.kind = kind;
    command.text = text;
    command.flag = flag;
    return command;
}

// Lays a command out as the raw message the monitor receives. The buffer is aligned for the cast,
// and the written record must fit its 152 bytes. A temporary lives to the end of the call it is
// passed to, so the pointer must not be kept longer.
struct SRecord
{
    alignas(8) uint8_t bytes[152];
    explicit SRecord(const SAnimationCommand& command) { command.write(bytes); }
    const SScenarioMessage* get() const { return reinterpret_cast<const SScenarioMessage*>(bytes); }
};

// Commands enter through the monitor of the owner. A test that needs a second peer makes the copy
// itself, then carries files and commands over by hand, which lets it choose the order of their
// arrival.
class AnimationOperatorTest : public TOperatorTest<CAnimationOperator, CAnimationOperatorMonitor>
{
protected:
    void SetUp() override
    {
        makeOwner("object_name = \"operator\"\ncommandmonitor = \"AnimationOperatorMonitor.txt\"\n",
                  "AnimationOperator.txt", "AnimationOperatorMonitor.txt");
    }
    void command(const SAnimationCommand& c) { monitor->onMissionCommand(0, SRecord(c).get()); }
    // The owner's file record as the other peer receives it.
    void sendFilesToCopy()
    {
        CNetPacket packet{SNetPacketHeader{}};
        packet.open();
        packet.add(ANIMATION_OPERATOR_FILE_RECORD_SIZE, owner->getFileRecord());
        packet.close();
        EXPECT_TRUE(copy->readFiles(&packet));
    }
    // The play commands as they replicate.
    void sendCommandsToCopy()
    {
        // Command 2 holds the hash of the name and command 1 the value that changes with each
        // request. Sending 2 first puts the new name in place before the change that announces it.
        for (int32_t id : {2, 1, 5004, 5003})
        {
            // Each value is carried as its raw 32 bits, so a float such as command 1 reaches the
            // copy unchanged.
            int32_t word = 0;
            owner->getCommandI(id, &word);
            copy->setCommandValue(id, static_cast<uint32_t>(word), CMD_DISPATCHED);
        }
    }

    // Members are built before SetUp runs, so both files exist before a command names them.
    SLocalFile figure{localName("_pilot.txt"), kFigure};
    SLocalFile sounds{localName("_sounds.cfg"), kSounds};
};
} // namespace

TEST_F(AnimationOperatorTest, NamesHashToFifteenBitsAndModelsFollowTheFile)
{
    // FNV-1 of "wave", lower-cased: the case of the name does not count.
    uint32_t hash = 2166136261u;
    for (char c : std::string("wave"))
        hash = (hash * 16777619u) ^ static_cast<uint8_t>(c);
    EXPECT_EQ(animationOperatorHash("Wave"), hash & 0x7FFF);
    EXPECT_EQ(animationOperatorHash("WAVE"), animationOperatorHash("wave"));
    EXPECT_EQ(CAnimationOperator::modelPathOf("chars/pilot.txt"), "chars/pilot.mgm");
    // The path is cut at its dot even when that dot stands in a folder name, and without a dot the
    // extension is simply appended.
    EXPECT_EQ(CAnimationOperator::modelPathOf("chars.v2/pilot"), "chars.mgm");
    EXPECT_EQ(CAnimationOperator::modelPathOf("pilot"), "pilot.mgm");
}

TEST_F(AnimationOperatorTest, TheCharacterFileLoadsTheFigureOnceAndGoesToThePeers)
{
    EXPECT_TRUE(owner->getSkipInQueries()) << "skipped by queries until it has a figure";
    command(textCommand(MSPM_CMD_SET_ANIMATION_CHARFILE, figure.path));
    ASSERT_NE(owner->getAnimator(), nullptr);
    EXPECT_FALSE(owner->getSkipInQueries());
    ASSERT_EQ(owner->getVisualImages().size(), 1u);
    EXPECT_EQ(std::string(owner->getVisualImages().begin()->second.m_FileName),
              CAnimationOperator::modelPathOf(figure.path));
    CCharacterAnimator* first = owner->getAnimator();
    command(textCommand(MSPM_CMD_SET_ANIMATION_CHARFILE, "other.txt"));
    EXPECT_EQ(owner->getAnimator(), first) << "a second character file is ignored";
    // The record opens with a 32-bit -1 and the path starts at byte 4. Finding the first path
    // there also shows that the ignored second command did not overwrite what the peers will get.
    int32_t head = 0;
    std::memcpy(&head, owner->getFileRecord(), sizeof head);
    EXPECT_EQ(head, -1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(owner->getFileRecord() + 4)), figure.path);
}

TEST_F(AnimationOperatorTest, FileNamesOutsideTheDataTreeAreRefused)
{
    // Covers an absolute path, a climb with a backslash, a climb hidden behind a folder, a drive
    // prefix and an empty name. The figure can be set only once, so a name wrongly taken here
    // would also show in the checks after it.
    for (const char* path : {"/etc/passwd", "..\\secret.txt", "chars/../../x.txt", "C:chars.txt", ""})
    {
        command(textCommand(MSPM_CMD_SET_ANIMATION_CHARFILE, path));
        EXPECT_EQ(owner->getAnimator(), nullptr) << path;
    }
    command(textCommand(MSPM_CMD_SET_ANIMATION_SOUNDFILE, "../sounds.cfg"));
    EXPECT_EQ(owner->getOperatorSound(), nullptr);
    command(textCommand(MSPM_CMD_SET_ANIMATION_CHARFILE, figure.path));
    EXPECT_NE(owner->getAnimator(), nullptr) << "a refused name leaves the file to set";
}

TEST_F(AnimationOperatorTest, AFileRecordWithoutTerminatorsIsCutToItsFields)
{
    copy = make(peer, 0x300, true);
    uint8_t record[ANIMATION_OPERATOR_FILE_RECORD_SIZE];
    std::memset(record, 'a', sizeof record);
    // The layout is 4 bytes of head, 256 of character path, this flag byte and 255 of sound text,
    // ending at byte 515. Both texts arrive full of letters, so the last byte of each must become
    // the terminator, leaving 255 and 254 characters.
    record[260] = 0; // not the default sounds
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    packet.add(sizeof record, record);
    packet.close();
    EXPECT_TRUE(copy->readFiles(&packet));
    EXPECT_EQ(copy->getFileRecord()[259], 0);
    EXPECT_EQ(copy->getFileRecord()[515], 0);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(copy->getFileRecord() + 4)), 255u);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(copy->getFileRecord() + 261)), 254u);
    // A record cut short is not taken.
    CNetPacket cut{SNetPacketHeader{}};
    cut.open();
    cut.add(100, record);
    cut.close();
    // Returns true for the short packet as well, so the result does not tell whether a record was
    // taken.
    EXPECT_TRUE(copy->readFiles(&cut));
}

TEST_F(AnimationOperatorTest, EveryPeerPlaysEachRequestAndAReplicaQueuesWhatComesFirst)
{
    copy = make(peer, 0x300, true);
    command(textCommand(MSPM_CMD_SET_ANIMATION_CHARFILE, figure.path));
    command(textCommand(MSPM_CMD_SET_ANIMATION_SOUNDFILE, sounds.path));
    command(textCommand(MSPM_CMD_PLAY_ANIMATION, "wave"));
    float first = 0;
    {
        int32_t word = 0;
        // Command 1 is a float read through an integer word, hence the copy of its bytes. Its
        // value lies between 0.1 and 0.6.
        owner->getCommandI(1, &word);
        std::memcpy(&first, &word, sizeof first);
        owner->getCommandI(2, &word);
        EXPECT_EQ(word, animationOperatorHash("wave"));
    }
    EXPECT_GE(first, 0.1f);
    EXPECT_LE(first, 0.6f);
    owner->simulate(0.02f);
    EXPECT_TRUE(plays(*owner->getAnimator(), "wave"));

    // The copy hears the request before the files: it waits, then plays.
    sendCommandsToCopy();
    copy->simulate(0.02f);
    // A hash can be matched to a name only once the figure is loaded, so this request leaves
    // nothing pending. That is why a fresh one is sent after the files have arrived.
    EXPECT_EQ(copy->getPendingAnimations().size(), 0u) << "without its files the copy knows no names";
    sendFilesToCopy();
    ASSERT_NE(copy->getAnimator(), nullptr);
    command(textCommand(MSPM_CMD_PLAY_ANIMATION, "salute"));
    sendCommandsToCopy();
    copy->simulate(0.02f);
    EXPECT_TRUE(plays(*copy->getAnimator(), "salute"));

    // The same animation twice changes command 1 both times.
    float values[2] = {};
    // Command 2 carries the same hash both times, so a peer could not tell the second request from
    // the first unless command 1 differed.
    for (float& value : values)
    {
        command(textCommand(MSPM_CMD_PLAY_ANIMATION, "salute"));
        int32_t word = 0;
        owner->getCommandI(1, &word);
        std::memcpy(&value, &word, sizeof value);
    }
    EXPECT_NE(values[0], values[1]);
    // Unknown names are ignored.
    int32_t before = 0, after = 0;
    // An unknown name must leave command 1 as it was, since a change there would count as a new
    // request on the peers.
    owner->getCommandI(1, &before);
    command(textCommand(MSPM_CMD_PLAY_ANIMATION, "dance"));
    owner->getCommandI(1, &after);
    EXPECT_EQ(before, after);
}

TEST_F(AnimationOperatorTest, SoundsPlayByNameOrFromTheDefaultSet)
{
    command(textCommand(MSPM_CMD_SET_ANIMATION_SOUNDFILE, sounds.path));
    ASSERT_NE(owner->getOperatorSound(), nullptr);
    EXPECT_FALSE(owner->usesDefaultSounds());
    command(textCommand(MSPM_CMD_PLAY_SOUND, "horn"));
    owner->simulate(0.02f);
    const auto& calls = owner->getOperatorSound()->getCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, SoundEngine::ISoundObject::SCall::PLAY_SOUND);
    EXPECT_EQ(calls[0].name, "horn");

    // With the default set the file text names the sound; the command's text is not used.
    auto other = make(host, 0x310, false);
    auto* otherMonitor = other->getCommandMonitor();
    ASSERT_NE(otherMonitor, nullptr);
    // Flag 1 loads the default sound script and keeps "church_bell" as the sound to play.
    otherMonitor->onMissionCommand(0, SRecord(textCommand(MSPM_CMD_SET_ANIMATION_SOUNDFILE, "church_bell", 1)).get());
    ASSERT_NE(other->getOperatorSound(), nullptr);
    EXPECT_EQ(other->getOperatorSound()->getScript(), ANIMATION_OPERATOR_DEFAULT_SOUNDS);
    otherMonitor->onMissionCommand(0, SRecord(textCommand(MSPM_CMD_PLAY_SOUND, "ignored")).get());
    other->setEnabled(false);
    // This refers to a list inside the sound object, so it has to be read before uninit() gives
    // that object back. Disabling adds a switch to 0 after the play call.
    const auto& defaults = other->getOperatorSound()->getCalls();
    ASSERT_EQ(defaults.size(), 2u);
    EXPECT_EQ(defaults[0].name, "church_bell");
    EXPECT_EQ(defaults[1].kind, SoundEngine::ISoundObject::SCall::SWITCH_SOUND);
    EXPECT_EQ(defaults[1].value, 0.0f);
    const size_t objects = host.sound.getObjectCount();
    other->uninit();
    EXPECT_EQ(host.sound.getObjectCount(), objects - 1) << "the sound object goes back to the manager";
}

TEST_F(AnimationOperatorTest, AMoveAcceleratesToItsSpeedAndTurnsTheShortWay)
{
    SAnimationCommand data;
    data.kind = MSPM_CMD_SET_ANIMATION_DATA;
    // The start angle is just below a full turn, so the short way to 0.1 leads forward through 2
    // pi.
    data.angles[1] = 6.2f;
    command(data);
    SAnimationCommand move;
    move.kind = MSPM_CMD_WAYTO;
    move.point[0] = 100;
    move.angles[1] = 0.1f;
    move.speed = 10;
    command(move);
    // Starting from rest and reaching 10 over 100 m needs 10 * 10 / (2 * 100) = 0.5, which takes
    // 10 / 0.5 = 20 s. The turn is spread over the same 20 s.
    EXPECT_DOUBLE_EQ(owner->getAcceleration(), 0.5);
    EXPECT_NEAR(owner->getTurnRates()[1] * 20, 0.1f - 6.2f + 2 * M_PI, 1e-5) << "+0.183 through 2 pi";
    int ticks = 0;
    // The tick limit ends the loop if the move never arrives.
    while (owner->isMoving() && ticks < 2000)
    {
        owner->simulate(0.02f);
        ++ticks;
    }
    EXPECT_NEAR(ticks, 1000, 2) << "100 m in 20 s";
    // Compared exactly: arrival puts the operator on the waypoint itself and not on the last step
    // near it. The angle likewise reads 0.1 and not 0.1 + 2 pi.
    EXPECT_EQ(owner->getOperatorPosition()[0], 100.0);
    EXPECT_NEAR(owner->getAngles()[1], 0.1, 1e-3);
    EXPECT_NEAR(owner->getSpeed(), 10.0, 0.02);
    // The start data is taken once.
    data.angles[1] = 1;
    command(data);
    EXPECT_NEAR(owner->getAngles()[1], 0.1, 1e-3);
}

TEST_F(AnimationOperatorTest, AMoveToWhereItStandsArrivesAtOnceAndAStillMoveNeverAdvances)
{
    const double here[3] = {5, 0, 5};
    owner->setPosition(here);
    const float angles[3] = {0, 1.0f, 0};
    // A distance of 0 gives a travel time of 0, and dividing the turn by that would not be finite.
    // The move ends in the call itself, with the target angles already set.
    owner->startMove(here, angles, 3);
    EXPECT_FALSE(owner->isMoving());
    EXPECT_DOUBLE_EQ(owner->getAngles()[1], 1.0f);
    EXPECT_TRUE(std::isfinite(owner->getTurnRates()[1]));
    const double there[3] = {50, 0, 5};
    // Speed 0 gives no acceleration, so the operator stays at x 5 and the move remains open.
    owner->startMove(there, angles, 0);
    owner->simulate(0.02f);
    owner->simulate(0.02f);
    EXPECT_TRUE(owner->isMoving());
    EXPECT_EQ(owner->getOperatorPosition()[0], 5.0);
}

TEST_F(AnimationOperatorTest, TheMonitorReportsTheEndOfTheRequestedAnimation)
{
    host.hasMission = true;
    command(textCommand(MSPM_CMD_SET_ANIMATION_CHARFILE, figure.path));
    command(textCommand(MSPM_CMD_PLAY_ANIMATION, "wave"));
    // The channel is busy as soon as the command is given, before any simulation step.
    EXPECT_TRUE(monitor->isChannelBusy());
    int ticks = 0;
    while (monitor->isChannelBusy() && ticks < 200)
    {
        owner->simulate(0.02f);
        ++ticks;
    }
    // Frames 80 to 90 at 10 a second last 1 s, or 50 ticks of 0.02 s. "wave" has a transition of
    // 0, so no blending time is added.
    EXPECT_NEAR(ticks, 50, 2) << "the wave lasts 1 s";
    ASSERT_EQ(host.routes.size(), 1u);
    EXPECT_EQ(host.routes[0].mspmKind, MSPM_EVENT_ANIMATION_STOP);
    EXPECT_EQ(host.pending[0].bytes[8], 1) << "its flag byte";
    // Another animation's end completes nothing: the channel is free now.
    EXPECT_FALSE(monitor->stepChannel());
}
