/*
 * Turns the health of hull sections into smoke, fire and destruction values and passes them on as
 * animation arguments. init pairs record i with section i, and the later loops rely on that
 * pairing. updateSections advances the damage, then derives the values from the new health and
 * reports a newly destroyed section; collectSectionArgs reads the results, so it belongs after it.
 * burnAndRepair changes the health itself, and the next updateSections picks up a section it has
 * run down to 0.
 */
#include "vehicles/ships/SectionAnimObject.h"

#include "objects/BatchObject.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
// The class of the created item decides the treatment: an explosion item gets the attacker but
// neither velocity nor flag, another item gets those but no attacker.
bool placeShipEffect(ISimulationHost* host, const std::string& name, const double at[3], const float velocity[3],
                     int32_t attackerId, bool flagBit2)
{
    if (!host || name.empty())
        return false;
    CBatchObject* item = host->createBatchObject(name.c_str(), 0);
    if (!item)
        return false;
    if (std::string(item->getBatchClassName()) == kBatchExplosionClass)
    {
        const float up[3] = {0, 1, 0};
        item->placeExplosionItem(up, at, 0, nullptr);
        item->setAttackerId(attackerId);
        return true;
    }
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    item->setPosition(at);
    item->setTrashMatrix(identity);
    item->setTrashVelocity(velocity, 0.0f);
    if (flagBit2)
        item->setFlagBit(2, true);
    return true;
}

bool CSectionAnimObject::init(CFGREADER* config, CPhysicsBody* body)
{
    if (!CDamageObject::init(config, body))
        return false;
    m_Records.clear();
    for (int i = 0; config && i < config->GetAllBlocks(); ++i)
    {
        const CFGREADER* block = config->GetBlock(i);
        if (!block || config->GetBlockID(i, "Section") < 0)
            continue;
        SSectionAnimRecord record;
        record.destructArg = block->GetVarInt("DestructArg", 281);
        record.firingArg = block->GetVarInt("FiringArg", 60100);
        record.smokeArgBase = block->GetVarInt("SmokeArgBase", 60000);
        // The bound also limits how many smoke arguments collectSectionArgs adds for a section; 0
        // adds none.
        record.smokeArgTotalNum = std::clamp(block->GetVarInt("SmokeArgTotalNum", 1), 0, 64);
        record.smokeStartHealth = block->GetVarFloat("SmokeStartHealth", 0.6f);
        record.fireEffectTime = block->GetVarFloat("FireEffectTime", 100.0f);
        record.explosionScript = block->GetVarString("ExplosionScript", "");
        if (record.explosionScript.size() > kMaxExplosionScript)
            record.explosionScript.resize(kMaxExplosionScript);
        float coord[3] = {0, 0, 0};
        block->GetVarFloatVector(coord, 3, "EffectCoord");
        std::copy(coord, coord + 3, record.effectCoord);
        record.regenerationMax = block->GetVarFloat("RegenerationMax", 1.0f);
        record.regenerationMin = block->GetVarFloat("RegenerationMin", 0.01f);
        record.regenerationPercent = block->GetVarFloat("RegenerationPercent", 0.01f);
        record.firing = block->GetVarFloat("Firing", 0.01f);
        m_Records.push_back(record);
    }
    // The damage keeps one section of the configuration itself when there
    // are no blocks: it gets a record of the defaults.
    m_Records.resize(getSections().size());
    return true;
}

// The fire's age is fireElapsed, which counts real time, plus drowningOffset, the extra ageing
// from water. The value falls from 1 to 0 as that age nears fireEffectTime: with 100 s in total,
// 40 s elapsed and no offset it is 0.6.
void CSectionAnimObject::stepFire(SSectionAnimRecord& record, int32_t section, float dt)
{
    if (record.fireElapsed >= record.fireEffectTime)
    {
        record.fireValue = 0;
        return;
    }
    record.fireElapsed += dt;
    const float total = record.fireEffectTime;
    const auto progress = [&] { return total > 0 ? 1 - std::min(record.drowningOffset + record.fireElapsed, total) / total : 0.0f; };
    if (isEffectAboveWater(section))
    {
        // Above water the offset drains at 3 s per second while real time adds 1, so a
        // half-drowned fire grows back until the offset is used up.
        record.drowningOffset = std::max(record.drowningOffset - 3 * dt, 0.0f);
        record.fireValue = progress();
        return;
    }
    const float rest = total - record.fireElapsed;
    if (record.drowningOffset >= rest)
    {
        record.fireValue = 0;
        // Holding the offset at the remaining time keeps the value at 0 yet lets the fire recover
        // as soon as the section surfaces.
        record.drowningOffset = rest;
        return;
    }
    // Jumps to the last 20 s: at 40 of 100 s the offset becomes 40 and the value drops to about
    // 0.2. The offset then gains 4 s per second on top of real time, so the fire is out after
    // about 4 s.
    record.drowningOffset = std::max(record.drowningOffset, rest - kDrownedFireRest);
    record.drowningOffset += 4 * dt;
    record.fireValue = progress();
}

