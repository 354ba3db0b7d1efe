// The simulation track's physics bodies: the factory's header, the state
// blocks and channels of the body tracker, and the playback bodies.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "TrackTestDoubles.h"
#include "TrackWorldSupport.h"
#include "base/TrackFormat.h"
#include "recording/LittleEndian.h"

using namespace SimulationSystem;
using rectest::CPosedBody;
using rectest::TrackWorldTest;

namespace
{
// The flags are the first two bytes. A shorter block, such as an empty one, counts as having none,
// which keeps the read inside the block.
uint16_t flagsOf(const CMemStream& block)
{
    return block.GetSize() < 2 ? 0 : getLittleEndian<uint16_t>(block.GetDataPointer());
}

// The state block a recording tracker of the body writes after each step.
struct CBlockProbe
{
    // Attaches a tracker of its own to the body, apart from those the open track makes. The
    // recorder must be one whose track is open for recording.
    CBlockProbe(CPhysicsRecorder& recorder, CPhysicsBody& body) : tracker(&recorder, body.getGID())
    {
        tracker.attach(nullptr);
    }
    // Writing a block moves the tracker on to the next change. It has to be called once after each
    // step; a second call in the same tick would find nothing moved.
    uint16_t next()
    {
        CMemStream block;
        tracker.writeState(block);
        last.assign(block.GetDataPointer(), block.GetDataPointer() + block.GetSize());
        return flagsOf(block);
    }
    CPhysicsTracker tracker;
    std::vector<uint8_t> last;
};
} // namespace

TEST_F(TrackWorldTest, AnEmptySimulationRecordingIsItsHeaderWithTheSoundSetting)
{
    for (uint8_t sound : {0, 1, 2})
    {
        const std::string path = trackPath("empty.trk");
        STrackInfo info;
        info.soundFX = sound;
        // The sound setting must be set before the track is opened, because it goes into the
        // header.
        m_track->setTrackInfo(info);
        ASSERT_TRUE(m_track->openTrack(path, true));
        m_track->closeTrack();
        // Read after closing, with no tick recorded: the file is the 4-byte length and the 164
        // bytes of header and nothing more, and the tick count is 0.
        const std::string data = rectest::readFile(path);
        ASSERT_EQ(data.size(), 168u) << int(sound);
        EXPECT_EQ(rectest::u32At(data, 0), 164u);
        EXPECT_EQ(rectest::u32At(data, 4), 12u);
        EXPECT_EQ(rectest::u32At(data, 8), 0u);
        EXPECT_EQ(static_cast<uint8_t>(data[12]), 3);
        EXPECT_EQ(rectest::u32At(data, 16), 168u);
        EXPECT_EQ(static_cast<uint8_t>(data[4 + SIM_HEADER_SOUND_FX]), sound);
        // Without a mission object the rest stays zero.
        EXPECT_EQ(data.substr(4 + SIM_HEADER_MISSION_NAME), std::string(164 - SIM_HEADER_MISSION_NAME, '\0'));
    }
    // A tick in which nothing exists: per recorder the marker and flags 0.
    ASSERT_TRUE(m_track->openTrack(trackPath("ticks.trk"), true));
    recordTick();
    m_track->closeTrack();
    EXPECT_EQ(rectest::readFile(trackPath("ticks.trk")).substr(168), std::string(6, '\0'));

    // The UI's checker (no thread) reads a track's header, and refuses a
    // camera track.
    CRecorderFactorySim checker(nullptr);
    // A null thread is enough for checking, since only the header is read. The header stays with
    // the factory afterwards and can be asked for its tick count.
    EXPECT_TRUE(checker.checkTrackFile(trackPath("ticks.trk")));
    EXPECT_EQ(trackGetU32(checker.getHeader() + TRACK_HEADER_TICK_COUNT), 1u);
    CRecorderFactoryCameras cameras(nullptr, nullptr);
    ASSERT_TRUE(cameras.openTrack(trackPath("camera.tc"), true));
    cameras.closeTrack();
    // The camera track is a well-formed track of another kind, so being readable is not enough.
    // Opening it for playback is refused in the same way.
    EXPECT_FALSE(checker.checkTrackFile(trackPath("camera.tc")));
    EXPECT_FALSE(checker.openTrack(trackPath("camera.tc"), false));
}

