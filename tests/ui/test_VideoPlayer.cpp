/*
 * Checks sound output and video playback from the bottom up. The first tests feed samples to the
 * wave output and read back its ring and device buffers. The next ones drive the base player with
 * a scripted decoder, to check frame counting, fades and the values sent to the renderer. The last
 * ones open text files describing videos through CWPlayer, with a manual clock where timing
 * matters. The render pointers and the wave device switch are global, so guard objects set them
 * and reset them, and each guard is declared before the player that uses it.
 */
#include "ui/WPlayer.h"

#include "platform/renderers/RenderClients.h"
#include "platform/win/WaveOut.h"

#include "RenderOutput.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace uitest;

namespace
{
// The render API of the output size and the render clients, published
// while the object lives.
class CRenderOutput
{
public:
    // With postEffect false no post effect client is available, which lets a test render without
    // one.
    CRenderOutput(int32_t width, int32_t height, bool postEffect = true)
    {
        publishRenderOutput(m_api, m_factory, width, height, postEffect);
    }
    ~CRenderOutput()
    {
        // Clients are released before the factory is taken away, and the API pointer is cleared
        // last. m_api and m_factory die with this object, so no global may keep their addresses.
        renderBase::pRenderClientMan->release(renderBase::IRenderClientMan::RELEASE_CLIENTS);
        renderBase::pRenderClientMan->setFactory(nullptr);
        RendAPI::pRenderApi = nullptr;
    }
    RendAPI::IRenderApi& api() { return m_api; }
    renderBase::SysPostEffectRenderer* client() { return renderBase::pRenderClientMan->getSysPostEffect(); }

private:
    RendAPI::IRenderApi m_api;
    renderBase::IRenderersFactory m_factory;
};

// The wave device removed while the object lives.
class CNoWaveDevice
{
public:
    CNoWaveDevice() { win::setWaveOutAvailable(false); }
    // Sets the device to available whatever it was before, so guards must not be nested: the inner
    // one would end the outer one's effect.
    ~CNoWaveDevice() { win::setWaveOutAvailable(true); }
};

// A decoder of its own: the video it says it has, a new frame at every step.
class CScriptedPlayer : public IVPlayer
{
public:
    // Set this before openVideo, as the tests do; getInfo hands out a copy.
    SVideoInfo video;
    bool opens = true;

    bool open(const char*) override { return opens; }
    bool getInfo(SVideoInfo& info) override
    {
        info = video;
        return true;
    }
    // A new frame is ready at every step, so the frame counter moves with update calls and needs
    // no clock.
    bool decodeStep() override { return true; }
    bool copyFrame(uint32_t*) override { return true; }
    // Steps until the frame counter is n (playing).
    void showFrames(int32_t n)
    {
        // The isPlaying test is what ends the loop when the video stops, because the counter then
        // returns to 0 and would never reach n.
        while (getFrameCounter() < n && isPlaying())
            update();
    }
};

SVideoInfo videoOf(int32_t width, int32_t height, float rate, float seconds)
{
    SVideoInfo info;
    info.width = width;
    info.height = height;
    info.frameRate = rate;
    info.duration = seconds;
    // The product is truncated to whole frames: 20 s at 25 frames per second gives 500, so the
    // last frame is 499.
    info.frameCount = static_cast<int32_t>(seconds * rate);
    return info;
}

void writeVideo(const std::string& path, const std::string& lines)
{
    writeText(path, "uvpx_video = 1\n" + lines);
}
} // namespace

