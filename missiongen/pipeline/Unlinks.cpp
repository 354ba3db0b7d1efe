// The unlink rules (gate helpers cut loose from non-player objects) and the
// removal of every reference to objects marked deleted.
#include "missiongen/base/GeneratorLog.h"
#include "missiongen/pipeline/MissionGenerator.h"
#include "missiongen/pipeline/NodeCollection.h"

#include <cstdio>
#include <set>

namespace MissionGeneratorSpace
{
namespace
{
// True when the node has the key and its text differs from the level.
bool differs(const PropertyNode& node, const char* key, const std::string& level)
{
    const Property* value = node.findProperty(key);
    return value && value->value != level;
}

bool equals(const PropertyNode& node, const char* key, const std::string& level)
{
    // Not the opposite of differs: a node without the key fails both tests, so objects that carry
    // no level are left alone by either.
    const Property* value = node.findProperty(key);
    return value && value->value == level;
}

// The removal walks of one index. Every node is unlinked once: entity
// links may point back at a node being unlinked.
class IndexUnlinker
{
public:
    explicit IndexUnlinker(int32_t index) : m_iIndex(index) {}

    void unlinkIndex(PropertyNode& node)
    {
        // The set ends the recursion. If node A links to entity B and B's reports lead back to A,
        // the second visit to A returns here instead of going round forever.
        if (!m_entered.insert(&node).second)
            return;
        std::erase(node.targets(), m_iIndex);
        std::erase(node.objects(), m_iIndex);
        // A node whose target id is the index has lost its purpose and is marked as removed, the
        // mark that removeDeletedObjects looks for among a group's children.
        if (node.tarId() == m_iIndex)
        {
            node.rename("to_delete");
            node.setRemoved(true);
        }
        // The linked entity may lie outside this node's own subtree, so it is looked up from the
        // root, and its whole subtree is then unlinked. A missing root or entity is passed over.
        if (node.linkTrId() != PropertyNode::kNoLink)
            if (PropertyNode* root = node.findRoot())
                if (PropertyNode* entity = root->findByIndex(node.linkTrId()))
                    unlinkIndexInTree(*entity);
        for (const char* block : {"OnReports", "OnEvents"})
            for (const auto& child : node.children())
            {
                if (child->name() != block)
                    continue;
                mgen_Log("[unlink]: unlinking objects for index %d in %s block of '%s'\n", m_iIndex, block,
                         nameOrInvalid(node));
                unlinkIndex(*child);
                for (const auto& entry : child->children())
                    unlinkIndexInTree(*entry);
            }
    }

    void unlinkIndexInTree(PropertyNode& node)
    {
        walkSubtree(node, [this](PropertyNode& visited) {
            unlinkIndex(visited);
            return true;
        });
    }

