#pragma once
// A crew person for aircraft tests: alive, seated in an aircraft's pilot
// site, with one controller (human or AI) whose numbered controls the test
// feeds: axes at the stick, trimmer, stabilizer and throttle numbers,
// buttons everywhere else.
#include "aircraft/Plane.h"

#include "characters/BotPhysiology.h"

#include "objects/Bot.h"
#include "objects/Controller.h"
#include "objects/ObjectAttr.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/input/ControlValue.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace aircraft_test
{
inline bool isAxisControl(int32_t number)
{
    // The stick, trimmers, stabilizer and the nine engine levers.
    return (number >= 3 && number <= 5) || (number >= 7 && number <= 9) || number == 17 ||
           (number >= 28 && number <= 31) || (number >= 52 && number <= 66) || (number >= 77 && number <= 81) ||
           (number >= 84 && number <= 88) || (number >= 109 && number <= 123) || (number >= 139 && number <= 143);
}

class CFedController : public SimulationSystem::CController
{
public:
    CFedController(SimulationSystem::ISimulationHost& host, int32_t gid, bool artificial)
        : CController(gid, &host, 0)
    {
        const std::string text = std::string("controlledtype = GOT_PLANE\nartificial = ") + (artificial ? "1" : "0") + "\n";
        reader.ParseText(text.data(), text.size(), "Controller.txt");
        initController(&reader, SimulationSystem::SObjectAttr{}, 0);
        for (int32_t n = 0; n < 349; ++n)
        {
            if (isAxisControl(n))
                owned.push_back(std::make_unique<inputinterface::AxisValue>(1, "axis", nullptr));
            else
                owned.push_back(std::make_unique<inputinterface::ButtonValue>(3, "button", nullptr));
            inputItems().push_back(owned.back().get());
        }
    }
    void createInputs() override {}
    void setAxis(int32_t number, double value) { inputinterface::asAxis(owned.at(number).get())->setValue(value); }
    double getAxis(int32_t number) { return inputinterface::asAxis(owned.at(number).get())->getValue(); }
    void setButton(int32_t number, uint8_t state)
    {
        inputinterface::asButton(owned.at(number).get())->setValue(static_cast<char>(state));
    }
    // A device's own control in place of the fed one (not owned).
    void replaceInput(int32_t number, inputinterface::IControlValue* value)
    {
        inputItems()[static_cast<size_t>(number)] = value;
    }
    // Every button's events of the step are used up.
    void clearButtons()
    {
        for (auto& item : owned)
            if (auto* button = inputinterface::asButton(item.get()))
                button->setValue(static_cast<char>((button->getValue() & 0x80) ? 0xC0 : 0));
    }

    CFGREADER reader;
    std::vector<std::unique_ptr<inputinterface::IControlValue>> owned;
};

// A person with a physiology, so that its consciousness can be lost.
class CCrewPerson : public SimulationSystem::CBot, public SimulationSystem::CBotPhysiology
{
public:
    CCrewPerson(SimulationSystem::ISimulationHost& host, int32_t gid, bool artificial)
        : CBot(gid, 5, &host, GOT_BOT), controller(host, gid + 1, artificial)
    {
        setInfoFlags(SimulationSystem::BOT_INFO_ALIVE);
        addController(&controller);
    }
    ~CCrewPerson() override { removeController(&controller); }
    // Seated in the shipped trainer's pilot's seat (site 1), the controller chosen.
    bool board(SimulationSystem::CPlane& plane, bool player)
    {
        setSeat(&plane, plane.getType());
        if (!plane.attachChild(this, 1))
            return false;
        setPlayerControlled(player);
        return selectController(controller.isArtificial());
    }

    CFedController controller;
};

// A button state: down now, down before, presses and releases since.
constexpr uint8_t buttonState(bool down, bool wasDown, int presses, int releases)
{
    return static_cast<uint8_t>((down ? 0x80 : 0) | (wasDown ? 0x40 : 0) | (presses << 3) | releases);
}
} // namespace aircraft_test