TEST(WaveAudioOutputTest, BufferAndRingSizesAndTheStartRule)
{
    CWaveAudioOutput audio(nullptr, 2, 44100);
    ASSERT_TRUE(audio.hasDevice());
    // A buffer holds 60 ms: 44100 x 0.06 = 2646 frames, at 4 bytes each 10584 bytes. The ring
    // holds 6 s, or 100 such buffers.
    EXPECT_EQ(audio.getFramesPerBuffer(), 2646u);
    EXPECT_EQ(audio.getBufferData(0).size() * sizeof(int16_t), 10584u);
    EXPECT_EQ(audio.getRingSize(), 264600u);
    EXPECT_EQ(audio.getFormat().nAvgBytesPerSec, 176400u);
    EXPECT_EQ(audio.getFormat().nBlockAlign, 4u);
    EXPECT_EQ(audio.getWriteIndex(), 1u);
    EXPECT_EQ(audio.getReadIndex(), 0u);

    // The write index starts one ahead of the read index, and that slot is counted as buffered. So
    // 5291 frames written count as 5292, exactly two buffers, and one more frame starts playback.
    std::vector<float> samples(2 * 5291, 0.25f);
    audio.write(samples.data(), samples.size());
    EXPECT_EQ(audio.getBufferedFrames(), 5292u);
    EXPECT_FALSE(audio.isStarted()) << "5292 frames are not more than two buffers";
    audio.write(samples.data(), 2);
    EXPECT_TRUE(audio.isStarted());
    // Two fills: buffer 0 went out silent, 1 and 2 were filled from the ring.
    EXPECT_EQ(audio.getCurrentBuffer(), 2);
    EXPECT_EQ(audio.getBufferData(0)[0], 0);
    EXPECT_EQ(audio.getBufferData(1)[0], 0) << "slot 1 is never written";
    // Stereo samples are interleaved, so index 2 is the left sample of the second frame. It comes
    // from ring slot 2, the first slot written.
    EXPECT_EQ(audio.getBufferData(1)[2], CWaveAudioOutput::toSample(0.25f, 1.0f));
    EXPECT_EQ(audio.getReadIndex(), 2u * 2646u);
    audio.stop();
    EXPECT_FALSE(audio.isStarted());
}

TEST(WaveAudioOutputTest, SampleConversionAndPacking)
{
    // Values are limited to -1..1, scaled by 32767 and rounded to nearest with halves going up:
    // 16383.5 becomes 16384, but -16383.5 becomes -16383. The lowest result is -32767, not -32768.
    struct
    {
        float value;
        float volume;
        int16_t stored;
    } cases[] = {{1.2f, 1.0f, 32767}, {-2.0f, 1.0f, -32767}, {0.5f, 1.0f, 16384}, {-0.5f, 1.0f, -16383},
                 {0.0f, 1.0f, 0},     {0.8f, 0.5f, 13107},  {1.0f, 0.0f, 0}};
    for (const auto& row : cases)
        EXPECT_EQ(CWaveAudioOutput::toSample(row.value, row.volume), row.stored) << row.value << " x " << row.volume;

    CNoWaveDevice noDevice;
    CWaveAudioOutput stereo(nullptr, 2, 1000);
    EXPECT_FALSE(stereo.hasDevice()) << "the ring is still filled";
    const float pair[2] = {0.5f, -0.5f};
    stereo.write(pair, 2);
    // The left sample sits in the high 16 bits and the right one in the low. The uint16_t cast
    // keeps the sign bits of a negative right sample out of the left half.
    EXPECT_EQ(stereo.getRingFrame(2), (uint32_t(16384) << 16) | uint16_t(-16383));
    const float odd[3] = {0.5f, 0.5f, 1.0f};
    // Three samples make one stereo frame and a half, so the index moves only from 2 to 3.
    stereo.write(odd, 3);
    EXPECT_EQ(stereo.getWriteIndex(), 3u) << "whole frames only";

    CWaveAudioOutput mono(nullptr, 1, 1000);
    const float one = -1.0f;
    mono.write(&one, 1);
    // A mono sample is stored in both halves of the ring frame, while the device format still
    // carries one 16-bit sample per frame.
    EXPECT_EQ(mono.getRingFrame(2), (uint32_t(uint16_t(-32767)) << 16) | uint16_t(-32767));
    EXPECT_EQ(mono.getFormat().nBlockAlign, 2u);
}

TEST(WaveAudioOutputTest, AFullRingDropsTheNewestFrames)
{
    CNoWaveDevice noDevice;
    CWaveAudioOutput audio(nullptr, 1, 10); // a ring of 60 frames
    ASSERT_EQ(audio.getRingSize(), 60u);
    std::vector<float> samples(70);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i) / 100.0f;
    // Sample i goes to slot i + 2, so samples 0 to 57 fill slots 2 to 59. The next step would wrap
    // onto the read index at 0, so the index stays at 59 and samples 58 to 69 overwrite that slot
    // in turn.
    audio.write(samples.data(), samples.size());
    EXPECT_EQ(audio.getWriteIndex(), 59u) << "never onto the read index";
    EXPECT_EQ(audio.getRingFrame(58) >> 16, static_cast<uint32_t>(CWaveAudioOutput::toSample(0.56f, 1.0f)));
    EXPECT_EQ(audio.getRingFrame(59) >> 16, static_cast<uint32_t>(CWaveAudioOutput::toSample(0.69f, 1.0f)))
        << "the last slot holds the newest frame written";
}

