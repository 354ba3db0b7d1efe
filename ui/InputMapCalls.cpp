/*
 * Answers the UI's calls to list, read, change and delete input map files, sending replies as
 * serialised tables through callText. One record, m_input.map, is the working copy: the read calls
 * load a file into it, and the write calls change their own part and save the whole record. A
 * write therefore carries along the other settings from the last load, so the UI should read a map
 * before writing it. Names from the UI go through trimName, then isMapName, before they become a
 * path.
 */
#include "platform/core/Pather.h"
#include "ui/CallArguments.h"
#include "ui/GameInterface.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

// The input map calls of the main host: list, load and save the maps of the
// input folder through the input library's action mapper.
namespace uiinput
{
std::string trimName(std::string name)
{
    // Only the last carriage return goes. Another one left in the name makes isMapName refuse it
    // as a control character.
    const size_t cr = name.rfind('\r');
    if (cr != std::string::npos)
        name.erase(cr, 1);
    return name;
}

bool isMapName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
    // control characters, refusing names with non-ASCII letters.
    for (const char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

std::string mapPath(const std::string& name)
{
    return std::string(MAP_FOLDER) + name + MAP_EXTENSION;
}

namespace
{
// The search resumes after the inserted text, so a replacement that contains the searched text
// cannot loop forever. from must not be empty, as an empty text is found at every position.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
} // namespace

std::string storeCommas(const std::string& text)
{
    return replaceAll(text, ",", STORED_COMMA);
}

std::string restoreCommas(const std::string& text)
{
    return replaceAll(text, STORED_COMMA, ",");
}

void fillCurveData(const std::string& text, std::array<float, input::SInputCurve::SAMPLES>& data)
{
    // The default is a straight line: sample 0 is -1, sample 50 is 0 and sample 100 is 1. Samples
    // the text does not reach keep these values.
    for (int i = 0; i < input::SInputCurve::SAMPLES; ++i)
        data[i] = static_cast<float>(i - 50) * 0.02f;
    // Numbers longer than this are not provided for; they are cut.
    constexpr size_t NUMBER_MAX = 29;
    size_t index = 0;
    size_t start = 0;
    // Stops at a full array or at the end of the text. "0.5,,1" sets the first three samples to
    // 0.5, 0 and 1, since atof reads an empty piece as 0, and an empty text changes nothing.
    while (index < data.size() && start < text.size())
    {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string number = text.substr(start, std::min(end - start, NUMBER_MAX));
        data[index++] = static_cast<float>(std::atof(number.c_str()));
        start = end + 1;
    }
}
} // namespace uiinput

namespace
{
using uicall::isSet;
using uicall::textOf;

// Only the pointer is kept, so the installed table must outlive its use here. It may be null, and
// so may its entries.
const uiinput::SInputShellCalls* s_inputShell = nullptr;

} // namespace

void CGameInterface::setInputShellCalls(const uiinput::SInputShellCalls* calls)
{
    s_inputShell = calls;
}

// Null when the game installed no such call, so callers check the result before reading or writing
// the name through it.
std::string* CGameInterface::gameInputMapName() const
{
    return s_inputShell && s_inputShell->inputMapName ? s_inputShell->inputMapName(m_pGame) : nullptr;
}

inputinterface::InputBuffer* CGameInterface::gameInputBuffer() const
{
    return s_inputShell && s_inputShell->inputBuffer ? s_inputShell->inputBuffer(m_pGame) : nullptr;
}

// Builds the rows from the map files on disk and sets current to the selected row, or -1 if there
// is none. The first call takes over the game thread's map name.
SUVarValuesTable CGameInterface::listInputMaps(int& current)
{
    std::string* gameName = gameInputMapName();
    if (m_input.currentMapFile.empty() && gameName)
        m_input.currentMapFile = *gameName;

    SUVarValuesTable rows;
    current = -1;
    // The error-code forms keep a missing or unreadable folder from throwing: the loop ends and
    // the list is simply short or empty.
    std::error_code ec;
    const std::string folder = CPather::resolve(uiinput::MAP_FOLDER);
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string file = it->path().filename().string();
        if (!it->is_regular_file(ec) || !CPather::matchMask(file, std::string("*") + uiinput::MAP_EXTENSION))
            continue;
        if (file == m_input.currentMapFile)
            current = rows.size();
        const std::string name = file.substr(0, file.rfind('.'));
        if (name.empty() || name == uiinput::LOCKED_SAVE_NAME)
            continue;
        rows[-1]["name"] = name;
    }
    // Reached when the current file was not found among the maps. The row named "input" is
    // selected if it exists, and the game's map name is set to the fallback file either way. An
    // empty list changes neither.
    if (current < 0 && rows.size() > 0)
    {
        for (int row = 0; row < rows.size(); ++row)
            if (const SUVarVal* name = rows.getRow(row)->find("name"); name && name->getString() == uiinput::LOCKED_DELETE_NAME)
                current = row;
        if (gameName)
            *gameName = uiinput::FALLBACK_MAP_FILE;
    }
    return rows;
}

