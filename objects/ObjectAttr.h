#pragma once
// Plain records that game objects hand to scripts by address: scripts read
// and write them through reflected types laid out at the natural offsets of
// these fields, so neither may gain virtual functions or change order.
#include <cstdint>

namespace SimulationSystem
{
// The attribute record of every game object, copied whole at init.
struct SObjectAttr
{
    int16_t m_CountryID = 0;
    int32_t m_BelongsToID = -1; // GID of the owning object, -1 for none
    uint8_t m_Flags0 = 0;       // bits defined by the derived classes
    uint8_t m_Flags1 = 0;
    uint8_t m_CustomData = 0; // a free byte for the creator
};

// The mission clock as a script reads it.
struct SMissionTime
{
    uint16_t uYear = 0;
    uint16_t uMonth = 0;
    uint16_t uDay = 0;
    uint8_t uHour = 0;
    uint8_t uMin = 0;
    uint8_t uSec = 0;
};

// The running mission's clock as the simulation thread reports it.
struct SMissionClock
{
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    float seconds = 0;
};
} // namespace SimulationSystem
