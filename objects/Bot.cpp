/*
 * Keeps a person's list of controllers, passes commands and messages down it, and answers control
 * look-ups from the one that is active. The active pointer names a listed controller or is null:
 * selection picks it from the list, and removal clears it before the entry goes. Look-ups go
 * through that pointer, so they give null or false until a selection has succeeded. The count of
 * load hearers mirrors the list, so a change to the list has to adjust the count too.
 */
#include "objects/Bot.h"

#include "objects/Controlled.h"
#include "objects/Controller.h"
#include "objects/SimulationHost.h"

#include "platform/input/InputBuffer.h"
#include "platform/physics/CacheLines.h"

#include <algorithm>

namespace SimulationSystem
{
CBot::CBot(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CPhysicsBody(gid, networkType, owner, typeCode)
{
}

CBot::~CBot()
{
    // Controllers still listed must not keep a pointer to a person that is gone.
    for (CController* controller : m_Controllers)
        controller->detach();
}

void CBot::prefetchBotLines(Kestrin::CLineAsks& asks) const
{
    // The line the vehicle's tick reads (it begins at the active
    // controller): not the seat type and view flags before it, nor the
    // list's capacity and the id text after it.
    asks.add(&m_pActiveController, Kestrin::kCacheLineBytes);
}

void CBot::propagateCommand(const SScenarioMessage* command)
{
    CPhysicsBody::propagateCommand(command);
    for (CController* controller : m_Controllers)
        controller->propagateCommand(command);
}

void CBot::receiveCustomMessage(int32_t senderId, const SObjectMessage* message)
{
    // The body handles the message ahead of the early return, so an overload still reaches it when
    // no controller listens.
    CPhysicsBody::receiveCustomMessage(senderId, message);
    // Every seated person hears its vehicle's load each tick: the list and
    // its controllers are not read while none of them would act on it.
    if (message && message->m_uKind == OBJ_MSG_OVERLOAD && m_iCrewLoadHearers == 0)
        return;
    for (CController* controller : m_Controllers)
        controller->receiveCustomMessage(senderId, message);
}

void CBot::addController(CController* controller)
{
    if (!controller)
        return;
    // A controller that is already listed gets a second entry: it then hears each message twice
    // and counts twice as a load hearer.
    m_Controllers.push_back(controller);
    if (controller->hearsCrewLoadMessage())
        ++m_iCrewLoadHearers;
    controller->attach(this);
}

void CBot::removeController(CController* controller)
{
    auto found = std::find(m_Controllers.begin(), m_Controllers.end(), controller);
    // Up to here the pointer is only compared, so null or an unlisted controller is never
    // dereferenced.
    if (found == m_Controllers.end())
        return;
    if (!controller->isArtificial() && m_bPlayerControlled && getOwner())
        if (inputinterface::InputBuffer* buffer = getOwner()->getInputBuffer())
            buffer->saveLoadedSnaps();
    // This has to precede the erase and the detach, or look-ups would go on through a controller
    // that has left the list. Deselecting must not change the list, as found is still used below.
    // No other controller is selected in its place.
    if (controller == m_pActiveController)
        deselectController();
    m_Controllers.erase(found);
    if (controller->hearsCrewLoadMessage())
        --m_iCrewLoadHearers;
    controller->detach();
}

void CBot::noteCrewLoadHearing(const CController* controller, bool hears)
{
    // Call this only when the answer has really changed, as the count moves on each call: a
    // controller listed twice adds 2 when it starts to hear and takes 2 off when it stops.
    const auto listed = static_cast<int32_t>(std::count(m_Controllers.begin(), m_Controllers.end(), controller));
    m_iCrewLoadHearers += hears ? listed : -listed;
}

bool CBot::deselectController()
{
    if (m_pActiveController)
        m_pActiveController->setActive(false);
    m_pActiveController = nullptr;
    return true;
}

bool CBot::selectController(bool artificial)
{
    // The old controller is dropped before the search, so a failed selection leaves none active.
    deselectController();
    for (CController* controller : m_Controllers)
        if (controller->isControlledType(m_iSeatType) && controller->isArtificial() == artificial)
        {
            m_pActiveController = controller;
            controller->setActive(true);
            return true;
        }
    return false;
}

bool CBot::reselectController(int32_t typeCode)
{
    for (CController* controller : m_Controllers)
        controller->setCurrentType(typeCode);
    // Read before selecting: selectController clears the active pointer, after which the answer
    // would be true. With a human controller active, false is tried first, then true. Selection
    // goes by the seat's type and not by typeCode, so the seat must be set beforehand.
    const bool artificial = isActiveControllerArtificial();
    return selectController(artificial) || selectController(!artificial);
}

bool CBot::isActiveControllerArtificial() const
{
    return !m_pActiveController || m_pActiveController->isArtificial();
}

void CBot::setControllersAISkill(uint8_t level)
{
    for (CController* controller : m_Controllers)
        controller->setSkillLevel(level);
}

bool CBot::hasHumanController(int32_t typeCode) const
{
    for (const CController* controller : m_Controllers)
        if (!controller->isArtificial() &&
            controller->isControlledType(typeCode != 0 ? typeCode : controller->getCurrentType()))
            return true;
    return false;
}

inputinterface::IControlValue* CBot::getControl(int32_t typeCode, int32_t controlId)
{
    // An AI's answers while the person is not the player's are its table's:
    // read in line rather than through the controller's virtual look-up.
    if (readsControllerTable())
        return m_pActiveController->tableItem(typeCode, controlId);
    if (!m_pActiveController || m_iActionState == BOT_STATE_KNOCKED_OUT)
        return nullptr;
    return m_pActiveController->getInputItem(typeCode, controlId);
}

bool CBot::writeControlValue(int32_t typeCode, int32_t controlId, const inputinterface::SControlState& value)
{
    if (!m_pActiveController || !m_pActiveController->isControlledType(typeCode))
        return false;
    return m_pActiveController->setInputValue(typeCode, controlId, value);
}

bool CBot::readControlValue(int32_t typeCode, int32_t controlId)
{
    if (!m_pActiveController || !m_pActiveController->isControlledType(typeCode))
        return false;
    return m_pActiveController->getInputValue(typeCode, controlId);
}

bool CBot::isControlDown(int32_t typeCode, int32_t controlId)
{
    return inputinterface::isDown(inputinterface::asButton(getControl(typeCode, controlId)));
}

bool CBot::isControlPressed(int32_t typeCode, int32_t controlId)
{
    return inputinterface::isPressed(inputinterface::asButton(getControl(typeCode, controlId)));
}

void CBot::setPlayerControlled(bool controlled)
{
    m_bPlayerControlled = controlled;
    const uint32_t local = BOT_LOCAL_PLAYER | BOT_LOCAL_PLAYER_INPUT;
    // The mask is 0x5, so flags of 0x2 become 0x7 when control is taken and 0x2 again when it is
    // given up; the other bits are kept.
    setLocalFlags(controlled ? (getLocalFlags() | local) : (getLocalFlags() & ~local));
    setInfoFlags(controlled ? (getInfoFlags() | BOT_INFO_PLAYER) : (getInfoFlags() & ~BOT_INFO_PLAYER));
}

void CBot::reduceLife(float amount)
{
    // A life of 0.25 less 0.5 gives 0, not -0.25. BOT_INFO_ALIVE is not touched, so isAlive does
    // not follow from this.
    m_fLife = std::max(0.0f, m_fLife - amount);
}
} // namespace SimulationSystem
