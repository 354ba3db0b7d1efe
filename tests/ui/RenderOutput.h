#pragma once
// The render output of the UI tests that draw: a render API of a size
// published as the program's, with the render clients made by their
// factory.
#include "platform/render/RenderApi.h"
#include "platform/renderers/RenderClients.h"

#include <cstdint>

namespace uitest
{
// Sets the API up at that size and publishes it; the render clients are
// made from the factory unless asked not to. False when the API refuses
// the size.
inline bool publishRenderOutput(RendAPI::IRenderApi& api, renderBase::IRenderersFactory& factory, int32_t width,
                                int32_t height, bool clients = true)
{
    RendAPI::SRenderInit settings;
    settings.width = width;
    settings.height = height;
    const bool ready = api.init(settings);
    RendAPI::pRenderApi = &api;
    if (clients)
    {
        renderBase::pRenderClientMan->setFactory(&factory);
        renderBase::pRenderClientMan->init();
    }
    return ready;
}
} // namespace uitest
