/*
 * Maps the words of the rule files to their numeric codes through one constant table, for narrow
 * and for UTF-16 text. Both lookups walk the same slots from the front and compare whole names, so
 * a new keyword needs one new slot and the matching slot count to be found by either.
 */
#include "missiongen/base/Keywords.h"

#include <algorithm>
#include <cstring>

namespace MissionGeneratorSpace
{
// The position of a slot is not its code: "near" has code 12 but stands at index 7, so the table
// must be searched and not indexed. Too few entries would leave zero-filled slots at the end,
// which read as code 0 with an empty name.
const std::array<KeywordSlot, kKeywordSlots> keywordTable = {{
    {KW_BLOCKS_SET, "blocks_set"},
    {KW_PHASE, "phase"},
    {KW_CHECK, "check"},
    {KW_TLINK, "tlink"},
    {KW_OLINK, "olink"},
    {KW_RANDOM, "random"},
    {KW_FRACTAL, "fractal"},
    {KW_NEAR, "near"},
    {KW_AHEAD, "ahead"},
    {KW_AT, "at"},
    {KW_IN_RADIUS, "in_radius"},
    {KW_RANGE, "range"},
    {KW_COALITION, "coalition"},
    {KW_GROUP_BEGIN, "{"},
    {KW_GROUP_END, "}"},
    {KW_UNLINK_NONPLAYER_INPUT, "unlink_nonplayer_input"},
    {KW_UNLINK_NONPLAYER_OUTPUT, "unlink_nonplayer_output"},
    {KW_SQUAD, "squad"},
    {KW_LOCATION_TYPE, "location_type"},
    {KW_CASE, "case"},
    {KW_SWITCH, "switch"},
    {KW_SET, "set"},
    {KW_SET_STRING, "set_string"},
    {KW_DELETE_OBJECT, "delete_object"},
    {KW_ACTION, "action"},
    {KW_AZIMUTH, "azimuth"},
    {KW_LINE, "line"},
    {KW_CLONE_LOCATION, "clone_location"},
    {KW_REAR_BOARD, "rear_board"},
    {KW_RANDOM_POS, "random_pos"},
    {KW_IN_RANGE, "in_range"},
    {KW_ALONG_RANGE, "along_range"},
    {KW_SET_MODEL, "set_model"},
    {KW_SET_COUNTRY, "set_country"},
    {KW_RANDOM_INTEGER, "random_integer"},
    {KW_RANDOM_INTEGER_VAR, "random_integer_var"},
    {KW_ARRAY_ELEMENT, "array_element"},
    {KW_SET_ALL, "set_all"},
    {KW_RANDOM_AT_RANGE, "random_at_range"},
    {KW_RANDOM_IN_RADIUS, "random_in_radius"},
    {KW_FREE, "free"},
    {KW_GUI_HELPER, "gui_helper"},
    {KW_IN_SECTOR, "in_sector"},
    {KW_SERVER_SETPOS, "server_setpos"},
    {KW_SERVER_WAYPOINT, "server_waypoint"},
    {KW_SERVER_TARGETPOS, "server_targetpos"},
    {KW_SET_SKIN, "set_skin"},
    {KW_TAKEOFF, "takeoff"},
    {KW_IN_1, "in_1"},
    {KW_IN_2, "in_2"},
    {KW_IN_3, "in_3"},
    {KW_IN_4, "in_4"},
    {KW_IN_5, "in_5"},
    {KW_W_ACTION, "w_action"},
    {KW_OUT_1, "out_1"},
    {KW_OUT_2, "out_2"},
    {KW_OUT_3, "out_3"},
    {KW_OUT_4, "out_4"},
    {KW_OUT_5, "out_5"},
    {KW_LAND, "land"},
    {KW_EMPTY, "<empty>"},
    {KW_NONE, ""},
}};

int32_t findKeyword(std::string_view text)
{
    // The whole text has to match, so "set_all" passes over the "set" slot and goes on to its own.
    for (const KeywordSlot& slot : keywordTable)
        if (text == slot.name)
            return slot.code;
    // An unknown word and an empty text give the same answer; a caller cannot tell them apart by
    // the code.
    return KW_NONE;
}

int32_t findWideKeyword(std::u16string_view text)
{
    for (const KeywordSlot& slot : keywordTable)
    {
        std::string_view name(slot.name);
        // The sizes are compared first because std::equal reads as many units of text as the name
        // has. Widening each byte is enough, since the names are plain ASCII.
        if (name.size() == text.size() &&
            std::equal(name.begin(), name.end(), text.begin(),
                       [](char a, char16_t b) { return static_cast<char16_t>(static_cast<unsigned char>(a)) == b; }))
            return slot.code;
    }
    return KW_NONE;
}
} // namespace MissionGeneratorSpace
