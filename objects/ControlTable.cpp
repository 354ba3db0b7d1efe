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
        if (entry.number >= 0 && static_cast<size_t>(entry.number) < items.size())
            items[static_cast<size_t>(entry.number)] = item;
    }
}

void unregisterControlTable(inputinterface::InputBuffer& buffer, const std::vector<SControlEntry>& table)
{
    for (const SControlEntry& entry : table)
        buffer.unRegControl(entry.name);
}

inputinterface::IControlValue* controlAt(const std::vector<inputinterface::IControlValue*>& items, int32_t number)
{
    return number >= 0 && static_cast<size_t>(number) < items.size() ? items[static_cast<size_t>(number)] : nullptr;
}

double curvedAxisValue(const inputinterface::IControlValue* item)
{
    const auto* axis = dynamic_cast<const inputinterface::AxisValue*>(item);
    return axis ? axis->getCurvedValue() : 0.0;
}
} // namespace SimulationSystem
