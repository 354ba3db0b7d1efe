/*
 * Does the work behind the generator's stage calls: the overrides of GenerationRun forward to free
 * functions, which read and change the MissionGenerator they are given. performActions walks the
 * template's rules and lets them change the property nodes of their phases, while mergeGeometry
 * places the phase groups and measures the mission around them. setCareerVariables runs the career
 * assembly and logs what the parameter tree holds afterwards. A rule that cannot be applied is
 * logged and passed over rather than stopping the run.
 */
#include "missiongen/entry/GenerationRun.h"

#include "missiongen/actions/ModelActions.h"
#include "missiongen/actions/PropertyActions.h"
#include "missiongen/base/GeneratorLog.h"
#include "missiongen/data/DefinitionLines.h"
#include "platform/common/Packages.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace MissionGeneratorSpace
{
namespace
{
constexpr const char* kPresetDescription = "MCU_H_PresetDescription";
constexpr int32_t kLoggedNames = 40;

// The squadron roles in the order the career variables are logged, with
// their slot counts.
struct LoggedRole
{
    // Goes unchanged into the logged variable prefix: "fighter" gives
    // "$by_friendly_fighter_squadron_" with 3 slots, so the spelling here is part of the key.
    const char* word;
    int32_t slots;
};
constexpr LoggedRole kLoggedRoles[] = {
    {"fighter", 3},           {"bomber", 2},         {"recon", 2},         {"transport", 2},
    {"attack", 2},            {"heavy_fighter", 2},  {"light_bomber", 2},  {"communication", 2},
    {"frontline_spotter", 2}, {"night_fighter", 2},  {"jet_fighter", 2},   {"jet_bomber", 2},
    {"night_bomber", 2},      {"night_lignt_bomber", 2},
};

// The mark counts anywhere in the name, but the exemption needs the exact name:
// "MCU_H_PresetDescription2" would still be a helper.
bool isHelper(const std::string& name)
{
    return name.find("MCU_H_") != std::string::npos && name != kPresetDescription;
}

void runDynamicRule(MissionGenerator& generator, ActionRule& rule, Phase& phase, PropertyNode& group)
{
    const std::string& setName = rule.getObjectName();
    const std::string& phaseName = phase.getName();
    PropertyNode* dynamic = nullptr;
    // Direct children only, and the first set of that name wins; a second one with the same name
    // is never reached.
    for (const auto& child : group.children())
        if (child->name() == "MCU_H_Dynamic" && child->getString("Name") == setName)
        {
            dynamic = child.get();
            break;
        }
    if (!dynamic)
    {
        mgen_Log("[actions]:error: '%s' has no MCU_H_Dynamic named %s\n", phaseName.c_str(), setName.c_str());
        return;
    }
    mgen_Log("[actions]: processing dynamic property '%s' in '%s'\n", setName.c_str(), phaseName.c_str());
    // A rule without an action counts as not batched and takes the one-by-one path below.
    const bool batch = rule.getAction() && rule.getAction()->isBatchAction();
    std::vector<PropertyNode*> batchNodes;
    // The list is copied: an action may change the helper's lists.
    const std::vector<int32_t> targets(dynamic->targets().begin(), dynamic->targets().end());
    for (int32_t index : targets)
    {
        // An index that resolves to nothing costs only itself: it is logged and the remaining
        // targets are still handled.
        PropertyNode* node = generator.resolveMissionObject(&group, index);
        if (!node)
        {
            mgen_Log("[actions]:error: index %d points to nowhere\n", index);
            continue;
        }
        if (batch)
            batchNodes.push_back(node);
        else
            rule.runOnObject(generator.getParameters(), phase, *node, false, generator);
    }
    // A batch whose targets all failed to resolve makes no call, so an action never gets an empty
    // list from here.
    if (batch && !batchNodes.empty())
        rule.runOnObjects(generator.getParameters(), phase, batchNodes, false, generator);
}
} // namespace

void GenerationRun::runCareerStep(MissionGenerator& generator, const std::string& careerFile,
                                  const std::string& aliveAces)
{
    setCareerVariables(generator, careerFile, aliveAces);
}

void GenerationRun::clearUniqueModelPools()
{
    // The qualification matters: inside the class the bare name finds this member first, and the
    // call would recurse without end.
    MissionGeneratorSpace::clearUniqueModelPools();
}

bool GenerationRun::runActions(MissionGenerator& generator)
{
    return performActions(generator);
}

void GenerationRun::mergeGroups(MissionGenerator& generator)
{
    mergeGeometry(generator);
}

bool performActions(MissionGenerator& generator)
{
    for (const auto& rule : generator.getTemplate().rules())
    {
        // Comes before the phase checks, so a rule that is skipped below resets the value too.
        resetSharedRandom();
        const std::string& phaseName = rule->getPhaseName();
        Phase* phase = generator.findPhase(phaseName);
        if (!phase)
        {
            mgen_Log("[actions]: error: phase name '%s' for action is unknown\n", phaseName.c_str());
            continue;
        }
        if (!phase->enabled)
        {
            mgen_Log("[actions]: skipping removed by randomizer phase '%s'\n", phaseName.c_str());
            continue;
        }
        PropertyNode* group = phase->getGroup();
        if (!group)
        {
            mgen_Log("[actions]:error: '%s' has no assigned property set\n", phaseName.c_str());
            continue;
        }
        if (!rule->getObjectName().empty())
        {
            runDynamicRule(generator, *rule, *phase, *group);
            continue;
        }
        // The children are taken first: an action may add nodes to the group.
        std::vector<PropertyNode*> children;
        for (const auto& child : group->children())
            children.push_back(child.get());
        // The pointers do not own the nodes, so an action may mark a child removed but must not
        // free it during this loop. The mark is tested just before each call, which means a child
        // removed through an earlier one is passed over.
        for (PropertyNode* child : children)
            if (!child->removed() && !isHelper(child->name()))
                rule->runOnObject(generator.getParameters(), *phase, *child, true, generator);
    }
    return true;
}

// Works in two passes, because the radius can only be measured once all groups are placed and the
// centre is final.
void mergeGeometry(MissionGenerator& generator)
{
    float sumX = 0.0f, sumY = 0.0f, sumZ = 0.0f;
    // The limits start inside out, so the first counted object replaces both ends of each axis.
    // This holds for coordinates within 1e8 either way.
    float minX = 1e8f, minY = 1e8f, minZ = 1e8f;
    float maxX = -1e8f, maxY = -1e8f, maxZ = -1e8f;
    int count = 0;
    std::vector<PropertyNode*> groups;
    for (const auto& [name, phase] : generator.getTemplate().phases())
    {
        PropertyNode* group = phase->getGroup();
        if (!phase->enabled || !group)
            continue;
        // Listed before the location is checked: a group without a location is neither placed nor
        // counted in the box, yet it still widens the radius and loses its name marks below.
        groups.push_back(group);
        const LocationRecord* location = phase->getLocation();
        if (!location)
        {
            mgen_Log("Phase %s, location is not set\n", name.c_str());
            continue;
        }
        generator.placeGroup(*phase, *group, location);
        mgen_Log("Phase %s, location = %s (%4.2f, %4.2f, %4.2f)\n", name.c_str(), location->displayName(),
                 location->x, location->y, location->z);
        count += group->accumulateBounds(sumX, sumY, sumZ, minX, minY, minZ, maxX, maxY, maxZ);
    }
    float centre[3] = {0.0f, 0.0f, 0.0f};
    // The mission's present centre is the fallback when no object was counted; the inside-out
    // limits must not be used then.
    generator.getMissionGeometry(centre[0], centre[1], centre[2]);
    if (count > 0)
    {
        // The middle of the box, not the average position: x from 1000 to 5000 gives 3000, however
        // many objects crowd at one end.
        centre[0] = (minX + maxX) * 0.5f;
        centre[1] = (minY + maxY) * 0.5f;
        centre[2] = (minZ + maxZ) * 0.5f;
    }
    // Starts from the radius already set, so this step can enlarge it but never shrink it.
    float radius = generator.getMissionRadius();
    for (PropertyNode* group : groups)
        radius = std::max(radius, std::sqrt(group->maxDistanceSq(centre[0], centre[1], centre[2])));
    generator.setMissionGeometry(centre[0], centre[1], centre[2], radius);
    mgen_Log("[merge]: mission geometry center = (%4.2f, %4.2f, %4.2f), radius = %4.2f\n", centre[0], centre[1],
             centre[2], radius);
    // Comes last because accumulateBounds tells the uncounted objects by this very prefix.
    for (PropertyNode* group : groups)
        group->stripValuePrefix("Name", "NOCUT");
}

void checkSkinAndNameLists(const MissionGenerator& generator)
{
    const PropertyNode* parameters = generator.getParameters();
    const std::string folder = parameters && parameters->hasProperty("$tvd") ? parameters->getString("$tvd")
                                                                             : std::string(kDefaultBaseFolder);
    // The result is dropped on purpose: the call is made for the log line about a file that does
    // not open.
    for (const DefinitionFile& list : {kSkinsFile, kPilotNamesFile})
        openDefinitionFile(folder, list);
}

void setCareerVariables(MissionGenerator& generator, const std::string& databasePath, const std::string& aliveAces)
{
    checkSkinAndNameLists(generator);
    generator.assembleCareer(databasePath, aliveAces);
    // Fetched after the assembly, so the log shows the values it left behind.
    const PropertyNode* parameters = generator.getParameters();
    mgen_Log("-------------Career Variables-----------------\n");
    // The temporary string lives until the mgen_Log call returns, so its c_str() is valid there.
    // Without a parameter tree the values are logged empty.
    for (const char* key :
         {"$by_player_squadron", "$by_player_squadron_script", "$by_player_squadron_skin", "$by_player_squadron_name"})
        mgen_Log("%s = %s\n", key, parameters ? parameters->getString(key).c_str() : "");
    // Two sides times 14 roles give 28 prefixes, logged side by side in table order.
    for (const char* side : {"friendly", "enemy"})
        for (const LoggedRole& role : kLoggedRoles)
            generator.logSquadronVariables(std::string("$by_") + side + "_" + role.word + "_squadron_", role.slots,
                                           kLoggedNames);
    mgen_Log("----------End of Career Variables-------------\n");
}
} // namespace MissionGeneratorSpace
