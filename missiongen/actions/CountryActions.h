#pragma once
// set_skin(parameter) and set_country(text): the skin named by a mission
// parameter and the country of an object or of all members of a group.
//
//     set_skin($player_skin)             "Skin" = that parameter's value
//     set_country(clone_location)        a country of the phase's location
//     set_country(enemy)                 the foe's country, or an enemy of the player's
//     set_country(friendly)              a country of the player's coalition
//     set_country(from_server)           "$use_country", else the player's
//     set_country($some_country)         that parameter
//     set_country(friendly_fighter_1)    the country of the career squadron
//                                        "$by_friendly_fighter_squadron_name_1"
// Anything unknown gives country 105.
#include "missiongen/template/RuleFamilies.h"

#include <cstdint>
#include <string>

namespace MissionGeneratorSpace
{
// The country of a generation when its parameters name none.
constexpr uint16_t kDefaultCountry = 105;
// The foe's country when there is no country list.
constexpr uint16_t kDefaultFoeCountry = 205;

class SetSkinAction : public Action
{
public:
    explicit SetSkinAction(std::string parameter) : m_sParameter(std::move(parameter)) {}
    bool apply(Phase& phase, PropertyNode& object, MissionGenerator& generator) override;
    bool applyToAll(Phase& phase, MissionGenerator& generator, const std::vector<PropertyNode*>& objects) override;
    bool isBatchAction() const override { return true; }
    const char* getName() const override { return "set_skin"; }

private:
    std::string m_sParameter;
};

class SetCountryAction : public Action
{
public:
    explicit SetCountryAction(std::string country) : m_sCountry(std::move(country)) {}
    bool apply(Phase& phase, PropertyNode& object, MissionGenerator& generator) override;
    bool applyToAll(Phase& phase, MissionGenerator& generator, const std::vector<PropertyNode*>& objects) override;
    bool isBatchAction() const override { return true; }
    const char* getName() const override { return "set_country"; }

    // False (logged where it says why) when no country can be given.
    bool chooseCountry(Phase& phase, MissionGenerator& generator, uint16_t& country) const;

private:
    bool give(Phase& phase, MissionGenerator& generator, const std::vector<PropertyNode*>& objects,
              const char* indent);
    std::string m_sCountry;
};
} // namespace MissionGeneratorSpace
