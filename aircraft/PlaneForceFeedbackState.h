#pragma once
// The force feedback of an aircraft's stick and its view shake: the axes'
// shakes as last sent, the kicks kept between sends and the smoothed view
// shake. The aircraft reads these fields as its own.
#include "platform/physics/Shake.h"

#include <memory>

namespace SimulationSystem
{
struct SPlaneForceFeedbackState
{
    bool m_bForceFeedbackActive = false;
    std::unique_ptr<Kestrin::CFFB_Shake> m_pPitchAxisShake;
    std::unique_ptr<Kestrin::CFFB_Shake> m_pRollAxisShake;
    double m_dFFBLastUpdate = 0;
    double m_dForceScale = 0;
    double m_dPitchKick = 0;
    double m_dRollKick = 0;
    double m_adViewShake[4] = {0, 0, 0, 0};
};
} // namespace SimulationSystem
