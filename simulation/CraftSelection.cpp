/*
 * Takes over a raw selection record in one copy and terminates its texts, or resets the
 * craft-dependent fields for another configuration.
 */
#include "simulation/CraftSelection.h"

#include <cstring>

namespace SimulationSystem
{
namespace
{
template <size_t N> void terminate(char (&field)[N]) { field[N - 1] = 0; }
} // namespace

bool SCraftSelection::read(const void* bytes, size_t size)
{
    if (!bytes || size < sizeof(SCraftSelection))
        return false;
    std::memcpy(this, bytes, sizeof(SCraftSelection));
    terminate(config);
    terminate(skin);
    terminate(tacticalCode);
    terminate(tacticalColours);
    return true;
}

void SCraftSelection::resetFor(const char* path)
{
    skinChosen = 0;
    std::memset(config, 0, sizeof(config));
    // At most 255 characters are copied; the memset before supplies the terminator. Skin,
    // convergence and weapon fields stay.
    if (path)
        std::memcpy(config, path, strnlen(path, sizeof(config) - 1));
    payload = 0;
    fuel = 1.0f;
    tacticalCode[0] = 0;
    tacticalColours[0] = 0;
    country = -1;
}

} // namespace SimulationSystem
