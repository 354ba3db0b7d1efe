// The balloon observer's controller: head-look controls, the AI's take-over
// notice and the jump from a destroyed balloon.
#include "ai/ground/AerostatAI.h"

#include "ai/plane/controller/FlightMessages.h"

#include "ai/ground/vehicle/HeadControls.h"

#include "world/Aerostat.h"

#include "collision/bodies/CrewEjector.h"

#include "objects/BodyReplication.h"
#include "objects/Bot.h"
#include "objects/Damage.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/input/ControlIds.h"
#include "platform/input/InputBuffer.h"

namespace AI
{
using namespace SimulationSystem;
namespace controls = inputinterface::controls;

namespace
{
// In the order of registration.
constexpr int32_t kHeadControls[] = {
    controls::BC_HEAD_TRANS_X, controls::BC_HEAD_TRANS_Y, controls::BC_HEAD_TRANS_Z, controls::BC_HEAD_ROLL,
    controls::BC_HEAD_PITCH,   controls::BC_HEAD_YAW,     controls::BC_HEAD_ZOOM,
};
} // namespace

CAerostatAI::CAerostatAI(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CPlaneController(gid, owner, typeCode),
      m_EjectControl(inputinterface::CONTROL_BUTTON, inputinterface::getControlName(controls::BC_EJECT), nullptr),
      m_LeaveControl(inputinterface::CONTROL_BUTTON, inputinterface::getControlName(controls::BC_LEAVE), nullptr)
{
}

// Covers a controller destroyed without uninit. After uninit the remembered buffer is null, so
// nothing is unregistered twice.
CAerostatAI::~CAerostatAI() { unbindHeadControls(); }

bool CAerostatAI::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    CPlaneController::init(reader, attributes);
    // Without an input buffer the base sized no table: the AI's own values
    // still serve the crew member.
    if (getInputItems().empty())
    {
        inputItems().assign(inputinterface::CONTROL_TABLE_SIZE, nullptr);
        placeOwnControls();
    }
    return true;
}

void CAerostatAI::createInputs() { placeOwnControls(); }

// The table must already reach past index 285, since the slots are written unchecked. It holds
// plain pointers to this controller's members, so the entries are good only while the controller
// lives.
void CAerostatAI::placeOwnControls()
{
    std::vector<inputinterface::IControlValue*>& items = inputItems();
    items[controls::BC_LEAVE] = &m_LeaveControl;
    items[controls::BC_EJECT] = &m_EjectControl;
}

bool CAerostatAI::uninit()
{
    unbindHeadControls();
    return CPlaneController::uninit();
}

void CAerostatAI::bindHeadControls()
{
    inputinterface::InputBuffer* buffer = getInputBuffer();
    // The bound flag stays false without a buffer, so the next getInputItem call tries again.
    if (!buffer)
        return;
    HeadControls::registerAxes(*buffer, inputItems(), kHeadControls);
    // Kept so that unbinding reaches the buffer that took the registration, whatever
    // getInputBuffer answers by then.
    m_pHeadBuffer = buffer;
    m_bHeadControlsBound = true;
}

void CAerostatAI::unbindHeadControls()
{
    if (m_pHeadBuffer)
        for (int32_t control : kHeadControls)
        {
            m_pHeadBuffer->unRegControl(inputinterface::getControlName(control));
            // The table may be shorter than the control's index, or empty; such a slot is skipped.
            if (static_cast<size_t>(control) < inputItems().size())
                inputItems()[static_cast<size_t>(control)] = nullptr;
        }
    m_pHeadBuffer = nullptr;
    m_bHeadControlsBound = false;
}

inputinterface::IControlValue* CAerostatAI::getInputItem(int32_t typeCode, int32_t controlId)
{
    // Binding waits for the first request made while a player drives the crew member, and comes
    // before the lookup so that this same request already sees the head controls' slots.
    const CBot* crew = getControlledBody();
    if (!m_bHeadControlsBound && crew && crew->isPlayerControlled())
        bindHeadControls();
    return CPlaneController::getInputItem(typeCode, controlId);
}

CAerostat* CAerostatAI::getAerostat() const
{
    ISimulationHost* host = getOwner();
    return host && m_iAerostatId != -1 ? dynamic_cast<CAerostat*>(host->getObjectByGID(m_iAerostatId)) : nullptr;
}

void CAerostatAI::setCurrentType(int32_t typeCode)
{
    CPlaneController::setCurrentType(typeCode);
    const CBot* crew = getControlledBody();
    const auto* balloon = typeCode == GOT_AEROSTAT && crew ? dynamic_cast<const CAerostat*>(crew->getSeat()) : nullptr;
    // The countdown is left alone here: once spent, it stays spent for a later balloon too.
    m_iAerostatId = balloon ? balloon->getGID() : -1;
}

void CAerostatAI::setActive(bool active)
{
    CPlaneController::setActive(active);
    if (!active)
        return;
    // The notice needs the balloon's id, so setCurrentType must have bound it before activation;
    // otherwise none is sent.
    if (CAerostat* balloon = getAerostat())
    {
        SObjectMessage notice;
        notice.m_uKind = FLIGHT_EVENT_AI_TAKES_CONTROL;
        balloon->sendMessage(balloon, notice);
    }
}

// The timer's value is also the state. It starts at -20; a destroyed balloon sets it to 0, and the
// next call with a step of 0.02 brings it to -0.02 and makes the check. A jump then leaves -10, a
// refusal -0.02. Neither is at least 0 nor below -15, so no later call counts down or arms again.
void CAerostatAI::control(float timeStep)
{
    CAerostat* balloon = getAerostat();
    if (!balloon)
        return;
    if (m_fEjectTimer >= 0)
    {
        m_fEjectTimer -= timeStep;
        if (m_fEjectTimer < 0)
        {
            CBot* crew = balloon->getCrewMember();
            const auto* observer = dynamic_cast<const ICrewFigure*>(crew);
            const CDamage* life = getDamagePart(crew);
            // The one chance: a live observer high enough jumps, else never.
            if (observer && life && life->getHealth() > 0 && balloon->getHeightAboveGround() > kEjectMinHeight)
            {
                m_fEjectTimer = kEjectDone;
                // An observer already bailing out gets 0 instead of a second press, yet the chance
                // is used up all the same.
                m_EjectControl.setValue(observer->isBailingOut() ? 0 : kPressed);
            }
        }
    }
    // Tested after the countdown, so arming takes effect on the next call. A balloon without a
    // damage part never arms it.
    const CDamage* gas = getDamagePart(balloon);
    if (gas && !(gas->getHealth() > 0) && m_fEjectTimer < kEjectArmedBelow)
        m_fEjectTimer = 0;
}
} // namespace AI
