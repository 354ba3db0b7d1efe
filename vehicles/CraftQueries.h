#pragma once
// What the AI and the command monitors ask of the land and sea objects that
// move by themselves, beside their common properties: a vehicle whether it
// can still move, a ship whether it has a free slot to moor in, a land
// object to send its replicated state again. The vehicle, ship and land
// object classes answer them.
namespace SimulationSystem
{
class IMovingVehicle
{
public:
    virtual ~IMovingVehicle() = default;
    // While its health is above its "MinMovementHealth" and its drive parts
    // are above their limits.
    virtual bool canMove() const = 0;
};

class IShipSlots
{
public:
    virtual ~IShipSlots() = default;
    // Whether one of the ship's four slot records is free.
    virtual bool hasFreeSlot() const = 0;
};

class ILandState
{
public:
    virtual ~ILandState() = default;
    // Sends the object's land state (country, owner, parent, position,
    // orientation, enabled) to every peer; a command monitor asks for it
    // when a command changed one of them.
    virtual void sendLandState() = 0;
};
} // namespace SimulationSystem
