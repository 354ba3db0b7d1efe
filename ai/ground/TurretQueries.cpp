// The turret as its AI gunner sees it.
#include "ai/ground/TurretQueries.h"

#include "turrets/Turret.h"
#include "turrets/TurretsGun.h"

#include "characters/BotBody.h"

#include "objects/Bot.h"

#include <algorithm>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// A gunner at or below this life cannot work the gun.
constexpr float kFitGunnerHealth = 0.01f;
} // namespace

CTurretsGun* getCurrentGun(CTurret& turret)
{
    // A negative index stands for the whole group firing and is raised to 0, so -1 gives the gun
    // at the first place.
    return turret.getGunByIndex(std::max(turret.getCurrentGunIndex(), 0));
}

bool hasCapableCrew(const CTurret& turret)
{
    const CBot* crew = turret.getCrewMember();
    if (!crew)
        return true;
    // Written as a negated comparison so that a life that is not a number also counts as unfit.
    // Exactly 0.01 is unfit too.
    if (!(crew->getHealth() > kFitGunnerHealth))
        return false;
    const auto* body = botBodyOf(crew);
    // A crew member without a bot body has no consciousness to ask about and counts as awake.
    return !body || body->getConsciousnessLoss() < 1.0;
}

bool isOperational(CTurret& turret)
{
    if (turret.getGunCount() == 0 || !hasCapableCrew(turret) || !turret.isAimingAllowed())
        return false;
    // One gun with damage below 1 is enough. Empty places are skipped, and a group without guns
    // leaves the turret not operational.
    for (int32_t place = 0; place < turret.getGroupGunCount(); ++place)
        if (const CTurretsGun* gun = turret.getGunByIndex(place); gun && gun->getDamage() < 1.0f)
            return true;
    return false;
}

float getMaxGunHeat(CTurret& turret) { return turret.getMaxDeviationLevel(); }

void setTriggers(CTurret& turret, bool on)
{
    if (!on)
    {
        turret.ceaseFire();
        return;
    }
    turret.setCannonTriggers(true);
    turret.setMachineGunTriggers(true);
}

void getMuzzlePosition(const CTurretsGun& gun, double out[3])
{
    const double* m = gun.getMountFrame();
    const double* d = gun.getDisplacement();
    // The displacement is a row vector times a 4 x 4 frame: axes at 0, 4 and 8, origin at 12. With
    // unturned axes, origin (100, 50, 0) and displacement (0, 0, 2), the muzzle is at (100, 50,
    // 2).
    for (int i = 0; i < 3; ++i)
        out[i] = d[0] * m[i] + d[1] * m[4 + i] + d[2] * m[8 + i] + m[12 + i];
}
} // namespace AI
