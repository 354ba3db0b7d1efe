/*
 * Exercises typed settings records that find their value by a backslash path in the store behind
 * g_pCommonSettings. A CCommonRecord carries only its path and default; reading or writing it goes
 * to a record owned by the store, which is created or converted on first use. Definitions of one
 * path therefore share a value and may come and go freely. The global pointer decides which store
 * is used, so the tests set, switch and clear it around the store's lifetime.
 */
#include "base/CommonRecord.h"

#include "platform/core/GlobalError.h"
#include "platform/core/Print.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace
{
// Gives each test a fresh, empty store and installs it as the global one, so no value leaks from
// one test to the next.
class CommonRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::setPrintQuiet(true);
        m_store = std::make_unique<CCommonSettings>();
        g_pCommonSettings = m_store.get();
    }
    void TearDown() override
    {
        // Cleared before the store is destroyed, so the global never points at a dead object. The
        // test without a store also relies on finding it null.
        g_pCommonSettings = nullptr;
        m_store.reset();
        core::setPrintQuiet(false);
    }

    CConfigBlock& root() { return *m_store->getRootBlock(); }
    // Returns the child block, creating it when absent. Asking for a section thus never fails, but
    // it also means this helper cannot prove that a section existed; tests of that look at
    // m_blocks directly.
    CConfigBlock& section(CConfigBlock& parent, const std::string& name)
    {
        auto& child = parent.m_blocks[name];
        if (!child)
            child = std::make_unique<CConfigBlock>(name);
        return *child;
    }
    // A record as the store makes it when it reads the file.
    void loaded(CConfigBlock& block, const std::string& key, const std::string& text)
    {
        auto record = std::make_unique<CBaseRecord>();
        // Marks the text as loaded but not yet converted. The first typed read turns the flag back
        // to 0.
        record->m_bValuePresent = 1;
        record->m_sValue = text;
        block.m_records[key] = std::move(record);
    }
    // The returned pointer is owned by the block and goes stale once a read replaces the record
    // with a typed one.
    CBaseRecord* stored(CConfigBlock& block, const std::string& key)
    {
        auto it = block.m_records.find(key);
        return it == block.m_records.end() ? nullptr : it->second.get();
    }

    std::unique_ptr<CCommonSettings> m_store;
};
} // namespace

TEST(CommonRecordNoStoreTest, ReadsZeroAndIgnoresWrites)
{
    // This test uses no fixture, so it needs the global to be null on entry.
    ASSERT_EQ(g_pCommonSettings, nullptr);
    CCommonRecord<int> i("graphics\\fps_limit", 60);
    CCommonRecord<float> f("graphics\\or_ipd", 0.064f);
    CCommonRecord<double> d("force_feedback\\update_freq", 10.0);
    CCommonRecord<std::string> s("interface\\language", "eng");
    i.setValue(5);
    f.setValue(5.0f);
    d.setValue(5.0);
    s.setValue("deu");
    // Without a store the result is zero or an empty string, not the default given at
    // construction.
    EXPECT_EQ(i.getValue(), 0);
    EXPECT_EQ(f.getValue(), 0.0f);
    EXPECT_EQ(d.getValue(), 0.0);
    EXPECT_EQ(s.getValue(), "");
}

