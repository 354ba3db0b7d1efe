// What the turret offers beside its guns and positions: sights, signal
// flares and their relay to network copies, turret and visor cameras, the
// visor rules, head-shake settings, damage and the crew's air.
#include "turrets/Turret.h"
#include "turrets/TurretRiffle.h"

#include "turrets/TurretMath.h"

#include "cameras/HeadShake.h"
#include "characters/BotBody.h"

#include "objects/MathHelpers.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace SimulationSystem
{
namespace
{
// A deviator of the block's shake at amplitude and frequency 1.
std::unique_ptr<CHeadShake> unitDeviator(const CFGREADER* block)
{
    // Amplitude and frequency are set after init, so 1 holds whatever init made of them.
    auto deviator = std::make_unique<CHeadShake>();
    deviator->init(nullptr, block);
    deviator->setAmplitude(1);
    deviator->setFrequency(1);
    return deviator;
}
} // namespace

void CTurret::readServices(const CFGREADER* reader)
{
    m_iGunSightDistanceArg = reader->GetVarInt("GunSightDistanceArg", 0);
    m_iGunSightYawArg = reader->GetVarInt("GunSightYawArg", 0);
    m_fGunSightDistanceDefault = reader->GetVarFloat("GunSightDistanceAxisDefault", 0.0f);
    m_fGunSightYawDefault = reader->GetVarFloat("GunSightYawAxisDefault", 0.5f);
    m_iColimatorHideArg = reader->GetVarInt("ColimatorHideArg", 0);
    m_iFlareHatchArg = reader->GetVarInt("FlareHatchArg", 32);
    // The lower limit of 0.1 keeps a configured 0 or negative time from becoming a zero-length
    // hatch movement.
    m_fFlareHatchTime = std::max(reader->GetVarFloat("FlareHatchTime", 1.0f), 0.1f);
    // The direction is normalized only when it was read; otherwise the one already in m_FlareDir
    // stays.
    if (readFloatValues(reader, "FlareDir", m_FlareDir, 3))
        normalize3f(m_FlareDir);
    readFloatValues(reader, "FlarePos", m_FlarePos, 3);
    reader->GetVarString(m_FlarePath, sizeof(m_FlarePath), "FlarePath", "");
    m_bFlareDisabled = reader->GetVarBoolean("FlareDisabled", false);
    // The flares are made once: a second call with the object in place keeps it, even if the path
    // has changed.
    if (!m_pSignalFlares && m_FlarePath[0] != '\0')
    {
        m_pSignalFlares = std::make_unique<CSignalFlares>();
        m_pSignalFlares->init(getOwner());
        m_pSignalFlares->loadConfig(m_FlarePath);
        markFlares();
    }
}

void CTurret::readDeviators(const CFGREADER* reader)
{
    // A missing block leaves the deviator as it was, while the gains and speeds below are read
    // either way.
    if (const CFGREADER* block = reader->GetBlock("movedeviator"))
        m_pMoveDeviator = unitDeviator(block);
    readShakeTiltGains(*reader, false, m_fAccelDirK, m_fAccelDirSmooth, m_fAccelSideK, m_fAccelSideSmooth);
    m_fPrioritySpeed = reader->GetVarFloat("PrioritySpeed", 1.0f);
    if (const CFGREADER* block = reader->GetBlock("botmovedeviator"))
        m_pBotMoveDeviator = unitDeviator(block);
    readShakeTiltGains(*reader, true, m_fAccelBotDirK, m_fAccelBotDirSmooth, m_fAccelBotSideK, m_fAccelBotSideSmooth);
    m_fPriorityBotSpeed = reader->GetVarFloat("PriorityBotSpeed", 1.0f);
}

void CTurret::readSights(const CFGREADER* reader)
{
    const CFGREADER* block = reader->GetBlock("Sights");
    if (!block)
        return;
    // Ends at kMaxSights, as m_Sights has a fixed size; further entries are ignored.
    for (int i = 0; i < block->GetAllVars() && m_iSightCount < kMaxSights; ++i)
    {
        const CFGVARIABLE* var = block->GetVar(i);
        // An entry needs two values, a damage group's name and a strength threshold. Names are
        // compared without regard to case.
        if (strcasecmp(var->Name, "SightDGroup") != 0 || var->AllVals <= 1)
            continue;
        SSight& sight = m_Sights[m_iSightCount++];
        sight.m_pGroup = findByName(var->apVal[0]->Text ? var->apVal[0]->Text : "");
        sight.m_fThreshold = var->apVal[1]->F;
    }
}

// A turret without listed sights counts as having one. Otherwise a single sight is enough, and its
// strength must be above the threshold: 0.3 against 0.3 fails. Entries without a group are passed
// over.
bool CTurret::hasIntactSight() const
{
    if (m_iSightCount == 0)
        return true;
    for (int i = 0; i < m_iSightCount; ++i)
        if (m_Sights[i].m_pGroup && m_Sights[i].m_pGroup->getStrength() > m_Sights[i].m_fThreshold)
            return true;
    return false;
}

bool CTurret::isTurretCameraDenied()
{
    return m_bDenyDisabledTurretCamera && !isAimingAllowed();
}

// On false the caller's frame is left untouched, so the result has to be checked first.
bool CTurret::getCurrentSightFrame(float frame[16]) const
{
    if (m_iCurrentPosition < 0 || m_iCurrentPosition >= static_cast<int32_t>(m_Positions.size()))
        return false;
    std::copy(m_TurretCameraFrame, m_TurretCameraFrame + 16, frame);
    return true;
}

// Numbers the cameras from 1 in the order they were attached; 0 means the body is no camera of
// this turret.
int32_t CTurret::getTurretCameraIndex(const CPhysicsBody* body) const
{
    const auto* camera = dynamic_cast<const CTurretCamera*>(body);
    if (!camera)
        return 0;
    const auto it = std::find(m_TurretCameras.begin(), m_TurretCameras.end(), camera);
    return it == m_TurretCameras.end() ? 0 : static_cast<int32_t>(it - m_TurretCameras.begin()) + 1;
}

bool CTurret::isVisorCameraDeniedWhenOpen() const
{
    return isNoVisorCameraWhenOpened() && getCanopyOpen() > 0.05f && m_Canopy.m_fOpen > 0.05f;
}

// Visor cameras run only for the local player with the canopy less than 0.3 open. Cameras already
// in the wanted state are not touched.
void CTurret::refreshVisorCameras()
{
    const CBot* bot = getCrewMember();
    const bool wanted = bot && (bot->getLocalFlags() & BOT_LOCAL_PLAYER_INPUT) != 0 && getCanopyOpen() < 0.3f;
    for (CVisorCamera* camera : getVisorCameras())
        if (camera->isEnabled() != wanted)
            camera->setEnabled(wanted);
}

// Two rules can hold the visor still: a canopy more than half open when the visor resets on
// opening, and a gunner who is aiming when the visor is barred meanwhile.
bool CTurret::mayVisorMove()
{
    if (isResetIfOpened() && m_Canopy.m_fOpen > 0.5f)
        return false;
    const CBotBody* body = getCrewBody();
    if (isAimingAllowed() && body && body->isAiming() && isDisabledWhileAiming())
        return false;
    return true;
}

bool CTurret::attachChild(CPhysicsBody* child, int32_t siteId)
{
    const bool attached = CControlled::attachChild(child, siteId);
    if (auto* visor = dynamic_cast<CVisorCamera*>(child))
        addVisorCamera(visor);
    if (auto* camera = dynamic_cast<CTurretCamera*>(child))
        m_TurretCameras.push_back(camera);
    // Only the first barrel body is kept; a later one is attached but not used as the barrel.
    if (!m_pRiffle && dynamic_cast<CTurretRiffle*>(child))
        m_pRiffle = child;
    return attached;
}

void CTurret::detachChild(CPhysicsBody* child)
{
    // The turret's own references go before the base class detaches the child, so none is left
    // pointing to a body that is gone.
    removeVisorCamera(child);
    const auto it = std::find(m_TurretCameras.begin(), m_TurretCameras.end(), child);
    if (it != m_TurretCameras.end())
        m_TurretCameras.erase(it);
    if (child == m_pRiffle)
        m_pRiffle = nullptr;
    // Fetched before the base call, which may take the crew member out, and compared with the
    // child afterwards.
    CBot* crew = getCrewMember();
    CControlled::detachChild(child);
    // A player who leaves takes the turret along, or has it removed soon.
    if (!isNetReplica() && child && child == crew && crew->isPlayerControlled())
    {
        if (crew->isMarkedForRemoval())
            markForRemoval(true);
        else
            setRemovalCountdown(100);
    }
}

// Replays on a copy the flare the original announced in its command, whose value is counter * 10 +
// colour + 1.
void CTurret::relayFlare(float dt)
{
    if (!isNetReplica())
        return;
    int32_t bits = 0;
    if (!getCommandI(CMD_TURRET_FLARE, &bits))
        return;
    const float value = std::bit_cast<float>(bits);
    // The counter runs to 99 and the colour to 4: a value beyond is no
    // launch of ours.
    if (!(value > 0.5f) || !(value < 1000.0f))
        return;
    // A value of 53 becomes 53 after the cast, which splits into counter 5 and colour 2. The
    // offset above a half absorbs small errors of the float.
    const int32_t c = static_cast<int32_t>(value + 0.5555f);
    if (c > 999)
        return;
    const int32_t counter = c / 10;
    const int32_t colour = c % 10 - 1;
    // The command keeps its value after a launch, so without this test a copy would fire again at
    // each update.
    if (counter == m_iLastFlareCounter)
        return;
    launchFlare(dt, colour);
    // Noted whether or not the launch succeeded, so a refused flare is not tried again.
    m_iLastFlareCounter = static_cast<uint16_t>(counter);
}

// Launches from the hatch point in the world and, on the original, announces it. False means no
// flares, flares disabled or a refused launch.
[[gnu::noinline, gnu::cold]] bool CTurret::launchFlare(float dt, int32_t colour)
{
    (void)dt;
    if (!m_pSignalFlares || m_bFlareDisabled)
        return false;
    const double* frame = getWorldTransform();
    double point[3];
    const double local[3] = {m_FlarePos[0], m_FlarePos[1], m_FlarePos[2]};
    // The point takes the frame's translation from elements 12 to 14; the direction below uses the
    // axes alone, as it has no place.
    for (int c = 0; c < 3; ++c)
        point[c] = local[0] * frame[c] + local[1] * frame[4 + c] + local[2] * frame[8 + c] + frame[12 + c];
    float direction[3];
    for (int c = 0; c < 3; ++c)
        direction[c] = static_cast<float>(m_FlareDir[0] * frame[c] + m_FlareDir[1] * frame[4 + c] +
                                          m_FlareDir[2] * frame[8 + c]);
    const bool replica = isNetReplica();
    // The counter moves only after a successful launch, so copies don't replay a flare that never
    // flew.
    if (!m_pSignalFlares->launch(colour, getOwner(), point, direction, getVelocity(), replica ? 1 : 0, !replica))
        return false;
    if (!replica)
    {
        // The copies launch the same flare when the counter moves on.
        m_uFlareCounter = static_cast<uint16_t>(m_uFlareCounter >= 99 ? 0 : m_uFlareCounter + 1);
        // Counter 5 with colour 2 is sent as 53. The added 1 keeps the value above 0.5 when
        // counter and colour are both 0, which relayFlare would otherwise discard.
        setCommand(CMD_TURRET_FLARE, static_cast<float>(m_uFlareCounter * 10 + colour + 1), 0);
    }
    return true;
}

// The part's own values decide when it belongs to a damage group. Otherwise a turret on a plane
// counts as metal and any other as armor.
int32_t CTurret::getMaterialType(const SHitPart* part, const double* position)
{
    (void)position;
    const CPhysicsBody* parent = getParent();
    const bool onPlane = parent && parent->getType() == GOT_PLANE;
    const SDamageGroup* group = part ? findGroupByPart(part) : nullptr;
    const SDamagePartValues* values = group ? group->getPartValues(part) : nullptr;
    return values ? values->m_iMaterial : (onPlane ? MT_METAL : MT_ARMOR);
}

void CTurret::onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
                    const double* position, const float* normal, const float* velocity, int32_t hitId)
{
    if (getGroupCount() > 0)
    {
        CDamageGroups::onHit(result, attackerId, shot, hit, position, normal, velocity, hitId);
        return;
    }
    CDamage::onHit(result, attackerId, shot, hit, position, normal, velocity, hitId);
    // Without damage groups the hit is still processed, but the caller gets an empty result.
    if (result)
        *result = SHitResult{};
}

