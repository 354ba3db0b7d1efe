// The settings calls of the options screens: any setting by path and type
// with the live effect of the keys that have one, the camera snap settings
// file, display modes, input devices, the simulation options and widget
// flags, the bomb sight and the rotation of the menu scene's camera.
#include "ui/GameInterface.h"

#include "platform/common/CfgPool.h"
#include "platform/core/LimitedInt.h"
#include "platform/core/LowerCase.h"
#include "platform/core/Pather.h"
#include "platform/input/Input.h"
#include "platform/render/RenderApi.h"
#include "platform/sound/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Reading and resetConfig must use this same spelling, so that the entry dropped after a write is
// the one readSnaps asks for.
inline constexpr const char* SNAPS_PATH = "LuaScripts/snapviews/snaps.cfg";
inline constexpr const char* SNAPS_WRITE_PATH = "LuaScripts\\snapviews\\snaps.cfg";
// Size of the mode array and upper limit of the count accepted for it; the two must stay equal.
constexpr int MAX_DISPLAY_MODES = 128;
constexpr size_t DEVICE_BUFFER = 2048;
// A device line's end must lie within this many bytes of the buffer.
constexpr size_t DEVICE_LINES_END = 2046;
constexpr size_t DEVICE_LINE_MAX = 256;
constexpr size_t DEVICE_FIELD_MAX = 255;
constexpr size_t CAMERA_PROPERTY_MAX = 255;

// The keys of the snap settings file, in the order they are written.
enum ESnapKind
{
    SNAP_MODE,
    SNAP_SPEED,
    SNAP_INERTIA,
};
struct SSnapKey
{
    const char* key;
    ESnapKind kind;
};
// The mode must stay first: writeSnaps prints it by hand and starts its loop at 1. A row's
// position is also its index in SSnapValues::numbers, where entry 0 is unused.
const SSnapKey s_snapKeys[] = {
    {"DefaultSnapMode", SNAP_MODE}, {"LineSpeed", SNAP_SPEED},      {"RotateSpeed", SNAP_SPEED},
    {"FOVSpeed", SNAP_SPEED},       {"LineInert", SNAP_INERTIA},    {"RotateInert", SNAP_INERTIA},
    {"FOVInert", SNAP_INERTIA},     {"PANLineSpeed", SNAP_SPEED},   {"PANRotateSpeed", SNAP_SPEED},
    {"PANFOVSpeed", SNAP_SPEED},    {"PANLineInert", SNAP_INERTIA}, {"PANRotateInert", SNAP_INERTIA},
    {"PANFOVInert", SNAP_INERTIA},
};
constexpr size_t SNAP_KEY_COUNT = sizeof(s_snapKeys) / sizeof(s_snapKeys[0]);
// Stored units, not slider units: a speed of 6 is shown as 0.4 and an inertia of 0.01 as 1.
constexpr float DEFAULT_SPEED = 6.0f;
constexpr float DEFAULT_INERTIA = 0.01f;

// Lets the UI write a property in any case and with either slash: "Camera\Shake" compares equal to
// "camera/shake". Text to compare with must already be in this form.
std::string normalisedKey(const std::string& property, size_t max = std::string::npos)
{
    return core::lowerSlashes(property, max);
}

// Nearest integer, halves away from zero.
int32_t nearest(float value)
{
    return static_cast<int32_t>(std::lround(value));
}

// The UI's 0..1 scales of the stored numbers (single precision), in
// hundredths.
int32_t speedShown(float stored)
{
    // Inverse of speedStored. The factor is 100 divided by log10(0.0002), so stored 1000 gives 100
    // and stored 0.2 gives 0. The logarithm needs a stored value above zero.
    return nearest(100.0f - std::log10(stored * 0.001f) * -27.034554f);
}
// Exponential scale, so that equal slider steps multiply the speed by equal factors: 0 gives 0.2,
// 0.5 about 14.14 and 1 gives 1000.
float speedStored(float shown)
{
    return 1000.0f * std::pow(0.0002f, 1.0f - shown);
}
// Inverse of inertiaStored: 1 gives 0, 0.1 gives 50 and 0.01 gives 100. Here too the stored value
// must be above zero.
int32_t inertiaShown(float stored)
{
    return nearest(std::log10(stored) * -50.0f);
}
// Runs downwards: a higher slider value stores a smaller number, from 1 at 0 to 0.01 at 1.
float inertiaStored(float shown)
{
    return std::pow(0.01f, shown);
}

