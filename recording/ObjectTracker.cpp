/*
 * Builds and reads tracker frames: a length-prefixed state block from the derived class, then
 * channel lists coded as differences from the previous tick. writeFrame and readFrame both start
 * by swapping the two channel tables, so last tick's lists become the base for this tick's
 * differences. Recorder and playback therefore have to take the same frames in the same order with
 * the same tick count. attach must come first, because it sets up the channels that both tables
 * share. Derived classes supply and apply the contents; framing, sampling and difference
 * arithmetic stay here.
 */
#include "recording/ObjectTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "objects/Encoders.h"
#include "objects/GameObject.h"
#include "objects/SimulationHost.h"
#include "recording/LittleEndian.h"
#include "recording/Recorder.h"
#include "recording/RecorderFactory.h"
#include "simulation/SimulationThread.h"

#include "platform/core/LimitedInt.h"

namespace SimulationSystem
{
// The subtraction is done in double and only the small difference is narrowed to float, so large
// world coordinates do not swallow a small move. With units 100, a move of 0.256 m gives 26 steps,
// and one of 400 m gives 40000 and sets far.
SPositionChange positionChange(const double now[3], const double from[3], double units)
{
    SPositionChange change;
    for (int i = 0; i < 3; ++i)
    {
        const int32_t steps = core::limitedInt<int32_t>(std::roundf(static_cast<float>((now[i] - from[i]) * units)));
        change.steps[i] = steps;
        change.moved = change.moved || steps != 0;
        change.far = change.far || steps < -32767 || steps > 32767;
    }
    return change;
}

// The cast keeps the value only while change.far is false, so callers test far first and write the
// whole position instead.
void streamPutChange(CMemStream& stream, const SPositionChange& change)
{
    for (int32_t steps : change.steps)
        streamPut(stream, static_cast<int16_t>(steps));
}

namespace
{
// The coded bytes of one channel are fetched into a buffer of this size,
// and a reader decodes at most this many bytes' worth of values.
constexpr uint32_t CHANNEL_BUFFER = 65535;

// The coder and value buffer are static per type and reused by each call. Narrowing keeps the low
// bits: at width 1 a difference of -1 is coded as 255, which readFrame undoes by adding modulo
// 256.
template <class T>
std::vector<uint8_t> encodeAs(const std::vector<int32_t>& deltas)
{
    static CEncoderFELICS<T, uint16_t> coder;
    static std::vector<T> values;
    values.resize(deltas.size());
    for (size_t i = 0; i < deltas.size(); ++i)
        values[i] = static_cast<T>(static_cast<uint32_t>(deltas[i]));
    coder.open(nullptr, 64);
    // A failed write leaves what the coder holds at that point.
    coder.encode(values.data(), static_cast<uint32_t>(values.size()));
    coder.close();
    // The cap keeps the size within the uint16 length that writeFrame stores before the coded
    // bytes.
    std::vector<uint8_t> out(std::min(coder.getDataSize(), CHANNEL_BUFFER));
    coder.getData(out.data(), static_cast<uint32_t>(out.size()));
    return out;
}

template <class T>
std::vector<int32_t> decodeAs(const uint8_t* data, uint32_t size)
{
    static CEncoderFELICS<T, uint16_t> coder;
    static std::vector<T> values(CHANNEL_BUFFER / sizeof(T));
    std::vector<int32_t> out;
    if (size == 0)
        return out;
    // The coder reads in place; it never writes into a buffer it reads.
    std::vector<uint8_t> copy(data, data + size);
    if (!coder.open(copy.data(), size))
        return out;
    const uint32_t n = coder.decode(values.data(), static_cast<uint32_t>(values.size()));
    coder.close();
    out.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        out[i] = static_cast<int32_t>(static_cast<uint32_t>(values[i]));
    return out;
}

// The shared scratch of state blocks.
CMemStream& scratch()
{
    // Both writeFrame and readFrame hold their block here while calling the derived class, so a
    // writeState or readState that handled another frame would overwrite the block in use.
    static CMemStream stream;
    return stream;
}

uint32_t widthMask(uint8_t width)
{
    return width == 1 ? 0xFFu : width == 2 ? 0xFFFFu : 0xFFFFFFFFu;
}
} // namespace

std::vector<uint8_t> encodeChannelValues(const std::vector<int32_t>& deltas, uint8_t width)
{
    switch (width)
    {
    case 1: return encodeAs<uint8_t>(deltas);
    case 2: return encodeAs<uint16_t>(deltas);
    default: return encodeAs<uint32_t>(deltas);
    }
}

std::vector<int32_t> decodeChannelValues(const uint8_t* data, uint32_t size, uint8_t width)
{
    switch (width)
    {
    case 1: return decodeAs<uint8_t>(data, size);
    case 2: return decodeAs<uint16_t>(data, size);
    default: return decodeAs<uint32_t>(data, size);
    }
}

CObjectTracker::CObjectTracker(CRecorder* recorder, int32_t id) : m_pRecorder(recorder), m_iId(id) {}

// The channel goes into both tables with an empty list, so a lookup still finds it after each swap
// and the first sample is stored as plain values. A period of 0 is raised to 1 because it is used
// as a divisor.
bool CObjectTracker::addChannel(uint8_t kind, uint8_t width, uint8_t period)
{
    if (m_pCurrent->count(kind))
        return false;
    SStateChannel channel;
    channel.kind = kind;
    channel.width = width == 1 || width == 2 ? width : 4;
    channel.period = std::max<uint8_t>(1, period);
    (*m_pCurrent)[kind] = channel;
    (*m_pPrevious)[kind] = channel;
    return true;
}

// Without a factory the tick is 1, at which (t - 1) % period is 0 and each channel counts as
// sampled.
int32_t CObjectTracker::getTick() const
{
    return m_pRecorder && m_pRecorder->getFactory() ? m_pRecorder->getFactory()->getTickCount() : 1;
}

// The object is looked up before onObjectBound and getConfigHash, which both read it. An id of -1
// or a missing host leaves it null, and the configuration path is then empty unless a derived
// class overrides the hash.
bool CObjectTracker::attach(CMemStream* initRecord)
{
    setupChannels();
    ISimulationHost* host = m_pRecorder && m_pRecorder->getFactory() ? m_pRecorder->getFactory()->getHost() : nullptr;
    m_pObject = host && m_iId != -1 ? host->getObjectByGID(m_iId) : nullptr;
    if (!initRecord)
        onObjectBound();
    else if (STrackerInit* init = getInitRecord())
        init->read(*initRecord);
    m_configPath = getConfigPath(getConfigHash());
    return true;
}

std::string CObjectTracker::getConfigPath(uint32_t hash) const
{
    ISimulationHost* host = m_pRecorder && m_pRecorder->getFactory() ? m_pRecorder->getFactory()->getHost() : nullptr;
    const auto* thread = dynamic_cast<const CSimulationThread*>(host);
    return thread && thread->getFactory() && hash ? thread->getFactory()->getConfigPath(hash) : std::string();
}

uint32_t CObjectTracker::getConfigHash() const
{
    return m_iId != -1 && m_pObject ? m_pObject->getConfigHash() : 0;
}

int32_t CObjectTracker::writeFrame(CMemStream& stream)
{
    std::swap(m_pCurrent, m_pPrevious);
    CMemStream& block = scratch();
    block.Close(true);
    const int32_t result = writeState(block);
    streamPut<uint32_t>(stream, static_cast<uint32_t>(block.GetSize()));
    if (block.GetSize())
        stream.Write(block.GetDataPointer(), 1, block.GetSize());
    block.Close(true);

    // The channel count is only known after the loop, so a zero byte holds its place and is
    // patched below.
    const size_t countAt = stream.GetPointer();
    streamPut<uint8_t>(stream, 0);
    const int32_t t = getTick();
    uint8_t written = 0;
    for (auto& [kind, channel] : *m_pCurrent)
    {
        const std::vector<int32_t>& previous = (*m_pPrevious)[kind].values;
        // Off a sampled tick the old list is carried over, so the next difference is still taken
        // from the last sample. Period 5 samples ticks 1, 6 and 11.
        if ((t - 1) % channel.period != 0)
        {
            channel.values = previous;
            continue;
        }
        channel.values.clear();
        encodeChannels(kind, channel.values);
        // No record is written for an empty list; the reader takes the absence on a sampled tick
        // as an empty list, so both sides start the next sample from nothing.
        if (channel.values.empty())
            continue;
        std::vector<int32_t> deltas(channel.values.size());
        // Going through unsigned makes an overflowing difference wrap instead of being undefined.
        // From {10, 20} to {12, 19, 7} the stored list is {2, -1, 7}: entries past the old list
        // are stored whole.
        for (size_t i = 0; i < deltas.size(); ++i)
            deltas[i] = i < previous.size()
                            ? static_cast<int32_t>(static_cast<uint32_t>(channel.values[i]) -
                                                   static_cast<uint32_t>(previous[i]))
                            : channel.values[i];
        const std::vector<uint8_t> coded = encodeChannelValues(deltas, channel.width);
        streamPut<uint8_t>(stream, kind);
        streamPut<uint16_t>(stream, static_cast<uint16_t>(coded.size()));
        if (!coded.empty())
            stream.Write(coded.data(), 1, coded.size());
        ++written;
    }
    const size_t end = stream.GetPointer();
    stream.Seek(countAt);
    streamPut<uint8_t>(stream, written);
    stream.Seek(end);
    // The length and count are already in the stream by now, so the caller has to judge by the
    // return value, not by whether bytes were written.
    if (result == 0 && written == 0)
        return 0;
    return static_cast<int32_t>(stream.GetSize());
}

bool CObjectTracker::readFrame(CMemStream& stream)
{
    std::swap(m_pCurrent, m_pPrevious);
    bool whole = true;
    uint32_t length = 0;
    if (!streamGet(stream, length) || length > stream.GetSize() - stream.GetPointer())
    {
        length = 0;
        whole = false;
    }
    CMemStream& block = scratch();
    block.Close(true);
    if (length)
    {
        block.Write(stream.GetDataPointer() + stream.GetPointer(), 1, length);
        stream.Seek(stream.GetPointer() + length);
    }
    block.Seek(0);
    // The state block is a separate copy and the frame's position has already moved past it, so a
    // readState that consumes too little cannot shift the channel records.
    if (whole)
        readState(block);
    block.Close(true);

    std::vector<uint8_t> received;
    uint8_t count = 0;
    if (whole && !streamGet(stream, count))
        whole = false;
    for (uint8_t c = 0; whole && c < count; ++c)
    {
        uint8_t kind = 0;
        uint16_t size = 0;
        if (!streamGet(stream, kind) || !streamGet(stream, size) || size > stream.GetSize() - stream.GetPointer())
        {
            whole = false;
            break;
        }
        const uint8_t* data = stream.GetDataPointer() + stream.GetPointer();
        stream.Seek(stream.GetPointer() + size);
        received.push_back(kind);
        auto current = m_pCurrent->find(kind);
        auto previous = m_pPrevious->find(kind);
        // A kind this tracker did not set up is passed over; its bytes are already behind the
        // stream position.
        if (current == m_pCurrent->end() || previous == m_pPrevious->end())
            continue;
        const uint8_t width = current->second.width;
        const std::vector<int32_t> deltas = decodeChannelValues(data, size, width);
        std::vector<int32_t>& list = current->second.values;
        const std::vector<int32_t>& before = previous->second.values;
        list.resize(deltas.size());
        for (size_t i = 0; i < deltas.size(); ++i)
        {
            // The sum is taken modulo the width. At width 1, 20 with a coded 255 gives 275 & 255 =
            // 19, the writer's -1.
            const uint32_t d = static_cast<uint32_t>(deltas[i]) & widthMask(width);
            list[i] = static_cast<int32_t>(
                i < before.size() ? (static_cast<uint32_t>(before[i]) + d) & widthMask(width) : d);
        }
        decodeChannels(kind, list);
    }

    const int32_t t = getTick();
    // This runs for a cut frame too. A channel due this tick without a record is emptied and
    // applied, so the derived class drops its old values.
    for (auto& [kind, channel] : *m_pCurrent)
    {
        if ((t - 1) % channel.period != 0)
            channel.values = (*m_pPrevious)[kind].values;
        else if (std::find(received.begin(), received.end(), kind) == received.end())
        {
            channel.values.clear();
            decodeChannels(kind, channel.values);
        }
    }
    return whole;
}
} // namespace SimulationSystem
