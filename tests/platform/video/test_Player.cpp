/*
 * Loads small clips into uvpx::Player and checks the load results, then plays one by hand. Time
 * moves by the seconds passed to update(), so the expected frame and sample counts follow from the
 * clip's rates of 10 frames and 100 samples a second. Audio and the end of the clip are reported
 * through callbacks, which add to an SHeard and to g_finished.
 */
#include "platform/video/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
const std::string kData = GAME_TEST_DATA;

struct SHeard
{
    std::vector<float> samples;
    int chunks = 0;
};
// The count is in floats, not stereo frames, so 25 stereo frames arrive as 50 values.
void hear(void* context, float* samples, size_t count)
{
    auto* heard = static_cast<SHeard*>(context);
    heard->samples.insert(heard->samples.end(), samples, samples + count);
    ++heard->chunks;
}
// The finish callback takes no context pointer, so its count has to be a global. The test sets it
// to zero before it registers the callback.
int g_finished = 0;
void finished() { ++g_finished; }
} // namespace

TEST(VideoPlayer, LoadResults)
{
    // Tracks 0 and 1 load, while 2 and -1 are refused, which tries both ends of the track range.
    struct
    {
        const char* file;
        int32_t track;
        uvpx::Player::LoadResult result;
    } cases[] = {{"clip.webm", 0, uvpx::Player::LOAD_OK},
                 {"clip.webm", 1, uvpx::Player::LOAD_OK},
                 {"clip.webm", 2, uvpx::Player::LOAD_NO_AUDIO_TRACK},
                 {"clip.webm", -1, uvpx::Player::LOAD_NO_AUDIO_TRACK},
                 {"missing.webm", 0, uvpx::Player::LOAD_FILE_NOT_FOUND},
                 {"bad_size.webm", 0, uvpx::Player::LOAD_BAD_FORMAT},
                 {"not_video.webm", 0, uvpx::Player::LOAD_BAD_FORMAT}};
    for (const auto& row : cases)
    {
        uvpx::Player player(uvpx::Player::defaultConfig());
        EXPECT_EQ(player.load((kData + "/" + row.file).c_str(), row.track, false), row.result) << row.file << " " << row.track;
    }
    uvpx::Player player(uvpx::Player::defaultConfig());
    EXPECT_EQ(player.load(nullptr, 0, false), uvpx::Player::LOAD_FILE_NOT_FOUND);
    ASSERT_EQ(player.load((kData + "/clip.webm").c_str(), 0, false), uvpx::Player::LOAD_OK);
    const uvpx::Player::VideoInfo info = player.info();
    EXPECT_EQ(info.width, 6);
    EXPECT_EQ(info.height, 4);
    EXPECT_FLOAT_EQ(info.frameRate, 10.0f);
    EXPECT_FLOAT_EQ(info.duration, 1.0f);
    EXPECT_EQ(info.audioChannels, 2);
    EXPECT_EQ(info.audioSampleRate, 100);
}

TEST(VideoPlayer, FramesAndSamplesComeAtTheFileRates)
{
    uvpx::Player player(uvpx::Player::defaultConfig());
    ASSERT_EQ(player.load((kData + "/clip.webm").c_str(), 1, false), uvpx::Player::LOAD_OK);
    SHeard heard;
    player.setOnAudioData(&hear, &heard);
    g_finished = 0;
    player.setOnVideoFinished(&finished);

    // Time given before play() is not saved up: with this 0.5 s included, the next update would
    // reach 0.75 s and decode eight frames, not three.
    player.update(0.5f);
    EXPECT_EQ(player.readStats().framesDecoded, 0) << "nothing before play";
    EXPECT_EQ(player.lockRead(), nullptr);
    player.play();
    player.update(0.25f);
    EXPECT_EQ(player.readStats().framesDecoded, 3) << "frames 0, 1 and 2 are due by 0.25 s";
    uvpx::Frame* frame = player.lockRead();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->index(), 2);
    EXPECT_EQ(frame->yPitch(), 6);
    EXPECT_EQ(frame->uvPitch(), 3);
    // Planes are indexed as row times pitch plus column: row 1, column 4 of the Y plane is byte
    // 10, and row 1, column 2 of the half-width U and V planes is byte 5.
    EXPECT_EQ(frame->y()[1 * 6 + 4], 1 + 4 + 2);
    EXPECT_EQ(frame->u()[1 * 3 + 2], 2 + 2);
    EXPECT_EQ(frame->v()[1 * 3 + 2], 1 + 4);
    player.unlockRead();
    ASSERT_EQ(heard.samples.size(), 2u * 25u) << "25 stereo frames at 100 Hz";
    // Track 1: 440 Hz at half scale, the same on both channels.
    EXPECT_FLOAT_EQ(heard.samples[2 * 3], static_cast<float>(0.5 * std::sin(6.283185307179586 * 440.0 * 0.03)));
    // Channels are interleaved, so indexes 6 and 7 are the two channels of stereo frame 3, at 0.03
    // s.
    EXPECT_EQ(heard.samples[2 * 3], heard.samples[2 * 3 + 1]);

    // The paused second does not count. The next 0.7 s leads to 0.95 s, where frames 0 to 9 and 95
    // stereo frames are due but the end at 1.0 s is not reached.
    player.pause();
    player.update(1.0f);
    EXPECT_EQ(player.readStats().framesDecoded, 3);
    player.play();
    player.update(0.7f);
    EXPECT_EQ(player.readStats().framesDecoded, 10);
    EXPECT_EQ(heard.samples.size(), 2u * 95u);
    EXPECT_EQ(g_finished, 0);
    player.update(0.1f);
    EXPECT_EQ(g_finished, 1);
    EXPECT_EQ(heard.samples.size(), 2u * 100u) << "never beyond the duration";
    player.update(0.1f);
    EXPECT_EQ(g_finished, 1) << "told once";

    player.stop();
    EXPECT_EQ(player.readStats().framesDecoded, 0);
    EXPECT_EQ(player.lockRead(), nullptr);
    EXPECT_FALSE(player.isPlaying());
}
