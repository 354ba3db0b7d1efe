#pragma once
// The person as the object core sees it: the crew member of a vehicle, with
// its list of controllers of which one is active. The person itself (its
// body, head, physiology and figure) is built with the human characters;
// this class holds what controlled bodies and controllers use of it: the
// controller list with its selection rules and control look-ups, and the
// person's state that vehicles read (seat, head, action state, health,
// overload limit, player control).
#include "objects/BotSubType.h"
#include "objects/Controller.h"
#include "objects/PhysicsBody.h"

#include "platform/input/ControlValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SimulationSystem
{
class CControlled;

// Bits of the person's info flags.
constexpr uint32_t BOT_INFO_PLAYER = 0x1; // has been player-controlled
constexpr uint32_t BOT_INFO_ALIVE = 0x8;
// Bits of the person's local flags.
constexpr uint32_t BOT_LOCAL_PLAYER = 0x1;       // player-controlled
constexpr uint32_t BOT_LOCAL_PLAYER_INPUT = 0x4; // the local player's input drives it

// Action states the vehicles look at.
constexpr int32_t BOT_STATE_KNOCKED_OUT = 3; // its controls give nothing
constexpr int32_t BOT_STATE_OUTSIDE = 4;     // outside the vehicle

class CBotBody;
class CBotCharacter;

class CBot : public CPhysicsBody
{
public:
    CBot(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);
    ~CBot() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CBot"; }
    CBot* asBot() override { return this; }
    const CBot* asBot() const override { return this; }
    // The body's handling, then every controller hears the command or
    // message; the crew's load only while a listed controller hears it
    // (CController::hearsCrewLoadMessage), as the others do nothing with it.
    void propagateCommand(const SScenarioMessage* command) override;
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override;

    // Controllers.
    // Appends the controller and attaches it to this person.
    virtual void addController(CController* controller);
    // A human controller of a player-controlled person has the input buffer
    // save its view snaps; the active one is deactivated; then it leaves the
    // list and is detached. A controller not in the list is left alone.
    virtual void removeController(CController* controller);
    // A controller's hearsCrewLoadMessage became hears: counted once for
    // every time it is listed here (a controller attached here but not
    // listed counts nothing). Each listing is counted as it is added and
    // removed. A controller listed twice is detached when one listing goes:
    // the other then counts the answer it had.
    void noteCrewLoadHearing(const CController* controller, bool hears);
    // The listed controllers that hear the crew's load, each listing once.
    int32_t getCrewLoadHearers() const { return m_iCrewLoadHearers; }
    // Deactivates the active controller, then activates the first one that
    // serves the seat's type (0 without a seat) with that artificial flag.
    virtual bool selectController(bool artificial);
    virtual bool deselectController();
    // setCurrentType on every controller, then selection with the active
    // one's artificial flag (true without one), else with the other.
    virtual bool reselectController(int32_t typeCode);
    bool isActiveControllerArtificial() const;
    // The cameras watch the person from outside (its head model shows).
    virtual void setExternalView(bool external) { m_bExternalView = external; }
    bool isExternalView() const { return m_bExternalView; }
    // The AI skill level into every controller.
    virtual void setControllersAISkill(uint8_t level);
    // A human controller serves the type (0: its own current type).
    virtual bool hasHumanController(int32_t typeCode) const;
    // The active controller's item; null without one or while knocked out.
    virtual inputinterface::IControlValue* getControl(int32_t typeCode, int32_t controlId);
    // getControl's answer as the seat reads it, in line while the active
    // controller answers from its table and the person is neither the
    // player's nor knocked out (an AI aircraft asks some 170 controls a
    // tick): then no call is made, whatever a subclass's getControl says;
    // otherwise it is getControl.
    inputinterface::IControlValue* readControl(int32_t typeCode, int32_t controlId)
    {
        if (readsControllerTable())
            return m_pActiveController->tableItem(typeCode, controlId);
        return getControl(typeCode, controlId);
    }
    // Forwarded to the active controller when it serves the type; else false.
    virtual bool writeControlValue(int32_t typeCode, int32_t controlId, const inputinterface::SControlState& value);
    virtual bool readControlValue(int32_t typeCode, int32_t controlId);
    bool isControlDown(int32_t typeCode, int32_t controlId);
    bool isControlPressed(int32_t typeCode, int32_t controlId);
    const std::vector<CController*>& getControllers() const { return m_Controllers; }
    CController* getActiveController() const { return m_pActiveController; }

    // The person's state.
    bool isPlayerControlled() const { return m_bPlayerControlled; }
    // Also sets local flags bits 0 and 2 and info flag bit 0 to the flag.
    virtual void setPlayerControlled(bool controlled);
    bool isAlive() const { return (getInfoFlags() & BOT_INFO_ALIVE) != 0; }
    // The configured kind of the person (EBotSubType); common here.
    virtual int32_t getBotSubType() const { return BOT_SUBTYPE_COMMON; }
    // The person's figure (null for a bot without one): the aircraft's
    // tick reads its crew's hand guns through it rather than by a cast.
    virtual const CBotCharacter* getCharacter() const { return nullptr; }
    // The person as a body with a physiology (null for a bot without one):
    // the turret and its gunner ask it of their crew many times a tick.
    virtual CBotBody* asBotBody() { return nullptr; }
    virtual const CBotBody* asBotBody() const { return nullptr; }
    // The vehicle the person sits in, with its game-object type code (0
    // without a seat).
    CControlled* getSeat() const { return m_pSeat; }
    int32_t getSeatType() const { return m_iSeatType; }
    void setSeat(CControlled* seat, int32_t seatType)
    {
        m_pSeat = seat;
        m_iSeatType = seat ? seatType : 0;
    }
    // A gunner's seat flag: set while the person is to be at the gun (the
    // gunner station stands him up to it), clear to sit back.
    bool getSeatFlag() const { return m_bSeatFlag; }
    void setSeatFlag(bool on) { m_bSeatFlag = on; }
    CPhysicsBody* getHead() const { return m_pHead; }
    void setHead(CPhysicsBody* head) { m_pHead = head; }
    // The oil on the person's face, 0..1 (the head shows it); NaN gives 0.
    void setOilLevel(float level) { m_fOilLevel = level == level ? (level < 0 ? 0.0f : (level > 1 ? 1.0f : level)) : 0.0f; }
    float getOilLevel() const { return m_fOilLevel; }
    int32_t getActionState() const { return m_iActionState; }
    void setActionState(int32_t state) { m_iActionState = state; }
    // Life 0..1.
    virtual float getHealth() const { return m_fLife; }
    // Subtracts the amount from the life, not below 0.
    void reduceLife(float amount);
    void setLife(float life) { m_fLife = life; }
    // The load (g) above which the person's physiology feels an overload.
    float getOverloadLimit() const { return m_fOverloadLimit; }
    void setOverloadLimit(float limit) { m_fOverloadLimit = limit; }
    // The person's id text (an AI person's is a generated one; empty until
    // it is given).
    const std::string& getIdText() const { return m_sIdText; }
    void setIdText(const std::string& text) { m_sIdText = text; }
    // Asks for the line of the person's own fields that a seated person's
    // tick reads (the walk ahead of the seat).
    void prefetchBotLines(Kestrin::CLineAsks& asks) const;

private:
    // Whether the person's control answers are the active controller's
    // table's, read in line.
    bool readsControllerTable() const
    {
        return m_pActiveController && m_pActiveController->answersFromTable() && !m_bPlayerControlled &&
               m_iActionState != BOT_STATE_KNOCKED_OUT;
    }

    int32_t m_iSeatType = 0;
    bool m_bExternalView = false;
    bool m_bSeatFlag = false;
    // What the vehicle's tick reads of its crew (the seat, the head, the
    // life, the load limit, the active controller, the oil it writes) and
    // the two ends of the controller list that a message walks: one cache
    // line, the list's capacity past it.
    alignas(64) CController* m_pActiveController = nullptr;
    CControlled* m_pSeat = nullptr;  // not owned
    CPhysicsBody* m_pHead = nullptr; // not owned
    float m_fLife = 1.0f;
    float m_fOverloadLimit = 0.0f;
    float m_fOilLevel = 0;
    int32_t m_iActionState = 0;
    bool m_bPlayerControlled = false;
    int32_t m_iCrewLoadHearers = 0; // of m_Controllers, asked before the list is walked
    std::vector<CController*> m_Controllers; // not owned, in list order
    std::string m_sIdText;
};

// The person's body with its physiology, null for none or a bot without one.
inline CBotBody* botBodyOf(CBot* bot) { return bot ? bot->asBotBody() : nullptr; }
inline const CBotBody* botBodyOf(const CBot* bot) { return bot ? bot->asBotBody() : nullptr; }
// The person's figure, null for none or a bot without one.
inline const CBotCharacter* characterOf(const CBot* bot) { return bot ? bot->getCharacter() : nullptr; }
} // namespace SimulationSystem
