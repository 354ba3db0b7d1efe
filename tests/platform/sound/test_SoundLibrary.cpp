#include "platform/settings/Loader.h"
#include "platform/sound/Sound.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using SoundEngine::ISoundManager;

TEST(SoundLibrary, TheLoaderMakesAManagerThatLoadsBanksUntilItShutsDown)
{
    ASSERT_TRUE(REGISTRY::LOADER->loadLibrary(SoundEngine::LIBRARY));
    std::unique_ptr<ISoundManager> manager(static_cast<ISoundManager*>(
        REGISTRY::LOADER->loadAndCall(SoundEngine::LIBRARY, SoundEngine::ENTRY_CREATE)));
    ASSERT_NE(manager, nullptr);

    EXPECT_TRUE(manager->loadBank("./audio/MasterBank", 0, 1));
    EXPECT_TRUE(manager->loadBank("./audio/MasterBank", 0, 1)) << "a bank loaded twice is held once";
    EXPECT_FALSE(manager->loadBank("", 0, 1));
    EXPECT_FALSE(manager->loadBank(nullptr, 0, 1));
    EXPECT_TRUE(manager->hasBank("./audio/MasterBank"));

    const struct
    {
        float set;
        float held;
    } volumes[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-1.0f, 0.0f}};
    for (const auto& volume : volumes)
    {
        manager->setMasterVolume(volume.set, "");
        EXPECT_FLOAT_EQ(manager->getMasterVolume(), volume.held) << volume.set;
    }

    ASSERT_NE(manager->getSoundObject("ui.sfx"), nullptr);
    manager->shutdown();
    EXPECT_TRUE(manager->isShutDown());
    EXPECT_EQ(manager->getObjectCount(), 0u) << "shutdown releases every object";
    EXPECT_FALSE(manager->hasBank("./audio/MasterBank"));
    EXPECT_FALSE(manager->loadBank("./audio/MasterBank", 0, 1)) << "nothing loads after shutdown";
}
} // namespace
