// Hits on bodies: the bullet hits of one carrier sent to each hit body's
// owner (game-mission message 12) and applied there, the explosion hits of
// a step (message 51) and their damage, the friendly-fire notice (34) and
// the damage event of the mission log (15).
#include "simulation/SimulationThread.h"

#include "ballistics/BatchFactory.h"
#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "objects/BatchObject.h"
#include "objects/BodyContact.h"
#include "objects/Damage.h"
#include "objects/PhysicsBody.h"
#include "simulation/GameMission.h"
#include "simulation/GameMissionWire.h"
#include "simulation/MissionLogEvent.h"
#include "world/MissionCommand.h"
#include "world/StaticBody.h"

#include "platform/core/LimitedInt.h"
#include "platform/mission/DamageableStatic.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/common/CfgReader.h"
#include "platform/common/MemStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace SimulationSystem
{
namespace
{
// Carries damage from the place where a hit is found to the client that owns the body, and applies
// it there. For bullets, transferBulletHits groups the hits by body, packs them into records
// relative to the part struck and sends them; receiveHitMessage passes them to applyBulletHit,
// which turns them back into world coordinates. Explosions go from transferExplosionHits through
// receiveExplosionHits to applyExplosionHits. The client is addressed by the low ten bits of an
// object id. Both paths lead to noteFriendlyFire and reportDamageEvent, which look bodies up again
// by id and give up quietly when one is gone.
constexpr int32_t kSphereHitCapacity = 192;
constexpr int32_t MISSION_LOG_HIT = 1;
// The damage event record: field offsets and text field size.
constexpr size_t kEventWeapon = 32;
// The offsets follow from the field sizes: the weapon text takes 32 to 159, the four-byte attacker
// id 160 to 163, and the two texts after it start at 164 and 292. Changing one size moves
// everything behind it.
constexpr size_t kEventAttacker = 160;
constexpr size_t kEventAttackerName = 164;
constexpr size_t kEventAttackerCountry = 292;
constexpr size_t kEventVictim = 420;
constexpr size_t kEventBlock = 424;
constexpr size_t kEventSubIndex = 428;
// The sub-index before it is a 16-bit value, 428 + 2 = 430, so the remaining texts are not on a
// four-byte boundary. The last one ends at 558 + 128 = 686.
constexpr size_t kEventVictimName = 430;
constexpr size_t kEventVictimCountry = 558;
constexpr size_t kEventText = 128;
constexpr const char* kExplosionWeapon = "explosion";

// Null covers a body without hit parts as well as an index outside the list, including the -1 that
// hitPartIndex gives for no part.
Collision::CConvexInstance* partAt(CPhysicsBody* body, int32_t index)
{
    const std::vector<Collision::CConvexInstance*>* parts = body->getHitParts();
    if (!parts || index < 0 || index >= static_cast<int32_t>(parts->size()))
        return nullptr;
    return (*parts)[static_cast<size_t>(index)];
}

// A part's world matrix: rows 0 to 2 the axes, row 3 the origin; points are
// row vectors (p · R + t).
void toPartFrame(const Collision::CConvexInstance* part, const double world[3], const float direction[3],
                 float point[3], float local[3])
{
    const auto& m = part->getWorldMatrix();
    for (int j = 0; j < 3; ++j)
    {
        double p = 0;
        double d = 0;
        for (int i = 0; i < 3; ++i)
        {
            // The origin is subtracted in double precision before anything is narrowed to float,
            // which keeps small offsets exact far from the world's origin. Multiplying by the axes
            // as rows undoes the rotation, as the transpose of a rotation is its inverse. With
            // unturned axes and origin (100, 0, 0), the world point (103, 0, 2) becomes (3, 0, 2).
            p += (world[i] - m(3, i)) * m(j, i);
            d += double(direction[i]) * m(j, i);
        }
        point[j] = static_cast<float>(p);
        local[j] = static_cast<float>(d);
    }
}

// The inverse of toPartFrame. The point gets the part's origin added and the direction does not,
// since a direction has no place. The world point stays in double precision.
void fromPartFrame(const Collision::CConvexInstance* part, const float point[3], const float direction[3],
                   double world[3], float worldDirection[3])
{
    const auto& m = part->getWorldMatrix();
    for (int j = 0; j < 3; ++j)
    {
        double p = m(3, j);
        double d = 0;
        for (int i = 0; i < 3; ++i)
        {
            p += double(point[i]) * m(i, j);
            d += double(direction[i]) * m(i, j);
        }
        world[j] = p;
        worldDirection[j] = static_cast<float>(d);
    }
}

std::string objectName(const CGameObject* object)
{
    CFGREADER* config = object ? object->getConfig() : nullptr;
    const char* name = config ? config->GetVarString("object_name", nullptr) : nullptr;
    return name ? name : "";
}

// Tells a missing name from an empty one, which objectName cannot do because it returns an empty
// string for both.
bool hasObjectName(const CGameObject* object)
{
    CFGREADER* config = object ? object->getConfig() : nullptr;
    return config && config->GetVarString("object_name", nullptr) != nullptr;
}

// A name of 127 characters or more is left empty.
void putName(CMissionLogEvent& event, size_t offset, const std::string& name)
{
    if (name.size() < kEventText - 1)
        event.putText(offset, name.c_str(), kEventText);
}

void sendTo(IGameMission* mission, int32_t client, int32_t kind, int32_t param1, int32_t param2, const void* data,
            size_t size)
{
    mission->deliverGameMissionMessage(client, CGameMission::missionMessage(kind, param1, param2, data, size));
}
} // namespace

CDamage* CSimulationThread::damageOf(CPhysicsBody* body)
{
    // A damage base (statics, block arrays, the forest) or a held member.
    return getDamagePart(body);
}

SHitRecord CSimulationThread::hitRecordOf(const SContactPoint& hit)
{
    SHitRecord record;
    if (hit.m_pHitPart && hit.m_pHitBody)
    {
        record.m_Part.m_pName = hit.m_pHitPart->getConvex() ? hit.m_pHitPart->getConvex()->getName().c_str() : "";
        record.m_Part.m_iIndex = hitPartIndex(hit.m_pHitBody, hit.m_pHitPart);
    }
    std::copy(hit.m_Point, hit.m_Point + 3, record.m_Position);
    std::copy(hit.m_Normal, hit.m_Normal + 3, record.m_Normal);
    return record;
}

// Returns the id of the block that was struck inside a static body, with the struck piece in
// subIndex. Both are -1 for a body that is not static or when no block is found.
int32_t CSimulationThread::findHitBlock(CPhysicsBody* body, const SContactPoint& hit, int16_t& subIndex) const
{
    subIndex = -1;
    auto* statics = dynamic_cast<CStaticBody*>(body);
    if (!statics)
        return -1;
    // The direction the hit came from: the impact, else into the surface.
    const float* v = hit.m_OwnVelocity;
    float direction[3] = {v[0], v[1], v[2]};
    if (v[0] == 0 && v[1] == 0 && v[2] == 0)
        for (int i = 0; i < 3; ++i)
            direction[i] = -hit.m_Normal[i];
    int32_t part = -1;
    const int32_t blockId = statics->getHitTarget(hitRecordOf(hit), direction, part);
    if (blockId < 0)
        return -1;
    subIndex = static_cast<int16_t>(part);
    MissionManagerSpace::MissionObject* object = m_pMissionManager ? m_pMissionManager->getObjectByID(blockId) : nullptr;
    // Writes the block's country into the attributes of the body that holds it. reportDamageEvent
    // reads the victim's country from there, so this lookup has to come before the report.
    if (const MissionManagerSpace::MDamageableStatic* damageable =
            object ? MissionManagerSpace::asDamageableStatic(object) : nullptr)
        body->getAttr().m_CountryID = damageable->getCountry();
    return blockId;
}

// The position in the body's part list is what travels instead of a pointer, so sender and
// receiver need the same parts in the same order. A position above 32767 does not fit the 16-bit
// field and is given as -1, like a part that is not found.
int16_t CSimulationThread::hitPartIndex(const CPhysicsBody* body, const Collision::CConvexInstance* part)
{
    const std::vector<Collision::CConvexInstance*>* parts = part && body ? body->getHitParts() : nullptr;
    if (!parts)
        return -1;
    const auto found = std::find(parts->begin(), parts->end(), part);
    if (found == parts->end() || found - parts->begin() > 32767)
        return -1;
    return static_cast<int16_t>(found - parts->begin());
}

SHitTransferRecord CSimulationThread::makeHitTransferRecord(const SContactPoint& hit, const CPhysicsBody* body,
                                                             uint32_t configHash, uint32_t carrierSerial,
                                                             int32_t attackerId, const float impact[3])
{
    SHitTransferRecord record{};
    const int16_t part = hitPartIndex(body, hit.m_pHitPart);
    record.part = part;
    record.flags = hit.m_uFlags;
    // Only the low 16 bits of the carrier's serial survive: 65537 becomes 1.
    record.serial = static_cast<uint16_t>(carrierSerial);
    record.configHash = static_cast<int32_t>(configHash);
    record.bodyId = body->getGID();
    record.attackerId = attackerId;
    // The impact relative to the body at the point, when there is one.
    float relative[3] = {impact[0], impact[1], impact[2]};
    // A zero impact means there is none and must stay zero, because the receiver skips the hit
    // damage on that value. Subtracting the body's motion from it would invent an impact.
    // Otherwise an impact of 800 along an axis on a point moving at 100 the same way is sent as
    // 700.
    if (impact[0] != 0 || impact[1] != 0 || impact[2] != 0)
    {
        const TVec3f moving = body->getVelocityAt(hit.m_Point);
        for (int i = 0; i < 3; ++i)
            relative[i] -= moving[i];
    }
    packHitImpact(relative, record.impact);
    float point[3] = {static_cast<float>(hit.m_Point[0]), static_cast<float>(hit.m_Point[1]),
                      static_cast<float>(hit.m_Point[2])};
    float direction[3] = {hit.m_Normal[0], hit.m_Normal[1], hit.m_Normal[2]};
    // Relative to the part, the hit stays on the same spot of the body even if the receiver has it
    // at another place or angle. Without a part, index -1, the point and normal are sent in world
    // coordinates.
    if (part >= 0)
        toPartFrame(hit.m_pHitPart, hit.m_Point, hit.m_Normal, point, direction);
    std::copy(point, point + 3, record.point);
    packHitDirection(direction, record.direction);
    return record;
}

void CSimulationThread::transferBulletHits(uint32_t configHash, uint32_t carrierSerial, const SContactPoint* hits,
                                           int32_t count, int32_t attackerId, bool report)
{
    if (!hits || count <= 0 || !m_pMission)
        return;
    // Marks the hits already placed in a group. For hits on bodies A, B, A the first round
    // collects hits 0 and 2 for A, the second takes hit 1 for B, and the third finds its hit
    // taken, so each body gets one message with its hits in their original order.
    std::vector<bool> taken(static_cast<size_t>(count), false);
    std::vector<SHitTransferRecord> group;
    for (int32_t first = 0; first < count; ++first)
    {
        if (taken[first])
            continue;
        CPhysicsBody* body = hits[first].m_pHitBody;
        if (!body)
        {
            taken[first] = true; // a hit without a body goes nowhere
            continue;
        }
        group.clear();
        for (int32_t i = first; i < count; ++i)
        {
            if (taken[i] || hits[i].m_pHitBody != body)
                continue;
            taken[i] = true;
            // A hit record carries the hitting item's velocity as its own.
            group.push_back(makeHitTransferRecord(hits[i], body, configHash, carrierSerial, attackerId,
                                                  hits[i].m_OwnVelocity));
        }
        // Only the first hit of a body in one call is checked and reported.
        noteFriendlyFire(static_cast<uint32_t>(body->getGID()), static_cast<uint32_t>(attackerId), true);
        if (report)
        {
            int16_t subIndex = -1;
            const int32_t blockId = findHitBlock(body, hits[first], subIndex);
            // The group cannot be empty here, because the hit at first always matches its own
            // body.
            reportDamageEvent(body->getGID(), attackerId, group.front(), blockId, subIndex);
        }
        // A copy that lags its owner names the owner's tick by which the
        // hits should arrive.
        int32_t arrival = -1;
        // For a latency of 0.1 and a tick of 1000 the sum is 0.1 * 50 + 1000 + 0.5 = 1005.5 before
        // limitedInt converts it. The value stays -1 for other bodies, and the receiver then makes
        // no check for lateness.
        if (body->isNetReplica() && !body->isStatic() && body->getBodyTicks() < body->getTickWithLatency(false))
            arrival = core::limitedInt<int32_t>(body->getNetLatency() * 50.0f + body->getTickWithLatency(true) + 0.5f);
        // The low ten bits of the body's id name the client that receives the hits: id 5125 is 5 *
        // 1024 + 5 and goes to client 5.
        sendTo(m_pMission, body->getGID() & 0x3FF, GMM_BULLET_HITS, body->getGID(), arrival, group.data(),
               group.size() * sizeof(SHitTransferRecord));
    }
}

void CSimulationThread::applyBulletHit(const SHitTransferRecord& record)
{
    CPhysicsBody* body = findBody(record.bodyId);
    // Damage is applied only where the body is simulated. A replica or a body that no longer
    // exists drops the record.
    if (!body || body->isNetReplica())
        return;
    CDamage* damage = damageOf(body);
    if (!damage)
        return;
    Collision::CConvexInstance* part = partAt(body, record.part);
    // Kept in a local string because the shot below stores only a pointer into it, so it must live
    // until onHit has returned.
    const std::string ammo = getBatchConfigPath(static_cast<uint32_t>(record.configHash));
    float packedDirection[3];
    unpackHitDirection(record.direction, packedDirection);
    double point[3] = {record.point[0], record.point[1], record.point[2]};
    float direction[3] = {packedDirection[0], packedDirection[1], packedDirection[2]};
    if (part)
    {
        // This has to come before fromPartFrame, which reads the part's world matrix and needs it
        // to match the body's present position.
        body->updateImages(body->getPosition(), body->getRadius(true), nullptr);
        fromPartFrame(part, record.point, packedDirection, point, direction);
    }
    // Rebuilds a number for the carrier from its serial and the attacker's client bits. Serial 3
    // and attacker id 2053, whose low ten bits are 5, give 3 * 1024 + 5 = 3077.
    const int32_t carrier = static_cast<int32_t>(static_cast<uint32_t>(record.serial) << 10 |
                                                 (static_cast<uint32_t>(record.attackerId) & 0x3FFu));
    float impact[3];
    unpackHitImpact(record.impact, impact);
    SHitRecord hit;
    if (part)
    {
        hit.m_Part.m_pName = part->getConvex() ? part->getConvex()->getName().c_str() : "";
        hit.m_Part.m_iIndex = record.part;
    }
    std::copy(point, point + 3, hit.m_Position);
    std::copy(direction, direction + 3, hit.m_Normal);
    SShot shot;
    shot.m_pAmmoPath = ammo.c_str();
    // The impact and the stop flag are handled apart, so a record without an impact causes no hit
    // damage but can still report a stopped beam below.
    if (impact[0] != 0 || impact[1] != 0 || impact[2] != 0)
    {
        SHitResult result;
        damage->onHit(&result, record.attackerId, &shot, &hit, point, direction, impact, carrier);
    }
    if (record.flags & HIT_FLAG_STOPPED)
        damage->checkBeamStop(true, point, carrier);
    body->unfreeze();
}

void CSimulationThread::transferExplosionHits(int32_t clientIndex, const std::vector<SExplosionHits>& blocks)
{
    if (!m_pMission || blocks.empty())
        return;
    CMemStream stream;
    writeExplosionHits(blocks, stream);
    // The number of blocks travels as the first parameter, and the receiver hands it to
    // readExplosionHits as the count to expect.
    sendTo(m_pMission, clientIndex, GMM_EXPLOSION_HITS, static_cast<int32_t>(blocks.size()), 0,
           stream.GetDataPointer(), stream.GetSize());
}

// The result only tells whether the payload could be read whole. Blocks that were read are applied
// in either case.
bool CSimulationThread::receiveExplosionHits(int32_t blockCount, const uint8_t* data, size_t length)
{
    std::vector<SExplosionHits> blocks;
    const bool whole = readExplosionHits(data, length, blockCount, blocks);
    auto* factory = m_pBatches;
    // One buffer serves every victim in turn; count starts at 0 for each, so entries left from the
    // victim before are not used.
    SContactPoint hits[kSphereHitCapacity];
    for (const SExplosionHits& block : blocks)
    {
        const std::string path = getBatchConfigPath(static_cast<uint32_t>(block.configHash));
        auto* handler = factory ? dynamic_cast<CBatchExplosion*>(factory->getHandlerByName(path.c_str())) : nullptr;
        if (!handler)
            continue;
        for (const SExplosionVictim& victim : block.victims)
        {
            CPhysicsBody* body = findBody(victim.victimId);
            if (!body)
                continue;
            const double* at = body->getPosition();
            // The centre is sent as an offset from the victim, so the burst keeps its distance
            // although the body has moved since. An offset of -3 on a body at 1000 gives 997. The
            // stored hit points below are treated the same way.
            const double centre[3] = {victim.centre[0] + at[0], victim.centre[1] + at[1], victim.centre[2] + at[2]};
            int32_t count = 0;
            // Hits sent with the victim are used as they are. An empty list instead asks this side
            // to find them, by intersecting the body with the explosion's sphere.
            if (!victim.hits.empty())
            {
                for (const SExplosionVictimHit& stored : victim.hits)
                {
                    if (count >= kSphereHitCapacity)
                        break;
                    SContactPoint& hit = hits[count++];
                    hit = SContactPoint{};
                    for (int i = 0; i < 3; ++i)
                    {
                        hit.m_Point[i] = stored.point[i] + at[i];
                        hit.m_Normal[i] = stored.normal[i];
                    }
                    hit.m_pHitPart = partAt(body, stored.part);
                    hit.m_pHitBody = body;
                }
            }
            else
            {
                // The result is limited to the buffer's size so that the loop below cannot read
                // past its end.
                const int32_t found = std::min<int32_t>(
                    body->intersectSphere(centre, handler->getRadius(), hits, kSphereHitCapacity), kSphereHitCapacity);
                // Packs the usable hits to the front of the same array. count never runs ahead of
                // i, so no entry is overwritten before it is read: if hit 0 is on a replica, hits
                // 1 and 2 move to places 0 and 1.
                for (int32_t i = 0; i < found; ++i)
                    if (hits[i].m_pHitBody && !hits[i].m_pHitBody->isNetReplica())
                        hits[count++] = hits[i];
            }
            applyExplosionHits(handler, centre, hits, count, block.attackerId);
        }
    }
    return whole;
}

void CSimulationThread::applyExplosionHits(const CBatchExplosion* handler, const double centre[3],
                                           const SContactPoint* hits, int32_t count, int32_t attackerId)
{
    const CPhysicsBody* previous = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        CPhysicsBody* body = hits[i].m_pHitBody;
        if (!body)
            continue;
        // The notice and the report go out once per run of hits on the same body, while the damage
        // below is applied for every hit. This relies on a body's hits standing together: A, A, B
        // gives two notices, but A, B, A would give three.
        if (body != previous)
        {
            previous = body;
            // The notice is sent to the attacker's client, where receiveHitMessage passes it to
            // noteFriendlyFire.
            if (m_pMission)
                sendTo(m_pMission, attackerId & 0x3FF, GMM_FRIENDLY_FIRE, body->getGID(), attackerId, nullptr, 0);
            // The configuration hash of 0 is what makes reportDamageEvent name the weapon as an
            // explosion.
            const SHitTransferRecord record = makeHitTransferRecord(hits[i], body, 0, 0, attackerId, hits[i].m_OwnVelocity);
            int16_t subIndex = -1;
            const int32_t blockId = findHitBlock(body, hits[i], subIndex);
            reportDamageEvent(body->getGID(), attackerId, record, blockId, subIndex);
            body->unfreeze();
        }
        if (CDamage* damage = damageOf(body))
        {
            SHitPart shape;
            if (hits[i].m_pHitPart)
            {
                shape.m_pName = hits[i].m_pHitPart->getConvex() ? hits[i].m_pHitPart->getConvex()->getName().c_str() : "";
                shape.m_iIndex = hitPartIndex(body, hits[i].m_pHitPart);
            }
            damage->onExplosion(handler, centre, attackerId, &shape, hits[i].m_Point, hits[i].m_Normal);
        }
    }
}

