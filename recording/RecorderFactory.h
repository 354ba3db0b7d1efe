#pragma once
// A recorder factory owns one track file, open for recording or for
// playback, and the recorders that write and read its tick records (one
// per category of object, in a fixed order that is their index in the
// file). It writes the header, calls every recorder once a tick and counts
// the ticks. Simulation thread only; no lock.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "simulation/SimulationNeighbours.h"

namespace SimulationSystem
{
class CRecorder;
class ISimulationHost;

class CRecorderFactory : public IRecorderFactory
{
public:
    // host: the simulation the recorders enumerate and create playback
    // objects in; null for an instance that only checks track files.
    explicit CRecorderFactory(ISimulationHost* host);
    CRecorderFactory(const CRecorderFactory&) = delete;
    CRecorderFactory& operator=(const CRecorderFactory&) = delete;
    ~CRecorderFactory() override;

    virtual int32_t getHeaderSize() const = 0;
    virtual int32_t getFormatVersion() const = 0;
    // The header buffer (getHeaderSize bytes).
    virtual uint8_t* getHeader() = 0;
    const uint8_t* getHeader() const { return const_cast<CRecorderFactory*>(this)->getHeader(); }

    // IRecorderFactory
    // write true records (an existing file is replaced), false plays.
    bool openTrack(const std::string& path, bool write) override;
    std::string getTrackMissionName() const override { return {}; }
    bool isOpen() const override { return m_pWriteFile || m_pReadFile; }
    bool isRecording() const override { return m_pWriteFile != nullptr; }
    int32_t getTickCount() const override { return m_iTickCount; }
    int32_t getTrackLength() const override { return m_iTotalTicks; }
    int64_t getFileLength() const override { return getRecordPosition(); }
    bool tick() override;
    void closeTrack() override;
    void onObjectRemoved(int32_t gid) override;

    bool isPlaying() const { return m_pReadFile && !m_pWriteFile; }
    int32_t getTotalTicks() const { return m_iTotalTicks; }
    const std::string& getTrackName() const { return m_trackPath; }
    // Restarts a playback at its first tick; the playback objects go.
    void rewindPlayback() override;
    // Whether the file is a track of this factory's format; reads its
    // header into getHeader. The open track, if any, is left alone.
    bool checkTrackFile(const std::string& path);

    // Appends a recorder (its index in the file) and calls its onAdded.
    void addRecorder(std::unique_ptr<CRecorder> recorder);
    int32_t getRecorderCount() const { return static_cast<int32_t>(m_recorders.size()); }
    CRecorder* getRecorder(int32_t index) const;

    // File access of the recorders: n, or 0 when that file is not open (or
    // a read comes short: the rest of the buffer is then zero).
    size_t readBytes(void* buffer, size_t n);
    size_t writeBytes(const void* buffer, size_t n);
    int64_t tell() const;
    void seek(int64_t position);
    // The position in the write file; 0 when not recording.
    int64_t getRecordPosition() const;
    // A read came short of the file's end since the track was opened.
    bool readFailed() const { return m_bReadFailed; }
    // Bytes left in the read file after the position; 0 when not playing.
    int64_t getReadRemaining() const;
    // A record announced more bytes than the file holds: the playback ends
    // after this tick.
    void markReadFailed();

    ISimulationHost* getHost() const { return m_pHost; }

protected:
    virtual void createRecorders() = 0;
    virtual void releaseRecorders();
    // Version, tick count and recorder count; subclasses add their fields.
    virtual void fillHeader(uint8_t* header);
    virtual void writeHeaderBlock(const uint8_t* header, int32_t size);
    // One tick of every recorder the header names.
    bool tickRecorders();

private:
    // The tick count and first-record offset of the header, in the file.
    void writeHeaderCounts();

    ISimulationHost* m_pHost = nullptr;
    std::FILE* m_pWriteFile = nullptr;
    std::FILE* m_pReadFile = nullptr;
    int32_t m_iTickCount = 0;
    int32_t m_iTotalTicks = 0;
    int32_t m_iHeaderLength = 0;
    std::string m_trackPath;
    std::vector<std::unique_ptr<CRecorder>> m_recorders;
    int64_t m_iReadFileSize = 0;
    bool m_bReadFailed = false;
};

// The folder beside a track: its path without the text from its last "."
// on (the whole path without one). It holds the mission's files and the
// camera track.
std::string trackFolderOf(const std::string& trackPath);
// A file in a track's folder: folder, "/", name.
std::string trackFolderFile(const std::string& trackPath, const char* name);

// Little-endian fields of a header buffer.
uint32_t trackGetU32(const uint8_t* at);
void trackPutU32(uint8_t* at, uint32_t value);
void trackPutU16(uint8_t* at, uint16_t value);
} // namespace SimulationSystem
