#pragma once
// The platform's own instrument values: the mission clock and the compass
// heading, for its dials ("indicator" lines of the platform's block).
#include "drivetrain/PhysIndicators.h"

namespace SimulationSystem
{
class CPhysPlatform;

// The platform's indicator ids.
enum EPlatformIndicator : int32_t
{
    PPI_SECONDS = 1,
    PPI_MINUTES = 2,
    PPI_HOURS = 3,   // hours + minutes / 60
    PPI_COMPASS = 4, // degrees 0..360
};

class CPPIndicators : public CPhysIndicators
{
public:
    explicit CPPIndicators(CPhysPlatform* platform) : m_pPlatform(platform) {}

    // The indicators of the platform's configuration, over the names
    // "PPI_SECONDS, PPI_MINUTES, PPI_HOURS, PPI_COMPASS" (ids 1 to 4).
    virtual int32_t init(const CFGREADER* config);
    virtual void uninit() {}
    // The mission clock (kept while there is no mission) and the compass,
    // then the smoothing step.
    void update(float dt) override;

    using CPhysIndicators::init;

    // The names, built once for all platforms.
    static const TIndicatorNames& names();

private:
    CPhysPlatform* m_pPlatform; // the owner, not owned
};
} // namespace SimulationSystem
