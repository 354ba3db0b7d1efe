/*
 * Supplies the default behaviour of the stages that the generator can carry out itself, mostly by
 * passing the call on. The generator holds all the state, the location manager included, so a
 * stage object keeps nothing between calls and a derived class can replace single stages.
 */
#include "missiongen/pipeline/GenerationStages.h"

#include "missiongen/data/LocationManager.h"
#include "missiongen/pipeline/MissionGenerator.h"

namespace MissionGeneratorSpace
{
bool GenerationStages::createLocationManager(MissionGenerator& generator, const CountryDatabase& countries,
                                             uint32_t playerCountryId)
{
    // Ownership of the new manager goes to the generator, where openLocationDatabase looks it up;
    // this stage therefore has to run first.
    generator.setLocationManager(
        std::make_unique<LocationManager>(generator.getTemplate(), countries, playerCountryId));
    return true;
}

bool GenerationStages::openLocationDatabase(MissionGenerator& generator, const std::string& path,
                                            const std::vector<std::string>& additionalPaths)
{
    LocationManager* locations = generator.getLocationManager();
    // The null test comes first, so a missing manager gives false instead of a call through a null
    // pointer.
    return locations && locations->openLdb(path, &additionalPaths);
}

bool GenerationStages::resolveLocations(MissionGenerator& generator)
{
    return generator.resolveLocations();
}

bool GenerationStages::applySwitches(MissionGenerator& generator)
{
    return generator.applySwitches();
}

bool GenerationStages::importGroups(MissionGenerator& generator)
{
    return generator.importGroups();
}

bool GenerationStages::removeDeletedObjects(MissionGenerator& generator)
{
    return generator.removeDeletedObjects();
}

bool GenerationStages::processUnlinks(MissionGenerator& generator)
{
    return generator.processUnlinks();
}

bool GenerationStages::linkPhases(MissionGenerator& generator)
{
    return generator.linkPhases();
}

std::u16string GenerationStages::buildRoutePointDescription(MissionGenerator& generator, int32_t slot)
{
    return generator.buildRoutePointDescription(slot);
}

void GenerationStages::buildBriefings(MissionGenerator& generator)
{
    // The result is dropped; it is true in every case, so no failure is lost here.
    generator.buildBriefings();
}

void GenerationStages::importOverlays(MissionGenerator& generator)
{
    generator.importOverlays();
}
} // namespace MissionGeneratorSpace
