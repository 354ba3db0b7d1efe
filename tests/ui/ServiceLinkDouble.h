/*
 * Plays the online side of IUIServiceLink in memory, with nothing sent anywhere. Calls are kept in
 * typed lists or counted, one record per kind of call, so the order between different kinds is not
 * kept. The offline flag and game state work together: setGameState and goOnline change the state,
 * and goOffline changes only the flag. Some setters, such as those for the login lists and the
 * personage, feed the getters that follow them.
 */
#pragma once
// A game's online side for the main UI host: records what the calls post
// and answer with what the test sets.
#include "ui/UIServiceLink.h"

#include <string>
#include <utility>
#include <vector>

namespace uitest
{
class CServiceLinkDouble : public IUIServiceLink
{
public:
    bool postServiceMessage(uint32_t message, const std::string& text) override
    {
        // Accepted without condition, so a test sees the text in posts but cannot make posting
        // fail.
        posts.emplace_back(message, text);
        return true;
    }
    void loginUser(const std::string& text) override { logins.push_back(text); }
    void goOffline() override
    {
        // Counts repeated calls too, even when already offline. The game state is left as it was.
        ++offlineRestarts;
        offline = true;
    }
    void goOnline() override
    {
        // Does nothing unless offline. Starting from state 1, goOffline then goOnline leaves state
        // 2 and states holding just 2; another goOnline adds nothing.
        if (!offline)
            return;
        offline = false;
        state = 2;
        states.push_back(2);
    }
    bool isOfflineMode() const override { return offline; }
    int32_t getGameState() const override { return state; }
    void setGameState(int32_t value) override
    {
        state = value;
        // Appended even when the value equals the current state, so states shows repeated settings
        // as well as changes.
        states.push_back(value);
    }
    uint64_t getPlatformUserId() const override { return platformUserId; }
    bool is3DHud() const override { return hud3D; }
    std::string getNickNameColour() const override { return nickNameColour; }
    std::string getPersonageId() const override { return personageId; }
    bool getPlayerPosition(SPlayerPosition& position) const override
    {
        // Without a player the caller's position stays untouched.
        if (hasPlayer)
            position = player;
        return hasPlayer;
    }
    void storeLoginLists(const SUVarValuesTable& planesIn, const SUVarValuesTable& configsIn,
                         const SUVarValuesTable& mapsIn, const std::string& colour, const std::string& user) override
    {
        planes = planesIn;
        configs = configsIn;
        maps = mapsIn;
        // Replaces the colour that getNickNameColour answers, including one the test set earlier.
        nickNameColour = colour;
        userId = user;
        ++loginListStores;
    }
    void replacePlaneList(const SUVarValuesTable& planesIn) override
    {
        // Swaps the planes alone; configs and maps stay from the last storeLoginLists, and a
        // separate counter tells the two calls apart.
        planes = planesIn;
        ++planeListReplacements;
    }
    const SUVarValuesTable& getPlaneList() const override { return planes; }
    void requestPlanesUpdate() override { ++planesUpdateRequests; }
    void requestCareerList() override { ++careerListRequests; }
    void setCareerSettings(const std::string& settings, const std::string& careerId) override
    {
        careerSettings.emplace_back(settings, careerId);
    }
    std::vector<std::pair<std::string, std::string>> careerSettings;
    bool checkDataPackages(const SUVarValuesTable& packList) const override
    {
        // The list is kept as text before the answer is given, so a mismatch can be checked too.
        packListsChecked.push_back(packList.getString());
        return packagesMatch;
    }
    void setCurrentPersonage(const std::string& id, const std::string& nick) override
    {
        // getPersonageId answers this id afterwards, while the nick can be read only from the
        // field.
        personageId = id;
        nickName = nick;
    }
    void saveSettings() override { ++saves; }
    void setPendingAwards(const std::string& text) override { pendingAwards = text; }
    void setPendingProfessions(const std::string& text) override { pendingProfessions = text; }
    void applyTrackRecordSettings(const SUVarValues& settings) override { trackSettings.push_back(settings.getString()); }
    void sendChat(const std::string& text, int32_t room, int32_t target) override
    {
        chats.push_back({text, room, target});
    }
    std::string getPlayerName() const override { return playerName; }
    int32_t getPlayerSide() const override { return playerSide; }
    // Each entry builds a std::string from context, so the pointer need not outlive the call, but
    // it must not be null.
    void setInputContext(int32_t owner, const char* context) override { contexts.emplace_back(owner, context); }

    struct SChat
    {
        std::string text;
        int32_t room;
        int32_t target;
        // Compares text, room and target together, which lets a test compare chats with an
        // expected list in one step.
        bool operator==(const SChat&) const = default;
    };

    std::vector<std::pair<uint32_t, std::string>> posts;
    std::vector<std::string> logins;
    int offlineRestarts = 0;
    bool offline = false;
    int32_t state = 1;
    // Holds only states set through the calls; the starting value 1 is not in it.
    std::vector<int32_t> states;
    uint64_t platformUserId = 0;
    bool hud3D = false;
    std::string nickNameColour;
    std::string personageId;
    std::string nickName;
    std::string userId;
    bool hasPlayer = false;
    SPlayerPosition player;
    SUVarValuesTable planes;
    SUVarValuesTable configs;
    SUVarValuesTable maps;
    int loginListStores = 0;
    int planeListReplacements = 0;
    int careerListRequests = 0;
    int planesUpdateRequests = 0;
    bool packagesMatch = true;
    // Mutable because checkDataPackages is const and still has to record what it was asked.
    mutable std::vector<std::string> packListsChecked;
    int saves = 0;
    std::string pendingAwards;
    std::string pendingProfessions;
    std::vector<std::string> trackSettings;
    std::vector<SChat> chats;
    std::string playerName;
    int32_t playerSide = 0;
    std::vector<std::pair<int32_t, std::string>> contexts;
};
} // namespace uitest
