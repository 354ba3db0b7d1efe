// The menu scene: its file, its models, lights and events, and its
// lifecycle.
#include "ui/MenuScene.h"

#include "base/CommonRecord.h"
#include "platform/common/CfgReader.h"
#include "platform/common/CfgValues.h"
#include "platform/graphics/Effects.h"
#include "platform/math/Angles.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace
{
using Math::length3;
using Math::normalise3;

constexpr float DEGREES = (1.0f / 180.0f) * Math::kPiF;
constexpr float SSAO_COLOUR_LENGTH = 0.15f;
constexpr int64_t DAY_SECONDS = 86400;


uint32_t steadyTicks()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

CMenuScene::SMatrix CMenuScene::SMatrix::zero()
{
    SMatrix matrix;
    std::fill(std::begin(matrix.m), std::end(matrix.m), 0.0f);
    return matrix;
}

CMenuScene::SMatrix CMenuScene::SMatrix::planeRotation(int p, int q, float a)
{
    SMatrix r;
    r.m[p * 4 + p] = std::cos(a);
    r.m[p * 4 + q] = std::sin(a);
    r.m[q * 4 + p] = -std::sin(a);
    r.m[q * 4 + q] = std::cos(a);
    return r;
}

CMenuScene::SMatrix CMenuScene::SMatrix::rotX(float a)
{
    return planeRotation(2, 1, a);
}

CMenuScene::SMatrix CMenuScene::SMatrix::rotY(float a)
{
    return planeRotation(0, 2, a);
}

CMenuScene::SMatrix CMenuScene::SMatrix::rotZ(float a)
{
    return planeRotation(0, 1, a);
}

CMenuScene::SMatrix CMenuScene::SMatrix::operator*(const SMatrix& other) const
{
    SMatrix product = zero();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            for (int k = 0; k < 4; ++k)
                product.m[row * 4 + column] += m[row * 4 + k] * other.m[k * 4 + column];
    return product;
}

CMenuScene::CMenuScene(IMenuSceneOwner* owner)
    : m_pOwner(owner), m_Now([] { return std::time(nullptr); }), m_Ticks(steadyTicks),
      m_pMultiSampling(std::make_unique<CCommonRecord<int>>("graphics\\MultiSampling", 2))
{
}

CMenuScene::~CMenuScene()
{
    // The owner clears the scene first; what is left goes here.
    clear();
}

bool CMenuScene::loadSceneFile(const char* path)
{
    m_sScene = path ? path : "";
    const CFGREADER file(m_sScene.c_str(), true, true);
    m_bSunShadows = true;
    m_pLightsTextures.reset();

    for (int i = 0; i < file.GetAllVars(); ++i)
    {
        const CFGVARIABLE* variable = file.GetVar(i);
        if (!variable || file.GetVarID(i, "model:1") != 0)
            continue;
        if (variable->AllVals >= 3 && !isEventActive(file, variable->apVal[2]->Text))
            continue;
        addSceneModel(variable->apVal[0]->Text, variable->AllVals >= 2 && variable->apVal[1]->B);
    }
    for (int i = 0; i < file.GetAllBlocks(); ++i)
    {
        const CFGREADER* block = file.GetBlock(i);
        if (file.GetBlockID(i, "cam") == 0)
            loadCamera(*block);
        else if (file.GetBlockID(i, "lightgroup") == 0)
            loadLightGroup(*block);
    }

    if (!m_pSkin)
        m_pSkin = effector::EffectorMan::get<effector::SkinEffector>(effector::EFFECTOR_SKIN);
    m_pLight = effector::EffectorMan::get<effector::LightSource>(effector::EFFECTOR_LIGHT);
    m_pShadow = effector::EffectorMan::get<effector::PSMShadow>(effector::EFFECTOR_SHADOW);
    m_pKinematic = effector::EffectorMan::get<effector::KinematicEffector>(effector::EFFECTOR_KINEMATIC);
    viewAngle = m_fYaw;
    m_iSkinCount = 0;
    return true;
}

void CMenuScene::loadCamera(const CFGREADER& block)
{
    m_dSpeed = block.GetVarFloat("speed", 1.0f);
    m_fPitch = block.GetVarFloat("pitch", 0.0f) * DEGREES;
    m_fYaw = block.GetVarFloat("yaw", 0.0f) * DEGREES;
    viewAngle = m_fYaw;
    m_fFov = block.GetVarFloat("fov", 60.0f) * DEGREES;
    m_fDist = block.GetVarFloat("dist", 10.0f);
    m_fCamHeight = block.GetVarFloat("height", 1.0f);
    readValues(&block, "pos", m_afTarget, 3);
}

void CMenuScene::loadLightGroup(const CFGREADER& block)
{
    const int32_t id = std::atoi(block.GetParam());
    if (m_LightGroups.count(id))
        return;
    std::vector<effector::LIGHTDESC>& group = m_LightGroups[id];
    for (int i = 0; i < block.GetAllBlocks(); ++i)
    {
        if (block.GetBlockID(i, "light") != 0)
            continue;
        const CFGREADER& entry = *block.GetBlock(i);
        effector::LIGHTDESC light;
        light.attenuation = entry.GetVarFloat("atten", 5.0f);
        light.type = std::clamp(entry.GetVarInt("type", 0), 0, 3);
        if (const CFGVARIABLE* colour = entry.GetVar("color", 3))
        {
            for (int c = 0; c < 3; ++c)
                light.colour[c] = colour->apVal[c]->F / 255.0f;
            light.colour[3] = 0.0f;
        }
        readValues(&entry, "pos", light.position, 3);
        if (light.type == 1)
            normalise3(light.position);
        float cone[5];
        if (readValues(&entry, "cone", cone, 5))
        {
            std::copy(cone, cone + 3, light.coneDirection);
            normalise3(light.coneDirection);
            light.coneAngle = cone[3] * Math::kPiF / 360.0f;
            light.coneExponent = cone[4];
        }
        if (entry.GetVarBoolean("shadows", false))
            light.flags |= effector::LIGHT_SHADOWS;
        if (!entry.GetVarBoolean("specular", true))
            light.flags |= effector::LIGHT_NO_SPECULAR;
        effector::LightSource::fillAttenKMaxRad(light);
        group.push_back(light);

        const float colourLength = std::sqrt(light.colour[0] * light.colour[0] + light.colour[1] * light.colour[1] +
                                             light.colour[2] * light.colour[2] + light.colour[3] * light.colour[3]);
        if (light.type == 1 && colourLength == 0.0f)
            m_bSunShadows = false;
        if (light.type == 0 && colourLength > SSAO_COLOUR_LENGTH)
            m_bSsao = true;
    }
}

bool CMenuScene::isEventActive(const CFGREADER& file, const std::string& name) const
{
    if (name.empty())
        return false;
    const CFGREADER* event = nullptr;
    for (int i = 0; i < file.GetAllBlocks() && !event; ++i)
        if (file.GetBlockID(i, "event") == 0 && name == file.GetBlock(i)->GetParam())
            event = file.GetBlock(i);
    if (!event)
        return false;

    const CCommonRecord<std::string> language("interface\\language", "eng");
    const std::string current = language.getValue();
    const std::time_t now = m_Now();
    std::tm today{};
    localtime_r(&now, &today);
    for (int i = 0; i < event->GetAllVars(); ++i)
    {
        const CFGVARIABLE* date = event->GetVar(i);
        if (event->GetVarID(i, "date:4") != 0 || current != date->apVal[0]->Text)
            continue;
        std::tm start{};
        start.tm_year = today.tm_year;
        start.tm_mon = date->apVal[2]->I - 1;
        start.tm_mday = date->apVal[1]->I;
        start.tm_isdst = 0;
        const std::time_t from = std::mktime(&start);
        if (from == static_cast<std::time_t>(-1))
            continue;
        const int64_t since = static_cast<int64_t>(now) - static_cast<int64_t>(from);
        if (since >= 0 && since < static_cast<int64_t>(date->apVal[3]->I) * DAY_SECONDS)
            return true;
    }
    return false;
}

void CMenuScene::addSceneModel(const std::string& config, bool castsShadow)
{
    SSceneModel scene;
    scene.configPath = config;
    scene.castsShadow = castsShadow;
    const CFGREADER file(config.c_str(), true, true);
    const std::string modelPath = file.GetVarString("model", "");
    scene.character = std::make_unique<model::CAnimatedCharacter>(config);
    if (!modelPath.empty())
    {
        auto loaded = std::make_unique<model::SModel>();
        if (loaded->open(modelPath))
        {
            scene.model = std::move(loaded);
            scene.animated = std::make_unique<model::Animated>(*scene.model);
            scene.instance = model::animManager.registerAnimated(scene.animated.get());
        }
    }
    if (scene.animated)
        for (const int32_t effect : model::animManager.effects)
            scene.animated->activateEffect(effect);
    m_SceneModels.push_back(std::move(scene));
}

void CMenuScene::tickSceneModels(double dt)
{
    const double* position = camera.getPosition();
    const float relative[3] = {static_cast<float>(-position[0]), static_cast<float>(-position[1]),
                               static_cast<float>(-position[2])};
    for (SSceneModel& scene : m_SceneModels)
    {
        const model::CAnimatedCharacter::SAnimationEvent& event = scene.character->getLastEvent();
        if (event.kind == 2)
        {
            const std::string property = scene.character->getAnimationProperty(event.name);
            if (property.size() > 4 && m_pOwner)
            {
                const char selector = property[4];
                if (selector == '0')
                    m_pOwner->postSimulationPair(0, season);
                else
                    m_pOwner->postSimulationPair(selector - '0', -1.0f);
            }
        }
        scene.character->Tick(dt, scene.animated.get());
        if (scene.animated)
            scene.animated->setArg(5, season);
        if (scene.instance)
            scene.character->UpdateInstance(scene.instance, relative);
    }
}

void CMenuScene::setupLights()
{
    effector::EffectorMan::flush(0);
    std::vector<effector::LIGHTDESC> lights;
    const double* position = camera.getPosition();
    if (effect::pPlayerMan)
        effect::pPlayerMan->collectLights(position, lights);
    for (const int32_t group : {0, season == SEASON_WINTER ? 1 : 2})
        if (auto found = m_LightGroups.find(group); found != m_LightGroups.end())
            lights.insert(lights.end(), found->second.begin(), found->second.end());
    for (const effector::LIGHTDESC& light : lights)
        effector::EffectorMan::addLight(light);
    if (m_pLight)
        m_pLight->setAmbientCubeEffect(0.5f);
    effector::EffectorMan::setState(1, 1);
    if (m_pLight)
        m_pLight->updateShadowData();
}

void CMenuScene::clear()
{
    removeAttachedObjects(m_AttachedObjects);
    removeAttachedObjects(m_Bombs);
    if (m_pShadow)
        m_pShadow->setActive(false);
    while (!m_SceneModels.empty())
    {
        SSceneModel& front = m_SceneModels.front();
        if (front.animated)
        {
            front.animated->stopEffects();
            model::animManager.unregisterAnimated(front.animated.get());
        }
        m_SceneModels.erase(m_SceneModels.begin());
    }
    releaseAircraft();
    if (m_pLightsTextures)
    {
        m_pLightsTextures->uninit();
        m_pLightsTextures.reset();
        if (m_pLight)
            m_pLight->setLightsSrc(nullptr);
    }
    m_sModel.clear();
    m_sSkin.clear();
    m_sCode.clear();
    m_sColours.clear();
    m_iCountry = -1;
    m_iAmmunition = 0;
    m_Animations.clear();
    m_Turrets.clear();
}