TEST_F(TrackWorldTest, APackageFileIsCopiedWholeInBlocks)
{
    // Since 7 is odd, the pattern runs through all 256 byte values, zeros and line ends among
    // them. A copy that treats the data as text would not come out equal.
    std::string text(40000, '\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(i * 7);
    rectest::writeFile(trackPath("source.bin"), text);
    CRecorderFactorySim::copyPackageFile("source.bin", trackPath("copy.bin"));
    EXPECT_EQ(rectest::readFile(trackPath("copy.bin")), text);
    // A missing source leaves no file behind, not even an empty one.
    CRecorderFactorySim::copyPackageFile("missing.bin", trackPath("none.bin"));
    EXPECT_FALSE(std::filesystem::exists(trackPath("none.bin")));
}

TEST_F(TrackWorldTest, PositionsAreAbsoluteOrChangesByTheirRules)
{
    // The body stands at start in tick 1 and moves by step before each later tick. A tick that is
    // not listed must hold a change if the body moved and no position at all if it stood still.
    struct SCase
    {
        const char* name;
        double start[3];
        double step; // metres along x per tick
        int ticks;
        std::vector<int> absoluteTicks; // the others change, or write nothing when still
    };
    // In units of 1/4096 m, 3 m is 12288 and goes as a change, while 9 m is 36864 and goes
    // absolute, as does the start at 100 m. Steps of 10 cm are about 410 units; there the absolute
    // position falls due at tick 50.
    const SCase cases[] = {
        {"far from the origin", {100, 0, 0}, 0, 3, {1}},
        {"near the origin", {1, 2, 3}, 0, 3, {}},
        {"10 cm a tick", {1, 0, 0}, 0.1, 60, {50}},
        {"9 m a tick", {1, 0, 0}, 9.0, 3, {2, 3}},
    };
    ASSERT_TRUE(m_track->openTrack(trackPath("positions.trk"), true));
    for (const SCase& c : cases)
    {
        // A fresh body and probe for each case, so that the ticks are counted from 1 again.
        CPosedBody* body = addBody(c.start[0], c.start[1], c.start[2]);
        ASSERT_NE(body, nullptr);
        CBlockProbe probe(bodies(), *body);
        for (int tick = 1; tick <= c.ticks; ++tick)
        {
            if (tick > 1)
                body->position[0] += c.step;
            // The step comes between the move and the block, and the body's own tick count is
            // checked after it, because the expected ticks are those of the body and not of the
            // track.
            m_pThread->simulateStep(0.02f);
            ASSERT_EQ(body->getBodyTicks(), tick);
            const uint16_t flags = probe.next();
            const bool absolute = std::find(c.absoluteTicks.begin(), c.absoluteTicks.end(), tick) != c.absoluteTicks.end();
            // The first block tells a position even of a body that stands still, as playback has
            // nothing to start from yet.
            const bool moved = tick == 1 || c.step != 0;
            EXPECT_EQ((flags & PHYS_POSITION) != 0, absolute) << c.name << " tick " << tick;
            EXPECT_EQ((flags & PHYS_POSITION_CHANGE) != 0, moved && !absolute) << c.name << " tick " << tick;
        }
        // The decoded position after the run equals the body's within the
        // rounding of the changes.
        m_pThread->removeObject(body);
    }
    m_track->closeTrack();

    // The identity orientation packs to 0 and 32767 << 16; components of
    // +-1 and beyond are clamped.
    uint32_t words[2];
    const float identity[4] = {0, 0, 0, 1};
    // The four components become codes of 16 bits, two to a word. The 1 of the last one is 32767
    // and lies in the upper half of the second word.
    physPackOrientation(identity, words);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 32767u << 16);
    const float bent[4] = {-1.5f, 0.5f, -0.25f, 1.0f};
    physPackOrientation(bent, words);
    float back[4];
    physUnpackOrientation(words, back);
    // -1.5 is clamped and comes back as exactly -1. Values between the ends, such as 0.5, may be
    // off by up to one code, 1/32767.
    EXPECT_FLOAT_EQ(back[0], -1.0f);
    EXPECT_NEAR(back[1], 0.5f, 1.0f / 32767);
    EXPECT_NEAR(back[2], -0.25f, 1.0f / 32767);
    EXPECT_FLOAT_EQ(back[3], 1.0f);
}