TEST(CommonRecordTextTest, ConstructionKeepsDefaultAsTextAndLowerCasesPath)
{
    CCommonRecord<int> i("Graphics\\FPS_Limit", -60);
    CCommonRecord<float> f("graphics\\or_ipd", 0.064f);
    CCommonRecord<double> d("force_feedback\\update_freq", 10.0);
    CCommonRecord<std::string> s("interface\\Language", "eng");
    CCommonRecord<std::string> none;
    EXPECT_EQ(i.getPath(), "graphics\\fps_limit");
    EXPECT_EQ(s.getPath(), "interface\\language");
    EXPECT_EQ(none.getPath(), "");
    EXPECT_EQ(i.m_sValue, "-60");
    // A float is written with five decimals and a double with six, and strings are put in quotes.
    EXPECT_EQ(f.m_sValue, "0.06400");
    EXPECT_EQ(d.m_sValue, "10.000000");
    EXPECT_EQ(s.m_sValue, "\"eng\"");
    EXPECT_EQ(none.m_sValue, "\"\"");
    for (const CBaseRecord* r : {static_cast<CBaseRecord*>(&i), static_cast<CBaseRecord*>(&f),
                                 static_cast<CBaseRecord*>(&d), static_cast<CBaseRecord*>(&s)})
        EXPECT_EQ(r->m_bValuePresent, 0);

    // Texts keep one value on one line whatever they hold.
    EXPECT_EQ(CCommonRecord<std::string>::toText("say \"hi\""), "\"say \"\"hi\"\"\"");
    // The carriage return and the line feed each become one space, hence two.
    EXPECT_EQ(CCommonRecord<std::string>::toText("two\r\nlines"), "\"two  lines\"");
    // A backslash is not an escape here, so the one before the closing quote stays single. Only
    // quotes are doubled.
    EXPECT_EQ(CCommonRecord<std::string>::toText("C:\\games\\"), "\"C:\\games\\\"");
    // 1e300 has 301 digits before the point, then the point and six decimals: 308 characters,
    // which a small fixed buffer would cut off.
    EXPECT_EQ(CCommonRecord<double>::toText(1e300).size(), 308u);
}

TEST_F(CommonRecordTest, MissingKeyIsCreatedWithTheDefault)
{
    CCommonRecord<int> fps("graphics\\fps_limit", 60);
    EXPECT_EQ(fps.getValue(), 60);
    CBaseRecord* record = stored(section(root(), "graphics"), "fps_limit");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_sValue, "60");
    EXPECT_EQ(record->m_bValuePresent, 0);
    EXPECT_NE(dynamic_cast<CCommonRecord<int>*>(record), nullptr);
    EXPECT_NE(record, &fps) << "the store keeps its own record";

    // Missing blocks are created along the whole path, here a and then b inside it.
    CCommonRecord<float> deep("a\\b\\c", 2.5f);
    EXPECT_EQ(deep.getValue(), 2.5f);
    EXPECT_NE(stored(section(section(root(), "a"), "b"), "c"), nullptr);
}

TEST_F(CommonRecordTest, LoadedValueIsConvertedOnceFromItsFirstElement)
{
    CConfigBlock& graphics = section(root(), "graphics");
    loaded(graphics, "fps_limit", "75");
    loaded(graphics, "pair", "0.5, 1.0");
    loaded(graphics, "freq", "2.25, x");
    loaded(graphics, "junk", "abc");
    loaded(graphics, "blank", "   ");

    // Kept for comparing addresses only; it must not be dereferenced after the read below.
    CBaseRecord* before = stored(graphics, "fps_limit");
    CCommonRecord<int> fps("graphics\\fps_limit", 60);
    EXPECT_EQ(fps.getValue(), 75);
    CBaseRecord* after = stored(graphics, "fps_limit");
    // The plain record is replaced in the map by a typed one, which is what makes later reads skip
    // the conversion.
    EXPECT_NE(after, before);
    EXPECT_NE(dynamic_cast<CCommonRecord<int>*>(after), nullptr);
    EXPECT_EQ(after->m_bValuePresent, 0);
    EXPECT_EQ(after->m_sValue, "75");

    CCommonRecord<float> pair("graphics\\pair", 9.0f);
    // Only the text before the first comma is converted, while the stored text keeps both
    // elements.
    EXPECT_EQ(pair.getValue(), 0.5f);
    EXPECT_EQ(stored(graphics, "pair")->m_sValue, "0.5, 1.0") << "the text is kept as loaded";
    EXPECT_EQ(CCommonRecord<double>("graphics\\freq", 0.0).getValue(), 2.25);
    EXPECT_EQ(CCommonRecord<int>("graphics\\junk", 7).getValue(), 0) << "converted as atoi does";
    // A text without any element keeps the default, in value and text.
    EXPECT_EQ(CCommonRecord<int>("graphics\\blank", 7).getValue(), 7);
    EXPECT_EQ(stored(graphics, "blank")->m_sValue, "7");

    // Later definitions share the converted record.
    CBaseRecord* converted = stored(graphics, "fps_limit");
    // The different default of 1 has no effect, because the path already has a typed record.
    CCommonRecord<int> again("graphics\\fps_limit", 1);
    EXPECT_EQ(again.getValue(), 75);
    EXPECT_EQ(stored(graphics, "fps_limit"), converted);
}

