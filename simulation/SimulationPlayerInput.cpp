// The player input step: the controls of the local player that belong to
// no one vehicle (autopilot, crew positions, the camera operators' zoom
// and head, free look, the head-tracking keys), polled once per step.
#include "simulation/SimulationThread.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/TypeCodes.h"

#include "platform/common/VarValues.h"

#include <cstring>

namespace SimulationSystem
{
namespace
{
// The switch "autoPilot" of the simulation settings.
constexpr int32_t kAutoPilotSwitch = 11;
constexpr int32_t OUT_MSG_SNAP_VIEW = 65;
constexpr int32_t GUI_HEAD_MODE = 0;
constexpr int32_t GUI_HEAD_SNAP = 1;
constexpr int32_t kFreeLookThreshold = 128;

// An axis control and a camera operator's value: the axis follows the
// operator while the operator takes a new target, otherwise the operator
// follows the axis.
template <class Get, class Set>
void followAxis(inputinterface::AxisValue* axis, ICameraOperator* cameraOperator, Get get, Set set)
{
    if (!axis || !cameraOperator)
        return;
    if (cameraOperator->hasNewTarget())
        axis->setValue((cameraOperator->*get)());
    else
        (cameraOperator->*set)(axis->getCurvedValue());
}

// The first operator of each kind in a list, carried on from the last search
// while `changes` (a count moved by whatever leaves the list) stands.
template <class List>
const SFoundCameraOperators& findCameraOperators(SFoundCameraOperators& found, const List& list, uint64_t changes)
{
    const int32_t size = list.size();
    if (found.changes != changes || found.searched > size)
        found = SFoundCameraOperators{nullptr, nullptr, changes, 0};
    for (int32_t i = found.searched; i < size && !(found.robot && found.mouse); ++i)
    {
        auto* object = list[i];
        if (!found.robot && object->getType() == GOT_ROBOTCAMERAOPERATOR)
            found.robot = dynamic_cast<ICameraOperator*>(object);
        else if (!found.mouse && object->getType() == GOT_MOUSECONTROLCAMERAOPERATOR)
            found.mouse = dynamic_cast<ICameraOperator*>(object);
    }
    found.searched = size;
    return found;
}
} // namespace

void CSimulationThread::stepPlayerInput()
{
    using namespace inputinterface;
    if (isUp(m_Controls.autopilot))
    {
        for (CPhysicsBody* body : m_vBodies)
        {
            CBot* bot = dynamic_cast<CBot*>(body);
            if (!bot || !bot->getParent() || !bot->isPlayerControlled() || !(bot->getLocalFlags() & BOT_LOCAL_PLAYER_INPUT))
                continue;
            const CPhysicsBody* root = bot->getRootBody();
            const bool toggles =
                m_SimulationSettings.switches[kAutoPilotSwitch] != 0 || (root && root->getType() == GOT_PHYS_PLATFORM);
            // Without the autopilot option the key only ends it.
            bot->selectController(toggles ? !bot->isActiveControllerArtificial() : false);
            break;
        }
    }
    if (isUp(m_Controls.switchPilot))
        switchCrewPosition(-1);
    for (int32_t i = 0; i < kCrewPositions; ++i)
    {
        if (isUp(m_Controls.gunPositions[i]))
        {
            switchCrewPosition(i);
            break;
        }
    }

    // The first of each kind among the thread's objects: the bodies first,
    // then the objects simulated apart from them. The body list counts
    // every body added or taken; an addition moves its size alike, so what
    // the count runs ahead of the size moves only when one left.
    const uint64_t bodiesGone = m_uBodyListChanges - static_cast<uint64_t>(m_vBodies.size());
    const SFoundCameraOperators& bodies = findCameraOperators(m_Controls.bodyOperators, m_vBodies, bodiesGone);
    const SFoundCameraOperators& others =
        findCameraOperators(m_Controls.simulatedOperators, m_vSimulated, m_uSimulatedErased);
    ICameraOperator* robot = bodies.robot ? bodies.robot : others.robot;
    ICameraOperator* mouse = bodies.mouse ? bodies.mouse : others.mouse;
    followAxis(m_Controls.robotZoom, robot, &ICameraOperator::getZoomAxis, &ICameraOperator::setZoomFromAxis);
    followAxis(m_Controls.robotHead, robot, &ICameraOperator::getHeadAxis, &ICameraOperator::setHeadFromAxis);
    followAxis(m_Controls.mouseZoom, mouse, &ICameraOperator::getZoomAxis, &ICameraOperator::setZoomFromAxis);
    if (m_Controls.freeLook && mouse)
        mouse->setFreeLook(static_cast<uint8_t>(m_Controls.freeLook->getValue()) >= kFreeLookThreshold);

    const std::vector<IHeadControl*>& heads = m_PlayerInput.getHeadControls();
    if (isUp(m_Controls.headModes) && !heads.empty())
        postGuiMessage(GUI_HEAD_MODE, static_cast<float>(heads.front()->getMode()), 0);
    if (isUp(m_Controls.headSnaps))
    {
        int32_t snap = 0;
        if (!heads.empty())
        {
            heads.front()->nextSnap();
            snap = heads.front()->getSnap();
            const std::string name = heads.front()->getSnapName(snap);
            postSnapViewName(name.c_str());
        }
        postGuiMessage(GUI_HEAD_SNAP, static_cast<float>(snap), 0);
    }
}

void CSimulationThread::switchCrewPosition(int32_t position)
{
    CBot* player = nullptr;
    for (CPhysicsBody* body : m_vBodies)
    {
        CBot* bot = dynamic_cast<CBot*>(body);
        if (bot && bot->getParent() && (bot->getLocalFlags() & BOT_LOCAL_PLAYER))
        {
            player = bot;
            break;
        }
    }
    CControlled* vehicle = player ? dynamic_cast<CControlled*>(player->getParent()) : nullptr;
    if (!vehicle)
        return;
    if (position == -1)
    {
        // The vehicle's own place.
        if (CBot* own = vehicle->getCrewMember())
            vehicle->switchCrewPosition(own);
        return;
    }
    // In another peer's vehicle the positions count from 1.
    const CPhysicsBody* root = vehicle->getRootBody();
    if (root && root->isNetReplica() && --position < 0)
        return;
    // One entry per controlled body: the vehicle, then the body at each of
    // its crew sites in site order that this peer owns.
    std::vector<CBot*> entries{vehicle->getCrewMember()};
    for (const auto& [site, state] : vehicle->getCrewSiteMap())
    {
        (void)state;
        for (const auto& [child, info] : vehicle->getChildren())
        {
            CControlled* controlled = dynamic_cast<CControlled*>(child);
            if (controlled && info.m_iAttachSiteID == site && !controlled->isNetReplica())
            {
                entries.push_back(controlled->getCrewMember());
                break;
            }
        }
    }
    if (position < static_cast<int32_t>(entries.size()) && entries[position])
        vehicle->switchCrewPosition(entries[position]);
}

void CSimulationThread::postSnapViewName(const char* name)
{
    if (!name)
        return;
    SUVarValues values;
    values["property"] = "defaultsnapmode";
    values["value"] = name;
    const std::string text = values.getString();
    SStructMessage message;
    message.kind = OUT_MSG_SNAP_VIEW;
    message.size = static_cast<int32_t>(text.size() + 1);
    message.data = const_cast<char*>(text.c_str()); // the queue copies the block
    m_OutQueue.PostOutMessage(message);
}
} // namespace SimulationSystem
