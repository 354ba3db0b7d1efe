#pragma once
// What the simulation thread posted to its game thread since the last look:
// each message's kind, first parameter and data, taken off the thread's out
// queue (their blocks freed).
#include "simulation/SimulationThread.h"

#include "platform/common/AsyncMessageQueue.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

struct SPosted
{
    int32_t kind;
    int32_t a;
    std::string data; // the whole block as posted
    // The block up to its first NUL, as text.
    std::string text() const { return data.substr(0, data.find('\0')); }
};

inline std::vector<SPosted> takePosted(SimulationSystem::CSimulationThread& thread)
{
    std::vector<SStructMessage> raw;
    thread.getOutQueue().PeekOutMessages(raw);
    std::vector<SPosted> out;
    for (const SStructMessage& message : raw)
        out.push_back({message.kind, message.param1,
                       message.data ? std::string(static_cast<const char*>(message.data),
                                                  static_cast<size_t>(message.size))
                                    : std::string()});
    freeMessages(raw);
    return out;
}

inline std::vector<SPosted> ofKind(const std::vector<SPosted>& all, int32_t kind)
{
    std::vector<SPosted> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out), [kind](const SPosted& m) { return m.kind == kind; });
    return out;
}

// The kinds of what the thread posted, in order.
inline std::vector<int32_t> takeKinds(SimulationSystem::CSimulationThread& thread)
{
    std::vector<int32_t> kinds;
    for (const SPosted& message : takePosted(thread))
        kinds.push_back(message.kind);
    return kinds;
}
