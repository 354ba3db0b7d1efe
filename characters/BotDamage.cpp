/*
 * Routes hits and explosions on a person through the one-life damage part by swapping in the
 * armour that fits the struck part, calling the base handler, and putting the body's armour back.
 * Around each base call the person's life is copied in and the result copied out, so the two
 * counts agree afterwards. init loads the head and sphere-hit values and keeps a copy of the plain
 * body armour, which the later restores rely on. The armour boxes are owned here, while the armour
 * sets only borrow them.
 */
#include "characters/BotDamage.h"

#include "characters/BotBody.h"
#include "characters/BotPhysiology.h"

#include "objects/BatchObject.h"
#include "objects/Bot.h"
#include "objects/Controlled.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
std::unique_ptr<CArmorBox> boxOf(const CFGREADER* reader, const char* name)
{
    const CFGREADER* block = reader ? reader->GetBlock(name) : nullptr;
    return block ? std::make_unique<CArmorBox>(block) : nullptr;
}
} // namespace

bool CBotDamage::init(CFGREADER* config, CPhysicsBody* body)
{
    if (!CDamageCommObj::init(config, body))
        return false;
    // Either cast may give null for another kind of body; the life exchange and the pain are then
    // skipped.
    m_pBot = dynamic_cast<CBot*>(body);
    m_pPhysiology = dynamic_cast<CBotPhysiology*>(body);
    const CFGREADER* reader = body->getConfig();
    // The head prefix switches on the whole head setup. Without it the prefix stays empty and
    // isHeadPart is false for every part.
    if (reader && reader->GetVar("HeadConvexPrefix"))
    {
        const char* prefix = reader->GetVarString("HeadConvexPrefix", "");
        m_HeadPrefix = prefix ? prefix : "";
        m_Head.m_fArmor = reader->GetVarFloat("HeadArmor", 0.0f);
        m_Head.m_fLifeRate = reader->GetVarFloat("HeadLifeRate", 100.0f);
        m_Head.m_fLifeRateFrag = reader->GetVarFloat("HeadLifeRateFrag", 100.0f);
        m_pHeadBox = boxOf(reader, "HeadArmorBox");
        m_Head.m_pBox = m_pHeadBox.get();
        // Falls back to the ordinary head armour, so HeadArmor has to be read before it.
        m_fSphereHeadArmor = reader->GetVarFloat("SphereHitHeadArmor", m_Head.m_fArmor);
        m_pSphereHeadBox = boxOf(reader, "SphereHitHeadArmorBox");
        // Builds a second box from the same block instead of sharing m_pHeadBox, since each
        // pointer owns its box.
        if (!m_pSphereHeadBox)
            m_pSphereHeadBox = boxOf(reader, "HeadArmorBox");
    }
    m_fSphereArmor = reader ? reader->GetVarFloat("SphereHitArmor", getArmor()) : getArmor();
    m_pSphereBox = boxOf(reader, "SphereHitArmorBox");
    if (!m_pSphereBox)
        m_pSphereBox = boxOf(reader, "armorbox");
    // Taken after the base init, so it holds the part's own armour; onHit and uninit put this copy
    // back.
    m_Body = getArmorSet();
    return true;
}

bool CBotDamage::uninit()
{
    // Comes before the resets, so the active set does not keep pointing at a box that is about to
    // be destroyed.
    setArmorSet(m_Body);
    m_pHeadBox.reset();
    m_pSphereHeadBox.reset();
    m_pSphereBox.reset();
    m_Head.m_pBox = nullptr;
    return CDamageCommObj::uninit();
}

bool CBotDamage::isHeadPart(const SHitPart* part) const
{
    return !m_HeadPrefix.empty() && part && part->m_pName &&
           std::strncmp(part->m_pName, m_HeadPrefix.c_str(), m_HeadPrefix.size()) == 0;
}

