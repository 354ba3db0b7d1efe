// Fuzz target of the world objects' packet receivers: a banner's attach
// state and the mission's distant state stream. The input is a run of
// records (receiver byte, uint16 length, that many bytes); each record is
// handed as a packet to the banner copy or the stream keeper, and every few
// records the keeper runs a few ticks. Besides what the sanitizers watch, a
// banner record too short to read whole must change nothing, and the
// keeper's accepted sequence never falls.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "FuzzHost.h"
#include "FuzzCheck.h"

#include "objects/SimulationHost.h"

#include "world/Banner.h"
#include "world/Radar.h"

#include "platform/common/CfgReader.h"
#include "platform/net/NetPacket.h"

using namespace SimulationSystem;

namespace
{
class CFuzzHost : public CFuzzHostBase
{
public:
    void requestReattachment(CGameObject*, int32_t parent, int32_t) override { reattachments.push_back(parent); }
    std::vector<int32_t> reattachments;
};

class CFuzzMission : public IRadarMission
{
public:
    explicit CFuzzMission(CFuzzHost& host) : host(host) {}
    int32_t getTickCount() const override { return tick; }
    ISimulationHost* getHost() override { return &host; }
    void collectObjects(std::vector<CGameObject*>&) override {}
    const char* getObjectConfigPath(int32_t) override { return nullptr; }
    void sendStatePacket(CNetPacket*) override {}
    CFuzzHost& host;
    int32_t tick = 1;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzHost host;
    CFuzzMission mission(host);
    CRadar radar(&mission);
    CFGREADER config;
    const char text[] = "ColorVal = 0.5\n";
    config.ParseText(text, sizeof text - 1, "Banner.txt");
    CBanner banner(0x400, 77, &host);
    initReplica(banner, config);

    size_t at = 0;
    int records = 0;
    while (at + 3 <= size)
    {
        const uint8_t receiver = data[at];
        const size_t length = std::min<size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        CNetPacket packet{SNetPacketHeader{}};
        packet.assignBody(data + at + 3, length);
        at += 3 + length;
        if (receiver & 1)
        {
            const uint32_t before = radar.getSequence();
            radar.receiveStates(&packet);
            check(radar.getSequence() >= before);
        }
        else
        {
            const float colour = banner.getColor();
            const size_t requests = host.reattachments.size();
            banner.receiveAttachState(&packet);
            if (length < kBannerAttachSize)
            {
                check(banner.getColor() == colour || (banner.getColor() != banner.getColor() && colour != colour));
                check(host.reattachments.size() == requests);
            }
            banner.stepCloth(0.02f);
        }
        if (++records % 4 == 0)
            for (int i = 0; i < (receiver >> 1) % 64; ++i)
            {
                ++mission.tick;
                radar.step();
            }
    }
    radar.clear();
    banner.uninit();
    return 0;
}
