#pragma once
// A host for the tests of a network copy's motion: the test host plus a
// simulation clock and per-peer latencies the test sets.
#include "TestHost.h"

#include <cstdint>
#include <map>

class CMotionTestHost : public CTestHost
{
public:
    double getCurrentTime() const override { return now; }
    float getPeerLatency(int32_t peerIndex) const override
    {
        auto found = latencies.find(peerIndex);
        return found == latencies.end() ? 0.0f : found->second;
    }

    double now = 0;
    std::map<int32_t, float> latencies; // peer index (-1 this peer) -> seconds
};
