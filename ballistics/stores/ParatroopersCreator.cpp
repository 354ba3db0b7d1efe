// The paratrooper load: release requests, the crew check, injury by
// acceleration, the survivors and the jumps.
#include "ballistics/stores/ParatroopersCreator.h"

#include "ballistics/BatchHost.h"
#include "ballistics/StoreCarrier.h"
#include "ballistics/VectorMath.h"
#include "ballistics/stores/ParachutedContainer.h"
#include "ballistics/stores/SolidAttachedObject.h"

#include "characters/BotCharacter.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// Each update derives the number left to jump from the load's health and the jumps already made,
// then creates one bot whenever a tick countdown has run out. The countdown runs only after
// m_bJumping is set, either by detachFromCarrier() or by the periodic eject-order check in
// update(); nothing in the class clears it again. m_iRemaining is the shared result: it drives the
// drawn argument and the mass, and goes out as a body command from which a replica restores it.
constexpr size_t kConfigLimit = 79;
constexpr uint16_t kRemainingFlags = 2;
constexpr uint16_t kQuantityFlags = 128;
} // namespace

CParatroopersCreator::CParatroopersCreator(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : TDamagedStore(gid, networkType, owner, GOT_TRASH)
{
}

CParatroopersCreator::~CParatroopersCreator() = default;

bool CParatroopersCreator::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    const bool result = TDamagedStore::init(reader, attributes);
    if (!reader)
        return result;
    // A negative total becomes 0, which the clamp to 0..total in updateReplicaImage() relies on.
    m_iTotal = std::max(reader->GetVarInt("ParatroopersTotal", m_iTotal), 0);
    m_iRemaining = m_iTotal;
    m_fParatrooperMass = reader->GetVarFloat("ParatrooperMass", m_fParatrooperMass);
    m_fMinDropSpeed = reader->GetVarFloat("minDropSpeed", m_fMinDropSpeed);
    m_fMinDropAltitude = reader->GetVarFloat("minDropAltitude", m_fMinDropAltitude);
    m_iQuantityArg = reader->GetVarInt("QuantityArg", m_iQuantityArg);
    // Period and countdown start equal, so the first jump also waits out the delay: 2 s gives 100
    // ticks.
    m_iJumpPeriod = m_iJumpTimer = storeTicks(reader->GetVarFloat("JumpDelay", 2.0f));
    reader->GetVarFloatVector(m_ExitPoint, 3, "EscapePos");
    m_sParatrooper = std::string(reader->GetVarString("Paratrooper", kDefaultParatrooper)).substr(0, kConfigLimit);
    m_fSafeAcceleration = reader->GetVarFloat("Acceleration_safe", m_fSafeAcceleration);
    m_fDeadlyAcceleration = reader->GetVarFloat("Acceleration_deadly", m_fDeadlyAcceleration);
    return result;
}

bool CParatroopersCreator::detachFromCarrier()
{
    // carrierOf() must be tested before getParent() is dereferenced, since a store without a
    // parent has no carrier. Both limits are strict: at exactly m_fMinDropSpeed the request has no
    // effect.
    const IStoreCarrier* carrier = carrierOf(*this);
    if (!m_bJumping && carrier && BallisticsMath::length(getParent()->getVelocity()) > m_fMinDropSpeed &&
        carrier->getTrueAltitude() > m_fMinDropAltitude)
        m_bJumping = true;
    return false;
}

bool CParatroopersCreator::isUnloading() const
{
    // The place's id is filled in only by ejectionPlace(), which jump() calls, so this stays false
    // until a first jump has found a place, even while m_bJumping is set.
    if (!getParent() || !m_bJumping || m_iRemaining <= 0 || m_iEjectionPlace == -1)
        return false;
    for (const auto& [child, info] : getChildren())
        if (child->getGID() == m_iEjectionPlace)
            return true;
    return false;
}