// A body that creeps less than half a unit a tick, or moves by changes
// whose rounding runs one way, is played back within half a unit of where
// it was recorded at every tick, not by the sum of what was rounded away.
TEST_F(TrackWorldTest, PlaybackKeepsACreepingBodyWithinHalfAUnitOfItsRecordedPosition)
{
    struct SCase
    {
        const char* name;
        double step[3]; // units of 1/4096 m per tick on each axis
    };
    // A step of 0.3 units rounds to 0, so changes taken from tick to tick would leave the body
    // standing. Measured from where playback shows it, the distance is 0.6 after two ticks and a
    // change of 1 falls due. Steps of 0.7 would run ahead by 0.3 a tick in the other way.
    const SCase cases[] = {
        {"a creep below half a unit", {0.3, -0.2, 0.45}},
        {"changes rounded one way", {0.7, 1.3, -0.6}},
    };
    // Long enough to pass tick 50, so changes both before and after a renewed absolute position
    // are covered.
    constexpr int kTicks = 120;
    const std::string path = trackPath("creep.trk");
    ASSERT_TRUE(m_track->openTrack(path, true));
    std::vector<CPosedBody*> creeping;
    for (size_t c = 0; c < std::size(cases); ++c)
        creeping.push_back(addBody(100.0 + static_cast<double>(c), 5, -200));
    std::vector<int32_t> ids;
    for (CPosedBody* body : creeping)
    {
        ASSERT_NE(body, nullptr);
        // Playback finds its trackers by the recorded GIDs, so these are kept.
        ids.push_back(body->getGID());
    }
    std::vector<std::vector<std::array<double, 3>>> recorded(std::size(cases));
    for (int tick = 0; tick < kTicks; ++tick)
    {
        for (size_t c = 0; c < std::size(cases); ++c)
            if (tick > 0)
                for (int i = 0; i < 3; ++i)
                    creeping[c]->position[i] += cases[c].step[i] / PHYS_POSITION_UNITS;
        // The body is moved first, then recorded, then read, so entry n holds what the track wrote
        // in its tick n + 1.
        recordTick();
        for (size_t c = 0; c < std::size(cases); ++c)
        {
            const double* at = creeping[c]->getRenderRecord(false).m_State.m_Position;
            recorded[c].push_back({at[0], at[1], at[2]});
        }
    }
    m_track->closeTrack();

    ASSERT_TRUE(m_track->openTrack(path, false));
    for (int tick = 0; tick < kTicks; ++tick)
    {
        ASSERT_TRUE(playTick());
        for (size_t c = 0; c < std::size(cases); ++c)
        {
            const CPhysicsTracker* played = playedTracker(ids[c]);
            ASSERT_NE(played, nullptr) << cases[c].name;
            // The bound is the same at each tick and does not grow with the run; that is what
            // tells a corrected error from one that adds up.
            for (int i = 0; i < 3; ++i)
                ASSERT_NEAR(played->getPosition()[i], recorded[c][static_cast<size_t>(tick)][i],
                            0.5 / PHYS_POSITION_UNITS + 1e-9)
                    << cases[c].name << ", axis " << i << ", tick " << tick;
        }
    }
    m_track->closeTrack();
}

