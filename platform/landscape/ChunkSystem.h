#pragma once
// The landscape library's chunk system: the terrain of the running mission,
// paged in chunks. Here it keeps its start-up values and what it was told;
// there is no terrain.
#include <cstdint>
#include <string>

namespace renderBase
{
class IFont;
}

struct SChunkSystemInit
{
    bool enabled = true;
    int32_t texLods = 0;
    int32_t textures = 0;
    int32_t detailRtRes = 1024;
    int32_t cloudsSamples = 64;
    bool editor = false;
    bool mirrors = true;
    bool farBlocks = false;
    int32_t detail = 1;
};

// What a mission's landscape is loaded from: the map key, the season and
// the mission file of the description, and the draw distance (m).
struct SLandscapeDesc
{
    std::string texts[3];
    float drawDistance = 0.0f;
};

namespace MissionManagerSpace
{
class MissionManager;
}

class ChunkSystem
{
public:
    bool init(const SChunkSystemInit& settings);
    bool isInitialised() const { return m_bInitialised; }
    const SChunkSystemInit& getSettings() const { return m_Settings; }
    void setFont(renderBase::IFont* font) { m_pFont = font; }
    renderBase::IFont* getFont() const { return m_pFont; }
    // Scale of the distance at which objects are drawn, clamped to 0..2.
    void setObjectsDistance(float factor);
    float getObjectsDistance() const { return m_fObjectsDistance; }
    void resetTextureCache() { ++m_uTextureResets; }
    uint32_t getTextureResets() const { return m_uTextureResets; }
    void onMissionClose() { ++m_uMissionsClosed; }
    uint32_t getMissionsClosed() const { return m_uMissionsClosed; }
    // The mission manager whose mission the landscape shows (a link).
    void setMissionManager(MissionManagerSpace::MissionManager* manager) { m_pMissionManager = manager; }
    MissionManagerSpace::MissionManager* getMissionManager() const { return m_pMissionManager; }
    // Loads the map of the description (replacing a loaded one); false
    // before init or without a map key.
    bool load(const SLandscapeDesc& desc);
    bool isLoaded() const { return m_bLoaded; }
    const SLandscapeDesc& getLandscapeDesc() const { return m_Desc; }
    // The statics of the loaded map are brought up to date.
    void updateStatics() { ++m_uStaticsUpdates; }
    uint32_t getStaticsUpdates() const { return m_uStaticsUpdates; }
    // Drops the loaded map.
    void unload() { m_bLoaded = false; }
    void uninit();

private:
    SChunkSystemInit m_Settings;
    SLandscapeDesc m_Desc;
    MissionManagerSpace::MissionManager* m_pMissionManager = nullptr;
    uint32_t m_uStaticsUpdates = 0;
    bool m_bInitialised = false;
    bool m_bLoaded = false;
    renderBase::IFont* m_pFont = nullptr;
    float m_fObjectsDistance = 1.0f;
    uint32_t m_uTextureResets = 0;
    uint32_t m_uMissionsClosed = 0;
};

// The landscape of the process, published by the game; null without one.
extern ChunkSystem* g_pChunkSystem;
