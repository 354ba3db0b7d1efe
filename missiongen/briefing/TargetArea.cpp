/*
 * Turns the preset positions and the place names into briefing variables. setTargetAreaVariables()
 * first looks up the start, end and target presets and gives up before writing if one is missing.
 * It then loads the names, describes the target relative to the nearest place, names the airfield
 * nearest the end, and works out direction, distance and arrival time from the start.
 * directionText() supplies both direction texts from the keywords.
 */
#include "missiongen/briefing/TargetArea.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/base/WideText.h"
#include "missiongen/briefing/NamedPointList.h"
#include "missiongen/data/LocationManager.h"

#include "platform/core/LimitedInt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace MissionGeneratorSpace
{
namespace
{
constexpr size_t kNameCharacters = 1024;
constexpr double kMetresPerHour = 120000.0;
constexpr double kExtraHours = 0.1;
constexpr int32_t kMinutesPerDay = 1440;

std::u16string wide(const char* text)
{
    return toWide(text);
}


// The height is dropped, so distances here are measured on the ground plane.
void position(const PropertyNode& node, float& x, float& z)
{
    float y = 0.0f;
    node.getPosition(x, y, z);
}
} // namespace

std::string namedPointsPath(const std::string& language)
{
    return "scg\\0\\i18n\\" + language + "\\citynames." + language;
}

PropertyNode* findPresetDescription(const PresetSets& presets, int32_t type)
{
    // Sets without a node are passed over.
    for (const PresetSet& set : presets)
        if (set.node && set.node->getInt("PresetType") == type)
            return set.node;
    return nullptr;
}

std::u16string directionText(const WidePropertyNode& keywords, float dx, float dz)
{
    // 6.28 rather than two pi: the sectors are those the texts were written for.
    const float angle = static_cast<float>(std::atan2(dx, dz) * 360.0 / 6.28);
    const float bearing = LocationManager::convertHeading(angle);
    // The remainder folds a full turn back: a bearing of 360 gives 8 * 45 = 360, which becomes
    // sector 0, as the keys end at 315.
    const int32_t sector = (core::limitedInt<int32_t>(bearing / 45.0f) * 45) % 360;
    char key[32];
    std::snprintf(key, sizeof(key), "compas:%d", sector);
    const std::u16string wanted = wide(key);
    for (const auto& child : keywords.children())
    {
        const WideProperty* keyword = child->findProperty(u"Keyword");
        if (keyword && keyword->value == wanted)
        {
            const WideProperty* text = child->findProperty(u"Text");
            // A matching keyword without a text gives an empty string; "unknown" is kept for a
            // sector that has no keyword.
            return text ? text->value : std::u16string();
        }
    }
    return u"unknown";
}

void setTargetAreaVariables(WidePropertyNode& variables, const WidePropertyNode& keywords, const PresetSets& presets,
                            const std::string& language)
{
    const struct
    {
        int32_t type;
        const char* missing;
    } wanted[] = {{0, "[briefing]:error: PlayerStart description was not set\n"},
                  {1, "[briefing]:error: PlayerEnd description was not set\n"},
                  {10, "[briefing]:error: PrimaryActionSet description was not set\n"}};
    const PropertyNode* found[3] = {};
    for (size_t i = 0; i < 3; ++i)
    {
        found[i] = findPresetDescription(presets, wanted[i].type);
        if (!found[i])
        {
            mgen_Log("%s", wanted[i].missing);
            return;
        }
    }
    float sx, sz, ex, ez, px, pz;
    position(*found[0], sx, sz);
    position(*found[1], ex, ez);
    position(*found[2], px, pz);
    const float toTarget = std::sqrt((sz - pz) * (sz - pz) + (sx - px) * (sx - px));

    // Must outlive city and airfield, which point into it. If the file can't be read the list is
    // empty: the place and airfield variables are not set here, but direction, distance and
    // arrival still are.
    const NamedPointList points(namedPointsPath(language));
    if (const NamedPoint* city = points.findNearest(px, pz, 0))
    {
        std::u16string name;
        appendUtf8(name, city->name, kNameCharacters);
        variables.setProperty(u"$city", name);
        std::printf("closest location is '%s'\n", toUtf8(name).c_str());
        // From the place to the target, so the text says on which side of the place the target
        // lies.
        const float dx = px - city->x;
        const float dz = pz - city->z;
        const float distance = std::sqrt(dx * dx + dz * dz);
        variables.setInt(u"$city_to_primary_distance", core::limitedInt<int32_t>(distance));
        // Rounded to the nearest kilometre: 1499 m gives 1 and 1500 m gives 2.
        variables.setInt(u"$city_to_primary_distance_km", core::limitedInt<int32_t>(std::floor(distance / 1000.0f + 0.5f)));
        variables.setProperty(u"$city_to_primary_direction", directionText(keywords, dx, dz));
    }
    if (const NamedPoint* airfield = points.findNearest(ex, ez, 1))
    {
        std::u16string name;
        appendUtf8(name, airfield->name, kNameCharacters);
        variables.setProperty(u"$base_airfield", name);
        std::printf("closest airfield is '%s'\n", toUtf8(name).c_str());
    }
    variables.setProperty(u"$primary_direction", directionText(keywords, px - sx, pz - sz));
    variables.setInt(u"$primary_distance", core::limitedInt<int32_t>(toTarget / 1000.0f));

    const double hours = toTarget / kMetresPerHour + kExtraHours;
    const std::string daytime = toUtf8(variables.getString(u"$daytime", u""));
    // atoi yields 0 for text that does not begin with a number, which counts the flight from
    // midnight.
    double minutes = hours * 60.0 + std::atoi(daytime.c_str());
    // The arrival minute of its day: 1440 is midnight of the next day, and
    // the days are counted as the minutes wrap. A thousand days or more (a
    // target beyond any map) are counted at once rather than day by day.
    int32_t days = 0;
    if (minutes >= kMinutesPerDay * 1000)
    {
        days = core::limitedInt<int32_t>(std::floor(minutes / kMinutesPerDay));
        // fmod of an infinite value is not a number, hence the 0. An infinite value must not reach
        // the loop below either, as subtracting a day would never shrink it.
        minutes = std::isfinite(minutes) ? std::fmod(minutes, kMinutesPerDay) : 0;
    }
    // A target 60 km away takes 0.5 + 0.1 hours, or 36 minutes. With a "$daytime" of 1420 the sum
    // is 1456, which wraps once to 16: hour 0, minute 16, day 1.
    while (minutes >= kMinutesPerDay)
    {
        minutes -= kMinutesPerDay;
        ++days;
    }
    variables.setProperty(u"$primary_hour", toWide(formatTwoDigits(core::limitedInt<int32_t>(minutes / 60.0))));
    variables.setProperty(u"$primary_minutes", toWide(formatTwoDigits(core::limitedInt<int32_t>(minutes) % 60)));
    variables.setInt(u"$primary_days", days);
}
} // namespace MissionGeneratorSpace
