/*
 * Carries the traffic between the game and the main UI movie. Text goes through callText and one
 * shared buffer; a table goes out as arrays on the batch object, followed by a call of the UI
 * function they are meant for. A change of game state first clears the cached records that end
 * with the old state, then tells the movie. Quit, restart and the input calls are passed to
 * functions the game installs, and do nothing until then.
 */
#include "ui/GameInterface.h"

#include "ui/FileCalls.h"
#include "ui/GFX4Single.h"
#include "ui/UI4Movie.h"
#include "platform/common/CfgReader.h"
#include "platform/core/LowerCase.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

// Holds one text at a time: the next callText overwrites it. The text given to callText must not
// lie in this buffer, since snprintf may not copy between overlapping objects.
char g_uiTextBuffer[UI_TEXT_BUFFER_SIZE];

namespace
{
// Scan codes to UI key codes; keys not listed never reach the movie.
struct SKeyRange
{
    // The order counts: each scan code gets the next key code, so in the letter row 0x1E gives 65
    // and 0x30 gives 66.
    std::initializer_list<uint32_t> scanCodes;
    uint32_t firstKeyCode;
};

// Keys that share a key code need rows of their own: 0x2A and 0x36 both give 16, while in one row
// the second would give 17.
const SKeyRange s_keyRanges[] = {
    // Letters A to Z.
    {{0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C},
     65},
    // Keypad 0 to 9 give the main-row codes, and the main row the keypad's.
    {{0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49}, 48},
    {{0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A}, 96},
    // Keypad *, +, Enter, -, comma, /.
    {{0x37, 0x4E, 0x9C, 0x4A, 0xB3, 0xB5}, 106},
    // F1 to F15.
    {{0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58, 0x64, 0x65, 0x66}, 112},
    {{0x0E, 0x0F}, 8},
    {{0x1C}, 13},
    {{0x2A}, 16},
    {{0x36}, 16},
    {{0x1D}, 17},
    {{0x9D}, 17},
    {{0x38}, 18},
    {{0xB8}, 18},
    {{0xC5, 0x3A}, 19},
    {{0x01}, 27},
    {{0x39}, 32},
    // Page Up, Page Down, End, Home, Left, Up, Right, Down.
    {{0xC9, 0xD1, 0xCF, 0xC7, 0xCB, 0xC8, 0xCD, 0xD0}, 33},
    {{0xD2, 0xD3}, 45},
    {{0x45, 0x46}, 144},
    // ; = , - . /
    {{0x27, 0x0D, 0x33, 0x0C, 0x34, 0x35}, 186},
    {{0x53}, 192},
    // [ \ ] '
    {{0x1A, 0x2B, 0x1B, 0x28}, 219},
};

// The text of a game state for "setState"; null for states the UI is not
// told about.
const char* stateText(int32_t state)
{
    // The movie cannot tell states 5, 6, 7 and 13 apart, nor 8 and 9. State 10 has no text, though
    // resetForState clears data for it.
    switch (state)
    {
    case 1:
        return "value=MainState";
    case 2:
        return "value=LoginState";
    case 3:
        return "value=PreloadResourcesState";
    case 4:
        return "value=PreloadState";
    case 5:
    case 6:
    case 7:
    case 13:
        return "value=GameState";
    case 8:
    case 9:
        return "value=GameLobbyState";
    case 11:
        return "value=MissionStatisticsState";
    case 12:
        return "value=PreMissionState";
    default:
        return nullptr;
    }
}

// A campaign folder as progress rows and tree requests compare it.
std::string normalisedFolder(const std::string& folder)
{
    std::string out = core::lowerSlashes(folder);
    // Makes "a" and "a/" compare equal; an empty folder becomes "/".
    if (out.empty() || out.back() != '/')
        out.push_back('/');
    return out;
}
} // namespace

CGameInterface::CGameInterface(CGameThread* game)
    : CUserInterface(g_uiTextBuffer), CHostFileCalls(*this, true), m_skinDir("system\\skin_dir", "graphics\\Skins\\"),
      m_loginSetting("account\\login", ""), m_passwordSetting("account\\password", ""), m_pGame(game)
{
    CGFX4Single::getInstance();
    for (const SKeyRange& range : s_keyRanges)
    {
        uint32_t code = range.firstKeyCode;
        for (uint32_t scanCode : range.scanCodes)
            m_keyTable[scanCode] = code++;
    }
    m_uiState = 0;
    reloadSkinTable();
    const CFGREADER serviceConfig(SERVICE_CONFIG, true, true);
    m_registerUrl = serviceConfig.GetVarString("\\iservice\\register_url", "");
}