// The thirteen values of the snap file, the mode as text.
struct SSnapValues
{
    std::string mode = "PV";
    float numbers[SNAP_KEY_COUNT] = {};
};

SSnapValues readSnaps()
{
    SSnapValues values;
    // The file is read through the config pool, which is why a write has to be followed by
    // resetConfig before the next read.
    SSmartPtr<CFGREADER> config = CCFGPool::inst().getConfig(SNAPS_PATH);
    for (size_t i = 0; i < SNAP_KEY_COUNT; ++i)
    {
        const SSnapKey& key = s_snapKeys[i];
        // A key missing from the file takes its default here, so the result holds a value for each
        // key and can be written back whole.
        if (key.kind == SNAP_MODE)
            values.mode = config->GetVarString(key.key, "PV");
        else
            values.numbers[i] = config->GetVarFloat(key.key, key.kind == SNAP_SPEED ? DEFAULT_SPEED : DEFAULT_INERTIA);
    }
    return values;
}

void writeSnaps(const SSnapValues& values)
{
    // Opening with "w" discards the old content, so the caller must pass the complete set and not
    // just the changed value. If the file cannot be opened the call does nothing and reports
    // nothing.
    FILE* file = CPather::open(SNAPS_WRITE_PATH, "w");
    if (!file)
        return;
    // An empty mode is written as "CSV", whereas a file without the key is read as "PV".
    std::fprintf(file, "DefaultSnapMode = \"%s\"\n", values.mode.empty() ? "CSV" : values.mode.c_str());
    for (size_t i = 1; i < SNAP_KEY_COUNT; ++i)
        std::fprintf(file, "%s = %.03f\n", s_snapKeys[i].key, static_cast<double>(values.numbers[i]));
    std::fclose(file);
}

// The index of the snap key a normalised property names; -1 for none.
int snapIndex(const std::string& property)
{
    // The table's spelling is normalised for the comparison, but the property is not; callers pass
    // it through normalisedKey first.
    for (size_t i = 0; i < SNAP_KEY_COUNT; ++i)
        if (normalisedKey(s_snapKeys[i].key) == property)
            return static_cast<int>(i);
    return -1;
}

std::string snapShown(const SSnapValues& values, int index)
{
    // An unknown property gives an empty value, which replySetting still sends with "STATUS" 1.
    if (index < 0)
        return std::string();
    const SSnapKey& key = s_snapKeys[index];
    if (key.kind == SNAP_MODE)
        return values.mode;
    const int32_t hundredths =
        key.kind == SNAP_SPEED ? speedShown(values.numbers[index]) : inertiaShown(values.numbers[index]);
    // The text of the hundredths, as the UI's slider takes it ("0.4", "1").
    SUVarVal shown;
    // Dividing rounded hundredths keeps the text short: 40 becomes 0.4 and not the long fraction
    // the logarithm would leave.
    shown = hundredths / 100.0;
    return shown.getString();
}

// The record the simulation options start from before the call's keys.
SSimulationSettings callStartSettings()
{
    SSimulationSettings settings;
    // Sets flags 0 to 4, 6 to 8, 11, 20 and 22 to 30. They survive fromValues where no rule set
    // overwrites them, for instance for option keys missing from a call with preset 0.
    for (int flag = 0; flag <= 30; ++flag)
        settings.flags[flag] = (flag <= 4 || (flag >= 6 && flag <= 8) || flag == 11 || flag == 20 || flag >= 22) ? 1 : 0;
    settings.flags[SSimulationSettings::FLAG_PRESET] = 1;
    settings.tdmPointsPerRound = 500;
    settings.tdmRoundsPerMission = 1;
    return settings;
}

void putFloat(uint8_t* out, float value)
{
    // Copies the four bytes of the float as they are, so the target needs no alignment but must
    // have room for four bytes.
    std::memcpy(out, &value, sizeof(value));
}
} // namespace

