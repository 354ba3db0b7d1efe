/*
 * Runs isDataPath over a table of accepted and refused names, printing the offending path when a
 * result differs.
 */
#include "world/DataPath.h"

#include <gtest/gtest.h>

#include <string>

using SimulationSystem::isDataPath;

TEST(DataPath, OnlyRelativeNamesInsideTheDataTreePass)
{
    struct SCase
    {
        const char* path;
        bool accepted;
    };
    // Slash and backslash both end a step, even mixed: "a/..\\b" is refused because the step
    // between them is exactly "..", whereas "a/..b/c" passes.
    const SCase cases[] = {
        {"LuaScripts/Cameras/path.txt", true},
        {"graphics\\animations\\walk.chr", true},
        {"file.txt", true},
        {"a/./b.txt", true},
        {"a/..b/c", true},     // ".." only as a whole step
        {"a/b../c", true},
        {"dir/", true},
        {"", false},
        {"/etc/passwd", false},
        {"\\root\\file", false},
        {"C:\\data\\file", false},
        {"data/c:file", false}, // a ':' anywhere
        {"..", false},
        {"../outside.txt", false},
        {"a/../../b", false},
        {"a\\..\\b", false},
        {"a/b/..", false},
        {"a/..\\b", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(isDataPath(c.path), c.accepted) << '"' << c.path << '"';
}
