/*
 * Carries out the effector calls of a frame mostly by writing one line each to the render call
 * log, in the order they are made. Callers fetch an effector from EffectorMan by type and call it;
 * every fetch of a type gives the same object, so its state lasts between frames. The frame's
 * lights sit in one list that EffectorMan fills, empties and hands out. Beyond logging, the code
 * derives a light's fall-off, checks cascade and projection indices, and reads texture names from
 * skin files.
 */
#include "platform/graphics/Effectors.h"

#include "platform/common/CfgReader.h"
#include "platform/core/Pather.h"
#include "platform/render/CallLog.h"

#include <algorithm>
#include <cmath>

namespace effector
{
namespace
{
// Numbers in the call log's form.
constexpr auto number = RendAPI::logNumber;

void log(const std::string& line) { RendAPI::callLog().add(line); }

// The list is built on the first call, so it exists however early a light is added. addLight,
// flush and getLights all work on this one list.
std::vector<LIGHTDESC>& frameLights()
{
    static std::vector<LIGHTDESC> lights;
    return lights;
}
} // namespace

void SLightsTextures::init(int32_t width, int32_t height, int32_t tile, int32_t lightsPerTile)
{
    initialised = true;
    values[0] = width;
    values[1] = height;
    values[2] = tile;
    values[3] = lightsPerTile;
    log("lights init " + std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(tile) + " " +
        std::to_string(lightsPerTile));
}

// Only the flag is reset; the four values keep what the last init stored.
void SLightsTextures::uninit()
{
    initialised = false;
    log("lights uninit");
}

void SLightsTextures::clear() { log("lights clear"); }

// Fills attenK and maxRadius from attenuation and colour, so both must be set before the call and
// the call repeated after either changes. With attenuation 5 and a brightest channel of 0.5, k2 is
// 1 / 25 = 0.04, reach is 128 - 1 = 127 and maxRadius is 5 * sqrt(127), about 56.4.
void LightSource::fillAttenKMaxRad(LIGHTDESC& light)
{
    light.attenK[0] = 1.0f;
    light.attenK[1] = 0.0f;
    // The test keeps an attenuation of 0 from dividing by zero; the light then has no quadratic
    // fall-off.
    light.attenK[2] = light.attenuation > 0.0f ? 1.0f / (light.attenuation * light.attenuation) : 0.0f;
    // Only the three colour channels count; the fourth value of colour is left out.
    const float brightest = std::max({light.colour[0], light.colour[1], light.colour[2]});
    // 1 / (1 + d^2 / a^2) = 1 / (256 brightest)
    const float reach = 256.0f * brightest - 1.0f;
    // A brightest channel of 1/256 or less makes reach zero or negative, so the radius is 0 and
    // sqrt never sees a negative number.
    light.maxRadius = light.attenuation > 0.0f && reach > 0.0f ? light.attenuation * std::sqrt(reach) : 0.0f;
}

void LightSource::setAmbientCubeEffect(float effect) { log("light ambientCubeEffect " + number(effect)); }

void LightSource::updateShadowData() { log("light updateShadowData"); }

bool LightSource::beginAmbientCube(int32_t face, const float point[3])
{
    log("light beginAmbientCube " + std::to_string(face) + " " + number(point[0]) + " " + number(point[1]) + " " +
        number(point[2]));
    return true;
}

void LightSource::endAmbientCube(int32_t face) { log("light endAmbientCube " + std::to_string(face)); }

void LightSource::setLightsSrc(SLightsTextures* textures)
{
    // Only the pointer is kept, so the textures must outlive their use here; null detaches them.
    m_pLights = textures;
    log(std::string("light setLightsSrc ") + (textures ? "textures" : "none"));
}

void LightSource::renderLighting() { log("light renderLighting"); }

void PSMShadow::setActive(bool on)
{
    m_bActive = on;
    log(std::string("shadow ") + (on ? "on" : "off"));
}

void PSMShadow::setCascadeParams(float distance, float split)
{
    log("shadow cascadeParams " + number(distance) + " " + number(split));
}

// With the default of 2 cascades, indices 0 and 1 begin and 2 is refused. A refused index leaves
// no line in the log.
bool PSMShadow::beginRenderDepthCascade(int32_t index, float depth)
{
    if (index < 0 || index >= cascades)
        return false;
    log("shadow beginCascade " + std::to_string(index) + " " + number(depth));
    return true;
}

void PSMShadow::endRenderDepthCascade() { log("shadow endCascade"); }

void PSMShadow::pushState() { log("shadow pushState"); }

void PSMShadow::popState() { log("shadow popState"); }

// The same number bounds beginShadowProj, so a loop from 0 up to this count has every index
// accepted. The argument does not change the answer.
int32_t PSMShadow::getShadowsProjCount(bool) const { return projections; }

bool PSMShadow::beginShadowProj(int32_t index)
{
    if (index < 0 || index >= projections)
        return false;
    log("shadow beginProj " + std::to_string(index));
    return true;
}

void PSMShadow::endShadowProj() { log("shadow endProj"); }

void PSMShadow::clearScreenDepthSource() { log("shadow clearScreenDepthSource"); }

void PSMShadow::renderScreenDepth() { log("shadow renderScreenDepth"); }

void PSMShadow::setSSAOActive(bool on) { log(std::string("shadow ssao ") + (on ? "on" : "off")); }

void PSMShadow::updateSSAO(int32_t samples, float radius, bool blur)
{
    log("shadow updateSSAO " + std::to_string(samples) + " " + number(radius) + " " + (blur ? "1" : "0"));
}

void KinematicEffector::setCurrentEye(int32_t eye) { log("kinematic eye " + std::to_string(eye)); }

void KinematicEffector::trackCameraVelocity(int32_t on) { log("kinematic trackCameraVelocity " + std::to_string(on)); }

// Reads all sixteen floats and logs them in array order on a single line.
void KinematicEffector::setObjectRevMatrix(const float matrix[16])
{
    std::string line = "kinematic objectRevMatrix";
    for (int i = 0; i < 16; ++i)
        line += " " + number(matrix[i]);
    log(line);
}

void FogEffector::clearCloudShadowsRT() { log("fog clearCloudShadows"); }

void FogEffector::SetFogColor(const float colour[4])
{
    log("fog colour " + number(colour[0]) + " " + number(colour[1]) + " " + number(colour[2]) + " " + number(colour[3]));
}

void FogEffector::SetFogDistance(float distance) { log("fog distance " + number(distance)); }

bool ReflectionEffector::beginCubeTarget(const char* target, const char* depth, int32_t face, const float point[3],
                                         int32_t value, const float* matrix)
{
    // Null names are logged as empty text, since a std::string must not be built from a null
    // pointer. Of the matrix only its presence is logged, not its values.
    log("reflection beginCube " + std::string(target ? target : "") + " " + (depth ? depth : "") + " " +
        std::to_string(face) + " " + number(point[0]) + " " + number(point[1]) + " " + number(point[2]) + " " +
        std::to_string(value) + (matrix ? " matrix" : " none"));
    return true;
}

void ReflectionEffector::endCubeTarget(int32_t face) { log("reflection endCube " + std::to_string(face)); }

void DeferredEffector::begin(const char* depthTarget) { log("deferred begin " + std::string(depthTarget ? depthTarget : "")); }

void DeferredEffector::end() { log("deferred end"); }

void DeferredEffector::render() { log("deferred render"); }

bool SkinEffector::loadHitTextures(const char* listPath)
{
    // The path is kept even when loading fails, so getListPath tells what was last asked for.
    m_sListPath = listPath ? listPath : "";
    // Cleared before the check, so a failed load also drops the loaded state of an earlier list.
    m_bLoaded = false;
    if (m_sListPath.empty() || !CPather::exists(m_sListPath))
        return false;
    m_bLoaded = true;
    return true;
}

void SkinEffector::unloadHitTextures() { m_bLoaded = false; }

// Fills out from the front and returns how many entries were written; entries past that count are
// left as they were. The last argument has no effect.
int32_t SkinEffector::fillSkinnedCachedTexDesc(const char* skinPath, SCachedTexDesc* out, int32_t max, bool)
{
    if (!skinPath || !*skinPath || !out || max <= 0 || !CPather::exists(skinPath))
        return 0;
    // Reached only once the path is known to exist and out has room for at least one entry.
    const CFGREADER file(skinPath, true, true);
    int32_t count = 0;
    for (int i = 0; i < file.GetAllVars() && count < max; ++i)
        if (const CFGVARIABLE* variable = file.GetVar(i); file.GetVarID(i, "texture:1") == 0 && variable)
        {
            out[count].path = variable->apVal[0]->Text;
            // The slot is the position among the accepted textures, not among the file's
            // variables: if variables 0 and 2 match, they get slots 0 and 1.
            out[count].slot = count;
            ++count;
        }
    return count;
}

void SkinEffector::setSkinTextures(const SCachedTexDesc* textures, int32_t count)
{
    // A null array is logged as 0 textures, whatever count says.
    log("skin setSkinTextures " + std::to_string(textures ? count : 0));
}

// The seven effectors are built together on the first call and live until the process ends, so
// callers must not delete them. Type 7 has no effector and gives null, like any other unknown
// number.
Effector* EffectorMan::getEffectorInstance(int32_t type)
{
    static LightSource light;
    static FogEffector fog;
    static PSMShadow shadow;
    static ReflectionEffector reflection;
    static DeferredEffector deferred;
    static SkinEffector skin;
    static KinematicEffector kinematic;
    switch (type)
    {
    case EFFECTOR_LIGHT:
        return &light;
    case EFFECTOR_FOG:
        return &fog;
    case EFFECTOR_SHADOW:
        return &shadow;
    case EFFECTOR_REFLECTION:
        return &reflection;
    case EFFECTOR_DEFERRED:
        return &deferred;
    case EFFECTOR_SKIN:
        return &skin;
    case EFFECTOR_KINEMATIC:
        return &kinematic;
    default:
        return nullptr;
    }
}

// Type 0 is not an effector type but stands for the light list; other types are logged and leave
// the lights alone.
void EffectorMan::flush(int32_t type)
{
    if (type == 0)
        frameLights().clear();
    log("effectors flush " + std::to_string(type));
}

void EffectorMan::addLight(const LIGHTDESC& light)
{
    // The light is copied, so fillAttenKMaxRad has to run before this call for its results to be
    // in the list. Growing the list can move its elements, which ends pointers and iterators into
    // it.
    frameLights().push_back(light);
    log("effectors addLight " + std::to_string(light.type) + " " + number(light.colour[0]) + " " +
        number(light.colour[1]) + " " + number(light.colour[2]));
}

// Gives the live list, not a snapshot: later addLight and flush calls show through the reference.
const std::vector<LIGHTDESC>& EffectorMan::getLights() { return frameLights(); }

void EffectorMan::setState(int32_t type, int32_t state)
{
    log("effectors setState " + std::to_string(type) + " " + std::to_string(state));
}
} // namespace effector
