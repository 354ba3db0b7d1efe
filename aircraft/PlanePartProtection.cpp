/*
 * Reads the armour of an aircraft's parts from a configuration into a map by part name, and picks
 * the protection of a part from the direction of an explosion. The reader makes one record per
 * matching block and passes the nested box to a helper, which turns the cone angles into cosines.
 * The lookup compares those cosines directly with dot products, so a hit needs no trigonometry.
 * Bad entries are reported and reading goes on, so a record may keep some of its defaults.
 */
#include "aircraft/PlanePartProtection.h"

#include "aircraft/PlaneMessages.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Kestrin.h"

#include <cmath>
#include <string>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
constexpr const char kProtectionBlock[] = "PlanePartProtection";
constexpr const char kBoxBlock[] = "SphereHitProtectionBox";
// The order here is the index into ExplosionHitProtectionBox. Sides come in pairs, one pair per
// axis, and getBoxProtection computes 2 * axis or 2 * axis + 1, so reordering the keys would swap
// the armour of sides.
constexpr const char* kBoxKeys[kProtectionBoxSides] = {"BackArmor:1",   "FrontArmor:1", "BottomArmor:1",
                                                        "TopArmor:1",    "LeftArmor:1",  "RightArmor:1"};
// In the order of axisCos and of the rows of axes passed to getBoxProtection: longitudinal,
// vertical, lateral.
constexpr const char* kAngleNames[3] = {"AngleBackFrontAxis", "AngleBottomTopAxis", "AngleSideAxis"};
constexpr float kMaxConeAngle = 90;

// Overwrites just the sides and angles that the box gives validly. Sides left out stay at -1 and
// angles left out stay at cosine 0, a cone of 90 degrees.
void readBox(const CFGREADER& box, const char* file, const std::string& part, SPlanePartProtection& out)
{
    const char* const function = PlaneFunction::kInitPartsProtection;
    out.hasBox = true;
    for (int32_t i = 0; i < box.GetAllVars(); ++i)
    {
        bool known = false;
        for (int32_t side = 0; side < kProtectionBoxSides && !known; ++side)
        {
            // GetVarID and GetBlockID give 0 for a match, so a non-zero result means another key.
            if (box.GetVarID(i, kBoxKeys[side]) != 0)
                continue;
            // Set before the value is checked, so that a bad value is reported once for its range
            // and not again as an unknown variable.
            known = true;
            const float value = box.GetVar(i)->apVal[0]->F;
            if (value >= 0)
                out.ExplosionHitProtectionBox[side] = value;
            else
                CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                         PlaneText::kProtectionBoxNegative, file, part.c_str(), side, side,
                                         static_cast<double>(value));
        }
        for (int32_t axis = 0; axis < 3 && !known; ++axis)
        {
            const std::string key = std::string(kAngleNames[axis]) + ":1";
            if (box.GetVarID(i, key.c_str()) != 0)
                continue;
            known = true;
            const float value = box.GetVar(i)->apVal[0]->F;
            // The cosine falls as the angle grows: 0 degrees gives 1, 60 gives 0.5 and 90 about 0.
            // Angles beyond 90 would give negative cosines, which any direction meets.
            if (value >= 0 && value <= kMaxConeAngle)
                out.axisCos[axis] = std::cos(static_cast<float>(value * Kestrin::g_DegToRad));
            else
                CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                         PlaneText::kProtectionAngleOutOfRange, file, part.c_str(), kAngleNames[axis],
                                         kAngleNames[axis], static_cast<double>(value));
        }
        if (!known)
            CDebugInfo::errorMessage(PlaneResult::kUnknownEntry, true, true, __LINE__, function,
                                     PlaneText::kProtectionBoxUnknownVariable, file, part.c_str());
    }
}

// One non-negative value of a "name:1" key into field, else reported.
void readArmour(const CFGVARIABLE& var, const char* text, const char* file, const std::string& part, float& field)
{
    const float value = var.apVal[0]->F;
    if (value >= 0)
        field = value;
    else
        CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, PlaneFunction::kInitPartsProtection,
                                 text, file, part.c_str(), static_cast<double>(value));
}
} // namespace

