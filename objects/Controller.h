#pragma once
// The controller base: drives one person (CBot) and through it the vehicle
// the person sits in. A controller knows the object types it can serve
// ("controlledtype"), whether it is an AI ("artificial"), the type it serves
// now, its default animation arguments ("defarg") and the input items (the
// input buffer's control values, by control id) through which the vehicle's
// controls are read and set. The person keeps one controller active; the
// active one runs its control step every tick.
#include "objects/AnimationVal.h"
#include "objects/QuickVector.h"
#include "objects/Simulated.h"

#include "platform/input/ControlValue.h"

#include <cstdint>
#include <map>
#include <vector>

namespace inputinterface
{
class InputBuffer;
}
namespace AI
{
class CPlaneAI;
}

namespace SimulationSystem
{
class CBot;
class CPhysicsBody;
class CTurretController;
struct SObjectMessage;
struct SScenarioMessage;

class CController : public CSimulated
{
public:
    static constexpr int MAX_CONTROLLED_TYPES = 8;
    // The most words of held-button bits a subclass may have kept.
    static constexpr uint16_t kMaxHeldWords = 255;

    CController(int32_t gid, ISimulationHost* owner, int32_t typeCode);
    ~CController() override;

    // Asks the person to drop this controller, then the simulated object's uninit.
    bool uninit() override;
    // The script's "OnUpdate", then control while active and not input blocked.
    void simulate(float timeStep) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CController"; }

    // The subclass's control step.
    virtual void control(float timeStep);
    // The subclass creates its input items (called at the end of initController).
    virtual void createInputs() = 0;
    // The simulated object's init, "artificial", "controlledtype" and
    // "defarg", the host's input buffer and inputCount input items; false
    // only when the host has no input buffer.
    virtual bool initController(CFGREADER* reader, const SObjectAttr& attributes, int32_t inputCount);
    virtual void attach(CBot* body) { m_pControlledBody = body; }
    virtual void detach() { m_pControlledBody = nullptr; }
    // A human controller of a player-controlled person hears
    // onActivationChanged first.
    virtual void setActive(bool active);
    virtual void onActivationChanged(bool active);
    // A blocked controller gives no items and skips its control step; a
    // player-controlled person's items are zeroed.
    virtual void setInputBlocked(bool blocked);
    virtual void setCurrentType(int32_t typeCode) { m_iCurrentType = typeCode; }
    // The item's set operation; false without an item.
    virtual bool setInputValue(int32_t typeCode, int32_t controlId, const inputinterface::SControlState& value);
    // Whether the item's current value is not zero (its state in state when
    // given); false without an item.
    virtual bool getInputValue(int32_t typeCode, int32_t controlId, inputinterface::SControlState* state = nullptr);
    // Null while blocked, for a type not served or an id outside the items.
    virtual inputinterface::IControlValue* getInputItem(int32_t typeCode, int32_t controlId);
    // This controller as an aircraft's AI pilot, or null: asked several
    // times a tick of every aircraft, so no cast.
    virtual AI::CPlaneAI* asPlaneAI() { return nullptr; }
    // The "defarg" of the id, else of id -1, else 0.
    virtual float getDefaultArg(int32_t argId);
    virtual uint16_t getArgFlags(int32_t argId);
    // Commands propagated down the person's body tree; empty here.
    virtual void propagateCommand(const SScenarioMessage* command);
    // Object messages the person received; empty here.
    virtual void receiveCustomMessage(int32_t senderId, const SObjectMessage* message);
    // Whether the crew's load (the overload message a vehicle sends its
    // crew every tick) could change anything of this controller now. True
    // unless a subclass that knows what it does with it says otherwise and
    // keeps the answer as its state moves: the person hands that message to
    // its controllers only while one of them hears it.
    bool hearsCrewLoadMessage() const { return m_bHearsCrewLoad; }
    // The controller as a turret's, null for any other: the turret asks it
    // of its gunner's active controller every tick.
    virtual CTurretController* asTurretController() { return nullptr; }
    virtual const CTurretController* asTurretController() const { return nullptr; }
    // The person sends the message to target; false without either.
    virtual bool sendMessage(CPhysicsBody* target, const SObjectMessage& message);

    bool isControlledType(int32_t typeCode) const
    {
        // Most controllers serve one type: the first is asked before the loop.
        if (m_iControlledTypeCount <= 0)
            return false;
        if (m_aiControlledTypes[0] == typeCode)
            return true;
        for (int i = 1; i < m_iControlledTypeCount; ++i)
            if (m_aiControlledTypes[i] == typeCode)
                return true;
        return false;
    }
    // The entry of argId in list, found through the index cache; null when absent.
    const SAnimationVal* findArgValue(const TAnimationVals& list, int32_t argId);

