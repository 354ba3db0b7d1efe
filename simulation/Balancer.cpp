// The coalition balancer of the dogfight (Balancer.h).
#include "simulation/Balancer.h"

#include "simulation/DFMission.h"
#include "simulation/SimulationThread.h"

#include "world/Airfield.h"

#include "objects/GameObjectFactory.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgPool.h"
#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <strings.h>

namespace SimulationSystem
{
namespace
{
// weightKey keeps at most this many bytes of a path before it is hashed.
constexpr size_t kMaxPathLength = 255;

// Brings a configured craft path to one spelling before it is hashed, so that two ways of writing
// it share one weight: "Planes\Yak.TXT" becomes "planes/yak.txt".
std::string weightKey(const char* path)
{
    std::string out = std::string(path).substr(0, kMaxPathLength);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a byte above 127 would give where char is signed.
    for (char& c : out)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

void CBalancer::configure(bool planes, bool vehicles)
{
    SSmartPtr<CFGREADER> config = CCFGPool::inst().getConfig(kConfigPath);
    configure(*config, planes, vehicles);
}

// Planes are read before tanks into one set of thresholds and one weight map. With both kinds
// wanted, the thresholds of the last matching block stand, while the weights of the blocks add up.
// Without a matching block the balancer stays unbound and step does no work.
void CBalancer::configure(const CFGREADER& config, bool planes, bool vehicles)
{
    m_bPlanes = planes;
    m_bVehicles = vehicles;
    for (const auto& [wanted, name] : {std::pair{planes, "Planes"}, std::pair{vehicles, "Tanks"}})
    {
        if (!wanted)
            continue;
        for (int i = 0; i < config.GetAllBlocks(); ++i)
        {
            const CFGREADER* block = config.GetBlock(i);
            if (!block || strcasecmp(block->GetName(), name) != 0)
                continue;
            m_iMinActivePlayers = block->GetVarInt("MinActivePlayers", 2);
            m_fPowerDiff = block->GetVarFloat("PowerDiff", 2.0f);
            m_fPowerRatio = block->GetVarFloat("PowerRatio", 1.25f);
            CSimulationThread* owner = m_owner.getOwnerThread();
            m_bBound = m_bBound || (owner && owner->getMissionManager());
            for (int v = 0; v < block->GetAllVars(); ++v)
            {
                const CFGVARIABLE* variable = block->GetVar(v);
                // A script line counts only with exactly two values, the path and the weight; a
                // path given twice keeps its last weight.
                if (!variable || strcasecmp(variable->Name, "script") != 0 || variable->AllVals != 2)
                    continue;
                const std::string path = weightKey(variable->apVal[0]->Text);
                m_Weights[CGameObjectFactory::getConfigHash(path.c_str())] = variable->apVal[1]->F;
            }
        }
    }
}

// Appends to the list without clearing it, so step calls it only while the list is empty.
void CBalancer::gatherAirfields()
{
    CSimulationThread* owner = m_owner.getOwnerThread();
    if (!owner)
        return;
    for (CPhysicsBody* body : owner->getObjectList())
    {
        const auto* airfield = dynamic_cast<const CAirfield*>(body);
        if (!airfield || body->getType() != GOT_AIRFIELD)
            continue;
        if ((m_bPlanes && airfield->getSpawnKind() == CRAFT_KIND_PLANE) ||
            (m_bVehicles && airfield->getSpawnKind() == CRAFT_KIND_VEHICLE))
            m_Airfields.push_back(body->getGID());
    }
}

// A coalition closes when it has more players than the minimum and leads by difference or by
// ratio. With the defaults, 3 players and power 1.5 against 0 close: 1.5 is not above 2, but 1.5 /
// (0 + 1) is above 1.25. The added 1 also keeps the division defined when the smallest power is 0.
std::vector<bool> CBalancer::decide(const int32_t counts[kCoalitions], const float powers[kCoalitions],
                                    const bool inPlay[kCoalitions]) const
{
    float smallest = std::numeric_limits<float>::max();
    for (int32_t c = 1; c < kCoalitions; ++c)
        if (inPlay[c])
            smallest = std::min(smallest, powers[c]);
    // No coalition takes part, so the powers are measured against zero.
    if (smallest == std::numeric_limits<float>::max())
        smallest = 0.0f;
    std::vector<bool> closed(kCoalitions, false);
    for (int32_t c = 1; c < kCoalitions; ++c)
        closed[static_cast<size_t>(c)] = counts[c] > m_iMinActivePlayers &&
                                         (powers[c] - smallest > m_fPowerDiff || powers[c] / (smallest + 1.0f) > m_fPowerRatio);
    return closed;
}

void CBalancer::step()
{
    // The counter moves on even while unbound; the work falls on steps 50, 100 and so on.
    if (++m_uSteps % kWorkPeriod != 0 || !m_bBound)
        return;
    CSimulationThread* owner = m_owner.getOwnerThread();
    if (!owner)
        return;
    if (m_Airfields.empty())
        gatherAirfields();
    int32_t counts[kCoalitions] = {};
    float powers[kCoalitions] = {};
    bool inPlay[kCoalitions] = {};
    if (MissionManagerSpace::MissionManager* manager = owner->getMissionManager())
        if (const MissionManagerSpace::Mission* mission = manager->getMission())
            for (const auto& [country, coalition] : mission->getMissionCountries())
                if (coalition >= 0 && coalition < kCoalitions)
                    inPlay[coalition] = true;
    for (CPhysicsBody* body : owner->getObjectList())
    {
        const bool kind = (m_bPlanes && body->getType() == GOT_PLANE) || (m_bVehicles && body->getType() == GOT_PHYS_PLATFORM);
        if (!kind || !(body->getInfoFlags() & BODY_INFO_PLAYER_CRAFT))
            continue;
        const int32_t coalition = m_owner.coalitionOf(body->getAttr().m_CountryID);
        if (coalition < 0 || coalition >= kCoalitions)
            continue;
        ++counts[coalition];
        const auto weight = m_Weights.find(body->getConfigHash());
        // A craft without a configured weight adds no power but still counts as a player.
        powers[coalition] += weight == m_Weights.end() ? 0.0f : weight->second;
    }
    m_Closed = decide(counts, powers, inPlay);
    for (const int32_t id : m_Airfields)
    {
        auto* airfield = dynamic_cast<CAirfield*>(owner->getObjectByGID(id));
        if (!airfield)
            continue;
        SAirfieldInfo info;
        airfield->fillAirfieldInfo(info);
        const bool matches = (m_bPlanes && info.spawnKind == CRAFT_KIND_PLANE) || (m_bVehicles && info.spawnKind == CRAFT_KIND_VEHICLE);
        if (!matches)
            continue;
        // The country is read anew at each working step, so a field that changes sides follows its
        // new coalition. The lock is written either way, which is what opens a field again;
        // coalition 0 is never locked.
        const int32_t coalition = m_owner.coalitionOf(airfield->getAttr().m_CountryID);
        airfield->setBalanceLock(coalition > 0 && coalition < kCoalitions && m_Closed[static_cast<size_t>(coalition)]);
    }
}
} // namespace SimulationSystem
