// The aircraft object: construction and destruction, shutdown, the body
// hooks it overrides, its health, the damageable and vulnerable factors and
// the early-tick steps.
#include "aircraft/Plane.h"

#include "aircraft/PlaneFragment.h"

#include "aircraft/PlaneMessages.h"

#include "objects/Bot.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "world/SignalFlares.h"

#include "platform/common/CfgReader.h"
#include "platform/core/TickRate.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Filters.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Pilot.h"
#include "platform/physics/Terrain.h"
#include "platform/sound/Sound.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

// Raised by the constructor and lowered by the destructor, so an aircraft already shut down by
// uninit() still counts.
int32_t CPlane::s_nPlanes = 0;

namespace
{
// Byte indices of the factors in command 2000, and the change flags.
constexpr int32_t kDamageableByte = 0;
constexpr int32_t kVulnerableByte = 1;
constexpr uint16_t kFactorFlags = 2;
// A crew site without a body: the aircraft is dead once it has flown this long.
constexpr double kUncrewedFlightTime = 1.0;
// Ticks of the early steps: the camera's head shake, the engine re-check.
constexpr int32_t kHeadShakeTick = 1;
constexpr int32_t kEngineCheckTick = 25;
// The banner of a content package comes at this tick.
constexpr int32_t kBannerTick = 150;
constexpr int32_t kBannerContentType = 2;
// The leader's banner, shown while no banner number is set.
constexpr int32_t kLeaderBannerNumber = -2;
constexpr const char* kLeaderBanner = "LuaScripts/WorldObjects/Flags/Banner5.txt";
// A numbered banner: the stem, the number, ".txt".
constexpr const char* kBannerStem = "LuaScripts/WorldObjects/Flags/Banner";
constexpr const char* kAdvancedBannerStem = "LuaScripts/WorldObjects/Flags/advBanner";
// The game's mission modes in which an aircraft starts engageable.
constexpr int32_t kSingleMission = 1;
constexpr int32_t kJoinedMission = 2;
constexpr int32_t kCampaignMission = 4;
} // namespace