void CGameInterface::onSetGUISettings(SUVarValues& arguments)
{
    if (m_pLink)
        m_pLink->setGuiFlags(arguments["showAimingHelp"].getInt() != 0, arguments["showIcons"].getInt() != 0,
                             arguments["sendDataToGUIInIngame"].getInt() == 0);
}

namespace
{
// The reply of the setting calls: property as received, value as read.
void replySetting(CGameInterface& host, const char* function, const std::string& property, const std::string& value)
{
    SUVarValues reply;
    reply["property"] = property;
    reply["value"] = value;
    reply["STATUS"] = 1;
    host.callText(function, reply.getString(VARVAL_STRING).c_str());
}

// The stored value of a setting as text; reading creates the entry with
// the default.
std::string readSetting(const std::string& property, const std::string& type, const SUVarVal& fallback)
{
    // A type other than the three handled here gives empty text and creates no entry.
    if (type == "int")
        return std::to_string(CCommonRecord<int>(property, fallback.getInt()).getValue());
    if (type == "string")
        return CCommonRecord<std::string>(property, fallback.getString()).getValue();
    if (type == "float")
    {
        // Formatted by SUVarVal, so a float setting reads the same as other numbers sent to the
        // UI.
        SUVarVal value;
        value = CCommonRecord<float>(property, fallback.getFloat()).getValue();
        return value.getString();
    }
    return std::string();
}
} // namespace

void CGameInterface::onGetGameSetting(SUVarValues& arguments)
{
    const std::string property = arguments["property"].getString();
    replySetting(*this, "setGameSetting", property, readSetting(property, arguments["type"].getString(), arguments["default"]));
}

void CGameInterface::onSetGameSetting(SUVarValues& arguments)
{
    const std::string property = arguments["property"].getString();
    // Refused before a settings entry could be created under an empty path.
    if (property.empty())
    {
        callText("setGameSetting", "STATUS=2");
        return;
    }
    const std::string type = arguments["type"].getString();
    const SUVarVal& value = arguments["value"];
    const SUVarVal& fallback = arguments["default"];
    // The entry is created with the default if needed, then given the new value. An unknown type
    // stores nothing, yet the live effects below go by the key alone and still take place.
    if (type == "int")
        CCommonRecord<int>(property, fallback.getInt()).setValue(value.getInt());
    else if (type == "string")
        CCommonRecord<std::string>(property, fallback.getString()).setValue(value.getString());
    else if (type == "float")
        CCommonRecord<float>(property, fallback.getFloat()).setValue(value.getFloat());
    // Read back from the store, so the reply reports what the setting now holds and not what the
    // call asked for.
    const std::string stored = readSetting(property, type, fallback);

    // The normalised form serves for choosing the live effect; the store and the reply use the
    // property as received.
    const std::string key = normalisedKey(property);
    if (key == "interface/language")
    {
        // The content trees are rebuilt before the skin table is reloaded, and the language is
        // sent last. The skin table is reloaded even without a link.
        if (m_pLink)
            m_pLink->buildContentTrees(true);
        reloadSkinTable();
        if (m_pLink)
            m_pLink->sendLanguage();
    }
    else if (key == "sound/volume")
    {
        if (SoundEngine::pSoundManager)
            SoundEngine::pSoundManager->setMasterVolume(value.getFloat(), "");
    }
    else if (m_pLink)
    {
        if (key == "input/mouse_plane_control")
            m_pLink->setMousePlaneControl(core::limitedInt<int32_t>(value.getFloat()));
        else if (key == "camera/head_smooth")
            m_pLink->setHeadSmoothing(value.getFloat());
        else if (key == "camera/shake")
            m_pLink->setCameraShake(value.getFloat());
        else if (key == "network/server_download_traflimit")
            m_pLink->setServerDownloadLimit(value.getInt());
        else if (key == "network/server_upload_traflimit")
            m_pLink->setServerUploadLimit(value.getInt());
    }
    replySetting(*this, "setGameSetting", property, stored);
}

void CGameInterface::onApplyGameSettings(SUVarValues& /*arguments*/)
{
    if (m_pLink)
        m_pLink->applySettings();
}

