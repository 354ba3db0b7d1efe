// Fuzz target of the track reader: the bytes after the first are a track
// file, played back by the camera track's factory (first byte even) or by a
// factory of two recorders whose trackers have creation records and
// channels of every width (first byte odd). A damaged or truncated track is
// refused or plays what is intact: no crash, no tick past the header's tick
// count, no playback object left after the close, and a rewind plays the
// same ticks again when the header's first-record offset is sound.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "FuzzScratch.h"
#include "FuzzCheck.h"
#include "recording/CameraTracker.h"
#include "recording/RecorderFactoryCameras.h"
#include "tests/recording/TrackTestDoubles.h"

namespace
{
class CStillView : public SimulationSystem::ICameraViewSource
{
public:
    const SimulationSystem::SViewState& getViewState() const override { return view; }
    bool isFirstPersonView() const override { return false; }
    SimulationSystem::SViewState view;
};

// Plays the track to its end; a track naming no recorder reads nothing in
// a tick, so the ticks are bounded by the input's size as well.
int32_t play(SimulationSystem::CRecorderFactory& factory, size_t size)
{
    int32_t ticks = 0;
    const int32_t bound = static_cast<int32_t>(size) * 2 + 16;
    while (ticks < bound && factory.tick())
        ++ticks;
    // A tick count word above 2^31 reads as negative: nothing plays.
    check(ticks <= std::max(0, factory.getTotalTicks()));
    return ticks;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzScratch scratch("fuzz_track_reader", "input.trk");
    if (size < 1)
        return 0;
    {
        std::ofstream out(scratch.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    rectest::CTrackHost host;
    rectest::SWorld world;
    CStillView view;
    std::unique_ptr<SimulationSystem::CRecorderFactory> factory;
    if (data[0] % 2 == 0)
        factory = std::make_unique<SimulationSystem::CRecorderFactoryCameras>(&host, &view);
    else
        factory = std::make_unique<rectest::CTestFactory>(
            &host, &world, 2, std::vector<rectest::SChannelSpec>{{0, 1, 1}, {1, 2, 2}, {5, 4, 3}}, true);
    if (!factory->openTrack(scratch.path, false))
    {
        check(!factory->isOpen());
        return 0;
    }
    const int32_t first = play(*factory, size);
    // A rewind goes to the header's first-record offset: when that is the
    // end of the header, the same ticks play again.
    const uint8_t* header = factory->getHeader();
    const bool offsetSound = SimulationSystem::trackGetU32(header + SimulationSystem::TRACK_HEADER_FIRST_RECORD) ==
                             SimulationSystem::trackGetU32(data + 1) + 4;
    factory->rewindPlayback();
    check(factory->getTickCount() == 0);
    const int32_t again = play(*factory, size);
    check(!offsetSound || again == first);
    factory->closeTrack();
    check(host.owned.empty());
    return 0;
}
