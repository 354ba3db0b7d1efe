// Canonical script paths: separators, letter case, "." and "..", drives, and
// paths written relative to a folder.
#include "script/ScriptPaths.h"

#include <gtest/gtest.h>

namespace
{
struct SPathCase
{
    const char* base;
    const char* path;
    const char* expected;
};
} // namespace

TEST(ScriptPaths, NormalizeSlashesGivesSingleBackslashesAndNoLeadingOne)
{
    const struct
    {
        const char* path;
        bool lowercase;
        const char* expected;
    } cases[] = {
        {"LuaScripts/WorldObjects//Tank.scr", false, "LuaScripts\\WorldObjects\\Tank.scr"},
        {"/LuaScripts\\\\/scommon\\", true, "luascripts\\scommon\\"},
        {"\\\\\\a", false, "a"},
        {"", true, ""},
        {"C:/Data/X.H", true, "c:\\data\\x.h"},
    };
    for (const auto& c : cases)
    {
        std::string path = c.path;
        EXPECT_EQ(normalizeSlashes(path, c.lowercase), c.expected) << c.path;
        EXPECT_EQ(path, c.expected);
    }
}

TEST(ScriptPaths, ResolvePathJoinsTheBaseAndFoldsDots)
{
    const SPathCase cases[] = {
        // The base goes in front unchanged: no separator is added.
        {"LuaScripts\\scommon\\", "Common.h", "luascripts\\scommon\\common.h"},
        {"LuaScripts\\scommon", "Common.h", "luascripts\\scommoncommon.h"},
        {"", "Scripts/Main.scr", "scripts\\main.scr"},
        // A drive path ignores the base.
        {"LuaScripts\\", "D:/Other/File.h", "d:\\other\\file.h"},
        {"a\\b\\", "./c/./d.h", "a\\b\\c\\d.h"},
        {"a\\b\\", "../c.h", "a\\c.h"},
        {"a\\b\\", "../../../c.h", "..\\c.h"},
        {"", "../../x.h", "..\\..\\x.h"},
        {"", "a/../../x.h", "..\\x.h"},
        {"C:\\", "..\\x.h", "c:\\x.h"},
        {"c:\\a\\", "..\\..\\x.h", "c:\\x.h"},
        // The last component is taken as it is.
        {"a\\", "b\\..", "a\\b\\.."},
        {"a\\", "b\\.", "a\\b\\."},
    };
    for (const SPathCase& c : cases)
        EXPECT_EQ(resolvePath(c.base, c.path), c.expected) << c.base << " + " << c.path;
}

TEST(ScriptPaths, RelativePathDropsSharedFoldersAndClimbsTheRest)
{
    const SPathCase cases[] = {
        {"luascripts\\worldobjects\\", "luascripts\\worldobjects\\tank.scr", "tank.scr"},
        {"luascripts\\worldobjects\\", "luascripts\\worldobjects\\parts\\gun.h", "parts\\gun.h"},
        {"luascripts\\worldobjects\\", "luascripts\\scommon\\common.h", "..\\scommon\\common.h"},
        {"luascripts\\a\\b\\", "luascripts\\c\\d.h", "..\\..\\c\\d.h"},
        // A folder whose name only begins like the base's is not shared.
        {"a\\bc\\", "a\\b\\x.h", "..\\b\\x.h"},
        {"x\\", "y\\z.h", "..\\y\\z.h"},
        {"", "y\\z.h", "y\\z.h"},
        // A leading ".." of the result stays.
        {"a\\b\\", "..\\c.h", "..\\..\\..\\c.h"},
    };
    for (const SPathCase& c : cases)
        EXPECT_EQ(relativePath(c.base, c.path), c.expected) << c.base << " / " << c.path;
}
