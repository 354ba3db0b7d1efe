// Fuzz target of a body's packet receivers. The input is a run of records
// (receiver byte, uint16 length, that many bytes); each record is handed as
// a packet to one of the seven receivers of a network copy, and every few
// records the copy runs a tick (blend, arguments). Besides what the sanitizers
// watch, each receiver must leave the body unchanged by a packet it cannot
// read whole, and change it only by the records the packet holds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "FuzzHost.h"
#include "FuzzCheck.h"

#include "objects/BodyReplication.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/core/Print.h"
#include "platform/net/NetPacket.h"

using namespace SimulationSystem;

namespace
{
class CFuzzHost : public CFuzzHostBase
{
public:
    int32_t getNetworkMode() const override { return 1; }
    double getCurrentTime() const override { return now; }
    void requestReattachment(CGameObject*, int32_t parent, int32_t) override { reattachments.push_back(parent); }

    std::vector<int32_t> reattachments;
    double now = 0;
};

// A body that counts the object messages it is given.
class CTargetBody : public CPhysicsBody
{
public:
    using CPhysicsBody::CPhysicsBody;
    void receiveCustomMessage(int32_t, const SObjectMessage* message) override
    {
        ++received;
        lastLength = message->m_uLength;
        last.assign(message->m_pData, message->m_pData + message->m_uLength);
    }
    int received = 0;
    uint32_t lastLength = 0;
    std::vector<uint8_t> last;
};

struct SReader
{
    const uint8_t* p;
    size_t n;
    size_t at = 0;
    bool has(size_t k) const { return at + k <= n; }
    uint32_t u(size_t k)
    {
        uint32_t v = 0;
        for (size_t i = 0; i < k; ++i)
            v |= static_cast<uint32_t>(p[at + i]) << (8 * i);
        at += k;
        return v;
    }
};

// Bytes a motion packet needs, from its mask; 0 when even the head is missing.
size_t motionLength(const uint8_t* p, size_t n)
{
    if (n < 10)
        return 0;
    const uint16_t mask = static_cast<uint16_t>(p[8] | p[9] << 8);
    size_t length = 10;
    length += (mask & MOTION_PARENT) ? 5 : 0;
    length += (mask & MOTION_IGNORE_COLLISION) ? 4 : 0;
    length += (mask & MOTION_BELONGS_TO) ? 4 : 0;
    for (int i = 0; i < 3; ++i)
        length += (mask & (MOTION_WIDE_POSITION_X << i)) ? 8 : 4;
    for (int i = 0; i < 3; ++i)
        length += (mask & (MOTION_WIDE_VELOCITY_X << i)) ? 2 : 1;
    for (int i = 0; i < 3; ++i)
        length += (mask & (MOTION_WIDE_SPIN_X << i)) ? 2 : 1;
    for (int i = 0; i < 4; ++i)
        length += (mask & (MOTION_WIDE_ORIENTATION_X << i)) ? 2 : 1;
    return length;
}

// Bytes a description needs before its subclass data; 0 when short of its names.
size_t descriptionLength(const uint8_t* p, size_t n)
{
    if (n < 10)
        return 0;
    const size_t title = p[9];
    if (n < 10 + title + 2)
        return 0;
    const size_t skin = p[10 + title + 1];
    return 10 + title + 1 + 1 + skin + 4 + 28;
}

// Whether the four blocks of an argument state are all in the packet.
bool argStateWhole(const uint8_t* p, size_t n)
{
    SReader r{p, n};
    for (int block = 0; block < 4; ++block)
    {
        if (!r.has(4))
            return false;
        const uint32_t size = r.u(4);
        if (!r.has(size))
            return false;
        r.at += size;
    }
    return true;
}

uint32_t commandBits(const CPhysicsBody& body, int32_t id)
{
    const int i = body.getCommandTable().findIndex(id);
    uint32_t bits = 0;
    if (i >= 0)
        std::memcpy(&bits, &body.getCommandTable().value(i).m_fValue, 4);
    return bits;
}

// Each record of (id, value) must be in the table, the last of an id winning.
void checkCommands(const CPhysicsBody& body, const uint8_t* p, size_t records)
{
    std::map<uint16_t, uint32_t> want;
    for (size_t i = 0; i < records; ++i)
    {
        SReader r{p + 6 * i, 6};
        const uint16_t id = static_cast<uint16_t>(r.u(2));
        want[id] = r.u(4);
    }
    for (const auto& [id, value] : want)
        check(commandBits(body, id) == value);
}

void feed(CFuzzHost& host, CPhysicsBody& copy, CTargetBody& target, int receiver, const uint8_t* p, size_t n)
{
    CNetPacket packet{SNetPacketHeader{}};
    packet.assignBody(p, n);
    SBodyReplication& net = copy.getReplication();
    switch (receiver)
    {
    case 0:
    {
        const CPhysicsBody::SReplicaMotion before = copy.getReplicaMotion();
        const SObjectAttr attr = copy.getAttr();
        const size_t asks = host.reattachments.size();
        check(copy.receiveMotionPacket(&packet));
        const size_t need = motionLength(p, n);
        // A tick beyond the owner's counter range is refused as corrupt.
        const bool corruptTick = n >= 4 && p[3] >= 0x80;
        if (need == 0 || n < need || corruptTick)
        {
            check(std::memcmp(&before, &copy.getReplicaMotion(), sizeof before) == 0);
            check(std::memcmp(&attr, &copy.getAttr(), sizeof attr) == 0);
            check(host.reattachments.size() == asks);
        }
        else
        {
            SReader r{p, n};
            check(copy.getReplicaMotion().m_iPacketTick == static_cast<int32_t>(r.u(4)));
            check(host.reattachments.size() <= asks + 1);
        }
        break;
    }
    case 1:
    {
        const int before = net.m_ReceivedArgEvents.size();
        check(copy.receiveArgEventsPacket(&packet));
        const int added = net.m_ReceivedArgEvents.size() - before;
        check(n / 4 > 16 ? added == 0 : added <= static_cast<int>(n / 4));
        break;
    }
    case 2:
    {
        const int before = target.received;
        check(copy.receiveMessagePacket(&packet));
        check(target.received - before <= 1);
        if (target.received != before)
        {
            check(n >= 20 && target.lastLength <= n - 20);
            check(target.lastLength == 0 || std::memcmp(target.last.data(), p + 20, target.lastLength) == 0);
        }
        break;
    }
    case 3:
    {
        const int before = copy.getCommandTable().size();
        check(copy.receiveCommandEventsPacket(&packet));
        check(copy.getCommandTable().size() - before <= static_cast<int>(n / 6));
        checkCommands(copy, p, n / 6);
        break;
    }
    case 4:
    {
        const int before = copy.getCommandTable().size();
        check(copy.receiveCommandStatePacket(&packet));
        if (n >= 2)
        {
            const int announced = (static_cast<int>(p[0] | p[1] << 8) - 1) / 3;
            const size_t whole = std::min<size_t>(static_cast<size_t>(std::max(announced, 0)), (n - 2) / 6);
            check(copy.getCommandTable().size() - before <= static_cast<int>(whole));
            checkCommands(copy, p + 2, whole);
        }
        else
        {
            check(copy.getCommandTable().size() == before);
        }
        break;
    }
    case 5:
    {
        const int before = net.m_ReceivedArgEvents.size();
        check(copy.receiveArgStatePacket(&packet));
        const int added = net.m_ReceivedArgEvents.size() - before;
        check(added >= 0 && added <= static_cast<int>(SBodyReplication::kArgStateCapacity));
        if (!argStateWhole(p, n))
            check(added == 0);
        break;
    }
    default:
    {
        const std::string title = copy.getTitle().c_str();
        const uint32_t group = copy.getCollisionGroup();
        const int32_t renderType = copy.getRenderType();
        check(copy.receiveDescriptionPacket(&packet));
        const size_t need = descriptionLength(p, n);
        if (need == 0 || n < need)
        {
            check(title == copy.getTitle().c_str());
            check(group == copy.getCollisionGroup());
            check(renderType == copy.getRenderType());
        }
        else
        {
            // The title ends at its length or at a zero inside it.
            const std::string sent(reinterpret_cast<const char*>(p + 10), p[9]);
            check(std::string(copy.getTitle().c_str()) == std::string(sent.c_str()));
            SReader r{p + 5, 4};
            check(copy.getInfoFlags() == r.u(4));
        }
        // The copy always goes back to enabled for the next record.
        if (!copy.isEnabled())
            copy.setEnabled(true);
        break;
    }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        core::setPrintQuiet(true);
        return true;
    }();
    (void)quiet;

    CFuzzHost host;
    CFGREADER reader;
    reader.ParseText("", 0, "Body.txt");
    // The copy's owner is peer 1; the message target lives here on peer 0.
    CPhysicsBody copy(5 << 10 | 1, 77, &host, 12);
    initReplica(copy, reader);
    CTargetBody target(7 << 10, 78, &host, 12);
    target.init(&reader, SObjectAttr{});
    host.objects[target.getGID()] = &target;
    host.objects[copy.getGID()] = &copy;

    SReader in{data, size};
    int records = 0;
    while (in.has(3))
    {
        const int receiver = in.p[in.at] % 7;
        ++in.at;
        const size_t length = std::min<size_t>(in.u(2), size - in.at);
        feed(host, copy, target, receiver, data + in.at, length);
        in.at += length;
        if (++records % 4 == 0)
        {
            // A tick of the copy: motion blend, arguments collected and smoothed.
            host.now += 0.02;
            copy.simulate(0.02f);
            check(copy.getReplication().m_ReceivedArgEvents.empty());
            const CPhysicsBody::TArgTable& table = copy.getReceivedArgs();
            for (int i = 0; i < table.size(); ++i)
                check(table.value(i).m_fValue >= 0.0f && table.value(i).m_fValue <= 1.0f);
        }
    }
    target.uninit();
    copy.uninit();
    return 0;
}
