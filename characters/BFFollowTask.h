#pragma once
// The follow task of a ground-crew bot: it walks to a goal it recomputes
// every step from a fixed point or a moving object, up to a distance from
// it or away from it until that distance lies between them. It sidesteps
// what a fan of probes finds ahead, backs up to a goal close behind, runs
// when far off or hurried and can lie down at the goal.
#include "characters/BFTask.h"

#include <cstdint>

namespace SimulationSystem
{
// What a follow job walks to or keeps away from: a point, or an object
// (target GID; -1 none) at a distance (negative: at least that far away),
// whether arrival is reported and whether the bot lies down at the goal.
struct SBFFollowParams
{
    double destination[3] = {0, 0, 0};
    int32_t targetGid = -1;
    float distance = 1.0f;
    bool notify = false;
    bool lie = false;
};

// Ids of the follow states.
enum EBFFollowState : int32_t
{
    BF_FOLLOW_IDLE = 0,
    BF_FOLLOW_MOVE = 1,
    BF_FOLLOW_MOVE_BACK = 2,
};

class CBFFollowTask : public CBFTask
{
public:
    using CBFTask::CBFTask;

    // The three states; Idle entered.
    void reset() override;
    void stepTask(double dt) override;
    std::string_view getName() const override { return "CBFFollowTask"; }
    bool isChildExclusive() const override { return true; }
    bool canHaveChild() const override { return false; }

    void setParams(const SBFFollowParams& params) { m_Params = params; }
    const SBFFollowParams& getParams() const { return m_Params; }
    // The point to walk to this step and its radius (always 1); false when
    // the target object is gone or is no physics body.
    bool computeGoal(double goal[3], float& radius) const;

private:
    SBFFollowParams m_Params;
};
} // namespace SimulationSystem
