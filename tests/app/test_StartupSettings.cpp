/*
 * Runs the reading of the startup settings against small configuration files and checks three
 * results: the fields other code reads, the values kept in the settings store, and the filter file
 * written for the shaders. A test fills the store through newStore, calls define and looks at the
 * object; savedText then saves the store and shows what would reach the player's file. The store
 * is reached through the global g_pCommonSettings, so it must be in place before a settings object
 * is defined.
 */
#include "app/StartupSettings.h"

#include "platform/common/CfgReader.h"
#include "platform/core/GlobalError.h"
#include "platform/core/Print.h"

#include "tests/support/TestScratchFolder.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// Every test runs in a data folder of its own, made in the temporary folder.
class StartupSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::setPrintQuiet(true);
        // The folder comes first: the relative paths below, and those of the code under test, are
        // meant to land in it.
        m_dir.emplace(testScratchPath("startup_settings_"));
        fs::create_directories("LuaScripts");
        fs::create_directories("graphics");
        newStore("");
    }
    void TearDown() override
    {
        // The global pointer is cleared before its store is destroyed, so it does not point to a
        // dead object in between. The folder goes last.
        g_pCommonSettings = nullptr;
        m_store.reset();
        m_dir.reset();
        core::setPrintQuiet(false);
    }

    // A fresh store loaded from a "startup.cfg" of this text.
    void newStore(const std::string& startup)
    {
        // The assignment below destroys the previous store, so the global lets go of it first.
        // Settings objects of the previous store should be gone by then.
        g_pCommonSettings = nullptr;
        m_store = std::make_unique<CCommonSettings>();
        g_pCommonSettings = m_store.get();
        // Empty text means no file is loaded at all. A "startup.cfg" written earlier in the same
        // test stays on disk but is not read.
        if (startup.empty())
            return;
        write("startup.cfg", startup);
        // A failed ASSERT leaves only this helper, not the test that called it; the text in the
        // message tells which case it was.
        ASSERT_TRUE(m_store->Load("startup.cfg")) << startup;
    }
    // Binary mode keeps the line ends as given. The stream is a temporary, so the file is closed
    // when the statement ends and can be read at once.
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string read(const fs::path& path) { return test_support::readFile(path); }
    static void usePresetFixture()
    {
        fs::copy_file(GAME_TEST_FILE("/gpresets.cfg"), "LuaScripts/gpresets.cfg", fs::copy_options::overwrite_existing);
    }
    // The value text that a save of the store writes for a path.
    std::string savedText(const std::string& section, const std::string& key)
    {
        // The whole store is saved and read back by a separate reader, so quotes and decimals are
        // seen as they stand in the file. A missing section or key gives a marker text that no
        // expected value equals.
        EXPECT_TRUE(m_store->Save("saved.cfg"));
        CFGREADER saved("saved.cfg", true, true);
        CFGREADER* block = saved.GetBlock(section.c_str());
        if (!block)
            return "<no section>";
        const CFGVARIABLE* var = block->GetVar(key.c_str());
        // Only the first value of a key is returned; a test that cares about further values must
        // look at the file itself.
        return var && var->AllVals > 0 ? var->apVal[0]->Source : "<no key>";
    }

    std::optional<CScratchFolder> m_dir;
    std::unique_ptr<CCommonSettings> m_store;
};
} // namespace

