#pragma once
// The simulation track's factory (".trk"): a 164-byte header of format
// version 12 and three recorders, in this order: the physics bodies, the
// mission object, the batch handlers.
//
// Header beyond the common part (little-endian):
//   16  uint8     soundFX of the track info
//   17  char[128] the mission file's name (after its last "/"), terminated
//   148 uint32    mission time of day, hour << 16 | minute << 8 | second
//   152 uint32    local time of the recording's start, same packing
//   156 uint8     mission day, 157 uint8 mission month (1 to 12)
//   158 uint8     recording day, 159 uint8 recording month
//   160 uint16    mission year, 162 uint16 recording year
//
// A recording also creates the track's folder (the track path without its
// extension) and, when it made the folder, copies every file of the mission
// (the mission file and its companions of other extensions) into it.
#include <atomic>
#include <cstdint>
#include <string>

#include "base/TrackFormat.h"
#include "recording/RecorderFactory.h"

namespace SimulationSystem
{
class CSimulationThread;

// The UI's track-record switches.
struct STrackInfo
{
    uint8_t graphicsFX = 1;  // record projectiles and explosions
    uint8_t groundUnits = 1; // record ground and naval vehicles
    uint8_t soundFX = 1;     // 0 no sound arguments, 1 recorded, 2+ the flagged ones every tick
};

class CRecorderFactorySim : public CRecorderFactory
{
public:
    // thread: null for an instance that only checks track files.
    explicit CRecorderFactorySim(CSimulationThread* thread);
    ~CRecorderFactorySim() override { closeTrack(); }

    int32_t getHeaderSize() const override { return SIM_TRACK_HEADER_SIZE; }
    int32_t getFormatVersion() const override { return SIM_TRACK_FORMAT_VERSION; }
    uint8_t* getHeader() override { return m_header; }
    // The mission file name of the header.
    std::string getTrackMissionName() const override;

    // The game thread sets the switches while the simulation thread reads
    // them in every tick: each byte is kept apart, atomically.
    void setTrackInfo(const STrackInfo& info);
    STrackInfo getTrackInfo() const;
    // The header's soundFX: what the recording wrote, or the played file's.
    uint8_t getSoundFX() const { return m_header[SIM_HEADER_SOUND_FX]; }
    CSimulationThread* getThread() const { return m_pThread; }

    // Copies one file of the packages to a plain file in blocks of 16384
    // bytes; nothing happens (and nothing is reported) when the source is
    // missing or the destination cannot be made.
    static void copyPackageFile(const std::string& source, const std::string& destination);

protected:
    void createRecorders() override;
    void fillHeader(uint8_t* header) override;

private:
    void copyMissionFiles(const std::string& missionPath, const std::string& trackFolder);

    CSimulationThread* m_pThread = nullptr;
    std::atomic<uint8_t> m_uGraphicsFX{1};
    std::atomic<uint8_t> m_uGroundUnits{1};
    std::atomic<uint8_t> m_uSoundFX{1};
    uint8_t m_header[SIM_TRACK_HEADER_SIZE] = {};
};
} // namespace SimulationSystem
