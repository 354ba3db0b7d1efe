// The gunner's reports of his own condition.
#include "ai/ground/TurretRadioAI.h"

#include "ai/ground/TurretAIIds.h"
#include "ai/ground/TurretState.h"

#include "turrets/Turret.h"

#include "aircraft/Plane.h"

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
// Below this an aircraft or its gunner no longer reports.
constexpr float kReportingHealth = 0.0001f;

// Null means there is no phrase for this turret type, and the caller then sends no text.
const char* woundPhrase(uint8_t turretType)
{
    switch (turretType)
    {
    case CRadioPhysPlatformTurretAI::kLoaderTurretType:
        return "load_wounded";
    case CRadioPhysPlatformTurretAI::kRadioOperatorTurretType:
        return "radmn_wounded";
    default:
        return nullptr;
    }
}
} // namespace

// Resolves gunner, turret and vehicle for both update() methods and tells whether this tick is one
// to report on. After false, members of out may be null and must not be used.
bool CRadioAI::stepReporters(SReporters& out, bool aircraft)
{
    // The qualified name keeps this to the base step; the derived update() that called here must
    // not be entered again. It runs on every call, before any test can return.
    CRadioAI::update();
    CBot*& gunner = out.gunner;
    CTurret*& turret = out.turret;
    CPhysicsBody*& vehicle = out.vehicle;
    // Each link is null when the one before it is, so a detached gunner, or one whose parent is no
    // turret, ends at the test below.
    gunner = dynamic_cast<CBot*>(m_pOwnerBody);
    turret = gunner ? dynamic_cast<CTurret*>(gunner->getParent()) : nullptr;
    vehicle = turret ? turret->getParent() : nullptr;
    if (!turret || turret->isNetReplica() || !vehicle || vehicle->isNetReplica())
        return false;
    if (aircraft ? !dynamic_cast<CPlane*>(vehicle) : vehicle->getType() != GOT_PHYS_PLATFORM)
        return false;
    // Adding the id spreads the turrets over the period, so that those with different remainders
    // report on different ticks. The sum is made in 64 bits, where a large id cannot overflow it.
    if ((static_cast<int64_t>(turret->getGID()) + turret->getBodyTicks()) % kReportPeriod != 0)
        return false;
    return hasPlayerCrew(vehicle);
}

// The flag is tested before and set after sending, and nothing here clears it, so later calls with
// the same flags stay silent.
void CRadioAI::reportOnce(const SReporters& who, uint32_t kind, uint32_t flag, uint32_t& flags)
{
    if (flags & flag)
        return;
    sendGunnerMessage(who.vehicle, who.vehicle, kind, who.turret->getGID());
    flags |= flag;
}

// Works as a latch for each gun group: the bit is set when the group is found empty and cleared
// when it has ammunition again, so each change is reported once.
void CRadioAI::reportAmmunition(CTurret& turret, CPhysicsBody& vehicle, float gunnerHealth, bool restoredReport,
                                uint32_t& flags)
{
    const int32_t group = turret.getCurrentPositionIndex();
    // The limit protects both the shift and the message kinds. Group 7 gives 0xEAAC000F, the last
    // number before the restored kinds begin at 0xEAAC0010.
    if (group < 0 || group >= kReportedGunGroups)
        return;
    const uint32_t bit = 1u << (kReportOutOfAmmoBit + group);
    if (turret.groupHasAmmo(-1, true))
    {
        if ((flags & bit) && restoredReport)
            sendGunnerMessage(&turret, &vehicle, GUNNER_MSG_AMMO_RESTORED + static_cast<uint32_t>(group),
                              turret.getGID());
        // Cleared even when no restored report is wanted, otherwise the next time the group runs
        // empty would go unreported.
        flags &= ~bit;
        return;
    }
    if (flags & bit)
        return;
    if (gunnerHealth > 0)
        sendGunnerMessage(&turret, &vehicle, GUNNER_MSG_OUT_OF_AMMO + static_cast<uint32_t>(group), turret.getGID());
    // Set for a dead gunner too, although nothing was sent.
    flags |= bit;
}

void CRadioPlaneTurretAI::update()
{
    SReporters who;
    if (!stepReporters(who, true))
        return;
    // The unchecked cast relies on stepReporters having been asked for an aircraft, which it
    // confirms with a dynamic_cast.
    auto& plane = *static_cast<CPlane*>(who.vehicle);
    const float gunnerHealth = who.gunner->getHealth();
    if (!(damagePartHealth(who.vehicle) > kReportingHealth) || !(gunnerHealth > kReportingHealth))
        return;
    if (gunnerHealth < 1)
        reportOnce(who, GUNNER_MSG_WOUNDED, kReportWounded, m_uReportFlags);
    if (damagePartHealth(who.turret) <= 0)
        reportOnce(who, GUNNER_MSG_TURRET_DAMAGED, kReportTurretDestroyed, m_uReportFlags);
    if (plane.isFireOnBoard())
        reportOnce(who, GUNNER_MSG_FIRE_ON_BOARD, kReportFireOnBoard, m_uReportFlags);
    // Engines count from 1. One flag serves them all, so the first burning engine found settles
    // the report.
    for (int32_t engine = 1; engine <= plane.getNumEngines(); ++engine)
        if (plane.isEngineOnFire(engine))
        {
            reportOnce(who, GUNNER_MSG_ENGINE_ON_FIRE, kReportEngineOnFire, m_uReportFlags);
            break;
        }
    reportAmmunition(*who.turret, *who.vehicle, gunnerHealth, true, m_uReportFlags);
}

void CRadioPhysPlatformTurretAI::update()
{
    SReporters who;
    if (!stepReporters(who, false))
        return;
    CTurret* turret = who.turret;
    const float gunnerHealth = who.gunner->getHealth();
    if (gunnerHealth < 1 && !(m_uReportFlags & kReportWounded))
    {
        if (const char* phrase = woundPhrase(turret->getTurretType()); phrase && turret->getOwner())
            turret->getOwner()->sendRadioText(phrase, who.gunner->getGID());
        // Set whether or not a phrase was sent, so a turret type without one is not looked up
        // again.
        m_uReportFlags |= kReportWounded;
    }
    if (damagePartHealth(turret) <= 0)
        reportOnce(who, GUNNER_MSG_TURRET_DAMAGED, kReportTurretDestroyed, m_uReportFlags);
    // There is no early return for a dead gunner here; the life test inside reportAmmunition keeps
    // him silent.
    reportAmmunition(*turret, *who.vehicle, gunnerHealth, false, m_uReportFlags);
}

// The body goes to both halves, because the radio half keeps its own owner pointer, which
// stepReporters starts from. The call needs this-> since the base depends on the template
// parameter.
template <class TRadio> void TRadioTurretAI<TRadio>::attach(CBot* body)
{
    CTurretAI::attach(body);
    this->setOwnerBody(body);
}

// With the owner pointer cleared, stepReporters finds no gunner and returns false.
template <class TRadio> void TRadioTurretAI<TRadio>::detach()
{
    CTurretAI::detach();
    this->setOwnerBody(nullptr);
}

// The member definitions stand in this source file, so the two variants are instantiated here for
// other files to link against.
template class TRadioTurretAI<CRadioPlaneTurretAI>;
template class TRadioTurretAI<CRadioPhysPlatformTurretAI>;

// The gunner's tick comes first, so the reports see the turret as this tick left it.
void CTurretRadioAI::control(float timeStep)
{
    CTurretAI::control(timeStep);
    CRadioPlaneTurretAI::update();
}
} // namespace AI