TEST_F(StartupSettingsTest, EmptyStoreGetsEveryDefault)
{
    CStartupSettings settings;
    // A null command line means there is nothing to override.
    settings.define(nullptr);

    EXPECT_EQ(settings.m_modes.getValue(), 0);
    EXPECT_EQ(settings.m_exclusive.getValue(), 1);
    EXPECT_EQ(settings.m_preset.getValue(), 2);
    EXPECT_EQ(settings.m_language.getValue(), "eng");
    EXPECT_EQ(settings.m_orEnable.getValue(), 1);
    EXPECT_FLOAT_EQ(settings.m_orIpd.getValue(), 0.064f);
    EXPECT_FLOAT_EQ(settings.m_stereoDof.getValue(), 5.0f);
    EXPECT_EQ(settings.m_fpsLimit.getValue(), 60);
    EXPECT_EQ(settings.m_detailRtRes.getValue(), 1024);
    EXPECT_EQ(settings.m_multiSampling.getValue(), 2);
    EXPECT_EQ(settings.m_maxCacheRes.getValue(), 1);
    EXPECT_FALSE(settings.m_bAloneFirst);
    EXPECT_TRUE(settings.m_bVRRequested);
    EXPECT_FALSE(settings.m_bGameLog);
    EXPECT_EQ(settings.m_iWidth, 1280);
    EXPECT_EQ(settings.m_iHeight, 768);
    EXPECT_FLOAT_EQ(settings.m_fSoundVolume, 1.0f);
    EXPECT_EQ(settings.m_iMirrors, 1);
    EXPECT_EQ(settings.m_sUiLog, "");

    // Without a presets file the (empty) file is the preset, with defaults.
    ASSERT_NE(settings.m_pPresets, nullptr);
    // Equal pointers mean that the file as a whole serves as the preset, not one of its blocks.
    EXPECT_EQ(settings.m_pPreset, settings.m_pPresets.get());
    EXPECT_TRUE(settings.m_bPresetPending);
    EXPECT_EQ(settings.m_iFilter, 3);
    EXPECT_EQ(settings.m_iTexMipDown, 0);
    EXPECT_EQ(settings.m_iCloudsSamples, 64);
    EXPECT_EQ(settings.m_iLandTextures, 0);
    EXPECT_EQ(read("graphics/filter_settings.inc"),
              "MipFilter=LINEAR;\nMagFilter=LINEAR;\nMinFilter=ANISOTROPIC;\nMaxAnisotropy=8;");

    // Without a sky clock file every field is 0.
    EXPECT_EQ(settings.m_iYear, 0);
    // All clock fields are 0, so only the fixed offset of the start time is left.
    EXPECT_EQ(settings.m_iStartTime, -15000);

    // Every key now lives in the store and goes to the file.
    EXPECT_EQ(savedText("graphics", "fps_limit"), "60");
    EXPECT_EQ(savedText("interface", "language"), "\"eng\"");
    EXPECT_EQ(savedText("system", "gamelog"), "0");
    EXPECT_EQ(savedText("graphics", "win_width"), "1280");
}

TEST_F(StartupSettingsTest, ClampsAreWrittenBackButThePresetIsNot)
{
    struct
    {
        // The limits are 0 to 3 for multisampling and 0 to 1 for max_cache_res: 7 becomes 3 and -3
        // becomes 0. The mixed spelling of the first key also shows that case does not matter.
        const char* startup;
        const char* key;
        int value;
        const char* saved;
    } cases[] = {
        {"graphics { MultiSampling = 7 }", "multisampling", 3, "3"},
        {"graphics { MultiSampling = -1 }", "multisampling", 0, "0"},
        {"graphics { multisampling = 2 }", "multisampling", 2, "2"},
        {"graphics { max_cache_res = 5 }", "max_cache_res", 1, "1"},
        {"graphics { max_cache_res = -3 }", "max_cache_res", 0, "0"},
        {"graphics { preset = 9 }", "preset", 9, "9"},
        {"graphics { preset = -4 }", "preset", -4, "-4"},
    };
    for (const auto& c : cases)
    {
        newStore(c.startup);
        {
            CStartupSettings settings;
            settings.define(nullptr);
            // The default of 100 is not an expected value, so a key missing from the store would
            // fail here.
            EXPECT_EQ(CCommonRecord<int>(std::string("graphics\\") + c.key, 100).getValue(), c.value) << c.startup;
        }
        // Read after the settings object is gone: the limited value has to be in the store, not
        // just in the object.
        EXPECT_EQ(savedText("graphics", c.key), c.saved) << c.startup;
    }
}

