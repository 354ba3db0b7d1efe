#pragma once
// The input map record: which input command triggers each game action, the
// device settings and the response curves of the axes. The action mapper
// loads a ".map" file into it and saves it into one (format in README.md).
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace input
{
// One response curve: the axis action it shapes and the curve sampled over
// the input range -1..1 in steps of 0.02.
struct SInputCurve
{
    static constexpr int SAMPLES = 101;

    std::string action;
    std::array<float, SAMPLES> data{};
    bool symmetry = false;
    // The UI's control points and dead-zone texts, "," stored as "%2c".
    std::string points;
    std::string dead;
    int32_t spline = 0;

    bool operator==(const SInputCurve&) const = default;
};

struct SInputMap
{
    // (action, command) in order.
    std::vector<std::pair<std::string, std::string>> actions;
    bool ffEnabled = false;
    float ffForce = 1.0f;
    float ffShaking = 1.0f;
    float mouseSensitivity = 1.0f;
    float mouseAcceleration = 0.0f;
    bool mouseInvertYAxis = false;
    float joyFilter = 0.0f;
    std::vector<SInputCurve> curves;

    bool operator==(const SInputMap&) const = default;
};

// The map file's text, and its parse. parseInputMap replaces the whole
// record; false (the record as far as it was read) for a text that is not a
// map. formatInputMap is false when a text field holds a tab or a line
// break, which the format cannot carry.
bool formatInputMap(const SInputMap& map, std::string& text);
bool parseInputMap(const std::string& text, SInputMap& map);
} // namespace input
