#pragma once
// The render manager of the graphics library (namespace RendMan): it runs
// named lists of render clients ("Deferred": the deferred scene clients)
// and begins a pass on the selected target. Nothing is drawn: each call is
// counted and written to the call log as "renderman <operation> <list>".
#include <cstdint>
#include <map>
#include <string>

namespace RendMan
{
inline constexpr const char* LIST_DEFERRED = "Deferred";

class IRenderMan
{
public:
    // Runs the clients of the named list.
    void run(const char* list);
    // Begins a pass on the target the renderer has selected.
    void begin();
    // How often the named list ran (tests).
    uint32_t getRunCount(const std::string& list) const;
    uint32_t getBeginCount() const { return m_uBegins; }

private:
    std::map<std::string, uint32_t> m_Runs;
    uint32_t m_uBegins = 0;
};

// The library's one render manager; never null.
extern IRenderMan* const pRenderMan;
} // namespace RendMan