TEST_F(StartupSettingsTest, PresetIsTheFirstMatchingBlockOfTheClampedIndex)
{
    usePresetFixture();
    struct
    {
        const char* startup;
        // In the fixture this number is 10 plus the index of the block, so it names the block that
        // was chosen: preset 9 is limited to 3 and gives 13, preset -2 to 0 and gives 10.
        int texMipDown;
        int filter;
    } cases[] = {
        {"", 12, 2}, // default preset 2
        {"graphics { preset = 9 }", 13, 3},
        {"graphics { preset = -2 }", 10, 0},
        {"graphics { preset = 0 }", 10, 0},
        {"graphics { preset = 1 }", 11, 1}, // the first of two "preset 1" blocks
        {"graphics { preset = 3 }", 13, 3},
    };
    for (const auto& c : cases)
    {
        newStore(c.startup);
        CStartupSettings settings;
        settings.define(nullptr);
        EXPECT_NE(settings.m_pPreset, settings.m_pPresets.get()) << c.startup;
        EXPECT_STREQ(settings.m_pPreset->GetName(), "preset") << c.startup;
        EXPECT_EQ(settings.m_iTexMipDown, c.texMipDown) << c.startup;
        EXPECT_EQ(settings.m_iFilter, c.filter) << c.startup;
        // Sample counts by block: 16 for index 0, 128 for index 3 and 64 for the two between.
        EXPECT_EQ(settings.m_iCloudsSamples, c.texMipDown == 13 ? 128 : c.texMipDown == 10 ? 16 : 64);
        EXPECT_TRUE(settings.m_bPresetPending);
    }
}

TEST_F(StartupSettingsTest, FileWithoutPresetBlocksIsThePreset)
{
    // The block is not named "preset", so it is not chosen, and its filter 3 must not replace the
    // 1 at the top level.
    write("LuaScripts/gpresets.cfg", "filter = 1\ntexmipdown = 2\nclouds_samples = 8\nother 2\n{\n filter = 3\n}\n");
    CStartupSettings settings;
    settings.define(nullptr);
    EXPECT_EQ(settings.m_pPreset, settings.m_pPresets.get());
    EXPECT_EQ(settings.m_iFilter, 1);
    EXPECT_EQ(settings.m_iTexMipDown, 2);
    EXPECT_EQ(settings.m_iCloudsSamples, 8);
    EXPECT_EQ(settings.m_iLandTextures, 0);
    EXPECT_EQ(read("graphics/filter_settings.inc"),
              "MipFilter=LINEAR;\nMagFilter=LINEAR;\nMinFilter=ANISOTROPIC;\nMaxAnisotropy=2;");
}

TEST_F(StartupSettingsTest, FilterFileTextFollowsTheFilterLevel)
{
    struct
    {
        // The results match a level taken from the low byte as a signed number and capped at 3:
        // 258 acts as 2 and gives 4, 128 becomes -128 and turns the filter off, 127 acts as 3.
        int filter;
        const char* minFilter;
        int anisotropy;
    } cases[] = {
        {0, "LINEAR", 1},      {1, "ANISOTROPIC", 2}, {2, "ANISOTROPIC", 4}, {3, "ANISOTROPIC", 8},
        {7, "ANISOTROPIC", 8}, {127, "ANISOTROPIC", 8}, {128, "LINEAR", 1}, {200, "LINEAR", 1},
        {258, "ANISOTROPIC", 4}, {-1, "LINEAR", 1},
    };
    for (const auto& c : cases)
    {
        std::string expected = std::string("MipFilter=LINEAR;\nMagFilter=LINEAR;\nMinFilter=") + c.minFilter +
                               ";\nMaxAnisotropy=" + std::to_string(c.anisotropy) + ";";
        EXPECT_EQ(CStartupSettings::filterSettingsText(c.filter), expected) << c.filter;
    }

    // The file is replaced at every start.
    write("graphics/filter_settings.inc", "old text that is longer than the new one ..........................");
    // The block has number 2 because that is the default preset; 200 counts as negative and gives
    // the linear text.
    write("LuaScripts/gpresets.cfg", "preset 2 { filter = 200 }\n");
    CStartupSettings settings;
    settings.define(nullptr);
    // The old text was longer, so a file overwritten without being cut would show its tail here.
    EXPECT_EQ(read("graphics/filter_settings.inc"),
              "MipFilter=LINEAR;\nMagFilter=LINEAR;\nMinFilter=LINEAR;\nMaxAnisotropy=1;");
}

