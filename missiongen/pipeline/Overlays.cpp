// Overlays: the ready-made object sets the "$overlay" parameters name,
// numbered after the mission's own objects and cut to the mission's area.
#include "missiongen/base/GeneratorLog.h"
#include "missiongen/pipeline/MissionGenerator.h"

#include <cstdlib>

namespace MissionGeneratorSpace
{
namespace
{
constexpr float kNoCut = -1.0f;
} // namespace

// importOverlays reads the centre and the radius stored here, so they have to be set before it
// runs.
void MissionGenerator::setMissionGeometry(float x, float y, float z, float radius)
{
    m_afCentre[0] = x;
    m_afCentre[1] = y;
    m_afCentre[2] = z;
    m_fRadius = radius;
}

void MissionGenerator::importOverlays()
{
    if (!m_pParameters)
        return;
    PropertyList values;
    m_pParameters->collectProperties("$overlay", values);
    for (const Property& value : values)
    {
        // The value is a file name with an optional ":range" in thousands of units. Without a
        // colon substr takes the whole text as the name, and the range counts as "none".
        const size_t colon = value.value.find(':');
        const std::string file = value.value.substr(0, colon);
        const std::string rangeText = colon == std::string::npos ? "none" : value.value.substr(colon + 1);
        float range = rangeText == "none" ? kNoCut : static_cast<float>(std::atof(rangeText.c_str()) * 1000.0);
        const std::string path = m_sBaseFolder + file + ".lgb";
        mgen_Log("[core]: importing overlay '%s' (range: %4.2f)\n", path.c_str(), range);
        // The range is counted from the edge of the mission area: ":5" with a radius of 20000 cuts
        // at 5000 + 20000 = 25000 from the centre. A zero, negative or unreadable range means no
        // cut.
        range = range > 0.0f ? range + m_fRadius : kNoCut;

        auto overlay = std::make_unique<LgbOverlay>();
        if (!overlay->open(path))
        {
            mgen_Log("[core]:error: failed to read overlay data\n");
            continue;
        }
        // The result becomes the new highest index, so the next overlay is numbered after this
        // one. A file that failed to open has left the counter untouched.
        m_iHighestIndex = overlay->renumberIds(m_iHighestIndex + 1);
        if (range > 0.0f)
            overlay->pruneOutside(m_afCentre[0], m_afCentre[1], m_afCentre[2], range);
        m_uIndexedObjects += overlay->header().setCount;
        m_overlays.push_back(std::move(overlay));
    }
}
} // namespace MissionGeneratorSpace