void CGameInterface::reloadSkinTable()
{
    const CCommonRecord<std::string> language("interface\\language", "eng");
    // The new table replaces and frees the old one, so a reference from getSkinTable must not be
    // kept across a reload.
    m_pSkinTable = std::make_unique<CSkinTable>(CSkinTable::fileName(language.getValue()));
}

// Names the base class's unloadMovie because this class's own would first send "setGameExit".
CGameInterface::~CGameInterface()
{
    // The movie must go before the kit it was made on.
    CUserInterface::unloadMovie();
    CGFX4Single::destroyInstance();
}

IUIFlash* CGameInterface::createMovie(const std::string& path)
{
    auto movie = std::make_unique<CUI4Movie>(this, CGFX4Single::getInstance());
    // A movie that fails to load is freed here by its unique_ptr; a loaded one passes to the
    // caller.
    if (!movie->load(path))
        return nullptr;
    return movie.release();
}

bool CGameInterface::unloadMovie()
{
    callText("setGameExit", "");
    return CUserInterface::unloadMovie();
}

void CGameInterface::setGameState(int32_t state)
{
    // Numbers are compared, not texts: a change from 5 to 6 sends GameState again. The host starts
    // at 0, so a first call with 0 does nothing.
    if (state == m_uiState)
        return;
    resetForState(state);
    if (const char* text = stateText(state))
        callText("setState", text);
    // Stored even for a state without text, so that its reset also runs once per change. During
    // the reset and the call, getUIState still gives the old state.
    m_uiState = state;
}

bool CGameInterface::callText(const char* name, const char* text)
{
    if (!name)
        return false;
    // Passing the text as an argument of %s keeps percent signs in it as they are. A text that
    // does not fit is cut to UI_TEXT_BUFFER_SIZE - 1 characters, and a null one is sent as empty.
    std::snprintf(g_uiTextBuffer, sizeof(g_uiTextBuffer), "%s", text ? text : "");
    return invoke(name, g_uiTextBuffer, nullptr);
}

void CGameInterface::answerList(const char* function, const std::string& list)
{
    SUVarValues reply;
    reply["list"] = list;
    reply["STATUS"] = 1;
    callText(function, reply.getString().c_str());
}

// For a table X with two rows and the columns a and b, X_metadata gets [2, a, b], then X_a and X_b
// get two values each. The call comes last because it carries no data itself: the arrays must be
// in place by then.
void CGameInterface::sendTable(const char* name, const SUVarValuesTable& table)
{
    if (!name || !*name)
        return;
    const std::vector<std::string> columns = table.getNames();
    const int rows = table.size();

    std::vector<SUVarVal> values;
    values.reserve(columns.size() + 1);
    values.emplace_back(rows);
    for (const std::string& column : columns)
        values.emplace_back(column);
    setVariableArray(BATCH_PATH, std::string(name) + "_metadata", values.data(), static_cast<int>(values.size()));

    for (const std::string& column : columns)
    {
        // Refilled with empty values for each column, so that a gap does not show the previous
        // column's value.
        values.assign(static_cast<size_t>(rows), SUVarVal());
        for (int row = 0; row < rows; ++row)
        {
            // A row without the column sends an empty value.
            if (const SUVarValues* record = table.getRow(row))
                if (const SUVarVal* value = record->find(column))
                    values[static_cast<size_t>(row)] = *value;
        }
        setVariableArray(BATCH_PATH, std::string(name) + "_" + column, values.data(), rows);
    }
    callText(name, "");
}

int CGameInterface::readTableColumn(const std::string& name, const std::string& column, SUVarVal* values,
                                    int maxCount)
{
    return getVariableArray(BATCH_PATH, name + "_" + column, values, maxCount);
}

int CGameInterface::getTableColumnSize(const std::string& name, const std::string& column)
{
    if (!getMovie())
        return -1;
    return getVariableArraySize(BATCH_PATH, name + "_" + column);
}

