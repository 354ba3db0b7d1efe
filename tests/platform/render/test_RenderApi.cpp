#include "platform/render/RenderApi.h"
#include "platform/render/TexCache.h"
#include "platform/renderers/RenderClients.h"
#include "platform/settings/Loader.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using RendAPI::IRenderApi;
using RendAPI::SRenderInit;

SRenderInit valid()
{
    SRenderInit init;
    init.width = 1280;
    init.height = 768;
    return init;
}

TEST(RenderApi, InitRefusesWhatNoDisplayCanDo)
{
    const struct
    {
        const char* name;
        void (*change)(SRenderInit&);
        bool ok;
    } cases[] = {
        {"valid", [](SRenderInit&) {}, true},
        {"no width", [](SRenderInit& i) { i.width = 0; }, false},
        {"negative height", [](SRenderInit& i) { i.height = -8; }, false},
        {"16-bit depth", [](SRenderInit& i) { i.bitDepth = 16; }, false},
        {"second adapter", [](SRenderInit& i) { i.adapter = 1; }, false},
        {"negative adapter", [](SRenderInit& i) { i.adapter = -1; }, false},
        {"16 samples", [](SRenderInit& i) { i.multisample = 16; }, false},
        {"8 samples", [](SRenderInit& i) { i.multisample = 8; }, true},
    };
    for (const auto& test : cases)
    {
        IRenderApi api;
        SRenderInit init = valid();
        test.change(init);
        EXPECT_EQ(api.init(init), test.ok) << test.name;
        EXPECT_EQ(api.isInitialised(), test.ok) << test.name;
    }
}

TEST(RenderApi, DisplayModesEndWithTheLargestAndRespectTheRoom)
{
    IRenderApi api;
    RendAPI::SDisplayMode modes[IRenderApi::MAX_MODES];
    const int32_t count = api.getDisplayModes(0, modes, IRenderApi::MAX_MODES);
    ASSERT_GT(count, 1);
    EXPECT_EQ(modes[count - 1].width, 1920);
    EXPECT_EQ(modes[count - 1].height, 1080);
    EXPECT_EQ(api.getDisplayModes(0, modes, 2), 2);
    EXPECT_EQ(api.getDisplayModes(1, modes, IRenderApi::MAX_MODES), 0) << "no second adapter";
    EXPECT_FLOAT_EQ(api.getRefreshRate(), 60.0f);
}

TEST(RenderApi, SurfacesAndEffectsAreReleasedOnceAndAllGoWithTheApi)
{
    IRenderApi api;
    ASSERT_TRUE(api.init(valid()));
    RendAPI::SSurface* target = api.createRenderTarget("HUD_Surface", 1280, 960, RendAPI::FMT_A8R8G8B8);
    RendAPI::SSurface* depth = api.createDepthSurface("HUD Depth", 1280, 960, RendAPI::FMT_D24S8);
    RendAPI::SEffect* effect = api.loadEffect("graphics\\shaders\\trash\\bkgr.fx");
    ASSERT_NE(target, nullptr);
    ASSERT_NE(depth, nullptr);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(api.createRenderTarget("empty", 0, 10, RendAPI::FMT_A8R8G8B8), nullptr);
    EXPECT_EQ(api.loadEffect(""), nullptr);
    EXPECT_TRUE(api.hasSurface("HUD Depth"));
    EXPECT_EQ(api.getLiveResourceCount(), 3u);

    EXPECT_TRUE(api.releaseSurface(target));
    EXPECT_FALSE(api.releaseSurface(target)) << "a second release of one surface";
    EXPECT_FALSE(api.hasSurface("HUD_Surface"));
    EXPECT_TRUE(api.releaseEffect(effect));
    EXPECT_FALSE(api.releaseEffect(nullptr));
    api.release();
    EXPECT_EQ(api.getLiveResourceCount(), 0u);
    EXPECT_FALSE(api.isInitialised());
}

struct SLostLog : RendAPI::OnLostCallback
{
    int lost = 0;
    int restored = 0;
    void onDeviceLost() override { ++lost; }
    void onDeviceRestored() override { ++restored; }
};

TEST(RenderApi, TheCallbackHearsOfLossAndRestorationOnce)
{
    IRenderApi api;
    SLostLog log;
    api.setLostCallback(&log, 2);
    EXPECT_TRUE(api.restoreDevice(&log, 255)) << "a device that was not lost";
    EXPECT_EQ(log.restored, 0);
    api.loseDevice();
    api.loseDevice();
    EXPECT_EQ(log.lost, 1);
    EXPECT_TRUE(api.isDeviceLost());
    EXPECT_TRUE(api.restoreDevice(&log, 255));
    EXPECT_EQ(log.restored, 1);
    EXPECT_FALSE(api.isDeviceLost());
}

TEST(RenderApi, TheLoaderMakesTheApiAndTheRenderersFactory)
{
    ASSERT_TRUE(REGISTRY::LOADER->loadLibrary(RendAPI::LIBRARY));
    std::unique_ptr<IRenderApi> api(
        static_cast<IRenderApi*>(REGISTRY::LOADER->loadAndCall(RendAPI::LIBRARY, RendAPI::ENTRY_CREATE)));
    EXPECT_NE(api, nullptr);

    ASSERT_TRUE(REGISTRY::LOADER->loadLibrary(renderBase::LIBRARY));
    auto* factory = static_cast<renderBase::IRenderersFactory*>(
        REGISTRY::LOADER->loadAndCall(renderBase::LIBRARY, renderBase::ENTRY_FACTORY));
    ASSERT_NE(factory, nullptr);
    renderBase::IRenderClientMan& clients = *renderBase::pRenderClientMan;
    EXPECT_FALSE(clients.init()) << "no factory yet";
    clients.setFactory(factory);
    ASSERT_TRUE(clients.init());
    ASSERT_NE(clients.getStars(), nullptr);
    EXPECT_EQ(clients.getFont("SysFont"), clients.getFont("SysFont"));
    EXPECT_EQ(clients.getFont(""), nullptr);
    clients.release(renderBase::IRenderClientMan::RELEASE_CLIENTS);
    EXPECT_EQ(clients.getClientCount(), 0u);
}

TEST(TexCache, InitNeedsRoomForATilePerPage)
{
    CTexCache cache(620, 4096, 256, 0);
    EXPECT_TRUE(cache.init(0));
    CTexCache tooSmall(620, 128, 256, 0);
    EXPECT_FALSE(tooSmall.init(0));
    CTexCache empty(0, 4096, 256, 0);
    EXPECT_FALSE(empty.init(0));
}
} // namespace
