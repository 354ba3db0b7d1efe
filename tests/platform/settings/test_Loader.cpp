/*
 * Registers two entry functions at program start and checks how the loader hands them out by
 * library and function name. A library has to be loaded before getLibrary or loadAndCall finds it,
 * and both answer null otherwise. The loader is shared state, so the fixture resets it before and
 * after each test.
 */
#include "platform/settings/Loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{
int g_created = 0;

// Returns null for any argument but zero, so the expected 0x1234 also proves that loadAndCall
// passes zero. The address is only compared, never followed.
void* createThing(void* argument)
{
    ++g_created;
    return argument ? nullptr : reinterpret_cast<void*>(0x1234);
}

int addOne(int value)
{
    return value + 1;
}

// These run during static initialisation, before any test, and resetLoader has to leave them in
// force, since it is called ahead of each test.
REGISTRY::CLibraryRegistration s_things("TestThings", {{"createThing", REGISTRY::toFunction(&createThing)}});
REGISTRY::CLibraryRegistration s_moreThings("TestThings", {{"addOne", REGISTRY::toFunction(&addOne)}});

class LoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REGISTRY::resetLoader();
        g_created = 0;
    }
    void TearDown() override { REGISTRY::resetLoader(); }
};
} // namespace

TEST_F(LoaderTest, RegisteredLibraryLoadsAndGivesItsFunctions)
{
    ASSERT_NE(REGISTRY::LOADER, nullptr);
    EXPECT_EQ(REGISTRY::LOADER->getLibrary("TestThings"), nullptr) << "not loaded yet";
    ASSERT_TRUE(REGISTRY::LOADER->loadLibrary("TestThings"));
    REGISTRY::ILibrary* library = REGISTRY::LOADER->getLibrary("TestThings");
    ASSERT_NE(library, nullptr);
    EXPECT_STREQ(library->getName(), "TestThings");

    // Both registrations of the name add to one library.
    auto add = reinterpret_cast<int (*)(int)>(library->getFunction("addOne"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(41), 42);
    EXPECT_NE(library->getFunction("createThing"), nullptr);
    EXPECT_EQ(library->getFunction("missing"), nullptr);
    EXPECT_EQ(library->getFunction(nullptr), nullptr);
}

TEST_F(LoaderTest, UnknownLibraryIsNotLoaded)
{
    EXPECT_FALSE(REGISTRY::LOADER->loadLibrary("NoSuchLibrary"));
    EXPECT_FALSE(REGISTRY::LOADER->loadLibrary(nullptr));
    EXPECT_EQ(REGISTRY::LOADER->getLibrary("NoSuchLibrary"), nullptr);
    EXPECT_EQ(REGISTRY::LOADER->getLibrary(nullptr), nullptr);
}

TEST_F(LoaderTest, LoadAndCallPassesZeroAndReturnsTheResult)
{
    EXPECT_EQ(REGISTRY::LOADER->loadAndCall("TestThings", "createThing"), nullptr) << "not loaded";
    EXPECT_EQ(g_created, 0);
    ASSERT_TRUE(REGISTRY::LOADER->loadLibrary("TestThings"));
    EXPECT_EQ(REGISTRY::LOADER->loadAndCall("TestThings", "createThing"), reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(g_created, 1);
    EXPECT_EQ(REGISTRY::LOADER->loadAndCall("TestThings", "missing"), nullptr);
    EXPECT_EQ(REGISTRY::LOADER->loadAndCall("NoSuchLibrary", "createThing"), nullptr);
    EXPECT_EQ(g_created, 1);
}

// setFolder works in both directions: a filled buffer sets the loader's folder, and an empty one
// receives it. While nothing has been set, the current directory is given.
TEST_F(LoaderTest, FolderBufferGivesOrTakesTheFolder)
{
    char folder[REGISTRY::FOLDER_SIZE] = {};
    REGISTRY::LOADER->setFolder(folder);
    EXPECT_EQ(std::filesystem::path(folder), std::filesystem::current_path());

    REGISTRY::resetLoader();
    char given[REGISTRY::FOLDER_SIZE] = "/opt/game";
    REGISTRY::LOADER->setFolder(given);
    EXPECT_STREQ(given, "/opt/game");
    char empty[REGISTRY::FOLDER_SIZE] = {};
    REGISTRY::LOADER->setFolder(empty);
    EXPECT_STREQ(empty, "/opt/game");

    // A buffer without a terminator within its size is not read past its end.
    char full[REGISTRY::FOLDER_SIZE];
    memset(full, 'x', sizeof(full));
    REGISTRY::LOADER->setFolder(full);
    // The unterminated buffer is not taken as a folder; it is overwritten with the one already
    // set.
    EXPECT_STREQ(full, "/opt/game");
    REGISTRY::LOADER->setFolder(nullptr);
}
