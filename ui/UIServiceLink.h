#pragma once
// What the main UI host asks of the game thread's online side: the login
// and profile requests, the online and offline service switch, the game
// state, and the identity and lists a login reply leaves with the game. The
// game thread installs an implementation on its host
// (CGameInterface::setServiceLink); without one the posting calls do
// nothing and the polling calls keep answering "STATUS" = 0.
#include "base/GameThreadState.h"
#include "base/ServiceInbox.h"
#include "platform/common/VarValues.h"

#include <cstdint>
#include <string>

class IUIServiceLink
{
public:
    // The local player's place, as "onGetPlayerInfo" answers it.
    struct SPlayerPosition
    {
        int32_t id = 0;
        double position[3] = {0.0, 0.0, 0.0};
        float heading = 0.0f;
    };

    virtual ~IUIServiceLink() = default;

    // Posts text as the message (an InetService::INET_* id); false without
    // the online-service thread or when the thread's buffer refused it.
    virtual bool postServiceMessage(uint32_t message, const std::string& text) = 0;
    // The login request: the game adds its own keys and hashes "password".
    virtual void loginUser(const std::string& text) = 0;
    // Restarts the service thread offline; nothing without the thread.
    virtual void goOffline() = 0;
    // Only while the service runs offline: restarts it online and enters
    // the login state.
    virtual void goOnline() = 0;
    virtual bool isOfflineMode() const = 0;

    virtual int32_t getGameState() const = 0;
    virtual void setGameState(int32_t state) = 0;

    virtual uint64_t getPlatformUserId() const = 0;
    virtual bool is3DHud() const = 0;
    virtual std::string getNickNameColour() const = 0;
    virtual std::string getPersonageId() const = 0;
    // False without a player.
    virtual bool getPlayerPosition(SPlayerPosition& position) const = 0;

    // What a successful login reply leaves with the game: the aircraft,
    // configuration and map lists, the nickname colour and the user id.
    virtual void storeLoginLists(const SUVarValuesTable& planes, const SUVarValuesTable& configs,
                                 const SUVarValuesTable& maps, const std::string& nickNameColour,
                                 const std::string& userId) = 0;
    // An aircraft data reply's "list": the game's aircraft list table.
    virtual void replacePlaneList(const SUVarValuesTable& planes) = 0;
    // The game's aircraft list table (rows with at least "planeName" and
    // "planeCfg").
    virtual const SUVarValuesTable& getPlaneList() const = 0;
    // Asks the service for the aircraft data of the logged-in user (message
    // 62); the reply replaces the aircraft list.
    virtual void requestPlanesUpdate() = 0;
    // Asks the service for the current profile's careers (a career was
    // started or deleted); the answer refreshes the UI's career list.
    virtual void requestCareerList() = 0;
    // A career's settings to the service (message 15): the text as "list"
    // with the generator's mission range the distance flags choose, and the
    // career id.
    virtual void setCareerSettings(const std::string& settings, const std::string& careerId) = 0;
    // The loaded data packages against the reply's "packList" (always true
    // in mods mode is the caller's rule, not this one's).
    virtual bool checkDataPackages(const SUVarValuesTable& packList) const = 0;
    // The current profile of a profile list reply; the game then asks for
    // the profile's last aircraft.
    virtual void setCurrentPersonage(const std::string& id, const std::string& nickName) = 0;

    // The texts the main menu uploads to the service in pieces.
    virtual void setPendingAwards(const std::string& text) = 0;
    virtual void setPendingProfessions(const std::string& text) = 0;
    // Writes the settings file now (as a whole, through a temporary file),
    // so that a changed remembered login survives an abrupt end.
    virtual void saveSettings() = 0;
    // The track recorder's switches of a track-record settings text
    // ("graphicsFX", "groundUnits", "soundFX"), to the simulation thread.
    virtual void applyTrackRecordSettings(const SUVarValues& settings) = 0;

    // Chat: the line to the players room and target select (nothing
    // without a simulation thread), the local player's name (empty without
    // one) and side.
    virtual void sendChat(const std::string& text, int32_t room, int32_t target) = 0;
    virtual std::string getPlayerName() const = 0;
    virtual int32_t getPlayerSide() const = 0;
    // The input library's action context of an owner; nothing without the
    // input interface.
    virtual void setInputContext(int32_t owner, const char* context) = 0;
};