// Faults are reported with the part name read so far, so an entry placed before PartName is
// reported without one.
void readPlanePartsProtection(const CFGREADER& config, TPlanePartProtectionMap& out)
{
    const char* const function = PlaneFunction::kInitPartsProtection;
    const char* const file = config.GetFileName();
    for (int32_t b = 0; b < config.GetAllBlocks(); ++b)
    {
        if (config.GetBlockID(b, kProtectionBlock) != 0)
            continue;
        const CFGREADER* block = config.GetBlock(b);
        if (!block)
        {
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                     PlaneText::kProtectionBlockNull, file);
            continue;
        }
        SPlanePartProtection record;
        std::string part;
        for (int32_t i = 0; i < block->GetAllVars(); ++i)
        {
            const CFGVARIABLE& var = *block->GetVar(i);
            if (block->GetVarID(i, "PartName:1") == 0)
                part = var.apVal[0]->Text;
            else if (block->GetVarID(i, "DirectHitArmor:1") == 0)
                readArmour(var, PlaneText::kProtectionDirectNegative, file, part, record.DirectHitArmor);
            else if (block->GetVarID(i, "SphereHitProtection:1") == 0)
                readArmour(var, PlaneText::kProtectionSphereNegative, file, part, record.SphereHitProtection);
            else
                CDebugInfo::errorMessage(PlaneResult::kUnknownEntry, true, true, __LINE__, function,
                                         PlaneText::kProtectionUnknownVariable, file, part.c_str());
        }
        // Variables are read before the nested blocks, so box messages can name the part wherever
        // PartName stands among the variables.
        int32_t boxes = 0;
        for (int32_t i = 0; i < block->GetAllBlocks(); ++i)
        {
            const CFGREADER* box = block->GetBlock(i);
            if (block->GetBlockID(i, kBoxBlock) != 0)
            {
                CDebugInfo::errorMessage(PlaneResult::kUnknownEntry, true, true, __LINE__, function,
                                         PlaneText::kProtectionUnknownBlock, file, part.c_str());
                continue;
            }
            if (!box)
            {
                CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                         PlaneText::kProtectionBoxNull, file, part.c_str());
                continue;
            }
            // A second box is reported but still read over the first: its valid values replace
            // those of the first, and the others remain.
            if (++boxes > 1)
                CDebugInfo::errorMessage(PlaneResult::kDuplicate, true, true, __LINE__, function,
                                         PlaneText::kProtectionBoxDuplicate, file, part.c_str());
            readBox(*box, file, part, record);
        }
        // emplace does not replace an existing key, so a later block with the same name is dropped
        // without a message.
        out.emplace(part, record);
    }
}

// Cones are tried in the order longitudinal, vertical, lateral, and the first that holds the
// direction decides, even where cones overlap. With cosines of 0.5 and aircraft axes along the
// world's, direction (4, 3, 0) becomes (0.8, 0.6, 0); 0.8 >= 0.5 picks index 0, the back, though
// the vertical cone holds it too.
float getBoxProtection(const SPlanePartProtection& protection, const float direction[3], const double axes[3][3])
{
    float d[3] = {direction[0], direction[1], direction[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A zero vector is left as it is to avoid dividing by zero; its dot products are then 0.
    if (length > 0)
        for (float& c : d)
            c /= length;
    for (int32_t i = 0; i < 3; ++i)
    {
        const float dot = static_cast<float>(d[0] * axes[i][0] + d[1] * axes[i][1] + d[2] * axes[i][2]);
        if (!(std::fabs(dot) >= protection.axisCos[i]))
            continue;
        // A positive dot means fragments moving along the axis, so they strike the side behind it:
        // moving forward hits the back. A side that was not given falls back to
        // SphereHitProtection at once, without trying the remaining cones.
        const float value = protection.ExplosionHitProtectionBox[dot > 0 ? 2 * i : 2 * i + 1];
        return value >= 0 ? value : protection.SphereHitProtection;
    }
    return protection.SphereHitProtection;
}
} // namespace SimulationSystem