void CGameInterface::resetForState(int32_t state)
{
    // States 3, 4, 11 and 13 clear nothing, so m_missionStatistics survives a change to state 11.
    // State 2 also drops the pending requests but, unlike state 1, leaves the shared storage
    // alone.
    switch (state)
    {
    case 1:
        clearCareerData();
        resetSharedStorage();
        break;
    case 2:
        clearProfileData();
        clearCareerData();
        break;
    case 5:
    case 6:
    case 7:
    case 10:
        clearMissionData();
        resetSharedStorage();
        break;
    case 8:
    case 9:
        clearMissionData();
        refreshSceneRotation();
        resetSharedStorage();
        break;
    case 12:
        refreshSceneRotation();
        resetSharedStorage();
        break;
    default:
        break;
    }
}

void CGameInterface::resetSharedStorage()
{
    // Each bank is a table with a single column named by its number: bank 3 arrives as
    // setSharedStorage_3. The banks share setSharedStorage_metadata, so each is announced by its
    // own call before the next overwrites it.
    for (int bank = 0; bank < SHARED_STORAGE_BANKS; ++bank)
    {
        const std::string column = std::to_string(bank);
        SUVarValuesTable table(VARVAL_STRING);
        for (int row = 0; row < SHARED_STORAGE_SIZE; ++row)
            table[-1][column] = 0;
        sendTable("setSharedStorage", table);
    }
    sendTable("setWeapon", SUVarValuesTable(VARVAL_STRING));
}

void CGameInterface::clearProfileData()
{
    m_pendingRequests.clear();
}

void CGameInterface::clearCareerData()
{
    // m_campaignProgress is left alone, so campaignMissionState gives the same answers afterwards.
    m_careerValues.clear();
    // The current profile id (first) and the third text stay.
    for (size_t i : {1u, 3u, 4u, 5u, 6u})
        m_careerTexts[i].clear();
    m_profileGuiData.clear();
    m_careerNote.clear();
    m_awards.clear();
    m_professions.clear();
}

float CGameInterface::refreshSceneRotation()
{
    // The hangar scene belongs to the game thread; without one the last
    // angle stays.
    return m_sceneRotation;
}

void CGameInterface::clearMissionData()
{
    // m_missionObjects, m_missionObjectives, m_mapRect, the metric map size and m_ingameMessages
    // are not reset here.
    m_airfields.clear();
    m_spawners.clear();
    m_spawnerInfo.clear();
    m_influenceAreas.clear();
    m_flags.clear();
    m_spawnRequestStatus.clear();
    m_missionStat.clear();
    m_missionStatistics.clear();
    m_coalitions.clear();
    m_statPlayers.clear();
    m_extraTable.clear();
}

bool CGameInterface::sendKeyEvent(uint32_t scanCode, bool down)
{
    // The UI function gets the raw scan code, the key input the translated one: pressing 0x1E
    // sends id=30 and keydown=1, then keyEvent with 65. An open console holds back just the
    // second.
    invokef("setKeyEvent", "id=%d&keydown=%d&STATUS=1", static_cast<int>(scanCode), down ? 1 : 0);
    const auto key = m_keyTable.find(scanCode);
    if (key != m_keyTable.end() && getMovie() && !m_bConsoleOpen)
        getMovie()->keyEvent(static_cast<int>(key->second), down);
    return true;
}

int32_t CGameInterface::getKeyCode(uint32_t scanCode) const
{
    const auto key = m_keyTable.find(scanCode);
    return key == m_keyTable.end() ? -1 : static_cast<int32_t>(key->second);
}

void CGameInterface::addIngameMessage(int32_t id, float value, float param)
{
    // The value is part of the key and compared exactly, so one id with 1.0 and with 1.5 makes two
    // entries.
    m_ingameMessages[{id, value}] = {value, param};
}

