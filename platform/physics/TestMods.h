#pragma once
// The engine's test modes: the test services an aircraft's test controls
// switch (CTestMods, one per process) and the two animation test systems an
// aeroplane may carry (CASS, CWW1ASS). The model keeps what it is told and
// counts the calls; it does nothing else with them.
#include <cstdint>

namespace Kestrin
{
class CASS
{
};
class CWW1ASS
{
};

class CTestMods
{
public:
    static CTestMods& instance();
    // The test command switched on or off; the configuration files read again.
    void switchTestCommand() { m_bCommandOn = !m_bCommandOn; ++m_nSwitches; }
    void readConfigFiles() { ++m_nConfigReads; }
    bool isTestCommandOn() const { return m_bCommandOn; }
    int32_t getSwitchCount() const { return m_nSwitches; }
    int32_t getConfigReadCount() const { return m_nConfigReads; }
    void reset() { *this = CTestMods(); }

private:
    bool m_bCommandOn = false;
    int32_t m_nSwitches = 0;
    int32_t m_nConfigReads = 0;
};
} // namespace Kestrin