double CBotDamage::explosionPain(double distance, float tntEquivalent)
{
    // Scaled distance squared: at 10 m from 8 kg, 100 * 0.25 gives 25 and a pain of 0.2. At
    // distance 0 the test fails and the pain is 1.
    const double s = distance * distance * std::pow(static_cast<double>(tntEquivalent), -2.0 / 3.0);
    return s > 0 ? 5.0 / s : 1.0;
}

void CBotDamage::takeLife()
{
    // Passes on the difference only: a part at 0.8 and a person at 0.5 give 0.3. It is negative
    // when the person has more life than the part.
    if (m_pBot)
        decreaseLife(getLife() - m_pBot->getHealth());
}

void CBotDamage::giveLife()
{
    if (m_pBot)
        m_pBot->setLife(getLife());
}

bool CBotDamage::kill()
{
    if (getHealth() <= 0)
        return true;
    decreaseLife(1);
    // The person's life is written before updateLifeState runs below, so that the test does not
    // work on the old value.
    giveLife();
    setHealthCommand(getBody(), 0, 0);
    if (auto* person = dynamic_cast<CBotBody*>(getBody()))
        person->updateLifeState();
    return true;
}

void CBotDamage::onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
                       const double* position, const float* normal, const float* velocity, int32_t hitId)
{
    if (!isVulnerable())
        return;
    // The head set stays active just for the base call; a hit without a record is treated as a
    // body hit.
    if (hit && isHeadPart(&hit->m_Part))
        setArmorSet(m_Head);
    takeLife();
    CDamageCommObj::onHit(result, attackerId, shot, hit, position, normal, velocity, hitId);
    giveLife();
    setArmorSet(m_Body);
    if (result)
        *result = SHitResult{};
}

void CBotDamage::onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                             const SHitPart* shape, const double* target, const float* normal)
{
    if (!explosion || !position || !shape || !target || !normal || !isVulnerable())
        return;
    CPhysicsBody* body = getBody();
    if (m_pPhysiology && body)
    {
        const auto* person = dynamic_cast<const CBotBody*>(body);
        const double* at = person ? person->getBotPosition() : body->getPosition();
        const double d = std::sqrt((at[0] - position[0]) * (at[0] - position[0]) +
                                   (at[1] - position[1]) * (at[1] - position[1]) +
                                   (at[2] - position[2]) * (at[2] - position[2]));
        // Pain depends on the distance to the person, not to the struck shape, and is added before
        // armour or seat protection comes in.
        m_pPhysiology->addPain(explosionPain(d, explosion->getTntEquivalent()));
    }
    // The seat shields its crew, except from the seat's own blast.
    float protection = 0;
    CControlled* seat = m_pBot ? m_pBot->getSeat() : nullptr;
    // An attacker id equal to the root body's marks the blast as the seat's own, and protection
    // then stays 0.
    if (seat && body && attackerId != body->getRootBody()->getGID())
    {
        const double* from = seat->getPosition();
        const float direction[3] = {static_cast<float>(target[0] - from[0]), static_cast<float>(target[1] - from[1]),
                                    static_cast<float>(target[2] - from[2])};
        protection = seat->getProtection(direction);
    }
    const SArmorSet before = getArmorSet();
    // The larger value wins, they are not added: sphere armour 20 with seat protection 50 gives
    // 50. Only a head part changes the life rates.
    if (isHeadPart(shape))
        setArmorSet({m_pSphereHeadBox.get(), std::max(m_fSphereHeadArmor, protection), m_Head.m_fLifeRate,
                     m_Head.m_fLifeRateFrag});
    else
        setArmorSet({m_pSphereBox.get(), std::max(m_fSphereArmor, protection), before.m_fLifeRate,
                     before.m_fLifeRateFrag});
    takeLife();
    CDamageCommObj::onExplosion(explosion, position, attackerId, shape, target, normal);
    giveLife();
    setArmorSet({m_Body.m_pBox, before.m_fArmor, m_Body.m_fLifeRate, m_Body.m_fLifeRateFrag});
}
} // namespace SimulationSystem