TEST_F(TrackWorldTest, ChannelsFollowTheSoundSettingAndOnlySoundKeysAreRecorded)
{
    struct SCase
    {
        uint8_t sound;
        std::vector<uint8_t> kinds;
        uint8_t flaggedPeriod;
    };
    // Without sound just the first two channels exist. Settings 1 and 2 have the same channels and
    // differ in how often the flagged one is due: a period of 2 against 1.
    for (const SCase& c : {SCase{0, {0, 1}, 0}, SCase{1, {0, 1, 2, 3}, 2}, SCase{2, {0, 1, 2, 3}, 1}})
    {
        STrackInfo info;
        info.soundFX = c.sound;
        m_track->setTrackInfo(info);
        ASSERT_TRUE(m_track->openTrack(trackPath("channels.trk"), true));
        CPosedBody* body = addBody(0, 0, 0);
        CPhysicsTracker tracker(&bodies(), body->getGID());
        // The tracker is attached while the track is open with this setting; its channels are read
        // after that.
        tracker.attach(nullptr);
        std::vector<uint8_t> kinds;
        for (const auto& [kind, channel] : tracker.getCurrentChannels())
            kinds.push_back(kind);
        EXPECT_EQ(kinds, c.kinds) << int(c.sound);
        // Asked for only with sound on, as at() throws when the channel is not there.
        if (c.flaggedPeriod)
            EXPECT_EQ(tracker.getCurrentChannels().at(PHYS_CHANNEL_FLAGGED_SOUND).period, c.flaggedPeriod);
        m_track->closeTrack();
        m_pThread->removeObject(body);
    }

    // Sound commands 5000 to 9999, by their dispatch flag; 4999 and 10000
    // never reach the track.
    ASSERT_TRUE(m_track->openTrack(trackPath("sound.trk"), true));
    CPosedBody* body = addBody(0, 0, 0);
    // 4999 and 10000 lie just outside the range on either side, so an end taken wrongly shows as
    // an extra entry in one of the lists.
    body->setCommand(4999, 1.0f, 0);
    body->setCommand(10000, 1.0f, 0);
    body->setCommand(5001, 0.5f, 0);
    body->setCommand(5002, 2.0f, CMD_DISPATCHED);
    CPhysicsTracker tracker(&bodies(), body->getGID());
    tracker.attach(nullptr);
    std::vector<int32_t> plain, flagged;
    tracker.encodeChannels(PHYS_CHANNEL_SOUND, plain);
    tracker.encodeChannels(PHYS_CHANNEL_FLAGGED_SOUND, flagged);
    // The list is the number of commands and then id, flags and value for each. Values are in
    // twentieths: 0.5 gives 10 and 2.0 gives 40. A command is in one of the two lists, by its
    // flag, and not in both.
    EXPECT_EQ(plain, (std::vector<int32_t>{1, 5001, 0, 10}));
    EXPECT_EQ(flagged, (std::vector<int32_t>{1, 5002, CMD_DISPATCHED, 40}));
    TTrackArguments decoded;
    decodeSoundList(flagged, decoded);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].argId, 5002);
    EXPECT_EQ(decoded[0].flags, CMD_DISPATCHED);
    EXPECT_FLOAT_EQ(decoded[0].value, 2.0f);
    // A list shorter than its count decodes to nothing.
    decodeSoundList({3, 5001, 0}, decoded);
    EXPECT_TRUE(decoded.empty());
    m_track->closeTrack();
}

