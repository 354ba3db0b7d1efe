#include "objects/CommandTable.h"

namespace SimulationSystem
{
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
    return flagged.entries;
}
} // namespace SimulationSystem
