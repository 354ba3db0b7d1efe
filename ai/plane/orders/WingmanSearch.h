#pragma once
// The leader's search for wingmen that fell far behind: once a member has
// been beyond "WingmanSearchDMax" for three checks in a row, the leader
// leaves its orders, circles where it is for the straggler to catch up,
// then flies back to him; after three vain searches he is dropped from the
// flight. The search flies on the pilot's task schedule under the flight
// task 0xFAAC0007, which suspends the main schedule while it runs.
// Members with a player aboard are never searched for.
#include <cstdint>
#include <map>

namespace AI
{
class CPlaneAI;

class CWingmanSearch
{
public:
    struct SMember
    {
        int32_t misses = 0;
        int32_t searches = 0;
    };
    static constexpr float kReSearchIdle = 2800;
    static constexpr float kReSearchRunning = 2000;
    static constexpr float kReSearchRestart = 1800;
    static constexpr int32_t kSearchesBeforeDrop = 3;
    static constexpr int32_t kMissesBeforeSearch = 3;

    explicit CWingmanSearch(CPlaneAI& ai);

    // The timers of the control step and, whenever the search timer runs
    // below 0, one search step.
    void tick(float dt, bool followsNobody);
    // The tick of dt counts the timers down and no more.
    bool isQuiet(float dt, bool followsNobody) const { return !((followsNobody ? m_fTimer - dt : m_fTimer) < 0); }
    // One step: one member checked, or after a round a decision.
    void step();

    float getTimer() const { return m_fTimer; }
    float getReSearchTimer() const { return m_fReSearchTimer; }
    void setReSearchTimer(float seconds) { m_fReSearchTimer = seconds; }
    int32_t getCursor() const { return m_iCursor; }
    int32_t getLoiterRounds() const { return m_iLoiterRounds; }
    int32_t getFlyToRounds() const { return m_iFlyToRounds; }
    const std::map<int32_t, SMember>& getMembers() const { return m_Members; }

private:
    void decide();
    void startSearch();
    void endSearch();

    CPlaneAI& m_AI;
    float m_fTimer;
    int32_t m_iCursor = 0;
    int32_t m_iLoiterRounds = 0;
    int32_t m_iFlyToRounds = 0;
    float m_fReSearchTimer = kReSearchIdle;
    std::map<int32_t, SMember> m_Members;
};
} // namespace AI
