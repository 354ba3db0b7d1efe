/*
 * Steps solid bodies over a ground body in fixed 0.02 s ticks and reduces their state to a hash,
 * so that two runs can be compared exactly. CSolidScene owns the ground, the bodies and their
 * configuration readers; the host only lists them and must outlive the scene. A step sends ground
 * pairs and then nearby body pairs through collidePair, which detects once, merges in the contact
 * registry and gives each side its own view of the contacts. Only then do the bodies simulate and
 * their transforms follow. Pairs are handled in creation order, so the order of add calls is part
 * of a scene's result.
 */
#pragma once
// A small world of solid bodies on a landscape, stepped in the order of the
// simulation thread's step: the collision pass (ground and body pairs
// through the contact registry, each side resolving its own records before
// any is registered), the body steps, world transforms and bounds, and the
// render records' rotation. Also a ground body whose contacts are those of
// the landscape surface, and a hash of the scene's state.
#include "tests/objects/BodyTestHost.h"

#include "collision/bodies/ContactRegistry.h"
#include "collision/bodies/SolidBody.h"

#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"

#include "world/GroundContacts.h"
#include "world/StaticBody.h"
#include "tests/support/StateHash.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A host whose mission manager holds the scene's landscape.
class CSceneHost : public CBodyTestHost
{
public:
    MissionManagerSpace::MissionManager* getMissionManager() override { return &manager; }
    MissionManagerSpace::MissionManager manager;
};

// The landscape as a body the pass pairs with every solid body.
class CGroundBody : public SimulationSystem::CStaticBody
{
public:
    CGroundBody(int32_t gid, SimulationSystem::ISimulationHost* host)
        : CStaticBody(gid, 0, host, GOT_STATICARRAY)
    {
        setFixed(true);
    }
    uint16_t collideWith(SimulationSystem::CPhysicsBody* other, SimulationSystem::SContactPoint* contacts,
                         int32_t max) override
    {
        // The landscape is looked up at each call, so one loaded after the scene was built is
        // still used. Without an owner or a manager a null landscape is passed on.
        auto* manager = getOwner() ? getOwner()->getMissionManager() : nullptr;
        return static_cast<uint16_t>(
            SimulationSystem::collideWithGround(other, manager ? manager->getDBLandscape() : nullptr, contacts, max));
    }
};

class CSolidScene
{
public:
    // Size of both contact buffers and the limit given to collideWith and mergeContacts, so the
    // two must change together.
    static constexpr int32_t kCapacity = 192;
    static constexpr float kDt = 0.02f;

    explicit CSolidScene(CSceneHost& host) : CSolidScene(host, std::make_unique<CGroundBody>(0x100, &host)) {}
    // The scene over another ground body (the terrain array).
    CSolidScene(CSceneHost& host, std::unique_ptr<SimulationSystem::CStaticBody> ground)
        : m_Host(host), m_pGround(std::move(ground)), m_Ground(*m_pGround)
    {
        // No text is ever parsed into this reader, so the ground starts from an empty
        // configuration.
        m_Ground.init(&m_GroundConfig, SimulationSystem::SObjectAttr{});
        host.add(&m_Ground);
    }
    ~CSolidScene()
    {
        for (auto& body : m_Bodies)
        {
            // The registry drops the body while it is still alive, then the host's list, and only
            // then is it uninitialised. The ground goes last, in the same order.
            m_Registry.onBodyRemoved(body.get());
            m_Host.objects.erase(body->getGID());
            body->uninit();
        }
        m_Registry.onBodyRemoved(&m_Ground);
        m_Host.objects.erase(m_Ground.getGID());
        m_Ground.uninit();
    }

    // A solid body from configuration text, its centre of mass at position.
    SimulationSystem::CSolidBody* add(const std::string& config, double x, double y, double z)
    {
        auto reader = std::make_unique<CFGREADER>();
        reader->ParseText(config.data(), config.size(), "Solid.txt");
        auto body = std::make_unique<SimulationSystem::CSolidBody>(m_iNextGid++, 77, &m_Host, GOT_TRASH);
        body->init(reader.get(), SimulationSystem::SObjectAttr{});
        const double at[3] = {x, y, z};
        body->setPosition(at);
        m_Host.add(body.get());
        m_Configs.push_back(std::move(reader));
        m_Bodies.push_back(std::move(body));
        // The scene keeps ownership. The pointer stays valid as more bodies are added, because the
        // vector moves its unique_ptrs and not the bodies.
        return m_Bodies.back().get();
    }

