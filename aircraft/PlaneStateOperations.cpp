// Small state operations other subsystems ask of an aircraft: the hit
// material of its parts in flight, an animation value of a list, the
// canopy thrown off, whether stores are left to release, and the signed
// angle between two directions that the turrets and vehicles share.
#include "aircraft/Plane.h"

#include "ballistics/AttachedObject.h"

#include "objects/AnimationVal.h"
#include "objects/TypeCodes.h"

#include "platform/math/Angles.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/CockpitInstruments.h"

#include <cmath>

namespace SimulationSystem
{
int32_t CPlane::getInFlightMaterial(int32_t material) const
{
    // A network copy flies while its owner says it is off the ground; a
    // local aircraft without an aeroplane counts as flying.
    const bool inFlight = isNetReplica() ? !m_bNetOnGround : !m_pAeroplane || m_pAeroplane->isInFlight();
    return ::selectFlightMaterial(material, inFlight);
}

void CPlane::changeAnimationArg(TArgTable& values, int32_t id, bool raise, float value)
{
    if (raise)
    {
        const int i = values.findIndex(id);
        if (i >= 0 && values.value(i).m_fValue < value)
        {
            values.value(i).m_fValue = value;
            values.value(i).m_uFlags = 0;
        }
        return;
    }
    SAnimationVal& entry = values.findOrInsert(id);
    entry.m_iId = id;
    entry.m_fValue = 0;
    entry.m_uFlags = ANIMVAL_NO_SMOOTH;
}

Kestrin::CAeroplane* CPlane::canopyRemove()
{
    if (!m_pAeroplane || m_bCanopyKept)
        return m_pAeroplane.get();
    m_pAeroplane->removeCanopyCommand();
    return nullptr;
}

bool CPlane::hasStoresToRelease() const
{
    if (m_pAeroplane && m_pAeroplane->getPointerToCockpitInstruments()->getPayloadFlag())
        return true;
    for (int32_t slot = 0; slot < kPayloadSlots; ++slot)
    {
        const SPayloadSlot& config = m_Config.payloadSlots[static_cast<size_t>(slot)];
        const SPayloadSlotState& state = m_Stores->slots[static_cast<size_t>(slot)];
        if (!config.configured || config.attachIdx < 1 || state.state != SLOT_ATTACHED)
            continue;
        if (state.kind != STORE_ROCKET)
            return true;
        // A rocket slot counts while the store on its site still carries a load.
        for (const auto& [child, info] : getChildren())
        {
            const auto* store = dynamic_cast<const CAttachedObject*>(child);
            if (info.m_iAttachSiteID == config.attachIdx && store && store->getItemCount() > 0)
                return true;
        }
    }
    return false;
}

double calcSignedAngleBetweenVectors(const double a[3], const double b[3], const double reference[3])
{
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    // Opposite directions take the single-precision pi.
    const double angle = dot > 1 ? 0.0 : (dot < -1 ? double(Math::kPiF) : std::acos(dot));
    const double cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double triple = cross[0] * reference[0] + cross[1] * reference[1] + cross[2] * reference[2];
    if (triple == 0)
        return 0.0;
    return triple > 0 ? -angle : angle;
}
} // namespace SimulationSystem
