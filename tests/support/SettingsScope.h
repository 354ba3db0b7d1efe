#pragma once
// A settings store for a test's lifetime: the settings the code under test
// reads take their defaults unless the test sets them; the store before it
// comes back at the end. It must outlive every record bound to it.
#include "platform/settings/CommonSettings.h"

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