    void step()
    {
        using namespace SimulationSystem;
        m_Registry.nextTick();
        for (auto& body : m_Bodies)
            collidePair(&m_Ground, body.get());
        collectPairs();
        for (const auto& [i, j] : m_Pairs)
            collidePair(m_Bodies[i].get(), m_Bodies[j].get());
        // Runs after the last pair, when every merge of this tick has been made.
        m_Registry.purgeStale();
        m_Ground.simulate(kDt);
        for (auto& body : m_Bodies)
            body->simulate(kDt);
        for (CPhysicsBody* body : roots())
        {
            body->updateWorldTransforms();
            body->updateBoundingSphere(1);
        }
        // A separate loop, so all world transforms are up to date before the first render record
        // is rotated.
        for (CPhysicsBody* body : roots())
            body->rotateRenderRecords();
    }
    void run(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            step();
    }

    // FNV-1a over the solid state of every body in order of creation.
    uint64_t stateHash() const
    {
        uint64_t hash = test_support::kHashStart;
        auto mix = [&hash](const void* data, size_t size) { test_support::hashBytes(hash, data, size); };
        // Fields are hashed one by one, which keeps any padding in the state out of the result.
        // The comparison is of bits: 0.0 and -0.0 give different hashes.
        for (const auto& body : m_Bodies)
        {
            const Collision::SRigidState& s = body->getState();
            mix(s.position.data(), sizeof(double) * 3);
            mix(s.velocity.data(), sizeof(float) * 3);
            mix(s.spin.data(), sizeof(float) * 3);
            mix(s.orientation.m, sizeof s.orientation.m);
            const bool frozen = body->isFrozen();
            mix(&frozen, 1);
        }
        return hash;
    }

    SimulationSystem::CContactRegistry& registry() { return m_Registry; }
    SimulationSystem::CStaticBody& ground() { return m_Ground; }
    const std::vector<std::unique_ptr<SimulationSystem::CSolidBody>>& bodies() const { return m_Bodies; }
    // Contacts the last pass registered, per pair kind.
    int32_t lastGroundContacts() const { return m_iGroundContacts; }

private:
    // Body pairs in the same or neighbouring cells of a 4 m grid over x and
    // z, each once, in creation order (the part of the spatial grid).
    void collectPairs()
    {
        // Centres up to 4 m apart on both axes are paired, those 8 m or more apart on either axis
        // are not, and between these it depends on the cell borders: x = 3.9 and 8.1 fall in cells
        // 0 and 2. Height plays no part.
        constexpr double kCell = 4.0;
        m_Cells.clear();
        m_Pairs.clear();
        for (size_t i = 0; i < m_Bodies.size(); ++i)
        {
            const Collision::Vec3d& p = m_Bodies[i]->getState().position;
            // floor keeps cells equally wide below zero: x = -0.5 gives cell -1, where a plain
            // cast would give 0 and merge it with the cell above.
            m_Cells[{static_cast<int64_t>(std::floor(p[0] / kCell)), static_cast<int64_t>(std::floor(p[2] / kCell))}]
                .push_back(i);
        }
        for (const auto& [cell, members] : m_Cells)
            for (int64_t dx = -1; dx <= 1; ++dx)
                for (int64_t dz = -1; dz <= 1; ++dz)
                {
                    auto other = m_Cells.find({cell.first + dx, cell.second + dz});
                    if (other == m_Cells.end())
                        continue;
                    for (size_t i : members)
                        for (size_t j : other->second)
                            if (i < j)
                                m_Pairs.emplace_back(i, j);
                }
        // The map yields pairs by cell, which shifts as bodies move. Sorting restores creation
        // order, so crossing a cell border does not reorder the contacts.
        std::sort(m_Pairs.begin(), m_Pairs.end());
    }

