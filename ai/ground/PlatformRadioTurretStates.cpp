// The tank gunner's gun states where their choice differs from the plain
// turret states', and the ground fire.
#include "ai/ground/PlatformRadioTurretStates.h"

#include "ai/ground/PlatformRadioTurretAI.h"

#include "turrets/Turret.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

namespace AI
{
using namespace SimulationSystem;

namespace
{
// An empty list of preferred targets, for choices in which no candidate was ordered.
const TTurretTargets kNone;

// The relaxed second choice: every scored candidate within half the range.
int32_t relaxedChoice(CTurretAI& ai, const TTurretTargets& list, const TTurretTargets& preferred, float range)
{
    // The minimum priority is 0 and the range is halved: a range of 1000 considers candidates up
    // to 500.
    return CTurretState::idOf(ai.chooseTarget(list, preferred, 0, range * 0.5f));
}
} // namespace

int32_t CPhysPlatformRadioTurretStateDefaultMed::selectTarget(float dt)
{
    // The plain choice goes first; the relaxed one runs only when it finds nothing.
    const int32_t chosen = TPlatformRadioState::selectTarget(dt);
    if (chosen != -1)
        return chosen;
    CTurretAI& ai = *getOwner();
    // With scale 1.2, attack distance 1000 and factor 0.5, candidates are gathered up to 600 and
    // the relaxed choice takes them within 300.
    const float R = ai.getSearchRangeScale() * ownAttackDistance() * ai.getMinSearchDistanceFactor();
    TTurretTargets list;
    gatherOwnKinds(R, list);
    return relaxedChoice(ai, list, kNone, R);
}

int32_t CPhysPlatformRadioTurretStateDefaultLow::selectTarget(float dt)
{
    (void)dt;
    CTurretAI& ai = *getOwner();
    const float R = ai.getSearchRangeScale() * ownAttackDistance() * ai.getSearchDistanceFactor();
    TTurretTargets list;
    gatherOwnKinds(R, list);
    // Unlike DefaultMed, there is no plain choice first and no halved range, and the minimum
    // priority of -1 admits candidates that the relaxed choice refuses.
    return idOf(ai.chooseTarget(list, kNone, -1, R));
}

int32_t CPhysPlatformRadioTurretStateAttackTargetMed::selectTarget(float dt)
{
    const int32_t chosen = TPlatformRadioAttackTarget::selectTarget(dt);
    if (chosen != -1)
        return chosen;
    CTurretAI& ai = *getOwner();
    const float D = ownAttackDistance();
    TTurretTargets ordered, list;
    // This calls the override of TPlatformRadioAttackTarget, so the ordered targets have passed
    // the gunner's filters before they serve as the preferred ones.
    collectOrderedTargets(ordered, ai.getSearchRangeScale() * D * ai.getSearchDistanceFactor());
    gatherOwnKinds(D * ai.getMinSearchDistanceFactor(), list);
    return relaxedChoice(ai, list, ordered, ai.getSearchRangeScale() * D * ai.getSearchDistanceFactor());
}

// --- AttackGround ---

void CPhysPlatformRadioTurretStateAttackGround::enter(int32_t previousId)
{
    CPhysPlatformRadioTurretState::enter(previousId);
    // The fresh fire has no point and a timer at 0, so the first step that reaches engagePoint()
    // draws one in the newly ordered area.
    m_Fire = SGroundPointFire::ofArea(getStoredEvent());
}

void CPhysPlatformRadioTurretStateAttackGround::exit(int32_t nextId)
{
    CPhysPlatformRadioTurretState::exit(nextId);
    m_Fire.pointTime = 0;
}

float CPhysPlatformRadioTurretStateAttackGround::getSearchDistance()
{
    const CTurret* t = getOwner()->getTurret();
    // The distance for static targets becomes the reach within which points are drawn and the main
    // gun fires.
    return t ? const_cast<CTurret*>(t)->getAttackDistanceForType(GOT_STATIC) : 0.0f;
}

void CPhysPlatformRadioTurretStateAttackGround::update(double dt)
{
    // Fire must be dropped before the step, since stepPointFire() requests it again only when the
    // gun is on its point; called afterwards, this would cancel the request just made.
    holdFire();
    if (CPhysPlatformRadioTurretAI* platform = platformAI())
        platform->setCheckFullLine(false);
    m_Gunnery.stepPointFire(*this, static_cast<float>(dt), m_Fire, getSearchDistance());
}
} // namespace AI
