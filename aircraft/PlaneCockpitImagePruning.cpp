// The cockpit images of an aircraft nobody on this peer looks out of.
#include "aircraft/Plane.h"

#include "objects/Bot.h"

#include <memory>

namespace SimulationSystem
{
namespace
{
// The kind (the third value of "visualimage") of the images only a crew
// member of this peer sees.
constexpr uint8_t kCockpitImageKind = 1;
} // namespace

void CPlane::pruneCockpitImage()
{
    if (isNetReplica() && m_Config.keepNetworkImages)
        return;
    for (const auto& [child, info] : getChildren())
    {
        if (child->isNetReplica())
            return;
        if (const auto* bot = dynamic_cast<const CBot*>(child); bot && bot->isPlayerControlled())
            return;
    }
    auto pruned = std::make_shared<TVisualImages>();
    for (const auto& [id, image] : getVisualImages())
        if (image.m_uThird != kCockpitImageKind)
            pruned->emplace(id, image);
    setVisualImages(std::move(pruned));
}
} // namespace SimulationSystem
