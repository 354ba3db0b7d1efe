#pragma once
// What a landing craft's crew needs of its ship to lower the apron at a
// beach: the apron's argument, position and time, a free slot to land
// something in, and the ship's speed. The ship answers it; the free slot is
// the ship's slot query, which the command monitors ask too.
#include "vehicles/CraftQueries.h"

#include <cstdint>

namespace SimulationSystem
{
class ILandingCraft : public IShipSlots
{
public:
    ~ILandingCraft() override = default;
    // "LandingApronArg": the apron's animation argument, -1 without one.
    virtual int32_t getLandingApronArg() const = 0;
    // 0 raised .. 1 down.
    virtual float getLandingApronPosition() const = 0;
    virtual void setLandingApronPosition(float position) = 0;
    // "LandingApronTime": seconds the apron takes to go down or up.
    virtual float getLandingApronTime() const = 0;
    // The ship's squared speed (m/s squared).
    virtual double getSpeedSquared() const = 0;
};
} // namespace SimulationSystem
