#pragma once
// What the main host keeps for the input settings screens: the input map
// record the map calls load and save, the host's copy of the current map's
// file name, and the live input monitor's controls. The game thread owns
// the input map name in use and the input buffer; it hands them over
// through SInputShellCalls.
#include "platform/input/Input.h"

#include <map>
#include <string>

class CGameThread;

namespace uiinput
{
// The folder of the map files and their extension.
inline constexpr const char* MAP_FOLDER = ".\\input\\";
inline constexpr const char* MAP_EXTENSION = ".map";
// The map that is never saved over and the one that is never deleted.
inline constexpr const char* LOCKED_SAVE_NAME = "default";
inline constexpr const char* LOCKED_DELETE_NAME = "input";
inline constexpr const char* FALLBACK_MAP_FILE = "input.map";
// The response curve every monitored axis is registered with.
inline constexpr const char* MONITOR_CURVE = "LuaScripts/PCCurves/DEFAULT_AXIS.cfg";
inline constexpr int32_t MONITOR_KIND = 1;
// Message codes shown when a map cannot be loaded or saved.
inline constexpr int32_t MSG_MAP_NOT_LOADED = 10028;
inline constexpr int32_t MSG_MAP_NOT_SAVED = 10016;
// The commas of the curve texts as the record stores them.
inline constexpr const char* STORED_COMMA = "%2c";

struct SInputHostState
{
    input::SInputMap map;
    // Empty until a call first needs it.
    std::string currentMapFile;
    bool monitor = false;
    bool registered = false;
    // Action name -> the axis value object the input buffer owns.
    std::map<std::string, inputinterface::AxisValue*> monitored;
};

// The game thread's side, installed by the game.
struct SInputShellCalls
{
    // The game thread's input map name ("default.map" after start-up).
    std::string* (*inputMapName)(CGameThread* game);
    // The game thread's input buffer; null when there is none.
    inputinterface::InputBuffer* (*inputBuffer)(CGameThread* game);
};

// A name from the UI: its last carriage return removed.
std::string trimName(std::string name);
// Whether the name can stand for a map file of the input folder: not
// empty, no folder part, no drive and no "." or "..".
bool isMapName(const std::string& name);
// ".\input\" + name + ".map".
std::string mapPath(const std::string& name);
// Every "," as "%2c", and back.
std::string storeCommas(const std::string& text);
std::string restoreCommas(const std::string& text);
// The curve's 101 samples: i x 0.02 for i = -50..50, then overwritten from
// the front by the comma-separated numbers of text (at most 101 used).
void fillCurveData(const std::string& text, std::array<float, input::SInputCurve::SAMPLES>& data);
} // namespace uiinput
