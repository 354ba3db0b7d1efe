// The flare gun and the camera mount.
#include "world/FlareGun.h"
#include "world/MissionCommand.h"

#include "objects/Damage.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"

namespace SimulationSystem
{
namespace
{
// Turns a flare command into a launched flare and a raised shot count, and reads the field-of-view
// limits of a camera mount. Commands pass through propagateCommand, which filters them and hands
// the colour to fire, while update ticks the flare store. The store lives from init to uninit, so
// update and fire test for it first.
constexpr const char* kDefaultFlarePath = "LuaScripts/WorldObjects/Ballistics/Flare.txt";
constexpr uint16_t kShotCountFlags = 2;
} // namespace

CFlareGun::CFlareGun(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CPhysicsBody(gid, networkType, owner, GOT_FLAREGUN)
{
}

CFlareGun::~CFlareGun() = default;

bool CFlareGun::init(CFGREADER* config, const SObjectAttr& attributes)
{
    CPhysicsBody::init(config, attributes);
    m_pFlares = std::make_unique<CSignalFlares>();
    m_pFlares->init(getOwner());
    const CFGREADER* reader = getConfig();
    m_pFlares->loadConfig(reader ? reader->GetVarString("FlarePath", kDefaultFlarePath) : kDefaultFlarePath);
    return true;
}

bool CFlareGun::uninit()
{
    CPhysicsBody::uninit();
    m_pFlares.reset();
    return true;
}

void CFlareGun::update(float dt)
{
    CPhysicsBody::update(dt);
    if (m_pFlares)
        m_pFlares->tick();
}

void CFlareGun::propagateCommand(const SScenarioMessage* command)
{
    CPhysicsBody::propagateCommand(command);
    if (!command || command->m_iMspmKind != MSPM_CMD_FLARE)
        return;
    // A gun without a parent passes this test; a mounted one needs a parent with health above
    // zero.
    if (getParent() && CDamage::getBodyHealth(getParent()) <= 0.0f)
        return;
    fire(static_cast<const SMissionCommand*>(command)->m_iArgument);
}

bool CFlareGun::fire(int32_t colour)
{
    if (!m_pFlares)
        return false;
    // Elements 4 to 6 of the world matrix are its y axis, elements 12 to 14 its position.
    const double* world = getWorldTransform();
    const float up[3] = {static_cast<float>(world[4]), static_cast<float>(world[5]), static_cast<float>(world[6])};
    const TVec3f velocity = getAbsVelocity();
    if (!m_pFlares->launch(colour, getOwner(), world + 12, up, velocity.data(), 1, true))
        return false;
    // A failed launch has returned by now and is not counted. A value that cannot be read counts
    // as 0, so the first shot stores 1.
    int32_t shots = 0;
    if (!getCommandValue(CMD_FLARE_SHOTS, &shots))
        shots = 0;
    setCommandValue(CMD_FLARE_SHOTS, static_cast<uint32_t>(shots + 1), kShotCountFlags);
    return true;
}

CGoProCamera::CGoProCamera(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CPhysicsBody(gid, networkType, owner, GOT_GOPROCAMERA)
{
}

bool CGoProCamera::init(CFGREADER* config, const SObjectAttr& attributes)
{
    const CFGREADER* reader = config;
    // The config gives degrees and the members take radians: 20 becomes about 0.349.
    m_fMinFov = (reader ? reader->GetVarFloat("MinimumFOVGrad", 20.0f) : 20.0f) * Math::kRadiansPerDegreeF;
    m_fMaxFov = (reader ? reader->GetVarFloat("MaximumFOVGrad", 120.0f) : 120.0f) * Math::kRadiansPerDegreeF;
    return CPhysicsBody::init(config, attributes);
}
} // namespace SimulationSystem
