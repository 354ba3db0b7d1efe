/*
 * Drives the render API, its texture cache and its renderer clients without showing anything, and
 * checks what they answer and keep. Most tests make an API of their own, initialise it from one
 * valid set of settings, and then create, bind, save or release surfaces by pointer or by name.
 * Loss and restoration of the device are followed through a callback that counts. The call log,
 * the loader, the render manager and the client manager are shared between tests, so tests that
 * change them have to mind the state they find and leave.
 */
#include "platform/render/CallLog.h"
#include "platform/render/RenderApi.h"
#include "platform/render/RenderMan.h"
#include "platform/render/TexCache.h"
#include "platform/renderers/RenderClients.h"
#include "platform/settings/Loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
using RendAPI::IRenderApi;
using RendAPI::SRenderInit;

// The settings every test starts from. The refusal cases spoil one field each, so a refused init
// has a single cause.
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
        // A new API for each case, so an earlier success cannot make isInitialised true for a
        // refused one.
        IRenderApi api;
        SRenderInit init = valid();
        test.change(init);
        EXPECT_EQ(api.init(init), test.ok) << test.name;
        EXPECT_EQ(api.isInitialised(), test.ok) << test.name;
    }
}

TEST(RenderApi, DisplayModesEndWithTheLargestAndRespectTheRoom)
{
    // The modes can be asked for without init, since they are needed to choose its settings.
    IRenderApi api;
    RendAPI::SDisplayMode modes[IRenderApi::MAX_MODES];
    const int32_t count = api.getDisplayModes(0, modes, IRenderApi::MAX_MODES);
    ASSERT_GT(count, 1);
    EXPECT_EQ(modes[count - 1].width, 1920);
    EXPECT_EQ(modes[count - 1].height, 1080);
    // The third argument is the room in the array: there are more than two modes, but only two may
    // be written.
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
    // The target, the depth surface and the effect. The two refused calls above must not leave
    // anything behind in the count.
    EXPECT_EQ(api.getLiveResourceCount(), 3u);

    EXPECT_TRUE(api.releaseSurface(target));
    // Releasing does not clear the caller's pointer, so target still holds the old address and the
    // API has to recognise that it is no longer one of its own.
    EXPECT_FALSE(api.releaseSurface(target)) << "a second release of one surface";
    EXPECT_FALSE(api.hasSurface("HUD_Surface"));
    EXPECT_TRUE(api.releaseEffect(effect));
    EXPECT_FALSE(api.releaseEffect(nullptr));
    // The depth surface was not released by hand and is still alive here, so the count falls from
    // 1 to 0 only if release frees what is left.
    api.release();
    EXPECT_EQ(api.getLiveResourceCount(), 0u);
    EXPECT_FALSE(api.isInitialised());
}

// Counts the calls, so that a loss told twice shows up as 2 rather than passing unnoticed.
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
    // Nothing needs restoring, so this succeeds without calling the callback.
    EXPECT_TRUE(api.restoreDevice(&log, 255)) << "a device that was not lost";
    EXPECT_EQ(log.restored, 0);
    api.loseDevice();
    // The device is already lost, and a second loss on top of the first is not told again.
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
    // The API made by the library belongs to the caller, so it is held in a unique_ptr and freed
    // at the end of the test. The factory below is only borrowed.
    std::unique_ptr<IRenderApi> api(
        static_cast<IRenderApi*>(REGISTRY::LOADER->loadAndCall(RendAPI::LIBRARY, RendAPI::ENTRY_CREATE)));
    EXPECT_NE(api, nullptr);

    ASSERT_TRUE(REGISTRY::LOADER->loadLibrary(renderBase::LIBRARY));
    auto* factory = static_cast<renderBase::IRenderersFactory*>(
        REGISTRY::LOADER->loadAndCall(renderBase::LIBRARY, renderBase::ENTRY_FACTORY));
    ASSERT_NE(factory, nullptr);
    renderBase::IRenderClientMan& clients = *renderBase::pRenderClientMan;
    // The order matters: the clients are made by the factory, so init fails until setFactory has
    // been called.
    EXPECT_FALSE(clients.init()) << "no factory yet";
    clients.setFactory(factory);
    ASSERT_TRUE(clients.init());
    ASSERT_NE(clients.getStars(), nullptr);
    EXPECT_NE(clients.getBkgr(), nullptr) << "the frame's layer client";
    EXPECT_NE(clients.getSysFont(), nullptr) << "the frame's status-text client";
    // Asking twice for one font gives the same client and does not make a second.
    EXPECT_EQ(clients.getFont("SysFont"), clients.getFont("SysFont"));
    EXPECT_EQ(clients.getFont(""), nullptr);
    // The client manager outlives this test, so its clients are released here.
    clients.release(renderBase::IRenderClientMan::RELEASE_CLIENTS);
    EXPECT_EQ(clients.getClientCount(), 0u);
}

