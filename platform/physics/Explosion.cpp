// Explosions of the physics engine: the blast's clock, blast waves kept by
// the atmosphere, and the artillery manager's scatter.
#include "platform/physics/Explosion.h"

#include "platform/mission/Mission.h"

#include <cmath>

namespace Kestrin
{
namespace
{
constexpr float kSoundSpeed = 340.29f; // m/s
}

void CKestrinExplosion::init()
{
    m_Parameters = ExplosionParameters{};
}

void CKestrinExplosion::update(float dt)
{
    // The clock moves only after the creator has raised m_fElapsed above kNotStarted, so init
    // alone does not start the blast.
    if (m_Parameters.m_fElapsed > ExplosionParameters::kNotStarted && std::isfinite(dt) && dt > 0)
        m_Parameters.m_fElapsed += dt;
}

void CBlastWave::init(const double centre[3], float tntEquivalent, float age)
{
    // A null centre puts the wave at the world origin.
    for (int i = 0; i < 3; ++i)
        m_Centre[i] = centre ? centre[i] : 0.0;
    m_fTntEquivalent = tntEquivalent > 0 ? tntEquivalent : 0.0f;
    m_fAge = age > 0 ? age : 0.0f;
    m_bStarted = true;
}

float CBlastWave::getFrontRadius(float sinceInit) const
{
    // sinceInit may be negative, back to the detonation itself. With age 2 s and sinceInit 1 s the
    // front is at 3 * 340.29 = 1020.87 m.
    if (!m_bStarted || !(sinceInit > -m_fAge))
        return 0;
    return (sinceInit + m_fAge) * kSoundSpeed;
}

CAtmosphere::CAtmosphere() = default;
CAtmosphere::~CAtmosphere() = default;

// The atmosphere owns the wave. The returned pointer must not be kept for long, since later calls
// may evict the wave; until init it reports a front radius of 0.
CBlastWave* CAtmosphere::createBlastWave(const double position[3])
{
    (void)position; // the caller places the wave with init
    // At the limit the oldest wave, at the front, is destroyed, and the indices of the others drop
    // by one.
    if (static_cast<int>(m_BlastWaves.size()) >= kMaxBlastWaves)
        m_BlastWaves.erase(m_BlastWaves.begin());
    m_BlastWaves.push_back(std::make_unique<CBlastWave>());
    return m_BlastWaves.back().get();
}

int32_t CAtmosphere::getBlastWaveCount() const
{
    return static_cast<int32_t>(m_BlastWaves.size());
}

const CBlastWave* CAtmosphere::getBlastWave(int32_t index) const
{
    return index >= 0 && index < getBlastWaveCount() ? m_BlastWaves[static_cast<size_t>(index)].get() : nullptr;
}

CKestrinArtilleryExplosionManager::CKestrinArtilleryExplosionManager(int32_t count, float rangeSpread,
                                                                     float lateralSpread)
    : m_iCount(count), m_fRangeSpread(rangeSpread), m_fLateralSpread(lateralSpread)
{
}

void CKestrinArtilleryExplosionManager::getArtilleryExplosionPos(const float from[3], const float target[3],
                                                                 const MissionManagerSpace::DBLandscape* landscape,
                                                                 double out[3])
{
    double dx = double(target[0]) - from[0], dz = double(target[2]) - from[2];
    const double distance = std::sqrt(dx * dx + dz * dz);
    if (distance > 0)
    {
        dx /= distance;
        dz /= distance;
    }
    else
    {
        // Target straight above or below the gun: any unit direction will do, as the scatter is
        // scaled by a distance of 0.
        dx = 1;
        dz = 0;
    }
    CRandomizer& random = CRandomizer::instance();
    // A draw of 0.75 with spread 0.1 at 1000 m gives (1.5 - 1) * 0.1 * 1000 = 50 m beyond the
    // target.
    const double along = (2.0 * random.getRandom() - 1.0) * m_fRangeSpread * distance;
    const double across = (2.0 * random.getRandom() - 1.0) * m_fLateralSpread * distance;
    // (-dz, dx) is the line of fire turned by a right angle, so the two offsets stay independent.
    out[0] = target[0] + dx * along - dz * across;
    out[2] = target[2] + dz * along + dx * across;
    // Comes last because the height is looked up at the scattered x and z.
    out[1] = landscape ? landscape->getHeight(out[0], out[2], nullptr, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND) : target[1];
}
} // namespace Kestrin