void CSectionAnimObject::updateSections(float dt)
{
    simulateSections();
    std::vector<SDamageSection>& sections = getSections();
    for (size_t i = 0; i < m_Records.size() && i < sections.size(); ++i)
    {
        SSectionAnimRecord& record = m_Records[i];
        const int32_t index = static_cast<int32_t>(i);
        float h = sections[i].m_fHealth;
        if (h > 0)
        {
            if (h > record.smokeStartHealth)
                record.smokeValue = 0;
            else
            {
                // The flag is not cleared here, so a section that recovers and smokes again does
                // not report a second start.
                if (!record.smokeStarted)
                {
                    record.smokeStarted = 1;
                    onSmokeStarted();
                }
                record.smokeValue = isEffectAboveWater(index) ? (1 - h) * 0.3f : 0.0f;
            }
            record.fireValue = 0;
        }
        else
        {
            stepFire(record, index, dt);
            record.smokeValue = 0;
        }
        record.destructionValue = 0;
        // The flag is set before the callback, so destruction is reported once until health rises
        // above 0 again.
        if (!record.destroyedHandled && h <= 0)
        {
            sections[i].m_fHealth = h = 0;
            record.destroyedHandled = 1;
            onSectionDestroyed(index);
        }
        else if (h > 0)
            record.destroyedHandled = 0;
        if (record.destroyedHandled)
        {
            if (record.sinceDestroyed >= record.destructionDelay)
                record.destructionValue = h <= 0 ? 1.0f : (h < 0.5f ? 0.5f : 0.0f);
            else
                record.sinceDestroyed += dt;
        }
        else
            record.destructionValue = h < 0.5f ? 0.5f : 0.0f;
    }
}

void CSectionAnimObject::collectSectionArgs(TAnimationVals& list)
{
    const std::vector<SDamageSection>& sections = getSections();
    for (size_t i = 0; i < m_Records.size() && i < sections.size(); ++i)
    {
        const SSectionAnimRecord& r = m_Records[i];
        const float h = sections[i].m_fHealth;
        addAnimationVal(list, r.destructArg, r.destructionValue, 2);
        if (r.smokeArgTotalNum == 1)
        {
            // Smoke and fire may share one argument number; then the larger value is added, and on
            // a tie both add the same one.
            if (r.smokeArgBase != r.firingArg || r.smokeValue >= r.fireValue)
                addAnimationVal(list, r.smokeArgBase, r.smokeValue, 4);
        }
        else
            for (int32_t m = 0; m < r.smokeArgTotalNum; ++m)
            {
                // The arguments split the health range into equal bands. With 4 arguments and
                // health 0.6 the first two give 0, the third, whose band is 0.5 to 0.75, gives
                // 0.12, and the fourth gives 0.3.
                const float n = static_cast<float>(r.smokeArgTotalNum);
                float value = 0.3f - h * 0.3f;
                if (h < m / n)
                    value = 0.3f;
                else if (h >= (m + 1) / n)
                    value = 0;
                addAnimationVal(list, r.smokeArgBase + m, value, 4);
            }
        if (r.firingArg != r.smokeArgBase || r.fireValue >= r.smokeValue)
            addAnimationVal(list, r.firingArg, r.fireValue, 4);
    }
}

void CSectionAnimObject::sectionPointToWorld(const double local[3], double out[3]) const
{
    const CPhysicsBody* body = getBody();
    if (!body)
    {
        std::copy(local, local + 3, out);
        return;
    }
    const double* m = body->getWorldTransform();
    for (int j = 0; j < 3; ++j)
        out[j] = local[0] * m[j] + local[1] * m[4 + j] + local[2] * m[8 + j] + m[12 + j];
}

void CSectionAnimObject::sectionOwnerVelocity(float out[3]) const
{
    const CPhysicsBody* body = getBody();
    const float* v = body ? body->getVelocity() : nullptr;
    for (int j = 0; j < 3; ++j)
        out[j] = v ? v[j] : 0.0f;
}

void CSectionAnimObject::onSectionDestroyed(int32_t section)
{
    if (section < 0 || static_cast<size_t>(section) >= m_Records.size())
        return;
    const SSectionAnimRecord& record = m_Records[static_cast<size_t>(section)];
    double at[3];
    sectionPointToWorld(record.effectCoord, at);
    at[1] += 0.1;
    float velocity[3];
    sectionOwnerVelocity(velocity);
    // Without a body the host passed on is null, and placeShipEffect returns without placing
    // anything.
    CPhysicsBody* body = getBody();
    placeShipEffect(body ? body->getOwner() : nullptr, record.explosionScript, at, velocity, body ? body->getGID() : -1,
                    true);
}

// Burning and repair can act in the same call: with the default rates they cancel at health 0.5,
// while above 0.6 only repair runs. Below regenerationMin repair stops, so a section at 0 stays
// there as long as that limit is above 0.
void CSectionAnimObject::burnAndRepair(float dt)
{
    std::vector<SDamageSection>& sections = getSections();
    for (size_t i = 0; i < m_Records.size() && i < sections.size(); ++i)
    {
        const SSectionAnimRecord& r = m_Records[i];
        float& h = sections[i].m_fHealth;
        if (h <= r.smokeStartHealth)
            h -= dt * r.firing;
        if (r.regenerationMin <= h && h <= r.regenerationMax)
            h = std::min(h + dt * r.regenerationPercent, r.regenerationMax);
        h = std::max(h, 0.0f);
    }
}
} // namespace SimulationSystem
