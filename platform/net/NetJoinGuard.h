#pragma once
// The server's book of joins that failed, by peer address: a wrong password
// is answered after a delay that doubles with each failure of its address,
// and an address that has failed too often is refused for a while. A
// success clears its address; failures older than the memory are forgotten.
// The book holds a bounded number of addresses. Time is passed in, so the
// book itself never waits and never reads a clock.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>

// How a server treats connections that have not joined yet.
struct SNetJoinPolicy
{
    // A connection that is not active this long after it connected is
    // dropped, whatever it has said.
    std::chrono::milliseconds joinTimeout{5000};
    // The answer to the first wrong password of an address waits this long;
    // each further one twice as long as the one before, at most maxDelay.
    std::chrono::milliseconds firstDelay{250};
    std::chrono::milliseconds maxDelay{2000};
    // The failure that reaches this count refuses the address (and drops
    // its connections that have not joined) for refusalTime.
    int failuresBeforeRefusal = 5;
    std::chrono::milliseconds refusalTime{60000};
    // An address without a failure for this long starts again from none.
    std::chrono::milliseconds failureMemory{600000};
    // Connections of one address that may wait for their join at once.
    int pendingPerAddress = 8;
};

class CNetJoinGuard
{
public:
    using Clock = std::chrono::steady_clock;
    // Addresses the book holds at most; the one whose last failure is
    // oldest, and not refused, makes room for a new one.
    static constexpr size_t kMaxAddresses = 4096;

    explicit CNetJoinGuard(const SNetJoinPolicy& policy = {}) : m_Policy(policy) {}

    // True while connections of the address are refused.
    bool isRefused(uint32_t address, Clock::time_point now) const;
    // Books a wrong password of the address. Gives the delay of its answer,
    // or true in refused when this failure refuses the address.
    std::chrono::milliseconds onFailure(uint32_t address, Clock::time_point now, bool& refused);
    // A password of the address was right: its failures are forgotten
    // (unless it is refused now).
    void onSuccess(uint32_t address, Clock::time_point now);
    // Forgets what is older than the memory and refusals that ended.
    void prune(Clock::time_point now);
    size_t size() const { return m_Records.size(); }
    const SNetJoinPolicy& policy() const { return m_Policy; }

private:
    struct SRecord
    {
        int failures = 0;
        Clock::time_point lastFailure;
        Clock::time_point refusedUntil;
    };
    void makeRoom(Clock::time_point now);

    SNetJoinPolicy m_Policy;
    std::map<uint32_t, SRecord> m_Records;
};
