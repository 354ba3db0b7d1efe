#pragma once
// What an aeroplane carries beside its own type: the content package its
// type belongs to, and the stores and cargo hung on it as additional
// elements (mass and drag at a place of a part).
#include <cstdint>

namespace Kestrin
{
class CAeroplane;

class CContentType
{
public:
    // The type's content package ("content_type" of its type file, 0 the
    // base game); 0 for a model without a type or a null aeroplane.
    static int32_t getContentType(const CAeroplane* aeroplane);
};

// A store or a load: the named part it hangs on (-1 none), where (aircraft
// axes, m), its mass (kg) and its drag area (m²).
struct SAdditionalElement
{
    int32_t m_iAttachPart = -1;
    double m_Position[3] = {0, 0, 0};
    double m_dMass = 0;
    double m_dCxaS = 0;
};
} // namespace Kestrin