void CGameInterface::onGetGameCameraSetting(SUVarValues& arguments)
{
    const std::string property = arguments["property"].getString();
    const SSnapValues values = readSnaps();
    replySetting(*this, "setGameCameraSetting", property,
                 snapShown(values, snapIndex(normalisedKey(property, CAMERA_PROPERTY_MAX))));
}

void CGameInterface::onSetGameCameraSetting(SUVarValues& arguments)
{
    const std::string property = arguments["property"].getString();
    const int index = snapIndex(normalisedKey(property, CAMERA_PROPERTY_MAX));
    // The whole set is read first because writeSnaps replaces the file; otherwise changing one key
    // would lose the other twelve.
    SSnapValues values = readSnaps();
    if (index >= 0)
    {
        const SUVarVal& value = arguments["value"];
        switch (s_snapKeys[index].kind)
        {
        case SNAP_MODE:
            values.mode = value.getString();
            break;
        case SNAP_SPEED:
            // A slider value of 0.4 is stored as about 6.03, which snapShown turns back into 0.4.
            values.numbers[index] = speedStored(value.getFloat());
            break;
        case SNAP_INERTIA:
            values.numbers[index] = inertiaStored(value.getFloat());
            break;
        }
    }
    // The order matters: the file is written, the pool's copy is dropped, and then the camera
    // reloads. An earlier reload could still get the old values. For an unknown property the file
    // is rewritten with the values just read.
    writeSnaps(values);
    CCFGPool::inst().resetConfig(SNAPS_PATH);
    if (m_pLink)
        m_pLink->reloadCameraSnaps();
    replySetting(*this, "setGameCameraSetting", property, snapShown(values, index));
}

void CGameInterface::onGetGameResolutions(SUVarValues& /*arguments*/)
{
    SUVarValuesTable list;
    if (RendAPI::pRenderApi)
    {
        const CCommonRecord<int> adapter("graphics\\adapter", 0);
        RendAPI::SDisplayMode modes[MAX_DISPLAY_MODES];
        // The clamp keeps the loop inside the array whatever count comes back; a negative one
        // gives an empty list. Without a render API the UI gets an empty list as well.
        const int32_t count =
            std::clamp(RendAPI::pRenderApi->getDisplayModes(adapter.getValue(), modes, MAX_DISPLAY_MODES), 0, MAX_DISPLAY_MODES);
        for (int32_t i = 0; i < count; ++i)
        {
            SUVarValues& row = list[-1];
            row["width"] = modes[i].width;
            row["height"] = modes[i].height;
        }
    }
    answerList("setGameResolutions", list.getString());
}

void CGameInterface::onGetInputDevicesIdentifiers(SUVarValues& /*arguments*/)
{
    // Zero-filled, so that without an input interface the text is empty, and so is the list sent
    // to the UI.
    char buffer[DEVICE_BUFFER] = {};
    if (input::g_pInputInterface)
        input::g_pInputInterface->listDevices(buffer, sizeof(buffer));
    const std::string text(buffer, strnlen(buffer, sizeof(buffer)));

    SUVarValuesTable list;
    size_t begin = 0;
    for (;;)
    {
        // Each device must end with a line feed; text after the last one is not listed.
        const size_t end = text.find('\n', begin);
        // The end of the text, an empty line or a line ending past the
        // usable part of the buffer ends the list.
        if (end == std::string::npos || end == begin || end + 1 > DEVICE_LINES_END)
            break;
        // An overlong line is cut for the fields, but the next search starts behind its real end,
        // so the rest is not taken for another device.
        const std::string line = text.substr(begin, std::min(end - begin, DEVICE_LINE_MAX));
        begin = end + 1;
        std::string fields[3];
        size_t start = 0;
        for (int field = 0; field < 3; ++field)
        {
            // The third field takes the remainder of the line, further commas included: "a,b,c,d"
            // gives "a", "b" and "c,d". Fields the line does not have stay empty.
            const size_t comma = field < 2 ? line.find(',', start) : std::string::npos;
            fields[field] = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start)
                                .substr(0, DEVICE_FIELD_MAX);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        SUVarValues& row = list[-1];
        row["guid"] = fields[0];
        row["model"] = fields[1];
        row["configId"] = fields[2];
    }
    answerList("setInputDevicesIdentifiers", list.getString());
}