TEST_F(StartupSettingsTest, UnwritableFilterFileIsSkipped)
{
    // Without the folder the file cannot be created. define must neither make the folder nor stop
    // there.
    fs::remove_all("graphics");
    CStartupSettings settings;
    settings.define(nullptr);
    EXPECT_FALSE(fs::exists("graphics/filter_settings.inc"));
    EXPECT_EQ(settings.m_fpsLimit.getValue(), 60) << "the start goes on";
}

TEST_F(StartupSettingsTest, WindowedSizeIsRoundedToEightFullScreenIsNot)
{
    struct
    {
        // Windowed sizes go to the nearest multiple of 8, halves upwards: 1283 gives 1280, 1284
        // gives 1288, 3 gives 0 and 4 gives 8. Full-screen sizes are taken as written, even 0, and
        // the missing height falls back to 768.
        const char* startup;
        int width;
        int height;
    } cases[] = {
        {"graphics { win_width = 1283\n win_height = 765 }", 1280, 768},
        {"graphics { win_width = 1284\n win_height = 1080 }", 1288, 1080},
        {"graphics { win_width = 3\n win_height = 4 }", 0, 8},
        {"graphics { fullscreen = 1\n full_width = 1283\n full_height = 765\n win_width = 8 }", 1283, 765},
        {"graphics { fullscreen = 1\n full_width = 0 }", 0, 768},
    };
    for (const auto& c : cases)
    {
        newStore(c.startup);
        CStartupSettings settings;
        settings.define(nullptr);
        EXPECT_EQ(settings.m_iWidth, c.width) << c.startup;
        EXPECT_EQ(settings.m_iHeight, c.height) << c.startup;
    }
    // The stored size keeps what the player wrote.
    newStore("graphics { win_width = 1283 }");
    {
        CStartupSettings settings;
        settings.define(nullptr);
    }
    // Rounding changes only m_iWidth; the store still has the 1283.
    EXPECT_EQ(savedText("graphics", "win_width"), "1283");
}

TEST_F(StartupSettingsTest, ChromaticValueIsClearedAtEveryStart)
{
    newStore("graphics { or_ca = 0.7\n or_ipd = 0.07 }");
    CStartupSettings settings;
    settings.define(nullptr);
    // The stored 0.7 is dropped while or_ipd from the same block is kept, so the clearing is meant
    // for this one key.
    EXPECT_EQ(settings.m_orCa.getValue(), 0.0f);
    EXPECT_FLOAT_EQ(settings.m_orIpd.getValue(), 0.07f);
    // The zero is also written to the store, as a float with five decimals.
    EXPECT_EQ(savedText("graphics", "or_ca"), "0.00000");

    // Clearing happens in define, so a value stored afterwards stays for the rest of the run.
    settings.storeHeadset(2016, 2240, 0.063f, 0.25f);
    // The default -1 would show if storeHeadset had not written the key.
    EXPECT_EQ(CCommonRecord<int>("graphics\\or_width", -1).getValue(), 2016);
    EXPECT_EQ(CCommonRecord<int>("graphics\\or_height", -1).getValue(), 2240);
    EXPECT_FLOAT_EQ(settings.m_orIpd.getValue(), 0.063f);
    EXPECT_FLOAT_EQ(settings.m_orCa.getValue(), 0.25f);
}

TEST_F(StartupSettingsTest, CommandLineOverridesExclusiveAndHeadset)
{
    newStore("input { exclusive = 1 }\ngraphics { or_enable = 1 }");
    CFGREADER commandLine;
    ASSERT_TRUE(commandLine.ParseLine("exclusive=0 or_enable=0"));
    {
        CStartupSettings settings;
        settings.define(&commandLine);
        EXPECT_EQ(settings.m_exclusive.getValue(), 0);
        EXPECT_EQ(settings.m_orEnable.getValue(), 0);
        EXPECT_FALSE(settings.m_bVRRequested);
    }
    // An override is not just for this run: it replaces the stored value and is saved with it.
    EXPECT_EQ(savedText("input", "exclusive"), "0");
    EXPECT_EQ(savedText("graphics", "or_enable"), "0");

    // Absent keys leave the settings as stored, text included.
    newStore("input { exclusive = 0, 5 }\ngraphics { or_enable = 0 }");
    CFGREADER other;
    ASSERT_TRUE(other.ParseLine("mission=abc"));
    {
        CStartupSettings settings;
        settings.define(&other);
        EXPECT_EQ(settings.m_exclusive.getValue(), 0);
        EXPECT_FALSE(settings.m_bVRRequested);
    }
    EXPECT_EQ(savedText("input", "exclusive"), "0");
    // Reads the file that the savedText call just above has saved, so the two must stay in this
    // order.
    CFGREADER saved("saved.cfg", true, true);
    EXPECT_EQ(saved.GetBlock("input")->GetVar("exclusive")->AllVals, 2);
}

