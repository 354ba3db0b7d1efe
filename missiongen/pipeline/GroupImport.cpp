// Group import: every phase's chosen block read into its group, with its
// indices from 1 and its coordinates relative to its reference point.
#include "missiongen/base/GeneratorLog.h"
#include "missiongen/pipeline/MissionGenerator.h"
#include "missiongen/reader/ParameterReader.h"

namespace MissionGeneratorSpace
{
namespace
{
constexpr std::u16string_view kWaypointToken = u"$waypoint_";
constexpr size_t kShortestWaypointToken = 16;

// Shifts the direct children onto the reference point and takes the
// group's extent from it.
void applyReferencePoint(Phase& phase, PropertyNode& group)
{
    PropertyNode* reference = group.findChild("MCU_H_ReferencePoint");
    if (!reference)
        return;
    float rx = 0.0f;
    float ry = 0.0f;
    float rz = 0.0f;
    reference->getPosition(rx, ry, rz);
    for (const auto& child : group.children())
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        child->getPosition(x, y, z);
        child->setPosition(x - rx, y - ry, z - rz);
    }
    auto extent = [reference](const char* name) {
        return reference->hasProperty(name) ? static_cast<float>(reference->getDouble(name)) : 1.0f;
    };
    phase.width = extent("Right") + extent("Left");
    phase.length = extent("Backward") + extent("Forward");
}
} // namespace

bool MissionGenerator::importGroups()
{
    for (const auto& [name, phase] : m_template->phases())
    {
        if (!phase->chooseBlock())
        {
            mgen_Log("[core]:error: cannot assign block for phase\n");
            return false;
        }
        const Block* block = phase->getChosenBlock();
        if (!block)
        {
            mgen_Log("[core]:error: block is not set\n");
            return false;
        }
        ParameterFile file;
        openParameterFile(file, block->getPath());
        std::unique_ptr<PropertyNode> tree = readParameterTree(file);
        if (!tree)
        {
            mgen_Log("[core]:error: failed to import group '%s'\n", block->getPath().c_str());
            continue;
        }
        phase->setGroup(std::move(tree));
        PropertyNode& group = *phase->getGroup();
        mgen_Log("[core]: imported group for phase %s (%s)\n", phase->getBaseName().c_str(), block->getPath().c_str());
        group.readLinks();
        group.readPositions();
        group.normalizeIndices();
        applyReferencePoint(*phase, group);
        if (m_iMode > 0)
            group.removeDescendants("MCU_H_ReferencePoint", nullptr);
    }
    return true;
}

void MissionGenerator::substituteWaypointTokens(std::u16string& text) const
{
    size_t at = text.find(kWaypointToken);
    while (at != std::u16string::npos)
    {
        at = text.find(kWaypointToken, replaceWaypointToken(text, at));
    }
}

size_t MissionGenerator::replaceWaypointToken(std::u16string& text, size_t position) const
{
    // A token left as it is must not be found again: the scan goes on after it.
    if (position > text.size() || text.size() - position < kShortestWaypointToken)
        return position + kWaypointToken.size();
    text.erase(position, kWaypointToken.size());
    int32_t slot = 0;
    size_t digits = 0;
    while (digits < 2 && position + digits < text.size() && text[position + digits] >= u'0' &&
           text[position + digits] <= u'9')
    {
        slot = slot * 10 + (text[position + digits] - u'0');
        ++digits;
    }
    const size_t desc = text.find(u"_desc", position);
    if (slot <= 12 && desc != std::u16string::npos)
    {
        // The description is not scanned again: it may hold a token itself.
        const std::u16string& description = m_routePointDescriptions[static_cast<size_t>(slot)];
        text.replace(position, desc + 5 - position, description);
        return position + description.size();
    }
    return position;
}

PropertyNode* MissionGenerator::resolveMissionObject(PropertyNode* group, int32_t index)
{
    PropertyNode* node = group ? group->findByIndex(index) : nullptr;
    if (!node)
        return nullptr;
    if (node->name().rfind("MCU_", 0) != 0)
    {
        mgen_Log("[core]:warning: object with index %d is not MCU (got: %s)\n", index, node->name().c_str());
        return node;
    }
    if (node->name() != "MCU_TR_Entity")
        return node;
    if (node->misObjId() == PropertyNode::kNoLink)
    {
        mgen_Log("[core]:error: MCU_TR_Entity (index = %d) has wrong MisObjID\n", index);
        return nullptr;
    }
    PropertyNode* object = group->findByIndex(node->misObjId());
    if (!object)
    {
        mgen_Log("[core]:error: MCU_TR_Entity (index = %d), MisObjID = %d is wrong\n", index, node->misObjId());
        return nullptr;
    }
    return object;
}
} // namespace MissionGeneratorSpace
