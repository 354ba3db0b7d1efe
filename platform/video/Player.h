#pragma once
// The video library's player as the game drives it. The stand-in decodes
// our own video description files (README.md): it makes the frames and the
// sound samples such a file describes, at the file's frame rate and sample
// rate, as play time is fed to it. Frames are planar 4:2:0 (luma at full
// size, U and V at half the width and height).
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace uvpx
{
class Frame
{
public:
    uint8_t* y() { return m_Y.data(); }
    uint8_t* u() { return m_U.data(); }
    uint8_t* v() { return m_V.data(); }
    int32_t yPitch() const { return m_iYPitch; }
    int32_t uvPitch() const { return m_iUVPitch; }
    // The frame's number in the video, from 0.
    int32_t index() const { return m_iIndex; }

private:
    friend class Player;
    std::vector<uint8_t> m_Y, m_U, m_V;
    int32_t m_iYPitch = 0;
    int32_t m_iUVPitch = 0;
    int32_t m_iIndex = -1;
};

class Player
{
public:
    struct Config
    {
        // Frames decoded ahead; the stand-in makes each when it is due.
        int32_t frameBufferCount = 4;
    };
    enum LoadResult : int32_t
    {
        LOAD_OK = 0,
        LOAD_FILE_NOT_FOUND = 1,
        LOAD_BAD_FORMAT = 2,
        LOAD_NO_AUDIO_TRACK = 3,
    };
    struct VideoInfo
    {
        int32_t width = 0;
        int32_t height = 0;
        float duration = 0.0f;
        float frameRate = 0.0f;
        int32_t audioChannels = 0;
        int32_t audioSampleRate = 0;
    };
    struct Statistics
    {
        // Frames made available since play began.
        int32_t framesDecoded = 0;
        int32_t samplesDelivered = 0;
    };
    using OnVideoFinished = void (*)();
    using OnAudioData = void (*)(void* context, float* samples, size_t count);

    static Config defaultConfig() { return Config(); }
    explicit Player(const Config& config);

    // Reads the file; audioTrack picks one of its sound tracks.
    LoadResult load(const char* fileName, int32_t audioTrack, bool preload);
    VideoInfo info() const { return m_Info; }
    // Feeds play time (seconds) while playing: the frames and samples due
    // by then are made; the end-of-video function is called once when the
    // last frame has been made.
    void update(float seconds);
    Statistics readStats() const;
    // The latest frame, null before the first; unlockRead after use.
    Frame* lockRead();
    void unlockRead();
    void play() { m_bPlaying = true; }
    void pause() { m_bPlaying = false; }
    // Back to the start.
    void stop();
    bool isPlaying() const { return m_bPlaying; }
    void setOnVideoFinished(OnVideoFinished function) { m_OnFinished = function; }
    void setOnAudioData(OnAudioData function, void* context)
    {
        m_OnAudio = function;
        m_pAudioContext = context;
    }

private:
    void makeFrame(int32_t index);

    Config m_Config;
    VideoInfo m_Info;
    int32_t m_iFrameCount = 0;
    int32_t m_iAudioTrack = 0;
    int64_t m_iTimeUs = 0;
    int64_t m_iSamplesMade = 0;
    Statistics m_Stats;
    bool m_bPlaying = false;
    bool m_bFinishedTold = false;
    bool m_bLoaded = false;
    mutable std::mutex m_FrameMutex;
    Frame m_Frame;
    std::vector<float> m_AudioChunk;
    OnVideoFinished m_OnFinished = nullptr;
    OnAudioData m_OnAudio = nullptr;
    void* m_pAudioContext = nullptr;
};
} // namespace uvpx