bool CParatroopersCreator::aimAt(float[3], const double[3], const double to[3], const Kestrin::CEarth_Terrain* terrain,
                                 float* outTime, float value)
{
    return aimDescent(to, terrain, outTime, value);
}

CPhysicsBody* CParatroopersCreator::ejectionPlace()
{
    // With no id stored, the first child of the ejection place type is taken and its id kept;
    // afterwards only that same object matches. If it is gone, the id falls back to -1 and the
    // next call searches by type again.
    for (const auto& [child, info] : getChildren())
        if (m_iEjectionPlace == -1 ? child->getType() == GOT_EJECTION_PLACE : child->getGID() == m_iEjectionPlace)
        {
            m_iEjectionPlace = child->getGID();
            return child;
        }
    m_iEjectionPlace = -1;
    return nullptr;
}

void CParatroopersCreator::injureByAcceleration(float dt)
{
    CPhysicsBody* carrier = getParent();
    if (!carrier || !(getLife() > 0.0f))
        return;
    const float* v = carrier->getVelocity();
    // m_PreviousVelocity starts at zero, so a first sample at 200 m/s over 0.02 s would read as
    // 10000 m/s². The copy at the end runs during the skipped ticks too, so the first difference
    // used spans one update.
    if (getBodyTicks() > kSafeStartTicks && dt > 0.0f)
    {
        const float d[3] = {v[0] - m_PreviousVelocity[0], v[1] - m_PreviousVelocity[1], v[2] - m_PreviousVelocity[2]};
        const float a = BallisticsMath::length(d) / dt;
        const auto* controlled = dynamic_cast<const CControlled*>(carrier);
        const float k = controlled ? controlled->getCockpitSafetyRate() : 1.0f;
        const float safe = k * m_fSafeAcceleration, deadly = k * m_fDeadlyAcceleration;
        // Damage grows linearly between the two limits: with 385 and 830 and a rate of 1, an
        // acceleration of 607.5 takes 0.5 of life. When the limits leave no span between them, all
        // remaining life is taken, which also avoids dividing by zero.
        if (a > safe)
            decreaseLife(deadly > safe ? (a - safe) / (deadly - safe) : getLife());
    }
    std::copy(v, v + 3, m_PreviousVelocity);
}

void CParatroopersCreator::jump()
{
    // Looked up before the early returns, so the stored id that isUnloading() reads is refreshed
    // even when no bot gets created.
    CPhysicsBody* place = ejectionPlace();
    const double* w = getWorldTransform();
    const float* e = m_ExitPoint;
    double exit[3];
    // Rows 0 to 2 of the matrix are the store's axes and row 3 its position, so the configured
    // exit point turns and moves with the store.
    for (int j = 0; j < 3; ++j)
        exit[j] = e[0] * w[j] + e[1] * w[4 + j] + e[2] * w[8 + j] + w[12 + j];
    CPhysicsBody* carrier = getParent();
    ISimulationHost* host = getOwner();
    if (!host || m_sParatrooper.empty())
        return;
    SObjectAttr attributes = carrier ? carrier->getAttr() : getAttr();
    // The bot takes over the carrier's attributes but is marked as belonging to the carrier object
    // itself.
    if (carrier)
        attributes.m_BelongsToID = carrier->getGID();
    auto* bot = dynamic_cast<CBot*>(host->createObject(m_sParatrooper.c_str(), 0, attributes));
    if (!bot)
        return;
    bot->selectController(true);
    IStoreCarrier* aircraft = carrierOf(*this);
    auto* character = dynamic_cast<CBotCharacter*>(bot);
    if (!aircraft || !character || !place)
        return;
    // Position and velocity are set before the bot is attached, with the velocity taken at the
    // exit point rather than from the carrier as a whole.
    bot->setPosition(exit);
    float velocity[4] = {0, 0, 0, 0};
    aircraft->getVelocityAtPoint(exit, velocity);
    bot->setVelocity(velocity);
    place->attachChild(bot, 0);
    character->selectController(true);
    // carrier cannot be null here: a non-null aircraft was obtained from the same parent.
    character->setLauncherId(carrier->getGID());
}

