/*
 * Runs one track file from opening to closing: openTrack has the subclass create its recorders,
 * tickRecorders lets them use the shared file position one after another, and closeTrack releases
 * them and completes the header. The file holds a length field, a header of that length, whatever
 * the recorders write at the start, then the tick records. A short read sets m_bReadFailed, which
 * ends playback until a rewind or a new open. The header buffer belongs to the subclass and is
 * reached by virtual calls, so a subclass has to call closeTrack in its own destructor.
 */
#include "recording/RecorderFactory.h"

#include <cstring>

#include "base/TrackFormat.h"
#include "platform/core/Pather.h"
#include "recording/LittleEndian.h"
#include "recording/Recorder.h"

namespace SimulationSystem
{
uint32_t trackGetU32(const uint8_t* at)
{
    return LittleEndian::read<uint32_t>(at);
}

void trackPutU32(uint8_t* at, uint32_t value)
{
    LittleEndian::write(at, value);
}

void trackPutU16(uint8_t* at, uint16_t value)
{
    LittleEndian::write(at, value);
}

std::string trackFolderOf(const std::string& trackPath)
{
    // "tracks/m1.trk" gives "tracks/m1".
    const size_t dot = trackPath.rfind('.');
    return dot == std::string::npos ? trackPath : trackPath.substr(0, dot);
}

std::string trackFolderFile(const std::string& trackPath, const char* name)
{
    return trackFolderOf(trackPath) + "/" + name;
}

CRecorderFactory::CRecorderFactory(ISimulationHost* host) : m_pHost(host) {}

CRecorderFactory::~CRecorderFactory()
{
    // The subclass is gone by now: its recorders were released with the
    // track in its own destructor, so only the files remain to close.
    m_recorders.clear();
    if (m_pReadFile)
        std::fclose(m_pReadFile);
    if (m_pWriteFile)
        std::fclose(m_pWriteFile);
}

bool CRecorderFactory::openTrack(const std::string& path, bool write)
{
    // A track still open is finished first, because the steps below reset the counters and the
    // header that its closing needs.
    closeTrack();
    m_iTickCount = 0;
    m_iTotalTicks = 0;
    m_bReadFailed = false;
    // Zeroed so that a header shorter than getHeaderSize leaves its missing fields at 0: with a
    // 16-byte buffer and a stored length of 12, the last 4 bytes stay zero.
    std::memset(getHeader(), 0, static_cast<size_t>(getHeaderSize()));
    m_trackPath = path;
    if (!write)
    {
        // Data paths find their files whatever the case of their parts.
        m_pReadFile = CPather::open(path, "rb");
        if (!m_pReadFile)
            return false;
        uint8_t length[TRACK_LENGTH_FIELD_SIZE] = {};
        const bool lengthRead = std::fread(length, 1, sizeof length, m_pReadFile) == sizeof length;
        // The length is unsigned: a word above 2^31 is a huge header, not a
        // negative one.
        const uint32_t headerLength = trackGetU32(length);
        if (!lengthRead || headerLength > static_cast<uint32_t>(getHeaderSize()))
        {
            closeTrack();
            return false;
        }
        m_iHeaderLength = static_cast<int32_t>(headerLength);
        if (std::fread(getHeader(), 1, static_cast<size_t>(m_iHeaderLength), m_pReadFile) !=
                static_cast<size_t>(m_iHeaderLength) ||
            static_cast<int32_t>(trackGetU32(getHeader() + TRACK_HEADER_VERSION)) != getFormatVersion())
        {
            closeTrack();
            return false;
        }
        m_iTotalTicks = static_cast<int32_t>(trackGetU32(getHeader() + TRACK_HEADER_TICK_COUNT));
        // The size is measured once for getReadRemaining, then the position goes back to just
        // after the header.
        const long start = std::ftell(m_pReadFile);
        std::fseek(m_pReadFile, 0, SEEK_END);
        m_iReadFileSize = std::ftell(m_pReadFile);
        std::fseek(m_pReadFile, start, SEEK_SET);
        createRecorders();
        // Recorders are matched by index, so a track that names more of them than exist here is
        // refused; one that names fewer plays with the first ones.
        if (static_cast<int8_t>(getHeader()[TRACK_HEADER_RECORDER_COUNT]) > getRecorderCount())
        {
            closeTrack();
            return false;
        }
        // Ticks are read from wherever this leaves the file position, so onPlayStart has to
        // consume exactly what onRecordStart wrote.
        for (auto& recorder : m_recorders)
            recorder->onPlayStart();
        return true;
    }
    m_pWriteFile = CPather::open(path, "wb");
    if (!m_pWriteFile)
        return false;
    // The recorders come before fillHeader because it stores their count; m_trackPath is already
    // set for subclasses that use it there.
    createRecorders();
    fillHeader(getHeader());
    writeHeaderBlock(getHeader(), getHeaderSize());
    for (auto& recorder : m_recorders)
        recorder->onRecordStart();
    // Taken after onRecordStart, so that it points past any start data. The header block went to
    // the file before this; writeHeaderCounts and closeTrack bring the offset to disk.
    trackPutU32(getHeader() + TRACK_HEADER_FIRST_RECORD, static_cast<uint32_t>(std::ftell(m_pWriteFile)));
    return true;
}

void CRecorderFactory::fillHeader(uint8_t* header)
{
    trackPutU32(header + TRACK_HEADER_VERSION, static_cast<uint32_t>(getFormatVersion()));
    trackPutU32(header + TRACK_HEADER_TICK_COUNT, static_cast<uint32_t>(m_iTotalTicks));
    header[TRACK_HEADER_RECORDER_COUNT] = static_cast<uint8_t>(getRecorderCount());
}

void CRecorderFactory::writeHeaderBlock(const uint8_t* header, int32_t size)
{
    m_iHeaderLength = size;
    if (!m_pWriteFile)
        return;
    uint8_t length[TRACK_LENGTH_FIELD_SIZE];
    trackPutU32(length, static_cast<uint32_t>(size));
    std::fwrite(length, 1, sizeof length, m_pWriteFile);
    std::fwrite(header, 1, static_cast<size_t>(size), m_pWriteFile);
}

bool CRecorderFactory::tick()
{
    return tickRecorders();
}

bool CRecorderFactory::tickRecorders()
{
    // Playback stops at the header's tick count or after a short read; recording has no such
    // limit.
    if (!m_pHost || !isOpen() || (isPlaying() && (m_iTickCount >= m_iTotalTicks || m_bReadFailed)))
        return false;
    ++m_iTickCount;
    const int32_t count = static_cast<int8_t>(getHeader()[TRACK_HEADER_RECORDER_COUNT]);
    for (int32_t i = 0; i < count && i < getRecorderCount(); ++i)
    {
        CRecorder* recorder = m_recorders[static_cast<size_t>(i)].get();
        if (!recorder)
            continue;
        if (m_pWriteFile)
        {
            // One marker byte precedes each recorder's frame; playback reads and drops it to stay
            // aligned.
            const uint8_t marker = 0;
            writeBytes(&marker, 1);
            recorder->writeFrame();
            m_iTotalTicks = m_iTickCount;
        }
        else
        {
            uint8_t marker = 0;
            readBytes(&marker, 1);
            recorder->readFrame();
        }
    }
    // A track cut short ends where its data ends: the tick that ran past
    // the end is not counted, and nothing more is read.
    if (m_pReadFile && m_bReadFailed)
    {
        // If the third tick runs short, the count goes from 3 back to 2, and further calls return
        // false at the top.
        --m_iTickCount;
        return false;
    }
    // The counts are refreshed in the file at intervals, so a recording that is not closed still
    // has a recent tick count.
    if (m_pWriteFile && m_iTickCount % TRACK_CHECKPOINT_TICKS == 0)
        writeHeaderCounts();
    return true;
}

void CRecorderFactory::writeHeaderCounts()
{
    // The end position is saved and restored, because the next tick record would otherwise be
    // written over the header.
    const long end = std::ftell(m_pWriteFile);
    uint8_t field[4];
    trackPutU32(field, static_cast<uint32_t>(m_iTotalTicks));
    std::fseek(m_pWriteFile, TRACK_LENGTH_FIELD_SIZE + TRACK_HEADER_TICK_COUNT, SEEK_SET);
    std::fwrite(field, 1, sizeof field, m_pWriteFile);
    std::fseek(m_pWriteFile, TRACK_LENGTH_FIELD_SIZE + TRACK_HEADER_FIRST_RECORD, SEEK_SET);
    std::fwrite(getHeader() + TRACK_HEADER_FIRST_RECORD, 1, 4, m_pWriteFile);
    std::fseek(m_pWriteFile, end, SEEK_SET);
    // Pushed to the system, so that it survives a crash of the process.
    std::fflush(m_pWriteFile);
}

void CRecorderFactory::closeTrack()
{
    if (!isOpen())
        return;
    // Done while the files are still open and the header is intact, so clearTrackers still sees an
    // open track.
    releaseRecorders();
    if (m_pReadFile)
        std::fclose(m_pReadFile);
    if (m_pWriteFile)
    {
        // The header starts after the length field, which stays as written. Rewriting the whole
        // header also stores the first-record offset.
        std::fseek(m_pWriteFile, TRACK_LENGTH_FIELD_SIZE, SEEK_SET);
        trackPutU32(getHeader() + TRACK_HEADER_TICK_COUNT, static_cast<uint32_t>(m_iTotalTicks));
        std::fwrite(getHeader(), 1, static_cast<size_t>(m_iHeaderLength), m_pWriteFile);
        std::fclose(m_pWriteFile);
    }
    m_pReadFile = nullptr;
    m_pWriteFile = nullptr;
    m_iReadFileSize = 0;
    m_iTickCount = 0;
    m_iTotalTicks = 0;
    std::memset(getHeader(), 0, static_cast<size_t>(getHeaderSize()));
    m_trackPath.clear();
}

void CRecorderFactory::releaseRecorders()
{
    for (auto& recorder : m_recorders)
    {
        if (recorder)
            recorder->clearTrackers();
        recorder.reset();
    }
    m_recorders.clear();
}

void CRecorderFactory::rewindPlayback()
{
    if (!isPlaying())
        return;
    for (auto& recorder : m_recorders)
        recorder->resetPlayback();
    // Clearing the failure flag lets a track that ended early play again; the total from the
    // header is kept.
    m_iTickCount = 0;
    m_bReadFailed = false;
    std::fseek(m_pReadFile, static_cast<long>(trackGetU32(getHeader() + TRACK_HEADER_FIRST_RECORD)), SEEK_SET);
}

bool CRecorderFactory::checkTrackFile(const std::string& path)
{
    std::FILE* file = CPather::open(path, "rb");
    if (!file)
        return false;
    uint8_t length[TRACK_LENGTH_FIELD_SIZE] = {};
    bool result = false;
    if (std::fread(length, 1, sizeof length, file) == sizeof length)
    {
        const uint32_t size = trackGetU32(length);
        if (size <= static_cast<uint32_t>(getHeaderSize()))
        {
            uint8_t* header = getHeader();
            result = std::fread(header, 1, size, file) == size &&
                     static_cast<int32_t>(trackGetU32(header + TRACK_HEADER_VERSION)) == getFormatVersion();
        }
    }
    std::fclose(file);
    return result;
}

void CRecorderFactory::onObjectRemoved(int32_t gid)
{
    if (!isOpen())
        return;
    for (auto& recorder : m_recorders)
        if (recorder)
            recorder->onObjectRemoved(gid);
}

void CRecorderFactory::addRecorder(std::unique_ptr<CRecorder> recorder)
{
    // The raw pointer is taken before the move empties recorder; onAdded runs once the recorder is
    // in the list.
    CRecorder* added = recorder.get();
    m_recorders.push_back(std::move(recorder));
    if (added)
        added->onAdded();
}

CRecorder* CRecorderFactory::getRecorder(int32_t index) const
{
    if (index < 0 || index >= getRecorderCount())
        return nullptr;
    return m_recorders[static_cast<size_t>(index)].get();
}

size_t CRecorderFactory::readBytes(void* buffer, size_t n)
{
    if (!m_pReadFile)
        return 0;
    const size_t got = std::fread(buffer, 1, n, m_pReadFile);
    if (got < n)
    {
        // The missing part is zeroed so that callers get defined values. The return value is still
        // n, so a short read shows in readFailed.
        std::memset(static_cast<uint8_t*>(buffer) + got, 0, n - got);
        m_bReadFailed = true;
    }
    return n;
}

size_t CRecorderFactory::writeBytes(const void* buffer, size_t n)
{
    if (!m_pWriteFile)
        return 0;
    std::fwrite(buffer, 1, n, m_pWriteFile);
    return n;
}

int64_t CRecorderFactory::tell() const
{
    std::FILE* file = m_pWriteFile ? m_pWriteFile : m_pReadFile;
    return file ? std::ftell(file) : 0;
}

void CRecorderFactory::seek(int64_t position)
{
    std::FILE* file = m_pWriteFile ? m_pWriteFile : m_pReadFile;
    if (file)
        std::fseek(file, static_cast<long>(position), SEEK_SET);
}

int64_t CRecorderFactory::getReadRemaining() const
{
    if (!m_pReadFile)
        return 0;
    const long at = std::ftell(m_pReadFile);
    // A failed ftell or a position past the end counts as nothing left; at 90 of 100 bytes the
    // result is 10.
    return at < 0 || at > m_iReadFileSize ? 0 : m_iReadFileSize - at;
}

void CRecorderFactory::markReadFailed()
{
    m_bReadFailed = true;
}

int64_t CRecorderFactory::getRecordPosition() const
{
    return m_pWriteFile ? std::ftell(m_pWriteFile) : 0;
}
} // namespace SimulationSystem
