/*
 * Sends settings calls to the host and checks the reply text together with the effect behind it: a
 * value in the common settings, a request at the link or a file on disk. Steps within a test build
 * on each other, since a later call reads what an earlier one stored, so rows and calls cannot be
 * reordered freely. The global sound, render and input pointers are aimed at local objects and set
 * back to null at the end, because those objects die with the test.
 */
#include "MainHostFixture.h"

#include "platform/input/Input.h"
#include "platform/render/RenderApi.h"
#include "platform/sound/Sound.h"

#include <cstring>

using namespace uitest;

namespace
{
using SettingsCallsTest = MainHostTest;

// A renderer that lists a fixed number of modes.
class CModesRenderApi : public RendAPI::IRenderApi
{
public:
    // Public, so that a test can raise it above what the caller has room for.
    int32_t count = 3;
    // The adapter number of the last query; -1 means that none was made.
    int32_t adapterAsked = -1;
    // Writes at most max modes but returns the full count, so with count at 500 the result is
    // larger than the number of entries filled and the caller must keep to its own limit. The
    // method is const in the interface, hence the cast to note the adapter.
    int32_t getDisplayModes(int32_t adapter, RendAPI::SDisplayMode* modes, int32_t max) const override
    {
        const_cast<CModesRenderApi*>(this)->adapterAsked = adapter;
        const int32_t n = std::min(count, max);
        for (int32_t i = 0; i < n; ++i)
            modes[i] = {640 + i, 480 + i};
        return count;
    }
};
} // namespace

