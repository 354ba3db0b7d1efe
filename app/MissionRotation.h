#pragma once
// The mission rotation of a hosted server: which mission of the server
// settings' list the next round plays.
//
// The list is a key/value table with one row per mission ("missionName").
// Each mission is played "victoryCount" times (0 counts as once) before the
// rotation moves on, in list order or, with the shuffle flag, in a random
// order of the indices that is built again once it is used up. The rounds
// left of the current mission are counted down first, for every mission the
// last one included; only a move past the last index wraps to the first.
#include <cstdint>
#include <functional>
#include <string>

struct SServerSettings;

// A path in its normal form: lower case, "/" separators, at most maxLength
// characters.
std::string pathNormalForm(const std::string& path, size_t maxLength);

class CMissionRotation
{
public:
    // Longest part of a name that a named next mission is compared on.
    static constexpr size_t NAME_COMPARE = 127;

    // Random numbers from 0 to 32767.
    using Random = std::function<int()>;

    // The process's rand(), cut to 0..32767.
    static int systemRandom();

    // One step: moves settings' current mission (and its rounds left, order
    // and order position) on, then, when nextRequest is not empty, makes
    // the first row whose name matches it current and clears it. Returns
    // the "missionName" of the current row, empty when there is none.
    static std::string step(SServerSettings& settings, std::string& nextRequest, const Random& random = systemRandom);

    // The names compare in path normal form, on their first NAME_COMPARE
    // characters.
    static std::string compareForm(const std::string& name) { return pathNormalForm(name, NAME_COMPARE); }
};
