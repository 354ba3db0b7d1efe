/*
 * Checks that the debug output hook gets its user pointer with each text, that a null text adds
 * nothing, and that removing the hook ends the calls.
 */
#include "platform/win/DebugOutput.h"

#include <gtest/gtest.h>

#include <string>

TEST(WinDebugOutput, HookSeesEveryTextUntilRemoved)
{
    std::string seen;
    win::setDebugOutputHook([](const char* text, void* user) { *static_cast<std::string*>(user) += text; }, &seen);
    OutputDebugStringA("one\n");
    OutputDebugStringA(nullptr);
    OutputDebugStringA("two\n");
    win::setDebugOutputHook(nullptr, nullptr);
    OutputDebugStringA("unseen\n");
    EXPECT_EQ(seen, "one\ntwo\n");
}
