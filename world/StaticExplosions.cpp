// Ambient explosions ahead of the viewer and the drifting cloud layer.
#include "world/StaticExplosions.h"
#include "world/WorldHost.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/mission/Mission.h"
#include "platform/physics/Kestrin.h"
#include "platform/win/Rand.h"

#include <cmath>

namespace SimulationSystem
{
namespace
{
// Runs two kinds of scenery from the world's current view and time. For explosions, init collects
// the emitter blocks, and both update paths call spawnExplosions, which on every tenth body tick
// rolls, places, filters and creates for each emitter in turn. For clouds, init samples the wind
// once, and updateOffset derives the offset from the mission time, stores it for
// fillRootRenderState and passes it to the sky database.
constexpr float kHalfSpread = 0.785f; // radians either side of the view heading
constexpr float kAltitudeSpread = 0.2f;
constexpr uint16_t kCloudImageAttributes = 128;

// Both ends are included: a draw of 0 gives 0.0 and a draw of 32767 gives 1.0.
double unitRandom() { return win::rand() / 32767.0; }
} // namespace

CStaticExplosions::CStaticExplosions(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CStaticBody(gid, networkType, owner, GOT_STATIC)
{
}

bool CStaticExplosions::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!CStaticBody::init(config, attributes))
        return false;
    if (!config)
        return true;
    // Stored as a byte: 200 reads as -56 and turns the test off too.
    m_iRenderId = static_cast<int8_t>(config->GetVarInt("renderid", 0));
    for (int i = 0; i < config->GetAllBlocks(); ++i)
    {
        if (config->GetBlockID(i, "emitter") != 0)
            continue;
        const CFGREADER* block = config->GetBlock(i);
        SEmitter emitter;
        emitter.probability = block->GetVarFloat("p", 1.0f);
        emitter.object = block->GetVarString("object", "");
        emitter.waterObject = block->GetVarString("waterobject", "");
        emitter.alt = block->GetVarFloat("alt", 0.0f);
        // Without a two-valued range the emitter keeps its default of 0 to 1000.
        if (const CFGVARIABLE* range = block->GetVar("range", 2))
        {
            emitter.rangeMin = range->apVal[0]->F;
            emitter.rangeMax = range->apVal[1]->F;
        }
        m_vEmitters.push_back(emitter);
    }
    return true;
}

void CStaticExplosions::update(float dt)
{
    CStaticBody::update(dt);
    spawnExplosions();
}

void CStaticExplosions::networkUpdate(float dt, float delay)
{
    CPhysicsBody::networkUpdate(dt, delay);
    spawnExplosions();
}

