// Contacts of a broken-off fragment with other bodies: the aircraft's
// contact law and static-friction anchors on the fragment's own items, its
// damping and impulse taken over the physics sub-step it runs, the strikes
// of a propeller it carries or of another aircraft's propeller, and the
// debris particles they throw.
#include "aircraft/PlaneFragment.h"

#include "aircraft/PlaneContactMessages.h"
#include "aircraft/PlaneFragmentMessages.h"
#include "aircraft/PlaneMessages.h"

#include "objects/BatchObject.h"
#include "objects/SimulationHost.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Engine.h"

#include <array>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
using V3 = std::array<double, 3>;

// The damping constant of a fragment's contacts, per second of sub-step.
constexpr double kFragmentDamping = 0.8;
// throwParticle sets the timer to this negative value, and any timer below zero blocks the next
// particle until the timer is back at zero or above.
constexpr double kParticlePeriod = -0.1;
} // namespace

// Returns false only when the struck convex matches no part of the model. A true result does not
// promise that a push was applied, as the early exit further down shows.
bool CAeroplaneFragment::onBodyContact(SContactPoint& contact)
{
    SPlanePart part;
    const std::string model = getModelName();
    if (!CPlane::getPlanePart(model.c_str(), m_NamedParts, contact.m_pOwnPart, part))
        return false;
    const int32_t item = part.itemIdx;
    V3 force, moment;
    // A given force replaces the contact law entirely. Such a contact skips the propeller strikes,
    // the anchor and setContactForce, and goes straight to the impulse.
    const bool given = getGivenContactForce(contact, force, moment);
    if (!given && m_pDynamicBody)
    {
        // Length of the relative velocity: own (3, 0, 0) against other (0, 4, 0) gives 5. The
        // propeller damage and the anchor step both use it.
        const double s = std::sqrt(std::pow(contact.m_OwnVelocity[0] - contact.m_OtherVelocity[0], 2) +
                                   std::pow(contact.m_OwnVelocity[1] - contact.m_OtherVelocity[1], 2) +
                                   std::pow(contact.m_OwnVelocity[2] - contact.m_OtherVelocity[2], 2));
        CPhysicsBody* other = contact.m_pHitBody;
        const double c = getPlaneContactValue(other, contact.m_pHitPart, contact);
        // The cast gives null when the other body is not an aircraft, and propellerStrikes then
        // handles only the fragment's own propeller.
        propellerStrikes(contact, dynamic_cast<CPlane*>(other), s, c);

        // A fragment steps its physics in sub-steps: the damping is taken
        // per sub-step, as the impulse below is.
        SPlaneContactInput in = makePlaneContactInput(*m_pDynamicBody, getAngularVelocity(), contact, c, kFragmentDamping);
        // A step of 0.002 turns the damping of 0.8 into 400. The test keeps a zero step from
        // dividing, which leaves the constant as it is.
        if (m_dPhysicsStep > 0)
            in.damping /= m_dPhysicsStep;
        const SPlaneContactForce law = calcPlaneContactForce(in);
        force = law.force;
        moment = law.moment;
        // The anchor lives in the item's push record, so the index is checked against that vector
        // here and against the aeroplane's own item list separately below.
        if (item >= 0 && item < static_cast<int32_t>(m_ItemPushes.size()) && m_pAeroplane)
        {
            const std::vector<Kestrin::CSimpleObject*>& items = m_pAeroplane->getPointersToItems();
            const Kestrin::CSimpleObject* object = item < static_cast<int32_t>(items.size()) ? items[static_cast<size_t>(item)] : nullptr;
            stepPlaneContactAnchor(m_ItemPushes[static_cast<size_t>(item)].anchor, object,
                                   object && m_pAeroplane->isItemPresent(item), *m_pDynamicBody, contact, s,
                                   law.normalForce, force, moment);
        }
        // Must stay after the anchor step, which is handed force and moment, so that the stored
        // contact force is the one used for the impulse below.
        setContactForce(contact, force, moment);
    }
    // Without a body and without a given force, force and moment were never filled. This exit
    // keeps them from being read.
    if (!m_pAeroplane || !m_pDynamicBody)
        return true;
    double point[3], impulse[3], turn[3];
    // The pushes are impulses, not forces: a force of 2000 over a step of 0.005 gives 10. The
    // moment is scaled in the same way.
    const double impulse_wcs[3] = {force[0] * m_dPhysicsStep, force[1] * m_dPhysicsStep, force[2] * m_dPhysicsStep};
    const double turn_wcs[3] = {moment[0] * m_dPhysicsStep, moment[1] * m_dPhysicsStep, moment[2] * m_dPhysicsStep};
    m_pDynamicBody->calcPosition_ocsByPosition_bcs(contact.m_Point, point);
    m_pDynamicBody->calcVector_ocsByVector_bcs(impulse_wcs, impulse);
    m_pDynamicBody->calcVector_ocsByVector_bcs(turn_wcs, turn);
    CPlane::addExternalForce(&m_ItemPushes, m_pAeroplane.get(), item, point, impulse, m_dForceWeight, m_dMomentWeight);
    CPlane::addExternalMoment(&m_ItemPushes, item, turn, m_dMomentWeight);
    return true;
}