TEST_F(SettingsCallsTest, GetGameSettingByType)
{
    struct Case
    {
        const char* arguments;
        const char* reply;
    };
    // The rows run in order on one settings store. The first creates fps_limit with its default
    // 60, so the second gets 60 and not its own default 30. The type double is not known and gives
    // an empty value, although the row before it stored 0.5 under the same key. The reply repeats
    // the property in the caller's spelling.
    const Case cases[] = {
        {"property=graphics\\fps_limit&type=int&default=60", "property=graphics\\fps_limit&value=60&STATUS=1"},
        {"property=graphics\\fps_limit&type=int&default=30", "property=graphics\\fps_limit&value=60&STATUS=1"},
        {"property=Network\\Client_IP&type=string&default=1.2.3.4", "property=Network\\Client_IP&value=1.2.3.4&STATUS=1"},
        {"property=camera\\shake&type=float&default=0.5", "property=camera\\shake&value=0.5&STATUS=1"},
        {"property=camera\\shake&type=double&default=0.5", "property=camera\\shake&value=&STATUS=1"},
        {"type=int", "property=&value=0&STATUS=1"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(replyTo("onGetGameSetting", c.arguments, "setGameSetting"), c.reply) << c.arguments;
    }
    EXPECT_EQ(CCommonRecord<std::string>("network\\client_ip", "").getValue(), "1.2.3.4")
        << "reading created the entry with the default";
}

TEST_F(SettingsCallsTest, SetGameSettingStoresAndAppliesLiveKeys)
{
    SoundEngine::ISoundManager sound;
    // Has to be in place before the sound rows run, as the volume is applied to this object and
    // leaves no trace at the link.
    SoundEngine::pSoundManager = &sound;
    struct Case
    {
        const char* arguments;
        const char* reply;
        std::vector<std::string> effects;
    };
    // Live keys are recognised whatever their case (Camera\Head_Smooth) and with either slash
    // (network/server_upload_traflimit). The mouse control arrives as the string 2.9 and is
    // applied as 2, while the reply keeps 2.9. A language change has two effects, in this order.
    // The type bool is unknown, so its value comes back empty, and a call without a property gets
    // STATUS=2 alone.
    const Case cases[] = {
        {"property=graphics\\fps_limit&type=int&value=75", "property=graphics\\fps_limit&value=75&STATUS=1", {}},
        {"property=camera\\shake&type=float&value=0.25", "property=camera\\shake&value=0.25&STATUS=1",
         {"setCameraShake 0.25"}},
        {"property=Camera\\Head_Smooth&type=float&value=2", "property=Camera\\Head_Smooth&value=2&STATUS=1",
         {"setHeadSmoothing 2"}},
        {"property=input\\mouse_plane_control&type=string&value=2.9",
         "property=input\\mouse_plane_control&value=2.9&STATUS=1", {"setMousePlaneControl 2"}},
        {"property=network\\server_download_traflimit&type=int&value=300",
         "property=network\\server_download_traflimit&value=300&STATUS=1", {"setServerDownloadLimit 300"}},
        {"property=network/server_upload_traflimit&type=int&value=0",
         "property=network/server_upload_traflimit&value=0&STATUS=1", {"setServerUploadLimit 0"}},
        {"property=interface\\language&type=string&value=ger", "property=interface\\language&value=ger&STATUS=1",
         {"buildContentTrees 1", "sendLanguage"}},
        {"property=sound\\volume&type=float&value=0.5", "property=sound\\volume&value=0.5&STATUS=1", {}},
        {"property=sound\\count&type=int&value=32", "property=sound\\count&value=32&STATUS=1", {}},
        {"property=graphics\\gamma_r&type=bool&value=1", "property=graphics\\gamma_r&value=&STATUS=1", {}},
        {"type=int&value=3", "STATUS=2", {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(replyTo("onSetGameSetting", c.arguments, "setGameSetting"), c.reply) << c.arguments;
        // Taken after every row, so that an effect is charged to the row that caused it.
        EXPECT_EQ(m_link.take(), c.effects) << c.arguments;
    }
    EXPECT_FLOAT_EQ(sound.getMasterVolume(), 0.5f);
    SoundEngine::pSoundManager = nullptr;
    EXPECT_EQ(CCommonRecord<int>("graphics\\fps_limit", 0).getValue(), 75);

    ASSERT_TRUE(g_pCommonSettings->Save("saved.cfg"));
    const std::string saved = readText("saved.cfg");
    // The 0.25 stored for camera\shake is the value looked for.
    EXPECT_NE(saved.find("0.25000"), std::string::npos) << "a float is stored with five decimals\n" << saved;
    EXPECT_NE(saved.find("\"ger\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("gamma_r"), std::string::npos) << "an unknown type stores nothing";
}

TEST_F(SettingsCallsTest, LanguageChangeReloadsTheSkinTable)
{
    EXPECT_TRUE(m_host.getSkinTable().entries().empty());
    // The file must exist before the call, since the language change is what loads it; its
    // extension is the language value. The text starts with a UTF-8 byte order mark, which must
    // not become part of the first key, or the lookup of a/b.dds below would fail.
    writeText("graphics/Skins/skins.tab.ger", "\xEF\xBB\xBF\"a/b.dds\" \"\" \"1\" \"p\" \"Winter\" \"\"\n");
    call("onSetGameSetting", "property=interface\\language&type=string&value=ger");
    ASSERT_EQ(m_host.getSkinTable().entries().size(), 1u);
    EXPECT_STREQ(m_host.getSkinTable().getDisplayName("a/b.dds"), "Winter");
    EXPECT_EQ(replyTo("onGetLocale", "", "setLocale"), "locale=ger");
}

TEST_F(SettingsCallsTest, CameraSnapSettingsFile)
{
    // The set calls below write snaps.cfg into this directory.
    std::filesystem::create_directories("LuaScripts/snapviews");
    EXPECT_EQ(replyTo("onGetGameCameraSetting", "property=DefaultSnapMode", "setGameCameraSetting"),
              "property=DefaultSnapMode&value=PV&STATUS=1")
        << "no file: the defaults";
    // These are the values as the UI sees them, not as the file holds them: the speed shown as 0.4
    // is 6.000 in the file, and the inertia shown as 1 is 0.010. Names match in any case
    // (panfovspeed), and an unknown one such as Zoom gives an empty value, still with STATUS=1.
    const std::pair<const char*, const char*> shownDefaults[] = {
        {"LineSpeed", "0.4"}, {"panfovspeed", "0.4"}, {"RotateInert", "1"}, {"PANLineInert", "1"}, {"Zoom", ""}};
    for (const auto& [property, value] : shownDefaults)
    {
        EXPECT_EQ(replyTo("onGetGameCameraSetting", std::string("property=") + property, "setGameCameraSetting"),
                  std::string("property=") + property + "&value=" + value + "&STATUS=1");
    }

    // The 1 from the UI is written as 1000.000. One set call writes the whole file, with the
    // defaults for the twelve keys it does not name, and then asks the game to reload.
    EXPECT_EQ(replyTo("onSetGameCameraSetting", "property=LineSpeed&value=1", "setGameCameraSetting"),
              "property=LineSpeed&value=1&STATUS=1");
    EXPECT_EQ(m_link.take(), std::vector<std::string>{"reloadCameraSnaps"});
    EXPECT_EQ(readText("LuaScripts/snapviews/snaps.cfg"), "DefaultSnapMode = \"PV\"\n"
                                                          "LineSpeed = 1000.000\n"
                                                          "RotateSpeed = 6.000\n"
                                                          "FOVSpeed = 6.000\n"
                                                          "LineInert = 0.010\n"
                                                          "RotateInert = 0.010\n"
                                                          "FOVInert = 0.010\n"
                                                          "PANLineSpeed = 6.000\n"
                                                          "PANRotateSpeed = 6.000\n"
                                                          "PANFOVSpeed = 6.000\n"
                                                          "PANLineInert = 0.010\n"
                                                          "PANRotateInert = 0.010\n"
                                                          "PANFOVInert = 0.010\n");
    // Reading back turns 1000.000 into 1 again, so the conversion works both ways.
    EXPECT_EQ(replyTo("onGetGameCameraSetting", "property=linespeed", "setGameCameraSetting"),
              "property=linespeed&value=1&STATUS=1")
        << "the pool read the new file";

    // Inertia runs against the UI value: 0 is written as 1.000, whereas 1 stands for 0.010. For a
    // speed, 0 is written as 0.200, so it does not become zero in the file.
    EXPECT_EQ(replyTo("onSetGameCameraSetting", "property=FOVInert&value=0", "setGameCameraSetting"),
              "property=FOVInert&value=0&STATUS=1");
    EXPECT_EQ(replyTo("onSetGameCameraSetting", "property=RotateSpeed&value=0", "setGameCameraSetting"),
              "property=RotateSpeed&value=0&STATUS=1");
    EXPECT_EQ(replyTo("onSetGameCameraSetting", "property=DefaultSnapMode&value=", "setGameCameraSetting"),
              "property=DefaultSnapMode&value=&STATUS=1");
    // The mode is the first line of the file, so the text up to the first newline is enough.
    const std::string file = readText("LuaScripts/snapviews/snaps.cfg");
    EXPECT_EQ(file.substr(0, file.find('\n')), "DefaultSnapMode = \"CSV\"") << "an empty mode is written as CSV";
    EXPECT_NE(file.find("FOVInert = 1.000\n"), std::string::npos) << file;
    EXPECT_NE(file.find("RotateSpeed = 0.200\n"), std::string::npos) << file;
    EXPECT_NE(file.find("LineSpeed = 1000.000\n"), std::string::npos) << "the other values stay";
}

TEST_F(SettingsCallsTest, ResolutionsAndInputDevices)
{
    CModesRenderApi renderer;
    RendAPI::pRenderApi = &renderer;
    // The adapter is taken from the settings; the 1 must reach the renderer, as checked below.
    CCommonRecord<int>("graphics\\adapter", 0).setValue(1);
    call("onGetGameResolutions");
    // The list is a table inside one value, so it comes encoded: %3D is =, %26 is & and %0A is the
    // newline that ends each row.
    EXPECT_EQ(reply("setGameResolutions"),
              "list=width%3D640%26height%3D480%0Awidth%3D641%26height%3D481%0Awidth%3D642%26height%3D482%0A&STATUS=1");
    EXPECT_EQ(renderer.adapterAsked, 1);
    // The renderer now returns 500, more than the call takes; the list must stop at 128 rows.
    renderer.count = 500;
    call("onGetGameResolutions");
    EXPECT_EQ(SUVarValuesTable(SUVarValues(reply("setGameResolutions"))["list"].getString()).size(), 128);
    RendAPI::pRenderApi = nullptr;

    input::IInputInterface devices;
    input::g_pInputInterface = &devices;
    // A line holds the guid, the model and the configId, split at commas. The second line has no
    // third field and gives an empty configId; the device after the empty line is not read.
    devices.setDeviceList("{G1},Stick X,3\n{G2},Pedals\n\n{G3},After the gap,1\n");
    call("onGetInputDevicesIdentifiers");
    SUVarValues answer(reply("setInputDevicesIdentifiers"));
    EXPECT_EQ(answer["STATUS"].getInt(), 1);
    SUVarValuesTable list(answer["list"].getString());
    ASSERT_EQ(list.size(), 2) << "an empty line ends the list";
    EXPECT_EQ(list[0].getString(), "guid={G1}&model=Stick X&configId=3");
    EXPECT_EQ(list[1].getString(), "guid={G2}&model=Pedals&configId=");

    // 40 lines of 58 bytes: a line must end within 2046 bytes of the
    // 2048-byte buffer, so 35 are taken.
    std::string many;
    for (int i = 0; i < 40; ++i)
    {
        char line[64];
        // The braced number takes 10 characters, the padded model 40 and the last number 5; two
        // commas and the newline make 58. So 35 lines end at byte 2030, and a 36th would end at
        // 2088, past the limit of 2046.
        std::snprintf(line, sizeof(line), "{%08d},%-40s,%05d\n", i, "model", i);
        many += line;
    }
    devices.setDeviceList(many);
    call("onGetInputDevicesIdentifiers");
    SUVarValuesTable longList(SUVarValues(reply("setInputDevicesIdentifiers"))["list"].getString());
    EXPECT_EQ(longList.size(), 35) << "the list ends at the buffer";
    input::g_pInputInterface = nullptr;
}

TEST_F(SettingsCallsTest, SimulationAndWidgetSettings)
{
    call("onSetSimulationSettings", "preset=0&aimingHelp=0&padLock=0&autoThrottle=1");
    ASSERT_EQ(m_link.take(), std::vector<std::string>{"setSimulationSettings"});
    EXPECT_EQ(m_link.simulation.flags[4], 0);
    EXPECT_EQ(m_link.simulation.flags[6], 0);
    EXPECT_EQ(m_link.simulation.flags[21], 1);
    EXPECT_EQ(m_link.simulation.flags[25], 1) << "the call's start record has bytes 22 to 30 on";
    EXPECT_EQ(m_link.simulation.flags[31], 0);
    // The 31 digits do not follow the index in flags: flags[21] is 1, while the digit at index 21
    // is 0.
    EXPECT_EQ(replyTo("onGetSimulationSettings", "", "setSimulationSettings"),
              "simulationSettings=1111000111111011000000011100111&STATUS=1");

    // No single option is named this time. The first digit still goes from 1 to 0, so a preset
    // overwrites what the earlier call left.
    call("onSetSimulationSettings", "preset=2");
    EXPECT_EQ(replyTo("onGetSimulationSettings", "", "setSimulationSettings"),
              "simulationSettings=0100000000100001000000001100010&STATUS=1");
    EXPECT_EQ(replyTo("onGetWidgetSettings", "", "setWidgetSettings"),
              "objectIcons=0&navigationIcons=1&navigationBar=0&unlimitedMapIcons=0&STATUS=1");
    // The record at the link is changed directly, with no call in between, to show that the widget
    // reply is worked out anew from it each time.
    m_link.simulation.flags[3] = 1;
    m_link.simulation.flags[2] = 1;
    EXPECT_EQ(replyTo("onGetWidgetSettings", "", "setWidgetSettings"),
              "objectIcons=0&navigationIcons=1&navigationBar=1&unlimitedMapIcons=1&STATUS=1");
}

TEST_F(SettingsCallsTest, GuiFlagsApplyAndBombSight)
{
    // Taken in the order of the keys, showIcons=2 goes out as 1 and a missing showIcons as 0,
    // while showAimingHelp is sent inverted: 0 becomes 1 and 1 becomes 0.
    call("onSetGUISettings", "sendDataToGUIInIngame=0&showIcons=2&showAimingHelp=0");
    call("onSetGUISettings", "sendDataToGUIInIngame=1&showAimingHelp=1");
    call("onApplyGameSettings");
    EXPECT_EQ(m_link.take(), (std::vector<std::string>{"setGuiFlags 0 1 1", "setGuiFlags 1 0 0", "applySettings"}));
    EXPECT_TRUE(take().empty());

    call("onSetBombAimSettings", "height=1000&speed=250.5&windDirection=90&windSpeed=3&zoom=2&sightType=258&"
                                 "sightAnglePitch=-1.5");
    ASSERT_EQ(m_link.take(), std::vector<std::string>{"setBombAimSettings"});
    // The record is raw bytes, so it is copied into floats before they are compared. Bytes 20 to
    // 23, which would be floats[5], hold the sight type and are checked as bytes instead.
    float floats[8];
    std::memcpy(floats, m_link.bombAim, sizeof(floats));
    EXPECT_EQ(floats[0], 1000.0f);
    EXPECT_EQ(floats[1], 250.5f);
    EXPECT_EQ(floats[4], 2.0f);
    // 258 is 256 + 2. Only the 2 is kept, and the next byte is 0, not the 1 that a wider integer
    // would leave there.
    EXPECT_EQ(m_link.bombAim[20], 2) << "the sight type's low byte";
    EXPECT_EQ(m_link.bombAim[21], 0);
    EXPECT_EQ(floats[6], -1.5f);
    EXPECT_EQ(floats[7], 0.0f) << "a missing key gives 0";
}

TEST_F(SettingsCallsTest, MenuSceneRotation)
{
    // A negative angle in the scene is reported as 0.00.
    m_link.sceneAngle = -1.0f;
    EXPECT_EQ(replyTo("onGetCameraRotation", "", "setCameraRotation"), "value=0.00");
    EXPECT_EQ(replyTo("onSetCameraRotation", "rotation=45.5", "setCameraRotation"), "value=45.50");
    // Values outside the accepted range are refused, and the reply gives the rotation still in
    // force, not an error.
    for (const char* bad : {"rotation=-5", "rotation=400"})
    {
        EXPECT_EQ(replyTo("onSetCameraRotation", bad, "setCameraRotation"), "value=45.50") << bad;
    }
    // One line for three set calls: the two refused rotations did not reach the link.
    EXPECT_EQ(m_link.take(), std::vector<std::string>{"setCameraRotation 45.5"});

    // The views do not turn in steps of their number: 2 is 270 degrees and 3 is 180. Numbers
    // outside this set, such as 4 and -1, fall back to 0. The reply uses the key rotation, where
    // the rotation calls use value.
    const std::pair<int, const char*> views[] = {{0, "rotation=0.00"}, {1, "rotation=90.00"}, {2, "rotation=270.00"},
                                                 {3, "rotation=180.00"}, {4, "rotation=0.00"}, {-1, "rotation=0.00"}};
    for (const auto& [view, text] : views)
    {
        EXPECT_EQ(replyTo("onChangeView", "view=" + std::to_string(view), "setCameraRotation"), text) << view;
    }
    EXPECT_EQ(replyTo("onGetCameraRotation", "", "setCameraRotation"), "value=45.50")
        << "a view leaves the stored rotation";

    m_link.sceneAngle = 0.0f; // no menu scene
    // 90 would be in range, so the 0.00 in the reply is due to the missing scene alone.
    EXPECT_EQ(replyTo("onSetCameraRotation", "rotation=90", "setCameraRotation"), "value=0.00");
}
