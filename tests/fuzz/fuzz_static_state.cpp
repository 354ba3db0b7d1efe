// Fuzz target of the static state a network copy of a static emitter reads
// (packet slot 27: the static body's transform and enabled byte, then the
// emitter's phase record). The input is a run of records (uint16 length,
// that many bytes), each one packet; after each the copy runs a tick. A
// packet shorter than a whole state changes nothing; a whole one sets the
// fields it carries.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzHost.h"
#include "FuzzRecords.h"
#include "FuzzCheck.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/net/NetPacket.h"

#include "world/StaticEmitter.h"

using namespace SimulationSystem;

namespace
{
class CFuzzHost : public CFuzzHostBase
{
public:
    int32_t getNetworkMode() const override { return 2; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzHost host;
    CFGREADER config;
    CStaticEmitter copy(0x1000, 0, &host);
    initReplica(copy, config);
    forEachFuzzRecord(data, size, [&](CNetPacket& packet, const uint8_t* bytes, size_t length) {
        const float phase = copy.getPhase(), start = copy.getRangeStart();
        const SStaticTransform before = copy.getStaticTransform();
        copy.readStaticState(&packet);
        const float phaseAfter = copy.getPhase(), startAfter = copy.getRangeStart();
        if (length < kEmitterStateSize)
        {
            check(std::memcmp(&before, &copy.getStaticTransform(), sizeof before) == 0);
            check(std::memcmp(&phase, &phaseAfter, sizeof phase) == 0);
            check(std::memcmp(&start, &startAfter, sizeof start) == 0);
        }
        else
        {
            // The range start is the fourth float after the transform and the enabled byte.
            check(std::memcmp(bytes + kStaticTransformSize + 1 + 12, &startAfter, sizeof startAfter) == 0);
        }
        copy.simulate(0.02f);
    });
    copy.uninit();
    return 0;
}
