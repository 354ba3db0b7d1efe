// Fuzz target of the link-state receiver of ropes (packet slot 4) and the
// anchor receiver of balloons (packet slot 1). The input is a run of
// records (receiver byte, uint16 length, that many bytes); each record is
// handed as a packet to a rope's or a balloon's network copy, and every
// record the rope copy runs a tick (it binds the ends the state names).
// Besides what the sanitizers watch: a state that is not whole, or carries
// an offset that is no number, changes nothing; a whole one sets exactly
// its ids and parts; attach points stay finite whatever part index came in.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include "FuzzHost.h"
#include "FuzzCheck.h"

#include "collision/bodies/Rope.h"
#include "world/Aerostat.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/net/NetPacket.h"

using namespace SimulationSystem;

namespace
{
using CFuzzHost = CFuzzHostBase;

uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
int16_t i16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

// Bytes a whole link state needs, and whether its offsets are numbers.
bool wholeLinkState(const uint8_t* p, size_t n)
{
    if (n < 13)
        return false;
    const size_t need = 13 + ((p[0] & 1) ? 12 : 0) + ((p[0] & 2) ? 12 : 0);
    if (n < need)
        return false;
    for (size_t at = 13; at < need; at += 4)
    {
        float v;
        std::memcpy(&v, p + at, 4);
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

void feedLink(CRope& rope, const uint8_t* p, size_t n)
{
    const uint32_t ids[2] = {rope.getEndId(0), rope.getEndId(1)};
    const int16_t parts[2] = {rope.getPart(0), rope.getPart(1)};
    CNetPacket packet{SNetPacketHeader{}};
    packet.assignBody(p, n);
    check(rope.receiveLinkState(&packet));
    if (!wholeLinkState(p, n))
    {
        for (int end = 0; end < 2; ++end)
        {
            check(rope.getEndId(end) == ids[end]);
            check(rope.getPart(end) == parts[end]);
        }
        return;
    }
    check(rope.getEndId(0) == u32(p + 1) && rope.getEndId(1) == u32(p + 5));
    check(rope.getPart(0) == i16(p + 9) && rope.getPart(1) == i16(p + 11));
}

void feedAnchor(CAerostat& balloon, const uint8_t* p, size_t n)
{
    double before[3];
    std::memcpy(before, balloon.getAnchor(), sizeof before);
    CNetPacket packet{SNetPacketHeader{}};
    packet.assignBody(p, n);
    check(balloon.readAnchor(&packet));
    bool whole = n >= 24;
    double sent[3] = {0, 0, 0};
    if (whole)
    {
        std::memcpy(sent, p, sizeof sent);
        for (double v : sent)
            whole = whole && std::isfinite(v);
    }
    const double* now = balloon.getAnchor();
    for (int i = 0; i < 3; ++i)
        check(now[i] == (whole ? sent[i] : before[i]));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzHost host;
    static const char kRope[] = "length = 5\nNetworkLengthGrow = 0.5\n";
    static const char kBalloon[] = "object_name = Caquot\nVolume = 900\n";
    CFGREADER ropeConfig, endConfig, balloonConfig;
    ropeConfig.ParseText(kRope, sizeof kRope - 1, "Rope.txt");
    endConfig.ParseText("", 0, "End.txt");
    balloonConfig.ParseText(kBalloon, sizeof kBalloon - 1, "Balloon.txt");

    CPhysicsBody a(0x100, 77, &host, 12), b(0x101, 77, &host, 12);
    for (CPhysicsBody* end : {&a, &b})
    {
        initReplica(*end, endConfig);
        host.objects[end->getGID()] = end;
    }
    CRope rope(0x200, 77, &host);
    initReplica(rope, ropeConfig);
    host.objects[rope.getGID()] = &rope;
    CAerostat balloon(0x300, 77, &host);
    initReplica(balloon, balloonConfig);

    size_t at = 0;
    while (at + 3 <= size)
    {
        const uint8_t receiver = data[at];
        const size_t length = std::min<size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        const uint8_t* body = data + at + 3;
        at += 3 + length;
        if (receiver & 1)
            feedAnchor(balloon, body, length);
        else
            feedLink(rope, body, length);
        rope.simulate(0.02f);
        for (int end = 0; end < 2; ++end)
        {
            const TVec3d point = rope.getAttachPoint(end);
            for (double v : point)
                check(std::isfinite(v));
            if (rope.getEnd(end))
                check(static_cast<uint32_t>(rope.getEnd(end)->getGID()) == rope.getEndId(end));
        }
    }
    balloon.uninit();
    rope.uninit();
    a.uninit();
    b.uninit();
    return 0;
}
