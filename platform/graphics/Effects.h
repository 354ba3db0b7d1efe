#pragma once
// The graphics library's effects as the game drives them: the effects
// resource manager with the emitter creators, the effects player manager
// that plays effects under a wind handler, and the effectors (the skin
// effector paints hit decals from preloaded textures). Nothing is drawn.
#include <cstdint>
#include <string>

#include "platform/common/FileResourceManager.h"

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

private:
    IWindHandler* m_pWindHandler = nullptr;
    uint32_t m_uResourceFlushes = 0;
    uint32_t m_uFileCacheFlushes = 0;
};

// The published effects resource manager and player manager; null until
// the game publishes them.
extern CFileResourceManager* pResourceManager;
extern EPlayerMan* pPlayerMan;
} // namespace effect

namespace effector
{
// Effector types.
enum : int32_t
{
    EFFECTOR_SKIN = 6,
};

class SkinEffector
{
public:
    // Reads the list of hit-decal textures; false when it cannot be read.
    bool loadHitTextures(const char* listPath);
    void unloadHitTextures();
    bool hasHitTextures() const { return m_bLoaded; }
    const std::string& getListPath() const { return m_sListPath; }

private:
    bool m_bLoaded = false;
    std::string m_sListPath;
};

class EffectorMan
{
public:
    // The effector of that type (only the skin effector exists), or null.
    static SkinEffector* getEffectorInstance(int32_t type);
};
} // namespace effector
