/*
 * Scores a target from its type code, with the armed flag mattering to one group alone, and passes
 * the vehicle test on to the object type table.
 */
#include "ai/ground/platformturret/TargetPriority.h"

#include "objects/TypeCodes.h"

namespace AI
{
float platformTargetPriority(int32_t typeCode, bool armed)
{
    using namespace SimulationSystem;
    switch (typeCode)
    {
    case GOT_TANK:
    case GOT_PHYS_PLATFORM: return 3.0f;
    case GOT_VEHICLE:
    case GOT_STATIC_VEHICLE:
    case GOT_TRACK: return armed ? 2.0f : 1.0f;
    case GOT_SHIP:
    case GOT_SUBMARINE: return 1.0f;
    case GOT_PLANE: return 0.0f;
    default: return -1.0f;
    }
}

bool isRecognisedVehicleType(int32_t typeCode)
{
    return ::isGroundOrNavalVehicleType(typeCode);
}
} // namespace AI