int32_t CGameInterface::campaignMissionState(const std::string& folder, int32_t number) const
{
    const std::string wanted = normalisedFolder(folder);
    // The answer for a folder without progress: mission 1 is open, the others are locked.
    int32_t state = number == 1 ? 0 : 3;
    // The last progress row of the folder decides.
    for (int p = 0; p < m_campaignProgress.size(); ++p)
    {
        const SUVarValues* progress = m_campaignProgress.getRow(p);
        const SUVarVal* path = progress ? progress->find("path") : nullptr;
        if (!path || normalisedFolder(path->getString()) != wanted)
            continue;
        const SUVarVal* missionValue = progress->find("mission");
        const SUVarVal* stateValue = progress->find("state");
        const int32_t reached = missionValue ? missionValue->getInt() : 0;
        const int32_t reachedState = stateValue ? stateValue->getInt() : 0;
        // With mission 3 reached in state 1, missions 1 to 3 are completed, 4 is open and 5
        // locked. With mission 3 in state 0, 3 is open and 4 locked.
        if (number < reached)
            state = 1;
        else if (number == reached)
            state = reachedState;
        else
            state = number == reached + 1 && reachedState == 1 ? 0 : 3;
    }
    return state;
}

std::string CGameInterface::markCampaignMissionStates(const std::string& folder, const std::string& missionsText) const
{
    SUVarValuesTable missions(missionsText, VARVAL_STRING);
    for (int i = 0; i < missions.size(); ++i)
    {
        SUVarValues& row = missions[i];
        // The mission number comes from fileName, not from the row's position, so the rows may
        // come in any order. A state already in the text is replaced.
        row["state"] = std::to_string(campaignMissionState(folder, row["fileName"].getInt()));
    }
    return missions.getString(VARVAL_STRING);
}

int CGameInterface::copyDirectoryTree(const std::string& source, const std::string& target)
{
    return uifile::copyDirectoryTree(source, target);
}

namespace
{
// Shared by all hosts and null until installed; until then onQuitGame does nothing.
CGameInterface::QuitHandler s_quitHandler = nullptr;
} // namespace

void CGameInterface::setQuitHandler(QuitHandler handler)
{
    s_quitHandler = handler;
}

// Sets the game thread's quit flag; the frame step then ends the program.
void CGameInterface::onQuitGame(SUVarValues& /*arguments*/)
{
    if (s_quitHandler && m_pGame)
        s_quitHandler(m_pGame);
}

namespace
{
// Just the pointer is kept, so the record must outlive its use here. Its functions may be null one
// by one; each is tested before its call.
const CGameInterface::SShellCalls* s_shellCalls = nullptr;
} // namespace

void CGameInterface::setShellCalls(const SShellCalls* calls)
{
    s_shellCalls = calls;
}

void CGameInterface::onRestartGame(SUVarValues& /*arguments*/)
{
    if (s_shellCalls && s_shellCalls->restart && m_pGame)
        s_shellCalls->restart(m_pGame);
}

void CGameInterface::onSetInterfaceEvents(SUVarValues& arguments)
{
    if (!s_shellCalls || !s_shellCalls->setInterfaceEvents || !m_pGame)
        return;
    const SUVarVal* events = arguments.find("events");
    // Without an "events" argument the table is empty, and the game is still called, with an empty
    // list. Rows without a name are left out of the list.
    const SUVarValuesTable table(events ? events->c_str() : "", VARVAL_STRING);
    std::vector<std::string> names;
    for (int row = 0; row < table.size(); ++row)
        if (const SUVarVal* name = table.getRow(row)->find("name"); name && !name->empty())
            names.push_back(name->c_str());
    s_shellCalls->setInterfaceEvents(m_pGame, names);
}

void CGameInterface::onGetInputCommand(SUVarValues& /*arguments*/)
{
    if (s_shellCalls && s_shellCalls->getInputCommand && m_pGame)
        s_shellCalls->getInputCommand(m_pGame);
}

void CGameInterface::onCallNotBuilt(SUVarValues& /*arguments*/)
{
}

void CGameInterface::onGetCompasData(SUVarValues& /*arguments*/)
{
}

void CGameInterface::onSetPlayerSide(SUVarValues& arguments)
{
    // The side is read and, by design, not used.
    (void)arguments["side"].getInt();
}

void CGameInterface::onGetLocale(SUVarValues& /*arguments*/)
{
    // Looked up on each call instead of being kept with the host; "eng" is the default.
    const CCommonRecord<std::string> language("interface\\language", "eng");
    invokef("setLocale", "locale=%s", language.getValue().c_str());
}

void CGameInterface::onCopyDirectory(SUVarValues& arguments)
{
    uifile::copyDirectory(*this, arguments);
}

void CGameInterface::onCopyFile(SUVarValues& arguments)
{
    uifile::copyFile(*this, arguments);
}
