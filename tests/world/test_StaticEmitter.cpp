// Static emitters: the play phase (forwards, backwards, looping, stopped
// phase, frozen), removal after the destroy pause, the mission's start and
// stop, the start pulse, the sound strength and the replicated state.
#include "tests/world/WorldTestHost.h"

#include "world/StaticEmitter.h"
#include "world/WorldClasses.h"

#include "objects/GameObjectFactory.h"

#include "platform/net/NetPacket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace SimulationSystem;

namespace
{
// Holds one emitter with its configuration on a test host and plays it by calling simulate
// directly, at 0.02 seconds a tick. The constructor parses the text, marks a replica before init
// and then adds the body to the host; the destructor takes it out of the host before uninit. The
// tests use it to follow the phase, the removal countdown, the start pulse and the sound strength,
// and to pass states from an owner to a copy through a packet. A last test creates the world
// classes by name through the creator table.
struct SEmitter
{
    SEmitter(CWorldTestHost& host, const std::string& text, int32_t gid = 0x1000, bool replica = false)
        : host(host), body(gid, 0, &host)
    {
        reader.ParseText(text.data(), text.size(), "Emitter.txt");
        if (replica)
            body.setNetReplica();
        EXPECT_TRUE(body.init(&reader, SObjectAttr{}));
        host.add(&body);
    }
    ~SEmitter()
    {
        // Removed from the host first, so that the host does not keep a pointer to a body that is
        // about to be destroyed.
        host.objects.erase(body.getGID());
        body.uninit();
    }
    void run(int ticks)
    {
        // Fifty ticks make one second, so 25 ticks carry a one-second emitter halfway.
        for (int i = 0; i < ticks; ++i)
            body.simulate(0.02f);
    }
    float command(int32_t id) const
    {
        // A missing command gives -1, which cannot be mistaken for the strengths and pulses tested
        // here, as those lie between 0 and 1.
        const int i = body.getCommandTable().findIndex(id);
        return i < 0 ? -1.0f : body.getCommandTable().value(i).m_fValue;
    }
    void mission(int32_t action)
    {
        SEffectCommand command;
        command.m_iAction = action;
        // Handlers take the common head, so the command is passed through its m_Head member.
        body.onMissionCommand(0, &command.m_Head);
    }
    CWorldTestHost& host;
    CFGREADER reader;
    CStaticEmitter body;
};
} // namespace

TEST(StaticEmitterTest, ThePhaseRunsOverItsRangeLoopsOrStops)
{
    struct SCase
    {
        const char* config;
        int ticks;
        float phase;
        bool playing;
        bool destroying;
    };
    // Without settings the phase runs from 0 to 1 in one second and removal follows the end. A
    // loop carries the excess over: 110 ticks are 2.2 seconds, which at a duration of 2 is 1.1
    // ranges and so phase 0.1. Run backwards, 55 ticks reach -0.1, which becomes 0.9. A duration
    // of 0 holds the phase instead of dividing by it.
    const SCase cases[] = {
        {"", 0, 0.0f, true, false},
        {"", 25, 0.5f, true, false},
        {"", 51, 1.0f, false, true},                                   // stopped at the end, then removed
        {"destroy_pause = 1\nStoppedPhase = 0.3\n", 0, 0.3f, true, false}, // created playing at the stopped phase
        {"StoppedPhase = 0.3\n", 40, 0.3f, false, true},               // 0.3 + 0.8 passes 1: stops at 0.3
        {"range = 1, 0\n", 25, 0.5f, true, false},                     // backwards
        {"range = 1, 0\nloop = 1\n", 55, 0.9f, true, false},           // back by one range past 0
        {"duration = 2\nloop = 1\n", 110, 0.1f, true, false},
        {"duration = 0\n", 30, 0.0f, true, false},                     // frozen
        {"range = 0.5, 3\n", 0, 0.5f, true, false},                    // clamped into 0..1
    };
    for (const SCase& c : cases)
    {
        CWorldTestHost host;
        SEmitter e(host, c.config);
        e.run(c.ticks);
        // The tolerance allows for the rounding that builds up when many small float steps are
        // added.
        EXPECT_NEAR(e.body.getPhase(), c.phase, 1e-4f) << c.config << " after " << c.ticks;
        EXPECT_EQ(e.body.isPlaying(), c.playing) << c.config;
        EXPECT_EQ(e.body.isDestroying(), c.destroying) << c.config;
    }
}

