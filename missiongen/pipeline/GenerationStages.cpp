#include "missiongen/pipeline/GenerationStages.h"

#include "missiongen/data/LocationManager.h"
#include "missiongen/pipeline/MissionGenerator.h"

namespace MissionGeneratorSpace
{
bool GenerationStages::createLocationManager(MissionGenerator& generator, const CountryDatabase& countries,
                                             uint32_t playerCountryId)
{
    generator.setLocationManager(
        std::make_unique<LocationManager>(generator.getTemplate(), countries, playerCountryId));
    return true;
}

bool GenerationStages::openLocationDatabase(MissionGenerator& generator, const std::string& path,
                                            const std::vector<std::string>& additionalPaths)
{
    LocationManager* locations = generator.getLocationManager();
    return locations && locations->openLdb(path, &additionalPaths);
}

bool GenerationStages::resolveLocations(MissionGenerator& generator)
{
    return generator.resolveLocations();
}
} // namespace MissionGeneratorSpace
