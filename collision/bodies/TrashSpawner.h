#pragma once
// The debris spawner of vehicle-like owners: each "spawn" block of the
// owner's "trashspawner" block names a debris object, where on the owner (or
// on one of its collision parts) it is placed and how fast it flies off. An
// entry fires when the owner asks for it by number, or on the rising edge of
// its script condition. The spawner is a second base of its owner, which it
// finds by a cross-cast at init.
#include "collision/Types.h"

#include <cstdint>
#include <string>
#include <vector>

class CFGREADER;
class CECodeUnit;

namespace SimulationSystem
{
class CExpressionMan;
class CPhysicsBody;

struct STrashSpawn
{
    STrashSpawn(const CFGREADER* block, CPhysicsBody* owner);

    // Creates the debris, places it and throws it off with the owner's
    // velocity at its place plus the launch velocity, its direction spread.
    void spawn();

    CPhysicsBody* m_pOwner = nullptr;     // not owned
    CExpressionMan* m_pExpressions = nullptr; // not owned
    CECodeUnit* m_pCondition = nullptr;   // not owned; none unless the owner attaches one
    uint8_t m_bParentSkin = 1;
    uint8_t m_bAlways = 0;                // spawn even where nothing is rendered
    uint8_t m_bLastCondition = 0;
    std::string m_sTrashPath;
    Collision::Mat4d m_Local = Collision::identity4d(); // in the owner's or the part's frame
    Collision::Vec3f m_SpawnDir{0, 0, 0};                // m/s, the same frame
    int32_t m_iPartIndex = -1;
    int32_t m_iId = 0;
};

class CTrashSpawner
{
public:
    CTrashSpawner() = default;
    virtual ~CTrashSpawner() = default;

    // False when the spawner is no part of a physics body; true without a
    // "trashspawner" block (no entries).
    bool init(const CFGREADER* config);
    // The rising edges of the entries' conditions (nothing where nothing is
    // rendered).
    void simulate(float dt);
    // Fires the first entry of that id; false when none has it.
    bool spawnById(int32_t id);

    const std::vector<STrashSpawn>& getEntries() const { return m_Entries; }
    std::vector<STrashSpawn>& getEntries() { return m_Entries; }

private:
    CPhysicsBody* m_pOwner = nullptr; // this object as a body
    std::vector<STrashSpawn> m_Entries;
};
} // namespace SimulationSystem