    std::vector<SimulationSystem::CPhysicsBody*> roots()
    {
        std::vector<SimulationSystem::CPhysicsBody*> out{&m_Ground};
        for (auto& body : m_Bodies)
            out.push_back(body.get());
        return out;
    }

    void collidePair(SimulationSystem::CPhysicsBody* a, SimulationSystem::CPhysicsBody* b)
    {
        using namespace SimulationSystem;
        if (!a->isEnabled() || !b->isEnabled())
            return;
        // A pair is skipped only when both sides rest; a moving body still meets a frozen one.
        const bool restA = a->isStatic() || a->isFrozen(), restB = b->isStatic() || b->isFrozen();
        if (restA && restB)
            return;
        // One side's mask accepting the other's group is enough: with group 1, mask 0 against
        // group 2, mask 1 the pair goes on.
        if ((a->getCollisionGroup() & b->getCollisionMask()) == 0 && (b->getCollisionGroup() & a->getCollisionMask()) == 0)
            return;
        // Only the first body detects, and for ground pairs that is the ground, so its own
        // collideWith runs.
        int32_t count = a->collideWith(b, m_Contacts, kCapacity);
        if (count <= 0)
            return;
        count = m_Registry.mergeContacts(a, b, m_Contacts, count, kCapacity);
        if (a == &m_Ground)
            m_iGroundContacts = count;
        for (int32_t i = 0; i < count; ++i)
        {
            // The copy keeps what both sides share; what depends on the side is then turned round.
            // The swapped values are read from m_Contacts, since m is already being overwritten. A
            // normal of (0, 1, 0) becomes (0, -1, 0).
            m_Mirrored[i] = m_Contacts[i];
            SContactPoint& m = m_Mirrored[i];
            for (int k = 0; k < 3; ++k)
            {
                m.m_Normal[k] = -m_Contacts[i].m_Normal[k];
                m.m_OwnVelocity[k] = m_Contacts[i].m_OtherVelocity[k];
                m.m_OtherVelocity[k] = m_Contacts[i].m_OwnVelocity[k];
            }
            m.m_pOwnPart = m_Contacts[i].m_pHitPart;
            m.m_pHitPart = m_Contacts[i].m_pOwnPart;
            m.m_pHitBody = a;
        }
        // The mirrored list is complete by now, so nothing the first body does here can alter the
        // second body's records.
        for (int32_t i = 0; i < count; ++i)
            a->onContact(m_Contacts[i]);
        for (int32_t i = 0; i < count; ++i)
            b->onContact(m_Mirrored[i]);
        for (int32_t i = 0; i < count; ++i)
        {
            a->registerContact(m_Contacts[i]);
            b->registerContact(m_Mirrored[i]);
        }
    }

    CSceneHost& m_Host;
    CFGREADER m_GroundConfig;
    std::unique_ptr<SimulationSystem::CStaticBody> m_pGround;
    // Must stay declared after m_pGround: members are initialised in declaration order, and this
    // reference is bound through that pointer.
    SimulationSystem::CStaticBody& m_Ground;
    SimulationSystem::CContactRegistry m_Registry;
    // Declared before m_Bodies so that it is destroyed after them; each reader outlives the body
    // initialised from it.
    std::vector<std::unique_ptr<CFGREADER>> m_Configs;
    std::vector<std::unique_ptr<SimulationSystem::CSolidBody>> m_Bodies;
    // Scratch space that each collidePair call overwrites; nothing in it carries over to the next
    // pair.
    SimulationSystem::SContactPoint m_Contacts[kCapacity];
    SimulationSystem::SContactPoint m_Mirrored[kCapacity];
    std::map<std::pair<int64_t, int64_t>, std::vector<size_t>> m_Cells;
    std::vector<std::pair<size_t, size_t>> m_Pairs;
    // Starts well above the default ground's 0x100, so the ids in the host's list stay distinct.
    int32_t m_iNextGid = 0x1000;
    int32_t m_iGroundContacts = 0;
};
