#include "objects/CommandTable.h"

#include <algorithm>

namespace SimulationSystem
{
const CCommandTable::TEntryList CCommandTable::kNoEntries;

const CCommandTable::TEntryList& CCommandTable::listEntriesWith(uint16_t flag)
{
    if (!m_pFlagged)
        m_pFlagged = std::make_unique<SFlagged>();
    SFlagged& flagged = *m_pFlagged;
    flagged.entries.clear();
    for (int i = 0, count = size(); i < count; ++i)
        if ((m_Flags[i] & flag) == flag)
            flagged.entries.pushBack(i);
    flagged.listedSize = size();
    flagged.flag = flag;
    m_bNoneFlagged = flagged.entries.size() == 0;
    m_uNoneFlaggedWith = flag;
    return flagged.entries;
}

void CCommandTable::growRecords() const
{
    // Each read writes its record afresh: the old ones are not copied. The
    // room grows by half again, so that reads between inserts seldom grow it.
    const int count = std::max(size(), m_iRecords + m_iRecords / 2 + 16);
    m_pRecords = std::make_unique<SAnimationVal[]>(static_cast<size_t>(count));
    m_iRecords = count;
}
} // namespace SimulationSystem
