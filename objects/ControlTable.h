#pragma once
// The numbered controls a player's controller registers with the input
// buffer: each name with its kind and response curve, its value object
// stored in the controller's input table at its number.
#include <cstdint>
#include <vector>

namespace inputinterface
{
class IControlValue;
class InputBuffer;
} // namespace inputinterface

namespace SimulationSystem
{
struct SControlEntry
{
    int32_t number;
    const char* name;
    int32_t kind;
    const char* curve; // "" for none
};

// Registers every entry; a number outside the table is registered but not
// stored.
void registerControlTable(inputinterface::InputBuffer& buffer, const std::vector<SControlEntry>& table,
                          std::vector<inputinterface::IControlValue*>& items);
void unregisterControlTable(inputinterface::InputBuffer& buffer, const std::vector<SControlEntry>& table);
// A controller's table registered with the input buffer it had, and
// unregistered from that buffer once.
class CControlRegistration
{
public:
    // Nothing without a buffer.
    void registerTable(inputinterface::InputBuffer* buffer, const std::vector<SControlEntry>& table,
                       std::vector<inputinterface::IControlValue*>& items);
    // The table unregistered from the buffer it was registered with, and its
    // entries of items cleared.
    void unregisterTable(const std::vector<SControlEntry>& table, std::vector<inputinterface::IControlValue*>& items);

private:
    inputinterface::InputBuffer* m_pBuffer = nullptr; // not owned
};
// The item at the number, null outside the table.
inputinterface::IControlValue* controlAt(const std::vector<inputinterface::IControlValue*>& items, int32_t number);
// An axis's value through its response curve; 0 for null or a button.
double curvedAxisValue(const inputinterface::IControlValue* item);
} // namespace SimulationSystem
