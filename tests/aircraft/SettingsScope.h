#pragma once
// A settings store for a test's lifetime: the settings an aircraft reads
// take their defaults unless the test sets them.
#include "platform/settings/CommonSettings.h"

namespace aircraft_test
{
class CSettingsScope
{
public:
    CSettingsScope() : m_previous(g_pCommonSettings) { g_pCommonSettings = &m_settings; }
    ~CSettingsScope() { g_pCommonSettings = m_previous; }
    CSettingsScope(const CSettingsScope&) = delete;
    CSettingsScope& operator=(const CSettingsScope&) = delete;

private:
    CCommonSettings m_settings;
    CCommonSettings* m_previous;
};
} // namespace aircraft_test
