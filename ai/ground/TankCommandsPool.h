#pragma once
// The tank commands pool: the orders tank commanders give to tanks, kept
// per tank and per issuer. It decides for each tank the order in force in
// each of its eight slots, delivers changes to the tank as object messages,
// feeds the player's order displays and replicates its whole state to the
// peers. The world has one (type GOT_TANKCOMMANDSPOOL); its owner (the
// server, or the only peer) applies every change, and the other peers send
// their requests to it as game-mission messages.
#include "ai/ground/vehicle/TankCommand.h"

#include "world/StaticBody.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace SimulationSystem
{
// Game-mission messages of the pool's requests (to the owner) and what it
// posts to the game thread.
constexpr uint32_t GMM_TANK_COMMAND_REQUEST = 52; // first int 0: add (header + command), 1: remove (header)
constexpr uint32_t GMM_TANK_ISSUER_REMOVAL = 53;  // first int the issuer, second -1
constexpr int32_t TANK_REQUEST_ADD = 0;
constexpr int32_t TANK_REQUEST_REMOVE = 1;
constexpr int32_t OUT_MSG_TANK_ORDERS_VIEW = 67;   // first int 4, four blocks of 8 commands
constexpr int32_t OUT_MSG_TANK_ORDER_TABLE = 68;   // the viewer's order table as text
constexpr int32_t kTankOrdersViewBlocks = 4;

class CTankCommandsPool : public CStaticBody
{
public:
    // The issuer sits in the tank (the tank is its root body), or any other.
    enum ERelation : uint8_t
    {
        RELATION_INSIDE = 0,
        RELATION_OTHER = 1,
    };
    using TOrders = std::array<STankCommand, kTankOrderSlots>;

    // The orders of one issuer for one tank by key (slot << 8) |
    // (255 - sub-priority): by slot, and within a slot from the highest
    // sub-priority down.
    struct SCommands
    {
        int32_t issuer = -1;
        std::map<uint16_t, STankCommand> commands;
    };
    // Everything ordered to one tank.
    struct SCommanderOrders
    {
        std::map<uint8_t, SCommands> relations;
        uint8_t changeCounter = 0; // wraps; moves with every change
        TOrders effective{};       // in force, cached for effectiveTick
        int32_t effectiveTick = -1;
    };

    CTankCommandsPool(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CTankCommandsPool() override;

    // The static body, then the radio templates ("add_cmd_template",
    // "remove_cmd_template").
    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    bool uninit() override;
    // The owner: the static body's step, the purge of orders whose target
    // is gone (every 8th tick), delivery and the displays.
    void update(float timeStep) override;
    // A replica: delivery to its own tanks and the displays.
    void updateReplicaImage(float timeStep) override;
    void writeStaticState(CNetPacket* packet) override;
    // Makes the replica's orders those of the packet; a state that does not
    // read whole changes nothing.
    void readStaticState(CNetPacket* packet) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTankCommandsPool"; }

    // The world's pool (the last of type 49 among the host's bodies), or null.
    static CTankCommandsPool* find(ISimulationHost* host);

    // Stores the order for each addressed tank (or delivers it at once with
    // the slot's top bit); a replica sends it to the owner. False without
    // header or command, for a direct order to nothing, a negative
    // sub-priority, a slot outside 0..7, a code outside 1..255, more than
    // four arguments, or a group without members.
    bool addCommand(const STankCommandHeader* header, const STankCommand* command);
    // Withdraws the issuer's orders that match the header (negative fields:
    // any) for each addressed tank; whether anything was withdrawn (a
    // replica sends the request and answers true).
    bool removeCommand(const STankCommandHeader* header);
    // Withdraws every order of that issuer.
    void removeIssuer(int32_t issuer);
    // The tank's orders go (on the owner); no peer keeps viewing them.
    void removeUnitOrders(int32_t tank);
    // The tank's record of delivered orders, empty at first.
    void registerUnit(int32_t tank);
    void unregisterUnit(int32_t tank);
    // The tank whose orders the player sees (-1: none, which clears the view).
    void setOrdersViewer(int32_t tank);
    // The issuer whose order table the player sees (-1: none).
    void setTableViewer(int32_t issuer);
    // The orders in force for the tank: per slot its own, else its group's;
    // false when neither has any.
    bool getEffectiveCommands(int32_t tank, STankCommand out[kTankOrderSlots]);
    // The radio template that voices an addition (by its code) or a removal
    // (by its code, slot and sub-priority); "" without one.
    const std::string& findTemplate(const STankCommandHeader& header, bool removal) const;

    const std::map<int32_t, SCommanderOrders>& getOrders() const { return m_Orders; }
    // The orders last delivered to a registered tank; null for another.
    const TOrders* getDeliveredOrders(int32_t tank) const;
    int32_t getChangeCount() const { return m_iChangeCount; }
    int32_t getOrdersViewer() const { return m_iOrdersViewerId; }
    int32_t getTableViewer() const { return m_iTableViewerId; }

    static TOrders emptyOrders()
    {
        TOrders orders;
        orders.fill(kEmptyCommand);
        return orders;
    }
    // The pool's key of an order.
    static uint16_t commandKey(int32_t slot, int32_t subPriority)
    {
        return static_cast<uint16_t>((slot & 0xFF) << 8 | (255 - (subPriority & 0xFF)));
    }

private:
    // The tanks an order names: the members of a group, else the addressee.
    std::vector<int32_t> addressedTanks(int32_t addressee) const;
    uint8_t relationOf(int32_t issuer, int32_t tank) const;
    bool deliverDirect(const STankCommandHeader& header, const STankCommand& command);
    // The message that puts the command in force in that slot of a tank
    // (the command is its data, not copied).
    static SObjectMessage orderInForce(const STankCommand& command, int32_t slot);
    // Sends a request to the owner of the pool.
    void sendRequest(uint32_t kind, int32_t a, int32_t b, const void* data, uint32_t length);
    // The orders of the tank's group, or null.
    SCommanderOrders* groupOrdersOf(int32_t tank);
    const TOrders& effectiveOf(SCommanderOrders& orders);
    // A change of the tank's orders: its counter moves, its cache is stale.
    static void touch(SCommanderOrders& orders);
    // Deletes the relations left empty; false when none is left.
    static bool compact(SCommanderOrders& orders);
    // Withdraws the orders whose target is gone or out of action.
    void purgeDeadTargets();
    bool isTargetGone(int32_t targetId) const;
    void deliver();
    void publishOrdersView();
    void publishOrderTable();
    void postOut(int32_t kind, int32_t param1, const void* data, size_t size);
    void changed();

    std::map<int32_t, std::string> m_AddTemplates;
    std::map<uint32_t, std::string> m_RemoveTemplates;
    std::string m_EmptyTemplate;
    std::map<int32_t, SCommanderOrders> m_Orders;
    std::map<int32_t, TOrders> m_Units;
    int32_t m_iChangeCount = 0;
    int32_t m_iPublishedChangeCount = 0;
    int32_t m_iOrdersViewerId = -1;
    int32_t m_iTableViewerId = -1;
    uint8_t m_uOrdersViewChange = 0;
    bool m_bOrdersViewMissing = true;
    std::array<STankCommand, kTankOrdersViewBlocks * kTankOrderSlots> m_OrdersView;
};
static_assert(sizeof(std::array<STankCommand, kTankOrdersViewBlocks * kTankOrderSlots>) == 1024,
              "the orders view is 1024 bytes");
} // namespace SimulationSystem
