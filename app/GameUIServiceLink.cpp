// The game thread's online side of the main UI host's calls: the requests
// the UI posts to the online service, the service mode switch, and what a
// login or profile list reply leaves with the game.
#include "app/GameUILink.h"

#include "app/GameThread.h"
#include "app/GameThreadStartup.h"
#include "online/InetServiceThread.h"
#include "platform/common/CRC.h"
#include "platform/common/Packages.h"
#include "platform/core/LowerCase.h"
#include "platform/core/Print.h"
#include "platform/settings/CommonSettings.h"
#include "recording/SimulationRecorders.h"
#include "simulation/SimulationThread.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace
{
// Eight lower-case hex digits with leading zeros: 0x1a2b becomes "00001a2b". checkDataPackages
// compares this text with the listed checksum character by character, so a listing in another
// width or in upper case does not match.
std::string hexChecksum(uint32_t value)
{
    // Eight digits and the closing zero; a 32-bit value needs no more.
    char text[9];
    std::snprintf(text, sizeof(text), "%08x", value);
    return text;
}
} // namespace

// The result is the game thread's own answer to the post, handed on unchanged.
bool CGameUILink::postServiceMessage(uint32_t message, const std::string& text)
{
    return m_game.postToService(message, text);
}

void CGameUILink::loginUser(const std::string& text)
{
    m_game.loginUser(text);
}

void CGameUILink::goOffline()
{
    // Without a service thread the call does nothing. The restart goes straight to the service
    // here, while goOnline passes through the game thread.
    if (m_game.m_pInetService)
        m_game.m_pInetService->restart(InetService::CInetServiceThread::MODE_OFFLINE);
}

void CGameUILink::goOnline()
{
    m_game.goOnline();
}

bool CGameUILink::isOfflineMode() const
{
    return m_game.getServiceState();
}

int32_t CGameUILink::getGameState() const
{
    return m_game.m_iGameState;
}

void CGameUILink::setGameState(int32_t state)
{
    m_game.SetThreadState(state);
}

uint64_t CGameUILink::getPlatformUserId() const
{
    return m_game.m_uSteamId;
}

bool CGameUILink::is3DHud() const
{
    return m_game.m_bHud3D;
}

std::string CGameUILink::getNickNameColour() const
{
    return m_game.m_sNickColour;
}

std::string CGameUILink::getPersonageId() const
{
    return m_game.m_sPersonageId;
}

// The simulation does not tell the game thread where its player is yet.
bool CGameUILink::getPlayerPosition(SPlayerPosition&) const
{
    return false;
}

void CGameUILink::storeLoginLists(const SUVarValuesTable& planes, const SUVarValuesTable& configs,
                                  const SUVarValuesTable& maps, const std::string& nickNameColour,
                                  const std::string& userId)
{
    // The three lists stay with the link and replace the earlier ones whole, so an empty table
    // clears a list. The colour and the user id go to the game thread, where getNickNameColour
    // reads the colour back.
    m_planeList = planes;
    m_configList = configs;
    m_mapList = maps;
    m_game.m_sNickColour = nickNameColour;
    m_game.m_sUserId = userId;
}

void CGameUILink::requestCareerList()
{
    m_game.requestPersonageData();
}

void CGameUILink::setCareerSettings(const std::string& settings, const std::string& careerId)
{
    m_game.setCareerSettingsRequest(settings, careerId);
}

// Every listed package must be loaded with the listed checksum and size,
// and every loaded package must be listed.
bool CGameUILink::checkDataPackages(const SUVarValuesTable& packList) const
{
    // No package manager counts as no loaded package; the check then passes only for an empty
    // list.
    const CPackageManager* packages = m_game.m_pPackages;
    const int loaded = packages ? packages->getPackageCount() : 0;
    for (int row = 0; row < packList.size(); ++row)
    {
        const SUVarValues& listed = *packList.getRow(row);
        const SUVarVal* name = listed.find("name");
        const SUVarVal* crc = listed.find("crc");
        const SUVarVal* size = listed.find("size");
        // Stays false when the row has no name, since the loop below is then not entered, and one
        // row not found fails the whole check.
        bool found = false;
        for (int i = 0; i < loaded && !found && name; ++i)
        {
            const CPackage* package = packages->getPackage(i);
            // Aliases are compared in lower case on both sides. The comparison comes before the
            // checksum, so a file is only summed when its alias matches the row.
            const std::string alias = core::lowerCase(package->getAlias());
            if (alias != core::lowerCase(name->getString()))
                continue;
            // An alias with "rip" anywhere in it is summed by the other routine, and the listed
            // checksum must come from the same one. The alias is already in lower case, so "RIP"
            // counts too.
            const uint32_t sum = alias.find("rip") != std::string::npos ? CCRC::CalcFileCRC(package->getFileName())
                                                                         : CCRC::CalcFileFastCRC(package->getFileName());
            // A row without "crc" or "size" cannot match. A mismatch does not end the search: a
            // further package with the same alias may still satisfy the row.
            found = crc && size && hexChecksum(sum) == crc->getString() && package->getSize() == size->getInt();
        }
        if (!found)
            return false;
    }
    // The opposite direction compares aliases alone, because the first pass has already held the
    // checksum and size of the listed packages against the loaded ones.
    for (int i = 0; i < loaded; ++i)
    {
        const std::string alias = core::lowerCase(packages->getPackage(i)->getAlias());
        bool listed = false;
        for (int row = 0; row < packList.size() && !listed; ++row)
        {
            const SUVarVal* name = packList.getRow(row)->find("name");
            listed = name && core::lowerCase(name->getString()) == alias;
        }
        if (!listed)
            return false;
    }
    return true;
}

