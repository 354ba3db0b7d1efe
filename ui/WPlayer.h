#pragma once
// The video player over the video library's decoder and the wave output.
// Play time is fed to the decoder from the millisecond clock, at most
// 500 ms per step, so a stall never makes it race ahead. A path may end in
// ":<n>" to pick audio track n.
#include "platform/video/Player.h"
#include "ui/VideoPlayer.h"
#include "ui/WaveAudioOutput.h"

#include <atomic>
#include <memory>
#include <mutex>

class CWPlayer : public IVPlayer
{
public:
    static constexpr uint32_t MAX_STEP_MS = 500;
    // Luma 0, both chroma bytes 128.
    static constexpr uint32_t CLEAR_COLOUR = 0x808000;

    CWPlayer();
    ~CWPlayer() override;

    bool open(const char* path) override;
    void close() override;
    bool decodeStep() override;
    bool copyFrame(uint32_t* buffer) override;
    bool getInfo(SVideoInfo& info) override;
    void play() override;
    void stop() override;
    void pause() override;
    void setVolume(float volume) override { m_fVolume = volume; }
    float getVolume() override { return m_fVolume; }

    // The path without a trailing ":<n>", and n (0 without one).
    static std::string splitAudioTrack(const std::string& path, int32_t& track);

    uvpx::Player* getDecoder() const { return m_pDecoder.get(); }
    CWaveAudioOutput* getAudio() const { return m_pAudio.get(); }
    int32_t getAudioTrack() const { return m_iAudioTrack; }
    bool isFinished() const { return m_bFinished.load(); }

private:
    static void onVideoFinished();

    std::unique_ptr<uvpx::Player> m_pDecoder;
    std::unique_ptr<CWaveAudioOutput> m_pAudio;
    std::atomic<bool> m_bFinished{false};
    std::atomic<float> m_fVolume{1.0f};
    int32_t m_iAudioTrack = 0;
    std::mutex m_TimeMutex;
    uint32_t m_uElapsed = 0;
    uint32_t m_uDecoded = 0;
    uint32_t m_uLastTick = 0;
};