void CGameInterface::answerInputMapList(const char* answer)
{
    int current = -1;
    const SUVarValuesTable list = listInputMaps(current);
    SUVarValues reply;
    // The table travels as one text value inside the reply, so the UI has to parse it a second
    // time.
    reply["list"] = list.getString();
    reply["current"] = current;
    callText(answer, reply.getString().c_str());
}

// Both list calls send the same maps; only the name of the answering UI function differs.
void CGameInterface::onGetInputDevicesList(SUVarValues& /*arguments*/)
{
    answerInputMapList("setInputDevicesList");
}

void CGameInterface::onGetInputActionsListsList(SUVarValues& /*arguments*/)
{
    answerInputMapList("setInputActionsListsList");
}

// The name is checked before a path is built from it. On failure the user sees a message, and the
// calling handlers return without a reply.
bool CGameInterface::loadInputMap(const std::string& name)
{
    if (uiinput::isMapName(name) && input::actionMapper.load(uiinput::mapPath(name), m_input.map))
        return true;
    showMessage(uiinput::MSG_MAP_NOT_LOADED);
    return false;
}

// Writes the whole working record under the given name. Action changes pass true for notifyInput,
// device changes pass false.
void CGameInterface::saveInputMap(const std::string& name, bool notifyInput)
{
    // A name that is not a bare map name is never written nor made current.
    if (!uiinput::isMapName(name))
    {
        showMessage(uiinput::MSG_MAP_NOT_SAVED);
        return;
    }
    const bool saved = input::actionMapper.save(uiinput::mapPath(name), m_input.map);
    if (notifyInput && input::g_pInputInterface)
        input::g_pInputInterface->notifyStartup();
    if (!saved)
        showMessage(uiinput::MSG_MAP_NOT_SAVED);
    // The map becomes current even when it could not be saved.
    m_input.currentMapFile = name + uiinput::MAP_EXTENSION;
    // The game's name follows the host's copy, so both refer to the map just saved.
    if (std::string* gameName = gameInputMapName())
        *gameName = m_input.currentMapFile;
}

void CGameInterface::onGetInputActionsList(SUVarValues& arguments)
{
    const std::string name = uiinput::trimName(textOf(arguments, "name"));
    // Loading also replaces the working record, which is what a later set call changes and saves.
    if (!loadInputMap(name))
        return;
    SUVarValuesTable list;
    for (const auto& [action, command] : m_input.map.actions)
    {
        SUVarValues& row = list[-1];
        row["action"] = action;
        row["command"] = command;
    }
    SUVarValues reply;
    reply["name"] = name;
    reply["list"] = list.getString();
    callText("setInputActionsList", reply.getString().c_str());
}

void CGameInterface::onSetInputActionsList(SUVarValues& arguments)
{
    const std::string name = uiinput::trimName(textOf(arguments, "name"));
    // The locked map is refused before the working record is touched, and without a message.
    if (name == uiinput::LOCKED_SAVE_NAME)
        return;
    const SUVarValuesTable list(textOf(arguments, "list"));
    // The list is replaced as a whole, so an action missing from the call is gone from the map.
    // Row order and duplicates are kept.
    m_input.map.actions.clear();
    for (int row = 0; row < list.size(); ++row)
    {
        SUVarValues values = *list.getRow(row);
        m_input.map.actions.emplace_back(textOf(values, "action"), textOf(values, "command"));
    }
    saveInputMap(name, true);
}

