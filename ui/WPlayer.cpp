/*
 * Supplies the decoding side of the player: it opens a file with its audio output, feeds clock
 * time to the decoder and repacks decoded frames for drawing. The base update calls decodeStep and
 * then copyFrame, while the decoder hands sound to the audio output through a callback. End of
 * video arrives through a static function without context, so a shared pointer names the player
 * opened last.
 */
#include "ui/WPlayer.h"

#include "platform/win/Time.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace
{
// The player the decoder's end-of-video notification reaches.
std::atomic<CWPlayer*> s_current{nullptr};
// Longest track number read after the colon.
constexpr size_t TRACK_DIGITS_MAX = 31;
} // namespace

CWPlayer::CWPlayer()
{
    m_uClearColor = CLEAR_COLOUR;
}

CWPlayer::~CWPlayer()
{
    close();
}

// Cuts at the last colon: "intro.webm:2" gives "intro.webm" and track 2. Text after the colon that
// does not start with a number gives track 0.
std::string CWPlayer::splitAudioTrack(const std::string& path, int32_t& track)
{
    track = 0;
    const size_t colon = path.rfind(':');
    if (colon == std::string::npos)
        return path;
    const std::string digits = path.substr(colon + 1, TRACK_DIGITS_MAX);
    track = static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10));
    return path.substr(0, colon);
}

void CWPlayer::onVideoFinished()
{
    if (CWPlayer* player = s_current.load())
        player->m_bFinished = true;
}

bool CWPlayer::open(const char* path)
{
    if (!path)
        return false;
    const std::string file = splitAudioTrack(path, m_iAudioTrack);
    m_bFinished = false;
    // Set before loading and left set when loading fails; close is what clears it, and openVideo
    // calls that on failure.
    s_current = this;

    m_pDecoder = std::make_unique<uvpx::Player>(uvpx::Player::defaultConfig());
    if (m_pDecoder->load(file.c_str(), m_iAudioTrack, false) != uvpx::Player::LOAD_OK)
    {
        m_pDecoder.reset();
        return false;
    }
    const uvpx::Player::VideoInfo info = m_pDecoder->info();
    m_pAudio = std::make_unique<CWaveAudioOutput>(this, info.audioChannels, info.audioSampleRate);
    m_pDecoder->setOnVideoFinished(&CWPlayer::onVideoFinished);
    // The decoder receives a raw pointer to the audio output, so the output has to outlive the
    // decoder.
    m_pDecoder->setOnAudioData(&CWaveAudioOutput::onAudioData, m_pAudio.get());
    std::lock_guard<std::mutex> lock(m_TimeMutex);
    m_uElapsed = 0;
    m_uDecoded = 0;
    return true;
}

void CWPlayer::close()
{
    // The decoder goes first because its audio callback still points at m_pAudio.
    m_pDecoder.reset();
    if (m_pAudio)
    {
        m_pAudio->stop();
        m_pAudio.reset();
    }
    // Cleared only if it still names this player, so closing an older player does not cut off a
    // newer one. The exchange overwrites its first argument on failure, hence the local copy.
    CWPlayer* self = this;
    s_current.compare_exchange_strong(self, nullptr);
}

bool CWPlayer::decodeStep()
{
    if (!m_pDecoder)
        return false;
    const uint32_t now = timeGetTime();
    // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFFF0 to 0x10
    // is 32 ms.
    const uint32_t dt = std::min(now - m_uLastTick, MAX_STEP_MS);
    {
        std::lock_guard<std::mutex> lock(m_TimeMutex);
        m_uElapsed += dt;
        // False when no time has passed, so a second call within one millisecond does not update
        // the decoder.
        if (m_uElapsed > m_uDecoded)
        {
            m_pDecoder->update(static_cast<float>(dt) * 0.001f);
            m_uDecoded = m_uElapsed;
        }
    }
    m_uLastTick = now;
    // After the end notification each step counts as a new frame, so the counter still reaches the
    // end frame when the decoder delivers fewer frames than duration times rate suggests.
    return m_pDecoder->readStats().framesDecoded > m_iFrameCounter || m_bFinished;
}

bool CWPlayer::copyFrame(uint32_t* buffer)
{
    if (!m_pDecoder || !buffer)
        return false;
    uvpx::Frame* frame = m_pDecoder->lockRead();
    if (!frame)
        return false;
    const int32_t width = m_Info.width;
    const int32_t height = m_Info.height;
    // Each pass keeps the other's bytes: luma replaces byte 0, chroma the upper three. Y 16, U 128
    // and V 130 at one slot become 0xFF828010.
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* luma = frame->y() + static_cast<size_t>(y) * frame->yPitch();
        uint32_t* row = buffer + static_cast<size_t>(y) * width;
        for (int32_t x = 0; x < width; ++x)
            row[x] = (row[x] & 0xFFFFFF00u) | luma[x];
    }
    // Chroma packed into the top-left quarter, rows of the video's width.
    for (int32_t j = 0; j < height / 2; ++j)
    {
        const uint8_t* u = frame->u() + static_cast<size_t>(j) * frame->uvPitch();
        const uint8_t* v = frame->v() + static_cast<size_t>(j) * frame->uvPitch();
        uint32_t* row = buffer + static_cast<size_t>(j) * width;
        for (int32_t i = 0; i < width / 2; ++i)
            row[i] = (row[i] & 0xFFu) | (static_cast<uint32_t>(u[i]) << 8) | (static_cast<uint32_t>(v[i]) << 16) |
                     0xFF000000u;
    }
    m_pDecoder->unlockRead();
    return true;
}

bool CWPlayer::getInfo(SVideoInfo& info)
{
    if (!m_pDecoder)
        return false;
    const uvpx::Player::VideoInfo video = m_pDecoder->info();
    info.duration = video.duration;
    info.frameRate = video.frameRate;
    info.width = video.width;
    info.height = video.height;
    info.frameCount = static_cast<int32_t>(video.duration * video.frameRate);
    info.draw = 1;
    return true;
}

void CWPlayer::play()
{
    IVPlayer::play();
    if (m_pDecoder)
        m_pDecoder->play();
    // Restarts the clock here so that time spent paused is not fed to the decoder.
    m_uLastTick = timeGetTime();
}

void CWPlayer::pause()
{
    IVPlayer::pause();
    if (m_pDecoder)
        m_pDecoder->pause();
}

void CWPlayer::stop()
{
    IVPlayer::stop();
    if (m_pDecoder)
        m_pDecoder->stop();
    // A flag left set would make decodeStep report new frames at once on the next play.
    m_bFinished = false;
    {
        std::lock_guard<std::mutex> lock(m_TimeMutex);
        m_uElapsed = 0;
        m_uDecoded = 0;
    }
    m_uLastTick = timeGetTime();
}