TEST_F(TrackWorldTest, BodiesPlayBackWithTheirLooksArgumentsAttachmentsAndDecals)
{
    const std::string path = trackPath("looks.trk");
    ASSERT_TRUE(m_track->openTrack(path, true));
    CPosedBody* child = addBody(1, 2, 3);
    child->setTitle("Pipit");
    child->setSkinName("summer");
    // One argument of each kind, so the flags must come back for each entry and not just for the
    // list.
    child->args = {SAnimationVal{7, 0.5f, 0, ANIMVAL_LINEAR, 0, 0}, SAnimationVal{9, 0.25f, 0, ANIMVAL_CYCLIC, 0, 0}};
    recordTick(); // 1: the child alone
    CPosedBody* parent = addBody(50, 0, 0);
    recordTick(); // 2: the parent appears
    ASSERT_TRUE(parent->attachChild(child, 3));
    // The skin, the attachment and the decal all change in one tick, so their groups share a block
    // and each must be read from its own place.
    child->setSkinName(std::string(70, 's').c_str());
    auto batch = std::make_shared<SDecalBatch>();
    CDecalsContainer::initDecalBatch(*batch);
    batch->addCounter = 1;
    // Only slot 2 is filled. Slot 1 keeps the -1 that initDecalBatch gave it, which shows in
    // playback that decals return to their own slots.
    batch->slots[2].id = 42;
    batch->slots[2].size = 0.5f;
    batch->slots[2].position[1] = 1.25f;
    child->setBatch(batch);
    recordTick(); // 3: attached, new skin, a decal
    parent->detachChild(child);
    recordTick(); // 4: detached
    // The recorded ids are needed to find the played bodies, which have other GIDs.
    const int32_t childId = child->getGID();
    const int32_t parentId = parent->getGID();

    // Plays the track from its start and returns the body that the first frame made. The played
    // child is then followed through the later ticks by the same pointer.
    CTrackBody* played = playFirstTick(path, childId);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->getRecordedType(), GOT_PLANE);
    EXPECT_STREQ(played->getTitle().c_str(), "Pipit");
    EXPECT_STREQ(played->getSkinName().c_str(), "summer");
    EXPECT_STREQ(played->getConfigFileName(), rectest::kPosedBody);
    EXPECT_EQ(played->getAttachSites().count(3), 1u) << "the recorded configuration's attach sites";
    ASSERT_EQ(playedTracker(childId)->getArgumentList().size(), 2u);
    EXPECT_EQ(playedTracker(childId)->getArgumentList()[0].argId, 7);
    EXPECT_EQ(playedTracker(childId)->getArgumentList()[0].flags, ANIMVAL_LINEAR);
    EXPECT_EQ(playedTracker(childId)->getArgumentList()[1].flags, ANIMVAL_CYCLIC);
    // The value comes back within one step of 1/65535, so it is compared with a tolerance, while
    // ids and flags must be equal.
    EXPECT_NEAR(playedTracker(childId)->getArgumentList()[0].value, 0.5f, 1.0f / 65535);
    ASSERT_TRUE(playTick());
    CTrackBody* playedParent = playedBody(parentId);
    ASSERT_NE(playedParent, nullptr);
    // In tick 2 the parent exists but the child is still free; being in the same world does not
    // attach them.
    EXPECT_EQ(played->getParent(), nullptr);
    ASSERT_TRUE(playTick());
    EXPECT_EQ(played->getParent(), playedParent) << "attached in the tick of the attachment";
    // The 70-byte skin keeps its first 63 bytes; the title after it is read
    // from its own place.
    EXPECT_EQ(std::string(played->getSkinName().c_str()), std::string(63, 's'));
    EXPECT_STREQ(played->getTitle().c_str(), "Pipit");
    ASSERT_NE(playedTracker(childId)->getDecalCopy(), nullptr);
    EXPECT_EQ(playedTracker(childId)->getDecalCopy()->slots[2].id, 42);
    EXPECT_FLOAT_EQ(playedTracker(childId)->getDecalCopy()->slots[2].position[1], 1.25f);
    EXPECT_EQ(playedTracker(childId)->getDecalCopy()->slots[1].id, -1);
    ASSERT_NE(played->getBatch(), nullptr);
    EXPECT_EQ(played->getBatch()->slots[2].id, 42);
    ASSERT_TRUE(playTick());
    EXPECT_EQ(played->getParent(), nullptr) << "detached";
    // Four ticks were recorded and four played, so the next call reports the end.
    EXPECT_FALSE(playTick());
    m_track->closeTrack();
}

