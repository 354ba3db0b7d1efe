// The plane controller base: the airfield dialogue's owner and driver.
#include "ai/plane/controller/PlaneController.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"

namespace SimulationSystem
{
// The dialogue gets a pointer to a controller still under construction. It is told to mirror its
// waiting state from the body, when the kept flag already has its initial false; a value noted
// while the members were still being set up would be overwritten by that initial value.
CPlaneController::CPlaneController(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CController(gid, owner, typeCode), m_pDialogue(std::make_unique<CAirfieldDialogue>(this, owner))
{
    m_pDialogue->mirrorAwaiting(this);
}

// The dialogue is destroyed as a member, before the CController part of the object it points back
// to.
CPlaneController::~CPlaneController() = default;

bool CPlaneController::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    initController(reader, attributes, kPlaneControllerInputs);
    return true;
}

// A body without a seat, or in a seat that is no CPlane, leaves the dialogue with a null aircraft;
// control() then looks for one on later ticks.
void CPlaneController::attach(CBot* body)
{
    CController::attach(body);
    m_pDialogue->setBody(body);
    // Attaching nobody keeps the aircraft resolved before.
    if (body)
        m_pDialogue->setAircraft(dynamic_cast<CPlane*>(body->getSeat()));
}

// Unlike attaching null, this also forgets the aircraft, and control() stops at its body check
// until the next attach.
void CPlaneController::detach()
{
    CController::detach();
    m_pDialogue->setBody(nullptr);
    m_pDialogue->setAircraft(nullptr);
}

void CPlaneController::control(float timeStep)
{
    CAirfieldDialogue& dialogue = *m_pDialogue;
    if (!dialogue.getOwner())
        dialogue.setOwner(this);
    if (!isActive() || !dialogue.getBody())
        return;
    // The pilot may take the seat after attach, so the aircraft is looked up again here until one
    // is found; till then no countdown or step runs.
    if (!dialogue.getAircraft())
    {
        auto* pilot = dynamic_cast<CBot*>(dialogue.getBody());
        auto* aircraft = pilot ? dynamic_cast<CPlane*>(pilot->getSeat()) : nullptr;
        if (!aircraft)
            return;
        dialogue.setAircraft(aircraft);
    }
    // Counted before the pause test, so the dialogue's time also runs on ticks whose steps are
    // skipped.
    dialogue.countDown(timeStep);
    CPlane* aircraft = dialogue.getAircraft();
    // Adding the object id spreads the pauses of different aircraft over different ticks. With id
    // 7, tick 43 gives 50 and is skipped, while ticks 44 to 92 run.
    const uint32_t phase = static_cast<uint32_t>(aircraft->getBodyTicks()) + static_cast<uint32_t>(aircraft->getGID());
    if (phase % kDialogueStepPause == 0)
        return;
    if (dialogue.m_bTakeoffActive)
        dialogue.takeoffStep();
    if (dialogue.m_bLandingActive)
        dialogue.landingStep();
}

void CPlaneController::handleCommand(const SScenarioMessage* command) { m_pDialogue->onMissionCommand(command); }

// The flag is stored first because hearsCrewLoad may read it through dialogueHearsCrewLoad.
void CPlaneController::noteDialogueAwaiting(bool awaits)
{
    m_bDialogueAwaitsAircraft = awaits;
    noteCrewLoadHearing();
}

// Mirrors the test in handleMessage for the one kind OBJ_MSG_OVERLOAD; change both together.
bool CPlaneController::dialogueHearsCrewLoad() const
{
    return m_bDialogueAwaitsAircraft || CAirfieldDialogue::actsOnKind(OBJ_MSG_OVERLOAD);
}

void CPlaneController::handleMessage(int32_t senderId, const SObjectMessage* message)
{
    // A kind the dialogue does not act on would change it only while it
    // awaits its aircraft: the crew's load, every tick, passes without the
    // dialogue being read.
    if (message && !m_bDialogueAwaitsAircraft && !CAirfieldDialogue::actsOnKind(message->m_uKind))
        return;
    m_pDialogue->onMessage(senderId, message);
}

float CPlaneController::getDefaultArg(int32_t argId)
{
    const CBot* pilot = getControlledBody();
    if (const CControlled* vehicle = pilot ? pilot->getSeat() : nullptr)
        if (const SAnimationVal* entry = findArgValue(vehicle->getRenderRecord(false).m_Args, argId);
            entry && entry->m_fValue >= 0)
            return entry->m_fValue;
    return CController::getDefaultArg(argId);
}

// The condition groups as (pilot and seat), then the choice. The answer does not depend on whether
// the vehicle has that argument.
uint16_t CPlaneController::getArgFlags(int32_t argId)
{
    const CBot* pilot = getControlledBody();
    return pilot && pilot->getSeat() ? kVehicleArgFlags : CController::getArgFlags(argId);
}
} // namespace SimulationSystem
