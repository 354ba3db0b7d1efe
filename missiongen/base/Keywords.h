#pragma once
// The keyword table of the generator's rule files: the codes on which the
// template parser, the rule factories and the text readers switch, named
// once here. Each slot is a code and a name of at most 31 characters; the
// last slot is code 0 with the empty name, so an empty text finds 0.
#include <array>
#include <cstdint>
#include <string_view>

namespace MissionGeneratorSpace
{
enum KeywordCode : int32_t
{
    KW_NONE = 0,
    KW_BLOCKS_SET = 1,
    KW_PHASE = 2,
    KW_CHECK = 3,
    KW_TLINK = 4,
    KW_OLINK = 5,
    KW_RANDOM = 6,
    KW_RANDOM_AT_RANGE = 7,
    KW_RANDOM_IN_RADIUS = 8,
    KW_FRACTAL = 9,
    KW_AHEAD = 10,
    KW_AT = 11,
    KW_NEAR = 12,
    KW_IN_RADIUS = 13,
    KW_GROUP_BEGIN = 14, // "{"
    KW_GROUP_END = 15,   // "}"
    KW_UNLINK_NONPLAYER_INPUT = 16,
    KW_UNLINK_NONPLAYER_OUTPUT = 17,
    KW_LOCATION_TYPE = 18,
    KW_SQUAD = 19,
    KW_CASE = 20,
    KW_SWITCH = 21,
    KW_SET = 22,
    KW_SET_STRING = 23,
    KW_ACTION = 24,
    KW_DELETE_OBJECT = 25,
    KW_RANGE = 26,
    KW_COALITION = 27,
    KW_AZIMUTH = 28,
    KW_LINE = 29,
    KW_CLONE_LOCATION = 30,
    KW_REAR_BOARD = 31,
    KW_RANDOM_POS = 32,
    KW_IN_RANGE = 33,
    KW_ALONG_RANGE = 34,
    KW_SET_MODEL = 35,
    KW_SET_COUNTRY = 36,
    KW_RANDOM_INTEGER = 37,
    KW_ARRAY_ELEMENT = 38,
    KW_SET_ALL = 39,
    KW_FREE = 40,
    KW_IN_SECTOR = 41,
    KW_GUI_HELPER = 42,
    KW_SERVER_SETPOS = 43,
    KW_SERVER_WAYPOINT = 44,
    KW_SERVER_TARGETPOS = 45,
    KW_SET_SKIN = 46,
    KW_TAKEOFF = 47,
    KW_IN_1 = 48,
    KW_IN_2 = 49,
    KW_IN_3 = 50,
    KW_IN_4 = 51,
    KW_IN_5 = 52,
    KW_W_ACTION = 53,
    KW_OUT_1 = 54,
    KW_OUT_2 = 55,
    KW_OUT_3 = 56,
    KW_OUT_4 = 57,
    KW_OUT_5 = 58,
    KW_LAND = 59,
    KW_EMPTY = 60, // "<empty>"
    KW_RANDOM_INTEGER_VAR = 61,
};

struct KeywordSlot
{
    int32_t code;
    char name[32];
};

constexpr size_t kKeywordSlots = 62;
// In table order; lookups are linear from the first slot.
extern const std::array<KeywordSlot, kKeywordSlots> keywordTable;

// The code of the first slot whose name equals the text exactly
// (case-sensitive), 0 when none does.
int32_t findKeyword(std::string_view text);
// The same over UTF-16 text: the wide table holds the same names and codes.
int32_t findWideKeyword(std::u16string_view text);
} // namespace MissionGeneratorSpace
