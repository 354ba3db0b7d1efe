#pragma once
// The main UI host with a game online-side double, and the service replies
// the game's reply pass hands it.
#include "MainHostFixture.h"
#include "ServiceLinkDouble.h"

#include <string>

namespace uitest
{
class ServiceHostTest : public MainHostTest
{
protected:
    void SetUp() override
    {
        MainHostTest::SetUp();
        m_host.setServiceLink(&m_service);
    }

    // One reply: outcome 0 success, 1 failure; code; type; text.
    void serviceReply(int32_t outcome, int32_t type, const std::string& text, int32_t code = 0)
    {
        SStructMessage reply;
        reply.size = static_cast<int32_t>(text.size());
        reply.data = text.empty() ? nullptr : const_cast<char*>(text.data());
        reply.kind = outcome;
        reply.param1 = code;
        reply.param2 = type;
        m_host.onServiceReply(reply);
    }

    static std::string setting(const char* path) { return CCommonRecord<std::string>(path, "").getValue(); }

    CServiceLinkDouble m_service;
};
} // namespace uitest
