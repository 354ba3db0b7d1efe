#include "platform/steam/Steam.h"

#include "platform/settings/CommonSettings.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class SteamTest : public ::testing::Test
{
protected:
    void SetUp() override { g_pCommonSettings = &m_store; }
    void TearDown() override
    {
        SteamAPI_Shutdown();
        g_pCommonSettings = nullptr;
    }
    void setUserId(const std::string& text)
    {
        auto& block = m_store.getRootBlock()->m_blocks[steam::SETTING_BLOCK];
        if (!block)
            block = std::make_unique<CConfigBlock>(steam::SETTING_BLOCK);
        auto record = std::make_unique<CBaseRecord>();
        record->m_sValue = text;
        record->m_bValuePresent = 1;
        block->m_records[steam::SETTING_USER_ID] = std::move(record);
    }
    CCommonSettings m_store;
};

TEST_F(SteamTest, TheStartAnswersFromTheUserIdSetting)
{
    const struct
    {
        const char* value; // null: no setting at all
        bool started;
        uint64_t id;
    } cases[] = {
        {nullptr, false, 0},     {"0", false, 0},      {"12abc", false, 0},
        {"", false, 0},          {"76561197960287930", true, 76561197960287930ull},
    };
    for (const auto& test : cases)
    {
        if (test.value)
            setUserId(test.value);
        EXPECT_EQ(SteamAPI_Init(), test.started) << (test.value ? test.value : "none");
        CSteamContext* context = SteamInternal_ContextInit();
        EXPECT_EQ(context != nullptr, test.started);
        if (context)
        {
            ASSERT_NE(context->getUser(STEAMUSER_INTERFACE_VERSION), nullptr);
            EXPECT_EQ(context->getUser(STEAMUSER_INTERFACE_VERSION)->GetSteamID(), test.id);
            EXPECT_EQ(context->getUser("SteamUser018"), nullptr) << "another version";
        }
        SteamAPI_Shutdown();
        EXPECT_FALSE(steam::isStarted());
        EXPECT_EQ(SteamInternal_ContextInit(), nullptr);
    }
    EXPECT_EQ(m_store.getRootBlock()->m_blocks.count("steam"), 1u) << "reading adds nothing";
}

TEST(Steam, WithoutAStoreNoClientStarts)
{
    g_pCommonSettings = nullptr;
    EXPECT_FALSE(SteamAPI_Init());
}
} // namespace