void CSimulationThread::reportDamageEvent(int32_t victimId, int32_t attackerId, const SHitTransferRecord& record,
                                          int32_t blockId, int16_t subIndex)
{
    CPhysicsBody* victim = findBody(victimId);
    CPhysicsBody* attacker = findBody(attackerId);
    // An event is logged only for a named victim that can take damage, with the attacker still
    // present. A body whose name is set but empty passes this test.
    if (!victim || !attacker || !damageOf(victim) || !hasObjectName(victim) || !m_pMission || !m_pMissionObject)
        return;
    CMissionLogEvent event(MISSION_LOG_HIT);
    std::string weapon = kExplosionWeapon;
    // A known hash never falls back to the explosion name. If its configuration or the name in it
    // is missing, the weapon text is left empty.
    if (record.configHash != 0)
    {
        const std::string path = getBatchConfigPath(static_cast<uint32_t>(record.configHash));
        CFGREADER* config = path.empty() ? nullptr : getBatchConfig(path.c_str());
        const char* name = config ? config->GetVarString("object_name", nullptr) : nullptr;
        weapon = name ? name : "";
    }
    putName(event, kEventWeapon, weapon);
    event.put(kEventAttacker, attackerId);
    putName(event, kEventAttackerName, objectName(attacker));
    putName(event, kEventAttackerCountry, std::to_string(attacker->getAttr().m_CountryID));
    event.put(kEventVictim, victimId);
    event.put(kEventBlock, blockId);
    event.put(kEventSubIndex, subIndex);
    putName(event, kEventVictimName, objectName(victim));
    putName(event, kEventVictimCountry, std::to_string(victim->getAttr().m_CountryID));
    // The event goes to the client that owns the mission object, not to the owner of the victim.
    sendTo(m_pMission, m_pMissionObject->getGID() & 0x3FF, static_cast<int32_t>(GMM_DAMAGE_EVENT), 0, 0, event.bytes().data(),
           event.bytes().size());
}