TEST(WaveAudioOutputTest, MonoPlaysOneSamplePerFrameThroughTheDevice)
{
    // The byte count is global and covers earlier tests too, so only the difference is checked.
    const uint64_t playedBefore = win::getWaveOutBytesPlayed();
    {
        CWaveAudioOutput audio(nullptr, 1, 1000);
        ASSERT_TRUE(audio.hasDevice());
        ASSERT_EQ(audio.getFramesPerBuffer(), 60u);
        EXPECT_EQ(audio.getBufferData(1).size(), 60u);
        // 121 samples and the starting slot count as 122 frames, just over the two buffers of 60
        // needed to start.
        std::vector<float> samples(121);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.001f * static_cast<float>(i + 1);
        audio.write(samples.data(), samples.size());
        ASSERT_TRUE(audio.isStarted());
        EXPECT_EQ(audio.getBufferData(1)[1], CWaveAudioOutput::toSample(0.001f, 1.0f));
        // Entry 0 is the unwritten slot, so entry 59 holds samples[58], which is 0.059.
        EXPECT_EQ(audio.getBufferData(1)[59], CWaveAudioOutput::toSample(0.059f, 1.0f));
        // Stop waits until both queued buffers have played.
        audio.stop();
        EXPECT_FALSE(audio.isStarted());
    }
    // Two buffers of 60 frames at 2 bytes each make 240 bytes.
    EXPECT_GE(win::getWaveOutBytesPlayed() - playedBefore, 240u);
}

TEST(VideoPlayerTest, FadesAndTheEndFrame)
{
    CRenderOutput output(1280, 720);
    CScriptedPlayer player;
    player.video = videoOf(64, 64, 25.0f, 20.0f);
    ASSERT_TRUE(player.openVideo("x", true));
    player.play();
    EXPECT_EQ(player.getEndFrame(), 499);
    EXPECT_FLOAT_EQ(player.getAlpha(), 0.0f);
    player.showFrames(10);
    // The default fade-in takes 25 frames here, so frame 10 gives 10 / 25 = 0.4. Opacity
    // multiplies this, and 0.5 halves it to 0.2.
    EXPECT_FLOAT_EQ(player.getAlpha(), 0.4f);
    player.setOpacity(0.5f);
    EXPECT_FLOAT_EQ(player.getAlpha(), 0.2f);
    // An opacity above 1 does not raise alpha past 1.0.
    player.setOpacity(3.0f);
    player.showFrames(25);
    EXPECT_FLOAT_EQ(player.getAlpha(), 1.0f);
    player.showFrames(474);
    EXPECT_FLOAT_EQ(player.getAlpha(), 1.0f) << "the fade-out begins after end frame - 25";
    player.showFrames(484);
    // 15 frames remain before the end frame: (499 - 484) / 25 = 0.6.
    EXPECT_FLOAT_EQ(player.getAlpha(), 0.6f);
    player.showFrames(499);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.getFrameCounter(), 0) << "the real end stops";

    player.setFadeIn(0.0f);
    player.setFadeOut(0.0f);
    player.play();
    EXPECT_FLOAT_EQ(player.getAlpha(), 1.0f) << "no fades";
}

TEST(VideoPlayerTest, BeginFadeOutEndsOnePeriodFromNow)
{
    CRenderOutput output(1280, 720);
    CScriptedPlayer player;
    player.video = videoOf(64, 64, 30.0f, 60.0f);
    ASSERT_TRUE(player.openVideo("x", true));
    player.setFadeOut(2.0f);
    player.play();
    player.showFrames(100);
    player.beginFadeOut();
    // Two seconds at 30 frames per second are 60 frames, so a fade begun at frame 100 ends at 160.
    EXPECT_EQ(player.getEndFrame(), 160);
    // The target lies beyond the end frame on purpose, so the loop runs until the player pauses
    // itself.
    player.showFrames(1000);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.getFrameCounter(), 160) << "paused, not stopped: the video is longer";
    EXPECT_FLOAT_EQ(player.getAlpha(), 0.0f);
    // From frame 160 a new period would end at 220; the earlier end frame is kept.
    player.beginFadeOut();
    EXPECT_EQ(player.getEndFrame(), 160) << "never later than the end frame";
}

