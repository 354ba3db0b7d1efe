/*
 * Plays decoded float samples on a wave device through a ring of 16-bit frames. The decoder's
 * callback enters write, which fills the ring and starts the device once enough is buffered; from
 * then on each finished device buffer triggers fillBuffer, which sends the next one and refills
 * another from the ring. One mutex guards the ring indices, the current buffer and the stop
 * counter, and it is recursive because write calls fillBuffer while holding it.
 */
#include "ui/WaveAudioOutput.h"

#include "platform/core/LimitedInt.h"
#include "platform/win/Time.h"
#include "ui/WPlayer.h"

#include <algorithm>
#include <cmath>

CWaveAudioOutput::CWaveAudioOutput(CWPlayer* owner, int32_t channels, int32_t sampleRate) : m_pOwner(owner)
{
    const int32_t rate = std::max(sampleRate, 0);
    m_Format.wFormatTag = WAVE_FORMAT_PCM;
    m_Format.nChannels = static_cast<uint16_t>(std::clamp(channels, 0, 2));
    m_Format.nSamplesPerSec = static_cast<DWORD>(rate);
    m_Format.wBitsPerSample = 16;
    // Bytes per frame: two for mono, four for stereo.
    m_Format.nBlockAlign = static_cast<uint16_t>(m_Format.nChannels * 2);
    m_Format.nAvgBytesPerSec = m_Format.nSamplesPerSec * m_Format.nBlockAlign;
    m_uFramesPerBuffer = static_cast<uint32_t>(rate) * BUFFER_MS / 1000;
    m_Ring.assign(static_cast<size_t>(rate) * RING_SECONDS, 0u);
    // A rate of 0 would otherwise leave the ring empty and the index arithmetic dividing by zero.
    if (m_Ring.size() < 2)
        m_Ring.assign(2, 0u); // room for the two indices

    if (waveOutOpen(&m_hDevice, WAVE_MAPPER, &m_Format, reinterpret_cast<DWORD_PTR>(&CALLBACK_waveOut),
                    reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
    {
        m_hDevice = nullptr;
        return;
    }
    for (int i = 0; i < BUFFERS; ++i)
    {
        m_Data[i].assign(static_cast<size_t>(m_uFramesPerBuffer) * m_Format.nChannels, 0);
        WAVEHDR& header = m_Headers[i];
        // The header points into the vector's storage, so m_Data must not be resized while the
        // device is open.
        header.lpData = reinterpret_cast<char*>(m_Data[i].data());
        header.dwBufferLength = static_cast<DWORD>(m_Data[i].size() * sizeof(int16_t));
        waveOutPrepareHeader(m_hDevice, &header, sizeof(WAVEHDR));
    }
}

CWaveAudioOutput::~CWaveAudioOutput()
{
    stop();
    if (!m_hDevice)
        return;
    // The device goes first so that no buffer comes back into freed memory.
    for (WAVEHDR& header : m_Headers)
        waveOutUnprepareHeader(m_hDevice, &header, sizeof(WAVEHDR));
    waveOutClose(m_hDevice);
    m_hDevice = nullptr;
}

int16_t CWaveAudioOutput::toSample(float value, float volume)
{
    const float scaled = std::clamp(volume * value, -1.0f, 1.0f);
    return core::limitedInt<int16_t>(std::floor(scaled * 32767.0f + 0.5f));
}

void CWaveAudioOutput::onAudioData(void* context, float* samples, size_t count)
{
    if (context)
        static_cast<CWaveAudioOutput*>(context)->write(samples, count);
}

// count covers all channels, so 960 stereo samples are 480 frames. A ring slot holds the first
// channel in its high half and the second in its low half; mono stores its sample in both.
void CWaveAudioOutput::write(const float* samples, size_t count)
{
    const int channels = m_Format.nChannels;
    if (!samples || channels == 0)
        return;
    const float volume = m_pOwner ? m_pOwner->getVolume() : 1.0f;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    const size_t size = m_Ring.size();
    // The lock is held for the whole loop, so the read index cannot move meanwhile.
    const size_t readAtStart = m_uRead;
    const size_t frames = count / channels;
    for (size_t f = 0; f < frames; ++f)
    {
        const float* frame = samples + f * channels;
        const uint16_t first = static_cast<uint16_t>(toSample(frame[0], volume));
        const uint16_t second = channels > 1 ? static_cast<uint16_t>(toSample(frame[1], volume)) : first;
        const size_t next = (m_uWrite + 1) % size;
        // A full ring drops the newest: the last slot is overwritten.
        if (next != readAtStart)
            m_uWrite = next;
        m_Ring[m_uWrite] = (static_cast<uint32_t>(first) << 16) | second;
    }
    // Waits for more than two buffers of sound. The first call sends the current, still silent
    // buffer and fills the next; the second sends that one and fills another, so two are queued
    // and one still plays while the other is replaced.
    if (!m_bStarted && (m_uWrite + size - m_uRead) % size > 2 * static_cast<size_t>(m_uFramesPerBuffer))
    {
        m_bStarted = true;
        fillBuffer();
        fillBuffer();
    }
}

void CWaveAudioOutput::fillBuffer()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (!m_hDevice)
        return;
    // During a stop, returned buffers are counted instead of sent again, which drains the device.
    if (m_uStopCounter > 0)
        ++m_uStopCounter;
    else
        waveOutWrite(m_hDevice, &m_Headers[m_iCurrent], sizeof(WAVEHDR));
    // The buffer just sent belongs to the device, so filling moves on to the next one, which goes
    // out on the following call.
    m_iCurrent = (m_iCurrent + 1) % BUFFERS;
    int16_t* out = m_Data[m_iCurrent].data();
    const size_t size = m_Ring.size();
    for (uint32_t f = 0; f < m_uFramesPerBuffer; ++f)
    {
        // Never onto the write index: a missing frame replays the slot
        // there, which reading has zeroed already (silence).
        const size_t next = (m_uRead + 1) % size;
        if (next != m_uWrite)
            m_uRead = next;
        const uint32_t frame = m_Ring[m_uRead];
        m_Ring[m_uRead] = 0;
        *out++ = static_cast<int16_t>(frame >> 16);
        if (m_Format.nChannels > 1)
            *out++ = static_cast<int16_t>(frame & 0xFFFF);
    }
}

void CWaveAudioOutput::CALLBACK_waveOut(HWAVEOUT /*device*/, UINT message, DWORD_PTR instance, DWORD_PTR /*param1*/,
                                        DWORD_PTR /*param2*/)
{
    // The instance value is the object passed to waveOutOpen; messages for opening and closing the
    // device are ignored.
    if (message == WOM_DONE && instance)
        reinterpret_cast<CWaveAudioOutput*>(instance)->fillBuffer();
}

void CWaveAudioOutput::stop()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        // Without a device no buffer comes back: nothing to wait for.
        if (!m_bStarted || !m_hDevice)
        {
            m_bStarted = false;
            return;
        }
        // Counting starts at 1 and the two queued buffers raise it to 3 as they return. m_bStarted
        // stays true meanwhile, which keeps write from starting playback again.
        m_uStopCounter = 1;
    }
    for (;;)
    {
        {
            std::lock_guard<std::recursive_mutex> lock(m_Mutex);
            if (m_uStopCounter >= 3)
            {
                m_bStarted = false;
                m_uStopCounter = 0;
                return;
            }
        }
        // Sleeps with the lock released, because the callback needs it to count the returning
        // buffers.
        Sleep(1);
    }
}

bool CWaveAudioOutput::isStarted() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_bStarted;
}

// Index of the slot written last, not of the next free one, since write advances before it stores.
size_t CWaveAudioOutput::getWriteIndex() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_uWrite;
}

size_t CWaveAudioOutput::getReadIndex() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_uRead;
}

// An index past the ring gives 0, the same value as a slot already played.
uint32_t CWaveAudioOutput::getRingFrame(size_t index) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return index < m_Ring.size() ? m_Ring[index] : 0;
}

size_t CWaveAudioOutput::getBufferedFrames() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // Adding the size first keeps the unsigned difference from wrapping: write 2, read 8 and size
    // 10 give 4. Frames already copied to device buffers are not counted.
    return (m_uWrite + m_Ring.size() - m_uRead) % m_Ring.size();
}

int CWaveAudioOutput::getCurrentBuffer() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_iCurrent;
}
