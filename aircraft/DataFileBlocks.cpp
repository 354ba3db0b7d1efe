/*
 * Keeps the path of the block being read for use in fault messages, and checks a block's variables
 * against a rule table. findTopLevelBlock sets the file and root name; createInternalBlockInfo and
 * closeInternalBlockInfo then add and remove nested levels, rebuilding the message prefix after
 * each change. checkBlockVars matches each variable to a rule and counts it, and checkNumberOfVars
 * compares the counts with the limits. Both the context and a rule table may outlive a call, so
 * the counters are set back to 0 on every way out.
 */
#include "aircraft/DataFileBlocks.h"

#include "aircraft/BlockValues.h"
#include "aircraft/PlaneMessages.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/DebugInfo.h"

#include <cstdlib>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// The file name as the prefix's first line shows it.
std::string fileLine(const std::string& fileName)
{
    std::string out = "File name:\n\"";
    out += fileName;
    out += '"';
    return out;
}
} // namespace

SCFGBlockContext& getBlockContext()
{
    // One object for all readers, alive until the program ends. It holds a single path, so blocks
    // have to be read one after another.
    static SCFGBlockContext context;
    return context;
}

void appendBlockPath(std::string& out, const SCFGBlockInfo& level, bool first)
{
    // Recurses from the outer level to the inner one. A root "COCKPIT" without an index and a
    // child "INSTRUMENT" with index 3 give [COCKPIT]->[INSTRUMENT=3]; a negative index is left
    // out.
    out += first ? "[" : "->[";
    out += level.name;
    if (level.index >= 0)
    {
        out += '=';
        out += std::to_string(level.index);
    }
    out += ']';
    if (level.child)
        appendBlockPath(out, *level.child, false);
}

const std::string& updateBlockErrorPrefix()
{
    SCFGBlockContext& context = getBlockContext();
    // Built without a fixed bound: a long file name or path keeps every byte.
    std::string out = fileLine(context.fileName);
    out += "\n\nBlock ";
    appendBlockPath(out, context.root, true);
    out += ":\n\n";
    // Replaces the stored text, so a character pointer taken from the old prefix must not be used
    // after this call.
    context.prefix = std::move(out);
    return context.prefix;
}

int32_t createInternalBlockInfo(std::unique_ptr<SCFGBlockInfo>& slot, const CFGREADER* block)
{
    const char* const function = PlaneFunction::kCreateInternalBlockInfo;
    // A level has room for one child, so a block has to be closed before its sibling is opened.
    // The fault leaves the existing entry untouched.
    if (slot)
    {
        CDebugInfo::errorMessage(PlaneResult::kDuplicate, true, true, __LINE__, function,
                                 PlaneText::kInternalBlockExists, blockPrefix());
        updateBlockErrorPrefix();
        return PlaneResult::kDuplicate;
    }
    if (!block)
    {
        CDebugInfo::errorMessage(PlaneResult::kCannotCreate, true, true, __LINE__, function,
                                 PlaneText::kCannotCreateBlockInfo, blockPrefix());
        updateBlockErrorPrefix();
        return PlaneResult::kCannotCreate;
    }
    slot = std::make_unique<SCFGBlockInfo>();
    slot->name = block->GetName();
    // A block without a title has no index to show.
    const char* title = block->GetParam();
    // The title "3" gives 3, an empty one gives -1 and is not shown, and a text without a leading
    // number gives 0.
    slot->index = *title ? std::atoi(title) : -1;
    updateBlockErrorPrefix();
    return 0;
}

int32_t closeInternalBlockInfo(std::unique_ptr<SCFGBlockInfo>& slot)
{
    if (!slot)
    {
        CDebugInfo::errorMessage(PlaneResult::kNotExists, true, true, __LINE__, PlaneFunction::kCloseInternalBlockInfo,
                                 PlaneText::kInternalBlockMissing, blockPrefix());
        updateBlockErrorPrefix();
        return PlaneResult::kNotExists;
    }
    // Innermost first, so a deep path never recurses in the destructors.
    while (slot->child && slot->child->child)
    {
        // Each pass walks to the deepest entry and frees it. For a chain A, B, C, D held by slot,
        // the first pass frees D and the second C; B then has no child, the loop ends, and the
        // reset below frees A together with B.
        std::unique_ptr<SCFGBlockInfo>* inner = &slot->child;
        while ((*inner)->child)
            inner = &(*inner)->child;
        inner->reset();
    }
    slot.reset();
    updateBlockErrorPrefix();
    return 0;
}

int32_t CInternalBlockLevel::checkVars(SCFGVariableRule* rules) const
{
    // A level that failed to open returns its own code, and the rules are not applied at all.
    return m_result != 0 ? m_result : checkBlockVars(m_block, rules);
}

