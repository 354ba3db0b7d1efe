// Fuzz target of the aeroplane type reader of the physics engine. A text
// that is refused says why and leaves the record as it was; one that reads
// keeps its limits (class name, counts, rising flap notches) and gives an
// aeroplane that stands on the ground, flies and steps without a fault.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/physics/Aeroplane.h"
#include "platform/physics/AeroplaneType.h"

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Kestrin::SAeroplaneType type;
    type.className = "before";
    std::string error;
    if (!Kestrin::parseAeroplaneType(reinterpret_cast<const char*>(data), size, "fuzz.cfg", type, error))
    {
        check(error.rfind("fuzz.cfg", 0) == 0 && type.className == "before");
        return 0;
    }
    check(!type.className.empty() && type.className.size() <= 63);
    check(type.engines.size() <= 4 && type.wheels.size() <= 8 && type.contacts.size() <= 16);
    check(!type.flapsNotches.empty() && type.flapsNotches.front() == 0 && type.flapsNotches.back() <= 1);
    check(type.fuel <= type.fuelCapacity && type.emptyMass >= 1);
    Kestrin::CAeroplane plane(type);
    Kestrin::CEarth_Terrain ground;
    plane.setTerrain(&ground);
    for (int i = 0; i < 10; ++i)
        plane.simulation(0.004);
    const double position[3] = {0, 500, 0};
    plane.setInTheFlight(position, 0.3, 80);
    for (int i = 0; i < 10; ++i)
        plane.simulation(0.02);
    check(plane.getMass() >= type.emptyMass);
    return 0;
}
