/*
 * Sends the login, profile and service calls of the UI through call() and checks three ends: the
 * text sent back to the UI, the settings, and the requests recorded in m_service. A request and
 * its answer are separate steps: call() sends, serviceReply() plays the service's answer, and a
 * later call() or replyTo() shows what was kept. take() empties the collected UI output, so its
 * place between calls decides what the next check sees. The numbers of a posted request and its
 * answer differ: the profiles go out as 1 and come back as 4.
 */
#include "ServiceHostFixture.h"

#include "tests/support/PrintCapture.h"
#include "platform/common/MD5.h"

#include <gtest/gtest.h>

namespace
{
using uitest::ServiceHostTest;

// Builds the expected stored form apart from the code under test: a colon and the 32 hex digits of
// the MD5.
std::string md5Form(const std::string& text)
{
    CMD5 md5;
    md5.CalcMD5(text.data(), text.size());
    return std::string(":") + md5.getString();
}

class LoginCallsTest : public ServiceHostTest
{
protected:
    // The leading 0 marks a successful answer; the failed login further down is played with 1
    // there.
    void loginSucceeds() { serviceReply(0, 1, "STATUS=1&userId=u7&list="); }
};

TEST_F(LoginCallsTest, HashedPasswordFormTable)
{
    const std::string hashed = md5Form("secret");
    // Pins the length the table relies on: a colon and 31 letters make 32 characters, one short of
    // the form, so that row must be hashed although it starts with a colon.
    ASSERT_EQ(hashed.size(), 33u);
    struct SCase
    {
        std::string given;
        std::string kept;
    };
    const SCase cases[] = {
        {"", ""},
        {"secret", hashed},
        {hashed, hashed},                    // already in the form: unchanged
        {":" + std::string(31, 'a'), md5Form(":" + std::string(31, 'a'))}, // too short: hashed
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CGameInterface::hashedPasswordForm(c.given), c.kept) << c.given;
}

// Remembered only after a successful login, the password only with the
// login and only hashed; nothing of either reaches the print channel.
TEST_F(LoginCallsTest, RememberedLoginIsWrittenOnSuccessWithTheHashOnly)
{
    // Lives to the end of the test, so the two searches at the bottom cover the request, the
    // answer and the reading back.
    CPrintCapture print(false);
    call("onCallLogin", "login=pilot&loginSave=1&password=secret&password2=secret&passwordSave=1&playOffline=1");
    // Before the service answers, neither login nor password is stored, but playOffline is stored
    // as soon as the call is made and causes no save of the file.
    EXPECT_EQ(setting("account\\login"), "");
    EXPECT_EQ(setting("account\\password"), "");
    EXPECT_EQ(CCommonRecord<int>("system\\playOffline", 0).getValue(), 1);
    EXPECT_EQ(m_service.saves, 0) << "nothing to forget: the file stays as it is";
    ASSERT_EQ(m_service.logins.size(), 1u);
    EXPECT_EQ(SUVarValues(m_service.logins[0]).find("password2")->getString(), "secret")
        << "the request goes as it came; the game hashes its password";
    loginSucceeds();
    EXPECT_EQ(setting("account\\login"), "pilot");
    EXPECT_EQ(setting("account\\password"), md5Form("secret"));
    EXPECT_EQ(m_service.saves, 1) << "the remembered login is written to the file at once";

    take();
    call("onGetLoginData");
    // Kept as a named object because find() is used on it over several statements; the temporary
    // in the check of password2 lives just to the end of its own expression.
    const SUVarValues data(reply("setLoginData"));
    EXPECT_EQ(data.find("login")->getString(), "pilot");
    EXPECT_EQ(data.find("password")->getString(), md5Form("secret"));
    EXPECT_EQ(data.find("loginSave")->getInt(), 1);
    EXPECT_EQ(data.find("passwordSave")->getInt(), 1);
    EXPECT_EQ(data.find("playOffline")->getInt(), 1);
    EXPECT_EQ(data.find("STATUS")->getInt(), 1);
    EXPECT_FALSE(print.contains("secret"));
    // substr(1) drops the colon, so a print of the bare 32 digits is found too.
    EXPECT_FALSE(print.contains(md5Form("secret").substr(1)));
}

TEST_F(LoginCallsTest, NotRememberedLoginIsForgottenAtOnceAndAPasswordNeedsTheLogin)
{
    CCommonRecord<std::string>("account\\login", "").setValue("old");
    CCommonRecord<std::string>("account\\password", "").setValue(md5Form("old"));
    // The flags contradict each other: the password is to be remembered, the login is not. The
    // stored login is emptied by the call itself, before an answer arrives.
    call("onCallLogin", "login=pilot&loginSave=0&password2=secret&passwordSave=1");
    EXPECT_EQ(setting("account\\login"), "") << "even if the login then fails";
    EXPECT_EQ(m_service.saves, 1) << "the forgotten login is written to the file at once";
    // Plays a failed answer and then a successful one. Neither stores the login or touches the
    // password already held, so the hash of "old" is still there afterwards.
    serviceReply(1, 1, "", 5);
    loginSucceeds();
    EXPECT_EQ(setting("account\\login"), "");
    EXPECT_EQ(setting("account\\password"), md5Form("old")) << "a password is stored only with its login";

    // The reverse pair: the login is to be kept, the password is not. The stored password is
    // emptied at the call, as no answer is played here.
    call("onCallLogin", "login=pilot&loginSave=1&password2=secret&passwordSave=0");
    EXPECT_EQ(setting("account\\password"), "");
}

// A password an older file holds in the clear is read as its hash and
// written back only so.
TEST_F(LoginCallsTest, ClearPasswordOfAnOlderFileIsReadAndStoredHashed)
{
    CCommonRecord<std::string>("account\\password", "").setValue("plain");
    // The id is above 2^53, where a double can no longer hold each whole number, so it is compared
    // as text further down to keep its last digit.
    m_service.platformUserId = 76561198000000001ull;
    CCommonRecord<int>("system\\modes", 0).setValue(3);
    call("onGetLoginData");
    const SUVarValues data(reply("setLoginData"));
    EXPECT_EQ(data.find("password")->getString(), md5Form("plain"));
    // The flags follow what is stored: no login gives 0, a password gives 1.
    EXPECT_EQ(data.find("loginSave")->getInt(), 0);
    EXPECT_EQ(data.find("passwordSave")->getInt(), 1);
    EXPECT_EQ(data.find("mods")->getInt(), 3);
    EXPECT_EQ(data.find("steamID")->getString(), "76561198000000001");
    // Asking for the login data has rewritten the setting itself, with no login call in between.
    EXPECT_EQ(setting("account\\password"), md5Form("plain"));
}

TEST_F(LoginCallsTest, OnlineAndOfflineSwitchesAndLogout)
{
    // The fixture starts online. The same call acts later, after onGoOffline: it clears the
    // offline flag and asks for state 2.
    call("onGoOnline");
    EXPECT_TRUE(m_service.states.empty()) << "already online: nothing";
    call("onGoOffline");
    EXPECT_EQ(m_service.offlineRestarts, 1);
    EXPECT_TRUE(m_service.states.empty()) << "going offline changes no state";
    call("onGoOnline");
    EXPECT_FALSE(m_service.offline);
    EXPECT_EQ(m_service.states, std::vector<int32_t>{2});
    call("onLogout");
    EXPECT_EQ(m_service.states, (std::vector<int32_t>{2, 2}));

    m_service.offline = true;
    m_service.nickNameColour = "ff8000";
    m_service.hud3D = true;
    // The reply is compared as one text, so the order of the fields counts as well as their
    // values.
    EXPECT_EQ(replyTo("onGetGameStatus", "", "setGameStatus"),
              "STATUS=1&nickNameColor=ff8000&modes=0&isOffline=1&3DHUD=1");

    // Without a game behind the host the calls do nothing.
    m_host.setServiceLink(nullptr);
    // Both counters are compared with their values from before the link was cut: one offline
    // restart from above, and no login in this test.
    for (const char* name : {"onGoOffline", "onGoOnline", "onLogout", "onCallLogin"})
        call(name, "login=a");
    EXPECT_EQ(m_service.offlineRestarts, 1);
    EXPECT_TRUE(m_service.logins.empty());
}

// Profiles and profile GUI data keep their pending mark; the statistics
// ask on every call until the answer came.
TEST_F(LoginCallsTest, PollingCallsAskOnceOrEveryTimeAndClearAfterTheAnswer)
{
    m_service.personageId = "p9";
    EXPECT_EQ(replyTo("onGetProfiles", "", "setProfiles"), "STATUS=0");
    EXPECT_EQ(replyTo("onGetProfiles", "", "setProfiles"), "STATUS=0");
    call("onGetProfilesStat");
    call("onGetProfilesStat");
    EXPECT_EQ(take().size(), 2u);
    call("onGetProfileGuiData");
    call("onGetProfileGuiData");
    take();
    // The calls were made in pairs, yet requests 1 and 37 appear once because the first was still
    // pending, while the statistics request 5 appears twice.
    const std::vector<std::pair<uint32_t, std::string>> asked = {
        {1, ""}, {5, "personageId=p9"}, {5, "personageId=p9"}, {37, "personageId=p9"}};
    EXPECT_EQ(m_service.posts, asked);

    // Besides filling the reply, the profile answer changes the current personage from p9 to p1
    // and sets the nickname. It has no STATUS of its own, so the reply to the UI gets STATUS=1 at
    // its end.
    serviceReply(0, 4, "personageCount=1&currentPersonageId=p1&currentPersonageNick=Ace");
    serviceReply(0, 9, "STATUS=1&kills=4");
    serviceReply(0, 32, "STATUS=1&layout=3");
    EXPECT_EQ(m_service.personageId, "p1");
    EXPECT_EQ(m_service.nickName, "Ace");
    EXPECT_EQ(replyTo("onGetProfiles", "", "setProfiles"),
              "personageCount=1&currentPersonageId=p1&currentPersonageNick=Ace&STATUS=1");
    EXPECT_EQ(replyTo("onGetProfilesStat", "", "setProfilesStat"), "STATUS=1&kills=4");
    EXPECT_EQ(replyTo("onGetProfileGuiData", "", "setProfileGuiData"), "STATUS=1&layout=3");
    // The three replyTo calls above have handed the answers over. Emptying the list leaves one new
    // request for each of the three calls that follow.
    m_service.posts.clear();
    call("onGetProfiles");
    call("onGetProfilesStat");
    call("onGetProfileGuiData");
    EXPECT_EQ(m_service.posts.size(), 3u) << "after an answer the next call asks again";
}

TEST_F(LoginCallsTest, ProfileCallsPostTheirRecords)
{
    m_service.personageId = "p4";
    call("onSetProfileGuiData", "layout=2");
    call("onProfileCreate", "name=Ace&picture=x.png");
    call("onProfileDelete", "id=p2");
    call("onSetActiveProfile", "id=p3");
    // Shows what is added to the text of each call: request 38 gets the current personage p4,
    // while 3 and 4 repeat the id from the call under a second name. Creating a profile sends an
    // empty picture although x.png was given.
    const std::vector<std::pair<uint32_t, std::string>> posted = {{38, "layout=2&personageId=p4"},
                                                                  {2, "name=Ace&picture="},
                                                                  {3, "id=p2&personageId=p2"},
                                                                  {4, "id=p3&currentPersonageID=p3"}};
    EXPECT_EQ(m_service.posts, posted);
    EXPECT_TRUE(take().empty());
}

TEST_F(LoginCallsTest, MasterServiceRequestOnePendingPerAction)
{
    // The reply repeats the action and its id with STATUS=0, but not MS_DATA, which goes out with
    // the post alone.
    EXPECT_EQ(replyTo("onGetMSRequest", "MS_ACTION=stats&MS_ACTION_ID=1&MS_DATA=a", "setMSRequest"),
              "MS_ACTION=stats&MS_ACTION_ID=1&STATUS=0");
    EXPECT_EQ(replyTo("onGetMSRequest", "MS_ACTION=stats&MS_ACTION_ID=2&MS_DATA=b", "setMSRequest"),
              "MS_ACTION=stats&MS_ACTION_ID=1&STATUS=0")
        << "pending: unchanged";
    ASSERT_EQ(m_service.posts.size(), 1u);
    EXPECT_EQ(m_service.posts[0], (std::pair<uint32_t, std::string>{58, "MS_ACTION=stats&MS_ACTION_ID=1&MS_DATA=a"}));

    // The answer is matched by MS_ACTION and carries no id, so the pending id 1 is appended, even
    // though the call that collects it passes 3. Collecting it frees the action: id 4 starts a new
    // request, and ids 2 and 3 were not posted, which makes two posts in all.
    serviceReply(0, 57, "MS_ACTION=stats&STATUS=1&value=9");
    EXPECT_EQ(replyTo("onGetMSRequest", "MS_ACTION=stats&MS_ACTION_ID=3", "setMSRequest"),
              "MS_ACTION=stats&STATUS=1&value=9&MS_ACTION_ID=1");
    EXPECT_EQ(replyTo("onGetMSRequest", "MS_ACTION=stats&MS_ACTION_ID=4", "setMSRequest"),
              "MS_ACTION=stats&MS_ACTION_ID=4&STATUS=0");
    EXPECT_EQ(m_service.posts.size(), 2u);
}

TEST_F(LoginCallsTest, PlayerInfoAndAddresses)
{
    EXPECT_EQ(replyTo("onGetPlayerInfo", "", "setPlayerPosition"), "STATUS=1");
    m_service.hasPlayer = true;
    m_service.player.id = 12;
    // Coordinates are cut towards zero, not rounded down: 10.9 becomes 10 and -3.7 becomes -3,
    // where rounding down would give -4.
    m_service.player.position[0] = 10.9;
    m_service.player.position[1] = -3.7;
    m_service.player.position[2] = 5.0;
    m_service.player.heading = 1.5f;
    call("onGetPlayerInfo");
    const SUVarValues info(reply("setPlayerPosition"));
    EXPECT_EQ(info.find("gId")->getInt(), 12);
    EXPECT_EQ(info.find("x")->getInt(), 10);
    EXPECT_EQ(info.find("y")->getInt(), -3);
    EXPECT_EQ(info.find("z")->getInt(), 5);
    EXPECT_FLOAT_EQ(info.find("orientation")->getFloat(), 1.5f);

    // Static because the opener is a lambda without captures, which can use a local of the test
    // only in this way. It keeps its content if the test is run again in one process, hence the
    // clear().
    static std::vector<std::string> opened;
    opened.clear();
    CGameInterface::setUrlOpener([](const std::string& url) { opened.push_back(url); });
    // The first two calls carry no address and open nothing. The third is percent-decoded before
    // it is opened: %20 becomes a space, %22 a quote and %3B a semicolon.
    call("onOpenUrl");
    call("onOpenUrl", "url=");
    call("onOpenUrl", "url=https%3A%2F%2Fexample.org%2Fa%20b%22%3Bx");
    m_host.m_registerUrl = "https://example.org/new";
    call("onCallNewAccount");
    // The opener is shared by the whole class and would otherwise stay set for later tests.
    CGameInterface::setUrlOpener(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a b\";x", "https://example.org/new"}));
}

TEST_F(LoginCallsTest, NewAccountAddressComesFromTheServiceConfiguration)
{
    // The address is read when the object is constructed, so the file must exist before the first
    // object and be gone before the second. The value holds an equals sign of its own, which has
    // to survive the reading.
    uitest::writeText(CGameInterface::SERVICE_CONFIG, "\\iservice\\register_url = \"https://example.org/join?a=1\"\n");
    const CGameInterface configured(nullptr);
    EXPECT_EQ(configured.m_registerUrl, "https://example.org/join?a=1");
    std::filesystem::remove(CGameInterface::SERVICE_CONFIG);
    const CGameInterface unconfigured(nullptr);
    EXPECT_EQ(unconfigured.m_registerUrl, "") << "no configuration: no address";
}
} // namespace