CPlane::CPlane(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CControlled(gid, networkType, owner, GOT_PLANE)
{
    ++s_nPlanes;
    // Engageable in a single, joined or campaign mission.
    const int32_t mode = owner ? owner->getMissionMode() : 0;
    // Without an owner the mode is 0, which matches none of the three, so the aircraft starts not
    // engageable.
    m_bEngageable = mode == kSingleMission || mode == kJoinedMission || mode == kCampaignMission;
    setObjName("CPlane");
    m_dCreationStamp = m_dCreationStamp2 = timeGetTime() * 0.001;
}

CPlane::~CPlane()
{
    --s_nPlanes;
    if (!m_bEffectsStopped)
        stopAllEffects();
}

void CPlane::stopAllEffects()
{
    m_bEffectsStopped = true;
    markSerial(SERIAL_EFFECTS_STOPPED, true);
    allSoundsMute();
    resetEngineTrails();
}

// The trail effects are deleted while the aeroplane and the terrains are still held,
// bindAeroplaneItems() runs when m_pAeroplane is already empty, and the base class comes last and
// gives the result. The object itself lives on, so code that uses m_pAeroplane has to test it
// first.
bool CPlane::uninit()
{
    deleteEngineTrailsEffects();
    deleteSmokeGeneratorTrailsEffects();
    CDamage::uninit();
    CTacticalCodeAnimator::release();
    m_pAeroplane.reset();
    m_pTerrain[0].reset();
    m_pTerrain[1].reset();
    m_pTerrainPoint.reset();
    m_pAtmosphere = nullptr;
    m_pPilot.reset();
    m_pDynamicBody = nullptr;
    m_pSnowTrailShake.reset();
    m_pSignalFlares.reset();
    bindAeroplaneItems();
    m_bAeroplaneReady = false;
    return CControlled::uninit();
}

void CPlane::setEnabled(bool enabled)
{
    if (!enabled)
    {
        allSoundsMute();
        if (getSoundObject())
            updateSoundVariables(core::kTickSeconds);
    }
    CControlled::setEnabled(enabled);
}

void CPlane::detachChild(CPhysicsBody* child)
{
    // Compared before the base class detaches the child, since afterwards it may no longer be the
    // crew member.
    if (child && child == getCrewMember())
    {
        m_lastCrewId = child->getGID();
        m_pLastCrew = child;
    }
    CControlled::detachChild(child);
}

// -1 marks a colour outside 0 to kColours - 1, while 0 also stands for an aircraft without a flare
// object.
int32_t CPlane::getSignalFlaresCount(int32_t colour) const
{
    if (colour < 0 || colour >= CSignalFlares::kColours)
        return -1;
    return m_pSignalFlares ? m_pSignalFlares->getSlot(colour).count : 0;
}

void CPlane::startUpSteps()
{
    const int32_t tick = getTickCount();
    // The steps below compare for equality, so each needs a call at exactly its tick, and none may
    // lie beyond kPlaneFactorTick + 1. Pending objects, too, are attached from here only within
    // this window.
    if (tick > kPlaneFactorTick + 1)
        return;
    if (tick == kHeadShakeTick && getOwner())
        setHeadShake(getOwner()->getCameraHeadShake());
    // Kept apart from the head shake because it doesn't need an owner.
    if (tick == kHeadShakeTick)
        pruneCockpitImage();
    // The engines of an aircraft without a player are checked once more.
    if (tick == kEngineCheckTick && !hasHumanCrew(this))
        checkEnginesExist();
    if (tick == kBannerTick && m_iContentType == kBannerContentType)
        createBanner();
    // The physics aeroplane exists by now: it takes the factors.
    if (tick == kPlaneFactorTick + 1)
    {
        // Setting each stored value again looks idle but hands it over: up to kPlaneFactorTick the
        // apply methods skip the aeroplane, and this is the first tick on which their test passes.
        // A factor of 0.3 set earlier reaches the physics here.
        setOptionsDamageable(m_dOptionsDamageable);
        setMissionManagerDamageable(m_dMissionDamageable);
        setOptionsVulnerable(m_dOptionsVulnerable);
        setMissionManagerVulnerable(m_dMissionVulnerable);
    }
    attachPendingObjects();
}

void CPlane::createBanner()
{
    const uint32_t flags = getInfoFlags();
    char path[128] = {};
    // A leader with number -2 gets the fixed banner. A number from 1 up needs a player aboard, so
    // 3 gives Banner3.txt or advBanner3.txt, for a leader as well. Anything else, such as 0 or -1,
    // gets no banner.
    if ((flags & PLANE_INFO_GROUP_LEADER) && m_iBanner == kLeaderBannerNumber)
        std::snprintf(path, sizeof path, "%s", kLeaderBanner);
    else if (m_iBanner >= 1 && (flags & PLANE_INFO_PLAYER_ABOARD))
        std::snprintf(path, sizeof path, "%s%d.txt", m_bAdvancedBanner ? kAdvancedBannerStem : kBannerStem,
                      static_cast<int32_t>(m_iBanner));
    else
        return;
    if (!getOwner())
        return;
    CGameObject* object = getOwner()->createObject(path, 0, SObjectAttr{});
    if (!object)
        return;
    auto* body = dynamic_cast<CPhysicsBody*>(object);
    const int32_t site = m_Config.bannerAttachId;
    // A banner that can't be attached is marked for removal, so that it doesn't stay behind by
    // itself. The tests run left to right, so attachChild() is tried only with a body and a site
    // of 0 or more.
    if (site < 0 || !body || !attachChild(body, site))
        object->markForRemoval(true);
}

void CPlane::setHeadShake(float value)
{
    if (value < 0 || value > 1)
        CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, PlaneFunction::kSetHeadShake, "%s",
                                 PlaneText::kAssert);
    // A value out of range is reported and still used after clamping, 1.4 as 1.0, whereas
    // setFactor() refuses it.
    m_fHeadShake = std::clamp(value, 0.0f, 1.0f);
}

void CPlane::addObjectToAttach(int32_t site, const char* path)
{
    if (!path || !*path)
        return;
    // One path per site: a second one for the same site replaces the first.
    m_PendingAttachments[site] = path;
}

void CPlane::attachPendingObjects()
{
    if (m_PendingAttachments.empty() || !getOwner())
        return;
    while (!m_PendingAttachments.empty())
    {
        const auto first = m_PendingAttachments.begin();
        const int32_t site = first->first;
        const std::string path = first->second;
        // The entry is copied and erased before its object is created, so a failed creation isn't
        // tried again, and entries queued meanwhile are met by the same loop, which starts from
        // the front each time.
        m_PendingAttachments.erase(first);
        CGameObject* object = getOwner()->createObject(path.c_str(), 0, getAttr());
        if (auto* body = dynamic_cast<CPhysicsBody*>(object))
            attachChild(body, site);
    }
    resetCrewSites();
}

float CPlane::calcHealth()
{
    // A dead aircraft stays dead.
    if (m_fHealth == 0)
        return 0;
    // Starts at 0, so a missing or destroyed aeroplane gives 0, and the test above then makes that
    // final for later calls.
    double health = 0;
    if (!m_pAeroplane)
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, PlaneFunction::kCalcHealth, "%s",
                                 PlaneText::kHealthWithoutAeroplane);
    else if (!m_bDestroyed)
    {
        health = m_pAeroplane->getLife();
        if (m_burnThreshold > 0)
            health = Kestrin::CMathematics::limitValue(health - m_burnThreshold, 1.0);
    }
    const CBot* crew = getCrewMember();
    // With a crew member aboard, only whether he is alive counts. Without one the flight timer
    // must pass 1 second, so an empty aircraft that has not flown isn't dead.
    if (crew ? !crew->isAlive() : (m_pAeroplane && m_pAeroplane->getInFlightTimer() > kUncrewedFlightTime))
        health = 0;
    m_fHealth = static_cast<float>(health);
    return m_fHealth;
}

