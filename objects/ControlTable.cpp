/*
 * Registers a controller's named controls with an input buffer and keeps the value objects it
 * hands back in a vector indexed by control number. CControlRegistration remembers the buffer it
 * used, so the undo goes to that same buffer. Controllers then fetch an item by number and may
 * pass the result straight on to the axis read, since both steps accept a missing control.
 */
#include "objects/ControlTable.h"

#include "platform/input/ControlValue.h"
#include "platform/input/InputBuffer.h"

namespace SimulationSystem
{
void registerControlTable(inputinterface::InputBuffer& buffer, const std::vector<SControlEntry>& table,
                          std::vector<inputinterface::IControlValue*>& items)
{
    for (const SControlEntry& entry : table)
    {
        inputinterface::IControlValue* item = buffer.regControl(entry.kind, entry.name, entry.curve);
        // The vector is not grown here, so it must be sized first: number 5 needs at least six
        // slots.
        if (entry.number >= 0 && static_cast<size_t>(entry.number) < items.size())
            items[static_cast<size_t>(entry.number)] = item;
    }
}

void unregisterControlTable(inputinterface::InputBuffer& buffer, const std::vector<SControlEntry>& table)
{
    for (const SControlEntry& entry : table)
        buffer.unRegControl(entry.name);
}

void CControlRegistration::registerTable(inputinterface::InputBuffer* buffer, const std::vector<SControlEntry>& table,
                                         std::vector<inputinterface::IControlValue*>& items)
{
    if (!buffer)
        return;
    registerControlTable(*buffer, table, items);
    m_pBuffer = buffer;
}

void CControlRegistration::unregisterTable(const std::vector<SControlEntry>& table,
                                           std::vector<inputinterface::IControlValue*>& items)
{
    if (m_pBuffer)
        unregisterControlTable(*m_pBuffer, table);
    // With the pointer cleared, a second call skips the buffer and just clears the slots again.
    m_pBuffer = nullptr;
    for (const SControlEntry& entry : table)
        if (entry.number >= 0 && static_cast<size_t>(entry.number) < items.size())
            items[static_cast<size_t>(entry.number)] = nullptr;
}

inputinterface::IControlValue* controlAt(const std::vector<inputinterface::IControlValue*>& items, int32_t number)
{
    return number >= 0 && static_cast<size_t>(number) < items.size() ? items[static_cast<size_t>(number)] : nullptr;
}

double curvedAxisValue(const inputinterface::IControlValue* item)
{
    // The cast gives null for a null item as well as for another kind of control.
    const auto* axis = dynamic_cast<const inputinterface::AxisValue*>(item);
    return axis ? axis->getCurvedValue() : 0.0;
}
} // namespace SimulationSystem