// Handles both directions of a strike: first the fragment's propeller against whatever it met,
// then the other aircraft's propeller against the fragment. The surface value belongs to the other
// body, so it serves only the first half.
void CAeroplaneFragment::propellerStrikes(const SContactPoint& contact, CPlane* otherPlane, double speed,
                                          double surface)
{
    // Engine numbers start at 1, and 0 means that the part is not a propeller.
    const int32_t own = CPlane::getEngineNumberByPartName(getPlaneContactConvexName(contact.m_pOwnPart));
    if (own != 0)
    {
        // The number must fit both the aircraft's engine count and the fixed effects array before
        // it is reduced by one to an index.
        const bool known = own >= 1 && own <= m_Effects.engineCount && own <= kMaxPlaneEngines;
        const SFragmentEngineEffects* engine = known ? &m_Effects.engines[static_cast<size_t>(own - 1)] : nullptr;
        Kestrin::CAirscrew* airscrew = engine ? engine->airscrew : nullptr;
        if (otherPlane && otherPlane->collisionByAirscrew(contact.m_pHitPart, airscrew) == 0 && m_pDynamicBody)
        {
            float velocity[3];
            calcPropellerSparkVelocity(*m_pDynamicBody, contact.m_Point, contact.m_OwnVelocity, airscrew->getRPM(),
                                       velocity);
            throwParticle(contact.m_Point, velocity);
        }
        // Damage does not depend on the particle or on the other body being an aircraft, so a
        // propeller that hits anything else is damaged too.
        if (engine)
            CPlane::damageAirscrew(m_Effects.aircraftType, engine->engine, airscrew, speed, surface);
        else
            CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, FragmentFunction::kDamageAirscrew,
                                     FragmentText::kAirscrewOutOfRange, m_Effects.engineCount, own);
    }
    if (!otherPlane)
        return;
    const int32_t theirs = CPlane::getEngineNumberByPartName(getPlaneContactConvexName(contact.m_pHitPart));
    if (theirs == 0)
        return;
    // The roles are swapped here: the fragment's own part is the one struck, and the other
    // aircraft's airscrew strikes it.
    if (collisionByAirscrew(contact.m_pOwnPart, otherPlane->getPointerToAirscrew(theirs)) == 0 &&
        otherPlane->getDynamicBody())
    {
        float velocity[3];
        calcPropellerSparkVelocity(*otherPlane->getDynamicBody(), contact.m_Point, contact.m_OtherVelocity,
                                   otherPlane->getAirscrewRotation(theirs), velocity);
        throwParticle(contact.m_Point, velocity);
    }
    // The blade now meets the fragment, so the contact value is taken afresh from the fragment's
    // part instead of reusing the one passed in.
    otherPlane->damageAirscrew(theirs, speed, getPlaneContactValue(this, contact.m_pOwnPart, contact));
}

// Finds the item behind the struck convex and passes it to the aircraft's shared collision code.
// Callers throw a particle only on a result of 0, so the error results also mean no particle.
int32_t CAeroplaneFragment::collisionByAirscrew(const Collision::CConvexInstance* struck, Kestrin::CAirscrew* airscrew)
{
    const char* const function = FragmentFunction::kCollisionByAirscrew;
    if (!m_pAeroplane)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                        FragmentText::kAeroplaneNull);
    const std::string model = getModelName();
    SPlanePart part;
    // A convex that belongs to no known part is an ordinary outcome and is returned without an
    // error message, unlike the cases below.
    if (!CPlane::getPlanePart(model.c_str(), m_NamedParts, struck, part))
        return PlaneResult::kAbsent;
    const std::vector<Kestrin::CSimpleObject*>& items = m_pAeroplane->getPointersToItems();
    const auto count = static_cast<int32_t>(items.size());
    if (part.itemIdx < 0 || part.itemIdx >= count)
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                        FragmentText::kItemOutOfRange, count - 1, part.itemIdx, model.c_str());
    // The list holds the base class, so this cast yields null both for an empty slot and for an
    // object that is not a CItem.
    auto* item = dynamic_cast<Kestrin::CItem*>(items[static_cast<size_t>(part.itemIdx)]);
    if (!item)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                        FragmentText::kItemNull, part.itemIdx, model.c_str());
    return CPlane::collisionByAirscrew(item, part.zoneIdx, part.hitFlag, airscrew);
}

// Limits the rate at which particles appear. The timer is shared by the whole fragment, so two
// propellers striking in the same sub-step throw one particle between them.
void CAeroplaneFragment::throwParticle(const double point[3], const float velocity[3])
{
    if (m_dParticleTimer < 0)
        return;
    m_dParticleTimer = kParticlePeriod;
    createParticle(point, velocity);
}

// Does nothing when the fragment has no owner or the host creates no object. The caller has
// already restarted the timer by then, so a failed creation still uses up the turn.
void CAeroplaneFragment::createParticle(const double point[3], const float velocity[3])
{
    ISimulationHost* host = getOwner();
    CBatchObject* particle = host ? host->createBatchObject(kFragmentParticlePath, 0) : nullptr;
    if (!particle)
        return;
    particle->setPosition(point);
    particle->setTrashVelocity(velocity, 0.0f);
    // The flight velocity also serves as the orientation, so one vector sets both the motion and
    // the attitude of the particle.
    particle->setTrashOrientation(velocity, true);
}
} // namespace SimulationSystem
