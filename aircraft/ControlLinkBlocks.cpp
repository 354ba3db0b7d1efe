/*
 * Reads the damageable control links of an aircraft and adds them to its control system.
 * readControlSystemLinks walks the matching top-level blocks, maps each inner block's name to a
 * surface kind and passes it to readSurface, which turns the lines into link descriptions. The hit
 * convex named in a line is resolved through the collision map to a part index and zone. Faults
 * are reported and skipped at the smallest level possible, and nothing is returned, so the caller
 * cannot tell a partial result from a full one.
 */
#include "aircraft/ControlLinkBlocks.h"

#include "aircraft/PlaneMessages.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/ControlSystem.h"
#include "platform/physics/DebugInfo.h"

#include <cstdlib>
#include <string>

namespace SimulationSystem
{
using Kestrin::CControlSystem;
using Kestrin::CDebugInfo;

namespace
{
constexpr const char kLinksBlock[] = "CONTROL_SYSTEM_DM";
// readSurface reads apVal[0] to apVal[5] with no count check of its own, so the 6 in this key has
// to agree with the number of values it uses.
constexpr const char kLinkKey[] = "Link:6";
// File units of a link's numbers: mm and per cent.
constexpr double kDiameterScale = 0.001;
// Turns per cent into a fraction: 75 in the file becomes 0.75.
constexpr double kShareScale = 0.01;

// The surface names as one name list of the reader.
const SCFGList& surfaceList()
{
    // Built once, on the first call. The names are joined in the order of sControlSurfaceNames,
    // because the position found in this list is used directly as the surface kind and as an index
    // into that array.
    static const SCFGList list([] {
        std::string names;
        for (const char* name : CControlSystem::sControlSurfaceNames)
        {
            // Puts a separator before each name but the first, giving the form "a;b;c".
            if (!names.empty())
                names += ';';
            names += name;
        }
        return names;
    }().c_str());
    return list;
}

void readSurface(const CFGREADER& surface, int32_t kind, const std::string& file, CControlSystem& controls,
                 const TPlaneCollisionMap& collisionMap)
{
    const char* const function = PlaneFunction::kInitControlSystemLinksDM;
    const char* const name = CControlSystem::sControlSurfaceNames[kind];
    // A title that does not start with a number gives 0, which passes as a valid id.
    const int32_t id = std::atoi(surface.GetParam());
    // A bad surface id drops the whole block, since each of its links would carry that id; the
    // faults below drop a single line.
    if (id < 0)
    {
        CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                 PlaneText::kLinksNegativeId, file.c_str(), kLinksBlock, name, id);
        return;
    }
    for (int32_t i = 0; i < surface.GetAllVars(); ++i)
    {
        if (surface.GetVarID(i, kLinkKey) != 0)
        {
            CDebugInfo::errorMessage(PlaneResult::kUnknownEntry, true, true, __LINE__, function,
                                     PlaneText::kLinksBadVariable, file.c_str(), kLinksBlock, name, id, i + 1);
            continue;
        }
        const CFGVARIABLE& var = *surface.GetVar(i);
        CControlSystem::SControlLinkDescription link;
        link.m_iSurfaceKind = kind;
        link.m_iSurfaceId = id;
        link.m_iGroupId = var.apVal[0]->I;
        link.m_iLineId = var.apVal[1]->I;
        link.m_sConvexName = var.apVal[2]->Text;
        // The checks run in the order convex, group, line, and the first failure ends the line. A
        // link with an unknown convex and a negative group is therefore reported only for the
        // convex.
        const auto part = collisionMap.find(link.m_sConvexName);
        if (part == collisionMap.end())
        {
            CDebugInfo::errorMessage(PlaneResult::kAbsent, true, true, __LINE__, function, PlaneText::kLinksNoConvex,
                                     file.c_str(), kLinksBlock, name, id, link.m_sConvexName.c_str());
            continue;
        }
        if (link.m_iGroupId < 0)
        {
            CDebugInfo::errorMessage(PlaneResult::kAbsent, true, true, __LINE__, function,
                                     PlaneText::kLinksNegativeGroup, file.c_str(), kLinksBlock, name, id,
                                     link.m_iGroupId);
            continue;
        }
        if (link.m_iLineId < 0)
        {
            CDebugInfo::errorMessage(PlaneResult::kAbsent, true, true, __LINE__, function,
                                     PlaneText::kLinksNegativeLine, file.c_str(), kLinksBlock, name, id,
                                     link.m_iLineId);
            continue;
        }
        // The iterator can be used here because a name missing from the map has already left the
        // loop.
        link.m_iPartIndex = part->second.itemIdx;
        link.m_iPartZone = part->second.zoneIdx;
        // A cable of 8 mm is stored as 0.008. Neither the diameter nor the two shares is
        // range-checked in this function.
        link.m_dDiameter = var.apVal[3]->F * kDiameterScale;
        link.m_dAuthority = var.apVal[4]->F * kShareScale;
        link.m_dResidualStrength = var.apVal[5]->F * kShareScale;
        // A refusal is reported with the converted numbers, so the message shows 0.008 where the
        // file has 8.
        if (controls.addDamageableLink(link) != 0)
            CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                     PlaneText::kLinksNotAdded, file.c_str(), kLinksBlock, name, id, i + 1,
                                     link.m_iGroupId, link.m_iLineId, link.m_sConvexName.c_str(), link.m_dDiameter,
                                     link.m_dAuthority, link.m_dResidualStrength);
    }
}
} // namespace

void readControlSystemLinks(const CFGREADER& config, CControlSystem& controls, const TPlaneCollisionMap& collisionMap)
{
    const char* const function = PlaneFunction::kInitControlSystemLinksDM;
    const std::string file = config.GetFileName();
    for (int32_t b = 0; b < config.GetAllBlocks(); ++b)
    {
        // Blocks of other names are passed over without a message. Several blocks of this name are
        // all read, whereas findTopLevelBlock refuses duplicates.
        if (config.GetBlockID(b, kLinksBlock) != 0)
            continue;
        const CFGREADER* block = config.GetBlock(b);
        if (!block)
        {
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                     PlaneText::kLinksBlockNull, file.c_str(), kLinksBlock);
            continue;
        }
        // Stray variables are reported, but the surfaces of the block are still read.
        if (block->GetAllVars() > 0)
            CDebugInfo::errorMessage(PlaneResult::kUnknownEntry, true, true, __LINE__, function,
                                     PlaneText::kLinksUnknownVariable, file.c_str(), kLinksBlock);
        for (int32_t s = 0; s < block->GetAllBlocks(); ++s)
        {
            const CFGREADER* surface = block->GetBlock(s);
            const int32_t kind = block->GetBlockID(s, surfaceList());
            // The kind is tested before the null pointer because the message for a null surface
            // uses it as an index into sControlSurfaceNames.
            if (kind < 0 || kind >= CControlSystem::CONTROL_SURFACES)
            {
                CDebugInfo::errorMessage(PlaneResult::kUnknownEntry, true, true, __LINE__, function,
                                         PlaneText::kLinksUnknownBlock, file.c_str(), kLinksBlock,
                                         surface ? surface->GetName() : PlaneText::kLinksNoBlockName);
                continue;
            }
            if (!surface)
            {
                CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                         PlaneText::kLinksSurfaceNull, file.c_str(), kLinksBlock,
                                         CControlSystem::sControlSurfaceNames[kind]);
                continue;
            }
            readSurface(*surface, kind, file, controls, collisionMap);
        }
    }
}
} // namespace SimulationSystem
