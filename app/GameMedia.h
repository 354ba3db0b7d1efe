#pragma once
// The in-game media of a mission: pictures over the screen (two lists),
// videos, the timed screen fade, sounds and timed levels of the simulation
// thread. The root object keeps one list of active ids per medium; a medium
// is active from its show until its hide, the stop of all media, or (a
// video) the player's own end, and its end is told to the running mission by
// id. The operations are CGameThread's (GameMedia.cpp); this is their state.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Medium kinds of a show or hide message (its sub-kind).
enum EGameMediaKind : int32_t
{
    GMK_PICTURE = 0,
    GMK_VIDEO = 1,
    GMK_PICTURE2 = 2,
    GMK_SCREEN_FADE = 3,
    GMK_SOUND = 5,
    GMK_TIMED_LEVEL = 6,
    GMK_KINDS = 7,
};

// The show record of a medium (the data of a show message), little-endian:
// 4 bytes unread, total time, expand time and fade time (floats, seconds;
// for the fade: hold, fade-in, fade-out), opacity or volume in percent, red,
// green and blue (32-bit), then the file name.
struct SMediaRecord
{
    static constexpr size_t SOUND_NAME_MAX = 251;

    float totalTime = 0.0f;
    float expandTime = 0.0f;
    float fadeTime = 0.0f;
    int32_t opacity = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    std::string file;

    // False (record untouched) when the payload is shorter than the fixed
    // fields; the name is bounded by the payload (and need not be there).
    bool read(const void* data, size_t size);
    // A name the data folder or the packages may serve: relative, without a
    // ".." part.
    bool hasSafeFile() const;
};

// The screen fade: strength rises over the fade-in to the maximum, holds,
// and falls over the fade-out. Times in seconds since the fade's start.
struct SScreenFade
{
    bool active = false;
    float hold = 0.0f;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    float maximum = 0.0f;
    double start = 0.0;

    // The strength at t; ended is set when t lies past the whole fade (the
    // strength is 0 then).
    float strengthAt(float t, bool& ended) const;
};

struct SGameMedia
{
    // The active ids of each kind, in the order they were shown (kind 4 is
    // never used).
    std::vector<int32_t> lists[GMK_KINDS];
    // A video started from a show message may be on screen.
    bool videoShown = false;
    SScreenFade fade;
    // The strength last given to the post effect.
    float strength = 0.0f;
    // The file name of each playing sound.
    std::map<int32_t, std::string> soundNames;

    bool contains(int32_t kind, int32_t id) const;
    // False when the id was not there.
    bool remove(int32_t kind, int32_t id);
};
