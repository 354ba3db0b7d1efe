#pragma once
// The train driver's two states: moving along the searched path to the
// waypoint, and standing with the brake on.
#include "ai/ground/train/TrainAI.h"
#include "ai/ground/vehicle/RequestedState.h"

namespace AI
{
class CTrainStateMoveTo : public TRequestedState<CState<CTrainAI>>
{
public:
    // The first horn comes 20 s after the move starts, the next every 100 s.
    static constexpr float kHornPeriod = 100.0f;
    static constexpr float kHornStart = 80.0f;
    // Within this of the path's end the train has arrived (m).
    static constexpr double kPathEndReach = 30.0;
    // The regulator works on this multiple of the speed error.
    static constexpr float kSpeedErrorGain = 3.0f;

    explicit CTrainStateMoveTo(CTrainAI* owner) : TRequestedState(TRAIN_STATE_MOVETO, owner) {}

    void enter(int32_t previousId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;
    float getHornTimer() const { return m_fHornTimer; }

private:
    float m_fHornTimer = 0.0f;
};

class CTrainStateIdle : public TRequestedState<CState<CTrainAI>>
{
public:
    explicit CTrainStateIdle(CTrainAI* owner) : TRequestedState(TRAIN_STATE_IDLE, owner) {}

    void enter(int32_t previousId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;
};
} // namespace AI
