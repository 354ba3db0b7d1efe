#pragma once
// The navigation task of a ground-crew bot: it walks a path of points one
// after the other, looks ahead with the controller's way check, walks round
// what blocks the way over short detour points and, when it finds none,
// stands for a while and tries again from the same point. It reports done
// once the last point has been passed.
#include "characters/BFTask.h"

#include <cstdint>
#include <vector>

namespace SimulationSystem
{
// A point of a path: world position (y becomes the ground + 1 m when the
// path is set) and the radius within which (times 0.8) it counts as reached.
struct SBFNavPoint
{
    double position[3] = {0, 0, 0};
    float radius = 1.0f;
};

// Ids of the navigation states.
enum EBFNavState : int32_t
{
    BF_NAV_IDLE = 0,
    BF_NAV_MOVE = 1,
    BF_NAV_DONE = 2,
    BF_NAV_WAIT_SOLUTION = 3,
};

class CBFNavTask : public CBFTask
{
public:
    using CBFTask::CBFTask;

    // The four states; Idle entered.
    void reset() override;
    // All bits cleared and claimed, the step; done is reported at its end.
    void stepTask(double dt) override;
    std::string_view getName() const override { return "CBFNavTask"; }
    bool isChildExclusive() const override { return true; }

    // A copy of the points, each lifted to the ground + 1 m; a new version.
    void setPath(const SBFNavPoint* points, size_t count);
    void setPath(const std::vector<SBFNavPoint>& points) { setPath(points.data(), points.size()); }
    const std::vector<SBFNavPoint>& getPath() const { return m_Path; }
    uint16_t getPathVersion() const { return m_uPathVersion; }
    int16_t getResumeIndex() const { return m_iResumeIndex; }
    void setResumeIndex(int16_t index) { m_iResumeIndex = index; }

private:
    std::vector<SBFNavPoint> m_Path;
    uint16_t m_uPathVersion = 0;
    int16_t m_iResumeIndex = -1; // the path index a blocked walk resumes at
};

// Walks to the current target: the path point, or a detour point.
class CBFNavStateMove : public TBFState<CBFNavTask, BF_NAV_MOVE>
{
public:
    using TBFState::TBFState;

    void enter(int32_t previousId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;

    const SBFNavPoint& getTarget() const { return m_Target; }
    int16_t getPathIndex() const { return m_iPathIndex; }
    float getCautionFactor() const { return m_fCaution; }
    bool isBlocked() const { return m_bBlocked; }

private:
    bool indexInPath() const;
    void advance();
    void checkWay(const double bot[3]);
    void searchDetour(const double bot[3]);

    SBFNavPoint m_Target;
    int16_t m_iPathIndex = -1;
    uint16_t m_uSeenVersion = 0;
    float m_fLastCheck = 0;
    float m_fCaution = 1.0f; // 0.1 .. 1: how soon the way is checked again
    bool m_bBlocked = false;
};
} // namespace SimulationSystem
