#include "script/CodeMan.h"

#include "script/CompileMessages.h"
#include "script/Instructions.h"
#include "script/ReferenceCreator.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// A stand-in compiler: a source holds a number on its first line and the
// names of files it includes (relative to its folder) on the following ones.
// The unit it makes loads that number, so a test can tell a cached unit from
// a fresh compile by the loaded value.
class CNumberCompiler : public IUnitCompiler
{
public:
    explicit CNumberCompiler(CReferenceCreator& files) : m_files(files) {}

    bool compileUnit(const std::string& sourcePath, CECodeUnit& unit) override
    {
        ++m_iCompiles;
        unit.m_uValid = 0;
        auto stream = m_files.openSource(sourcePath);
        if (!stream)
        {
            reportUnitError(-1, CM_FILE_NOT_FOUND, sourcePath);
            return false;
        }
        int32_t value = 0;
        *stream >> value;
        std::string include;
        unit.m_includes.push_back({sourcePath, m_files.getSourceStamp(sourcePath), 0});
        const size_t slash = sourcePath.rfind('\\');
        const std::string folder = slash == std::string::npos ? "" : sourcePath.substr(0, slash + 1);
        while (*stream >> include)
            unit.m_includes.push_back({include, m_files.getSourceStamp(folder + include), 1});
        m_files.closeSource(std::move(stream));
        SExpInstruction load;
        load.m_pDesc = getInstructionDesc(OP_LDI_I);
        load.m_uOperand = static_cast<uint32_t>(value);
        load.m_iLocation = 1;
        unit.m_instructions.push_back(load);
        unit.m_uDefinitionsStamp = m_uStamp;
        unit.m_uValid = value >= 0 ? 1 : 0; // a negative number is a failed compile
        return unit.m_uValid != 0;
    }
    uint32_t definitionsStamp() override { return m_uStamp; }
    void reportUnitError(int32_t location, int code, const std::string& argument) override
    {
        std::ostringstream line;
        line << location << " " << code << " " << argument;
        m_errors.push_back(line.str());
    }

    CReferenceCreator& m_files;
    int m_iCompiles = 0;
    uint32_t m_uStamp = 0;
    std::vector<std::string> m_errors;
};

// Each test works in a folder of its own with the game's layout: sources
// under LuaScripts\WorldObjects\, cached units in LuaScripts\scb\.
class CodeManLoadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        initInstructionDescs();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_scratch.emplace(fs::path(testing::TempDir()) / (std::string("codeman_") + info->name()));
        fs::create_directories(m_scratch->path() / "LuaScripts" / "WorldObjects");
        fs::create_directories(m_scratch->path() / "LuaScripts" / "scb");
    }
    void TearDown() override { m_scratch.reset(); }

    static void writeFile(const std::string& path, const std::string& text, fs::file_time_type time = t0())
    {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << text;
        }
        fs::last_write_time(path, time);
    }
    // The value the unit loads (-1 for no unit).
    static int32_t valueOf(const CECodeUnit* unit)
    {
        if (!unit || unit->m_instructions.empty())
            return -1;
        return static_cast<int32_t>(unit->m_instructions[0].m_uOperand);
    }

    // A manager like the simulation's, over a fresh compiler each time, as
    // on the next start of the game.
    struct SManager
    {
        SManager(uint32_t mode) : compiler(files), man(&files, mode)
        {
            man.setUnitFolder("LuaScripts\\scb");
            man.setUnitCompiler(&compiler);
        }
        CReferenceCreator files;
        CNumberCompiler compiler;
        CECodeMan man;
    };

    // A fixed time well before any cached file a test writes.
    static fs::file_time_type t0()
    {
        using namespace std::chrono;
        return fs::file_time_type::clock::from_sys(sys_seconds(sys_days{year{2026} / March / 1} + hours(12)));
    }
    std::optional<CScratchFolder> m_scratch;
};

constexpr uint32_t kAll = LF_COMPILE | LF_READ_CACHE | LF_WRITE_CACHE;
const char* const kSource = "LuaScripts/WorldObjects/Plane.txt";

