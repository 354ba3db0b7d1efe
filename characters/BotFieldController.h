#pragma once
// The controller of a ground-crew bot. It never moves the bot itself: it
// steps the bot's task tree, whose root, the global task, runs the bot's
// job, and turns the seven input bits the tasks set into the bot's own
// walking controls, so the bot walks, turns, runs and lies down as under a
// player's keys. It also answers the geometric questions every task asks:
// whether a way is clear, the angle to a point or heading, and how far a
// point is from the space a moving body sweeps.
#include "characters/BFGlobalTask.h"
#include "characters/BotControllers.h"

#include "platform/input/ControlValue.h"

#include <cstdint>
#include <memory>

namespace SimulationSystem
{
class CPhysicsBody;

class CBotFieldController : public CBotController
{
public:
    CBotFieldController(int32_t gid, ISimulationHost* owner, int32_t typeCode = 0);
    ~CBotFieldController() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CBotFieldController"; }

    // "defaultjob" (a job name), the global task, then the bot controller's init.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // The global task is finished and destroyed first.
    bool uninit() override;
    // The task tree's tick, then its bits into the controls.
    void control(float timeStep) override;
    // A non-zero type refreshes the GID of the bot's topmost parent.
    void setCurrentType(int32_t typeCode) override;

    CBFGlobalTask* getGlobalTask() const { return m_pGlobalTask.get(); }
    int32_t getDefaultJob() const { return m_iDefaultJob; }
    // The topmost body of the bot's parent chain; -1 without a parent.
    int32_t getRootGid() const { return m_iRootGid; }
    int32_t getLastInputBits() const { return m_iLastInputBits; }
    // The state byte of an input bit's control (bit index 0..6).
    uint8_t getTaskControlState(int bitIndex) const;

    // Whether a person can walk the straight segment: six rays a quarter of
    // the width either side of the centre line at 0, 0.35 and 0.70 m up;
    // nearestHit (may be null) takes the blocking hit nearest to its ray's
    // start and is left alone when the way is clear.
    bool isWayClear(const double from[3], const double to[3], float startWidth, float endWidth,
                    double* nearestHit) const;
    // The signed ground-plane angle (radians, -pi..pi) from the bot's facing
    // (its back for sign -1) to a point or to a heading; positive to the right.
    float angleToPoint(const double point[3], float sign) const;
    float angleToHeading(float heading, float sign) const;
    // How far the point lies from the segment the body sweeps in the
    // look-ahead time, less its radius; direction takes the unit vector
    // from the body (left alone when of length 0).
    float getClearance(const CPhysicsBody& body, const double point[3], float lookAhead, double direction[3]) const;
    // The bot's forward axis (the first row of its world matrix); zeros
    // without a bot.
    const double* getBotForward() const;

protected:
    void registerControls(inputinterface::InputBuffer* buffer) override;

private:
    void bindTaskControls();
    void applyTaskInputs();

    inputinterface::AxisValue m_HeadTranslation; // always 0, in the three head-translation slots
    inputinterface::ButtonValue m_TaskControls[BF_INPUT_BIT_COUNT]; // one per input bit, in bit order
    int32_t m_iDefaultJob = GTJ_NONE;
    int32_t m_iRootGid = -1;
    std::unique_ptr<CBFGlobalTask> m_pGlobalTask;
    int32_t m_iLastInputBits = 0;
};
} // namespace SimulationSystem