TEST(TexCache, InitNeedsRoomForATilePerPage)
{
    CTexCache cache(620, 4096, 256, 0);
    EXPECT_TRUE(cache.init(0));
    // A size of 128 is less than the tile's 256, so not one tile fits, while the 4096 above is
    // sixteen times as large.
    CTexCache tooSmall(620, 128, 256, 0);
    EXPECT_FALSE(tooSmall.init(0));
    CTexCache empty(0, 4096, 256, 0);
    EXPECT_FALSE(empty.init(0));
}

TEST(RenderApi, ResizeRefreshRateAndMultisample)
{
    IRenderApi api;
    SLostLog log;
    // This refusal and the one for zero width below must not reach the callback: the log still
    // shows a single loss after the one resize that works.
    EXPECT_FALSE(api.resize(800, 600, false, &log)) << "not before init";
    SRenderInit init = valid();
    init.multisample = 4;
    ASSERT_TRUE(api.init(init));
    EXPECT_FLOAT_EQ(api.getRefreshRate(), IRenderApi::REFRESH_RATE);
    api.setRefreshRate(144.0f);
    EXPECT_FLOAT_EQ(api.getRefreshRate(), 144.0f);
    EXPECT_FALSE(api.resize(0, 600, false, &log));
    // A resize resets the device, so the callback hears a loss and then a restoration within this
    // one call.
    EXPECT_TRUE(api.resize(1920, 1080, true, &log));
    EXPECT_EQ(log.lost, 1);
    EXPECT_EQ(log.restored, 1) << "the reset is over when resize returns";
    int32_t width = 0;
    int32_t height = 0;
    api.getCurrentSize(width, height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    EXPECT_TRUE(api.getSettings().fullscreen);
    EXPECT_EQ(api.getResizeCount(), 1u);

    // The default depth surface takes the sample count given to init.
    EXPECT_EQ(api.getMultisample("DefaultDS"), 4);
    RendAPI::SSurface* target = api.createRenderTarget("SS_Target", 64, 32, RendAPI::FMT_A8R8G8B8, 2);
    ASSERT_NE(target, nullptr);
    // A target made with its own sample count keeps it, whatever init was given: 2 here against 4.
    EXPECT_EQ(target->multisample, 2);
    EXPECT_EQ(api.getMultisample("SS_Target"), 2);
    EXPECT_EQ(api.getMultisample("nothing"), 0);
    EXPECT_EQ(api.createRenderTarget("none", 0, 32, RendAPI::FMT_A8R8G8B8, 2), nullptr);
}

TEST(RenderApi, SaveSurfaceWritesABitmapOfItsSize)
{
    IRenderApi api;
    ASSERT_TRUE(api.init(valid()));
    RendAPI::SSurface* target = api.createRenderTarget("SS_Target", 5, 3, RendAPI::FMT_A8R8G8B8, 0);
    ASSERT_NE(target, nullptr);
    const std::string path = ::testing::TempDir() + "render_save_test.bmp";
    ASSERT_TRUE(api.saveSurface(target, path.c_str()));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // A bitmap begins with a 14-byte file header and a 40-byte info header, 54 bytes together, and
    // the pixels follow them.
    unsigned char header[54] = {};
    ASSERT_EQ(std::fread(header, 1, sizeof(header), file), sizeof(header));
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    // The file is removed before its contents are checked, so a failed check leaves nothing in the
    // folder.
    std::remove(path.c_str());
    // Bitmap fields are little-endian, so the lowest byte comes first. The bytes are put together
    // by hand, which gives the same result on any machine.
    auto word = [&](int at) { return header[at] | header[at + 1] << 8 | header[at + 2] << 16 | header[at + 3] << 24; };
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[1], 'M');
    EXPECT_EQ(word(2), size);
    // A row of 5 pixels at 3 bytes takes 15 bytes and is padded to a multiple of 4, which is 16.
    // Three rows are 48 bytes, so the whole file has 54 + 48 = 102.
    EXPECT_EQ(size, 54 + 16 * 3) << "rows of 5 pixels padded to 16 bytes";
    EXPECT_EQ(word(10), 54);
    EXPECT_EQ(word(18), 5);
    EXPECT_EQ(word(22), 3);
    // The bits per pixel: the file holds 24, without the alpha of the 32-bit surface.
    EXPECT_EQ(header[28], 24);

    IRenderApi other;
    EXPECT_FALSE(other.saveSurface(target, path.c_str())) << "not that API's surface";
    EXPECT_FALSE(api.saveSurface(target, "/no/such/folder/x.bmp"));
    EXPECT_TRUE(api.releaseSurface(target));
}
} // namespace

