#pragma once
// The Windows waveOut sound output over a device of our own: it plays the
// buffers written to it one after another, each for the time its bytes last
// at the format's byte rate (measured on the steady clock, not the
// injectable one, since a device runs in real time), and hands each back to
// the callback with WOM_DONE from its own thread. Nothing reaches a speaker.
#include <cstdint>

#include "platform/win/Types.h"

using DWORD_PTR = uintptr_t;
using MMRESULT = uint32_t;
struct HWAVEOUT__;
using HWAVEOUT = HWAVEOUT__*;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_UNPREPARED = 34;
constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;
constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000u;
constexpr UINT WOM_OPEN = 0x3BB;
constexpr UINT WOM_CLOSE = 0x3BC;
constexpr UINT WOM_DONE = 0x3BD;
constexpr DWORD WHDR_DONE = 0x1;
constexpr DWORD WHDR_PREPARED = 0x2;
constexpr DWORD WHDR_INQUEUE = 0x10;

struct WAVEFORMATEX
{
    uint16_t wFormatTag;
    uint16_t nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
};

struct WAVEHDR
{
    char* lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};

using WaveOutProc = void (*)(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

// Only 16-bit PCM of 1 or 2 channels is taken; callback is the function
// (CALLBACK_FUNCTION), told WOM_OPEN, WOM_DONE for every buffer played and
// WOM_CLOSE.
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT size);
// Buffers still queued are dropped unplayed; no callback runs afterwards.
MMRESULT waveOutClose(HWAVEOUT device);

namespace win
{
// Whether the wave mapper can be opened (a test removes the device).
void setWaveOutAvailable(bool available);
// Bytes every device of the process has played so far (a test checks
// that sound went out).
uint64_t getWaveOutBytesPlayed();
} // namespace win
