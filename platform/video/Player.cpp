/*
 * Plays a described video by computing its pictures and sound from play time instead of decoding
 * any. load checks the description and sizes the frame buffers, play lets time run, and each
 * update moves the clock on, draws the newest due frame, hands over the due samples and reports
 * the end once. Frames and samples are derived from the total time played, so uneven steps do not
 * add up to an error. The frame is shared with readers under m_FrameMutex, which lockRead holds
 * until unlockRead.
 */
#include "platform/math/Angles.h"
#include "platform/video/Player.h"

#include "platform/common/CfgReader.h"
#include "platform/core/Pather.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace uvpx
{
namespace
{
constexpr const char* FORMAT_NAME = "uvpx_video";
constexpr int32_t FORMAT_VERSION = 1;
constexpr int32_t MAX_SIZE = 8192;
} // namespace

Player::Player(const Config& config) : m_Config(config)
{
}

Player::LoadResult Player::load(const char* fileName, int32_t audioTrack, bool /*preload*/)
{
    // Cleared first so that update does nothing after a failed load. Such a load leaves the info
    // and frame of an earlier video as they were.
    m_bLoaded = false;
    if (!fileName || !CPather::exists(fileName))
        return LOAD_FILE_NOT_FOUND;
    const CFGREADER file(fileName, true, true);
    if (file.HasError() || file.GetVarInt(FORMAT_NAME, 0) != FORMAT_VERSION)
        return LOAD_BAD_FORMAT;
    VideoInfo info;
    info.width = file.GetVarInt("width", 0);
    info.height = file.GetVarInt("height", 0);
    info.frameRate = file.GetVarFloat("frame_rate", 0.0f);
    info.duration = file.GetVarFloat("duration", 0.0f);
    info.audioChannels = file.GetVarInt("audio_channels", 0);
    info.audioSampleRate = file.GetVarInt("audio_rate", 0);
    // A file with sound that names no track count has one track.
    const int32_t tracks = file.GetVarInt("audio_tracks", info.audioChannels > 0 ? 1 : 0);
    // The rate and duration tests are written as "not inside the range" so that NaN is refused
    // too. Channels and sample rate must both be zero or both be positive.
    if (info.width <= 0 || info.height <= 0 || info.width > MAX_SIZE || info.height > MAX_SIZE ||
        !(info.frameRate > 0.0f && info.frameRate <= 1000.0f) || !(info.duration > 0.0f && info.duration <= 86400.0f) ||
        info.audioChannels < 0 || info.audioChannels > 8 || info.audioSampleRate < 0 || info.audioSampleRate > 384000 ||
        (info.audioChannels > 0) != (info.audioSampleRate > 0))
        return LOAD_BAD_FORMAT;
    // With a track count of 0 any track number from 0 up is accepted, so silent videos load
    // whatever track is asked for.
    if (audioTrack < 0 || (tracks > 0 && audioTrack >= tracks))
        return LOAD_NO_AUDIO_TRACK;

    m_Info = info;
    // A part frame at the end is dropped: 2.5 s at 30 frames a second gives 75 frames, 2.51 s
    // gives 75 as well.
    m_iFrameCount = static_cast<int32_t>(info.duration * info.frameRate);
    m_iAudioTrack = audioTrack;
    {
        // The block ends the lock before stop() below, which takes the same mutex; it is not
        // recursive, so holding it there would deadlock.
        std::lock_guard<std::mutex> lock(m_FrameMutex);
        m_Frame.m_iYPitch = info.width;
        // Half sizes round up so that an odd last column or row still has chroma: a width of 5
        // gives a pitch of 3. makeFrame writes into these buffers without resizing them.
        m_Frame.m_iUVPitch = (info.width + 1) / 2;
        m_Frame.m_Y.assign(static_cast<size_t>(info.width) * info.height, 0);
        m_Frame.m_U.assign(static_cast<size_t>(m_Frame.m_iUVPitch) * ((info.height + 1) / 2), 128);
        m_Frame.m_V = m_Frame.m_U;
        m_Frame.m_iIndex = -1;
    }
    m_bLoaded = true;
    stop();
    return LOAD_OK;
}

void Player::stop()
{
    m_bPlaying = false;
    m_iTimeUs = 0;
    m_iSamplesMade = 0;
    m_Stats = Statistics();
    m_bFinishedTold = false;
    std::lock_guard<std::mutex> lock(m_FrameMutex);
    // Index -1 marks that no frame is ready, so lockRead returns null until update makes one.
    m_Frame.m_iIndex = -1;
}

void Player::makeFrame(int32_t index)
{
    // A moving diagonal ramp in luma, chroma stepping with the frame.
    std::lock_guard<std::mutex> lock(m_FrameMutex);
    // The cast keeps the low eight bits, so the ramp wraps: x 200, y 100 and frame 5 sum to 305
    // and store 49. The lock spans all three planes, so a reader never sees a half-drawn frame.
    for (int32_t y = 0; y < m_Info.height; ++y)
        for (int32_t x = 0; x < m_Info.width; ++x)
            m_Frame.m_Y[static_cast<size_t>(y) * m_Frame.m_iYPitch + x] = static_cast<uint8_t>(x + y + index);
    const int32_t chromaRows = (m_Info.height + 1) / 2;
    for (int32_t j = 0; j < chromaRows; ++j)
        for (int32_t i = 0; i < m_Frame.m_iUVPitch; ++i)
        {
            m_Frame.m_U[static_cast<size_t>(j) * m_Frame.m_iUVPitch + i] = static_cast<uint8_t>(i + index);
            m_Frame.m_V[static_cast<size_t>(j) * m_Frame.m_iUVPitch + i] = static_cast<uint8_t>(j + 2 * index);
        }
    m_Frame.m_iIndex = index;
}

void Player::update(float seconds)
{
    if (!m_bLoaded || !m_bPlaying || !(seconds > 0.0f))
        return;
    // Time is kept in whole microseconds, so that fed float steps add up
    // without drift.
    const int64_t durationUs = std::llround(static_cast<double>(m_Info.duration) * 1e6);
    m_iTimeUs = std::min<int64_t>(m_iTimeUs + std::llround(static_cast<double>(seconds) * 1e6), durationUs);
    const double time = static_cast<double>(m_iTimeUs) / 1e6;

    // Frame 0 is due as soon as time runs, hence the + 1: at 0.1 s and 30 frames a second, 3 + 1 =
    // 4 frames are due. The tiny addend keeps a product just below a whole number from losing a
    // frame, and the cap stops at the last frame.
    const int32_t due = std::min(m_iFrameCount, static_cast<int32_t>(std::floor(time * m_Info.frameRate + 1e-9)) + 1);
    // A long step draws its newest frame alone but counts the skipped ones: going from 4 due
    // frames to 7 draws index 6 and sets framesDecoded to 7.
    if (due > m_Stats.framesDecoded)
    {
        makeFrame(due - 1);
        m_Stats.framesDecoded = due;
    }

    if (m_Info.audioChannels > 0 && m_OnAudio)
    {
        // Worked out from the total time, so the rounding of one step is made up in the next. At
        // 48000 Hz, 16667 microseconds give 800 samples per channel.
        const int64_t samplesDue = m_iTimeUs * m_Info.audioSampleRate / 1000000;
        if (samplesDue > m_iSamplesMade)
        {
            // Track k is a tone of 220 x (k + 1) Hz at half scale on every channel.
            const double frequency = 220.0 * (m_iAudioTrack + 1);
            const size_t frames = static_cast<size_t>(samplesDue - m_iSamplesMade);
            m_AudioChunk.resize(frames * m_Info.audioChannels);
            for (size_t f = 0; f < frames; ++f)
            {
                // Counted from the start of the video, so the tone runs on without a jump from one
                // chunk to the next.
                const double t = static_cast<double>(m_iSamplesMade + static_cast<int64_t>(f)) / m_Info.audioSampleRate;
                const float sample = static_cast<float>(0.5 * std::sin(Math::kTwoPi * frequency * t));
                for (int32_t c = 0; c < m_Info.audioChannels; ++c)
                    m_AudioChunk[f * m_Info.audioChannels + c] = sample;
            }
            m_iSamplesMade = samplesDue;
            m_Stats.samplesDelivered += static_cast<int32_t>(frames);
            // The count passed is of floats over all channels: 800 stereo samples arrive as 1600,
            // while samplesDelivered grows by 800. The buffer is reused by later updates, so the
            // receiver must not keep the pointer.
            m_OnAudio(m_pAudioContext, m_AudioChunk.data(), m_AudioChunk.size());
        }
    }

    // Both tests are needed, since the last frame is made before its own showing time is over: in
    // a 2.5 s video at 30 frames a second it comes at about 2.467 s.
    if (!m_bFinishedTold && m_Stats.framesDecoded >= m_iFrameCount && m_iTimeUs >= durationUs)
    {
        // Set before the call because the function may call stop(), which clears the flag for the
        // next run; setting it afterwards would undo that.
        m_bFinishedTold = true;
        if (m_OnFinished)
            m_OnFinished();
    }
}

Player::Statistics Player::readStats() const
{
    return m_Stats;
}

// A non-null result leaves the mutex locked, and the same thread must call unlockRead. On null it
// is already released, so unlockRead must not follow. While the frame is held, an update that has
// a new frame to draw waits, and calling stop() from the holding thread would deadlock.
Frame* Player::lockRead()
{
    m_FrameMutex.lock();
    if (m_Frame.m_iIndex < 0)
    {
        m_FrameMutex.unlock();
        return nullptr;
    }
    return &m_Frame;
}

void Player::unlockRead()
{
    m_FrameMutex.unlock();
}
} // namespace uvpx
