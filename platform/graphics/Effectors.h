#pragma once
// The effectors of the environment library as the game drives them: the
// light source, the shadow maps (cascades and projections, screen-space
// ambient occlusion), the kinematic effector, fog, the reflection cube, the
// deferred pass and the skin effector, each the one instance of its type
// (`EffectorMan::getEffectorInstance`). Nothing is drawn: each frame call is
// written to the render call log as "<effector> <operation> <values>", and
// what a test asks about is kept.
#include <cstdint>
#include <string>
#include <vector>

namespace effector
{
// Effector types.
enum : int32_t
{
    EFFECTOR_LIGHT = 1,
    EFFECTOR_FOG = 2,
    EFFECTOR_SHADOW = 3,
    EFFECTOR_REFLECTION = 4,
    EFFECTOR_DEFERRED = 5,
    EFFECTOR_SKIN = 6,
    EFFECTOR_KINEMATIC = 8,
};

// Light flags.
enum : uint32_t
{
    LIGHT_SHADOWS = 1u << 3,
    LIGHT_NO_SPECULAR = 1u << 4,
};

// One light. Types 0 to 3: 0 a point light, 1 the sun (position is its
// direction), 2 a spot light (the cone), 3 an ambient light. The light
// falls off as 1 / (k0 + k1 d + k2 d^2) with the constants that
// `LightSource::fillAttenKMaxRad` derives from the attenuation distance,
// out to maxRadius; the fifth cone value is the spot's fall-off exponent.
struct LIGHTDESC
{
    float attenuation = 5.0f;
    int32_t type = 0;
    float colour[4] = {0.0f, 0.0f, 0.5f, 0.0f};
    float position[3] = {0.0f, 0.0f, 0.0f};
    float coneDirection[3] = {0.0f, 0.0f, 0.0f};
    float coneAngle = 0.0f;
    float coneExponent = 0.0f;
    uint32_t flags = 0;
    float attenK[3] = {1.0f, 0.0f, 0.0f};
    float maxRadius = 0.0f;
};

// The light textures of the frame (the lights in screen tiles).
struct SLightsTextures
{
    void init(int32_t width, int32_t height, int32_t tile, int32_t lightsPerTile);
    void uninit();
    // Forgets the lights of the last frame.
    void clear();
    bool initialised = false;
    int32_t values[4] = {0, 0, 0, 0};
};

// A texture of a skin, as the skin effector caches it.
struct SCachedTexDesc
{
    std::string path;
    int32_t slot = -1;
};

class Effector
{
public:
    explicit Effector(int32_t type) : m_iType(type) {}
    virtual ~Effector() = default;
    int32_t getType() const { return m_iType; }

private:
    int32_t m_iType;
};

class LightSource : public Effector
{
public:
    LightSource() : Effector(EFFECTOR_LIGHT) {}
    // k0 = 1, k1 = 0, k2 = 1 / attenuation^2 (none for an attenuation of 0
    // or less); maxRadius where the brightest channel falls below 1/256.
    static void fillAttenKMaxRad(LIGHTDESC& light);
    void setAmbientCubeEffect(float effect);
    void updateShadowData();
    // Begins one face (0 to 5) of the ambient cube around the point; false
    // when the face is not drawn this frame.
    bool beginAmbientCube(int32_t face, const float point[3]);
    void endAmbientCube(int32_t face);
    void setLightsSrc(SLightsTextures* textures);
    SLightsTextures* getLightsSrc() const { return m_pLights; }
    void renderLighting();

private:
    SLightsTextures* m_pLights = nullptr;
};

class PSMShadow : public Effector
{
public:
    PSMShadow() : Effector(EFFECTOR_SHADOW) {}
    // The shadow quality (0: no shadows), cascades and projections a test sets.
    int32_t quality = 1;
    int32_t cascades = 2;
    int32_t projections = 1;

    int32_t getQuality() const { return quality; }
    void setActive(bool on);
    bool isActive() const { return m_bActive; }
    void setCascadeParams(float distance, float split);
    // Begins cascade index; false when there is no such cascade.
    bool beginRenderDepthCascade(int32_t index, float depth);
    void endRenderDepthCascade();
    void pushState();
    void popState();
    int32_t getShadowsProjCount(bool all) const;
    bool beginShadowProj(int32_t index);
    void endShadowProj();
    void clearScreenDepthSource();
    void renderScreenDepth();
    void setSSAOActive(bool on);
    void updateSSAO(int32_t samples, float radius, bool blur);

private:
    bool m_bActive = false;
};

class KinematicEffector : public Effector
{
public:
    KinematicEffector() : Effector(EFFECTOR_KINEMATIC) {}
    void setCurrentEye(int32_t eye);
    void trackCameraVelocity(int32_t on);
    void setObjectRevMatrix(const float matrix[16]);
};

class FogEffector : public Effector
{
public:
    FogEffector() : Effector(EFFECTOR_FOG) {}
    void clearCloudShadowsRT();
    void SetFogColor(const float colour[4]);
    void SetFogDistance(float distance);
};

class ReflectionEffector : public Effector
{
public:
    ReflectionEffector() : Effector(EFFECTOR_REFLECTION) {}
    // Begins one face of a cube target; false when it is not drawn.
    bool beginCubeTarget(const char* target, const char* depth, int32_t face, const float point[3], int32_t value,
                         const float* matrix);
    void endCubeTarget(int32_t face);
};

class DeferredEffector : public Effector
{
public:
    DeferredEffector() : Effector(EFFECTOR_DEFERRED) {}
    void begin(const char* depthTarget);
    void end();
    void render();
};

class SkinEffector : public Effector
{
public:
    SkinEffector() : Effector(EFFECTOR_SKIN) {}
    // Reads the list of hit-decal textures; false when it cannot be read.
    bool loadHitTextures(const char* listPath);
    void unloadHitTextures();
    bool hasHitTextures() const { return m_bLoaded; }
    const std::string& getListPath() const { return m_sListPath; }
    // The textures of a skin file (a configuration file whose "texture"
    // variables name them, in order), at most max; the count filled (0 for
    // an empty path or a file that cannot be read).
    int32_t fillSkinnedCachedTexDesc(const char* skinPath, SCachedTexDesc* out, int32_t max, bool keep);
    // The textures bound while a model is drawn (null, 0: none).
    void setSkinTextures(const SCachedTexDesc* textures, int32_t count);

private:
    bool m_bLoaded = false;
    std::string m_sListPath;
};

class EffectorMan
{
public:
    // The effector of that type, or null for a type that does not exist.
    static Effector* getEffectorInstance(int32_t type);
    template <class T> static T* get(int32_t type) { return dynamic_cast<T*>(getEffectorInstance(type)); }
    // The lights of the frame: dropped (type 0: the lights), added one by one.
    static void flush(int32_t type);
    static void addLight(const LIGHTDESC& light);
    static const std::vector<LIGHTDESC>& getLights();
    static void setState(int32_t type, int32_t state);
};
} // namespace effector
