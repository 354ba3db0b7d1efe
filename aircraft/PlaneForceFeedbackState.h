#pragma once
// The force feedback of an aircraft's stick and its view shake: the axes'
// shakes as last sent, the kicks kept between sends and the smoothed view
// shake. The aircraft derives from it and reads the fields as its own.
#include "platform/physics/Shake.h"

#include <memory>

namespace SimulationSystem
{
class CPlaneForceFeedbackState
{
public:
    bool isForceFeedbackActive() const { return m_bForceFeedbackActive; }
    double getForceScale() const { return m_dForceScale; }
    double getPitchKick() const { return m_dPitchKick; }
    double getRollKick() const { return m_dRollKick; }
    void setFFBKicks(double pitch, double roll)
    {
        m_dPitchKick = pitch;
        m_dRollKick = roll;
    }
    // Real seconds of the last update; a gun's change of firing moves it
    // one period back.
    double getFFBLastUpdateTime() const { return m_dFFBLastUpdate; }
    void setFFBLastUpdateTime(double seconds) { m_dFFBLastUpdate = seconds; }
    // The smoothed view shake: translation and rotation amplitude and frequency.
    const double* getViewShake() const { return m_adViewShake; }

protected:
    // What the tick leaves first; last, what it reads, running on into the
    // trails' record that follows.
    std::unique_ptr<Kestrin::CFFB_Shake> m_pPitchAxisShake;
    std::unique_ptr<Kestrin::CFFB_Shake> m_pRollAxisShake;
    double m_dFFBLastUpdate = 0;
    double m_dForceScale = 0;
    double m_adViewShake[4] = {0, 0, 0, 0};

    bool m_bForceFeedbackActive = false;
    double m_dPitchKick = 0;
    double m_dRollKick = 0;
};
} // namespace SimulationSystem