TEST_F(StartupSettingsTest, SwitchesForTheRootObject)
{
    newStore("system { modes = 3\n gamelog = 1 }\ngraphics { 3DHud = 1 }\ninterface { log = \"ui.log\" }");
    {
        CStartupSettings settings;
        settings.define(nullptr);
        EXPECT_TRUE(settings.m_bAloneFirst);
        EXPECT_TRUE(settings.m_bGameLog);
        EXPECT_EQ(settings.m_sUiLog, "ui.log");
        // With the stored switch on, the argument makes no difference. With it off, as below, the
        // argument alone decides.
        EXPECT_TRUE(settings.hud3D(false));
        EXPECT_TRUE(settings.hud3D(true));
    }

    newStore("");
    CStartupSettings plain;
    plain.define(nullptr);
    EXPECT_FALSE(plain.hud3D(false));
    EXPECT_TRUE(plain.hud3D(true));
}

TEST_F(StartupSettingsTest, SkyClockGivesTheStartTime)
{
    write("LuaScripts/Astro.cfg", "year = 1943\nmonth = 7\nday = 12\nhour = 14\nmin = 30\nsec = 5\nsec_per_draw = 2\n");
    CStartupSettings settings;
    settings.define(nullptr);
    EXPECT_EQ(settings.m_iYear, 1943);
    EXPECT_EQ(settings.m_iMonth, 7);
    EXPECT_EQ(settings.m_iSecPerDraw, 2);
    // The clock counts plain units, not the calendar: years of 365 days (31536000 s), months of 30
    // days (2592000 s), and day and month numbers as they stand. The year term alone is about 61
    // billion, so it is multiplied in 64 bits. The 15000 is the same offset as with an empty
    // clock.
    const int64_t expected = 5 + 14 * 3600 + 12 * 86400 + int64_t{1943} * 31536000 + 7 * 2592000 + 30 * 60 - 15000;
    EXPECT_EQ(settings.m_iStartTime, expected);
}

TEST_F(StartupSettingsTest, ShippedDataFilesAreReadable)
{
    // The real data files are used here, not the fixture. copy_file without an option refuses to
    // replace a file, which works because the folder is new for each test.
    fs::copy_file(GAME_TEST_FILE("/../../../data/LuaScripts/gpresets.cfg"), "LuaScripts/gpresets.cfg");
    fs::copy_file(GAME_TEST_FILE("/../../../data/LuaScripts/Astro.cfg"), "LuaScripts/Astro.cfg");
    for (int preset = 0; preset < 4; ++preset)
    {
        newStore("graphics { preset = " + std::to_string(preset) + " }");
        CStartupSettings settings;
        settings.define(nullptr);
        EXPECT_FALSE(settings.m_pPresets->HasError()) << settings.m_pPresets->GetError();
        // Each index from 0 to 3 needs a block of its own; falling back to the whole file would
        // mean that it is missing.
        ASSERT_NE(settings.m_pPreset, settings.m_pPresets.get()) << preset;
        EXPECT_EQ(atoi(settings.m_pPreset->GetParam()), preset);
        // In the shipped file the filter level equals the preset number, so a change to that data
        // has to be matched here.
        EXPECT_EQ(settings.m_iFilter, preset);
        // The default 0 fails the check, so a preset without this key is noticed too.
        EXPECT_GT(settings.m_pPreset->GetVarFloat("objects_distance", 0.0f), 0.0f);
        EXPECT_GT(settings.m_iYear, 0);
    }
}