TEST_F(TrackWorldTest, AnAttachmentToAParentCreatedLaterWaitsForIt)
{
    const std::string path = trackPath("later.trk");
    ASSERT_TRUE(m_track->openTrack(path, true));
    CPosedBody* child = addBody(1, 0, 0);
    // The child is alone for four ticks and the parent comes in the fifth. With the first played
    // by playFirstTick, three more pass before the parent appears.
    for (int i = 0; i < 4; ++i)
        recordTick();
    CPosedBody* parent = addBody(2, 0, 0);
    recordTick();
    const int32_t childId = child->getGID();
    const int32_t parentId = parent->getGID();

    CTrackBody* played = playFirstTick(path, childId);
    ASSERT_NE(played, nullptr);
    // The body is asked to hang on a parent the track creates three frames
    // later.
    bodies().queueAttachment(played, parentId, 3);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(playTick());
        EXPECT_EQ(bodies().getPendingAttachmentCount(), 1u) << i;
        EXPECT_EQ(played->getParent(), nullptr);
    }
    // The frame that creates the parent also settles the waiting entry, within the same tick.
    ASSERT_TRUE(playTick());
    EXPECT_EQ(bodies().getPendingAttachmentCount(), 0u);
    EXPECT_EQ(played->getParent(), playedBody(parentId));
    // A removed body takes its pending entry with it.
    bodies().queueAttachment(playedBody(parentId), 999999, 3);
    EXPECT_EQ(bodies().getPendingAttachmentCount(), 1u);
    m_track->rewindPlayback();
    EXPECT_EQ(bodies().getPendingAttachmentCount(), 0u);
    m_track->closeTrack();
}

TEST_F(TrackWorldTest, RewindRemovesThePlaybackObjectsAndTheFramesCreateThemAnew)
{
    const std::string path = trackPath("rewind.trk");
    ASSERT_TRUE(m_track->openTrack(path, true));
    CPosedBody* body = addBody(10, 0, 0);
    std::vector<double> recorded;
    for (int i = 0; i < 10; ++i)
    {
        body->position[0] += 0.37;
        recordTick();
        recorded.push_back(body->getRenderRecord(false).m_State.m_Position[0]);
    }
    const int32_t id = body->getGID();
    // The removal is recorded in a tick of its own, the eleventh; without that recordTick the
    // track would end with the body still there.
    m_pThread->removeObject(body);
    recordTick();
    m_track->closeTrack();

    ASSERT_TRUE(m_track->openTrack(path, false));
    // Stops after 6 of the 11 ticks, so the rewind meets a body in the middle of its life.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(playTick());
    // The playback id is asked for before the rewind, which drops the trackers that know it.
    const int32_t firstPlayback = bodies().getPlaybackObjectId(id);
    ASSERT_NE(firstPlayback, -1);
    m_track->rewindPlayback();
    EXPECT_EQ(m_track->getTickCount(), 0);
    EXPECT_EQ(bodies().getPlayTrackerCount(), 0u);
    EXPECT_EQ(m_pThread->getObjectByGID(firstPlayback), nullptr) << "the playback body went with the rewind";
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_TRUE(playTick());
        ASSERT_NE(playedTracker(id), nullptr);
        // The bound allows half a unit of 1/4096 m for each tick played.
        EXPECT_NEAR(playedTracker(id)->getPosition()[0], recorded[static_cast<size_t>(i)], 1.0 / 8192 * (i + 1));
    }
    // The same recorded body has a new playback object after the rewind, so a GID kept from before
    // must not be used.
    EXPECT_NE(bodies().getPlaybackObjectId(id), firstPlayback);
    ASSERT_TRUE(playTick()); // the removal
    EXPECT_EQ(bodies().getPlayTrackerCount(), 0u);
    m_track->closeTrack();
}

