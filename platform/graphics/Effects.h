#pragma once
// The graphics library's effects as the game drives them: the effects
// resource manager with the emitter creators, the effects player manager
// that plays effects under a wind handler, and the effectors (the skin
// effector paints hit decals from preloaded textures). Nothing is drawn.
#include <cstdint>
#include <string>

#include "platform/common/FileResourceManager.h"
#include "platform/graphics/Effectors.h"

#include <vector>

namespace effect
{
// The number of resource slots the game gives the effects manager.
inline constexpr int32_t RESOURCE_SLOTS = 20;

class CStaticEmitter : public CFileResourceManager::ICreator
{
public:
    const char* getKind() const override { return "static_emitter"; }
};

class CDynamicEmitter : public CFileResourceManager::ICreator
{
public:
    const char* getKind() const override { return "dynamic_emitter"; }
};

// Gives the wind at a point to drifting effects.
class IWindHandler
{
public:
    virtual ~IWindHandler() = default;
    virtual void getWind(const double position[3], float wind[3]) = 0;
};

class EPlayerMan
{
public:
    void setWindHandler(IWindHandler* handler) { m_pWindHandler = handler; }
    IWindHandler* getWindHandler() const { return m_pWindHandler; }
    // Frees the effect resources no one plays, and the cache of effect files
    // read; here both are only counted.
    void flushFreeResources() { ++m_uResourceFlushes; }
    void flushFileCache() { ++m_uFileCacheFlushes; }
    uint32_t getResourceFlushCount() const { return m_uResourceFlushes; }
    uint32_t getFileCacheFlushCount() const { return m_uFileCacheFlushes; }

    // The lights of the running effects near a point (a test adds them),
    // the per-frame update and the draw of the effects for a camera
    // position; the frame calls go to the render call log.
    void addRunningLight(const effector::LIGHTDESC& light) { m_RunningLights.push_back(light); }
    void collectLights(const double position[3], std::vector<effector::LIGHTDESC>& out) const;
    void update(double dt);
    void drawEffects(const double position[3]);

private:
    IWindHandler* m_pWindHandler = nullptr;
    std::vector<effector::LIGHTDESC> m_RunningLights;
    uint32_t m_uResourceFlushes = 0;
    uint32_t m_uFileCacheFlushes = 0;
};

// The published effects resource manager and player manager; null until
// the game publishes them.
extern CFileResourceManager* pResourceManager;
extern EPlayerMan* pPlayerMan;
} // namespace effect