void CSimulationThread::receiveHitMessage(const SStructMessage& message)
{
    const auto* data = static_cast<const uint8_t*>(message.data);
    const size_t size = messageDataSize(message);
    if (message.kind == GMM_EXPLOSION_HITS)
    {
        receiveExplosionHits(message.param1, data, size);
        return;
    }
    if (message.kind == GMM_FRIENDLY_FIRE)
    {
        noteFriendlyFire(static_cast<uint32_t>(message.param1), static_cast<uint32_t>(message.param2), true);
        return;
    }
    if (message.kind != GMM_BULLET_HITS)
        return;
    const std::vector<SHitTransferRecord> records = readHitTransferRecords(data, size);
    CPhysicsBody* body = findBody(message.param1);
    // The subtraction is done in 64 bits so that distant ticks cannot overflow. A body at tick
    // 1500 with an arrival tick of 1005 is 495 ticks late. Beyond the limit the whole message is
    // dropped, not single records, and a notice is sent in its place.
    if (body && message.param2 != -1 && int64_t(body->getBodyTicks()) - message.param2 > kOutdatedHitTicks)
    {
        // The notice names the player who owns the attacker's craft and the
        // local player.
        CPhysicsBody* attacker = records.empty() ? nullptr : findBody(records.front().attackerId);
        // The root body is used because the attacker may be a part of a larger craft, and it is
        // the craft's id that leads to the player.
        const SPlayerRecord* player =
            attacker ? findPlayerOf(static_cast<int16_t>(attacker->getRootBody()->getGID() & 0x3FF)) : nullptr;
        // The name is read up to the size of its field, so one that fills it without a terminator
        // is still handled.
        const std::string from =
            player ? std::string(player->name, strnlen(player->name, sizeof(player->name))) : kUnknownPlayerName;
        char text[1024];
        std::snprintf(text, sizeof text, kOutdatedHitText, from.c_str(), m_sPlayerName.c_str(),
                      (int64_t(body->getBodyTicks()) - message.param2) * double(kTimeStep));
        sendSystemText(text, kOutdatedHitSender);
        return;
    }
    for (const SHitTransferRecord& record : records)
        applyBulletHit(record);
}

