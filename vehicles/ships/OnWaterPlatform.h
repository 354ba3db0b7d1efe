#pragma once
// The floating platform: the rigid body of a ship with the water added.
// Each step it adds, before integrating, the buoyancy and vertical damping of
// its buoyancy points (spheres of their volume, immersed in the wave
// surface), their weight, random wave pushes from a few wandering points
// under the hull, the hull drag along and across the hull (capped at 30
// m/s^2) and an optional planing lift, and it notes whether the water under
// the centre is shallow. Water heights of the turret checks go through a
// 64-entry cache.
#include "vehicles/ships/Platform.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace SimulationSystem
{
// Where the platform asks for water and for random numbers: the mission's
// landscape and shared random state, or a test's.
class IWaterWorld
{
public:
    virtual ~IWaterWorld() = default;
    // Whether there is a landscape to ask at all.
    virtual bool hasWater() const = 0;
    // The height of the surface kind at (x, z).
    virtual double waterHeight(double x, double z, int32_t kind) const = 0;
    // 1 over open water, below 1 in shallows.
    virtual float waterFactor(double x, double z) const = 0;
    // One draw of the shared random generator, as a signed integer.
    virtual int32_t drawRandom() = 0;
    // The owner's tick counter.
    virtual int32_t nowTick() const = 0;
};

struct SWavePoint
{
    double local[3] = {0, 0, 0};
    float age = 0; // s
};

struct SWaterCacheEntry
{
    int32_t cellX = 0;
    int32_t cellZ = 0;
    float height = 0;
    int32_t expiry = -1; // tick
};

class COnWaterPlatform : public CPlatform
{
public:
    static constexpr float kMaxDragDeceleration = 30.0f;
    static constexpr int kCacheSlots = 64;
    static constexpr int kCacheCell = 8; // m

    // loadConfig, the water keys, the wave points; remembers the world.
    void initWater(const CFGREADER* config, IWaterWorld* world);
    // Water forces, then the integration.
    void step(float dt) override;
    // Places at (x, z) on the wave surface.
    void setPlatformPosition(const double position[3]) override;
    // The cached wave surface height at (x, z).
    float getWaterHeightCached(double x, double z);

    IWaterWorld* world() const { return m_pWorld; }
    bool isShallow() const { return m_bShallow != 0; }
    float getImmersion() const { return m_fImmersion; }
    const std::string& getVolumeText() const { return m_sVolumeText; }
    static uint64_t cacheHits() { return s_uCacheHits.load(); }
    static uint64_t cacheMisses() { return s_uCacheMisses.load(); }

    float m_fCx = 1000;
    float m_fCwx = 5000;
    float m_fCwz = 200000;
    float m_FrictionPos[3] = {0, -5, 0};
    float m_fGlidingK = 0;
    float m_fGlidingPosK = 1;
    uint8_t m_bDebugInfo = 0;
    float m_fMaxWaveTime = 7;
    float m_fWavePointSize = 3;
    float m_fMaxWave = 70000;
    std::vector<SWavePoint> m_WavePoints;
    SWaterCacheEntry m_Cache[kCacheSlots];
    // The splash sound state the ship keeps here.
    uint8_t m_bSplashFlag = 0;
    float m_fSplashValue = 0;
    float m_fSinceSplashSound = 0;
    float m_fMinSplashSoundDelta = 2;
    uint8_t m_bShallow = 0;

private:
    double waterAt(double x, double z) const;
    // r x -2^-31, in (-1, 1].
    double randomUnit();
    void placeWavePoint(SWavePoint& point);
    void addBuoyancy(float& immersionSum);
    void addWaves(float dt);
    // The hull drag; its longitudinal part before any override, for the lift.
    void addHullDrag(double longitudinal[3], double dragPoint[3]);
    void addPlaningLift(const double longitudinal[3], const double dragPoint[3]);

    IWaterWorld* m_pWorld = nullptr; // not owned: the ship
    float m_fImmersion = 0;
    std::string m_sVolumeText;
    // Program-wide: the bodies of a tick may step on several workers.
    static std::atomic<uint64_t> s_uCacheHits;
    static std::atomic<uint64_t> s_uCacheMisses;
};
} // namespace SimulationSystem