    void unlinkIndexFromNonPlayer(PropertyNode& node, const char* key, const std::string& level)
    {
        // The level is tested on each visited node by itself. A child without its own "AILevel" is
        // not unlinked merely because its parent is a non-player; it is reached through the entity
        // link or the report and event blocks.
        walkSubtree(node, [&](PropertyNode& visited) {
            if (differs(visited, key, level))
                unlinkIndex(visited);
            return true;
        });
    }

private:
    int32_t m_iIndex;
    std::set<const PropertyNode*> m_entered;
};

// Every reference to the index removed from the group.
void removeReferences(PropertyNode& group, int32_t index)
{
    // Both collections finish before any node is changed, so the walks see the lists intact. A
    // node appears once per matching entry, and unlinkId is called that many times for it.
    NodeList referring;
    collectNodesWithTarget(group, index, referring);
    collectNodesWithObject(group, index, referring);
    for (PropertyNode* node : referring)
        node->unlinkId(index);
}
} // namespace

// Phases are checked whether enabled or not. A phase without a block set fails the whole run,
// while a missing group fails it only when the phase's set is the one the rule names. Several
// phases may use the same set, so a gate is unlinked in each of their groups.
bool MissionGenerator::processUnlinks()
{
    if (!m_pParameters)
        return false;
    for (const auto& record : m_template->unlinks())
    {
        std::vector<PropertyNode*> groups;
        for (const auto& [name, phase] : m_template->phases())
        {
            const BlockSet* set = phase->getBlockSet();
            if (!set)
            {
                mgen_Log("[core]:error: block set for phase '%s' is not set\n", phase->getBaseName().c_str());
                return false;
            }
            if (set->getName() != record->phase)
                continue;
            if (!phase->getGroup())
            {
                mgen_Log("[core]:error: block for blockset '%s' is not set\n", set->getName().c_str());
                return false;
            }
            groups.push_back(phase->getGroup());
        }
        // The player level is 0 here, so an object whose "AILevel" reads "0" counts as the
        // player's and other levels as non-player.
        for (const std::string& gate : record->gates)
            unlinkGate(groups, gate, record->kind == UNLINK_OUTPUT, 0);
    }
    return true;
}

bool MissionGenerator::unlinkGate(const std::vector<PropertyNode*>& groups, const std::string& gate, bool isOutput,
                                  uint32_t playerLevel)
{
    const char* kind = isOutput ? "output" : "input";
    char levelText[16];
    // Levels are compared as text, so the number is turned into the plain decimal form once,
    // before the groups are visited.
    std::snprintf(levelText, sizeof(levelText), "%lu", static_cast<unsigned long>(playerLevel));
    const std::string level = levelText;
    mgen_Log("[unlink]: unlinking %s helper '%s'\n", kind, gate.c_str());
    for (PropertyNode* group : groups)
    {
        PropertyNode* helper = group->findNamedChild(gate, isOutput ? "MCU_H_Output" : "MCU_H_Input");
        if (!helper)
        {
            mgen_Log("[unlink]:error: not found %s helper %s, ignoring\n", kind, gate.c_str());
            continue;
        }
        // A new unlinker for each group, because the index belongs to this group's helper and the
        // set of entered nodes must start empty.
        IndexUnlinker unlinker(helper->index());
        if (differs(*group, "AILevel", level))
            unlinker.unlinkIndex(*group);
        for (const auto& child : group->children())
            unlinker.unlinkIndexFromNonPlayer(*child, "AILevel", level);
        // The ids are gathered first and taken out together after both loops, since changing the
        // helper's lists while they are iterated could invalidate the iterators.
        IdList removal;
        for (int32_t target : helper->targets())
        {
            const PropertyNode* node = group->findByIndex(target);
            if (node && node->name() == "MCU_TR_Entity" && equals(*node, "AILevel", level))
                removal.push_back(target);
        }
        for (int32_t object : helper->objects())
        {
            const PropertyNode* node = group->findByIndex(object);
            if (!node || node->name() != "MCU_TR_Entity")
                continue;
            // An entity is judged by the object it stands for, found through its mission object
            // id: if that object has level "2", the entity is cut from the helper; if it has "0"
            // or no level, the link stays.
            const PropertyNode* linked = group->findByIndex(node->getMisObjId());
            if (linked && differs(*linked, "AILevel", level))
                removal.push_back(object);
        }
        helper->unlinkIds(removal);
    }
    return true;
}

// Works in two steps for each removed child of an enabled phase's group: the references to the
// child go first, then those to the entities that stand for it. The nodes themselves stay in the
// tree, marked as removed.
bool MissionGenerator::removeDeletedObjects()
{
    for (const auto& [name, phase] : m_template->phases())
    {
        if (!phase->enabled)
            continue;
        PropertyNode* group = phase->getGroup();
        if (!group)
        {
            mgen_Log("[core]:error: phase has no assigned set, ignored\n");
            continue;
        }
        for (const auto& child : group->children())
        {
            if (!child->removed())
                continue;
            mgen_Log("[core]: object '%s' (Name: '%s') is marked deleted, removing links to it.\n",
                     child->name().c_str(), nameOrInvalid(*child));
            const int32_t index = child->index();
            removeReferences(*group, index);
            NodeList entities;
            // When the group itself carries the id it is the only entity taken, and the children
            // are not searched.
            if (group->getMisObjId() == index)
                entities.push_back(group);
            else
                for (const auto& other : group->children())
                    collectNodesByMisObjID(*other, index, entities);
            for (PropertyNode* entity : entities)
            {
                // The entity's references are dropped right here because the outer loop may
                // already have passed it, or may not reach it at all when it lies deeper than the
                // group's direct children.
                entity->setRemoved(true);
                removeReferences(*group, entity->index());
            }
        }
    }
    return true;
}
} // namespace MissionGeneratorSpace