// Sends each curve's editing values, with their commas restored, but not its samples. The UI
// supplies those again as "data" when it saves.
void CGameInterface::onGetInputDevices(SUVarValues& arguments)
{
    const std::string name = uiinput::trimName(textOf(arguments, "name"));
    if (!loadInputMap(name))
        return;
    const input::SInputMap& map = m_input.map;
    SUVarValuesTable curves;
    for (const input::SInputCurve& curve : map.curves)
    {
        SUVarValues& row = curves[-1];
        row["action"] = curve.action;
        row["points"] = uiinput::restoreCommas(curve.points);
        row["dead"] = uiinput::restoreCommas(curve.dead);
        row["symmetry"] = curve.symmetry;
        row["spline"] = curve.spline;
    }
    SUVarValues reply;
    reply["name"] = name;
    reply["mouseSensitivity"] = map.mouseSensitivity;
    reply["mouseAcceleration"] = map.mouseAcceleration;
    reply["mouseInvertYAxis"] = map.mouseInvertYAxis;
    reply["joyFilter"] = map.joyFilter;
    reply["ffEnabled"] = map.ffEnabled;
    reply["ffForce"] = map.ffForce;
    reply["ffShaking"] = map.ffShaking;
    reply["responseList"] = curves.getString();
    callText("setInputDevices", reply.getString().c_str());
}

// Stores the device settings and the curves the call brings. A number missing from the call
// becomes 0 and does not keep its loaded value, so the UI must send them all.
void CGameInterface::onSetInputDevices(SUVarValues& arguments)
{
    const std::string name = uiinput::trimName(textOf(arguments, "name"));
    if (name == uiinput::LOCKED_SAVE_NAME)
        return;
    input::SInputMap& map = m_input.map;
    map.mouseSensitivity = uicall::floatOr(arguments, "mouseSensitivity", 0.0f);
    map.mouseAcceleration = uicall::floatOr(arguments, "mouseAcceleration", 0.0f);
    map.joyFilter = uicall::floatOr(arguments, "joyFilter", 0.0f);
    map.ffForce = uicall::floatOr(arguments, "ffForce", 0.0f);
    map.ffShaking = uicall::floatOr(arguments, "ffShaking", 0.0f);
    map.ffEnabled = isSet(arguments, "ffEnabled");
    map.mouseInvertYAxis = isSet(arguments, "mouseInvertYAxis");

    const SUVarValuesTable rows(textOf(arguments, "responseList"));
    for (int row = 0; row < rows.size(); ++row)
    {
        SUVarValues values = *rows.getRow(row);
        input::SInputCurve curve;
        curve.action = textOf(values, "action");
        uiinput::fillCurveData(textOf(values, "data"), curve.data);
        curve.symmetry = isSet(values, "symmetry");
        // Stored with escaped commas, the reverse of what onGetInputDevices does before sending.
        curve.points = uiinput::storeCommas(textOf(values, "points"));
        curve.dead = uiinput::storeCommas(textOf(values, "dead"));
        const SUVarVal* spline = values.find("spline");
        curve.spline = spline ? spline->getInt() : 0;
        // Curves are only replaced: the set comes from the loaded map.
        for (input::SInputCurve& existing : map.curves)
            if (existing.action == curve.action)
            {
                // The curve is moved from here, so the search must end at once. A row whose action
                // is not in the map is dropped.
                existing = std::move(curve);
                break;
            }
    }
    saveInputMap(name, false);
}

// The map "input" cannot be deleted because it is the one made current afterwards.
void CGameInterface::onDeleteInputMap(SUVarValues& arguments)
{
    const std::string name = uiinput::trimName(textOf(arguments, "name"));
    // Only a map file of the input folder, by its bare name.
    if (name == uiinput::LOCKED_DELETE_NAME || !uiinput::isMapName(name))
        return;
    std::error_code ec;
    // With the error code a missing or locked file does not throw, and the fallback becomes
    // current whether or not anything was removed.
    std::filesystem::remove(CPather::resolve(uiinput::mapPath(name)), ec);
    m_input.currentMapFile = uiinput::FALLBACK_MAP_FILE;
}
