#pragma once
// MissionGeneratorSpace::MissionTemplate: the template object of one
// generator run, holding everything a ".mt" template declares (its phases,
// block sets and blocks, checks, links, cases, switches, unlinks and action
// rules) and the run's parameter tree. It owns every record.
//
// Maps are ordered by byte-wise comparison of the names, and every stage
// walks the phases in that order. A record replaced by a later one of the
// same name stays alive (out of the maps) until the template is destroyed,
// since links, phases and conditions may still point at it.
#include "missiongen/base/PropertyNode.h"
#include "missiongen/template/ActionRule.h"
#include "missiongen/template/Blocks.h"
#include "missiongen/template/Phase.h"
#include "missiongen/template/SwitchRecords.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace MissionGeneratorSpace
{
class MissionTemplate
{
public:
    template <class Record>
    using NameMap = std::map<std::string, std::unique_ptr<Record>, std::less<>>;

    MissionTemplate() = default;
    MissionTemplate(const MissionTemplate&) = delete;
    MissionTemplate& operator=(const MissionTemplate&) = delete;
    // Logs "[core]:info: destroying template data" and frees the records;
    // the parameter tree is the caller's.
    virtual ~MissionTemplate();

    void addLink(std::unique_ptr<PhaseLink> link);
    // Replaces an earlier block of that name silently.
    Block* addBlock(std::unique_ptr<Block> block);
    // Replace an earlier record of that name with a "[core]:warning" line.
    void addBlockSet(std::unique_ptr<BlockSet> set);
    void addPhase(std::unique_ptr<Phase> phase);
    // Conditions that depend on another phase go to the end, others to the front.
    Condition* addCheck(std::unique_ptr<Condition> condition);
    void addUnlink(std::unique_ptr<Unlink> unlink);
    // Replaces an earlier case of that name silently.
    void addCase(std::unique_ptr<Case> record);
    void addSwitch(std::unique_ptr<Switch> record);
    void addRule(std::unique_ptr<ActionRule> rule);

    // Exact-name lookups; null when absent.
    Phase* findPhase(std::string_view name) const;
    BlockSet* findBlockSet(std::string_view name) const;
    Block* findBlock(std::string_view name) const;
    Case* findCase(std::string_view name) const;
    // The first check of that keyword code on that phase, or null.
    Condition* findCheck(const Phase* phase, int32_t keywordKind) const;

    const std::vector<std::unique_ptr<PhaseLink>>& links() const { return m_links; }
    const NameMap<Block>& blocks() const { return m_blocks; }
    const NameMap<BlockSet>& blockSets() const { return m_blockSets; }
    const NameMap<Phase>& phases() const { return m_phases; }
    const std::deque<std::unique_ptr<Condition>>& checks() const { return m_checks; }
    const std::vector<std::unique_ptr<Unlink>>& unlinks() const { return m_unlinks; }
    const NameMap<Case>& cases() const { return m_cases; }
    const std::vector<std::unique_ptr<Switch>>& switches() const { return m_switches; }
    const std::vector<std::unique_ptr<ActionRule>>& rules() const { return m_rules; }

    // The run's "$" parameters (not owned).
    void setParameters(PropertyNode* parameters) { m_pParameters = parameters; }
    PropertyNode* getParameters() const { return m_pParameters; }

private:
    std::vector<std::unique_ptr<PhaseLink>> m_links;
    NameMap<Block> m_blocks;
    NameMap<BlockSet> m_blockSets;
    NameMap<Phase> m_phases;
    std::deque<std::unique_ptr<Condition>> m_checks;
    std::vector<std::unique_ptr<Unlink>> m_unlinks;
    NameMap<Case> m_cases;
    std::vector<std::unique_ptr<Switch>> m_switches;
    std::vector<std::unique_ptr<ActionRule>> m_rules;
    PropertyNode* m_pParameters = nullptr;

    // Replaced records that others may still point at.
    std::vector<std::unique_ptr<Block>> m_retiredBlocks;
    std::vector<std::unique_ptr<BlockSet>> m_retiredBlockSets;
    std::vector<std::unique_ptr<Phase>> m_retiredPhases;
};
} // namespace MissionGeneratorSpace
