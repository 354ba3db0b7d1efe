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
        for (const std::vector<int32_t>& block :
             {range(kAllEnginesSwitch, kEngines + 1), range(kGunSafetyLock1, kGuns), range(kGunFire1, kGuns),
              range(kGunReload1, kGuns)})
            out.insert(out.end(), block.begin(), block.end());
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
    for (int32_t control : drivenControls())
    {
        const CPlaneInputController::SControlEntry* entry = entryOf(control);
        const char* name = entry ? entry->name : "";
        if (entry && entry->kind != inputinterface::CONTROL_BUTTON)
            m_Axes[control] = std::make_unique<inputinterface::AxisValue>(entry->kind, name, nullptr);
        else
            m_Buttons[control] =
                std::make_unique<inputinterface::ButtonValue>(inputinterface::CONTROL_BUTTON, name, nullptr);
    }
    // The driven numbers are ascending: the last is the largest.
    const size_t size = static_cast<size_t>(drivenControls().back()) + 1;
    m_AxisAt.assign(size, nullptr);
    m_ButtonAt.assign(size, nullptr);
    for (const auto& [control, value] : m_Axes)
        m_AxisAt[static_cast<size_t>(control)] = value.get();
    for (const auto& [control, value] : m_Buttons)
        m_ButtonAt[static_cast<size_t>(control)] = value.get();
}

inputinterface::AxisValue* CPlaneAIControls::axis(int32_t control) const { return at(m_AxisAt, control); }

inputinterface::ButtonValue* CPlaneAIControls::button(int32_t control) const { return at(m_ButtonAt, control); }

inputinterface::IControlValue* CPlaneAIControls::item(int32_t control) const
{
    if (inputinterface::IControlValue* own = axis(control))
        return own;
    if (inputinterface::IControlValue* own = button(control))
        return own;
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

void CPlaneAIControls::setAxis(int32_t control, double value) const
{
    if (inputinterface::AxisValue* own = axis(control))
        own->setValue(value);
}

void CPlaneAIControls::setButton(int32_t control, char value) const
{
    if (inputinterface::ButtonValue* own = button(control))
        own->setValue(value);
}
} // namespace AI
