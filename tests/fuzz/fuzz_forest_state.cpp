// Fuzz target of the broken-tree list a network copy of the forest reads
// from packet slot 27: a count, then per record an index word (bit 14: the
// block's column and row follow), the fall yaw and the time of the break.
// The input is a run of records (uint16 length, that many bytes), each one
// packet; after each the copy runs a tick. What a copy keeps as lying
// trees, written out and read by a second copy, reads back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "FuzzHost.h"
#include "FuzzRecords.h"

#include "tests/fuzz/FuzzScratch.h"
#include "FuzzCheck.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetPacket.h"

#include "world/ForestBody.h"
#include "world/WorldHost.h"

using namespace SimulationSystem;

namespace
{
// Two blocks of three cached trees each, in a forest of 100 m blocks.
const char kLandscape[] = "landscape 1\nspacing 100\nsize 2 2\nheights\n0 0\n0 0\n"
                          "forest 100 3 3\n1 1 1\n1 1 1\n1 1 1\nforestids\n0 0 0\n0 0 0\n0 0 0\n"
                          "forestdesc 3\n0 0 15 6 0\n0 0 20 20 1\n0 0 14 14 2\n"
                          "foresttrees 0 0 3\n100 100 900 900 1600 1600\n"
                          "foresttrees 1 0 3\n100 100 900 900 1600 1600\n";

class CFuzzHost : public CFuzzHostBase, public IWorldHost
{
public:
    int32_t getNetworkMode() const override { return 2; }
    MissionManagerSpace::MissionManager* getMissionManager() override { return &manager; }

    SWorldView getWorldView() const override { return {}; }
    int32_t placeGroundStatic(int32_t, const char*, const double*, float, float, float) override { return -1; }
    void removeMissionStatic(int32_t) override {}
    bool getMissionObjectPosition(int32_t, double*) const override { return false; }
    bool getMissionTime(float& seconds) const override
    {
        seconds = 10.0f;
        return true;
    }

    MissionManagerSpace::MissionManager manager;
};

struct SMap
{
    SMap()
    {
        std::ofstream(scratch.path) << kLandscape;
    }
    FuzzScratch scratch{"fuzz_forest_state", "forest.landscape"};
};

std::unique_ptr<CForestBody> makeCopy(CFuzzHost& host, CFGREADER& config)
{
    auto forest = std::make_unique<CForestBody>(0x1000, 0, &host);
    initReplica(*forest, config);
    return forest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SMap map;
    CFuzzHost host, other;
    std::string error;
    check(host.manager.getDBLandscape()->loadMap(map.scratch.path.c_str(), error));
    check(other.manager.getDBLandscape()->loadMap(map.scratch.path.c_str(), error));
    CFGREADER config;
    std::unique_ptr<CForestBody> copy = makeCopy(host, config);
    std::unique_ptr<CForestBody> second = makeCopy(other, config);
    forEachFuzzRecord(data, size, [&](CNetPacket& packet, const uint8_t*, size_t) {
        copy->readStaticState(&packet);
        check(copy->getBrokenTrees().size() <= 0xFFFF);
        for (const auto& [key, tree] : copy->getBrokenTrees())
            check(key.column == tree.column && key.row == tree.row && key.rotation == tree.rotation);

        // The lying trees go out and come back the same.
        CNetPacket out{SNetPacketHeader{}};
        out.open();
        copy->writeStaticState(&out);
        out.close();
        second->readStaticState(&out);
        check(second->getBrokenTrees().size() == copy->getBrokenTrees().size());
        auto a = copy->getBrokenTrees().begin();
        for (auto b = second->getBrokenTrees().begin(); b != second->getBrokenTrees().end(); ++a, ++b)
            check(a->first == b->first && a->second.yaw == b->second.yaw &&
                  std::memcmp(&a->second.time, &b->second.time, sizeof(float)) == 0);
        copy->simulate(0.02f);
    });
    copy->uninit();
    second->uninit();
    return 0;
}