TEST(VideoPlayerTest, AspectFitBarsAndDrawValues)
{
    struct
    {
        int32_t outWidth, outHeight, width, height;
        // Offset x and y, then scale x and y, in texture coordinates. Offsets start half a texel
        // in and move back by the bar's size in video pixels. For 1280x720 on 16:10, the full
        // height is 1280 / 1.6 = 800, which leaves bars of 40. For 640x480 on 16:9, the full width
        // is 853.33, which leaves bars of 106.67.
        float rect[4];
    } cases[] = {
        // 16:9 on 16:10: bars above and below.
        {1920, 1200, 1280, 720, {0.5f / 1280.0f, (0.5f - 40.0f) / 720.0f, 1.0f, (1280.0f / 720.0f) / 1.6f}},
        // 4:3 on 16:9: bars left and right.
        {1920, 1080, 640, 480, {(0.5f - 106.666667f) / 640.0f, 0.5f / 480.0f, 1.0f / ((640.0f / 480.0f) / (1920.0f / 1080.0f)), 1.0f}},
        // The same aspect: no bars.
        {1280, 720, 1280, 720, {0.5f / 1280.0f, 0.5f / 720.0f, 1.0f, 1.0f}},
    };
    for (const auto& row : cases)
    {
        // A new output for each row, so the draw count starts at 0 every time.
        CRenderOutput output(row.outWidth, row.outHeight);
        CScriptedPlayer player;
        player.video = videoOf(row.width, row.height, 25.0f, 10.0f);
        ASSERT_TRUE(player.openVideo("x", true));
        player.setColor(0xFF8000);
        // Without this, alpha would be 0 at frame 0 and the expected colour could not end in 1.0.
        player.setFadeIn(0.0f);
        player.play();
        player.render();
        ASSERT_NE(output.client(), nullptr);
        ASSERT_EQ(output.client()->getDrawCount(), 1u);
        const auto& draw = output.client()->getLastDraw();
        EXPECT_EQ(draw.texture, player.getTexture());
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(draw.rect[i], row.rect[i], 1e-5f) << row.width << "x" << row.height << " on " << row.outWidth << " [" << i << "]";
        EXPECT_EQ(std::vector<float>(draw.valid, draw.valid + 4), (std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}));
        EXPECT_EQ(std::vector<float>(draw.colour, draw.colour + 4), (std::vector<float>{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
        EXPECT_EQ(draw.flag, 1);
    }
}

TEST(VideoPlayerTest, FailuresDrawNothing)
{
    {
        CRenderOutput output(1280, 720, false);
        CScriptedPlayer player;
        player.video = videoOf(64, 64, 25.0f, 1.0f);
        ASSERT_TRUE(player.openVideo("x", true));
        player.play();
        player.render(); // no "SysPostEffect" client: nothing happens
        player.opens = false;
        EXPECT_FALSE(player.openVideo("y", true));
        // A failed open also closes the video that was open before.
        EXPECT_FALSE(player.isOpened());
        EXPECT_FALSE(player.openVideo("y", false)) << "no alternate source";
    }
    {
        CRenderOutput output(1280, 720);
        CScriptedPlayer player;
        player.video = videoOf(0, 0, 25.0f, 1.0f); // no texture can be made
        EXPECT_FALSE(player.openVideo("x", true));
        player.render();
        EXPECT_EQ(output.client()->getDrawCount(), 0u);
    }
}

TEST(WPlayerTest, AudioTrackSuffix)
{
    struct
    {
        const char* path;
        const char* file;
        // The path is split at its last colon, so "a:b:7" keeps "a:b". An empty or non-numeric
        // suffix is still removed and means track 0.
        int32_t track;
    } cases[] = {{"video/intro.webm:2", "video/intro.webm", 2}, {"video/intro.webm", "video/intro.webm", 0},
                 {"a:b:7", "a:b", 7}, {"x:", "x", 0}, {"x:abc", "x", 0}};
    for (const auto& row : cases)
    {
        // Starts at -1 so that a result of 0 shows the function wrote it.
        int32_t track = -1;
        EXPECT_EQ(CWPlayer::splitAudioTrack(row.path, track), row.file) << row.path;
        EXPECT_EQ(track, row.track) << row.path;
    }

    CScratchDataFolder data;
    CRenderOutput output(1280, 720);
    CNoWaveDevice noDevice;
    writeVideo("intro.webm", "width = 32\nheight = 16\nframe_rate = 25\nduration = 1\naudio_channels = 2\n"
                             "audio_rate = 8000\naudio_tracks = 3\n");
    CWPlayer player;
    EXPECT_TRUE(player.openVideo("intro.webm:2", true));
    EXPECT_EQ(player.getAudioTrack(), 2);
    // Tracks count from 0, so 2 is the last of three. The failed open leaves neither decoder nor
    // audio from the earlier success.
    EXPECT_FALSE(player.openVideo("intro.webm:3", true)) << "the file has three tracks";
    EXPECT_EQ(player.getDecoder(), nullptr);
    EXPECT_EQ(player.getAudio(), nullptr);
    EXPECT_FALSE(player.openVideo("missing.webm", true));
}

TEST(WPlayerTest, PlaysAtTheFileRateToTheEnd)
{
    CScratchDataFolder data;
    CManualTime time;
    CRenderOutput output(1280, 720);
    CNoWaveDevice noDevice;
    writeVideo("clip.webm", "width = 8\nheight = 4\nframe_rate = 25\nduration = 2\naudio_channels = 1\naudio_rate = 8000\n");
    CWPlayer player;
    ASSERT_TRUE(player.openVideo("clip.webm", true));
    EXPECT_EQ(player.getVideoInfo().frameCount, 50);
    ASSERT_NE(player.getTexture(), nullptr);
    EXPECT_EQ(player.getTexture()->width, 8);
    player.play();
    EXPECT_EQ(player.getFrameBuffer()[0], CWPlayer::CLEAR_COLOUR);
    EXPECT_EQ(player.getTexture()->texels[5], CWPlayer::CLEAR_COLOUR);

    player.update();
    EXPECT_EQ(player.getFrameCounter(), 0) << "no time has passed";
    // One frame period at 25 frames per second.
    time.clock().advance(40);
    player.update();
    EXPECT_EQ(player.getFrameCounter(), 1);
    // Frame 1 of the decoder (due at 40 ms): luma x + y + 1, chroma packed
    // into the top-left quarter.
    const std::vector<uint32_t>& buffer = player.getFrameBuffer();
    EXPECT_EQ(buffer[1 * 8 + 3] & 0xFF, 5u);
    // The 8x4 frame has a 4x2 chroma region, and column 3 of row 1 lies inside it. With the luma
    // byte the whole pixel is 0xFF030405: alpha, the two chroma values 3 and 4, then luma 5.
    EXPECT_EQ(buffer[1 * 8 + 3] >> 8, 0xFF000000u >> 8 | (uint32_t(1 + 2) << 8) | uint32_t(3 + 1));
    EXPECT_EQ(buffer[3 * 8 + 7], (CWPlayer::CLEAR_COLOUR & ~0xFFu) | 11u) << "outside the chroma region only luma is written";
    // 40 ms of 8000 Hz; the count (write index - read index) takes in the
    // slot the write index starts on.
    EXPECT_EQ(player.getAudio()->getBufferedFrames(), 321u);

    // A stall feeds at most 500 ms.
    time.clock().advance(3000);
    player.update();
    // 40 ms plus the capped 500 ms is 540 ms, which reaches the frames due at 0, 40 and so on up
    // to 520 ms: 14 in all.
    EXPECT_EQ(player.getDecoder()->readStats().framesDecoded, 14);
    EXPECT_EQ(player.getFrameCounter(), 2) << "one frame per update";

    // The limit of 200 rounds keeps the test from hanging if playback does not end.
    for (int i = 0; i < 200 && player.isPlaying(); ++i)
    {
        time.clock().advance(40);
        player.update();
    }
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.getFrameCounter(), 0) << "the real end stops";
    player.render();
    // Rendering after the stop still draws once.
    EXPECT_EQ(output.client()->getDrawCount(), 1u);
    player.closeVideo();
    EXPECT_EQ(player.getDecoder(), nullptr);
    // The texture can still be read after closeVideo, with one drop counted.
    EXPECT_EQ(player.getTexture()->drops, 1u);
}
