// Fuzz target of the menu scene's files: the bytes are written as one file
// that is read as the scene file (models, camera, light groups, dated
// events) and as the aircraft's configuration (visual model, attach points,
// loadouts and bombs, country markings), and the scene renders a frame for
// each eye. Every light keeps a type of 0 to 3 and a sun's direction of
// unit length or none, and
// clearing the scene leaves no registered model behind.
#include "platform/graphics/Models.h"
#include "platform/render/RenderApi.h"
#include "ui/MenuScene.h"
#include "FuzzScratch.h"
#include "FuzzCheck.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
const std::string& scratchFile()
{
    static const std::string path = [] {
        const std::filesystem::path folder = fuzzScratchFolder("fuzz_menu_scene");
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        // A model the file may name.
        if (FILE* model = std::fopen("m.mdl", "wb"))
        {
            std::fputs("arguments = 16\n", model);
            std::fclose(model);
        }
        return std::string("scene.txt");
    }();
    return path;
}

RendAPI::IRenderApi& renderApi()
{
    static RendAPI::IRenderApi api;
    static const bool initialised = [] {
        RendAPI::SRenderInit init;
        init.width = 64;
        init.height = 48;
        return api.init(init);
    }();
    (void)initialised;
    return api;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = scratchFile();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    RendAPI::pRenderApi = &renderApi();

    {
        CMenuScene scene;
        scene.setClock([] { return static_cast<std::time_t>(1798761600); });
        scene.loadSceneFile(path.c_str());
        for (const auto& [id, group] : scene.getLightGroups())
            for (const effector::LIGHTDESC& light : group)
            {
                check(light.type >= 0 && light.type <= 3);
                const float length = std::sqrt(light.position[0] * light.position[0] +
                                               light.position[1] * light.position[1] +
                                               light.position[2] * light.position[2]);
                if (light.type == 1 && std::isfinite(length) && length > 0.0f && length < 1e18f)
                    check(std::fabs(length - 1.0f) < 1e-3f);
            }
        scene.loadPlaneModel(path.c_str());
        scene.setAmmunition(1);
        scene.setCountry(101);
        scene.loadPlaneMarkings("A1", "37");
        scene.setSkinTexture(path.c_str());
        scene.setAnimation(3, 0.5f);
        scene.render(0, nullptr, false);
        scene.render(1, nullptr, true);
        scene.clear();
    }
    check(model::animManager.getRegisteredCount() == 0);
    RendAPI::pRenderApi = nullptr;
    return 0;
}
