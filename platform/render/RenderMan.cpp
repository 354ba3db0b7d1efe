/*
 * Counts and logs the render manager's calls on one static instance, which callers reach through
 * pRenderMan.
 */
#include "platform/render/RenderMan.h"

#include "platform/render/CallLog.h"

namespace RendMan
{
namespace
{
IRenderMan s_manager;
} // namespace

IRenderMan* const pRenderMan = &s_manager;

void IRenderMan::run(const char* list)
{
    const std::string name = list ? list : "";
    RendAPI::callLog().add("renderman run " + name);
    // operator[] starts an unseen name at zero, so its first run counts 1.
    ++m_Runs[name];
}

void IRenderMan::begin()
{
    RendAPI::callLog().add("renderman begin");
    ++m_uBegins;
}

uint32_t IRenderMan::getRunCount(const std::string& list) const
{
    auto found = m_Runs.find(list);
    return found == m_Runs.end() ? 0 : found->second;
}
} // namespace RendMan