int32_t CPlane::setFactor(double value, double& target, const char* function, void (CPlane::*apply)())
{
    // Written as a negation so that a NaN, for which both comparisons are false, is refused as
    // well. A refusal leaves target as it was and doesn't call apply.
    if (!(value >= 0 && value <= 1))
    {
        CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, function, "%s", PlaneText::kAssert);
        return kRefusedFactor;
    }
    target = value;
    (this->*apply)();
    return 0;
}

int32_t CPlane::setOptionsDamageable(double value)
{
    return setFactor(value, m_dOptionsDamageable, PlaneFunction::kSetOptionsDamageable, &CPlane::applyDamageable);
}

int32_t CPlane::setMissionManagerDamageable(double value)
{
    return setFactor(value, m_dMissionDamageable, PlaneFunction::kSetMissionManagerDamageable,
                     &CPlane::applyDamageable);
}

int32_t CPlane::setOptionsVulnerable(double value)
{
    return setFactor(value, m_dOptionsVulnerable, PlaneFunction::kSetOptionsVulnerable, &CPlane::updateVulnerability);
}

int32_t CPlane::setMissionManagerVulnerable(double value)
{
    return setFactor(value, m_dMissionVulnerable, PlaneFunction::kSetMissionManagerVulnerable,
                     &CPlane::updateVulnerability);
}

void CPlane::applyDamageable()
{
    // The lower factor wins: options 1.0 and mission 0.4 give 0.4.
    m_dDamageable = std::min(m_dOptionsDamageable, m_dMissionDamageable);
    // Up to kPlaneFactorTick only the member and the command byte change; startUpSteps() repeats
    // the call one tick later for the aeroplane.
    if (m_pAeroplane && getTickCount() > kPlaneFactorTick)
        m_pAeroplane->setDamageability(m_dDamageable);
    setCommandByte(CMD_PLANE_FACTORS, kDamageableByte, static_cast<float>(m_dDamageable), kFactorFlags);
}

void CPlane::updateVulnerability()
{
    m_dVulnerable = std::min(m_dOptionsVulnerable, m_dMissionVulnerable);
    if (m_pAeroplane && getTickCount() > kPlaneFactorTick)
        m_pAeroplane->setVulnerability(m_dVulnerable);
    setCommandByte(CMD_PLANE_FACTORS, kVulnerableByte, static_cast<float>(m_dVulnerable), kFactorFlags);
}

std::string CPlane::getPlaneClassName() const
{
    if (!m_Config.planeClass.empty())
        return m_Config.planeClass;
    CDebugInfo::errorMessage(PlaneResult::kConfigKey, true, true, __LINE__, PlaneFunction::kGetClassName, "%s",
                             PlaneText::kNoPlaneClass);
    return PlaneText::kUnknownClass;
}

void reportPlaneAssert(const char* function, int32_t line)
{
    CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, line, function, "%s", PlaneText::kAssert);
}

int32_t CPlane::reportNoAeroplane(const char* function, int32_t line) const
{
    // The caller passes its own function and line, so the report points there and not here.
    return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, line, function, PlaneText::kAirplaneNull,
                                    getPlaneClassName().c_str());
}

std::string CPlane::getModelName() const
{
    // Unlike getPlaneClassName(), this falls back on the configured class without a report, even
    // when it is empty.
    return m_pAeroplane ? m_pAeroplane->getModelName() : m_Config.planeClass;
}

bool CPlane::isEngineExist(int32_t engine) const
{
    // Engines count from 1 here and from 0 in the aeroplane, so engine 1 asks for index 0. The
    // range is tested first, so no index below 0 or from m_nEngines up is passed on; an engine
    // whose pointer is null gets the same report.
    if (engine >= 1 && engine <= m_nEngines && m_pAeroplane && m_pAeroplane->getPointerToEngine(engine - 1))
        return true;
    CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, PlaneFunction::kIsEngineExist,
                             PlaneText::kEngineOutOfRange, m_nEngines, engine, getModelName().c_str());
    return false;
}

int32_t CPlane::reportRotorNotFound(int32_t rotor, int32_t engine)
{
    return CDebugInfo::errorMessage(PlaneResult::kNotFound, true, true, __LINE__, PlaneFunction::kEngineAnimation,
                                    PlaneText::kRotorNotFound, rotor, engine);
}

const Collision::CConvexInstance* CPlane::getPayloadSlotConvex(int32_t slot) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (slot < 0 || static_cast<size_t>(slot) >= m_PayloadConvexes.size())
        return nullptr;
    return m_PayloadConvexes[static_cast<size_t>(slot)];
}
} // namespace SimulationSystem
