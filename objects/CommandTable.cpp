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

const CCommandTable::TEntryList& CCommandTable::noEntries()
{
    static const TEntryList none;
    return none;
}
} // namespace SimulationSystem
