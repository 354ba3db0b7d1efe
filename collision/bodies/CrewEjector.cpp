/*
 * Makes the crew figures of an owner leave once it leans past a configured angle. init stores the
 * angle as a cosine, and simulate compares the vertical part of the owner's second matrix row with
 * it on each call.
 */
#include "collision/bodies/CrewEjector.h"

#include "objects/Controlled.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"

#include <cmath>
#include <vector>

namespace SimulationSystem
{
namespace
{
constexpr float kNeverFires = 0.999f; // angles below about 2.6 degrees
}

float CCrewEjector::init(const CFGREADER* config, CControlled* owner)
{
    m_pOwner = owner;
    const float angle = config ? config->GetVarFloat("ForceDropByDecline", -1) : -1;
    if (angle < 0)
    {
        m_bDone = 1;
        return 0;
    }
    m_fThreshold = std::cos(angle * Math::kPiF / 180);
    return m_fThreshold;
}

void CCrewEjector::simulate()
{
    if (m_fThreshold > kNeverFires || m_bDone || !m_pOwner)
        return;
    const double* m = m_pOwner->getWorldTransform();
    // Dividing by the row's length takes out any scale. A 60 degree setting gives a threshold of
    // 0.5, so a lean of 70 degrees, about 0.34, drops the crew.
    const double length = std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]);
    const double y = length > 0 ? m[5] / length : m[5];
    if (y >= m_fThreshold)
        return;
    // Collected first: a figure that starts leaving may leave the child map.
    std::vector<ICrewFigure*> figures;
    for (const auto& [child, info] : m_pOwner->getChildren())
        if (auto* figure = dynamic_cast<ICrewFigure*>(child); figure && !figure->isBailingOut())
            figures.push_back(figure);
    for (ICrewFigure* figure : figures)
        figure->startLeave(true);
    const bool found = !figures.empty();
    // Figures told to leave in this call keep the ejector running for at least one more.
    if (!found)
        m_bDone = 1;
}
} // namespace SimulationSystem
