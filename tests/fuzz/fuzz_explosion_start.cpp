// Fuzz target of the explosion object's start packet on a network copy. The
// first byte picks a plain or a directed blast (bit 0) and how many ticks the
// copy runs afterwards (bits 1 to 4); the rest is the packet. Besides what
// the sanitizers watch: a packet shorter than 28 bytes or holding a value
// that is not finite leaves the copy unstarted where it was; any other starts
// it at the packet's position, and a directed blast with a direction turns
// its frame into an orthonormal one whose first row lies along it. A started
// copy then runs its ticks and keeps a finite position.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include "FuzzHost.h"
#include "FuzzCheck.h"

#include "ballistics/ExplosionObject.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/net/NetPacket.h"

using namespace SimulationSystem;

namespace
{
class CFuzzHost : public CFuzzHostBase
{
public:
    int32_t getNetworkMode() const override { return 2; }
    double getCurrentTime() const override { return 0; }
    void requestReattachment(CGameObject*, int32_t, int32_t) override {}
};

CFGREADER& blastConfig(bool directed)
{
    static CFGREADER plain, aimed;
    static bool read = false;
    if (!read)
    {
        const char a[] = "object_name = Blast\nRadius = 20\nLiveTime = 0.1\n";
        const char b[] = "object_name = Directed\nRadius = 20\nLiveTime = 0.1\nHaveDirection = 1\n";
        plain.ParseText(a, sizeof a - 1, "Blast.txt");
        aimed.ParseText(b, sizeof b - 1, "Directed.txt");
        read = true;
    }
    return directed ? aimed : plain;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 + 256)
        return 0;
    const bool directed = data[0] & 1;
    const int ticks = (data[0] >> 1) & 15;
    const uint8_t* body = data + 1;
    const size_t n = size - 1;

    CFuzzHost host;
    CExplosion copy(300 << 10 | 1, 0, &host);
    check(initReplica(copy, blastConfig(directed)));
    host.objects[copy.getGID()] = &copy;
    double before[3];
    std::memcpy(before, copy.getPosition(), sizeof before);

    CNetPacket packet{SNetPacketHeader{}};
    packet.assignBody(body, n);
    check(copy.receiveStartPacket(&packet));

    float values[7] = {};
    bool whole = n >= CExplosion::kStartPacketSize;
    if (whole)
    {
        std::memcpy(values, body, sizeof values);
        for (float v : values)
            whole = whole && std::isfinite(v);
    }
    check(copy.isStarted() == whole);
    const double* at = copy.getPosition();
    if (!whole)
    {
        check(std::memcmp(before, at, sizeof before) == 0);
    }
    else
    {
        for (int i = 0; i < 3; ++i)
            check(at[i] == static_cast<double>(values[i]));
        float d[3] = {values[3], values[4], values[5]};
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (directed && length > 1e-6f && std::isfinite(length) && length < 1e18f)
        {
            const float* m = copy.getOrientation();
            for (int r = 0; r < 3; ++r)
                for (int c = r; c < 3; ++c)
                {
                    float dot = 0;
                    for (int k = 0; k < 3; ++k)
                        dot += m[r * 4 + k] * m[c * 4 + k];
                    check(std::fabs(dot - (r == c ? 1.0f : 0.0f)) < 1e-3f);
                }
            float along = 0;
            for (int k = 0; k < 3; ++k)
                along += m[k] * d[k] / length;
            check(along > 0.999f);
        }
        // A second packet does not start it again.
        CNetPacket again{SNetPacketHeader{}};
        again.assignBody(body, n);
        check(copy.receiveStartPacket(&again));
        for (int i = 0; i < ticks; ++i)
            copy.simulate(0.02f);
        for (int i = 0; i < 3; ++i)
            check(std::isfinite(copy.getPosition()[i]));
    }
    copy.uninit();
    return 0;
}
