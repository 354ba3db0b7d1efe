// Linking: global index ranges for the enabled groups, then the template's
// links from an out phase's output helper to an in phase's input helper.
#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/pipeline/MissionGenerator.h"
#include "missiongen/pipeline/NodeCollection.h"

#include <algorithm>

namespace MissionGeneratorSpace
{
namespace
{
// The two counts use different marks: helpers are known by their name alone, indexed objects by
// having an "Index" property. A helper with an index is in both counts.
uint32_t countNodes(const PropertyNode& group, bool helpersOnly)
{
    uint32_t count = 0;
    walkSubtree(group, [&](const PropertyNode& node) {
        if (helpersOnly ? node.name().rfind("MCU_H_", 0) == 0 : node.hasProperty("Index"))
            ++count;
        return true;
    });
    return count;
}

// One sibling entry under e's parent per further target of the helper.
void addTargetSiblings(PropertyNode& entry, const IdList& targets)
{
    const bool isEvent = entry.name() == "OnEvent";
    const bool isReport = entry.name() == "OnReport";
    PropertyNode* parent = entry.parent();
    // One target needs no sibling, because the entry itself serves the first. With targets 5, 8
    // and 9 the entry keeps 5 and two siblings are added for 8 and 9.
    if ((!isEvent && !isReport) || targets.size() < 2 || !parent)
        return;
    const Property* type = entry.findProperty("Type");
    const Property* command = entry.findProperty("CmdId");
    // An OnReport also needs its command, while an OnEvent does with its type alone.
    if (!type || (isReport && !command))
    {
        // Nothing to copy: the entry keeps its first target only.
        mgen_Log(isEvent ? "[mission]:error: invalid OnEvent at %s\n" : "[mission]:error: invalid OnReport at %s\n",
                 parent->name().c_str());
        return;
    }
    const std::string typeText = type->value;
    // The links are read already: the command is the entry's (shifted) field.
    const int32_t commandId = entry.cmdId() == PropertyNode::kZeroLink ? 0 : entry.cmdId();
    for (size_t n = 1; n < targets.size(); ++n)
    {
        auto sibling = std::make_unique<PropertyNode>(entry.name(), parent);
        sibling->addProperty("Type", typeText);
        if (isReport)
            sibling->addProperty("CmdId", formatInt(commandId));
        // This text is no id. The sibling gets its single target from assignTargets once it hangs
        // under the parent.
        sibling->addProperty("TarId", ":)");
        sibling->readLinks();
        // The sibling is made after linkPhases has numbered the groups, so it has to take over the
        // link index of the entry it copies.
        sibling->setLinkIndex(entry.linkIndex());
        PropertyNode* added = parent->addChild(std::move(sibling));
        added->assignTargets(IdList{targets[n]});
    }
}

// Every check that fails logs its reason and drops this one link. Nothing has been changed by
// then, and linkPhases goes on with the next link.
void applyLink(const PhaseLink& link)
{
    Phase* in = link.getInPhase();
    Phase* out = link.getOutPhase();
    if (!in || !out)
    {
        mgen_Log("[link]:error: link to unexistent phase, ignoring\n");
        return;
    }
    // A disabled phase was given no index range, so its ids still count from 1 and would clash
    // with those of other groups.
    if (!in->enabled || !out->enabled)
    {
        mgen_Log("[link]: link to randomly removed phase '%s' - '%s', ignoring\n", in->getBaseName().c_str(),
                 out->getBaseName().c_str());
        return;
    }
    PropertyNode* inGroup = in->getGroup();
    PropertyNode* outGroup = out->getGroup();
    if (!inGroup || !outGroup)
    {
        mgen_Log("[link]:warning: set is not assigned (inSet: %p, outSet: %p)\n", static_cast<void*>(inGroup),
                 static_cast<void*>(outGroup));
        return;
    }
    // Only the first gate of each side is used. A side without gates searches with an empty name.
    const std::string inGate = link.getInGates().empty() ? std::string() : link.getInGates().front();
    const std::string outGate = link.getOutGates().empty() ? std::string() : link.getOutGates().front();
    auto blockPath = [](const Phase& phase) {
        return phase.getChosenBlock() ? phase.getChosenBlock()->getPath() : std::string();
    };
    auto blockName = [](const Phase& phase) {
        return phase.getChosenBlock() ? phase.getChosenBlock()->getName() : std::string();
    };
    PropertyNode* output = outGroup->findNamedChild(outGate, "MCU_H_Output");
    if (!output)
    {
        mgen_Log("[link]:warning: no such output helper '%s' in block '%s', ignoring\n", outGate.c_str(),
                 blockPath(*out).c_str());
        return;
    }
    PropertyNode* input = inGroup->findNamedChild(inGate, "MCU_H_Input");
    if (!input)
    {
        mgen_Log("[link]:warning: no such input helper '%s' in block '%s', ignoring\n", inGate.c_str(),
                 blockPath(*in).c_str());
        return;
    }
    // The helper's index is read after the ids were shifted, so it is the global one that the
    // nodes of the out group refer to.
    const int32_t gate = output->index();
    NodeList collected;
    // Object links add the input helper's objects to what a node already lists. Target links,
    // further down, give the node a new target list instead.
    if (link.getKind() == PHASE_LINK_O)
    {
        collectNodesWithObject(*outGroup, gate, collected);
        if (input->objects().empty())
        {
            mgen_Log("[link]:error: no Objects specified in input helper %s(%s)\n", blockName(*in).c_str(),
                     inGate.c_str());
            return;
        }
        for (PropertyNode* node : collected)
            node->appendObjects(input->objects());
        return;
    }
    collectNodesWithTarget(*outGroup, gate, collected);
    // Tested before any entry is changed, so an input helper without targets leaves the out
    // group's references as they were.
    if (input->targets().empty())
    {
        mgen_Log("[link]:error: no Targets specified in input helper %s(%s)\n", blockName(*in).c_str(),
                 inGate.c_str());
        return;
    }
    // A copy, because the two phases of a link may be the same one. The input helper could then be
    // among the collected nodes and have its own list changed during the loop.
    const IdList targets = input->targets();
    std::vector<PropertyNode*> seen;
    for (PropertyNode* entry : collected)
    {
        // A node listed twice (b in Targets and as TarId) is retargeted once.
        if (std::find(seen.begin(), seen.end(), entry) != seen.end())
            continue;
        seen.push_back(entry);
        entry->assignTargets(targets);
        addTargetSiblings(*entry, targets);
    }
}
} // namespace

// Works in two rounds: first every enabled group gets its own index range, then the links are
// applied. A link writes ids of one group into another, so no group may be renumbered once the
// first link is in place.
bool MissionGenerator::linkPhases()
{
    m_uIndexedObjects = 0;
    m_uHelpers = 0;
    // The offset carries the highest index given so far from group to group.
    int32_t offset = 1;
    for (const auto& [name, phase] : m_template->phases())
    {
        if (!phase->enabled)
            continue;
        PropertyNode* group = phase->getGroup();
        // Phases whose group could not be read arrive here without one. They take no range and do
        // not stop the linking.
        if (!group)
        {
            mgen_Log("[link]:warning: no group for phase '%s'm ignore\n", phase->getBaseName().c_str());
            continue;
        }
        mgen_Log("[link]: index = %lu, '%s'\n", static_cast<unsigned long>(static_cast<uint32_t>(offset)),
                 phase->getBaseName().c_str());
        group->setLinkIndex(offset);
        group->shiftIds(offset);
        // Group indices start at 1, so shifting by the highest index so far puts the next group
        // right behind it: after a highest index of 40, its index 1 becomes 41.
        offset = group->maxIndex(0);
        m_iHighestIndex = offset;
        m_uIndexedObjects += countNodes(*group, false);
        m_uHelpers += countNodes(*group, true);
    }
    mgen_Log("\nStats: all indexed objects = %lu, helpers = %lu\n", static_cast<unsigned long>(m_uIndexedObjects),
             static_cast<unsigned long>(m_uHelpers));
    // If each helper had an index, the helpers could not outnumber the indexed objects. More
    // helpers than that means at least one "MCU_H_" node without "Index".
    if (m_uIndexedObjects < m_uHelpers)
    {
        mgen_Log("error: groups definitions are incorrect\n");
        return false;
    }
    // A link that is ignored does not make the stage fail.
    for (const auto& link : m_template->links())
        applyLink(*link);
    return true;
}
} // namespace MissionGeneratorSpace
