/*
 * Connects one person to the input items of a vehicle. initController reads the configuration,
 * takes the host's input buffer, sizes the item table, lets the subclass fill it and then lists
 * the buttons. On each tick simulate runs the base step and then control, if the derived flag
 * m_bSteps is set. setActive and setInputBlocked both recompute that flag from the same two
 * booleans. Reads and writes of a control go through the virtual getInputItem, so a subclass that
 * overrides it governs both.
 */
#include "objects/Controller.h"

#include "objects/Bot.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/input/InputBuffer.h"

namespace SimulationSystem
{
namespace
{
// The variables a controller reads; built once for the whole run.
const SCFGList& controllerVariables()
{
    static const SCFGList list("controlledtype;defarg");
    return list;
}

// Positions in the "controlledtype;defarg" list above. initController compares GetVarID's answers
// with them, so the two orders must change together.
enum : char
{
    VAR_CONTROLLED_TYPE = 0,
    VAR_DEFARG = 1,
};
} // namespace

CController::CController(int32_t gid, ISimulationHost* owner, int32_t typeCode) : CSimulated(gid, owner, typeCode) {}

CController::~CController()
{
    // A controller deleted without its uninit still leaves its person's list.
    if (m_pControlledBody)
        m_pControlledBody->removeController(this);
}

bool CController::uninit()
{
    if (m_pControlledBody)
        m_pControlledBody->removeController(this);
    return CSimulated::uninit();
}

void CController::simulate(float timeStep)
{
    // The script runs first so that it may change the controller before its step.
    CSimulated::simulate(timeStep);
    if (m_bSteps)
        control(timeStep);
}

void CController::control(float) {}

bool CController::initController(CFGREADER* reader, const SObjectAttr& attributes, int32_t inputCount)
{
    (void)CSimulated::init(reader, attributes);
    if (reader)
    {
        // The current value serves as the default, so what a subclass gave to setArtificial
        // earlier survives a missing key.
        m_bArtificial = reader->GetVarBoolean("artificial", m_bArtificial);
        for (int i = 0; i < reader->GetAllVars(); ++i)
        {
            const CFGVARIABLE* var = reader->GetVar(i);
            switch (reader->GetVarID(i, controllerVariables()))
            {
            case VAR_CONTROLLED_TYPE:
                // One type is taken from each entry, its first value; further types need entries
                // of their own. Entries past the eighth type are dropped.
                if (m_iControlledTypeCount < MAX_CONTROLLED_TYPES && var->AllVals > 0)
                    m_aiControlledTypes[m_iControlledTypeCount++] = getGameObjectTypeByName(var->apVal[0]->Text);
                break;
            case VAR_DEFARG:
                if (var->AllVals >= 2)
                {
                    // The entry reads id, value and optional flags: 5, 0.5 stores value 0.5 with
                    // flags 0 under id 5.
                    const int32_t id = var->apVal[0]->I;
                    const uint16_t flags = var->AllVals > 2 ? static_cast<uint16_t>(var->apVal[2]->I) : 0;
                    // insert keeps the entry already there.
                    m_DefaultArgs.insert(id, SAnimationVal{id, var->apVal[1]->F, 0.0f, flags, 0, 0});
                }
                break;
            default:
                break;
            }
        }
    }
    m_pInputBuffer = getOwner() ? getOwner()->getInputBuffer() : nullptr;
    // Failing here leaves the configuration read but the table unsized, and createInputs is not
    // called.
    if (!m_pInputBuffer)
        return false;
    m_InputItems.resize(inputCount > 0 ? static_cast<size_t>(inputCount) : 0, nullptr);
    createInputs();
    // Has to follow createInputs: inputItems() clears the listed mark, and the lists are built
    // from the table as it stands now.
    listButtons();
    return true;
}

void CController::listButtons()
{
    m_ButtonItems.clear();
    m_ButtonIds.clear();
    m_ButtonValues.clear();
    // The slot number is the control id, so the ids come out ascending. The three lists grow
    // together and share one index.
    for (size_t id = 0; id < m_InputItems.size(); ++id)
        if (inputinterface::IControlValue* item = m_InputItems[id];
            item && item->getKind() == inputinterface::CONTROL_BUTTON)
        {
            m_ButtonItems.push_back(item);
            m_ButtonIds.push_back(static_cast<int32_t>(id));
            m_ButtonValues.push_back(inputinterface::asButton(item));
        }
    m_bButtonsListed = true;
}

void CController::setActive(bool active)
{
    // Told before m_bActive changes, so the hook still sees the old state through isActive().
    if (!m_bArtificial && m_pControlledBody && m_pControlledBody->isPlayerControlled())
        onActivationChanged(active);
    m_bActive = active;
    m_bSteps = m_bActive && !m_bInputBlocked;
}

void CController::onActivationChanged(bool) {}

void CController::setInputBlocked(bool blocked)
{
    m_bInputBlocked = blocked;
    m_bSteps = m_bActive && !m_bInputBlocked;
    if (!m_pControlledBody || !m_pControlledBody->isPlayerControlled())
        return;
    const inputinterface::SControlState zero;
    // Writes to the items directly because getInputItem answers null while blocked. Unblocking
    // zeroes them too.
    for (inputinterface::IControlValue* item : m_InputItems)
        if (item)
            item->set(zero);
}

bool CController::setInputValue(int32_t typeCode, int32_t controlId, const inputinterface::SControlState& value)
{
    inputinterface::IControlValue* item = getInputItem(typeCode, controlId);
    return item && item->set(value);
}

bool CController::getInputValue(int32_t typeCode, int32_t controlId, inputinterface::SControlState* state)
{
    inputinterface::IControlValue* item = getInputItem(typeCode, controlId);
    if (!item)
        return false;
    if (state)
        *state = item->get();
    return item->isActive();
}

inputinterface::IControlValue* CController::getInputItem(int32_t typeCode, int32_t controlId)
{
    return inputItem(typeCode, controlId);
}

const SAnimationVal* CController::defaultArgEntry(int32_t argId) const
{
    // Value and flags both come through this lookup, so they stem from the same entry. With
    // entries for 5 and -1, argument 7 gets the one of -1.
    int index = m_DefaultArgs.findIndex(argId);
    if (index < 0)
        index = m_DefaultArgs.findIndex(-1);
    return index < 0 ? nullptr : &m_DefaultArgs.value(index);
}

float CController::getDefaultArg(int32_t argId)
{
    const SAnimationVal* entry = defaultArgEntry(argId);
    return entry ? entry->m_fValue : 0.0f;
}

uint16_t CController::getArgFlags(int32_t argId)
{
    const SAnimationVal* entry = defaultArgEntry(argId);
    return entry ? entry->m_uFlags : 0;
}

void CController::propagateCommand(const SScenarioMessage*) {}

void CController::receiveCustomMessage(int32_t, const SObjectMessage*) {}

void CController::setHearsCrewLoad(bool hears)
{
    // Repeating the same answer stops here, so the person is told of changes only.
    if (hears == m_bHearsCrewLoad)
        return;
    m_bHearsCrewLoad = hears;
    if (m_pControlledBody)
        m_pControlledBody->noteCrewLoadHearing(this, hears);
}

bool CController::sendMessage(CPhysicsBody* target, const SObjectMessage& message)
{
    if (!target || !m_pControlledBody)
        return false;
    m_pControlledBody->sendMessage(target, message);
    return true;
}

const SAnimationVal* CController::findArgValue(const TAnimationVals& list, int32_t argId)
{
    // The cache is keyed by argument id, not by list, so the index is just a hint, checked for
    // range and id before use. If id 7 lies at index 3, the first call scans from 0 and stores 3,
    // and the next call on that list hits at once. A list in another order costs a new scan, not a
    // wrong entry.
    int32_t& cached = m_ArgIndexCache[argId]; // a new entry starts at 0
    if (cached >= 0 && cached < list.size() && list[cached].m_iId == argId)
        return &list[cached];
    for (int i = 0; i < list.size(); ++i)
        if (list[i].m_iId == argId)
        {
            cached = i;
            return &list[i];
        }
    return nullptr;
}
} // namespace SimulationSystem