void CGameUILink::setCurrentPersonage(const std::string& id, const std::string& nickName)
{
    // The id and name are stored before the request goes out, so getPersonageId already answers
    // with the new id while the request is being made. The request itself carries the id alone.
    m_game.m_sPersonageId = id;
    m_game.m_sNickName = nickName;
    SUVarValues request;
    request["personageId"] = id;
    m_game.getProfilePlaneDataRequest(request.getString());
}

void CGameUILink::setPendingAwards(const std::string& text)
{
    m_game.storeAwardsText(SUVarValues(text));
}

void CGameUILink::setPendingProfessions(const std::string& text)
{
    m_game.storeProfessionsText(SUVarValues(text));
}

void CGameUILink::saveSettings()
{
    // Without a settings object nothing is saved. A failed write is only printed; the caller gets
    // no result.
    if (g_pCommonSettings && !g_pCommonSettings->Save(SETTINGS_FILE))
        CGPrintf("CGameUILink::saveSettings: %s could not be written\n", SETTINGS_FILE);
}

// The switches reach the simulation track's factory of the thread's
// recorder set; a key the text lacks keeps its value.
void CGameUILink::applyTrackRecordSettings(const SUVarValues& settings)
{
    // A missing simulation thread gives a null set, and dynamic_cast turns null into null, so the
    // one test below covers no thread, no set and a set of another type.
    SimulationSystem::IRecorderSet* set =
        m_game.m_pSimulationThread ? m_game.m_pSimulationThread->getRecorderSet() : nullptr;
    auto* recorders = dynamic_cast<SimulationSystem::CSimulationRecorders*>(set);
    if (!recorders)
        return;
    // Starts from the track's present values and writes the whole record back at the end; this is
    // how an absent key keeps its value.
    SimulationSystem::STrackInfo info = recorders->getSimulationTrack().getTrackInfo();
    // Reduced to 0 or 1: a text value of 5 is stored as 1. "groundUnits" is treated the same way.
    if (const SUVarVal* value = settings.find("graphicsFX"))
        info.graphicsFX = static_cast<uint8_t>(value->getInt() != 0);
    if (const SUVarVal* value = settings.find("groundUnits"))
        info.groundUnits = static_cast<uint8_t>(value->getInt() != 0);
    // Keeps its number instead of becoming 0 or 1, so 2 stays 2; the field holds eight bits.
    if (const SUVarVal* value = settings.find("soundFX"))
        info.soundFX = static_cast<uint8_t>(value->getInt());
    recorders->getSimulationTrack().setTrackInfo(info);
}

// The local player's chat record; the simulation thread sends it to the
// players the room and target select.
void CGameUILink::sendChat(const std::string& text, int32_t room, int32_t target)
{
    if (!m_game.m_pSimulationThread)
        return;
    SUVarValues record;
    record["playerName"] = getPlayerName();
    record["chatString"] = text;
    record["playerSide"] = getPlayerSide();
    // The target counts as recipient in room 1 alone: room 1 with target 3 gives 3, room 0 with
    // target 3 gives 0. "target" below carries the number unchanged in either case.
    record["recipients"] = room == 1 ? target : 0;
    record["room"] = room;
    record["target"] = target;
    record["type"] = "chat";
    m_game.m_pSimulationThread->sendPlayerChat(record.getString(), room, target);
}

std::string CGameUILink::getPlayerName() const
{
    // An empty name without a simulation thread.
    return m_game.m_pSimulationThread ? m_game.m_pSimulationThread->getPlayerName() : std::string();
}

void CGameUILink::setInputContext(int32_t owner, const char* context)
{
    if (m_game.m_pInputInterface)
        m_game.m_pInputInterface->setActionContext(owner, context);
}