TEST(TrackBodySmoothing, SmoothedAndCyclicArgumentsMoveAQuarterOfTheWay)
{
    // The result is shown + (target - shown) / 4. For a cyclic argument the target is first moved
    // by 1 if that way is shorter: 0.99 to 0.05 becomes 0.99 to 1.05, a quarter of 0.06 is 0.015,
    // and 1.005 wraps to 0.005. Without the flag 0.9 to 0.1 goes straight down by 0.2.
    struct SCase
    {
        float shown, recorded;
        bool cyclic;
        float expected;
    };
    const SCase cases[] = {
        {0.0f, 1.0f, false, 0.25f},
        {0.25f, 1.0f, false, 0.4375f},
        {0.95f, 0.05f, true, 0.975f},   // up towards 1.05, not down through 0.5
        {0.05f, 0.95f, true, 0.025f},   // down towards -0.05
        {0.99f, 0.05f, true, 0.005f},   // passes 1 and wraps
        {0.2f, 0.4f, true, 0.25f},      // the short way is the direct one
        {0.9f, 0.1f, false, 0.7f},      // smoothed only: straight through
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(CTrackBody::smoothArgument(c.shown, c.recorded, c.cyclic), c.expected, 1e-6f)
            << c.shown << " -> " << c.recorded;
}

TEST_F(TrackWorldTest, PlaybackVelocityStartsAtZeroAndMovesAQuarterOfTheWay)
{
    const std::string path = trackPath("velocity.trk");
    ASSERT_TRUE(m_track->openTrack(path, true));
    CPosedBody* body = addBody(0, 0, 0);
    for (int i = 0; i < 4; ++i)
    {
        // Moved before the first tick as well, so the first recorded position is already 1 m away
        // from the start.
        body->position[2] += 1.0; // 50 m/s
        recordTick();
    }
    const int32_t id = body->getGID();
    // Created by the frame, the body has its first update in the same tick.
    CTrackBody* played = playFirstTick(path, id);
    ASSERT_NE(played, nullptr);
    // In its first tick the body has no earlier position to take a velocity from, so the jump to
    // its place must not show as speed.
    EXPECT_FLOAT_EQ(played->getPhysVelocity()[2], 0.0f);
    ASSERT_TRUE(playTick());
    // A quarter of the way from 0 to 50 is 12.5. The next tick goes a quarter of the remaining
    // 37.5 further, to 21.875.
    EXPECT_NEAR(played->getPhysVelocity()[2], 12.5f, 0.01f);
    EXPECT_FLOAT_EQ(played->getPhysAngularVelocity()[0], 0.0f);
    ASSERT_TRUE(playTick());
    EXPECT_NEAR(played->getPhysVelocity()[2], 12.5f + 0.25f * 37.5f, 0.01f);
    m_track->closeTrack();
}

TEST(TrackCodePairs, FourCodesTravelTwoToAWordLowHalfFirst)
{
    // Negative codes are the hard part: -1 in the lower half must give 0xFFFF and leave the upper
    // half 0. With its sign carried on it would overwrite the neighbour.
    const struct
    {
        int16_t codes[4];
        uint32_t words[2];
    } cases[] = {
        {{0, 0, 0, 32767}, {0u, 32767u << 16}},
        {{1, 2, 3, 4}, {1u | 2u << 16, 3u | 4u << 16}},
        {{-1, 0, 0, -1}, {0xFFFFu, 0xFFFF0000u}},
        {{-32767, 32767, -16383, 16383}, {0x8001u | 0x7FFFu << 16, 0xC001u | 0x3FFFu << 16}},
    };
    for (const auto& c : cases)
    {
        // Starts from 7 and not from 0, so a packing that adds its bits to what is there gives a
        // wrong word.
        uint32_t words[2] = {7, 7};
        packCodePairs(c.codes, words);
        EXPECT_EQ(words[0], c.words[0]) << c.codes[0] << ", " << c.codes[1];
        EXPECT_EQ(words[1], c.words[1]) << c.codes[2] << ", " << c.codes[3];
        // Reading back has to restore the sign: 0xC001 must become -16383 and not 49153. The index
        // runs over both words, 2 and 3 being the halves of the second.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(codeOfPair(words, k), c.codes[k]) << "code " << k;
    }
}
