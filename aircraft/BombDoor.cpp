/*
 * Runs each bay door through closed, opening, open and closing. Commands only set a door's state;
 * the position follows in the later simulate steps, so a door can reverse halfway from where it
 * stands. A single reporting door drives the phase and the two moving flags, while the opened and
 * closed events can come from any door.
 */
#include "aircraft/BombDoor.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <vector>

namespace SimulationSystem
{
namespace
{
// A movement this short (s) happens at once.
constexpr float kInstantTime = 0.01f;
} // namespace

void CBombDoor::init(const CFGREADER& config)
{
    *this = CBombDoor();
    std::vector<SBombDoorPeriod> stages;
    const int32_t longest = readBombDoorPeriods(config, stages);
    for (size_t i = 0; i < stages.size(); ++i)
        m_aStages[i] = stages[i];
    m_nStages = static_cast<int32_t>(stages.size());
    // The closing phase is shown on the stage that shows the opening.
    m_iOpeningStage = m_iClosingStage = longest;
}

bool CBombDoor::simulate(float dt)
{
    // The result also becomes true when a door starts from 0 or ends its closing at 0, but not
    // when one becomes fully open.
    bool result = std::exchange(m_bChanged, false);
    for (int32_t i = 0; i < m_nStages; ++i)
    {
        SBombDoorPeriod& stage = m_aStages[static_cast<size_t>(i)];
        float& position = m_aPosition[static_cast<size_t>(i)];
        int32_t& state = m_aState[static_cast<size_t>(i)];
        const float limit = m_aBlocked[static_cast<size_t>(i)] ? kBlockedPosition : 1.0f;
        switch (state)
        {
        case DOOR_OPENING:
            // An open command to a door that is already fully open only restarts its hold time,
            // without another opened event.
            if (position >= 1)
            {
                stage.time = stage.holdTime;
                state = DOOR_OPEN;
                break;
            }
            {
                const float from = position;
                // With an opening time of 2 s, a step of 0.5 s adds 0.25. The division is skipped
                // for very short times, which also covers a time of 0.
                position = stage.openingTime <= kInstantTime ? 1.0f : position + dt / stage.openingTime;
                // A blocked door stays in the opening state at the limit and goes on from there
                // once it is unblocked.
                position = std::min(position, limit);
                if (i == m_iOpeningStage)
                    m_fPhase = position;
                if (from <= 0)
                    result = true;
            }
            if (position < 1)
            {
                if (i == m_iOpeningStage)
                {
                    m_bOpening = true;
                    m_bClosing = false;
                }
            }
            else
            {
                stage.time = stage.holdTime;
                state = DOOR_OPEN;
                m_bOpenedEvent = true;
                if (i == m_iOpeningStage)
                    m_bOpening = false;
            }
            break;
        case DOOR_OPEN:
            stage.time -= dt;
            if (stage.time <= 0)
            {
                stage.time = 0;
                // A door that stays open remains in this state with its timer at 0 until a command
                // changes it.
                if (!stage.staysOpen)
                    state = DOOR_CLOSING;
            }
            break;
        case DOOR_CLOSING:
            if (position > 0)
            {
                position = stage.closingTime <= kInstantTime ? 0.0f : position - dt / stage.closingTime;
                // A door blocked while further open drops to the limit in its first closing step.
                position = std::max(std::min(position, limit), 0.0f);
                if (i == m_iClosingStage)
                    m_fPhase = position;
                if (position > 0)
                {
                    if (i == m_iClosingStage)
                    {
                        m_bClosing = true;
                        m_bOpening = false;
                    }
                }
                else
                {
                    state = DOOR_CLOSED;
                    m_bClosedEvent = true;
                    if (i == m_iClosingStage)
                        m_bClosing = false;
                    result = true;
                }
            }
            else
            {
                // A close command to a door already at 0 ends here without a closed event.
                state = DOOR_CLOSED;
                result = true;
            }
            break;
        default:
            break;
        }
    }
    return result;
}

float CBombDoor::getDoorDelay(int32_t bay) const
{
    if (!isValid(bay))
        return 0;
    const float position = m_aPosition[static_cast<size_t>(bay)];
    // At position 0.25 with an opening time of 2 s this gives 1.5 s; a block is not taken into
    // account.
    return position >= 1 ? 0.0f : (1 - position) * m_aStages[static_cast<size_t>(bay)].openingTime;
}

void CBombDoor::openCommand(int32_t bay)
{
    for (int32_t i = 0; i < m_nStages; ++i)
        if (bay < 0 || bay == i)
            m_aState[static_cast<size_t>(i)] = DOOR_OPENING;
}

void CBombDoor::closeCommand(int32_t bay)
{
    for (int32_t i = 0; i < m_nStages; ++i)
        if (bay < 0 || bay == i)
            m_aState[static_cast<size_t>(i)] = DOOR_CLOSING;
}

bool CBombDoor::admitsRelease(int32_t bay) const
{
    if (bay < 0)
        return true;
    if (bay >= m_nStages)
        return false;
    const int32_t state = m_aState[static_cast<size_t>(bay)];
    // The position is not consulted, so a bay with doors admits a release as soon as it is told to
    // open.
    return !m_aStages[static_cast<size_t>(bay)].staysOpen || state == DOOR_OPENING || state == DOOR_OPEN;
}
} // namespace SimulationSystem
