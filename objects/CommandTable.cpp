#include "objects/CommandTable.h"

namespace SimulationSystem
{
const CCommandTable::TEntryList& CCommandTable::listEntriesWith(uint16_t flag)
{
    if (!m_pFlagged)
        m_pFlagged = std::make_unique<SFlagged>();
    TEntryList& entries = m_pFlagged->entries;
    entries.clear();
    for (int i = 0, count = size(); i < count; ++i)
        if ((m_Flags[i] & flag) == flag)
            entries.pushBack(i);
    m_iListedSize = size();
    m_uListedFlag = flag;
    m_bListedNone = entries.size() == 0;
    return entries;
}

namespace
{
// The list of a table whose entries carry none of the flag asked: made
// before any table is, so handing it out asks no guard.
const CCommandTable::TEntryList kNoEntries;
} // namespace

const CCommandTable::TEntryList& CCommandTable::noEntries()
{
    return kNoEntries;
}
} // namespace SimulationSystem