// Returns true only when a notice was due. Attacker and victim must have different root bodies and
// belong to countries of the same coalition; the countries themselves may differ.
bool CSimulationThread::noteFriendlyFire(uint32_t victimId, uint32_t attackerId, bool rateLimited)
{
    const int64_t tick = getTickCount();
    // One tick is remembered for all attackers together, so a notice about one player also holds
    // back the next about another. The first tick that passes again is the last one plus
    // kFriendlyFireTicks plus 1.
    if (rateLimited && m_iLastFriendlyFireTick + kFriendlyFireTicks >= tick)
        return false;
    // An attacker id of -1 stands for no attacker, so there is nobody to notify.
    if (static_cast<int32_t>(attackerId) == -1)
        return false;
    CPhysicsBody* victim = findBody(static_cast<int32_t>(victimId));
    CPhysicsBody* attacker = findBody(static_cast<int32_t>(attackerId));
    if (!victim || !attacker)
        return false;
    // A gunner hitting the craft he sits in is no friendly fire.
    CPhysicsBody* attackerRoot = attacker->getRootBody();
    if (victim->getRootBody() == attackerRoot || !(attackerRoot->getInfoFlags() & 0x1))
        return false;
    MissionManagerSpace::Mission* mission = m_pMissionManager ? m_pMissionManager->getMission() : nullptr;
    if (!mission || mission->getMissionCountryCoalition(victim->getAttr().m_CountryID) !=
                        mission->getMissionCountryCoalition(attacker->getAttr().m_CountryID))
        return false;
    // Set only after all the tests have passed, so hits that are no friendly fire do not lengthen
    // the pause between notices.
    m_iLastFriendlyFireTick = tick;
    const bool giveBack = m_ServerSettings.friendlyFireReturn != 0;
    const int16_t client = static_cast<int16_t>(attackerId & 0x3FF);
    if (giveBack && (m_eNetworkMode == NET_SERVER || m_eNetworkMode == NET_CLIENT) && m_pMission)
    {
        // The attacker's object is told to take damage itself.
        uint8_t command[kScenarioCommandSize] = {};
        // The command is built by byte offset in a zeroed buffer. memcpy places the four-byte
        // values without requiring the array to be aligned for them, and bytes not written stay
        // zero.
        const int32_t setDamage = MSPM_CMD_SETDAMAGE;
        const int32_t value = 0;
        std::memcpy(command + 4, &setDamage, sizeof setDamage);
        command[8] = 1;
        std::memcpy(command + 16, &value, sizeof value);
        command[21] = 1;
        sendTo(m_pMission, client, GMM_DELIVER_MSP, static_cast<int32_t>(attackerId), -1, command, sizeof command);
    }
    // The text is sent whether or not damage is returned; the setting only selects the wording. A
    // client without a player record gets no text, yet the method still returns true.
    if (const SPlayerRecord* player = findPlayerOf(client))
        sendSystemText(giveBack ? kReturnFriendlyFireText : kFriendlyFireText, *player);
    return true;
}
} // namespace SimulationSystem
