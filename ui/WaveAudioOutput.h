#pragma once
// The video's sound through the wave mapper. The decoder's samples go into
// a ring of 6 seconds of frames (each frame packs the first channel's
// 16-bit sample in the high half and the second's in the low half; mono
// fills both); three buffers of 60 ms take turns: two are in the device
// while the third is filled from the ring. The ring, its indices, the
// current buffer, the started flag and the stop counter are touched only
// under the critical section; the stop wait runs with it released.
#include "platform/win/WaveOut.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class CWPlayer;

class CWaveAudioOutput
{
public:
    static constexpr int BUFFERS = 3;
    static constexpr int BUFFER_MS = 60;
    static constexpr int RING_SECONDS = 6;

    CWaveAudioOutput(CWPlayer* owner, int32_t channels, int32_t sampleRate);
    CWaveAudioOutput(const CWaveAudioOutput&) = delete;
    CWaveAudioOutput& operator=(const CWaveAudioOutput&) = delete;
    ~CWaveAudioOutput();

    // The decoder's interleaved float samples (count values, whole frames).
    void write(const float* samples, size_t count);
    // Queues the current buffer (unless a stop is pending) and fills the
    // next one from the ring.
    void fillBuffer();
    // Waits until both queued buffers have come back.
    void stop();

    // The decoder's audio-data function; context is the output.
    static void onAudioData(void* context, float* samples, size_t count);

    // A sample as stored: volume applied, clamped to -1..1, rounded.
    static int16_t toSample(float value, float volume);

    bool hasDevice() const { return m_hDevice != nullptr; }
    bool isStarted() const;
    uint32_t getFramesPerBuffer() const { return m_uFramesPerBuffer; }
    size_t getRingSize() const { return m_Ring.size(); }
    size_t getWriteIndex() const;
    size_t getReadIndex() const;
    uint32_t getRingFrame(size_t index) const;
    // Frames waiting in the ring.
    size_t getBufferedFrames() const;
    const WAVEFORMATEX& getFormat() const { return m_Format; }
    // The data of one of the three buffers, BUFFER_MS of samples.
    const std::vector<int16_t>& getBufferData(int index) const { return m_Data[index]; }
    int getCurrentBuffer() const;

private:
    static void CALLBACK_waveOut(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

    mutable std::recursive_mutex m_Mutex;
    CWPlayer* m_pOwner;
    WAVEFORMATEX m_Format{};
    HWAVEOUT m_hDevice = nullptr;
    std::array<WAVEHDR, BUFFERS> m_Headers{};
    std::array<std::vector<int16_t>, BUFFERS> m_Data;
    uint32_t m_uFramesPerBuffer = 0;
    int m_iCurrent = 0;
    std::vector<uint32_t> m_Ring;
    size_t m_uWrite = 1;
    size_t m_uRead = 0;
    bool m_bStarted = false;
    uint8_t m_uStopCounter = 0;
};
