/*
 * Decides when the crew of a damaged owner gets out and places its bots one at a time. init fills
 * the lists and limits, and update then moves through waiting, armed and started as the health
 * falls. At the start it fixes a random target, after which letOutNextBot raises m_iEscaped until
 * the two are equal. m_iCount bounds the lists throughout, so setting it to 0 is how the crew is
 * lost or the escape cancelled.
 */
#include "vehicles/CrewEscape.h"

#include "vehicles/TerrainProbe.h"

#include "characters/BFGlobalTask.h"
#include "characters/BotFieldController.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/math/Geometry3D.h"
#include "platform/mission/Mission.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr const char* kEscapeBlock = "crewescape";
constexpr const char* kEscapeKeys = "bot;escapepos:3";
constexpr float kGroundTolerance = 2.0f; // a bot comes out only this near the ground
// A bot runs between these fractions of "DistanceToRun" away.
constexpr double kRunLeast = 0.25;
constexpr double kRunRandomScale = 2.2888882e-5; // rand() x this: 0 .. 0.75

double randomUnit() { return static_cast<double>(win::rand()); }

// Goes down through the children of children, so a bot seated in something the body carries is
// found too.
void markSeatedBots(CPhysicsBody& body)
{
    for (const auto& [child, info] : body.getChildren())
    {
        (void)info;
        if (child->getType() == GOT_BOT)
            child->markForRemoval(true);
        markSeatedBots(*child);
    }
}

// Without a host or a mission manager the ground counts as height 0.
double groundHeight(CControlled& owner, double x, double z)
{
    ISimulationHost* host = owner.getOwner();
    MissionManagerSpace::MissionManager* missions = host ? host->getMissionManager() : nullptr;
    return missions ? missions->getDBLandscape()->getHeight(x, z, nullptr, SURFACE_PLAIN) : 0.0;
}
} // namespace

void CCrewEscape::init(CFGREADER* config, CControlled* owner)
{
    m_pOwner = owner;
    m_pDamage = owner ? getDamagePart(owner) : nullptr;
    m_iCount = 0;
    if (!config)
        return;
    CFGREADER* reader = config->GetBlock(kEscapeBlock);
    if (!reader)
        reader = config;
    for (int i = 0; i < reader->GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = reader->GetVar(i);
        switch (reader->GetVarID(i, kEscapeKeys))
        {
        case 0: // "bot": a path and, when given, its country
            if (m_iCount >= kMaxBots || var->AllVals < 1)
                break;
            std::strncpy(m_BotPaths[m_iCount], var->apVal[0]->Text, kMaxBotPath);
            // strncpy writes no terminator when the path fills all 79 characters, so the last byte
            // is set here.
            m_BotPaths[m_iCount][kMaxBotPath] = 0;
            // -1 means that no country was given; setDefaultCountry replaces it later.
            m_BotCountries[m_iCount] =
                var->AllVals > 1 ? static_cast<int16_t>(core::limitedInt(var->apVal[1]->F, -32768, 32767, -1)) : -1;
            ++m_iCount;
            break;
        case 1: // "escapepos"
            for (int k = 0; k < 3; ++k)
                m_EscapePosition[k] = var->apVal[k]->F;
            break;
        default:
            break;
        }
    }
    m_bUseCountry = reader->GetVarBoolean("UseCountry", false) ? 1 : 0;
    m_iEscapeVisArg = reader->GetVarInt("EscapeVisArg", 1000);
    m_fEscapeHealth = reader->GetVarFloat("EscapeHealth", -1.0f);
    // Capped by the number of bots read, so this has to follow the loop above.
    m_iEscapeAtLeast = std::min(reader->GetVarInt("EscapeAtLeast", 1), m_iCount);
    m_fDistanceToRun = reader->GetVarFloat("DistanceToRun", 30.0f);
}

// The started flag with a count of 0 makes update return early from now on. onEscapeStarted is
// called here too, although no bot comes out.
void CCrewEscape::cancelCrewEscape()
{
    m_iEscaped = m_iTarget;
    m_iCount = 0;
    m_bStarted = 1;
    onEscapeStarted();
}

void CCrewEscape::setDefaultCountry(int16_t country)
{
    for (int32_t i = 0; i < m_iCount; ++i)
        if (m_BotCountries[i] == -1)
            m_BotCountries[i] = country;
}

// Nobody can come out afterwards, even if the health rises again: a later start would clamp its
// target to the count of 0.
void CCrewEscape::loseCrew()
{
    m_iEscaped = m_iTarget;
    m_iCount = 0;
}

// Closes the gaps in place; kept never passes i, so no entry is overwritten before it has been
// looked at. An entry still at -1 goes as well unless the owner's country is -1, so
// setDefaultCountry must come before the escape for such bots to stay.
void CCrewEscape::keepOwnCountry()
{
    const int16_t own = m_pOwner ? m_pOwner->getAttr().m_CountryID : 0;
    int32_t kept = 0;
    for (int32_t i = 0; i < m_iCount; ++i)
    {
        if (m_BotCountries[i] != own)
            continue;
        if (kept != i)
        {
            std::memcpy(m_BotPaths[kept], m_BotPaths[i], sizeof m_BotPaths[kept]);
            m_BotCountries[kept] = m_BotCountries[i];
        }
        ++kept;
    }
    m_iCount = kept;
}

