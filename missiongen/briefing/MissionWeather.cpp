/*
 * Carries the generator's weather parameters over to the mission's atmosphere and builds five wind
 * layers from one starting wind. applyWeather reads the "$" parameters, writes corrected or
 * derived ones back, and sends the values on through setAtmosphereValue or editAtmosphere. The
 * wind draws from the rand sequence in a fixed order, first the gust, then the veer, then one draw
 * per layer, so adding, dropping or moving a draw changes the weather a seed gives. Without a
 * mission the parameters are still updated.
 */
#include "missiongen/briefing/MissionWeather.h"

#include "missiongen/base/TextNumbers.h"
#include "platform/core/LimitedInt.h"
#include "platform/win/Rand.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace MissionGeneratorSpace
{
namespace
{
using MissionManagerSpace::MAtmosphere;

constexpr int kLayerCount = 5;
constexpr int kLayerAltitudes[kLayerCount] = {0, 500, 1000, 2000, 5000};
constexpr double kRandMax = 32767.0;

// Edits the mission's atmosphere in place; nothing without a mission.
void editAtmosphere(MissionManagerSpace::MissionManager& missions, const std::function<void(MAtmosphere&)>& edit)
{
    MissionManagerSpace::Mission* mission = missions.getMission();
    if (!mission)
        return;
    // The edit works on a local copy, so nothing reaches the mission until the copy is set back.
    MAtmosphere atmosphere = mission->getAtmosphereProperties();
    edit(atmosphere);
    mission->setAtmosphereProperties(atmosphere);
}

int32_t wrapDegrees(int32_t value)
{
    // The remainder keeps the sign of the value, so 360 is added before the second one: -30 gives
    // 330, and 390 gives 30.
    return ((value % 360) + 360) % 360;
}

std::string layerName(const char* stem, int altitude)
{
    char name[48];
    // The altitude is padded to four digits: "$windpower" at 500 becomes "$windpower0500".
    std::snprintf(name, sizeof(name), "%s%04d", stem, altitude);
    return name;
}

// The parameter's text; false when it is absent.
bool parameterText(const PropertyNode& parameters, std::string_view name, std::string& text)
{
    const Property* property = parameters.findProperty(name);
    if (!property)
        return false;
    text = property->value;
    return true;
}
} // namespace

int32_t roundCloudHeight(int32_t height)
{
    // Low heights are raised to 100 because rounding would turn 1 to 49 into 0. Zero and negative
    // heights pass through unchanged.
    if (height >= 1 && height <= 99)
        return 100;
    if (height > 100)
        return core::limitedInt<int32_t>(static_cast<float>(height) * 0.01f + 0.5f) * 100;
    return height;
}

void setAtmosphereValue(MissionManagerSpace::MissionManager& missions, std::string_view key, std::string_view value)
{
    // The copy supplies the terminating 0 that readInt and readDouble need and a string_view does
    // not promise.
    const std::string text(value);
    const int32_t number = readInt(text.c_str());
    editAtmosphere(missions, [&](MAtmosphere& atmosphere) {
        if (key == "PrecType")
            atmosphere.precipitationType = number;
        else if (key == "PrecLevel")
            atmosphere.precipitationLevel = number;
        else if (key == "CloudLevel")
            atmosphere.cloudLevel = number;
        else if (key == "CloudHeight")
            atmosphere.cloudHeight = roundCloudHeight(number);
        else if (key == "CloudConfig")
            atmosphere.cloudConfig = text;
        else if (key == "SeaState")
            atmosphere.seaState = number;
        else if (key == "Turbulence")
            atmosphere.turbulence = readDouble(text.c_str());
        else if (key == "Haze")
            atmosphere.haze = readDouble(text.c_str());
        else if (key == "LayerFog")
            atmosphere.layerFog = number;
    });
}

bool applyWeather(PropertyNode* parameters, bool quickMission, MissionManagerSpace::MissionManager& missions)
{
    if (!parameters)
        return false;
    if (quickMission && parameters->hasProperty("$prectype") && parameters->getInt("$prectype") != 0)
    {
        // In a quick mission a non-zero type is replaced by 2 for the season prefix "wi" and by 1
        // otherwise. It is written back because "$prectype" is applied again further down.
        const int32_t type = parameters->getString("$seasonprefix") == "wi" ? 2 : 1;
        setAtmosphereValue(missions, "PrecType", formatInt(type));
        parameters->setInt("$prectype", type);
    }

    double power = parameters->hasProperty("$windpower") ? parameters->getDouble("$windpower") : 1.0;
    double direction = parameters->hasProperty("$winddirection") ? parameters->getDouble("$winddirection") : 0.0;
    // The unset marker may still be there (the parameters are normalised
    // later); the layer growth needs power + 1 above 0.
    if (power < 0.0)
        power = 1.0;

    // One factor between 1.0 and 1.05, shared by all the layers.
    const double gust = 1.0 + 0.05 * win::rand() / kRandMax;
    double veer = 0.0;
    // The draw only decides a direction of turn: sense becomes 1 or -1, and the layers all turn
    // that way. The loop keeps a 0 out of the division below.
    while (veer == 0.0)
        veer = 0.5 - win::rand() / kRandMax;
    const double sense = veer / std::fabs(veer);

    std::vector<MAtmosphere::SWindLayer> layers;
    for (int k = 0; k < kLayerCount; ++k)
    {
        const int altitude = kLayerAltitudes[k];
        // The layer is stored before power and direction change, so the one at altitude 0 has the
        // starting wind itself.
        layers.push_back({static_cast<double>(altitude), direction, power});
        // The parameter holds the opposite direction in whole degrees, while the layer keeps the
        // unturned one: 270 becomes 450.5, then 450, then 90.
        parameters->addProperty(layerName("$winddirection", altitude),
                                formatInt(wrapDegrees(core::limitedInt<int32_t>(direction + 180.5))));
        parameters->addProperty(layerName("$windpower", altitude), formatInt(core::limitedInt<int32_t>(power + 0.5)));
        // Wind grows with altitude, and the square-root part is halved at each layer. With power
        // 3, a gust of 1.0 and k = 0 the factor is about 2.386, giving 7.16 after rounding to two
        // decimals. A calm stays calm.
        if (power != 0.0)
            power = power * (gust + std::sqrt(3.0 / (power + 1.0)) * 1.6 / std::pow(2.0, k));
        power = core::limitedInt<int32_t>(power * 100.0 + 0.5) / 100.0;
        // Each step turns by at most 15 degrees. The draw is also made after the last layer, where
        // the direction is no longer used, and it still advances the sequence.
        direction += win::rand() / kRandMax * sense * 15.0;
        if (direction < 0.0 || direction >= 360.0)
        {
            direction = std::fmod(direction, 360.0);
            if (direction < 0.0)
                direction += 360.0;
            // Adding 360 to a tiny negative remainder can round to exactly 360, which would fall
            // outside the range.
            if (direction >= 360.0)
                direction -= 360.0;
        }
    }
    editAtmosphere(missions, [&layers](MAtmosphere& atmosphere) { atmosphere.windLayers = layers; });

    std::string text;
    // From here on, an absent parameter leaves the mission's present value as it is.
    if (parameterText(*parameters, "$cloudconfig", text))
        setAtmosphereValue(missions, "CloudConfig", text);
    if (parameterText(*parameters, "$cloudlevel", text))
        setAtmosphereValue(missions, "CloudLevel", text);
    if (parameterText(*parameters, "$cloudheight", text))
    {
        const int32_t height = roundCloudHeight(readInt(text.c_str()));
        // The rounded height is stored back so that the parameter and the mission agree;
        // setAtmosphereValue rounds once more, which leaves a full hundred unchanged.
        parameters->setInt("$cloudheight", height);
        setAtmosphereValue(missions, "CloudHeight", formatInt(height));
    }
    if (parameterText(*parameters, "$seastate", text))
        setAtmosphereValue(missions, "SeaState", text);
    editAtmosphere(missions, [parameters](MAtmosphere& atmosphere) {
        if (parameters->hasProperty("$turbulence"))
            atmosphere.turbulence = parameters->getInt("$turbulence");
    });
    if (parameterText(*parameters, "$preclevel", text))
        setAtmosphereValue(missions, "PrecLevel", text);
    if (parameterText(*parameters, "$prectype", text))
        setAtmosphereValue(missions, "PrecType", text);
    editAtmosphere(missions, [parameters](MAtmosphere& atmosphere) {
        if (parameters->hasProperty("$temppresslevel"))
            atmosphere.tempPressLevel = parameters->getDouble("$temppresslevel");
        if (parameters->hasProperty("$temperature"))
            atmosphere.temperature = parameters->getInt("$temperature");
        if (parameters->hasProperty("$pressure"))
            atmosphere.pressure = parameters->getInt("$pressure");
    });
    if (parameterText(*parameters, "$haze", text))
        setAtmosphereValue(missions, "Haze", text);
    if (parameterText(*parameters, "$layerfog", text))
        setAtmosphereValue(missions, "LayerFog", text);
    return true;
}
} // namespace MissionGeneratorSpace