TEST_F(CommonRecordTest, LoadedTextLosesItsQuotes)
{
    // Pairs of file text and expected value. Doubled quotes become one, a comma ends the value
    // only outside quotes, and a missing closing quote is tolerated. The backslash case must not
    // treat the last quote as escaped.
    const std::pair<const char*, const char*> cases[] = {
        {"\"deu\"", "deu"},
        {"\"\"", ""},
        {"\"", ""},
        {"\"say \"\"hi\"\"\"", "say \"hi\""},
        {"\"a, b\", \"c\"", "a, b"},
        {"\"C:\\games\\\"", "C:\\games\\"},
        {"eng", "eng"},
        {"\"open", "open"},
    };
    CConfigBlock& block = section(root(), "interface");
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        std::string key = "k" + std::to_string(i);
        // The name stored hides the fixture's helper inside this loop.
        const auto& [stored, value] = cases[i];
        loaded(block, key, stored);
        CCommonRecord<std::string> text("interface\\" + key, "default");
        EXPECT_EQ(text.getValue(), value) << stored;
    }
}

TEST_F(CommonRecordTest, DefinitionsOfOnePathShareWritesWhateverTheCase)
{
    CCommonRecord<int> a("graphics\\VSync", 0);
    // Differs from the first definition in case and default, yet must reach the same record, since
    // paths are lower-cased at construction.
    CCommonRecord<int> b("GRAPHICS\\vsync", 1);
    a.setValue(1);
    EXPECT_EQ(b.getValue(), 1);
    b.setValue(0);
    EXPECT_EQ(a.getValue(), 0);
    EXPECT_EQ(section(root(), "graphics").m_records.count("vsync"), 1u);
    // A single block shows that the upper-case spelling did not create a second section.
    EXPECT_EQ(root().m_blocks.size(), 1u);

    CCommonRecord<float> f1("graphics\\rescale_target", 1.0f);
    CCommonRecord<float> f2("graphics\\rescale_target", 1.0f);
    f1.setValue(0.75f);
    EXPECT_EQ(f2.getValue(), 0.75f);
    EXPECT_EQ(stored(section(root(), "graphics"), "rescale_target")->m_sValue, "0.75000");

    CCommonRecord<std::string> s1("account\\login", "");
    CCommonRecord<std::string> s2("account\\login", "");
    s1.setValue("pilot \"one\"");
    EXPECT_EQ(s2.getValue(), "pilot \"one\"");
    EXPECT_EQ(stored(section(root(), "account"), "login")->m_sValue, "\"pilot \"\"one\"\"\"");
    // The definition's own cell and text keep the default.
    EXPECT_EQ(s1.m_sValue, "\"\"");
}

TEST_F(CommonRecordTest, TrailingBackslashAddressesAnEmptyKey)
{
    CCommonRecord<int> empty("graphics\\", 3);
    EXPECT_EQ(empty.getValue(), 3);
    CConfigBlock& graphics = section(root(), "graphics");
    // Everything after the last backslash is the key, even when that is nothing, so the value sits
    // in graphics under an empty name and not in a nested block.
    ASSERT_EQ(graphics.m_records.count(""), 1u);
    EXPECT_EQ(graphics.m_records.at("")->m_sValue, "3");
    EXPECT_TRUE(graphics.m_blocks.empty());
}

TEST_F(CommonRecordTest, PathOfAnotherTypeReadsTheDefaultAndIgnoresWrites)
{
    CCommonRecord<int> asInt("graphics\\shared", 4);
    EXPECT_EQ(asInt.getValue(), 4);
    // The first read fixed the path's type as int. A float definition then falls back to its own
    // default and cannot disturb the stored 4.
    CCommonRecord<float> asFloat("graphics\\shared", 2.5f);
    EXPECT_EQ(asFloat.getValue(), 2.5f);
    asFloat.setValue(9.0f);
    EXPECT_EQ(asInt.getValue(), 4);
    EXPECT_EQ(stored(section(root(), "graphics"), "shared")->m_sValue, "4");
}