void CCrewEscape::removeSeatedBots()
{
    if (m_pOwner && !m_pOwner->isNetReplica())
        markSeatedBots(*m_pOwner);
}

void CCrewEscape::update()
{
    if (!m_pDamage)
        return;
    const float h = m_pDamage->getHealth();
    if (!m_bStarted)
    {
        // A negative limit, the default, never holds, so that crew stays in. The armed flag is not
        // cleared again, so the second tick that holds need not directly follow the first.
        const bool holds = (m_fEscapeHealth == 0 && h <= 0) || (m_fEscapeHealth > 0 && h > 0 && h < m_fEscapeHealth);
        if (m_fEscapeHealth > 0 && h <= 0)
            loseCrew(); // destroyed before anyone could get out
        else if (holds && !m_bArmed)
            m_bArmed = 1;
        else if (holds)
        {
            if (m_bUseCountry)
                keepOwnCountry();
            m_iEscaped = 0;
            // Counted after keepOwnCountry, which may have shortened the list. With 4 bots and at
            // least 2 the spread is 3, and a draw of 16384 gives floor(1.5) = 1 extra, so 3 come
            // out. Dividing by 32768 keeps the extra below the spread.
            const double spread = static_cast<double>(m_iCount - m_iEscapeAtLeast + 1);
            const int32_t extra = core::limitedInt(std::floor(randomUnit() * spread / 32768.0), -kMaxBots, kMaxBots, 0);
            // The list may now be shorter than the minimum, hence the clamp: with 1 bot left and
            // at least 3, the target is 1.
            m_iTarget = std::clamp(m_iEscapeAtLeast + extra, 0, m_iCount);
            m_iDelay = 0;
            removeSeatedBots();
            m_bStarted = 1;
            onEscapeStarted();
        }
    }
    else
    {
        if (m_iCount == 0)
            return;
        // Bots already outside are not touched. A limit of 0 is left out, since that escape only
        // begins at a health of 0.
        if (m_fEscapeHealth > 0 && h <= 0.5f * m_fEscapeHealth)
            loseCrew();
    }
    // Counted down before the test, so a delay of 0 and one of 1 both let the next bot out on the
    // following tick.
    if (m_iDelay > 0)
        --m_iDelay;
    if (m_iEscaped < m_iTarget && m_iDelay == 0)
        letOutNextBot();
}

// Even and odd numbers mirror each other in z, and each pair moves on in x. With an escape
// position of 5, 0, 3, a radius of 6 and 4 bots the step is 0.5: bots 0 and 1 stand at x = 5, bots
// 2 and 3 at x = 5 - 0.5 x 6 = 2.
void CCrewEscape::getExitPoint(int32_t n, float out[3]) const
{
    const float side = m_EscapePosition[0] > 0 ? 1.0f : -1.0f;
    const float radius = m_pOwner ? m_pOwner->getRadius(false) : 0.0f;
    const float step = m_iCount > 0 ? 2.0f / static_cast<float>(m_iCount) : 0.0f;
    out[0] = m_EscapePosition[0] - step * side * radius * static_cast<float>(n / 2);
    out[1] = m_EscapePosition[1];
    out[2] = n % 2 != 0 ? -m_EscapePosition[2] : m_EscapePosition[2];
}

void CCrewEscape::letOutNextBot()
{
    const int32_t n = m_iEscaped;
    float local[3];
    getExitPoint(n, local);
    const double* m = m_pOwner->getWorldTransform();
    const double bodyPoint[3] = {local[0], local[1], local[2]};
    double point[3];
    transformPoint3d(point, m, bodyPoint, 1.0);

    ISimulationHost* host = m_pOwner->getOwner();
    const bool simulatedHere = !m_pOwner->isNetReplica();
    if (simulatedHere && host && m_BotPaths[n][0] &&
        std::fabs(groundHeight(*m_pOwner, point[0], point[2]) - point[1]) <= kGroundTolerance)
    {
        SObjectAttr attributes;
        attributes.m_CountryID = m_BotCountries[n];
        attributes.m_BelongsToID = -1;
        if (auto* bot = dynamic_cast<CBot*>(host->createObject(m_BotPaths[n], 0, attributes)))
        {
            bot->selectController(true);
            bot->setPosition(point);
            // Elements 12 to 14 of the transform are the owner's position; the heading comes from
            // the exit point's offset from it.
            const double* at = m + 12;
            const float heading = _3DMath::Get2DAngle(static_cast<float>(point[2] - at[2]),
                                                      static_cast<float>(point[0] - at[0]));
            const float angles[4] = {0, heading, 0, 0};
            bot->setOrientation(angles);
            if (auto* field = dynamic_cast<CBotFieldController*>(bot->getActiveController()))
                if (CBFGlobalTask* task = field->getGlobalTask())
                {
                    // For a distance of 30 this lies between -7.5 and -30.
                    const double run = -(kRunLeast + randomUnit() * kRunRandomScale) * m_fDistanceToRun;
                    task->startJob(m_pOwner->getGID(), static_cast<float>(run), true, nullptr);
                    task->setHurry(true);
                }
        }
    }
    // Counted even when no bot was made, as on a replica or too far from the ground, so that the
    // sequence moves on to the next one.
    ++m_iEscaped;
    m_iDelay = core::limitedInt(std::floor(randomUnit() * kMaxBotDelay / 32767.0), 0, kMaxBotDelay, 0);
}
} // namespace SimulationSystem
