#pragma once
// The player's controller of an aircraft: it registers the player's named
// controls with the simulation thread's input buffer, each under its fixed
// control number (the number the aircraft and the AI controllers share),
// keeps the head-view snap keys apart, and unregisters everything when it
// is released.
#include "ai/plane/controller/PlaneController.h"

#include "platform/input/ControlIds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SimulationSystem
{
// Head axes the look-at direction of a camera would replace.
constexpr int32_t kHeadYawControl = inputinterface::controls::BC_HEAD_YAW;
constexpr int32_t kHeadPitchControl = inputinterface::controls::BC_HEAD_PITCH;
constexpr int32_t kHeadRollControl = inputinterface::controls::BC_HEAD_ROLL;

class CPlaneInputController : public CPlaneController
{
public:
    // One numbered control: its number (the program's id of the name),
    // name, registration kind and response curve file ("" for none).
    struct SControlEntry
    {
        int32_t number;
        const char* name;
        int32_t kind;
        const char* curve;
    };

    CPlaneInputController(int32_t gid, ISimulationHost* owner, int32_t typeCode = 0);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CPlaneInputController"; }

    // Unregisters every control it registered (the snap keys too), then the
    // plane controller's uninit; true.
    bool uninit() override;
    // Every numbered control into the item array under its number, then the
    // 11 head-view snap keys into their own list.
    void createInputs() override;
    // The head axes answer only while no snap key is held, as the base.
    inputinterface::IControlValue* getInputItem(int32_t typeCode, int32_t controlId) override;
    // Messages go the plane controller's way: the crew's load only reaches
    // a dialogue that awaits its aircraft.
    bool hearsCrewLoad() const override { return dialogueHearsCrewLoad(); }
    // Whether a head-view snap key is held: the presses less the releases
    // of the snap keys, counted once per input step (every request of one
    // step shares the answer).
    bool isHeadViewSnapHeld();

    static const std::vector<SControlEntry>& getControlTable();
    static const std::vector<std::string>& getSnapControlNames();
    const std::vector<inputinterface::IControlValue*>& getSnapControls() const { return m_SnapControls; }
    int32_t getSnapCounter() const { return m_iSnapCounter; }

private:
    std::vector<inputinterface::IControlValue*> m_SnapControls; // the buffer's, in registration order
    int32_t m_iSnapCounter = 0;
    uint32_t m_uSnapStep = 0; // the input step the counter last moved in
    bool m_bSnapCounted = false;
    inputinterface::InputBuffer* m_pRegisteredBuffer = nullptr; // not owned
};
} // namespace SimulationSystem
