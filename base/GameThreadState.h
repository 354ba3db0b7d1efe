#pragma once
// The game states of the game thread: every change goes through the game
// thread's state setter; its UI asks for a state and reads the one it is in
// by these numbers.
#include <cstdint>

enum EGameThreadState : int32_t
{
    GTS_STARTUP = 0,
    GTS_MAIN_MENU = 1,
    GTS_LOGIN = 2,
    GTS_MISSION_DOWNLOAD = 3,
    GTS_MISSION_LOADING = 4,
    GTS_SINGLE_GAME = 5,
    GTS_HOSTED_GAME = 6,
    GTS_JOINED_GAME = 7,
    GTS_HOSTED_LOBBY = 8,
    GTS_JOINED_LOBBY = 9,
    GTS_NONE = 10, // in the value range, never entered
    GTS_STATISTICS = 11,
    GTS_BRIEFING = 12,
    GTS_TRACK_PLAYBACK = 13,
};
