#pragma once
// A sound event of the model (a lock reached, a switch worked, a clutch let
// go), seen by the sound collection that reads the model once a tick. The
// tick is one 0.02 s step in the air or five 0.004 s substeps on the
// ground: an event is reported from the end of the step it happened in
// until a tick (0.02 s) has passed since that step began, and always after
// the step it happened in, so that the tick that saw it reads it once and
// the next tick does not. A part that raises its events as they happen
// (during a step, or between two steps as a command comes) raises them and
// ends each step with step(dt): one raised between steps counts in the
// next step.
namespace Kestrin
{
class CSoundEvent
{
public:
    static constexpr double kHold = 0.02; // s: one tick

    // Once a step, at its end: whether the event happened in it.
    void step(double dt, bool happened)
    {
        m_bThisStep = happened;
        if (happened)
            m_dAge = dt;
        else if (m_dAge >= 0)
            m_dAge = m_dAge > kHold ? kHold + 1 : m_dAge + dt;
    }
    void raise() { m_bRaised = true; }
    // Once a step, at its end: whether it was raised since the last step.
    void step(double dt)
    {
        step(dt, m_bRaised);
        m_bRaised = false;
    }
    bool isOn() const { return m_dAge >= 0 && (m_bThisStep || m_dAge <= kHold + 1e-9); }

private:
    double m_dAge = -1; // s since the start of the step it happened in; -1 never
    bool m_bThisStep = false;
    bool m_bRaised = false;
};
} // namespace Kestrin