void CStaticExplosions::spawnExplosions()
{
    // The body's own tick count paces the passes, so their rate doesn't depend on dt.
    if (getBodyTicks() % kSpawnInterval != 0)
        return;
    ISimulationHost* host = getOwner();
    IWorldHost* world = worldHostOf(host);
    MissionManagerSpace::MissionManager* manager = missionManagerOf(host);
    if (!world || !manager)
        return;
    const SWorldView view = world->getWorldView();
    const double heading = std::atan2(view.direction[2], view.direction[0]);
    MissionManagerSpace::DBLandscape* landscape = manager->getDBLandscape();
    for (const SEmitter& emitter : m_vEmitters)
    {
        // Each emitter rolls for itself, before any other work. A probability of 0 gives a limit
        // of 0, which no draw is below.
        if (!(win::rand() < core::limitedInt<int32_t>(emitter.probability * 32767.0f)))
            continue;
        const double dist = emitter.rangeMin + (emitter.rangeMax - emitter.rangeMin) * unitRandom();
        // The heading is measured from the x axis towards z, which is why cosine goes with x and
        // sine with z below. Looking along +z it is about 1.571, and the angle falls between about
        // 0.786 and 2.356.
        const double theta = heading - kHalfSpread + 2.0 * kHalfSpread * unitRandom();
        double at[3] = {view.position[0] + std::cos(theta) * dist, 0.0, view.position[2] + std::sin(theta) * dist};
        // So far this is the height above ground, raised by up to a fifth: an alt of 100 gives 100
        // to 120. The ground's own height is added after the forest test.
        at[1] = emitter.alt * (1.0 + kAltitudeSpread * unitRandom());
        if (m_iRenderId >= 0)
        {
            const MissionManagerSpace::CDBForest* forest = manager->getDBForest();
            const double s = forest->getBlockSize();
            const int32_t column = core::limitedInt<int32_t>(at[0] / s);
            // Rows count against z: with a render height of 100 and a block size of 10, z = 25
            // lies in row 100 - 2 - 1 = 97.
            const int32_t row = core::limitedInt<int32_t>(forest->getRenderHeight() - std::trunc(at[2] / s) - 1);
            if (forest->getRendererID(column, row) != m_iRenderId)
                continue;
        }
        at[1] += landscape->getHeight(at[0], at[2], nullptr, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND);
        // An emitter without a water object uses its ordinary object over water as well.
        const std::string& path =
            !emitter.waterObject.empty() && landscape->isWater(at[0], at[2]) ? emitter.waterObject : emitter.object;
        if (path.empty())
            continue;
        CGameObject* made = host->createObject(path.c_str(), 0, SObjectAttr{});
        // Only a physics body can be put at the point; any other object that was created is marked
        // for removal instead of being left unplaced.
        if (auto* body = dynamic_cast<CPhysicsBody*>(made))
            body->setPosition(at);
        else if (made)
            made->markForRemoval(true);
    }
}

CCloudSky::CCloudSky(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CPhysicsBody(gid, networkType, owner, GOT_CLOUDSKY)
{
    setFixed(false);
    setPositionValid(true);
    addImageAttributes(kCloudImageAttributes);
}

bool CCloudSky::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!CPhysicsBody::init(config, attributes))
        return false;
    ISimulationHost* host = getOwner();
    MissionManagerSpace::Mission* mission = runningMissionOf(host);
    // The third word of the atmosphere record: the cloud layer's height.
    const double h = mission ? mission->getAtmosphereProperties().cloudLevel : 0.0;
    // The wind is taken once, at the cloud height and time 0. Without an atmosphere the drift
    // stays 0 and the layer stands still.
    if (Kestrin::CAtmosphere* atmosphere = Kestrin::CAtmosphere::instance())
    {
        const double at[3] = {0.0, h, 0.0};
        atmosphere->getWind(at, 0.0f, m_Drift);
    }
    return true;
}

void CCloudSky::update(float dt)
{
    CPhysicsBody::update(dt);
    updateOffset();
}

void CCloudSky::interpolateNetState(SBodyRenderRecord& record)
{
    CPhysicsBody::interpolateNetState(record);
    updateOffset();
}

void CCloudSky::fillRootRenderState(SBodyRenderRecord& record)
{
    // Resets the whole state first, so that nothing but the offset, unit inertia and unit mass
    // differs from the defaults.
    record.m_State = SBodyState{};
    SBodyState& s = record.m_State;
    for (int i = 0; i < 3; ++i)
    {
        s.m_Position[i] = m_Offset[i];
        s.m_Inertia[i] = 1.0f;
    }
    s.m_fMass = 1.0f;
}

void CCloudSky::updateOffset()
{
    IWorldHost* world = worldHostOf(getOwner());
    float t = 0;
    // Without a mission time the last offset stays in force.
    if (!world || !world->getMissionTime(t))
        return;
    for (int i = 0; i < 3; ++i)
        m_Offset[i] = static_cast<double>(m_Drift[i]) * t;
    MissionManagerSpace::MissionManager* manager = getOwner()->getMissionManager();
    if (manager)
        manager->getDBSky()->SetOffset(m_Offset);
}
} // namespace SimulationSystem
