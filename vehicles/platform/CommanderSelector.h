#pragma once
// The commander's part of a controller: the target selection and the
// orders. Selecting creates the selector object (the ray, "CSelector")
// from "LuaScripts\WorldObjects\selector.txt" and reports state 0 to the
// user interface; confirming locks the target and reports it (state 1);
// ending the selection removes the object and reports state 2. An order
// from the user interface (simulation messages 51 to give it, 52 to
// withdraw it) is checked, posted to the world's tank commands pool with
// its key and data and announced on the radio by the commander's vehicle.
// The records go to the game thread as message 66, key/value text.
#include <cstdint>

class SUVarValues;

namespace SimulationSystem
{
class CBot;
class CPhysicsBody;
class CSelector;
class ISimulationHost;
struct STankCommand;
struct STankCommandHeader;

// The game thread's message of the selection records.
constexpr int32_t OUT_MSG_COMMANDER_TARGET = 66;

class CCommanderSelector
{
public:
    static constexpr const char* kSelectorPath = "LuaScripts\\WorldObjects\\selector.txt";
    static constexpr int32_t kOrderSlots = 8;

    explicit CCommanderSelector(ISimulationHost* host) : m_pHost(host) {}
    virtual ~CCommanderSelector() = default;

    // An order of the user interface; false when a check refuses it
    // (nothing is posted then).
    virtual bool onCommand(const SUVarValues& values, bool withdraw);

    // Starts or ends the selection; false when it already is so, without a
    // commander, or when the selector object cannot be made.
    bool setSelecting(bool on);
    // The commander (none: the selection ends); his person, or null.
    CBot* setCommander(CPhysicsBody* body);
    // Locks the ray's target and reports it, once.
    void confirmTarget();
    // The ray follows the commander's head.
    void updateSelectorPose();
    void sendSelectionState(bool on);
    void sendTarget();
    void announceCommand(const STankCommandHeader& key, const STankCommand& data, bool withdraw,
                         const SUVarValues& values);

    CBot* getCommander() const { return m_pCommander; }
    // The selector object while the selection runs (null once it is gone).
    CPhysicsBody* getSelectorBody() const;
    bool hasSelector() const { return getSelectorBody() != nullptr; }

private:
    void removeSelector();
    void postRecord(const SUVarValues& record);

    ISimulationHost* m_pHost;        // not owned
    CBot* m_pCommander = nullptr;    // not owned
    int32_t m_iSelectorId = -1;      // the selector object, by id: it may go from outside
};

// An order of the user interface (the key/value text of simulation message
// 51, or 52 to withdraw it) handed to the commander its "commanderGID"
// names: the first of his active controllers that is a commander's.
// False when nobody takes it or the order is refused.
bool deliverCommanderOrder(ISimulationHost* host, const char* text, bool withdraw);
} // namespace SimulationSystem