int32_t checkBlockVars(const CFGREADER* block, SCFGVariableRule* rules)
{
    const char* const function = PlaneFunction::kCheckBlockVars;
    bool failed = false;
    // A null block counts as one without variables, so it fails only if some rule demands at least
    // one occurrence.
    const int32_t count = block ? block->GetAllVars() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const CFGVARIABLE* var = block->GetVar(i);
        if (!var)
        {
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, PlaneText::kVariableNull,
                                     blockPrefix(), i + 1);
            failed = true;
            continue;
        }
        // The first matching key wins. Stopping on the null key means that no rule knows the
        // variable, so each table must end with such an entry.
        SCFGVariableRule* rule = rules;
        while (rule->key && block->GetVarID(i, rule->key) != 0)
            ++rule;
        if (!rule->key)
        {
            CDebugInfo::errorMessage(PlaneResult::kUnknownName, true, true, __LINE__, function,
                                     PlaneText::kUnknownVariable, blockPrefix(), i + 1, var->Name);
            failed = true;
            continue;
        }
        // Raised before the value count is tested, so the message names the right occurrence: a
        // second "Lamp" line with three values is reported as number 2, expected 4, found 3.
        ++rule->counter;
        // A count of 0 in the rule accepts any number of values.
        if (rule->valuesPerOccurrence != 0 && rule->valuesPerOccurrence != var->AllVals)
        {
            CDebugInfo::errorMessage(PlaneResult::kCountMismatch, true, true, __LINE__, function,
                                     PlaneText::kParameterCount, blockPrefix(), rule->key,
                                     static_cast<int32_t>(rule->counter), rule->valuesPerOccurrence,
                                     static_cast<int32_t>(var->AllVals));
            failed = true;
        }
    }
    if (failed)
    {
        // checkNumberOfVars is skipped on this path, so the counters are cleared here. Otherwise a
        // static table such as g_CockpitRules would carry them into the next aircraft's check.
        for (SCFGVariableRule* rule = rules; rule->key; ++rule)
            rule->counter = 0;
        return PlaneResult::kBlockCheck;
    }
    return checkNumberOfVars(rules);
}

int32_t checkNumberOfVars(SCFGVariableRule* rules)
{
    const char* const function = PlaneFunction::kCheckNumberOfVars;
    bool failed = false;
    for (SCFGVariableRule* rule = rules; rule->key; ++rule)
    {
        const uint32_t min = static_cast<uint32_t>(rule->minOccurrences);
        const uint32_t max = rule->maxOccurrences;
        const uint32_t count = rule->counter;
        const int32_t iMin = rule->minOccurrences;
        const int32_t iMax = static_cast<int32_t>(max);
        const int32_t iCount = static_cast<int32_t>(count);
        // Tests the rule itself, not the file. A maximum of 0 means no upper limit and is
        // therefore exempt.
        if (max != 0 && max < min)
        {
            CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function, PlaneText::kMinAboveMax,
                                     blockPrefix(), rule->key, iMin, iMax);
            failed = true;
        }
        if (count < min)
        {
            // The choice picks the wording: with limits 1 and 1 a count of 0 is "not equal", with
            // 2 and 4 a count of 1 is "out of range", and with 1 and 0 a count of 0 is "too few".
            if (min == max)
                CDebugInfo::errorMessage(PlaneResult::kCountMismatch, true, true, __LINE__, function,
                                         PlaneText::kVariablesNotEqual, blockPrefix(), rule->key, iMin, iCount);
            else if (max != 0)
                CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                         PlaneText::kVariablesOutOfRange, blockPrefix(), rule->key, iMin, iMax, iCount);
            else
                CDebugInfo::errorMessage(PlaneResult::kCountMismatch, true, true, __LINE__, function,
                                         PlaneText::kVariablesTooFew, blockPrefix(), rule->key, iCount, iMin, rule->key);
            failed = true;
        }
        else if (max != 0 && count > max)
        {
            if (min == max)
                CDebugInfo::errorMessage(PlaneResult::kCountMismatch, true, true, __LINE__, function,
                                         PlaneText::kVariablesNotEqual, blockPrefix(), rule->key, iMin, iCount);
            else
                CDebugInfo::errorMessage(PlaneResult::kCountMismatch, true, true, __LINE__, function,
                                         PlaneText::kVariablesTooMany, blockPrefix(), rule->key, iCount, iMax, rule->key);
            failed = true;
        }
        // Makes the table ready for the next block, whether or not this rule was met.
        rule->counter = 0;
    }
    return failed ? PlaneResult::kBlockCheck : 0;
}

CFGREADER* findTopLevelBlock(CFGREADER* config, const char* name)
{
    const char* const function = PlaneFunction::kGetPointerToBlock;
    if (!config)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, PlaneText::kConfigNull);
        return nullptr;
    }
    SCFGBlockContext& context = getBlockContext();
    // Set before the search so that a message from the loop already carries this file and block. A
    // null config returns earlier and leaves the previous context in place.
    context.fileName = config->GetFileName();
    context.root.name = name ? name : "";
    updateBlockErrorPrefix();

    CFGREADER* found = nullptr;
    int32_t matches = 0;
    for (int32_t i = 0; i < config->GetAllBlocks(); ++i)
    {
        if (config->GetBlockID(i, context.root.name.c_str()) != 0)
            continue;
        // Only the first match is fetched; the loop runs on just to count, so that three blocks of
        // the name are reported as 3.
        if (++matches > 1)
            continue;
        found = config->GetBlock(i);
        if (!found)
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                     PlaneText::kBlockNumberNull, blockPrefix(), i + 1);
    }
    // With duplicates none is chosen, not even the first. Callers get the same null as for an
    // absent block, and only the message tells the two apart.
    if (matches > 1)
    {
        CDebugInfo::errorMessage(PlaneResult::kCountMismatch, true, true, __LINE__, function, PlaneText::kBlocksFound,
                                 context.fileName.c_str(), matches, context.root.name.c_str());
        return nullptr;
    }
    return found;
}
} // namespace SimulationSystem
