/*
 * Picks a skin or a country from the mission parameters, the phase's location or the country list,
 * and writes it to one object or a whole list. Both apply methods wrap their object in a list of
 * one, so the single and the batch case share one path. The choice is made once per call, before
 * the loop over the objects, so a group gets one common value even when the country is drawn at
 * random.
 */
#include "missiongen/actions/CountryActions.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/data/LocationRecord.h"
#include "missiongen/pipeline/MissionGenerator.h"
#include "missiongen/template/ActionRule.h"

namespace MissionGeneratorSpace
{
namespace
{
// A parameter's decimal value kept to 16 bits, else the fallback.
uint16_t countryParameter(const PropertyNode* parameters, const std::string& name, uint16_t fallback)
{
    // Missing parameters count the same as a missing property: both give the fallback.
    const Property* value = parameters ? parameters->findProperty(name) : nullptr;
    // The cast keeps the low 16 bits, so a value of 65641 would come out as 105.
    return value ? static_cast<uint16_t>(readInt(value->value.c_str())) : fallback;
}

// The country of a career squadron parameter: the first three characters
// between its first and its last ','.
uint16_t squadronCountry(const PropertyNode* parameters, const std::string& text)
{
    // The last '_' parts the squadron from its number: "enemy_bomber_2" gives "enemy_bomber" and
    // "_2", so the name looked up is "$by_enemy_bomber_squadron_name_2".
    const size_t split = text.rfind('_');
    if (split == std::string::npos || !parameters)
        return kDefaultCountry;
    const std::string name = "$by_" + text.substr(0, split) + "_squadron_name" + text.substr(split);
    const Property* value = parameters->findProperty(name);
    if (!value)
        return kDefaultCountry;
    const size_t first = value->value.find(',');
    const size_t last = value->value.rfind(',');
    // The value needs two commas. With none, first is npos; with one, first and last are the same
    // place.
    if (first == std::string::npos || first == last)
        return kDefaultCountry;
    // For "x,201007,y" first is 1 and last is 8, so six characters are taken, "201007", and cut to
    // "201", country 201.
    const std::string between = value->value.substr(first + 1, last - first - 1).substr(0, 3);
    return static_cast<uint16_t>(readInt(between.c_str()));
}
} // namespace

bool SetSkinAction::apply(Phase& phase, PropertyNode& object, MissionGenerator& generator)
{
    return applyToAll(phase, generator, {&object});
}

bool SetSkinAction::applyToAll(Phase& phase, MissionGenerator& generator, const std::vector<PropertyNode*>& objects)
{
    // Without parameters the call fails before an object is touched.
    const PropertyNode* parameters = generator.getParameters();
    if (!parameters)
        return false;
    std::string skin;
    if (const Property* value = parameters->findProperty(m_sParameter))
    {
        skin = value->value;
        mgen_Log("   server chose skin '%s'\n", skin.c_str());
    }
    else
        mgen_Log("[action]:error: no proper skin in mission parameters\n");
    // An empty skin does not stop the loop: the objects get an empty "Skin" and the call still
    // returns true.
    if (skin.empty())
        mgen_Log("   failed to set model '%s'\n", m_sParameter.c_str());
    for (PropertyNode* object : objects)
    {
        mgen_Log("   chose skin '%s' for '%s' in phase '%s'\n", skin.c_str(), nameOrInvalid(*object),
                 phase.getName().c_str());
        object->setProperty("Skin", skin);
    }
    return true;
}

// Tests the fixed words first, then a '$' parameter, and takes what is left as a squadron. The
// caller may use country only after a true result, since a failed search can leave 0 in it.
bool SetCountryAction::chooseCountry(Phase& phase, MissionGenerator& generator, uint16_t& country) const
{
    const PropertyNode* parameters = generator.getParameters();
    const CountryDatabase* countries = generator.getCountries();
    const uint16_t player = countryParameter(parameters, "$playercountryid", kDefaultCountry);
    if (m_sCountry == "clone_location")
    {
        const LocationRecord* location = phase.getLocation();
        if (!location)
        {
            mgen_Log("[action]:error: cannot set country by location. Location is not set.\n");
            return false;
        }
        // Country 0 stands for "none found", here and in the enemy and friendly search below.
        country = location->randomCountry();
        if (country == 0)
        {
            mgen_Log("[action]:error: cannot set country by location. Location has no country list.\n");
            return false;
        }
        return true;
    }
    if (m_sCountry == "enemy" || m_sCountry == "friendly")
    {
        if (!countries)
            return false;
        if (m_sCountry == "friendly")
            country = static_cast<uint16_t>(countries->randomFriendlyCountry(player));
        else
        {
            // A foe named in the parameters goes before a random enemy of the player.
            const uint16_t foe = parameters && parameters->hasProperty("$foecountryid")
                                     ? countryParameter(parameters, "$foecountryid", 0)
                                     : static_cast<uint16_t>(countries->randomEnemyCountry(player));
            // A foe of the player's own coalition is no enemy, so a random enemy is drawn in its
            // place; this also covers a foe id given in the parameters.
            country = countries->getCountryCoalition(player) == countries->getCountryCoalition(foe)
                          ? static_cast<uint16_t>(countries->randomEnemyCountry(player))
                          : foe;
        }
        if (country == 0)
        {
            mgen_Log(m_sCountry == "enemy" ? "[action]:error: cannot find enemy country.\n"
                                           : "[action]:error: cannot find friendly country.\n");
            return false;
        }
        return true;
    }
    // These last three forms cannot fail. A mistyped word lands in the squadron form: "from_sever"
    // looks for "$by_from_squadron_name_sever" and, if there is no such parameter, gives the
    // default country.
    if (m_sCountry == "from_server")
        country = countryParameter(parameters, "$use_country", player);
    else if (!m_sCountry.empty() && m_sCountry[0] == '$')
        country = countryParameter(parameters, m_sCountry, kDefaultCountry);
    else
        country = squadronCountry(parameters, m_sCountry);
    return true;
}

bool SetCountryAction::give(Phase& phase, MissionGenerator& generator, const std::vector<PropertyNode*>& objects,
                            const char* indent)
{
    uint16_t country = 0;
    if (!chooseCountry(phase, generator, country))
        return false;
    const CountryDatabase* countries = generator.getCountries();
    // The name serves the log line alone, so without a country list it stays empty and the id is
    // still written.
    const std::string name = countries ? countries->getCountryName(country) : std::string();
    for (PropertyNode* object : objects)
    {
        mgen_Log("%schoosed country '%s' (id: %u) for '%s' in phase '%s'\n", indent, name.c_str(),
                 static_cast<unsigned>(country), nameOrInvalid(*object), phase.getName().c_str());
        object->setInt("Country", country);
    }
    return true;
}

bool SetCountryAction::apply(Phase& phase, PropertyNode& object, MissionGenerator& generator)
{
    return give(phase, generator, {&object}, "  ");
}

bool SetCountryAction::applyToAll(Phase& phase, MissionGenerator& generator, const std::vector<PropertyNode*>& objects)
{
    return give(phase, generator, objects, "   ");
}
} // namespace MissionGeneratorSpace
