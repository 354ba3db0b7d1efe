/*
 * Takes a wave output device through open, prepare, write and close and checks the results and the
 * callbacks. The device gets the address of an SDeviceLog as its instance value, and onWave notes
 * messages and finished buffers there. The log's mutex is shared by the callback and the test, so
 * the test must not hold it during a call that leads to a callback.
 */
#include "platform/win/WaveOut.h"

#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// The device holds this only as a number, so the log has to live until the device is closed.
struct SDeviceLog
{
    std::mutex mutex;
    std::vector<UINT> messages;
    std::vector<WAVEHDR*> done;
};

// For WOM_DONE, param1 is the address of the finished header, so the log can show which buffer
// came back and in what order.
void onWave(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    auto* log = reinterpret_cast<SDeviceLog*>(instance);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->messages.push_back(message);
    if (message == WOM_DONE)
        log->done.push_back(reinterpret_cast<WAVEHDR*>(param1));
}

// Two bytes a sample: mono at 8000 Hz gives 16000 bytes a second and blocks of 2 bytes.
WAVEFORMATEX pcm(uint16_t channels, DWORD rate)
{
    return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * channels * 2u, static_cast<uint16_t>(channels * 2), 16, 0};
}
} // namespace

TEST(WaveOut, OpenRefusesWhatTheDeviceCannotPlay)
{
    SDeviceLog log;
    HWAVEOUT device = nullptr;
    const auto callback = reinterpret_cast<DWORD_PTR>(&onWave);
    const auto instance = reinterpret_cast<DWORD_PTR>(&log);
    WAVEFORMATEX eightBit = pcm(1, 8000);
    eightBit.wBitsPerSample = 8;
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &eightBit, callback, instance, CALLBACK_FUNCTION), WAVERR_BADFORMAT);
    const WAVEFORMATEX surround = pcm(6, 8000);
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &surround, callback, instance, CALLBACK_FUNCTION), WAVERR_BADFORMAT);
    const WAVEFORMATEX mono = pcm(1, 8000);
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &mono, 0, instance, CALLBACK_FUNCTION), MMSYSERR_INVALPARAM);
    // The switch is not tied to a device, so it is turned on again for the tests that follow.
    win::setWaveOutAvailable(false);
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &mono, callback, instance, CALLBACK_FUNCTION), MMSYSERR_NODRIVER);
    win::setWaveOutAvailable(true);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(waveOutWrite(nullptr, nullptr, 0), MMSYSERR_INVALHANDLE);
}

TEST(WaveOut, BuffersComeBackInOrderAfterTheirPlayTime)
{
    SDeviceLog log;
    HWAVEOUT device = nullptr;
    const WAVEFORMATEX mono = pcm(1, 8000);
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &mono, reinterpret_cast<DWORD_PTR>(&onWave),
                          reinterpret_cast<DWORD_PTR>(&log), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    std::vector<int16_t> data[3];
    WAVEHDR headers[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        data[i].assign(80, static_cast<int16_t>(i)); // 10 ms each
        // The header only points to the samples, so the vectors have to stay unchanged until the
        // buffers are done.
        headers[i].lpData = reinterpret_cast<char*>(data[i].data());
        headers[i].dwBufferLength = 160;
    }
    // Refused because the header is not prepared yet, so this write adds no entry to the log.
    EXPECT_EQ(waveOutWrite(device, &headers[0], sizeof(WAVEHDR)), WAVERR_UNPREPARED);
    for (WAVEHDR& header : headers)
        ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    const auto start = std::chrono::steady_clock::now();
    for (WAVEHDR& header : headers)
        ASSERT_EQ(waveOutWrite(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    test_support::waitFor([&] {
        std::lock_guard<std::mutex> lock(log.mutex);
        return log.done.size() == 3;
    });
    // Three buffers of 10 ms play one after the other, so 30 ms is the least. There is no upper
    // limit, as a busy machine may be late.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    {
        // The block ends the lock before the device is used again: onWave takes the same mutex,
        // which can't be locked twice.
        std::lock_guard<std::mutex> lock(log.mutex);
        ASSERT_EQ(log.done, (std::vector<WAVEHDR*>{&headers[0], &headers[1], &headers[2]}));
    }
    EXPECT_TRUE(headers[2].dwFlags & WHDR_DONE);

    // A buffer still queued at the close is dropped; no callback follows it.
    std::vector<int16_t> second(8000, 7); // 1 s
    WAVEHDR longer = {};
    longer.lpData = reinterpret_cast<char*>(second.data());
    // 8000 samples of 2 bytes last a second, long enough for the buffer to be still queued at the
    // calls below.
    longer.dwBufferLength = 16000;
    ASSERT_EQ(waveOutPrepareHeader(device, &longer, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device, &longer, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutUnprepareHeader(device, &longer, sizeof(WAVEHDR)), MMSYSERR_ERROR) << "still playing";
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    // Locked only after the close, because the close sends WOM_CLOSE through onWave, which needs
    // the mutex.
    std::lock_guard<std::mutex> lock(log.mutex);
    EXPECT_EQ(log.messages.front(), WOM_OPEN);
    EXPECT_EQ(log.messages.back(), WOM_CLOSE);
    EXPECT_EQ(log.done.size(), 3u);
}
