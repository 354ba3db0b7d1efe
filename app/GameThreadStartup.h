#pragma once
// The fixed names and values of the root object's start-up and shutdown:
// files, movies, surfaces, library flags, the global input controls in the
// orders they are registered and unregistered.
#include <cstddef>
#include <cstdint>

#include "app/SimulationMessages.h"
#include "platform/input/Input.h"

class CCommonSettings;

inline constexpr const char* SETTINGS_FILE = "startup.cfg";
// The trace log of the run, in the working folder.
inline constexpr const char* TRACE_LOG_FILE = "game.log";
// The previous run's trace log, kept at start (replacing the one before).
inline constexpr const char* TRACE_LOG_KEPT_FILE = "game.log.1";
inline constexpr const char* OBJECT_FOLDER = "LuaScripts/WorldObjects/";
inline constexpr const char* SPLASH_MOVIE = "swf\\gamesplash.gfx";
inline constexpr const char* SOUND_BANK = "./audio/MasterBank";
inline constexpr const char* SYSTEM_FONT = "SysFont";
inline constexpr const char* BACKGROUND_EFFECT = "graphics\\shaders\\trash\\bkgr.fx";
inline constexpr const char* HUD_SURFACE = "HUD_Surface";
inline constexpr const char* HUD_DEPTH = "HUD Depth";
inline constexpr const char* HIT_DECALS_LIST = "graphics\\textures\\Decals\\preload.txt";
inline constexpr const char* INPUT_FOLDER = ".\\input\\";
inline constexpr const char* INPUT_MAP = "default.map";
inline constexpr const char* TEXT_NO_MAIN_MOVIE = "Can not load GFX flash";
// The post effect a headset's lenses may ask for.
inline constexpr const char* SYSTEM_POST_EFFECT = "SysPostEffect";

// The HUD targets' size with the 3D HUD on.
inline constexpr int32_t HUD_3D_WIDTH = 1280;
inline constexpr int32_t HUD_3D_HEIGHT = 960;
// Input interface flags; the second with a headset requested.
inline constexpr uint32_t INPUT_FLAGS = 0x6F;
inline constexpr uint32_t INPUT_FLAGS_VR = 0x7F;
inline constexpr int32_t INPUT_BUFFER_MODE = 1;
// The render API's slot for the root object's lost-device callback.
inline constexpr int32_t LOST_CALLBACK_SLOT = 2;
// Sizes of the records the status-bar and targeting feeds read: those the
// view data carry.
inline constexpr size_t INSTRUMENTS_SIZE = VIEW_INSTRUMENTS;
inline constexpr size_t CURRENT_TARGET_SIZE = VIEW_TARGET_RECORD;
inline constexpr size_t AIM_RECORD_SIZE = VIEW_AIM_RECORD;
// A wheel value (clamped to -127..127) reaches the movie scaled by this.
inline constexpr float WHEEL_SCALE = 0.025f;

inline constexpr const char* CONTROL_CONSOLE = "Console_On_Off";
inline constexpr const char* GUI_MOUSE_CURVE = "LuaScripts\\PCCurves\\MOUSE_AXIS.cfg";

struct SGlobalControl
{
    const char* name;
    inputinterface::EControlKind kind;
};

// Registered after the console's control, in this order.
inline constexpr SGlobalControl GLOBAL_CONTROLS[] = {
    {"IPDDec", inputinterface::CONTROL_BUTTON},
    {"IPDInc", inputinterface::CONTROL_BUTTON},
    {"FPS_counter", inputinterface::CONTROL_BUTTON},
    {"Screenshot", inputinterface::CONTROL_BUTTON},
    {"ResetHMD", inputinterface::CONTROL_BUTTON},
    {"GUI_mouse_x", inputinterface::CONTROL_AXIS},
    {"GUI_mouse_y", inputinterface::CONTROL_AXIS},
    {"GUI_mouse_z", inputinterface::CONTROL_AXIS},
    {"GUI_mouse_lb", inputinterface::CONTROL_BUTTON},
    {"GUI_mouse_rb", inputinterface::CONTROL_BUTTON},
    {"Escape", inputinterface::CONTROL_BUTTON},
    {"PC_HEAD_SNAP_SWITCH", inputinterface::CONTROL_BUTTON},
    {"EasyFlightSwith", inputinterface::CONTROL_BUTTON},
    {"SwitchCompas", inputinterface::CONTROL_BUTTON},
    {"SwitchIcons", inputinterface::CONTROL_BUTTON},
    {"SkipAllMedia", inputinterface::CONTROL_BUTTON},
};

// Unregistered at shutdown, in this order.
inline constexpr const char* SHUTDOWN_CONTROLS[] = {
    "IPDInc",       "IPDDec",       "FPS_counter", "GUI_mouse_x",         "GUI_mouse_y",
    "GUI_mouse_z",  "GUI_mouse_lb", "GUI_mouse_rb", "Escape",             "PC_HEAD_SNAP_SWITCH",
    "EasyFlightSwith", "SwitchCompas", "SwitchIcons", "SkipAllMedia",
};

// The process's settings store, made when there is none yet.
CCommonSettings* ensureSettingsStore();
// Opens the trace log of the print channel (TRACE_LOG_FILE) afresh; the
// previous run's becomes TRACE_LOG_KEPT_FILE.
void openTraceLog();
// Entries of the texture cache for "graphics\max_cache_res" (0 or 1): 620.
int32_t textureCacheEntries(int32_t maxCacheRes);