    CBot* getControlledBody() const { return m_pControlledBody; }
    int32_t getCurrentType() const { return m_iCurrentType; }
    int32_t getControlledTypeCount() const { return m_iControlledTypeCount; }
    int32_t getControlledType(int32_t index) const { return m_aiControlledTypes[index]; }
    bool isArtificial() const { return m_bArtificial; }
    bool isActive() const { return m_bActive; }
    bool isInputBlocked() const { return m_bInputBlocked; }
    // Active and not input blocked: the control step runs.
    bool stepsControl() const { return m_bSteps; }
    uint8_t getSkillLevel() const { return m_uSkillLevel; }
    // The person's owner sets the AI skill (1 low, 2 medium, 3 high, 4 ace; 0 no AI).
    void setSkillLevel(uint8_t level) { m_uSkillLevel = level; }
    inputinterface::InputBuffer* getInputBuffer() const { return m_pInputBuffer; }
    const std::vector<inputinterface::IControlValue*>& getInputItems() const { return m_InputItems; }
    // The table's items of the button kind in table order; null while they
    // are not listed (the table may have changed since they were).
    const std::vector<inputinterface::IControlValue*>* getButtonItems() const
    {
        return m_bButtonsListed ? &m_ButtonItems : nullptr;
    }
    // The control ids of getButtonItems, one for one (ascending), and the
    // items as button values (null for a button of another class); read
    // only while the buttons are listed.
    const std::vector<int32_t>& getButtonIds() const { return m_ButtonIds; }
    const std::vector<const inputinterface::ButtonValue*>& getButtonValues() const { return m_ButtonValues; }
    // The table's held buttons as the subclass keeps them, one bit a control
    // id (bit id % 64 of word id / 64): set while the button at the id is
    // down or pressed since the last step. Null unless the subclass keeps
    // them (every write of its table's buttons passing through its one
    // writer, which moves the bits), and again once the table is changed.
    const uint64_t* getHeldButtons() const { return m_pHeldButtons; }
    // The words of getHeldButtons; ids past them hold nothing.
    int32_t getHeldButtonWords() const { return m_uHeldButtonWords; }
    // Whether getInputItem answers as tableItem while the person is not
    // player-controlled: the person then reads the table in line, with no
    // call (an AI aircraft asks some 180 items a tick).
    bool answersFromTable() const { return m_bTableAnswers; }
    // The table's answer: null while blocked, for a type not served or an
    // id outside the items.
    inputinterface::IControlValue* tableItem(int32_t typeCode, int32_t controlId) const
    {
        return inputItem(typeCode, controlId);
    }

protected:
    // What getInputItem answers, inline for the subclasses' own: an
    // aircraft reads some 180 control items a tick through its pilot's.
    inputinterface::IControlValue* inputItem(int32_t typeCode, int32_t controlId) const
    {
        if (m_bInputBlocked || !isControlledType(typeCode))
            return nullptr;
        // Ids outside the items the subclass sized give nothing rather than a
        // stray read: a negative id turns into a size past any table's.
        if (static_cast<size_t>(controlId) >= m_InputItems.size())
            return nullptr;
        return m_InputItems[static_cast<size_t>(controlId)];
    }
    // Subclasses fill their items by control id (entries may stay null).
    std::vector<inputinterface::IControlValue*>& inputItems()
    {
        m_bButtonsListed = false;
        m_pHeldButtons = nullptr;
        m_uHeldButtonWords = 0;
        return m_InputItems;
    }
    // Lists the buttons of the filled table for getButtonItems.
    void listButtons();
    // The bits for getHeldButtons, kept by the subclass (words of them);
    // given after the table is filled.
    // More words than kMaxHeldWords are not kept: the test then asks the
    // table, with the same answer.
    void keepHeldButtons(const uint64_t* bits, uint16_t words)
    {
        const bool kept = bits && words <= kMaxHeldWords;
        m_pHeldButtons = kept ? bits : nullptr;
        m_uHeldButtonWords = kept ? static_cast<uint8_t>(words) : 0;
    }
    void setArtificial(bool artificial) { m_bArtificial = artificial; }
    // The subclass's answer for hearsCrewLoadMessage, given whenever it may
    // change; the person it is attached to counts it.
    void setHearsCrewLoad(bool hears);
    // Given by a subclass whose getInputItem (final) answers as inputItem
    // whenever its person is not player-controlled.
    void setAnswersFromTable(bool fromTable) { m_bTableAnswers = fromTable; }

private:
    const SAnimationVal* defaultArgEntry(int32_t argId) const;

    // What the passes of every tick ask first of a controller lies beside
    // the simulated object's enabled flag and pass mark, which they read
    // anyway: the artificial flag, whether the control step runs (active
    // and not input blocked: kept by setActive and setInputBlocked, the
    // only writers of those two), the person and the kept held-button bits
    // (words of them, at most kMaxHeldWords).
    bool m_bArtificial = false;
    bool m_bSteps = false;
    uint8_t m_uHeldButtonWords = 0;
    CBot* m_pControlledBody = nullptr;      // not owned
    const uint64_t* m_pHeldButtons = nullptr; // not owned: the subclass's
    std::map<int32_t, int32_t> m_ArgIndexCache; // argument id -> last index found
    int32_t m_aiControlledTypes[MAX_CONTROLLED_TYPES] = {};
    int32_t m_iCurrentType = 0;
    // Keeps the size and the lines the subclasses' layouts were laid out
    // for, and the table's head on the line of the flags below.
    uint64_t m_uSpare = 0;
    CQuickVectorMap<int32_t, SAnimationVal, 16> m_DefaultArgs;
    // What a person reads of the table in line, on the line of the table's head.
    bool m_bActive = false;
    bool m_bInputBlocked = false;
    bool m_bTableAnswers = false; // read with the block and the table
    uint8_t m_uSkillLevel = 0;
    int8_t m_iControlledTypeCount = 0;
    bool m_bButtonsListed = false;
    bool m_bHearsCrewLoad = true; // asked when the person lists the controller, not each tick
    std::vector<inputinterface::IControlValue*> m_InputItems; // not owned: the buffer's
    std::vector<inputinterface::IControlValue*> m_ButtonItems; // of m_InputItems
    std::vector<int32_t> m_ButtonIds;                          // their ids
    std::vector<const inputinterface::ButtonValue*> m_ButtonValues; // they as values
    inputinterface::InputBuffer* m_pInputBuffer = nullptr;    // not owned
};

// The controller as a turret's, null for none or any other.
inline const CTurretController* turretControllerOf(const CController* controller)
{
    return controller ? controller->asTurretController() : nullptr;
}
} // namespace SimulationSystem
