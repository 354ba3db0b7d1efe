#pragma once
// The common base of every controller that flies an aircraft (the AI pilot,
// the balloon AI, the player's input controller). Its controlled body is the
// pilot; the aircraft is the vehicle the pilot sits in. It owns the airfield
// dialogue and drives it from its control step, hands it every mission
// command and object message the pilot receives, and answers argument
// look-ups from the aircraft while the pilot is aboard. Each concrete
// controller supplies its input items (createInputs).
#include "ai/plane/controller/AirfieldDialogue.h"

#include "objects/Controller.h"

#include <cstdint>
#include <memory>

namespace SimulationSystem
{
// Input items of an aircraft controller (also of the vehicle, turret and
// platform controllers that share this initialisation).
constexpr int32_t kPlaneControllerInputs = 349;
// The dialogue steps pause on ticks where the aircraft's tick count plus
// its object id is a multiple of this.
constexpr uint32_t kDialogueStepPause = 50;
// Argument flags answered while the pilot sits in a vehicle.
constexpr uint16_t kVehicleArgFlags = 9;

class CPlaneController : public CController
{
public:
    CPlaneController(int32_t gid, ISimulationHost* owner, int32_t typeCode = 0);
    ~CPlaneController() override;

    // The controller's initialisation with its 349 input items; true even
    // when that fails (a host without an input buffer).
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    void control(float timeStep) override;
    void attach(CBot* body) override;
    void detach() override;
    // The vehicle's current argument value when the pilot sits in one and
    // it is 0 or more; else the configured default.
    float getDefaultArg(int32_t argId) override;
    uint16_t getArgFlags(int32_t argId) override;
    // The pilot's mission commands and object messages reach the dialogue.
    void propagateCommand(const SScenarioMessage* command) override { handleCommand(command); }
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override
    {
        handleMessage(senderId, message);
    }
    virtual void handleCommand(const SScenarioMessage* command);
    virtual void handleMessage(int32_t senderId, const SObjectMessage* message);
    // Whether the crew's load would change anything if handleMessage heard
    // it now: a subclass that knows what its handleMessage does with it
    // answers, and calls noteCrewLoadHearing whenever what it reads moves.
    // Here always.
    virtual bool hearsCrewLoad() const { return true; }
    // hearsCrewLoad becomes the controller's kept answer
    // (CController::hearsCrewLoadMessage).
    void noteCrewLoadHearing() { setHearsCrewLoad(hearsCrewLoad()); }
    // The dialogue's awaitsAircraft, given by the dialogue as it changes.
    void noteDialogueAwaiting(bool awaits);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CPlaneController"; }

    CAirfieldDialogue* getAirfieldDialogue() const { return m_pDialogue.get(); }

protected:
    // What handleMessage here does with the crew's load: it reaches the
    // dialogue while the dialogue awaits its aircraft (the kept flag; the
    // dialogue itself is not read).
    bool dialogueHearsCrewLoad() const;
    bool dialogueAwaitsAircraft() const { return m_bDialogueAwaitsAircraft; }

private:
    std::unique_ptr<CAirfieldDialogue> m_pDialogue;
    bool m_bDialogueAwaitsAircraft = false; // the dialogue's awaitsAircraft, kept by the dialogue
};
} // namespace SimulationSystem
