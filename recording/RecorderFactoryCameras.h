#pragma once
// The camera track's factory: a 16-byte header of format version 0 and one
// camera recorder. Its first playback tick reads two tick records, so the
// playback camera stays one tick ahead of the simulation track.
#include <cstdint>

#include "base/TrackFormat.h"
#include "recording/RecorderFactory.h"

namespace SimulationSystem
{
class ICameraViewSource;

class CRecorderFactoryCameras : public CRecorderFactory
{
public:
    CRecorderFactoryCameras(ISimulationHost* host, const ICameraViewSource* view)
        : CRecorderFactory(host), m_pView(view)
    {
    }
    ~CRecorderFactoryCameras() override { closeTrack(); }

    int32_t getHeaderSize() const override { return CAMERA_TRACK_HEADER_SIZE; }
    int32_t getFormatVersion() const override { return CAMERA_TRACK_FORMAT_VERSION; }
    uint8_t* getHeader() override { return m_header; }
    bool tick() override;

protected:
    void createRecorders() override;

private:
    const ICameraViewSource* m_pView = nullptr;
    uint8_t m_header[CAMERA_TRACK_HEADER_SIZE] = {};
};
} // namespace SimulationSystem
