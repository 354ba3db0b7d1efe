#include "platform/renderers/RenderClients.h"

#include "platform/settings/Loader.h"

#include <algorithm>

namespace renderBase
{
namespace
{
IRenderClientMan s_manager;
IRenderersFactory s_factory;

// Beside pRenderClientMan, which the game always uses, so that the linker
// keeps it.
const REGISTRY::CLibraryRegistration s_registration(LIBRARY,
                                                    {{ENTRY_FACTORY, REGISTRY::toFunction(&getRenderersFactory)}});
} // namespace

IRenderClientMan* const pRenderClientMan = &s_manager;

void* getRenderersFactory(void*) { return &s_factory; }

std::unique_ptr<IRenderClient> IRenderersFactory::create(const std::string& name) const
{
    if (name == CLIENT_STARS)
        return std::make_unique<StarsRenderer>();
    if (name == CLIENT_SYS_POST_EFFECT)
        return std::make_unique<SysPostEffectRenderer>();
    return nullptr;
}

bool IRenderClientMan::init()
{
    if (!m_pFactory)
        return false;
    if (!m_Clients.count(CLIENT_STARS))
        m_Clients[CLIENT_STARS] = m_pFactory->create(CLIENT_STARS);
    if (!m_Clients.count(CLIENT_SYS_POST_EFFECT))
        m_Clients[CLIENT_SYS_POST_EFFECT] = m_pFactory->create(CLIENT_SYS_POST_EFFECT);
    m_bInitialised = true;
    return true;
}

IRenderClient* IRenderClientMan::getClient(const std::string& name) const
{
    auto found = m_Clients.find(name);
    return found == m_Clients.end() ? nullptr : found->second.get();
}

StarsRenderer* IRenderClientMan::getStars() const { return static_cast<StarsRenderer*>(getClient(CLIENT_STARS)); }

SysPostEffectRenderer* IRenderClientMan::getSysPostEffect() const
{
    return dynamic_cast<SysPostEffectRenderer*>(getClient(CLIENT_SYS_POST_EFFECT));
}

void SysPostEffectRenderer::drawTexture(const RendAPI::STexture* texture, const float rect[4], const float valid[4],
                                        const float colour[4], int32_t flag)
{
    m_LastDraw.texture = texture;
    std::copy(rect, rect + 4, m_LastDraw.rect);
    std::copy(valid, valid + 4, m_LastDraw.valid);
    std::copy(colour, colour + 4, m_LastDraw.colour);
    m_LastDraw.flag = flag;
    ++m_uDraws;
}

IFont* IRenderClientMan::getFont(const std::string& name)
{
    if (name.empty())
        return nullptr;
    std::unique_ptr<IFont>& font = m_Fonts[name];
    if (!font)
        font = std::make_unique<IFont>(name);
    return font.get();
}

void IRenderClientMan::release(int32_t what)
{
    if (what == RELEASE_EFFECTS)
    {
        m_PostEffects.clear();
        m_Fonts.clear();
        return;
    }
    if (what == RELEASE_CLIENTS)
    {
        m_Clients.clear();
        m_pFactory = nullptr;
        m_bInitialised = false;
    }
}
} // namespace renderBase
