// Fuzz target of a camera operator's state as a peer's packet brings it:
// any bytes read into a replica (placement, path file or glide); a path
// file the record names is read only inside the data folder; the placement
// the replica then reports reads back to the same record.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cameras/CameraOperator.h"

#include "platform/common/CfgReader.h"
#include "platform/net/NetPacket.h"

#include "FuzzCheck.h"

namespace
{
using namespace SimulationSystem;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFGREADER empty;
    CCameraOperator rig(0x300, 0, nullptr);
    rig.setNetReplica();
    check(rig.init(&empty, SObjectAttr{}));
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    if (size)
        packet.add(size, data);
    packet.close();
    rig.readStaticState(&packet);
    for (int i = 0; i < 100 && rig.isPlaying(); ++i)
        rig.update(0.02f);

    SCameraOperatorState state;
    rig.getState(state);
    check(state.mode == CAMERA_OPERATOR_PLACEMENT);
    uint8_t bytes[SCameraOperatorState::kSize];
    state.write(bytes);
    const SCameraOperatorState back = SCameraOperatorState::read(bytes);
    uint8_t again[SCameraOperatorState::kSize];
    back.write(again);
    check(std::memcmp(bytes, again, sizeof bytes) == 0);
    rig.uninit();
    return 0;
}