void CTurret::onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                          const SHitPart* shape, const double* target, const float* normal)
{
    if (getGroupCount() > 0)
        CDamageGroups::onExplosion(explosion, position, attackerId, shape, target, normal);
    else
        CDamage::onExplosion(explosion, position, attackerId, shape, target, normal);
}

// Null when the turret is its own root. The methods below forward to this carrier, so returning
// the turret itself would make them call themselves without end.
CControlled* CTurret::rootCarrier()
{
    CPhysicsBody* root = getRootBody();
    return root && root != this ? controlledOf(root) : nullptr;
}

float CTurret::getGasConcentration()
{
    CControlled* root = rootCarrier();
    return root ? root->getGasConcentration() : 0.0f;
}

float CTurret::getPoisoningRate()
{
    return m_GunGasPoisoning[0];
}

float CTurret::getRecoveryRate()
{
    // Recovery scales with the air supply: a ventilation of 0.5 halves the configured rate.
    return getVentilation() * m_GunGasPoisoning[1];
}

float CTurret::getVentilation()
{
    CControlled* root = rootCarrier();
    // On its own the turret counts as fully ventilated, so the recovery rate is used undiminished.
    return root ? root->getVentilation() : 1.0f;
}

int32_t CTurret::addGasEmission(const void* source, float amount)
{
    CControlled* root = rootCarrier();
    // Gas goes to the carrier; without one the emission is dropped and 0 returned.
    return root ? root->addGasEmission(source, amount) : 0;
}
} // namespace SimulationSystem
