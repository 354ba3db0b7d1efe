#pragma once
// "tstruct": a small structure of three floats made by the built-in of that
// name; it exists to exercise bound methods from scripts.
#include "script/Struct.h"

struct STstruct
{
    float x, y, z;
    // y + x + z, summed in that order.
    float length() { return y + x + z; }
    // b * x + a; scripts may leave b out (default int 10).
    float sum(float a, float b) { return b * x + a; }
};
static_assert(sizeof(STstruct) == 12);

class CCtstruct : public CCStruct
{
public:
    // Members "x", "y", "z"; methods "length" ("tstruct::length") and "sum"
    // ("tstruct::sum").
    CCtstruct();
};