TEST_F(CodeManLoadTest, UnitPaths)
{
    CReferenceCreator files;
    CECodeMan withFolder(&files, kAll);
    withFolder.setUnitFolder("LuaScripts\\scb\\");
    CECodeMan beside(&files, kAll);
    struct
    {
        const CECodeMan* man;
        const char* source;
        const char* unit;
    } const cases[] = {
        {&withFolder, "luascripts\\worldobjects\\x\\plane.txt", "LuaScripts\\scb\\plane.scb"},
        {&withFolder, "x\\script", "LuaScripts\\scb\\script.scb"},
        {&withFolder, "plane.v2.txt", "LuaScripts\\scb\\plane.v2.scb"},
        {&beside, "dir.old\\script", "dir.old\\script.scb"},
        {&beside, "dir\\a.txt", "dir\\a.scb"},
        {&beside, "a", "a.scb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.man->unitPath(c.source), c.unit) << c.source;
}

TEST_F(CodeManLoadTest, CompilesWritesAndReadsBackFresh)
{
    writeFile(kSource, "7\n");
    {
        SManager first(kAll);
        CECodeUnit* unit = first.man.loadCode(kSource, kAll);
        EXPECT_EQ(valueOf(unit), 7);
        EXPECT_EQ(first.compiler.m_iCompiles, 1);
        EXPECT_TRUE(fs::exists("LuaScripts/scb/plane.scb"));
        // Both spellings of the path name one unit, loaded once.
        EXPECT_EQ(first.man.loadCode("luascripts\\worldobjects\\plane.txt", LF_READ_CACHE), unit);
        EXPECT_EQ(first.man.getUnitCount(), 1u);
        EXPECT_EQ(first.compiler.m_iCompiles, 1);
        EXPECT_TRUE(first.compiler.m_errors.empty());
    }
    SManager next(kAll);
    EXPECT_EQ(valueOf(next.man.loadCode(kSource, kAll)), 7);
    EXPECT_EQ(next.compiler.m_iCompiles, 0) << "a fresh cached unit is not compiled again";
}

// The cache behaviour table: what a new request gets from the cached file,
// by the state of that file, the sources and the flags allowed.
struct SCacheCase
{
    const char* title;
    uint32_t mode;
    bool cacheDamaged;   // the cached file is overwritten with junk
    bool sourceChanged;  // the source has a new text and time
    bool macrosChanged;  // the predefined macros differ from the compile's
    int32_t value;       // what the unit loads, -1 for null
    int compiles;
    std::vector<std::string> errors;
};

class CodeManCacheTable : public CodeManLoadTest, public testing::WithParamInterface<SCacheCase>
{
};

TEST_P(CodeManCacheTable, Request)
{
    const SCacheCase& c = GetParam();
    SCOPED_TRACE(c.title);
    writeFile(kSource, "1\n");
    {
        SManager first(kAll);
        ASSERT_EQ(valueOf(first.man.loadCode(kSource, kAll)), 1);
    }
    if (c.cacheDamaged)
        writeFile("LuaScripts/scb/plane.scb", "\x04junk", fs::file_time_type::clock::now());
    if (c.sourceChanged)
        writeFile(kSource, "2\n", t0() + std::chrono::seconds(3));
    SManager next(c.mode);
    if (c.macrosChanged)
        next.compiler.m_uStamp = 0x1234;
    EXPECT_EQ(valueOf(next.man.loadCode(kSource, kAll)), c.value);
    EXPECT_EQ(next.compiler.m_iCompiles, c.compiles);
    EXPECT_EQ(next.compiler.m_errors, c.errors);
}

const std::string kMissing = "-1 54 LuaScripts\\scb\\plane.scb";

INSTANTIATE_TEST_SUITE_P(
    Rows, CodeManCacheTable,
    testing::Values(SCacheCase{"fresh", kAll, false, false, false, 1, 0, {}},
                    SCacheCase{"stale source", kAll, false, true, false, 2, 1, {}},
                    SCacheCase{"stale macros", kAll, false, false, true, 1, 1, {}},
                    SCacheCase{"read-only, stale used as it is", LF_READ_CACHE, false, true, false, 1, 0, {}},
                    SCacheCase{"unreadable, compiled", kAll, true, false, false, 1, 1, {}},
                    SCacheCase{"unreadable, read-only", LF_READ_CACHE, true, false, false, -1, 0, {kMissing}},
                    SCacheCase{"compile only, cache not read", LF_COMPILE, false, false, false, 1, 1, {}},
                    SCacheCase{"neither read nor compile", LF_WRITE_CACHE, false, false, false, -1, 0, {}}),
    [](const testing::TestParamInfo<SCacheCase>& info) { return "Row" + std::to_string(info.index); });

TEST_F(CodeManLoadTest, MissingCacheInReadOnlyModeReportsTheCachedPath)
{
    SManager man(LF_READ_CACHE);
    EXPECT_EQ(man.man.loadCode("LuaScripts/WorldObjects/none.txt", kAll), nullptr);
    EXPECT_EQ(man.compiler.m_errors, (std::vector<std::string>{"-1 54 LuaScripts\\scb\\none.scb"}));
    // The failed unit stays; asking again reads nothing and says nothing.
    EXPECT_EQ(man.man.loadCode("LuaScripts/WorldObjects/none.txt", kAll), nullptr);
    EXPECT_EQ(man.compiler.m_errors.size(), 1u);
    EXPECT_EQ(man.man.getUnitCount(), 1u);
}

TEST_F(CodeManLoadTest, LoadedUnitsAreNotCheckedAgain)
{
    writeFile(kSource, "-5\n");
    SManager man(kAll);
    EXPECT_EQ(man.man.loadCode(kSource, kAll), nullptr) << "a failed compile gives no unit";
    EXPECT_EQ(man.man.loadCode(kSource, LF_READ_CACHE), nullptr) << "invalid and no compile: null";
    EXPECT_EQ(man.compiler.m_iCompiles, 1);
    EXPECT_TRUE(man.compiler.m_errors.empty());

    writeFile(kSource, "4\n", t0() + std::chrono::seconds(9));
    CECodeUnit* unit = man.man.loadCode(kSource, kAll);
    EXPECT_EQ(valueOf(unit), 4) << "invalid and compile allowed: compiled again";
    EXPECT_EQ(man.compiler.m_iCompiles, 2);

    writeFile(kSource, "5\n", t0() + std::chrono::seconds(20));
    EXPECT_EQ(man.man.loadCode(kSource, kAll), unit) << "valid: nothing is read, checked or compiled";
    EXPECT_EQ(valueOf(unit), 4);
    EXPECT_EQ(man.compiler.m_iCompiles, 2);
}

TEST_F(CodeManLoadTest, PreloadedUnitIsReturnedToReadOnlyRequests)
{
    writeFile(kSource, "3\n");
    fs::remove_all("LuaScripts/scb");
    SManager man(kAll);
    CECodeUnit* unit = man.man.loadCode(kSource, kAll);
    ASSERT_NE(unit, nullptr);
    // The cache folder is missing: the unit is still valid and loaded.
    EXPECT_EQ(man.compiler.m_errors, (std::vector<std::string>{"-1 55 LuaScripts\\scb\\plane.scb"}));
    EXPECT_EQ(man.man.loadCode(kSource, LF_READ_CACHE), unit);
}

TEST_F(CodeManLoadTest, DuplicateFileNamesAreReportedAndStillLoad)
{
    fs::create_directories("LuaScripts/WorldObjects/a");
    fs::create_directories("LuaScripts/WorldObjects/b");
    writeFile("LuaScripts/WorldObjects/a/plane.txt", "1\n");
    writeFile("LuaScripts/WorldObjects/b/plane.txt", "2\n");
    SManager man(kAll);
    EXPECT_EQ(valueOf(man.man.loadCode("LuaScripts/WorldObjects/a/plane.txt", kAll)), 1);
    // Both map to one cached file, which still matches a's sources: b gets
    // a's code, which is why the clash is reported.
    EXPECT_EQ(valueOf(man.man.loadCode("LuaScripts/WorldObjects/b/plane.txt", kAll)), 1);
    EXPECT_EQ(man.compiler.m_errors, (std::vector<std::string>{"-1 56 plane.txt"}));
}

TEST_F(CodeManLoadTest, IncludesDecideFreshness)
{
    writeFile(kSource, "1\ncommon.inc\n");
    writeFile("LuaScripts/WorldObjects/common.inc", "x\n");
    {
        SManager first(kAll);
        ASSERT_EQ(valueOf(first.man.loadCode(kSource, kAll)), 1);
    }
    fs::remove("LuaScripts/WorldObjects/common.inc");
    {
        SManager gone(kAll);
        EXPECT_NE(gone.man.loadCode(kSource, kAll), nullptr);
        EXPECT_EQ(gone.compiler.m_iCompiles, 0) << "an include that is gone does not make the unit stale";
    }
    writeFile("LuaScripts/WorldObjects/common.inc", "y\n", t0() + std::chrono::seconds(1));
    SManager changed(kAll);
    EXPECT_NE(changed.man.loadCode(kSource, kAll), nullptr);
    EXPECT_EQ(changed.compiler.m_iCompiles, 1) << "a changed include makes it stale";
}

TEST_F(CodeManLoadTest, ChangeAMonthLaterAtTheSameTimeIsStale)
{
    using namespace std::chrono;
    // Day of month and time of day equal, a month apart.
    const auto january = sys_days{year{2026} / January / 15} + hours(10);
    const auto february = sys_days{year{2026} / February / 15} + hours(10);
    const auto toFile = [](sys_time<hours> t) { return fs::file_time_type::clock::from_sys(sys_seconds(t)); };
    writeFile(kSource, "1\n", toFile(january));
    {
        SManager first(kAll);
        ASSERT_EQ(valueOf(first.man.loadCode(kSource, kAll)), 1);
    }
    fs::last_write_time("LuaScripts/scb/plane.scb", toFile(january + hours(1)));
    writeFile(kSource, "2\n", toFile(february));
    CReferenceCreator files;
    ASSERT_EQ(files.getSourceStamp(kSource), packSourceStamp(15, 10, 0, 0));
    SManager next(kAll);
    EXPECT_EQ(valueOf(next.man.loadCode(kSource, kAll)), 2);
}
} // namespace