void CGameInterface::onGetSimulationSettings(SUVarValues& /*arguments*/)
{
    // Without a link the settings are all zero, so the option string shows '1' at its always-on
    // position alone.
    const SSimulationSettings settings = m_pLink ? m_pLink->getSimulationSettings() : SSimulationSettings();
    SUVarValues reply;
    reply["simulationSettings"] = settings.toOptionString();
    reply["STATUS"] = 1;
    callText("setSimulationSettings", reply.getString(VARVAL_STRING).c_str());
}

void CGameInterface::onSetSimulationSettings(SUVarValues& arguments)
{
    SSimulationSettings settings = callStartSettings();
    settings.fromValues(arguments);
    if (m_pLink)
        m_pLink->setSimulationSettings(settings);
}

void CGameInterface::onSetBombAimSettings(SUVarValues& arguments)
{
    // Fixed layout of 32 bytes: floats at offsets 0, 4, 8, 12, 16, 24 and 28, one byte for the
    // sight type at 20. Bytes 21 to 23 stay zero and keep the next float on a multiple of four.
    uint8_t values[32] = {};
    putFloat(values + 0, arguments["height"].getFloat());
    putFloat(values + 4, arguments["speed"].getFloat());
    putFloat(values + 8, arguments["windDirection"].getFloat());
    putFloat(values + 12, arguments["windSpeed"].getFloat());
    putFloat(values + 16, arguments["zoom"].getFloat());
    values[20] = static_cast<uint8_t>(arguments["sightType"].getInt());
    putFloat(values + 24, arguments["sightAnglePitch"].getFloat());
    putFloat(values + 28, arguments["sightAngleYaw"].getFloat());
    if (m_pLink)
        m_pLink->setBombAimSettings(values);
}

void CGameInterface::onGetWidgetSettings(SUVarValues& /*arguments*/)
{
    const SSimulationSettings settings = m_pLink ? m_pLink->getSimulationSettings() : SSimulationSettings();
    SUVarValues reply;
    reply["objectIcons"] = static_cast<int>(settings.flags[SSimulationSettings::FLAG_OBJECT_ICONS]);
    reply["navigationIcons"] = static_cast<int>(settings.flags[SSimulationSettings::FLAG_NAVIGATION_ICONS]);
    // The UI's "navigationBar" is the flag that the options call "simpleDevices".
    reply["navigationBar"] = static_cast<int>(settings.flags[SSimulationSettings::FLAG_SIMPLE_DEVICES]);
    reply["unlimitedMapIcons"] = static_cast<int>(settings.flags[SSimulationSettings::FLAG_MAP_ICONS]);
    reply["STATUS"] = 1;
    callText("setWidgetSettings", reply.getString(VARVAL_STRING).c_str());
}

void CGameInterface::onSetCameraRotation(SUVarValues& arguments)
{
    const float rotation = arguments["rotation"].getFloat();
    // Both ends are allowed. A value outside the range leaves the held rotation unchanged, and the
    // reply repeats it. The member takes the angle returned by the link, not the requested one,
    // and becomes 0 without a link.
    if (rotation >= 0.0f && rotation <= 360.0f)
        m_sceneRotation = m_pLink ? m_pLink->setCameraRotation(rotation) : 0.0f;
    invokef("setCameraRotation", "value=%.2f", static_cast<double>(m_sceneRotation));
}

void CGameInterface::onGetCameraRotation(SUVarValues& /*arguments*/)
{
    invokef("setCameraRotation", "value=%.2f", static_cast<double>(m_sceneRotation));
}

void CGameInterface::onChangeView(SUVarValues& arguments)
{
    // Indexed by the view number, and not in rising order: view 2 is 270 degrees and view 3 is
    // 180.
    static const float s_viewAngles[4] = {0.0f, 90.0f, 270.0f, 180.0f};
    const int32_t view = arguments["view"].getInt();
    float angle = 0.0f;
    // An unknown view or a missing link turns nothing and answers with 0.00.
    if (view >= 0 && view < 4 && m_pLink)
        angle = m_pLink->setCameraRotation(s_viewAngles[view]);
    invokef("setCameraRotation", "rotation=%.2f", static_cast<double>(angle));
}
