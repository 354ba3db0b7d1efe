// Fuzz target of the simulation track reader: the bytes are a ".trk" file
// played by the simulation track's factory of a simulation thread (this
// one stands for it) whose object factory knows the playback objects and
// holds a batch factory: the physics bodies' creation records and state
// blocks with their attachments and decals, the mission tracker's blocks
// and the batch handlers' items are all read. A damaged or truncated track
// is refused or plays what is intact: no crash, no tick past the header's
// tick count, no playback object left after a rewind or the close.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzScratch.h"
#include "FuzzCheck.h"
#include "ballistics/BallisticsClasses.h"
#include "ballistics/BatchFactory.h"
#include "recording/RecorderFactorySim.h"
#include "recording/SimulationRecorders.h"
#include "simulation/SimulationThread.h"

#include "platform/win/Time.h"

namespace
{
class CFuzzThread : public SimulationSystem::CSimulationThread
{
public:
    CFuzzThread() { bindToCurrentThread(); }
};

void writeConfig(const std::filesystem::path& folder, const char* name, const char* className)
{
    std::ofstream(folder / name) << "class_name = \"" << className << "\"\n";
}

struct SWorld
{
    explicit SWorld(const std::filesystem::path& root)
    {
        const std::filesystem::path configs = root / "LuaScripts/WorldObjects";
        std::filesystem::create_directories(configs);
        std::filesystem::create_directories(root / "LuaScripts/scb");
        writeConfig(configs, "Track.txt", "CTrackBody");
        writeConfig(configs, "TrackMission.txt", "CTrackMission");
        writeConfig(configs, "TrackCamera.txt", "CTrackCamera");
        writeConfig(configs, "TrackHandler.txt", "CTrackHandler");
        writeConfig(configs, "BatchFactory.txt", "CBatchFactory");
        std::filesystem::current_path(root);
        // Time moves only as the code sleeps: what a run reaches must not
        // change with the clock.
        win::setClock(&clock);
        SimulationSystem::registerBallisticsClasses();
        SimulationSystem::installTrackRecording();
        thread = std::make_unique<CFuzzThread>();
        thread->createObjectFactory();
        check(thread->createObject("LuaScripts/WorldObjects/BatchFactory.txt") != nullptr);
        thread->rebuildRegistry();
        baseline = thread->getObjectCount();
        track = &static_cast<SimulationSystem::CSimulationRecorders*>(thread->getRecorderSet())->getSimulationTrack();
    }
    win::CManualClock clock{1000};
    std::unique_ptr<CFuzzThread> thread;
    SimulationSystem::CRecorderFactorySim* track = nullptr;
    size_t baseline = 0;
};

int32_t play(SWorld& world, size_t size)
{
    int32_t ticks = 0;
    const int32_t bound = static_cast<int32_t>(size) * 2 + 16;
    while (ticks < bound && world.track->tick())
    {
        world.thread->simulateStep(0.02f);
        ++ticks;
    }
    check(ticks <= std::max(0, world.track->getTotalTicks()));
    return ticks;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzScratch scratch("fuzz_sim_track_reader", "input.trk");
    static SWorld world(std::filesystem::path(scratch.path).parent_path());
    {
        std::ofstream out(scratch.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (!world.track->openTrack(scratch.path, false))
    {
        check(!world.track->isOpen());
        return 0;
    }
    play(world, size);
    world.track->rewindPlayback();
    check(world.track->getTickCount() == 0);
    world.thread->removeMarkedObjects();
    check(world.thread->getObjectCount() == world.baseline);
    play(world, size);
    world.track->closeTrack();
    world.thread->removeMarkedObjects();
    check(world.thread->getObjectCount() == world.baseline);
    return 0;
}