TEST(StaticEmitterTest, ADustEmitterOfTwoSecondsIsRemoved2Point5SecondsAfterItsCreation)
{
    CWorldTestHost host;
    SEmitter e(host, "destroy_pause = 0.5\n");
    e.body.setDuration(2.0f);
    // The end comes after 100 ticks and the pause takes 25 more, so removal is due around tick
    // 125. Checking at 124 and 126 leaves a tick on either side for float rounding.
    e.run(124);
    EXPECT_FALSE(e.body.isMarkedForRemoval());
    e.run(2);
    EXPECT_TRUE(e.body.isMarkedForRemoval());
    // A replica counts down too but waits for its owner's removal.
    SEmitter copy(host, "destroy_pause = 0.5\n", 0x1001, true);
    copy.body.setDuration(2.0f);
    // 200 ticks are 4 seconds, well past the 2.5 after which an owner would have been marked.
    copy.run(200);
    EXPECT_TRUE(copy.body.isDestroying());
    EXPECT_FALSE(copy.body.isMarkedForRemoval());
}

TEST(StaticEmitterTest, MissionCommandsStartAndStopAndALoopIgnoresRepeats)
{
    CWorldTestHost host;
    SEmitter e(host, "loop = 1\nStoppedPhase = 0.2\n");
    // Removal at the end is switched off, as this emitter is stopped and started several times.
    e.body.setDestroyAtEnd(false);
    EXPECT_FLOAT_EQ(e.body.getStartPulse(), 0.75f); // never restarted
    e.mission(EFFECT_ACTION_STOP);
    EXPECT_FALSE(e.body.isPlaying());
    EXPECT_FLOAT_EQ(e.body.getPhase(), 0.2f);
    // The pulse is 0 while stopped. The next start gives 1.0, which differs from the 0.75 it was
    // created with, so a restart can be told from the play before it.
    EXPECT_FLOAT_EQ(e.body.getStartPulse(), 0.0f);
    e.mission(EFFECT_ACTION_STOP); // a stopped loop ignores a stop
    e.mission(EFFECT_ACTION_START);
    EXPECT_TRUE(e.body.isPlaying());
    EXPECT_FLOAT_EQ(e.body.getStartPulse(), 1.0f);
    e.run(10);
    const float phase = e.body.getPhase();
    // Had the command restarted the loop, the phase would have jumped back after these ten ticks.
    e.mission(EFFECT_ACTION_START); // a second start keeps the phase
    EXPECT_FLOAT_EQ(e.body.getPhase(), phase);
    e.mission(7); // other actions: nothing
    EXPECT_TRUE(e.body.isPlaying());
    // Successive starts alternate the pulse: 1.0, 0.75, 1.0.
    e.mission(EFFECT_ACTION_STOP);
    e.mission(EFFECT_ACTION_START);
    EXPECT_FLOAT_EQ(e.body.getStartPulse(), 0.75f);
    // Calling setPlaying directly takes part in the same alternation as the mission commands.
    e.body.setPlaying(false);
    e.body.setPlaying(true);
    EXPECT_FLOAT_EQ(e.body.getStartPulse(), 1.0f);
    EXPECT_TRUE(e.body.isStateChanged());
}

TEST(StaticEmitterTest, TheSoundStrengthFadesOverTheFirstPlayAndThePulseIsCommand5397)
{
    CWorldTestHost host;
    // The duration of 10 seconds keeps the emitter playing throughout, so the strength falls
    // because of SoundTime and not because of a stop.
    SEmitter e(host, "soundscript = dust\nSoundStrength = 0.8\nSoundTime = 0.5\nduration = 10\n");
    ASSERT_NE(e.body.getSoundObject(), nullptr);
    e.run(1);
    EXPECT_NEAR(e.command(CMD_EMITTER_SOUND_STRENGTH), 0.8f, 1e-5f);
    e.run(12); // 0.5 - 0.24 s left
    // The strength falls in a straight line with the time left. The first tick still showed the
    // full 0.8, so 13 ticks have used up 12 steps: 0.8 * 0.26 / 0.5 = 0.416.
    EXPECT_NEAR(e.command(CMD_EMITTER_SOUND_STRENGTH), 0.8f * 0.26f / 0.5f, 1e-4f);
    e.run(20);
    // 33 ticks are 0.66 seconds, past the sound time, and the strength stays at 0 instead of going
    // negative.
    EXPECT_FLOAT_EQ(e.command(CMD_EMITTER_SOUND_STRENGTH), 0.0f);
    EXPECT_FLOAT_EQ(e.command(CMD_EMITTER_START_PULSE), 0.75f);
}

