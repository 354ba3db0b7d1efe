// Fuzz target of the consist-state records a train car's copy receives
// from its owner's peer, taken one after another from the input: fewer
// than 12 bytes are refused and nothing is read; a malformed record is
// refused and changes neither the lead nor the rails; an off-track record
// takes the car off the rails without a lead; a follower record names
// another car that exists (taken, at b / 1000 m) or not, or the car itself
// (refused, without a lead); a head record leaves the car on the rails as
// its own head with the two edges, on an agent of its own. Whatever the
// car took, the record it would send again is of the same kind.
#include "FuzzHost.h"
#include "FuzzCheck.h"

#include "vehicles/trains/TrainCars.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetPacket.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
using namespace SimulationSystem;

class CTrainFuzzHost : public CFuzzHostBase
{
public:
    MissionManagerSpace::MissionManager* getMissionManager() override { return &missions; }
    MissionManagerSpace::MissionManager missions;
};

constexpr int32_t kLead = 0x1000;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFGREADER empty;
    CTrainFuzzHost host;
    CTrainLocomotive lead(kLead, 77, &host);
    CTrainWagon copy(0x1001, 77, &host);
    copy.setNetReplica();
    SObjectAttr attributes;
    lead.init(&empty, attributes);
    copy.init(&empty, attributes);
    host.objects[lead.getGID()] = &lead;
    host.objects[copy.getGID()] = &copy;

    CNetPacket packet{SNetPacketHeader{}};
    packet.assignBody(data, size);
    while (true)
    {
        const size_t before = packet.remaining();
        const int32_t leadBefore = copy.getLeadId();
        const bool onPathBefore = copy.isOnPath();
        const bool taken = copy.receiveConsistState(&packet);
        if (before < kConsistStateSize)
        {
            check(!taken && packet.remaining() == before);
            break;
        }
        check(packet.remaining() == before - kConsistStateSize);
        check(copy.hasNetState());
        CNetPacket again{SNetPacketHeader{}};
        again.assignBody(data + (size - before), kConsistStateSize);
        SConsistState record;
        check(readConsistState(again, record));
        switch (classifyConsistState(record))
        {
        case EConsistRecord::Malformed:
            check(!taken && copy.getLeadId() == leadBefore && copy.isOnPath() == onPathBefore);
            break;
        case EConsistRecord::OffTrack:
            check(taken && !copy.isOnPath() && copy.getLeadId() == -1);
            break;
        case EConsistRecord::Follower:
            check(copy.isOnPath());
            check(taken == (record.c == kLead));
            if (taken)
            {
                check(copy.getLeadId() == kLead);
                check(std::isfinite(copy.getDistanceBehindLead()));
                check(copy.getDistanceBehindLead() == static_cast<float>(record.b * 0.001));
                check(copy.consistState().c == kLead);
            }
            else
                check(copy.getLeadId() == -1);
            break;
        case EConsistRecord::Head:
            check(taken && copy.isOnPath() && copy.getLeadId() == -1 && copy.ownsPathAgent());
            check(copy.getPreviousEdge() == record.a && copy.getCurrentEdge() == record.b);
            check(classifyConsistState(copy.consistState()) == EConsistRecord::Head);
            break;
        }
    }
    host.objects.clear();
    copy.uninit();
    lead.uninit();
    return 0;
}
