// The platform's clock and compass.
#include "drivetrain/PlatformIndicators.h"

#include "drivetrain/PhysPlatform.h"

#include "objects/ObjectAttr.h"
#include "objects/SimulationHost.h"

#include "platform/math/Angles.h"
#include "platform/math/Geometry3D.h"

#include <cmath>

namespace SimulationSystem
{
// Feeds the platform's dials: update sets the clock and compass values first and calls the base
// update last, so that its smoothing works on this step's values.
const TIndicatorNames& CPPIndicators::names()
{
    static const TIndicatorNames names = makeIndicatorNames("PPI_SECONDS, PPI_MINUTES, PPI_HOURS, PPI_COMPASS");
    return names;
}

int32_t CPPIndicators::init(const CFGREADER* config) { return CPhysIndicators::init(config, names()); }

void CPPIndicators::update(float dt)
{
    SMissionClock clock;
    // Without an owner or a mission clock, the three time values keep their last setting.
    if (m_pPlatform && m_pPlatform->getOwner() && m_pPlatform->getOwner()->getMissionClock(clock))
    {
        setIndicator(PPI_SECONDS, std::trunc(clock.seconds));
        setIndicator(PPI_MINUTES, static_cast<float>(clock.minute));
        // The minutes move the hour value between whole hours: 14:30 gives 14.5.
        setIndicator(PPI_HOURS, static_cast<float>(clock.hour) + static_cast<float>(clock.minute) / 60.0f);
    }
    if (m_pPlatform)
    {
        double world[16];
        m_pPlatform->getCurrentWorldMatrix(world);
        float heading = _3DMath::Get2DAngle(static_cast<float>(world[2]), static_cast<float>(world[0]));
        // Brings the angle into 0 to 360 degrees, correcting by one turn at most: -90 degrees
        // becomes 270.
        if (heading < 0.0f)
            heading += Math::kTwoPiF;
        else if (heading > Math::kTwoPiF)
            heading -= Math::kTwoPiF;
        setIndicator(PPI_COMPASS, heading * Math::kDegreesPerRadianF);
    }
    CPhysIndicators::update(dt);
}
} // namespace SimulationSystem