TEST(StaticEmitterTest, TheStateRoundTripsAndAChangedPlayingIsAppliedLast)
{
    CWorldTestHost host;
    SEmitter owner(host, "range = 0.2, 0.9\nduration = 3\n");
    const double at[3] = {5, 12.5, 7};
    owner.body.setPosition(at);
    EXPECT_DOUBLE_EQ(owner.body.getStaticTransform().matrix[13], 12.5); // stands at the point's height
    owner.run(30);
    owner.body.setDestroyAtEnd(false);
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    owner.body.writeStaticState(&packet);
    packet.close();
    EXPECT_EQ(packet.size(), kEmitterStateSize);

    // The copy has an empty configuration, so a duration of 3 or a range start of 0.2 can only
    // have come from the packet.
    SEmitter copy(host, "", 0x1001, true);
    copy.body.readStaticState(&packet);
    EXPECT_FLOAT_EQ(copy.body.getPhase(), owner.body.getPhase());
    EXPECT_FLOAT_EQ(copy.body.getDuration(), 3.0f);
    EXPECT_FLOAT_EQ(copy.body.getRangeStart(), 0.2f);
    EXPECT_FALSE(copy.body.getDestroyAtEnd());
    EXPECT_DOUBLE_EQ(copy.body.getStaticTransform().matrix[13], 12.5);

    // Playing changed: applied through setPlaying after the fields.
    owner.body.setPlaying(false);
    packet.open();
    owner.body.writeStaticState(&packet);
    packet.close();
    copy.body.readStaticState(&packet);
    EXPECT_FALSE(copy.body.isPlaying());
    // 0.2 is the range start the copy received; the range of its own configuration starts at 0.
    // The stop must therefore come after the fields.
    EXPECT_FLOAT_EQ(copy.body.getPhase(), 0.2f);

    // A state cut short changes nothing.
    SEmitter other(host, "", 0x1002, true);
    CNetPacket cut{SNetPacketHeader{}};
    cut.open();
    // Only the last byte, the playing flag, is left out. The range start is complete in the packet
    // and still must not be applied.
    cut.add(packet.size() - 1, packet.data());
    cut.close();
    other.body.readStaticState(&cut);
    EXPECT_FLOAT_EQ(other.body.getRangeStart(), 0.0f);
}

// The bytes of a state after the body's, one field after another: phase,
// duration, destroy pause, range start and end (floats), then the loop,
// destroy-at-end and playing bytes. Read and written again unchanged.
TEST(StaticEmitterTest, TheStateIsReadAndWrittenInItsFixedOrder)
{
    struct SCase
    {
        float phase, duration, pause, start, end;
        uint8_t loop, destroyAtEnd;
    };
    // The values within a case differ, so two swapped fields would show, and all of them are exact
    // in binary, which allows plain equality below.
    const SCase cases[] = {{0.25f, 4.0f, 1.5f, 0.125f, 0.75f, 1, 0}, {0.5f, 2.0f, 3.5f, 0.375f, 0.625f, 0, 1}};
    CWorldTestHost host;
    for (const SCase& c : cases)
    {
        SEmitter owner(host, "");
        CNetPacket sent{SNetPacketHeader{}};
        sent.open();
        // The qualified call writes only the base body's part; the override would add the
        // emitter's own fields, which are appended by hand here.
        owner.body.CStaticBody::writeStaticState(&sent);
        for (float v : {c.phase, c.duration, c.pause, c.start, c.end})
            sent.add(v);
        // The elements are all uint8_t, so each takes one byte in the packet. The playing byte is
        // 1 to match the copy, which was created playing, and so causes no change of playing.
        for (uint8_t v : {c.loop, c.destroyAtEnd, uint8_t{1}})
            sent.add(v);
        sent.close();

        SEmitter copy(host, "", 0x1001, true);
        copy.body.readStaticState(&sent);
        // Nothing may be left over: the reader takes exactly the bytes that were written.
        EXPECT_EQ(sent.remaining(), 0u);
        EXPECT_EQ(copy.body.getPhase(), c.phase);
        EXPECT_EQ(copy.body.getDuration(), c.duration);
        EXPECT_EQ(copy.body.getDestroyPause(), c.pause);
        EXPECT_EQ(copy.body.getRangeStart(), c.start);
        EXPECT_EQ(copy.body.getRangeEnd(), c.end);
        EXPECT_EQ(copy.body.isLooping(), c.loop != 0);
        EXPECT_EQ(copy.body.getDestroyAtEnd(), c.destroyAtEnd != 0);
        EXPECT_TRUE(copy.body.isPlaying());

        CNetPacket back{SNetPacketHeader{}};
        back.open();
        copy.body.writeStaticState(&back);
        EXPECT_EQ(std::vector<uint8_t>(back.data(), back.data() + back.size()),
                  std::vector<uint8_t>(sent.data(), sent.data() + sent.size()));
    }
}

TEST(WorldClassesTest, TheWorldClassesAreCreatableByName)
{
    // Registration has to come first, because the lookup below goes through the creator table.
    registerWorldClasses();
    CWorldTestHost host;
    for (const char* name : {"CStaticEmitter", "CTerrainArray", "CStaticExplosions", "CCloudSky"})
    {
        const auto& table = getCreatorTable();
        auto found = std::find_if(table.begin(), table.end(), [name](const auto& e) { return e.first == name; });
        ASSERT_NE(found, table.end()) << name;
        std::unique_ptr<CCreator> creator = found->second();
        CGameObject* object = creator->create(name, &host, 0x4000, 0);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_NE(std::string(object->getRuntimeClassName()).find(name), std::string::npos);
        // The object goes back to the creator that made it and is not deleted here.
        EXPECT_TRUE(creator->destroy(object));
    }
}
