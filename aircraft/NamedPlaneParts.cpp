/*
 * Turns an aircraft type's part table into a map from convex name to part, and answers lookups in
 * that map. Table rows are checked and repaired as they are constructed; buildPlaneCollisionMap
 * then compares the hit convexes with the table in both directions and fills the caller's map,
 * which findPlanePart reads afterwards. Mismatches are reported but don't stop the build, so a
 * lookup can still meet a missing name. Engine numbers come from the propeller convex names alone,
 * without the map.
 */
#include "aircraft/NamedPlaneParts.h"

#include "aircraft/PlaneMessages.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"

#include "platform/physics/DebugInfo.h"

#include <cstdio>
#include <cstring>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

SNamedPlanePart::SNamedPlanePart(const char* partName, int32_t item, int32_t zone, bool flag, int32_t material,
                                 int32_t material2, double weight)
    : SPlanePart{item, zone, flag, material, material2, weight}, name(partName)
{
    // The first broken rule is reported and repaired; the checks end there.
    auto refuse = [](int32_t code) {
        CDebugInfo::errorMessage(code, true, true, __LINE__, PlaneFunction::kNamedPart, "%s",
                                 PlaneText::kInvalidParameters);
    };
    // Materials 3 and 3 with weight 0.6 become 3 and 0 with 1.0: the weight goes back together
    // with the second material, since a single material takes all the hits. Two zeros are allowed,
    // as internal parts have them.
    if (materialType == materialType2 && materialType != 0)
    {
        refuse(PlaneResult::kBadParameter);
        materialType2 = 0;
        materialWeight = 1.0;
    }
    else if (materialType == 0 && materialType2 != 0)
    {
        refuse(PlaneResult::kBadParameter);
        materialType2 = 0;
        materialWeight = 1.0;
    }
    else if (materialWeight < 0 || materialWeight > 1)
    {
        refuse(PlaneResult::kOutOfRange);
        materialWeight = 1.0;
    }
    else if (materialType2 != 0 && materialWeight == 1.0)
    {
        refuse(PlaneResult::kBadParameter);
        // Two materials with weight 1.0 would leave the second one without a hit, so both get an
        // equal share.
        materialWeight = 0.5;
    }
    else if (materialType2 == 0 && materialWeight < 1.0)
    {
        refuse(PlaneResult::kBadParameter);
        materialWeight = 1.0;
    }
}

void buildPlaneCollisionMap(const std::vector<std::string>& hitConvexNames, const SNamedPlanePart* table,
                            int32_t tableIndex, const char* className, TPlaneCollisionMap& map)
{
    const char* const function = PlaneFunction::kInitCollisionMap;
    // Every hit convex against the whole table: the first row of its name
    // goes into the map, every further row is a doubled table entry.
    for (const std::string& convex : hitConvexNames)
    {
        bool found = false;
        for (const SNamedPlanePart* row = table; row->name; ++row)
        {
            if (convex != row->name)
                continue;
            if (!found)
            {
                // The cast drops the name, which the map holds as its key. When the hit model has
                // a name twice, emplace keeps the first entry.
                map.emplace(convex, static_cast<const SPlanePart&>(*row));
                found = true;
            }
            else
                CDebugInfo::errorMessage(PlaneResult::kDuplicate, true, true, __LINE__, function,
                                         PlaneText::kDuplicateInTable, tableIndex, className, convex.c_str());
        }
        if (!found)
            CDebugInfo::errorMessage(PlaneResult::kNotFound, true, true, __LINE__, function, PlaneText::kMissingInTable,
                                     convex.c_str(), tableIndex, className);
    }
    // Every row against the hit convexes: a name given twice, or not at all.
    for (const SNamedPlanePart* row = table; row->name; ++row)
    {
        int32_t count = 0;
        // A name met three times leaves count at 3 and gives two reports, one for each repeat.
        for (const std::string& convex : hitConvexNames)
            if (convex == row->name && ++count > 1)
                CDebugInfo::errorMessage(PlaneResult::kDuplicate, true, true, __LINE__, function,
                                         PlaneText::kDuplicateInHitConvices, className, row->name);
        if (count == 0)
            CDebugInfo::errorMessage(PlaneResult::kNotFound, true, true, __LINE__, function,
                                     PlaneText::kMissingInHitConvices, row->name, tableIndex, className);
    }
}

bool findPlanePart(const char* modelName, const TPlaneCollisionMap& map, const char* convexName, SPlanePart& out)
{
    const auto found = map.find(convexName ? convexName : "");
    if (found == map.end())
    {
        CDebugInfo::errorMessage(PlaneResult::kAbsent, true, true, __LINE__, PlaneFunction::kGetPlanePart,
                                 PlaneText::kConvexAbsent, convexName ? convexName : "", modelName ? modelName : "");
        out = kAbsentPlanePart;
        return false;
    }
    out = found->second;
    // Both failures return false, but out tells them apart: item -1 for a name missing from the
    // map, -2 for a part that takes no hits.
    return !(out == kNotAPlanePart);
}

bool findPlanePart(const char* modelName, const TPlaneCollisionMap& map, const Collision::CConvexInstance* instance,
                   SPlanePart& out)
{
    if (!instance || !instance->getConvex())
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, PlaneFunction::kGetPlanePart, "%s",
                                 PlaneText::kConvexNull);
        return false;
    }
    return findPlanePart(modelName, map, instance->getConvex()->getName().c_str(), out);
}

int32_t getEngineNumberByPartName(const char* name)
{
    if (!name)
        return 0;
    char buffer[128];
    auto matches = [&](int written) { return written > 0 && std::strcmp(buffer, name) == 0; };
    for (int32_t e = 0; e < 4; ++e)
    {
        // This form counts engines from 0 and the next one from 1: with e = 2 the matches are
        // Eng2_Spin0 and ~eng03_scr3, and both give 3.
        if (matches(std::snprintf(buffer, sizeof buffer, "Eng%i_Spin0", e)))
            return e + 1;
        if (matches(std::snprintf(buffer, sizeof buffer, "~eng0%i_scr%i", e + 1, e + 1)))
            return e + 1;
        // Blades are numbered from 1 to 7, so Eng0_Blade0 and Eng0_Blade8 give 0.
        for (int32_t blade = 1; blade <= 7; ++blade)
            if (matches(std::snprintf(buffer, sizeof buffer, "Eng%i_Blade%i", e, blade)))
                return e + 1;
    }
    return 0;
}
} // namespace SimulationSystem
