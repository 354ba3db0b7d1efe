#include "characters/BotHealthReport.h"

#include <cmath>

namespace SimulationSystem
{
namespace
{
struct SReportStep
{
    float period;    // s
    float threshold; // life
};
// In order: the scan stops at the first step whose period exceeds the timer.
constexpr SReportStep REPORT_STEPS[] = {{0.2f, 0.1f}, {1.0f, 0.02f}};
// A period counted down in ticks leaves a float residue: it has run out
// within this.
constexpr float TIMER_RESIDUE = 1e-4f;
} // namespace

bool CBotHealthReport::step(float dt, float life)
{
    m_fTimer -= dt;
    if (m_fTimer > 0.0f)
        for (const SReportStep& s : REPORT_STEPS)
        {
            if (s.period > m_fTimer)
                break;
            if (std::fabs(life - m_Reported.life) >= s.threshold)
            {
                m_fTimer = s.period;
                break;
            }
        }
    if (m_fTimer > TIMER_RESIDUE)
        return false;
    m_Reported.life = life;
    m_fTimer = IDLE_TIMER;
    return true;
}
} // namespace SimulationSystem
