/*
 * Builds one value object for each driven control and hands the pointers to a control table. The
 * constructor creates the objects from the sorted driven list, taking name and kind from the
 * player's table, and indexes them by control number. bind then copies those pointers into the
 * caller's table, so later setAxis and setButton calls show there without binding again. The
 * objects stay owned here, so a bound table must not be read after this object is gone.
 */
#include "ai/plane/pilot/PlaneAIControls.h"

#include "ai/plane/controller/PlaneInputController.h"

#include <algorithm>

namespace AI
{
using SimulationSystem::CPlaneInputController;

namespace
{
std::vector<int32_t> range(int32_t first, int32_t count)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < count; ++i)
        out.push_back(first + i);
    return out;
}

// The player's table entry of a number: the control's name and kind.
const CPlaneInputController::SControlEntry* entryOf(int32_t control)
{
    for (const CPlaneInputController::SControlEntry& entry : CPlaneInputController::getControlTable())
        if (entry.number == control)
            return &entry;
    return nullptr;
}

// Null for a negative number, one past the table's end, or a slot of the other kind, so callers
// need only a null test.
template <class Value> Value* at(const std::vector<Value*>& table, int32_t control)
{
    return control >= 0 && static_cast<size_t>(control) < table.size() ? table[static_cast<size_t>(control)] : nullptr;
}
} // namespace

const std::vector<int32_t>& CPlaneAIControls::drivenControls()
{
    static const std::vector<int32_t> controls = [] {
        using namespace AIControl;
        std::vector<int32_t> out = {kYaw,      kPitch,    kRoll,        kTrimsReset, kWheelBrakes, kWheelBrakesLeft,
                                    kWheelBrakesRight, kThrottle, kBoost, kBombDoors, kBombSafety, kThrowBombsMode,
                                    kThrowBombs, kRocketsMode, kRockets, kEject};
        // Adds 41 to 45, 192 to 203, 208 to 219 and 221 to 232; the numbers between the gun
        // blocks, 204 to 207 and 220, are idle ones.
        for (const std::vector<int32_t>& block :
             {range(kAllEnginesSwitch, kEngines + 1), range(kGunSafetyLock1, kGuns), range(kGunFire1, kGuns),
              range(kGunReload1, kGuns)})
            out.insert(out.end(), block.begin(), block.end());
        // The constructor sizes its tables from the last element, so the order matters: here 285
        // ends the list and gives 286 slots.
        std::sort(out.begin(), out.end());
        return out;
    }();
    return controls;
}

const std::vector<int32_t>& CPlaneAIControls::idleControls()
{
    // The single engines' throttles, the group and all-guns triggers, the
    // all-guns reload, leaving and boarding, and the pilot's hand signals.
    static const std::vector<int32_t> controls = {53, 54, 55, 56, 204, 205, 206, 207, 220, 284, 286,
                                                  298, 299, 300, 301, 302, 303};
    return controls;
}

CPlaneAIControls::CPlaneAIControls()
    : m_pIdle(std::make_unique<inputinterface::ButtonValue>(inputinterface::CONTROL_BUTTON, "AI_Idle", nullptr))
{
    // The driven numbers are ascending: the last is the largest.
    const size_t size = static_cast<size_t>(drivenControls().back()) + 1;
    m_AxisAt.assign(size, nullptr);
    m_ButtonAt.assign(size, nullptr);
    for (int32_t control : drivenControls())
    {
        const CPlaneInputController::SControlEntry* entry = entryOf(control);
        const char* name = entry ? entry->name : "";
        const auto at = static_cast<size_t>(control);
        // A number without a player's entry becomes a button with an empty name.
        if (entry && entry->kind != inputinterface::CONTROL_BUTTON)
        {
            auto value = std::make_unique<inputinterface::AxisValue>(entry->kind, name, nullptr);
            // The raw pointer is taken before the move empties the unique_ptr; it stays valid as
            // m_Values grows, since the object itself does not move.
            m_AxisAt[at] = value.get();
            m_Values.push_back(std::move(value));
        }
        else
        {
            auto value = std::make_unique<inputinterface::ButtonValue>(inputinterface::CONTROL_BUTTON, name, nullptr);
            m_ButtonAt[at] = value.get();
            m_Values.push_back(std::move(value));
        }
    }
}

inputinterface::AxisValue* CPlaneAIControls::axis(int32_t control) const { return at(m_AxisAt, control); }

const inputinterface::ButtonValue* CPlaneAIControls::button(int32_t control) const
{
    return at(m_ButtonAt, control);
}

inputinterface::IControlValue* CPlaneAIControls::item(int32_t control) const
{
    if (inputinterface::IControlValue* own = axis(control))
        return own;
    if (inputinterface::IControlValue* own = at(m_ButtonAt, control))
        return own;
    // Idle numbers run up to 303, beyond the 286 slots, so they are found by search and not by
    // index.
    const std::vector<int32_t>& idle = idleControls();
    return std::find(idle.begin(), idle.end(), control) != idle.end() ? m_pIdle.get() : nullptr;
}

void CPlaneAIControls::bind(std::vector<inputinterface::IControlValue*>& table) const
{
    for (const std::vector<int32_t>* numbers : {&drivenControls(), &idleControls()})
        for (int32_t control : *numbers)
            if (control >= 0 && static_cast<size_t>(control) < table.size())
                table[static_cast<size_t>(control)] = item(control);
}

// Does nothing for a button's number or one that is not driven.
void CPlaneAIControls::setAxis(int32_t control, double value) const
{
    if (inputinterface::AxisValue* own = axis(control))
        own->setValue(value);
}

void CPlaneAIControls::setButton(int32_t control, char value) const
{
    // A non-null result also proves the number lies in 0 to 285, which keeps the word index below
    // within the array.
    inputinterface::ButtonValue* own = at(m_ButtonAt, control);
    if (!own)
        return;
    own->setValue(value);
    constexpr uint8_t kActing = inputinterface::BUTTON_DOWN | inputinterface::BUTTON_PRESSES;
    uint64_t& word = m_HeldButtons[static_cast<size_t>(control) / 64];
    const uint64_t bit = uint64_t{1} << (static_cast<uint32_t>(control) % 64);
    // A release alone clears the bit, while a click sets it through its press count although the
    // button is no longer down. For control 285 this is bit 29 of word 4.
    word = (static_cast<uint8_t>(value) & kActing) != 0 ? word | bit : word & ~bit;
}
} // namespace AI