namespace
{
TEST(RenderApi, FrameCallsAreLoggedOnlyWhileTheLogIsOnAndTargetsBindByName)
{
    IRenderApi api;
    ASSERT_TRUE(api.init(valid()));
    ASSERT_NE(api.createRenderTarget("SS_Target", 64, 64, RendAPI::FMT_A8R8G8B8), nullptr);
    RendAPI::CCallLog& log = RendAPI::callLog();
    // The log is shared, so anything an earlier test left in it is taken out first. take returns
    // the entries and empties the log.
    log.take();
    api.beginRender();
    EXPECT_TRUE(log.take().empty()) << "off, nothing is kept";

    log.setEnabled(true);
    EXPECT_TRUE(api.bindRenderTarget("SS_Target", -1));
    EXPECT_TRUE(api.bindRenderTarget(RendAPI::DEFAULT_DEPTH, -1)) << "the back buffer's depth surface is always there";
    EXPECT_FALSE(api.bindRenderTarget("Nowhere", 0));
    // The names stand in the order of binding, and the refused one is not among them.
    EXPECT_EQ(api.getBoundTargets(), (std::vector<std::string>{"SS_Target", "DefaultDS"}));
    api.releaseRenderTarget("SS_Target");
    api.releaseRenderTarget("DefaultDS");
    EXPECT_TRUE(api.getBoundTargets().empty());
    // Only the step from one frame to the next is checked, so the test does not depend on where
    // the count starts.
    const uint32_t frame = api.getFrameNumber();
    api.present(nullptr, 3);
    EXPECT_EQ(api.getFrameNumber(), frame + 1);
    RendMan::pRenderMan->run(RendMan::LIST_DEFERRED);
    // The bind to Nowhere is logged although it failed: the log records the calls and not their
    // success. The render manager writes to the same log, so its run comes last, in the order of
    // the calls.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"render bindRenderTarget SS_Target -1",
                                                    "render bindRenderTarget DefaultDS -1",
                                                    "render bindRenderTarget Nowhere 0",
                                                    "render releaseRenderTarget SS_Target",
                                                    "render releaseRenderTarget DefaultDS", "render present 3",
                                                    "renderman run Deferred"}));
    // Switched off again, because the log would otherwise go on collecting the calls of later
    // tests.
    log.setEnabled(false);

    IRenderApi::SStereoState stereo;
    api.getStereoState(stereo);
    EXPECT_FALSE(stereo.on);
    EXPECT_FLOAT_EQ(stereo.depth, 100.0f) << "off, at distance 0 and depth 100";
}
} // namespace
