#include "missiongen/pipeline/ParameterNormalisation.h"

namespace MissionGeneratorSpace
{
namespace
{
constexpr int32_t kUnset = -1;

// An absent parameter is added with the default and then reads as 0; the
// unset marker becomes the default. Returns the value it ends with.
int32_t settle(PropertyNode& parameters, const char* name, int32_t unsetValue, int32_t absentValue)
{
    if (!parameters.hasProperty(name))
    {
        parameters.setInt(name, absentValue);
        return 0;
    }
    int32_t value = parameters.getInt(name);
    if (value == kUnset)
    {
        value = unsetValue;
        parameters.setInt(name, value);
    }
    return value;
}

// A current value and its previous one, which defaults to the current.
void settlePair(PropertyNode& parameters, const char* name, const char* previous)
{
    const int32_t current = settle(parameters, name, 0, 0);
    settle(parameters, previous, current, 0);
}
} // namespace

void normaliseParameters(PropertyNode& parameters)
{
    settlePair(parameters, "$wtype", "$prevwtype");
    if (!parameters.hasProperty("$windpower") || parameters.getInt("$windpower") == kUnset)
        parameters.setInt("$windpower", 1);
    const int32_t direction = settle(parameters, "$winddirection", 0, 0);
    parameters.setInt("$winddirection", ((direction % 360) + 360) % 360);
    settlePair(parameters, "$playerrank", "$prevplayerrank");
}
} // namespace MissionGeneratorSpace
