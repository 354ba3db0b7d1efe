/*
 * Builds settings trees, saves and loads them as text files, and checks the store, the files on
 * disk and the global error list against each other. A tree comes from section() and put() or from
 * Load, and flatten() turns it into a map, so missing or extra entries fail a comparison too. A
 * load that meets a fault leaves it recorded in the store, and the next Save to the same path has
 * to copy the damaged file aside before writing.
 */
#include "platform/settings/CommonSettings.h"

#include "platform/core/GlobalError.h"
#include "platform/core/Print.h"

#include "tests/platform/common/WriteLimit.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace
{
// Every record of a tree as "section\key" -> value text.
void flatten(const CConfigBlock& block, const std::string& where, std::map<std::string, std::string>& out)
{
    for (const auto& [name, record] : block.m_records)
        out[where + name] = record->m_sValue;
    for (const auto& [name, child] : block.m_blocks)
    {
        // A block gets an entry of its own, so an empty section still shows in a comparison.
        out[where + name + "\\"] = "<block>";
        flatten(*child, where + name + "\\", out);
    }
}

std::map<std::string, std::string> flatten(CCommonSettings& store)
{
    std::map<std::string, std::string> out;
    flatten(*store.getRootBlock(), "", out);
    return out;
}

// Finds or makes a child block: [] inserts a null pointer for a new name, which is then filled.
CConfigBlock& section(CConfigBlock& parent, const std::string& name)
{
    auto& child = parent.m_blocks[name];
    if (!child)
        child = std::make_unique<CConfigBlock>(name);
    return *child;
}

// Destroys a record already held under the key, so pointers to it must not be used afterwards.
// With loaded = false the record counts as typed, and Load leaves its value alone.
void put(CConfigBlock& block, const std::string& key, const std::string& text, bool loaded = true)
{
    auto record = std::make_unique<CBaseRecord>();
    record->m_bValuePresent = loaded ? 1 : 0;
    record->m_sValue = text;
    block.m_records[key] = std::move(record);
}

using test_support::readFile;

class CommonSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::setPrintQuiet(true);
        // Tests compare exact error counts, which only hold when the list starts empty.
        CGlobalError::ms_pErr->clear();
        m_dir = fs::temp_directory_path() /
                ("settings_test_" + std::to_string(std::random_device{}()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        fs::remove_all(m_dir);
        core::setPrintQuiet(false);
    }
    std::string file(const char* name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};
} // namespace

// Elements keep their quotes. A doubled quote does not end a quoted element: in "a"",b", c the
// first comma is still text, which leaves two elements. Blank text gives no element, while a comma
// outside quotes has one on both sides, so a, gives two.
TEST(ConfigBlockTest, GetVectorSplitsAtCommasOutsideQuotes)
{
    struct
    {
        const char* text;
        std::vector<std::string> elements;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"75", {"75"}},
        {"0.5, 1.0", {"0.5", "1.0"}},
        {"  a ,\tb  ", {"a", "b"}},
        {"\"eng\"", {"\"eng\""}},
        {"\"x, y\", 3", {"\"x, y\"", "3"}},
        {"\"a\"\",b\", c", {"\"a\"\",b\"", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"open, never closed", {"\"open, never closed"}},
    };
    for (const auto& c : cases)
    {
        // The list starts with an old element, so each case also shows that earlier content is
        // dropped, even for an empty text.
        std::vector<std::string> list = {"left over"};
        std::vector<std::string>& result = CConfigBlock::GetVector(c.text, list);
        EXPECT_EQ(&result, &list);
        EXPECT_EQ(list, c.elements) << "text: " << c.text;
    }
}

TEST_F(CommonSettingsTest, LoadMakesBlocksAndLoadedRecords)
{
    CCommonSettings store;
    ASSERT_TRUE(store.Load(GAME_TEST_FILE("/startup.cfg")));

    std::map<std::string, std::string> expected = {
        {"top", "5"},
        {"graphics\\", "<block>"},
        {"graphics\\fps_limit", "75"},
        {"graphics\\vsync", "1"},
        {"graphics\\or_ipd", "0.5, 1.0"},
        {"graphics\\shader", "\"post fx\", \"a, b\""},
        {"graphics\\nested\\", "<block>"},
        {"graphics\\nested\\deep", "\"x\"\"y\""},
        {"interface\\", "<block>"},
        {"interface\\language", "\"deu\""},
    };
    EXPECT_EQ(flatten(store), expected);
    CConfigBlock& graphics = *store.getRootBlock()->m_blocks.at("graphics");
    EXPECT_EQ(graphics.getName(), "graphics");
    EXPECT_EQ(graphics.m_records.at("fps_limit")->m_bValuePresent, 1);
}

TEST_F(CommonSettingsTest, LoadOfMissingOrBrokenFileKeepsWhatThereIs)
{
    CCommonSettings store;
    EXPECT_FALSE(store.Load(file("absent.cfg")));
    EXPECT_TRUE(flatten(store).empty());

    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // Load opens it.
    std::ofstream(file("broken.cfg")) << "good = 1\nsection {\n  inner = 2\n";
    EXPECT_FALSE(store.Load(file("broken.cfg")));
    EXPECT_EQ(store.getRootBlock()->m_records.at("good")->m_sValue, "1");
    EXPECT_GT(CGlobalError::ms_pErr->count(), 0u);
}

// A typed record keeps its 30 although the file says 75, and a loaded one goes from 0 to 1.
// Neither object is replaced, so pointers taken before the load stay valid.
TEST_F(CommonSettingsTest, LoadNeverReplacesATypedRecord)
{
    CCommonSettings store;
    CConfigBlock& graphics = section(*store.getRootBlock(), "graphics");
    put(graphics, "fps_limit", "30", false);
    put(graphics, "vsync", "0", true);
    CBaseRecord* typed = graphics.m_records.at("fps_limit").get();
    CBaseRecord* loaded = graphics.m_records.at("vsync").get();

    ASSERT_TRUE(store.Load(GAME_TEST_FILE("/startup.cfg")));
    EXPECT_EQ(graphics.m_records.at("fps_limit").get(), typed);
    EXPECT_EQ(typed->m_sValue, "30");
    EXPECT_EQ(graphics.m_records.at("vsync").get(), loaded);
    EXPECT_EQ(loaded->m_sValue, "1");
}

TEST_F(CommonSettingsTest, SavedStoreLoadsBackUnchanged)
{
    CCommonSettings store;
    CConfigBlock& root = *store.getRootBlock();
    put(root, "top", "-1");
    CConfigBlock& graphics = section(root, "graphics");
    put(graphics, "fps_limit", "60");
    put(graphics, "or_ipd", "0.06400");
    put(graphics, "pair", "0.5, 1.0");
    put(graphics, "empty_section_follows", "\"\"");
    section(graphics, "empty");
    CConfigBlock& deep = section(section(graphics, "a"), "b");
    put(deep, "c", "\"say \"\"hi\"\", then go\"");
    // A backslash is no escape in this syntax, so the quote after it closes the value.
    put(deep, "backslash", "\"C:\\games\\\"");
    put(section(root, "interface"), "language", "\"eng\"");

    ASSERT_TRUE(store.Save(file("startup.cfg")));
    std::string first = readFile(file("startup.cfg"));

    CCommonSettings loaded;
    ASSERT_TRUE(loaded.Load(file("startup.cfg")));
    EXPECT_EQ(flatten(loaded), flatten(store));
    EXPECT_EQ(CGlobalError::ms_pErr->count(), 0u);

    // Saving what was loaded writes the same bytes: the order is fixed.
    ASSERT_TRUE(loaded.Save(file("again.cfg")));
    EXPECT_EQ(readFile(file("again.cfg")), first);
}

TEST_F(CommonSettingsTest, UnparsableValueTextDoesNotCorruptTheFile)
{
    // Written raw, these texts would leave a quote open, start or close a section, or spill over a
    // line. The last would close graphics and add a setting hack behind it.
    const char* bad[] = {"\"never closed", "a = b", "{", "}", "x\ny", "one\r\n", "\"a\" \"b\"", "1 }\nhack = 1"};
    CCommonSettings store;
    CConfigBlock& graphics = section(*store.getRootBlock(), "graphics");
    put(graphics, "before", "1");
    put(graphics, "zafter", "2");
    for (size_t i = 0; i < std::size(bad); ++i)
        put(graphics, "bad" + std::to_string(i), bad[i]);
    put(section(*store.getRootBlock(), "sound"), "volume", "0.80000");

    ASSERT_TRUE(store.Save(file("startup.cfg")));
    CCommonSettings loaded;
    ASSERT_TRUE(loaded.Load(file("startup.cfg"))) << readFile(file("startup.cfg"));
    auto values = flatten(loaded);

    EXPECT_EQ(values.at("graphics\\before"), "1");
    EXPECT_EQ(values.at("graphics\\zafter"), "2");
    EXPECT_EQ(values.at("sound\\volume"), "0.80000");
    EXPECT_EQ(values.count("graphics\\hack"), 0u);
    EXPECT_EQ(values.count("hack"), 0u);
    // Every bad text is still there, on one line: as written when the
    // syntax took it, else as one quoted value.
    for (size_t i = 0; i < std::size(bad); ++i)
    {
        const std::string& text = values.at("graphics\\bad" + std::to_string(i));
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << bad[i];
        EXPECT_FALSE(text.empty()) << bad[i];
    }
    // The text holds a quote that is never closed, so it is quoted as a whole: an opening quote,
    // the inner quote doubled, the words, and a closing quote.
    EXPECT_EQ(values.at("graphics\\bad0"), "\"\"\"never closed\"");
    EXPECT_EQ(values.at("graphics\\bad7"), "\"1 } hack = 1\"");
    // Two block entries, two plain records, eight bad ones and volume make 13; a larger count
    // would mean that a text had turned into further settings.
    EXPECT_EQ(values.size(), 2 + 2 + std::size(bad) + 1u);
}

// A name that cannot be written does not make Save fail: it is reported and left out. A dropped
// block takes its record inner with it.
TEST_F(CommonSettingsTest, NamesThatCannotBeWrittenAreSkippedAndReported)
{
    CCommonSettings store;
    CConfigBlock& graphics = section(*store.getRootBlock(), "graphics");
    put(graphics, "kept", "1");
    put(graphics, std::string(80, 'k'), "2");
    put(graphics, "a\nb", "3");
    put(section(graphics, "x\ny"), "inner", "4");

    ASSERT_TRUE(store.Save(file("startup.cfg")));
    EXPECT_GE(CGlobalError::ms_pErr->count(), 3u);
    CCommonSettings loaded;
    ASSERT_TRUE(loaded.Load(file("startup.cfg")));
    std::map<std::string, std::string> expected = {{"graphics\\", "<block>"}, {"graphics\\kept", "1"}};
    EXPECT_EQ(flatten(loaded), expected);
}

TEST_F(CommonSettingsTest, SaveReportsAnUnwritablePath)
{
    CCommonSettings store;
    put(*store.getRootBlock(), "top", "1");
    EXPECT_FALSE(store.Save(file("no/such/folder/startup.cfg")));
}

TEST_F(CommonSettingsTest, ASaveOntoAFullDiskLeavesTheOldFileByteForByte)
{
    const std::string old = readFile(GAME_TEST_FILE("/startup.cfg"));
    std::ofstream(file("startup.cfg"), std::ios::binary) << old;
    CCommonSettings store;
    ASSERT_TRUE(store.Load(file("startup.cfg")));
    // Far more than the disk takes: the save is cut inside a quoted value.
    put(section(*store.getRootBlock(), "interface"), "motd", "\"" + std::string(8000, 'm') + "\"");
    {
        // The value is 8002 bytes with its quotes, so 4096 bytes run out in the middle of it. The
        // limit must end with this scope, because the store saves again below.
        savetest::CWriteLimit disk(4096);
        ASSERT_TRUE(disk.isSet());
        EXPECT_FALSE(store.Save(file("startup.cfg")));
    }
    EXPECT_EQ(CGlobalError::ms_pErr->lastMessage(), "cannot write " + file("startup.cfg") + ": File too large");
    EXPECT_EQ(readFile(file("startup.cfg")), old);
    // The single entry is startup.cfg itself: neither a half-written file nor a copy of the old
    // one stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1) << "no temporary left";

    ASSERT_TRUE(store.Save(file("startup.cfg"))) << "with room on the disk";
    CCommonSettings loaded;
    ASSERT_TRUE(loaded.Load(file("startup.cfg")));
    EXPECT_EQ(flatten(loaded), flatten(store));
}

namespace
{
// Global because the print sink is a plain function pointer, and a lambda that captures cannot be
// passed as one.
std::vector<std::string> g_settingsTrace;
}

// Each damaged file: what came before the fault is kept and saved again, the
// damaged file itself is kept once as ".bad", and nothing but setting names
// is written back.
TEST_F(CommonSettingsTest, ADamagedFileIsKeptAsBadAndTheSettingsBeforeTheFaultSurvive)
{
    struct SCase
    {
        const char* name;
        std::string damage;
        // The exact line of the fault, or 0 when only a lower bound is known.
        int line;
    };
    std::string nested;
    for (int i = 0; i < 10000; ++i)
        nested += "b {\n";
    std::string garbage;
    std::mt19937 random(91);
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>(random() % 256);
    const SCase cases[] = {
        {"cut quoted value", "name = \"cut inside a quo", 4},
        {"1 MB name", std::string(1 << 20, 'n') + " = 1", 4},
        {"10000 nested blocks", nested, 68},
        {"binary garbage", garbage, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string damaged = "graphics {\n    fps_limit = 75\n}\n" + c.damage + "\nsound { volume = 0.5 }\n";
        std::ofstream(file("startup.cfg"), std::ios::binary) << damaged;
        fs::remove(file("startup.cfg.bad"));
        g_settingsTrace.clear();
        core::setPrintSink([](const char* text, void*) { g_settingsTrace.push_back(text); }, nullptr);

        CCommonSettings store;
        EXPECT_FALSE(store.Load(file("startup.cfg")));
        EXPECT_FALSE(store.getLoadFault().empty());
        if (c.line > 0)
            EXPECT_EQ(store.getLoadFaultLine(), c.line) << store.getLoadFault();
        else
            EXPECT_GE(store.getLoadFaultLine(), 4) << store.getLoadFault();
        // Line and text are taken before Save, because a successful Save clears the fault and the
        // expected message needs both.
        const int line = store.getLoadFaultLine();
        const std::string fault = store.getLoadFault();
        ASSERT_TRUE(store.Save(file("startup.cfg")));
        core::setPrintSink(nullptr, nullptr);

        EXPECT_EQ(readFile(file("startup.cfg.bad")), damaged) << "the damaged file, byte for byte";
        EXPECT_EQ(std::count(g_settingsTrace.begin(), g_settingsTrace.end(),
                             "Settings: " + file("startup.cfg") + " loaded with a fault at line " +
                                 std::to_string(line) + " (" + fault + "); the damaged file is kept as " +
                                 file("startup.cfg.bad") + "\n"),
                  1);
        EXPECT_EQ(store.getLoadFaultLine(), 0) << "kept once";

        CCommonSettings saved;
        ASSERT_TRUE(saved.Load(file("startup.cfg"))) << "the saved file reads without a fault";
        auto values = flatten(saved);
        EXPECT_EQ(values.at("graphics\\fps_limit"), "75");
        // The character is unsigned because isalnum is undefined for negative values, which
        // garbage bytes above 127 could have as plain char.
        for (const auto& [path, value] : values)
            for (unsigned char ch : path)
                EXPECT_TRUE(std::isalnum(ch) || ch == '_' || ch == '\\') << "a garbage name was saved: " << path;

        // Saved again, the copy is not taken again: the last damaged copy stays.
        std::ofstream(file("startup.cfg.bad")) << "older";
        ASSERT_TRUE(store.Save(file("startup.cfg")));
        EXPECT_EQ(readFile(file("startup.cfg.bad")), "older");
    }
}

TEST_F(CommonSettingsTest, AGarbageFileSavesNoGarbageName)
{
    // Reads without a fault: every stray byte sequence is a name alone.
    std::ofstream(file("startup.cfg"), std::ios::binary)
        << "\xC3\xA9\xFF\n\x80\x81 = 1\ngood = 2\nx/y = 3\n\"quoted name\" = 4\n\xFE {\n    inner = 5\n}\n";
    CCommonSettings store;
    ASSERT_TRUE(store.Load(file("startup.cfg")));
    ASSERT_TRUE(store.Save(file("startup.cfg")));
    EXPECT_EQ(readFile(file("startup.cfg")), "good = 2\n");
    EXPECT_FALSE(fs::exists(file("startup.cfg.bad"))) << "nothing was damaged";
    // The five are the three stray byte names, x/y and the quoted name. The record inner goes with
    // its dropped block and is not counted separately.
    EXPECT_EQ(CGlobalError::ms_pErr->count(), 5u) << "each dropped name is reported";

    // Thousands of them are counted, not each reported.
    CCommonSettings many;
    for (int i = 0; i < 3000; ++i)
        put(*many.getRootBlock(), "\xFF" + std::to_string(i), "1");
    CGlobalError::ms_pErr->clear();
    ASSERT_TRUE(many.Save(file("many.cfg")));
    // Eight names are reported one by one and the rest in a single closing message: 3000 - 8 =
    // 2992, and 8 + 1 = 9.
    EXPECT_EQ(CGlobalError::ms_pErr->count(), 9u);
    EXPECT_EQ(CGlobalError::ms_pErr->lastMessage(), "2992 more names that are not setting names are not saved");
    EXPECT_EQ(readFile(file("many.cfg")), "");
}

// Save must not overwrite the only copy of a damaged file. If the copy cannot be made it returns
// false and leaves the file as it was, and the fault stays recorded, so the next Save tries the
// copy again.
TEST_F(CommonSettingsTest, WithoutItsDamagedCopyTheDamagedFileIsNotReplaced)
{
    const std::string damaged = "good = 1\n/* a comment never closed";
    std::ofstream(file("startup.cfg"), std::ios::binary) << damaged;
    fs::create_directories(file("startup.cfg.bad")); // the copy cannot be made
    CCommonSettings store;
    EXPECT_FALSE(store.Load(file("startup.cfg")));
    EXPECT_FALSE(store.Save(file("startup.cfg")));
    EXPECT_EQ(readFile(file("startup.cfg")), damaged);
    EXPECT_NE(CGlobalError::ms_pErr->lastMessage().find("loaded with a fault at line 2"), std::string::npos)
        << CGlobalError::ms_pErr->lastMessage();
    EXPECT_EQ(store.getLoadFaultLine(), 2) << "the copy is still owed";

    fs::remove(file("startup.cfg.bad"));
    ASSERT_TRUE(store.Save(file("startup.cfg")));
    EXPECT_EQ(readFile(file("startup.cfg.bad")), damaged);
    EXPECT_EQ(readFile(file("startup.cfg")), "good = 1\n");

    // Another file saved from the store is no reason for a copy.
    CCommonSettings other;
    std::ofstream(file("other.cfg")) << "a = \"cut";
    EXPECT_FALSE(other.Load(file("other.cfg")));
    // The copy depends on the target being the file that had the fault. Writing elsewhere leaves
    // other.cfg untouched, so nothing is lost.
    ASSERT_TRUE(other.Save(file("elsewhere.cfg")));
    EXPECT_FALSE(fs::exists(file("other.cfg.bad")));
    EXPECT_FALSE(fs::exists(file("elsewhere.cfg.bad")));
}

// Two locks need two unlocks: after the first unlock the main thread still owns the lock, and the
// other thread has to wait.
TEST(SettingsLockTest, IsRecursiveAndExcludesOtherThreads)
{
    CCommonSettings store;
    store.m_lock.lock();
    store.m_lock.lock();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        std::lock_guard<CSettingsLock> guard(store.m_lock);
        entered = true;
    });
    store.m_lock.unlock();
    // Gives the other thread time to get in if it wrongly could. A thread that has not started yet
    // also leaves entered false, so a slow machine does not fail here.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(entered);
    store.m_lock.unlock();
    other.join();
    EXPECT_TRUE(entered);
}

TEST(CommonSettingsGlobalTest, StartsWithoutAStore)
{
    EXPECT_EQ(g_pCommonSettings, nullptr);
}
