// The collision step of a tick: the pairs joined by physical links, the
// grid's upkeep, the cell pass over the occupied cells, the link pairs the
// cells did not meet and the explosion pass; and the contact test of one pair.
#include "simulation/SimulationThread.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchExplosion.h"
#include "ballistics/BatchFactory.h"
#include "collision/bodies/PhysicsLink.h"
#include "objects/BodyContact.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <vector>

namespace SimulationSystem
{
namespace
{
// Contacts one pair may yield in a step.
constexpr int32_t kContactCapacity = 192;
// The forward half of a cell's neighbourhood: with the cell itself, each
// pair of neighbouring cells is met exactly once, from the lower one. The
// anti-diagonal neighbour (ix + 1, iz − 1) belongs to it too.
constexpr int32_t kForwardCells[][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {1, -1}};

// The other body's view of a contact: the same point, the normal reversed,
// the parts and velocities exchanged.
SContactPoint mirrored(const SContactPoint& contact, CPhysicsBody* own)
{
    SContactPoint out = contact;
    for (int i = 0; i < 3; ++i)
    {
        out.m_Normal[i] = -contact.m_Normal[i];
        out.m_OwnVelocity[i] = contact.m_OtherVelocity[i];
        out.m_OtherVelocity[i] = contact.m_OwnVelocity[i];
    }
    out.m_pOwnPart = contact.m_pHitPart;
    out.m_pHitPart = contact.m_pOwnPart;
    out.m_pHitBody = own;
    return out;
}

// (larger GID << 32) | smaller GID, GIDs compared as unsigned.
uint64_t pairKey(int32_t a, int32_t b)
{
    const uint32_t x = static_cast<uint32_t>(a);
    const uint32_t y = static_cast<uint32_t>(b);
    return x > y ? (uint64_t(x) << 32 | y) : (uint64_t(y) << 32 | x);
}

bool isLive(const CPhysicsBody* body)
{
    return body && body->isEnabled() && body->isPositionValid();
}

bool isIdle(const CPhysicsBody* body)
{
    return body->isStatic() || body->isFrozen() || !body->isEnabled();
}

// The cells the pass has visited, as a set of open addressing over slots
// (a power of two, at least twice the cells there can be), emptied at the
// start of each pass. Cell indices are -1 (outside the grid) or more, so
// the lowest int marks an empty slot. A sorted list cost a shift of half
// its length at every new cell: quadratic in the occupied cells.
constexpr int32_t kNoCell = INT32_MIN;

void clearVisitedCells(std::vector<int32_t>& slots, int32_t most)
{
    size_t size = 16;
    while (size < 2 * static_cast<size_t>(std::max(most, 1)))
        size *= 2;
    slots.assign(size, kNoCell);
}

// True when cell was not in the set; it is now.
bool visitCell(std::vector<int32_t>& slots, int32_t cell)
{
    const size_t mask = slots.size() - 1;
    for (size_t at = (static_cast<uint32_t>(cell) * 2654435761u) & mask;; at = (at + 1) & mask)
    {
        if (slots[at] == cell)
            return false;
        if (slots[at] == kNoCell)
        {
            slots[at] = cell;
            return true;
        }
    }
}
} // namespace

bool CSimulationThread::isGridFiled(CPhysicsBody* body)
{
    // The grid files the bodies that can touch or be hit: those with a
    // collision shape.
    if (!body->getCollisionImage() || body->getBodyTicks() == 0 || !body->isEnabled() || !body->isPositionValid())
        return false;
    switch (body->getType())
    {
    case GOT_AMMO:
    case GOT_EXPLOSION:
    case GOT_ROCKET:
    case GOT_STATICARRAY:
    case GOT_WIRE:
        return false;
    default:
        return true;
    }
}

CSimulationThread::EGridMove CSimulationThread::gridMoveOf(CPhysicsBody* body)
{
    // The entry and the parent lie on one line of the body, the filing
    // test's fields on several others. An attached body that is not filed,
    // and a filed root still inside its cell's bounds, stay whether or not
    // the body is of the grid: the answer of most bodies, found without
    // the filing test. A body on a boundary line stays in its cell.
    const SGridEntry& entry = CGridDB::entryOf(body);
    const bool attached = body->getParent() != nullptr;
    if (attached && entry.count == 0)
        return GRID_STAYS;
    if (!attached && entry.count != 0)
    {
        // Asked as a way out of the bounds, so that a position of no number
        // stays too.
        const double* position = body->getPosition();
        if (!(position[0] < entry.bounds[0] || position[0] > entry.bounds[2] || position[2] < entry.bounds[1] ||
              position[2] > entry.bounds[3]))
            return GRID_STAYS;
    }
    if (!isGridFiled(body))
        return GRID_STAYS;
    // Filed and attached, it leaves; filed and a root, it is filed where it
    // is now (one not filed yet also at the origin, where its zero bounds
    // would hold it).
    return attached ? GRID_LEAVES : GRID_REFILED;
}

void CSimulationThread::gridMoves(SPassShare& share)
{
    for (int32_t i = share.first; i < share.end; ++i)
        m_Collision.gridMoves[static_cast<size_t>(i)] = gridMoveOf(m_vBodies[i]);
}

void CSimulationThread::updateGrid()
{
    // Each body's move reads that body alone: with workers they are found
    // on them, and this thread files the bodies in registration order.
    const int count = m_vBodies.size();
    m_Collision.gridMoves.assign(static_cast<size_t>(count), GRID_STAYS);
    runSharedPass(count, &CSimulationThread::gridMoves);
    for (int i = 0; i < count; ++i)
    {
        CPhysicsBody* body = m_vBodies[i];
        const auto move = static_cast<EGridMove>(m_Collision.gridMoves[static_cast<size_t>(i)]);
        if (move == GRID_STAYS)
            continue;
        SGridEntry& entry = CGridDB::entryOf(body);
        m_Grid.removeEntry(body->getGID(), entry);
        if (move == GRID_REFILED)
            m_Grid.insertEntry(body, entry);
    }
}

CPhysicsBody* CSimulationThread::findBody(int32_t gid) const
{
    // The map changes only on this thread, so it reads without the lock.
    CPhysicsBody* const* found = gid == -1 ? nullptr : m_mBodiesByGid.lookup(gid);
    return found ? *found : nullptr;
}

void CSimulationThread::collideAll(float dt)
{
    if (m_bRootsChanged)
    {
        std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
        rebuildRootBodyList();
    }
    // The root bodies of this pass (at most 32767 are considered).
    const int32_t roots = std::min(m_vRootBodies.size(), 32767);

    // Pairs joined by physical links (none while no body holds a link).
    m_Collision.linkPairs.clear();
    for (int32_t r = CPhysicsBody::anyHoldsLinks() ? 0 : roots; r < roots; ++r)
    {
        for (CLink* link : m_vRootBodies[r]->getLinks())
        {
            CPhysicsLink* physical = link->asPhysicsLink();
            if (!physical)
                continue;
            CPhysicsBody* a = physical->getEnd(0);
            CPhysicsBody* b = physical->getEnd(1);
            if (!isLive(a) || !isLive(b) || (a->isNetReplica() && b->isNetReplica()))
                continue;
            CQuickVector<CLink*, 4>& set = m_Collision.linkPairs[pairKey(a->getGID(), b->getGID())];
            const auto at = std::lower_bound(set.begin(), set.end(), link);
            if (at == set.end() || *at != link)
                set.insert(static_cast<int>(at - set.begin()), link);
        }
    }

    updateGrid();

    if (m_pContactRegistry)
        m_pContactRegistry->beginPass();
    clearVisitedCells(m_Collision.visitedCells, roots);

    // The cell pass: each occupied cell once, from its first root body.
    // Which cells, and in what order, the roots' entries tell: read on the
    // workers, each root's first cell in its slot. Then each cell's pairs
    // are found on the workers, reading only (the grid, the bodies by GID
    // and whether they are live): the shares keep them in the cells'
    // order, and this thread tests them in that order, as it would have
    // met them cell by cell.
    m_Collision.rootCells.assign(static_cast<size_t>(roots), kNoCell);
    runPassShares(roots, &CSimulationThread::findRootCells);
    m_Collision.cellOrder.clear();
    for (int32_t r = 0; r < roots; ++r)
    {
        const int32_t cell = m_Collision.rootCells[static_cast<size_t>(r)];
        if (cell != kNoCell && visitCell(m_Collision.visitedCells, cell))
            m_Collision.cellOrder.push_back(cell);
    }
    runPassShares(static_cast<int32_t>(m_Collision.cellOrder.size()), &CSimulationThread::findCellPairs);
    // Taken apart from the pass's list, which a pass run from a contact
    // would fill anew (its shares leave the pairs alone).
    m_Collision.cellShares.assign(m_Shares.items.begin(), m_Shares.items.end());
    for (const SPassShare* share : m_Collision.cellShares)
    {
        // Each candidate's turn: whether it is live is asked as its turn
        // begins, that of each other body as their pair comes up.
        bool live = false;
        for (const SCellPair& pair : share->pairs)
        {
            if (!pair.other)
            {
                live = isLive(pair.body);
                continue;
            }
            if (!live)
                continue;
            if (pair.body)
            {
                CPhysicsBody* a = pair.body;
                CPhysicsBody* b = pair.other;
                if (!isLive(b))
                    continue;
                const auto link = m_Collision.linkPairs.find(pairKey(a->getGID(), b->getGID()));
                testBodyPair(a, b, link != m_Collision.linkPairs.end() ? &link->second : nullptr);
                if (link != m_Collision.linkPairs.end())
                    m_Collision.linkPairs.erase(link);
                continue;
            }
            CPhysicsBody* a = pair.other;
            for (CPhysicsBody* array : m_vStaticArrays)
                testBodyPair(array, a, nullptr);
            for (CGameObject* wire : m_vWires)
                if (auto* body = dynamic_cast<CPhysicsBody*>(wire))
                    testBodyPair(body, a, nullptr);
        }
    }

    // Linked pairs that no cell met (their bodies lie apart).
    for (const auto& [key, links] : m_Collision.linkPairs)
    {
        CPhysicsBody* small = findBody(static_cast<int32_t>(static_cast<uint32_t>(key)));
        CPhysicsBody* large = findBody(static_cast<int32_t>(static_cast<uint32_t>(key >> 32)));
        if (isLive(small) && isLive(large))
            testBodyPair(small, large, &links);
    }

    collideBullets(dt);
    collideProjectiles(dt);
    collideExplosions(dt);

    if (m_pContactRegistry)
        m_pContactRegistry->endPass();
}

void CSimulationThread::findRootCells(SPassShare& share)
{
    for (int32_t r = share.first; r < share.end; ++r)
    {
        const SGridEntry& entry = CGridDB::entryOf(m_vRootBodies[r]);
        if (entry.count != 0)
            m_Collision.rootCells[static_cast<size_t>(r)] = entry.cells[0];
    }
}

void CSimulationThread::findCellPairs(SPassShare& share)
{
    share.pairs.clear();
    for (int32_t k = share.first; k < share.end; ++k)
    {
        const int32_t cell = m_Collision.cellOrder[static_cast<size_t>(k)];
        // The cell's own bodies first, then those of its forward
        // neighbours; each by GID once.
        share.near.clear();
        int32_t own = 0;
        auto addCell = [this, &share](int32_t index) {
            const int32_t* items = nullptr;
            for (int32_t i = m_Grid.peekCell(index, items); i-- > 0;)
                share.near.push_back(items[i]);
        };
        if (cell >= 0)
        {
            int32_t ix, iz;
            m_Grid.getCellOfIndex(cell, ix, iz);
            for (const auto& offset : kForwardCells)
            {
                const int32_t neighbour = m_Grid.getCellIndex(ix + offset[0], iz + offset[1]);
                if (neighbour >= 0)
                    addCell(neighbour);
                if (offset[0] == 0 && offset[1] == 0)
                    own = static_cast<int32_t>(share.near.size());
            }
        }
        else
        {
            addCell(-1);
            own = static_cast<int32_t>(share.near.size());
        }
        share.bodies.clear();
        for (const int32_t gid : share.near)
        {
            CPhysicsBody* body = findBody(gid);
            share.bodies.push_back(isLive(body) ? body : nullptr);
        }
        // Each own body's turn, with its pairs and, in the grid, its test
        // against the static arrays and wires. A body that is not live now
        // does not become live in the pass: it is left out.
        const auto candidates = static_cast<int32_t>(share.bodies.size());
        for (int32_t u = 0; u < own; ++u)
        {
            CPhysicsBody* a = share.bodies[static_cast<size_t>(u)];
            if (!a)
                continue;
            share.pairs.push_back({a, nullptr});
            for (int32_t v = u + 1; v < candidates; ++v)
                if (CPhysicsBody* b = share.bodies[static_cast<size_t>(v)]; b && b != a)
                    share.pairs.push_back({a, b});
            if (cell >= 0)
                share.pairs.push_back({nullptr, a});
        }
    }
}

bool CSimulationThread::testBodyPair(CPhysicsBody* a, CPhysicsBody* b, const CQuickVector<CLink*, 4>* links)
{
    if (!a || !b || a == b)
        return false;
    if (isIdle(a) && isIdle(b))
        return false;
    if (a->isNetReplica() && b->isNetReplica() && !a->collidesAsCopy() && !b->collidesAsCopy())
        return false;
    // A body never touches what launched it.
    if (a->getIgnoreCollisionId() == b->getGID() || b->getIgnoreCollisionId() == a->getGID())
        return false;
    const bool groups = (b->getCollisionMask() & a->getCollisionGroup()) || (b->getCollisionGroup() & a->getCollisionMask());
    const bool linked = links && !links->empty();
    if (!linked && !groups)
        return false;
    if (b->isStatic())
        std::swap(a, b); // a static body is always first

    SContactPoint contacts[kContactCapacity];
    int32_t count = 0;
    if (linked)
        for (CLink* link : *links)
            if (auto* physical = dynamic_cast<CPhysicsLink*>(link); physical && count < kContactCapacity)
                if (physical->constrainContact(a, b, contacts[count], static_cast<int16_t>(kContactCapacity - count)))
                    ++count;
    if (groups && count < kContactCapacity)
        count += a->collideWith(b, contacts + count, kContactCapacity - count);
    count = std::clamp(count, 0, kContactCapacity);
    if (count == 0)
        return false;
    if (m_pContactRegistry)
        count = std::clamp(m_pContactRegistry->filterContacts(a, b, contacts, count, kContactCapacity), 0,
                           kContactCapacity);

    const bool applyA = !(a->isNetReplica() && !a->collidesAsCopy());
    const bool applyB = !b->isStatic() && !(b->isNetReplica() && !b->collidesAsCopy());
    // Each body resolves its own view of every contact (and wakes when it
    // takes one) before any is registered, so that each weighs its forces
    // by their sum.
    SContactPoint mirroredContacts[kContactCapacity];
    for (int32_t i = 0; i < count; ++i)
        mirroredContacts[i] = mirrored(contacts[i], a);
    if (applyA)
        for (int32_t i = 0; i < count; ++i)
            if (a->onContact(contacts[i]) && a->isFrozen())
                a->unfreeze();
    if (applyB)
        for (int32_t i = 0; i < count; ++i)
            if (b->onContact(mirroredContacts[i]) && b->isFrozen())
                b->unfreeze();
    for (int32_t i = 0; i < count; ++i)
    {
        if (applyA)
            a->registerContact(contacts[i]);
        if (applyB)
            b->registerContact(mirroredContacts[i]);
    }
    return true;
}

const SKeptBatchHandlers& CSimulationThread::keptBatchHandlers()
{
    SKeptBatchHandlers& kept = m_Collision.keptHandlers;
    if (kept.factory == m_pBatches && kept.changes == m_pBatches->getHandlerTableChanges())
        return kept;
    kept.factory = m_pBatches;
    kept.changes = m_pBatches->getHandlerTableChanges();
    kept.bullets.clear();
    kept.explosions.clear();
    for (const CBatchFactory::SHandlerEntry& entry : m_pBatches->getHandlerTable())
    {
        CBatchHandler* handler = entry.m_pHandler;
        if (auto* bullets = dynamic_cast<CBatchBallistics*>(handler); bullets && handler->getTypeCode() == GOT_AMMO)
            kept.bullets.push_back(bullets);
        auto* explosions = dynamic_cast<CBatchExplosionHandler*>(handler);
        if (explosions && handler->getTypeCode() == GOT_EXPLOSION)
            kept.explosions.push_back(explosions);
    }
    return kept;
}

void CSimulationThread::collideExplosions(float dt)
{
    (void)dt;
    if (!m_pBatches)
        return;
    // The blocks for each owner's client index; a local victim's block
    // carries its hits, another peer's lets that peer find them.
    std::map<int32_t, std::vector<SExplosionHits>> byOwner;
    SContactPoint hits[192];
    int32_t candidatesCell = INT32_MIN;
    bool candidatesFilled = false;
    for (CBatchExplosionHandler* handler : keptBatchHandlers().explosions)
    {
        const float radius = handler->getRadius();
        for (int32_t i = 0; i < handler->getItemCount(); ++i)
        {
            auto* item = reinterpret_cast<SBatchExplosionItem*>(handler->getItemAddress(i, CBatchHandler::kLiveBuffer));
            if (!item || !(radius > 0.001f) || CBatchExplosionHandler::isWaitingOrDone(item))
                continue;
            CBatchExplosionHandler::setDamageApplied(item, true);
            if (m_pCameraManager)
                m_pCameraManager->shakeByExplosion(item->m_Header.m_Position, handler->getTntEquivalent(), radius);
            if (item->m_Header.m_uFlags & BATCH_NETWORK_COPY)
                continue; // the owner of the explosion finds its hits
            std::map<int32_t, size_t> blockOfOwner;
            const double* at = item->m_Header.m_Position;
            const int32_t cell = m_Grid.getCellIndexAt(at[0], at[2]);
            if (!candidatesFilled || cell != candidatesCell)
            {
                int32_t ix, iz;
                m_Grid.getCellCoordinates(at[0], at[2], ix, iz);
                collectObjectsAroundCell(ix, iz, m_Collision.explosionCandidates, 0xFFFFFFFFu);
                for (CPhysicsBody* array : m_vStaticArrays)
                    m_Collision.explosionCandidates.pushBack(array);
                candidatesCell = cell;
                candidatesFilled = true;
            }
            for (CPhysicsBody* candidate : m_Collision.explosionCandidates)
            {
                const int32_t type = candidate->getType();
                if (!candidate->isPositionValid() || type == GOT_AMMO || type == GOT_EXPLOSION || type == GOT_ROCKET)
                    continue;
                const int32_t found = std::min<int32_t>(candidate->intersectSphere(at, radius, hits, 192), 192);
                for (int32_t k = 0; k < found; ++k)
                {
                    CPhysicsBody* victim = hits[k].m_pHitBody ? hits[k].m_pHitBody : candidate;
                    const int32_t owner = victim->getGID() & 0x3FF;
                    const bool local = !victim->isNetReplica();
                    if (victim->getParent() && owner == (candidate->getGID() & 0x3FF) && !local)
                        continue; // the candidate's owner finds the hits on its own children
                    // This explosion's block for the owner, then the victim's entry.
                    std::vector<SExplosionHits>& blocks = byOwner[owner];
                    auto opened = blockOfOwner.find(owner);
                    if (opened == blockOfOwner.end())
                    {
                        SExplosionHits block;
                        block.configHash = static_cast<int32_t>(handler->getConfigId());
                        block.attackerId = item->m_iShooterId;
                        blocks.push_back(std::move(block));
                        opened = blockOfOwner.emplace(owner, blocks.size() - 1).first;
                    }
                    std::vector<SExplosionVictim>& victims = blocks[opened->second].victims;
                    auto entryOf = std::find_if(victims.begin(), victims.end(), [victim](const SExplosionVictim& v) {
                        return v.victimId == victim->getGID();
                    });
                    if (entryOf == victims.end())
                    {
                        SExplosionVictim added;
                        added.victimId = victim->getGID();
                        entryOf = victims.insert(victims.end(), std::move(added));
                    }
                    const double* base = victim->getPosition();
                    for (int c = 0; c < 3; ++c)
                        entryOf->centre[c] = static_cast<float>(at[c] - base[c]);
                    if (local)
                    {
                        SExplosionVictimHit hit;
                        for (int c = 0; c < 3; ++c)
                        {
                            hit.point[c] = static_cast<float>(hits[k].m_Point[c] - base[c]);
                            hit.normal[c] = hits[k].m_Normal[c];
                        }
                        hit.part = CSimulationThread::hitPartIndex(victim, hits[k].m_pHitPart);
                        entryOf->hits.push_back(hit);
                    }
                }
            }
        }
    }
    for (const auto& [owner, blocks] : byOwner)
        transferExplosionHits(owner, blocks);
}
} // namespace SimulationSystem
