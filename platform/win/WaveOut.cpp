#include "platform/win/WaveOut.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct HWAVEOUT__
{
    WaveOutProc callback = nullptr;
    DWORD_PTR instance = 0;
    DWORD bytesPerSecond = 0;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<WAVEHDR*> queue;
    bool closing = false;
    std::thread player;
};

namespace
{
std::atomic<bool> s_available{true};
std::atomic<uint64_t> s_bytesPlayed{0};

// What a header call answers for a device and header it cannot take;
// MMSYSERR_NOERROR when both will do.
MMRESULT headerFault(HWAVEOUT device, const WAVEHDR* header, UINT size)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    return MMSYSERR_NOERROR;
}

void play(HWAVEOUT device)
{
    std::unique_lock<std::mutex> lock(device->mutex);
    for (;;)
    {
        device->wake.wait(lock, [device] { return device->closing || !device->queue.empty(); });
        if (device->closing)
            return;
        WAVEHDR* header = device->queue.front();
        const auto lasts = std::chrono::microseconds(static_cast<int64_t>(header->dwBufferLength) * 1000000 /
                                                     std::max<DWORD>(device->bytesPerSecond, 1));
        // Playing: a close stops it at once.
        if (device->wake.wait_for(lock, lasts, [device] { return device->closing; }))
            return;
        device->queue.pop_front();
        header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        s_bytesPlayed.fetch_add(header->dwBufferLength);
        lock.unlock();
        device->callback(device, WOM_DONE, device->instance, reinterpret_cast<DWORD_PTR>(header), 0);
        lock.lock();
    }
}
} // namespace

MMRESULT waveOutOpen(HWAVEOUT* device, UINT /*deviceId*/, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags)
{
    if (!device || !format)
        return MMSYSERR_INVALPARAM;
    *device = nullptr;
    if (!s_available.load())
        return MMSYSERR_NODRIVER;
    if (format->wFormatTag != WAVE_FORMAT_PCM || format->wBitsPerSample != 16 || format->nChannels < 1 ||
        format->nChannels > 2 || format->nSamplesPerSec == 0 ||
        format->nBlockAlign != format->nChannels * 2 || format->nAvgBytesPerSec != format->nSamplesPerSec * format->nBlockAlign)
        return WAVERR_BADFORMAT;
    if ((flags & CALLBACK_FUNCTION) != CALLBACK_FUNCTION || !callback)
        return MMSYSERR_INVALPARAM;
    auto* made = new HWAVEOUT__();
    made->callback = reinterpret_cast<WaveOutProc>(callback);
    made->instance = instance;
    made->bytesPerSecond = format->nAvgBytesPerSec;
    made->callback(made, WOM_OPEN, instance, 0, 0);
    made->player = std::thread(play, made);
    *device = made;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size)
{
    if (const MMRESULT fault = headerFault(device, header, size))
        return fault;
    if (!header->lpData)
        return MMSYSERR_INVALPARAM;
    header->dwFlags = WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size)
{
    if (const MMRESULT fault = headerFault(device, header, size))
        return fault;
    std::lock_guard<std::mutex> lock(device->mutex);
    if (header->dwFlags & WHDR_INQUEUE)
        return MMSYSERR_ERROR;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT size)
{
    if (const MMRESULT fault = headerFault(device, header, size))
        return fault;
    std::lock_guard<std::mutex> lock(device->mutex);
    if (!(header->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    device->queue.push_back(header);
    device->wake.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT device)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> lock(device->mutex);
        device->closing = true;
        for (WAVEHDR* header : device->queue)
            header->dwFlags &= ~WHDR_INQUEUE;
        device->queue.clear();
        device->wake.notify_all();
    }
    device->player.join();
    device->callback(device, WOM_CLOSE, device->instance, 0, 0);
    delete device;
    return MMSYSERR_NOERROR;
}

namespace win
{
void setWaveOutAvailable(bool available)
{
    s_available.store(available);
}

uint64_t getWaveOutBytesPlayed()
{
    return s_bytesPlayed.load();
}
} // namespace win
