/*
 * Makes the process's one CTestMods on first use and gives an aeroplane the test system its flag
 * selects.
 */
#include "platform/physics/TestMods.h"

#include "platform/physics/Aeroplane.h"

namespace Kestrin
{
CTestMods& CTestMods::instance()
{
    static CTestMods mods;
    return mods;
}

void CAeroplane::installTestSystem(bool ww1)
{
    if (ww1)
        m_pWW1ASS = std::make_unique<CWW1ASS>();
    else
        m_pASS = std::make_unique<CASS>();
}
} // namespace Kestrin
