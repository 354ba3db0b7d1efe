/*
 * Turns service reply texts into what the rest of the program uses: a parsed record becomes a
 * plain struct, a result text is passed on or gains a status, and an id with a number is packed
 * into a fixed byte block. The functions share no state and can be called in any order.
 */
#include "app/ServiceReplyReaders.h"

#include "platform/common/VarKeys.h"
#include "platform/common/VarValues.h"

#include <algorithm>
#include <cstring>

namespace
{
// The status a statistics result carries when the service gave none.
constexpr int32_t STATISTICS_NO_STATUS = 2;

using varkeys::textOf;
} // namespace

SProfilePlane readProfilePlane(const SUVarValues& list)
{
    SProfilePlane plane;
    plane.config = textOf(list, "planeMgm");
    plane.skin = textOf(list, "planeSkin");
    if (const SUVarVal* ammunition = list.find("planeAmmunition"))
        plane.ammunition = ammunition->getInt();
    const SUVarValuesTable arguments(textOf(list, "planeArgs"));
    for (int row = 0; row < arguments.size(); ++row)
    {
        const SUVarValues* values = arguments.getRow(row);
        // A row without "arg" is skipped; one with "arg" but no "value" still sets its entry, to
        // 0.
        if (const SUVarVal* id = values->find("arg"))
        {
            const SUVarVal* value = values->find("value");
            plane.arguments[id->getInt()] = value ? value->getFloat() : 0.0f;
        }
    }
    plane.contentList = textOf(list, "contentList");
    if (const SUVarVal* country = list.find("country"))
        plane.country = country->getInt();
    plane.tacticalColours = textOf(list, "tcolors");
    plane.tacticalCode = textOf(list, "tcode");
    plane.season = textOf(list, "season");
    return plane;
}

std::string statisticsResult(const std::string& replyText)
{
    SUVarValues record(replyText);
    if (record.hasvalue("STATUS"))
        return replyText;
    record["STATUS"] = STATISTICS_NO_STATUS;
    return record.getString();
}

void streakPayload(const std::string& personageId, float streak, uint8_t (&payload)[STREAK_PAYLOAD])
{
    std::memset(payload, 0, sizeof(payload));
    // The float's 4 bytes and one zero are reserved first, so the id gets at most 64 - 1 - 4 = 59
    // bytes; the float then fills bytes 60 to 63.
    const size_t length = std::min(strnlen(personageId.c_str(), personageId.size()), STREAK_PAYLOAD - 1 - sizeof(streak));
    std::memcpy(payload, personageId.data(), length);
    std::memcpy(payload + length + 1, &streak, sizeof(streak));
}