TEST_F(CommonRecordTest, AssignmentTakesOverTheBinding)
{
    CCommonRecord<int> member("unset\\member", 0);
    CCommonRecord<std::string> text;
    {
        CCommonRecord<int> temporary("graphics\\fps_limit", 60);
        temporary.setValue(30);
        // Assignment copies the path and default. The value 30 is not in the temporary but in the
        // store, so it is still readable after the temporary is gone.
        member = temporary;
        text = CCommonRecord<std::string>("interface\\language", "eng");
    }
    EXPECT_EQ(member.getPath(), "graphics\\fps_limit");
    EXPECT_EQ(member.m_sValue, "60");
    EXPECT_EQ(member.getValue(), 30);
    EXPECT_EQ(text.getValue(), "eng");
    EXPECT_EQ(text.m_sValue, "\"eng\"");
    // Records reach the store only when read or written, so a definition that was merely
    // constructed leaves no block behind.
    EXPECT_EQ(root().m_blocks.count("unset"), 0u) << "the member was never read before";
}

TEST_F(CommonRecordTest, DroppedDefinitionsLeaveTheStoreRecord)
{
    {
        CCommonRecord<int> fps("graphics\\fps_limit", 60);
        fps.setValue(144);
    }
    CBaseRecord* record = stored(section(root(), "graphics"), "fps_limit");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_sValue, "144");
    EXPECT_EQ(CCommonRecord<int>("graphics\\fps_limit", 60).getValue(), 144);
}

TEST_F(CommonRecordTest, EverySavedValueLoadsBack)
{
    // The random suffix keeps runs at the same time from sharing a folder.
    fs::path dir = fs::temp_directory_path() / ("common_record_" + std::to_string(std::random_device{}()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string path = (dir / "startup.cfg").string();

    // Each text holds something the file format could take for syntax: quotes, commas, a trailing
    // backslash, braces, an equals sign or a comment start.
    const std::string texts[] = {"eng", "", "say \"hi\", then \"\"go\"\"", "C:\\games\\", "a = b { }", "// no comment"};
    CCommonRecord<int>("graphics\\fps_limit", 60).setValue(-5);
    // 0.0625 fits into five decimals exactly, so the comparison after loading can be exact.
    CCommonRecord<float>("graphics\\or_ipd", 0.0f).setValue(0.0625f);
    CCommonRecord<double>("ff\\freq", 0.0).setValue(12.5);
    CCommonRecord<std::string>("interface\\lines", "").setValue("one\ntwo");
    CCommonRecord<int>("graphics\\", 0).setValue(7);
    for (size_t i = 0; i < std::size(texts); ++i)
        CCommonRecord<std::string>("texts\\t" + std::to_string(i), "").setValue(texts[i]);
    ASSERT_TRUE(m_store->Save(path));

    CCommonSettings reloaded;
    ASSERT_TRUE(reloaded.Load(path));
    // Records look up the store through the global, so it must be switched before reading back. It
    // is set back below before reloaded goes out of scope.
    g_pCommonSettings = &reloaded;
    EXPECT_EQ(CCommonRecord<int>("graphics\\fps_limit", 60).getValue(), -5);
    EXPECT_EQ(CCommonRecord<float>("graphics\\or_ipd", 0.0f).getValue(), 0.0625f);
    EXPECT_EQ(CCommonRecord<double>("ff\\freq", 0.0).getValue(), 12.5);
    EXPECT_EQ(CCommonRecord<std::string>("interface\\lines", "").getValue(), "one two");
    EXPECT_EQ(CCommonRecord<int>("graphics\\", 0).getValue(), 7) << "the empty key is saved too";
    // The default "x" matches none of the saved texts, so a lost key cannot pass as a loaded one.
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(CCommonRecord<std::string>("texts\\t" + std::to_string(i), "x").getValue(), texts[i]);
    g_pCommonSettings = m_store.get();
    fs::remove_all(dir);
}

TEST_F(CommonRecordTest, AccessFromSeveralThreadsIsSerialised)
{
    CCommonRecord<int> counter("test\\counter", 0);
    auto work = [] {
        for (int i = 0; i < 2000; ++i)
        {
            CCommonRecord<int> mine("test\\counter", 0);
            // The lock has to span the read and the write. Otherwise both threads could read 10
            // and both write 11, and the total would fall short of 4000.
            std::lock_guard<CSettingsLock> guard(g_pCommonSettings->m_lock);
            mine.setValue(mine.getValue() + 1);
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter.getValue(), 4000);
}
