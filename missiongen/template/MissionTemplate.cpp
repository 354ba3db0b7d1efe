/*
 * Stores a template's records and finds them again by name or, for checks, by phase and keyword
 * kind. The add methods give ownership to the template. Blocks, block sets and phases replaced by
 * a later record of the same name move to retired lists, so plain pointers to them stay valid
 * until the destructor runs.
 */
#include "missiongen/template/MissionTemplate.h"

#include "missiongen/base/GeneratorLog.h"

namespace MissionGeneratorSpace
{
namespace
{
template <class Record>
Record* findIn(const MissionTemplate::NameMap<Record>& map, std::string_view name)
{
    auto found = map.find(name);
    return found == map.end() ? nullptr : found->second.get();
}

// Stores the record under its name; an earlier one moves to retired.
template <class Record>
void replaceIn(MissionTemplate::NameMap<Record>& map, std::unique_ptr<Record> record,
               std::vector<std::unique_ptr<Record>>* retired)
{
    // An absent name gets an empty slot here, so new and repeated names take the same path.
    std::unique_ptr<Record>& slot = map[record->getName()];
    if (slot && retired)
        retired->push_back(std::move(slot));
    slot = std::move(record);
}
} // namespace

MissionTemplate::~MissionTemplate()
{
    mgen_Log("[core]:info: destroying template data\n");
    m_links.clear();
    m_blocks.clear();
    m_blockSets.clear();
    m_phases.clear();
    m_checks.clear();
    m_unlinks.clear();
    m_cases.clear();
    m_switches.clear();
    m_rules.clear();
    // Retired records go last, after the links, phases and checks that may still point at them.
    m_retiredPhases.clear();
    m_retiredBlockSets.clear();
    m_retiredBlocks.clear();
}

void MissionTemplate::addLink(std::unique_ptr<PhaseLink> link)
{
    // The link has given its address to its out phase; growing the vector moves the owning
    // pointers, not the link.
    m_links.push_back(std::move(link));
}

Block* MissionTemplate::addBlock(std::unique_ptr<Block> block)
{
    Block* added = block.get();
    replaceIn(m_blocks, std::move(block), &m_retiredBlocks);
    return added;
}

void MissionTemplate::addBlockSet(std::unique_ptr<BlockSet> set)
{
    if (findBlockSet(set->getName()))
        mgen_Log("[core]:warning: tried to redefine block set '%s'\n", set->getName().c_str());
    replaceIn(m_blockSets, std::move(set), &m_retiredBlockSets);
}

void MissionTemplate::addPhase(std::unique_ptr<Phase> phase)
{
    if (findPhase(phase->getName()))
        mgen_Log("[core]:warning: tried to redefine phase '%s'\n", phase->getName().c_str());
    replaceIn(m_phases, std::move(phase), &m_retiredPhases);
}

Condition* MissionTemplate::addCheck(std::unique_ptr<Condition> condition)
{
    Condition* added = condition.get();
    // Independent checks go to the front and so end up in reverse order: adding independent A and
    // B, dependent C, then independent D gives D, B, A, C.
    if (condition->dependsOnPhase())
        m_checks.push_back(std::move(condition));
    else
        m_checks.push_front(std::move(condition));
    return added;
}

void MissionTemplate::addUnlink(std::unique_ptr<Unlink> unlink)
{
    m_unlinks.push_back(std::move(unlink));
}

void MissionTemplate::addCase(std::unique_ptr<Case> record)
{
    // std::move by itself moves nothing, so record->name is still readable for the key. An earlier
    // case of that name is destroyed by the assignment.
    m_cases[record->name] = std::move(record);
}

void MissionTemplate::addSwitch(std::unique_ptr<Switch> record)
{
    m_switches.push_back(std::move(record));
}

void MissionTemplate::addRule(std::unique_ptr<ActionRule> rule)
{
    m_rules.push_back(std::move(rule));
}

Phase* MissionTemplate::findPhase(std::string_view name) const
{
    return findIn(m_phases, name);
}

BlockSet* MissionTemplate::findBlockSet(std::string_view name) const
{
    return findIn(m_blockSets, name);
}

Block* MissionTemplate::findBlock(std::string_view name) const
{
    return findIn(m_blocks, name);
}

Case* MissionTemplate::findCase(std::string_view name) const
{
    return findIn(m_cases, name);
}

Condition* MissionTemplate::findCheck(const Phase* phase, int32_t keywordKind) const
{
    // Because of the order addCheck keeps, the latest of several matching independent checks is
    // found first.
    for (const auto& check : m_checks)
        if (check->keywordKind() == keywordKind && check->phase() == phase)
            return check.get();
    return nullptr;
}
} // namespace MissionGeneratorSpace
