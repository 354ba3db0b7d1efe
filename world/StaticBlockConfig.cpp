/*
 * Turns a block's configuration into rules per part: how strong it is, which debris it leaves and
 * which parts stand on it. Reading goes in two passes, because a dependence or debris block may
 * name a part whose own block comes later: the first collects the blocks as written, the second
 * links them through the part number. After that the lookups only read. Parts are matched by the
 * number in their shape name, and marks at the start of that name tell destructible and weak ones
 * apart.
 */
#include "world/StaticBlockConfig.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"
#include "platform/mission/DamageableStatic.h"
#include "platform/mission/Mission.h"

namespace SimulationSystem
{
namespace
{
constexpr int kMaxPartDigits = 31;

// Returns a reference, so a part without a shape needs an empty string that outlives the call. An
// empty name passes neither name test and is treated as an ordinary part.
const std::string& partName(const Collision::CConvexInstance& part)
{
    static const std::string none;
    return part.getConvex() ? part.getConvex()->getName() : none;
}

// Values of a variable as "size, path".
SStaticEmitterRef emitterOf(const CFGVARIABLE& var)
{
    SStaticEmitterRef ref;
    // Reads two values without checking; callers pass only variables matched by "staticemitter:2".
    ref.size = var.apVal[0]->F;
    ref.path = var.apVal[1]->Text;
    return ref;
}

void readSingleDebris(const CFGREADER& block, SSingleDebris& debris)
{
    debris.solidDebris = block.GetVarString("soliddebris", "");
    // The case numbers below are the positions in this list, so the two must be changed together.
    const SCFGList keys("blockref:2;addrot:1;staticemitter:2");
    for (int i = 0; i < block.GetAllVars(); ++i)
    {
        const CFGVARIABLE& var = *block.GetVar(i);
        switch (block.GetVarID(i, keys))
        {
        case 0:
        {
            const int32_t part = var.apVal[0]->I, variant = var.apVal[1]->I;
            if (part < 0)
                break; // parts are numbered from 0: no part takes this piece
            // A part appears once per piece: "3, 1" followed by "3, 2" leaves the single entry (3,
            // 2) in its first place.
            auto found = std::find_if(debris.blockRefs.begin(), debris.blockRefs.end(),
                                      [part](const auto& ref) { return ref.first == part; });
            if (found != debris.blockRefs.end())
                found->second = variant;
            else
                debris.blockRefs.emplace_back(part, variant);
            break;
        }
        case 1:
            debris.addRot = var.apVal[0]->F * Math::kRadiansPerDegreeF;
            break;
        case 2:
            debris.emitters.push_back(emitterOf(var));
            break;
        default:
            break;
        }
    }
}

void readDependance(const CFGREADER& block, std::map<int32_t, SDestroyDependance>& dependencies)
{
    // The block's parameter is the part number; text that does not start with a number reads as 0.
    const int32_t part = std::atoi(block.GetParam());
    // A second block for the same part reuses the record and replaces its values. The debris index
    // is reset here and filled in at the end of read.
    SDestroyDependance& record = dependencies[part];
    record.singleDebris = -1;
    record.destroyedBuildings = std::max(0, block.GetVarInt("DestroyedBuildings", 1));
    record.dependOn.clear();
    for (int i = 0; i < block.GetAllVars(); ++i)
    {
        if (block.GetVarID(i, "DependOn:1") != 0)
            continue;
        const int32_t other = block.GetVar(i)->apVal[0]->I;
        // A part that depended on itself would be entered among its own dependants when read links
        // the records.
        if (other != part)
            record.dependOn.push_back(other);
    }
}
} // namespace

int32_t parseNumberAfter(const char* name)
{
    if (!name)
        return -1;
    // Only the first '_' counts, and a digit must follow at once: "wall_12b" gives 12, while
    // "wall_b_3" and "wall_" give -1.
    const char* mark = std::strchr(name, '_');
    if (!mark || !std::isdigit(static_cast<unsigned char>(mark[1])))
        return -1;
    // Zero-filled with one spare place, so the digits are terminated even when all 31 are used.
    char digits[kMaxPartDigits + 1] = {};
    int n = 0;
    for (const char* p = mark + 1; n < kMaxPartDigits && std::isdigit(static_cast<unsigned char>(*p)); ++p)
        digits[n++] = *p;
    // Saturated: a run of digits past the range of an i32 is no valid part anyway.
    const long long value = std::strtoll(digits, nullptr, 10);
    return static_cast<int32_t>(std::min<long long>(value, INT32_MAX));
}

bool isDestructiblePartName(const std::string& name) { return !name.empty() && name[0] == '~'; }

// The mark is the second character, after the place of '~', so "~#glass_4" is both destructible
// and weak.
bool isWeakPartName(const std::string& name) { return name.size() > 1 && name[1] == '#'; }

// The pointer leads into blockRefs and holds only until that list changes.
const int32_t* SSingleDebris::findBlockRef(int32_t part) const
{
    for (const auto& ref : blockRefs)
        if (ref.first == part)
            return &ref.second;
    return nullptr;
}

SStaticBlockConfig SStaticBlockConfig::read(const CFGREADER& config, MissionManagerSpace::MissionManager* manager)
{
    SStaticBlockConfig out;
    out.missionManager = manager;
    // The defaults go in first; a strength pair is replaced only if the configuration has the
    // variable with two values.
    out.collisionStrength[0] = 1.0f;
    out.collisionStrength[1] = 100000.0f;
    out.collisionWeakStrength[0] = 0.05f;
    out.collisionWeakStrength[1] = 100.0f;
    if (config.GetVar("CollisionStrength", 2))
        config.GetVarFloatVector(out.collisionStrength, 2, "CollisionStrength");
    if (config.GetVar("CollisionWeakStrength", 2))
        config.GetVarFloatVector(out.collisionWeakStrength, 2, "CollisionWeakStrength");
    out.weakDurability = config.GetVarFloat("WeakDurability", 500.0f);
    out.solidDebris = config.GetVarString("soliddebris", "");
    out.destroyPenetration = config.GetVarFloat("DestroyPenetration", 0.5f);

    for (int i = 0; i < config.GetAllVars(); ++i)
        if (config.GetVarID(i, "staticemitter:2") == 0)
            out.emitters.push_back(emitterOf(*config.GetVar(i)));

    const SCFGList blocks("SolidDebrisSingle;DestroyDependance");
    for (int i = 0; i < config.GetAllBlocks(); ++i)
    {
        const CFGREADER& block = *config.GetBlock(i);
        switch (config.GetBlockID(i, blocks))
        {
        case 0:
            out.singleDebris.emplace_back();
            readSingleDebris(block, out.singleDebris.back());
            break;
        case 1:
            readDependance(block, out.dependencies);
            break;
        default:
            break;
        }
    }

    // Each part learns what stands on it, in ascending part order.
    std::vector<int32_t> parts;
    // The part numbers are listed before linking, because linking adds records for parts that had
    // no block of their own.
    for (const auto& [part, record] : out.dependencies)
        parts.push_back(part);
    for (int32_t part : parts)
    {
        const std::vector<int32_t> dependOn = out.dependencies[part].dependOn;
        // If part 5 depends on part 2, part 5 joins the dependants of record 2, which is created
        // here if needed. Destruction can then be followed upwards from the base.
        for (int32_t base : dependOn)
            out.dependencies[base].dependants.push_back(part);
    }
    for (size_t j = 0; j < out.singleDebris.size(); ++j)
        for (const auto& ref : out.singleDebris[j].blockRefs)
            out.dependencies[ref.first].singleDebris = static_cast<int32_t>(j);
    return out;
}

const float* SStaticBlockConfig::getStrength(const Collision::CConvexInstance& part) const
{
    // Points to a pair of floats inside this configuration, so it must not outlive it.
    return isWeakPartName(partName(part)) ? collisionWeakStrength : collisionStrength;
}

float SStaticBlockConfig::getPartDurability(const Collision::CConvexInstance& part, int32_t staticId) const
{
    // Weak parts are answered first, since their durability needs no mission. Other parts take
    // their static's average, or 0 without a manager or a damageable static.
    if (isWeakPartName(partName(part)))
        return weakDurability;
    if (!missionManager)
        return 0;
    const MissionManagerSpace::MDamageableStatic* target =
        MissionManagerSpace::asDamageableStatic(missionManager->getObjectByID(staticId));
    return target ? target->getAverageDurability() : 0;
}

const SSingleDebris* SStaticBlockConfig::findSingleDebris(int32_t part) const
{
    // Negative numbers mean a shape without a part number, and readSingleDebris stores none of
    // them.
    if (part < 0)
        return nullptr;
    for (const SSingleDebris& debris : singleDebris)
        if (debris.findBlockRef(part))
            return &debris;
    return nullptr;
}
} // namespace SimulationSystem
