// Group import: every phase's chosen block read into its group, with its
// indices from 1 and its coordinates relative to its reference point.
#include "missiongen/base/GeneratorLog.h"
#include "missiongen/pipeline/MissionGenerator.h"
#include "missiongen/reader/ParameterReader.h"

namespace MissionGeneratorSpace
{
namespace
{
// The shortest complete token is the ten characters of "$waypoint_", one digit and the five of
// "_desc": 10 + 1 + 5 = 16.
constexpr std::u16string_view kWaypointToken = u"$waypoint_";
constexpr size_t kShortestWaypointToken = 16;
// Properties an "MCU_H_Extended" helper never hands on to its targets.
constexpr std::string_view kUnextendedNames[] = {"Name", "Index", "Targets", "Objects", "Desc", "XPos",
                                                 "YPos", "ZPos", "XOri",    "YOri",    "ZOri"};

// Names are compared whole and case-sensitively, so "XPos" is held back while a longer name that
// starts with it is passed on.
bool isUnextended(const std::string& name)
{
    for (std::string_view unextended : kUnextendedNames)
        if (name == unextended)
            return true;
    return false;
}

// The block's path up to its last '.', the whole path without one.
std::string localizationStem(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// Shifts the direct children onto the reference point and takes the
// group's extent from it.
void applyReferencePoint(Phase& phase, PropertyNode& group)
{
    // Without a reference helper the group keeps its coordinates as read, and the phase keeps the
    // width and length it had.
    PropertyNode* reference = group.findChild("MCU_H_ReferencePoint");
    if (!reference)
        return;
    // The reference position is copied out before the loop. The helper may be one of the children
    // moved below, and reading it afterwards would give 0, 0, 0.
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
    // A side the helper does not state counts as 1. With Left = 100 and no Right the width is 101,
    // and with none of the four sides the extent is 2 by 2.
    auto extent = [reference](const char* name) {
        return reference->hasProperty(name) ? static_cast<float>(reference->getDouble(name)) : 1.0f;
    };
    phase.width = extent("Right") + extent("Left");
    phase.length = extent("Backward") + extent("Forward");
}
} // namespace

// Goes through the phases whether they are enabled or not. A phase without a block ends the import
// with false, while a group that cannot be read is only logged, so true does not mean that every
// phase has a group. linkPhases skips the enabled ones that have none.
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
        // The phase owns the tree from here on and the local pointer is empty, so the work goes on
        // through the phase's own group.
        phase->setGroup(std::move(tree));
        PropertyNode& group = *phase->getGroup();
        mgen_Log("[core]: imported group for phase %s (%s)\n", phase->getBaseName().c_str(), block->getPath().c_str());
        // The renumbering must be done before the helpers are handled, because
        // importExtendedHelpers looks its targets up by index. It also gives linkPhases groups
        // that count from 1, on which its index ranges rest.
        group.readLinks();
        group.readPositions();
        group.normalizeIndices();
        applyReferencePoint(*phase, group);
        // The helper may go only now that its position and its four sides have been used. Mode 0
        // keeps it in the group.
        if (m_iMode > 0)
            group.removeDescendants("MCU_H_ReferencePoint", nullptr);
        importExtendedHelpers(group);
        importLocalizations(*phase, block->getPath());
    }
    return true;
}

// Collects the helpers first and removes them only after the last one is handled, since the list
// points into the tree. A bad target index costs only that target: the others still get the
// properties.
void MissionGenerator::importExtendedHelpers(PropertyNode& group)
{
    std::vector<PropertyNode*> helpers;
    group.collectChildren("MCU_H_Extended", helpers, false);
    for (PropertyNode* helper : helpers)
    {
        // Gathered once per helper and then given to each target, so the targets of one helper all
        // receive the same set.
        PropertyList extended;
        for (const Property& property : helper->properties())
            if (!isUnextended(property.name))
                extended.push_back(property);
        if (extended.empty())
        {
            mgen_Log("[core]:warning: MCU_H_Extended has no extended properties, ignored.\n");
            continue;
        }
        for (int32_t index : helper->targets())
        {
            // An index that names an "MCU_TR_Entity" leads on to its linked object, so the
            // properties land on the object and not on the entity.
            PropertyNode* target = resolveMissionObject(&group, index);
            if (target)
                target->copyProperties(extended, true);
            else
                mgen_Log("[core]:error: MCU_H_Extended targets to wrong index %d\n", index);
        }
    }
    if (m_iMode > 2)
        group.removeDescendants("MCU_H_Extended", nullptr);
}

void MissionGenerator::importLocalizations(Phase& phase, const std::string& blockPath)
{
    const std::string stem = localizationStem(blockPath);
    for (const char* code : kLanguageCodes)
    {
        const std::string path = stem + "." + code;
        auto file = std::make_unique<LocalizationFile>(path);
        // A language without entries leaves the phase as it is and does not touch the flag.
        if (file->entryCount() == 0)
            continue;
        // The texts put in here come from m_routePointDescriptions, which runStages fills before
        // it imports the groups. Imported earlier, the tokens would be replaced by empty texts.
        substituteWaypointTokens(file->text());
        // The entries follow the text with its descriptions in place.
        file->parse();
        phase.setLocalization(code, std::move(file));
        mgen_Log("[i18n]: localisation file '%s'.. OK\n", path.c_str());
        // One file with entries, of any phase and language, is enough to set the flag, and later
        // files without entries do not clear it.
        m_uLocalization = 1;
    }
}

void MissionGenerator::substituteWaypointTokens(std::u16string& text) const
{
    // Each round goes on from the place the replacement answers. That place lies after the token
    // or its description, or the text has become shorter, so the loop comes to an end.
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
    // Only the fixed part goes first, so that position now stands on the slot's digits.
    text.erase(position, kWaypointToken.size());
    int32_t slot = 0;
    size_t digits = 0;
    // At most two digits are read, so slot stays below 100 and cannot overflow. Both "7_desc" and
    // "07_desc" give 7.
    while (digits < 2 && position + digits < text.size() && text[position + digits] >= u'0' &&
           text[position + digits] <= u'9')
    {
        slot = slot * 10 + (text[position + digits] - u'0');
        ++digits;
    }
    const size_t desc = text.find(u"_desc", position);
    // Slots 0 to 12 are the 13 entries of the description array, so this test also guards the
    // index below.
    if (slot <= 12 && desc != std::u16string::npos)
    {
        // The description is not scanned again: it may hold a token itself.
        const std::u16string& description = m_routePointDescriptions[static_cast<size_t>(slot)];
        // The replaced stretch runs to the end of "_desc". For "03_desc" at position 20, desc is
        // 22 and 22 + 5 - 20 = 7 characters go.
        text.replace(position, desc + 5 - position, description);
        return position + description.size();
    }
    return position;
}

// Callers get the thing to change, not the reference to it. An entity is followed for one step
// only, through its MisObjID, and a broken link gives null with a log line. An unknown index gives
// null silently, so the caller has to report it.
PropertyNode* MissionGenerator::resolveMissionObject(PropertyNode* group, int32_t index)
{
    PropertyNode* node = group ? group->findByIndex(index) : nullptr;
    if (!node)
        return nullptr;
    // rfind with start 0 can match only at the beginning, which makes this a prefix test. An
    // object that is no MCU is still a valid answer, with a warning.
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
