#pragma once
// The walk over an aircraft's data-file blocks: one block context per
// process (the file name and the path of blocks being read, which prefixes
// every validation message), opening and closing inner levels of that path,
// and the check of a block's variables against a table of allowed keys with
// their value counts and occurrence limits. Configuration is read on the
// simulation thread, one aircraft at a time: the context has no lock.
#include <cstdint>
#include <memory>
#include <string>

class CFGREADER;

namespace SimulationSystem
{
// One level of the block path.
struct SCFGBlockInfo
{
    std::string name;
    int32_t index = -1; // shown as Name=N when 0 or more
    std::unique_ptr<SCFGBlockInfo> child;
};

struct SCFGBlockContext
{
    std::string fileName;
    SCFGBlockInfo root; // the current top-level block; its index stays -1
    std::string prefix;
};

// The process's context.
SCFGBlockContext& getBlockContext();

// One entry of a variable table. A key is a name ("Type") or Name:N, which
// matches a variable of that name carrying at least N values. A table ends
// with an entry whose key is null.
struct SCFGVariableRule
{
    const char* key = nullptr;
    int32_t valuesPerOccurrence = 0; // 0: not checked
    int32_t minOccurrences = 0;
    uint32_t maxOccurrences = 0;     // 0: no upper limit
    uint32_t counter = 0;            // occurrences found by the running check
};

// Rebuilds the prefix from the context and returns it:
// File name:\n"<file>"\n\nBlock [<root>]->[<level>=<index>]...:\n\n
const std::string& updateBlockErrorPrefix();
// Appends one level ("[" name, "=index" when 0 or more, "]") and its inner
// levels, each opened by "->[" (the first by first ? "[" : "->[").
void appendBlockPath(std::string& out, const SCFGBlockInfo& level, bool first);

// Opens a level named after the block in slot (the child pointer of the
// level above): 0; 26 when the slot holds a level already (left in place).
int32_t createInternalBlockInfo(std::unique_ptr<SCFGBlockInfo>& slot, const CFGREADER* block);
// Closes the level in slot with every level inside it: 0; 5 when empty.
int32_t closeInternalBlockInfo(std::unique_ptr<SCFGBlockInfo>& slot);

// Opens a level for the lifetime of the object and closes it on every way out.
class CInternalBlockLevel
{
public:
    CInternalBlockLevel(std::unique_ptr<SCFGBlockInfo>& slot, const CFGREADER* block)
        : m_slot(slot), m_block(block), m_result(createInternalBlockInfo(slot, block))
    {
    }
    ~CInternalBlockLevel()
    {
        if (m_result == 0)
            closeInternalBlockInfo(m_slot);
    }
    CInternalBlockLevel(const CInternalBlockLevel&) = delete;
    CInternalBlockLevel& operator=(const CInternalBlockLevel&) = delete;
    // 0 when the level was opened.
    int32_t result() const { return m_result; }
    // The level's result when it was not opened, else the check of the
    // block's variables against rules (checkBlockVars below).
    int32_t checkVars(SCFGVariableRule* rules) const;
    // The level opened (valid while result() is 0): inner levels open in its child.
    SCFGBlockInfo& info() { return *m_slot; }

private:
    std::unique_ptr<SCFGBlockInfo>& m_slot;
    const CFGREADER* m_block;
    int32_t m_result;
};

// Checks every variable of block against rules (a table closed by a null
// key): each fault is reported; the occurrence limits are checked only when
// every variable was accepted. 0, or 15 when any check failed. The counters
// are 0 before and after.
int32_t checkBlockVars(const CFGREADER* block, SCFGVariableRule* rules);
// The occurrence limits of the counted table: 0, or 15 (each broken limit
// reported); the counters are set back to 0.
int32_t checkNumberOfVars(SCFGVariableRule* rules);

// The top-level block of that name in config, with the context set to it:
// null (reported) without a reader or when the name occurs more than once,
// null without a message when it is absent.
CFGREADER* findTopLevelBlock(CFGREADER* config, const char* name);
} // namespace SimulationSystem