void CParatroopersCreator::update(float dt)
{
    if (getBodyTicks() % kCrewCheckTicks == 0)
        if (auto* host = dynamic_cast<IBatchHost*>(getOwner()); host && host->getEjectOrder(this, true) == 0)
            m_bJumping = true;
    injureByAcceleration(dt);
    // In double: a whole load of any size stays within range.
    int32_t alive = core::limitedInt<int32_t>(std::clamp(static_cast<double>(getHealth()), 0.0, 1.0) *
                                              (static_cast<double>(m_iTotal) + 0.5));
    alive = alive <= m_iTotal ? std::max(alive, 0) : m_iTotal;
    // Those who jumped count against the survivors: with 5 alive and 4 gone, 1 is left. If more
    // have jumped than are alive, the result is 0 and not negative.
    m_iRemaining = m_iJumped < alive ? alive - m_iJumped : 0;
    if (m_bJumping && m_iRemaining > 0)
    {
        // The jump falls on the update after the countdown reaches 0, so a period of 100 spaces
        // jumps 101 updates apart.
        if (m_iJumpTimer > 0)
            --m_iJumpTimer;
        else
        {
            jump();
            // Counted whether or not jump() produced a bot, so a failed creation uses up a place
            // and the sequence still comes to an end.
            ++m_iJumped;
            m_iJumpTimer = m_iJumpPeriod;
        }
    }
    setCommandValue(CMD_PARATROOPERS_REMAINING, static_cast<uint32_t>(m_iRemaining), kRemainingFlags);
    CDamageCommObj::simulate();
    CAttachedObject::update(dt);
}

float CParatroopersCreator::getQuantityValue() const
{
    // The half and the extra one keep the value strictly between 0 and 1: for a total of 10 it
    // runs from 0.5/11, about 0.045, when full to 10.5/11, about 0.955, when empty. A total of 0
    // gives 0.5 without dividing by zero.
    return static_cast<float>((static_cast<double>(m_iTotal) - m_iRemaining + 0.5) / (static_cast<double>(m_iTotal) + 1.0));
}

void CParatroopersCreator::collectArgValues(TAnimationVals& list)
{
    CAttachedObject::collectArgValues(list);
    // An argument number of 0 turns the quantity display off, here and in collectAnimArgs().
    if (m_iQuantityArg)
        addAnimationVal(list, m_iQuantityArg, getQuantityValue(), kQuantityFlags);
}

void CParatroopersCreator::collectAnimArgs(TArgTable& table)
{
    CAttachedObject::collectAnimArgs(table);
    if (!m_iQuantityArg)
        return;
    SAnimationVal& entry = table.findOrInsert(m_iQuantityArg);
    entry = SAnimationVal{m_iQuantityArg, getQuantityValue(), 0.0f, 0, 0, 0};
}

void CParatroopersCreator::fillRootRenderState(SBodyRenderRecord& record)
{
    record.m_State.m_fMass = static_cast<float>(m_iRemaining) * m_fParatrooperMass;
}

void CParatroopersCreator::fillChildRenderState(SBodyRenderRecord& record)
{
    CPhysicsBody::fillChildRenderState(record);
    // Runs after the body's own fill so that the load's mass is the value that stands; the
    // qualified name keeps the call to this class's version.
    CParatroopersCreator::fillRootRenderState(record);
}

void CParatroopersCreator::updateReplicaImage(float timeStep)
{
    CPhysicsBody::updateReplicaImage(timeStep);
    // What a peer sent is a count of this load: held to 0..total.
    int32_t remaining = 0;
    // A replica without the command shows nobody left, rather than the full load set by init().
    if (!getCommandValue(CMD_PARATROOPERS_REMAINING, &remaining))
        remaining = 0;
    m_iRemaining = std::clamp(remaining, 0, m_iTotal);
}
} // namespace SimulationSystem
