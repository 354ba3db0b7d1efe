// The menu scene's camera and its frame: the orbit camera with its eye
// offsets and automatic turning, the environment of the frame (lights,
// ambient and reflection cubes, shadows), the deferred pass and the
// antialiasing post pass.
#include "ui/MenuScene.h"

#include "base/CommonRecord.h"
#include "platform/graphics/Effects.h"
#include "platform/input/Input.h"
#include "platform/math/Angles.h"
#include "platform/render/RenderApi.h"
#include "platform/render/RenderMan.h"
#include "platform/renderers/RenderClients.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float DEFAULT_EYE_SEPARATION = 0.06f;
constexpr double MAX_FRAME_TIME = 1.0;
// Below this speed, in radians per second, the camera does not turn by itself and rests at
// viewAngle.
constexpr double MIN_SPEED = 0.001;
constexpr float NEAR_CLIP = 0.5f;
constexpr float FAR_CLIP = 20000.0f;
constexpr int32_t CUBE_FACES = 6;
constexpr float CUBE_HEIGHT = 1.5f;
constexpr int32_t REFLECTION_VALUE = 255;
constexpr float FOG_DISTANCE = 10000.0f;
constexpr float CASCADE_DISTANCE = 700.0f;
constexpr float CASCADE_SPLIT = 1.75f;
constexpr int32_t SSAO_SAMPLES = 16;
constexpr float SSAO_RADIUS = 10.0f;
constexpr int32_t LIGHT_TILE = 32;
constexpr int32_t LIGHTS_PER_TILE = 16;
constexpr int32_t AA_QUALITY = 16;
constexpr int32_t BKGR_COPY_MODE = 2;

const char* const TARGET_STEREO = "m_prtStereo";
const char* const TARGET_0 = "m_prtTarget0";
const char* const TARGET_1 = "m_prtTarget1";
const char* const TARGET_EDGES = "m_prtFXAAEdges";
const char* const DEPTH_INSIDE = "m_prtDepthInside";
const char* const DEPTH_STEREO = "stereo_depth";
const char* const CUBE_REFLECTION = "enviro_r";
const char* const CUBE_REFLECTION_DEPTH = "enviro_r_depth";

// Narrows the head pose, which the headset delivers in doubles, for the float matrix product in
// updateCamera().
CMenuScene::SMatrix fromDoubles(const double m[16])
{
    CMenuScene::SMatrix matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m[i] = static_cast<float>(m[i]);
    return matrix;
}
} // namespace

void CMenuScene::updateCamera(int8_t eye, input::IHMD* hmd, bool hudMode)
{
    float toe = 0.0f;
    float separation = DEFAULT_EYE_SEPARATION;
    if (hmd)
    {
        // The toe-in is halved because each eye turns by its own half, in opposite directions.
        toe = hmd->getEyeToeIn() * 0.5f;
        separation = hmd->getEyeSeparation();
    }
    else if (RendAPI::pRenderApi)
    {
        RendAPI::IRenderApi::SStereoState stereo;
        RendAPI::pRenderApi->getStereoState(stereo);
        if (stereo.on)
            separation = stereo.distance;
    }
    // The eye's sign selects the side and 0 cancels both turn and shift, so mono needs no branch.
    // With the default separation of 0.06 the left eye moves by -0.03 along local Z and the right
    // by 0.03.
    SMatrix offset = SMatrix::rotY(static_cast<float>(eye) * toe);
    offset.translation()[2] = static_cast<float>(eye) * separation * 0.5f;

    // In this mode the yaw follows viewAngle directly, before the matrix is built, and automatic
    // turning is left out.
    if (hudMode && eye <= 0)
        m_fYaw = viewAngle;
    SMatrix orbit = SMatrix::rotZ(-m_fPitch) * SMatrix::rotY(m_fYaw + Math::kPiF);
    // Steps back from the target by the distance along the local X axis, then lifts by the camera
    // height. With distance 10, height 1, the target at the origin and X axis (1, 0, 0), the
    // camera stands at (-10, 1, 0).
    for (int i = 0; i < 3; ++i)
        orbit.translation()[i] = -m_fDist * orbit.m[i] + m_afTarget[i] + (i == 1 ? m_fCamHeight : 0.0f);

    // The product applies its left side first: the eye offset, then the head pose if there is one,
    // then the orbit. The offset thus turns with the head.
    SMatrix matrix = offset * orbit;
    if (hudMode && hmd)
    {
        double pose[16];
        hmd->getHeadPose(pose);
        matrix = offset * fromDoubles(pose) * orbit;
    }
    const double position[3] = {matrix.m[12], matrix.m[13], matrix.m[14]};
    camera.setMatrix(matrix.m, position);

    // Skipped for the right eye, so that a stereo frame advances the yaw once.
    if (!hudMode && eye <= 0)
    {
        if (std::fabs(m_dSpeed) >= MIN_SPEED)
        {
            // After a long stall the camera turns by at most one second's worth. The cap is
            // written back, so the scene models and effects that render() advances later in the
            // frame get the shortened time too.
            m_dDt = std::min(m_dDt, MAX_FRAME_TIME);
            m_fYaw += static_cast<float>(m_dDt * m_dSpeed);
        }
        else
            m_fYaw = viewAngle;
    }
    camera.setFieldOfView(hmd ? hmd->getFieldOfView() : m_fFov);
}

void CMenuScene::render(int8_t eye, input::IHMD* hmd, bool hudMode)
{
    RendAPI::IRenderApi* api = RendAPI::pRenderApi;
    if (!api)
        return;
    const int32_t multiSampling = m_pMultiSampling->getValue();
    // The post pass is used only when the option is on and the default depth surface is not itself
    // multisampled.
    const bool offScreen = api->getMultisample(RendAPI::DEFAULT_DEPTH) <= 1 && multiSampling != 0;
    const bool stereoTarget = api->hasSurface(TARGET_STEREO);
    const char* const sceneTarget = stereoTarget ? TARGET_STEREO : TARGET_0;
    // Without a stereo surface the scene is drawn into TARGET_0, which the end of this method
    // copies to the main target.
    if (offScreen && !stereoTarget)
    {
        api->bindRenderTarget(TARGET_0, 0);
        api->bindRenderTarget(RendAPI::DEFAULT_DEPTH, -1);
        api->clearTarget(0);
    }

    if (eye <= 0)
    {
        // Time is taken for the left or mono eye only, and the right eye reuses it. The unsigned
        // difference survives a wrap of the counter: from 4294967291 to 5 is 10 ms, or 0.01 s.
        const uint32_t now = m_Ticks();
        // The first frame has no frame before it to be timed against.
        m_dDt = m_bTicked ? static_cast<double>(now - m_uLastTick) * 0.001 : 0.0;
        m_uLastTick = now;
        m_bTicked = true;
    }
    int32_t width = 0;
    int32_t height = 0;
    api->getCurrentSize(width, height);
    // Created on first use because the tile layout needs the render size, which is not known at
    // construction.
    if (!m_pLightsTextures)
    {
        m_pLightsTextures = std::make_unique<effector::SLightsTextures>();
        m_pLightsTextures->init(width, height, LIGHT_TILE, LIGHTS_PER_TILE);
    }
    if (m_pKinematic)
        m_pKinematic->setCurrentEye(eye > 0 ? 1 : 0);
    auto* fog = effector::EffectorMan::get<effector::FogEffector>(effector::EFFECTOR_FOG);
    if (fog)
        fog->clearCloudShadowsRT();

    camera.enableReverseDepth(true);
    camera.setAspect(height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f);
    camera.setNearPlane(NEAR_CLIP);
    camera.setFarPlane(FAR_CLIP);
    // Overrides the window's aspect set above. The horizontal projection offset is mirrored
    // between the eyes: the left gets +projection[0], the right the negative.
    if (hmd && eye != 0)
    {
        float projection[2];
        hmd->getProjectionOffset(projection);
        camera.setAspect(hmd->getAspect());
        camera.setProjectionOffset(-static_cast<float>(eye) * projection[0], projection[1]);
    }
    updateCamera(eye, hmd, hudMode);

    // Kept so that the end of the method can give the caller back its own camera.
    cam::CCamera* previous = cam::cameraManager.getCurrentCamera();
    cam::cameraManager.setCurrentCamera(&camera);
    const double* position = camera.getPosition();
    // The aircraft is placed relative to the camera, so updateCamera() must have run: at height 2
    // under a camera at 5 its Y is -3. The subtraction is done in doubles and narrowed afterwards.
    SMatrix aircraft = SMatrix::rotZ(m_fAngle);
    aircraft.translation()[0] = static_cast<float>(m_fXShift - position[0]);
    aircraft.translation()[1] = static_cast<float>(m_fAircraftHeight - position[1]);
    aircraft.translation()[2] = static_cast<float>(m_fZShift - position[2]);

    if (m_pKinematic)
    {
        m_pKinematic->setCurrentEye(eye > 0 ? 1 : 0);
        m_pKinematic->trackCameraVelocity(1);
        m_pKinematic->setObjectRevMatrix(SMatrix().m);
    }
    if (m_pShadow)
        m_pShadow->clearScreenDepthSource();
    m_pLightsTextures->clear();

    // Models and effects advance once per frame, so both eyes show them at the same moment.
    if (eye <= 0)
    {
        tickSceneModels(m_dDt);
        if (effect::pPlayerMan)
            effect::pPlayerMan->update(m_dDt);
    }
    if (fog)
    {
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        fog->SetFogColor(black);
        fog->SetFogDistance(FOG_DISTANCE);
    }
    if (m_pLight)
        m_pLight->setLightsSrc(m_pLightsTextures.get());

    // The surroundings are drawn once per frame, not per eye. The ambient cube is taken from a
    // fixed point and the reflection cube follows the camera in X and Z. Both contain the scene
    // models only, without the aircraft.
    if (eye <= 0)
    {
        setupLights();
        const float ambientPoint[3] = {0.0f, CUBE_HEIGHT, 0.0f};
        for (int32_t face = 0; face < CUBE_FACES && m_pLight; ++face)
            if (m_pLight->beginAmbientCube(face, ambientPoint))
            {
                drawSceneModels();
                m_pLight->endAmbientCube(face);
            }
        if (auto* reflection = effector::EffectorMan::get<effector::ReflectionEffector>(effector::EFFECTOR_REFLECTION))
        {
            const float point[3] = {static_cast<float>(position[0]), CUBE_HEIGHT, static_cast<float>(position[2])};
            for (int32_t face = 0; face < CUBE_FACES; ++face)
                if (reflection->beginCubeTarget(CUBE_REFLECTION, CUBE_REFLECTION_DEPTH, face, point, REFLECTION_VALUE,
                                                nullptr))
                {
                    drawSceneModels();
                    reflection->endCubeTarget(face);
                }
            api->finishTarget(CUBE_REFLECTION);
        }
        renderShadows(aircraft);
    }

    // Scene, aircraft and effects go between begin() and end(). Screen shadows, lighting and
    // ambient occlusion follow, and only then does render() run, ahead of the deferred list.
    auto* deferred = effector::EffectorMan::get<effector::DeferredEffector>(effector::EFFECTOR_DEFERRED);
    if (deferred)
        deferred->begin(api->hasSurface(DEPTH_STEREO) ? DEPTH_STEREO : RendAPI::DEFAULT_DEPTH);
    drawSceneModels();
    drawAircraft(aircraft);
    if (effect::pPlayerMan)
        effect::pPlayerMan->drawEffects(position);
    if (deferred)
        deferred->end();
    if (m_pShadow)
        m_pShadow->renderScreenDepth();
    if (m_pLight)
        m_pLight->renderLighting();
    if (m_pShadow)
    {
        m_pShadow->setSSAOActive(m_bSsao);
        m_pShadow->updateSSAO(SSAO_SAMPLES, SSAO_RADIUS, true);
    }
    if (deferred)
        deferred->render();
    RendMan::pRenderMan->run(RendMan::LIST_DEFERRED);

    if (offScreen)
        if (auto* antialiaser = dynamic_cast<renderBase::SysAntialiaserRenderer*>(
                renderBase::pRenderClientMan->getClient(renderBase::CLIENT_SYS_ANTIALIASER)))
        {
            const float region[4] = {0.0f, 0.0f, 1.0f, 1.0f};
            antialiaser->detectEdges(sceneTarget, TARGET_EDGES, DEPTH_INSIDE, -1.0f, region);
            antialiaser->blendWeights(TARGET_EDGES, TARGET_1, AA_QUALITY << std::clamp(multiSampling, 0, 2), region);
            antialiaser->resolve(sceneTarget, TARGET_1, region);
        }

    cam::cameraManager.setCurrentCamera(previous);
    if (m_pShadow)
        m_pShadow->setActive(false);
    if (eye != 0)
        api->resetEyeState();

    if (offScreen && !stereoTarget)
    {
        api->selectMainTarget();
        if (renderBase::BkgrRenderer* background = renderBase::pRenderClientMan->getBkgr())
        {
            // The copy mode is set for this one draw and put back to 0 for the renderer's other
            // users.
            background->setMode(BKGR_COPY_MODE);
            background->drawLayer(api->findSurface(TARGET_0));
            background->setMode(0);
        }
    }
}

// Fills the sun's cascades and then the projected shadows. It leaves the shadow effector active
// for the rest of the frame; render() switches it off at the end.
void CMenuScene::renderShadows(const SMatrix& aircraft)
{
    if (!m_pShadow || m_pShadow->getQuality() <= 0)
        return;
    m_pShadow->setActive(true);
    m_pShadow->setCascadeParams(CASCADE_DISTANCE, CASCADE_SPLIT);
    // The effector decides the number of cascades by refusing the next one. Each is cleared and
    // closed even when sun shadows are off, so it holds no depth from an earlier frame.
    for (int32_t cascade = 0; m_pShadow->beginRenderDepthCascade(cascade, 1.0f); ++cascade)
    {
        if (RendAPI::pRenderApi)
            RendAPI::pRenderApi->clearDepth(1.0f);
        if (m_bSunShadows)
        {
            for (const SSceneModel& scene : m_SceneModels)
                if (scene.castsShadow && scene.instance)
                    scene.model->draw(scene.instance->transform);
            if (m_AircraftModel.isLoaded())
            {
                m_AircraftModel.draw(aircraft.m);
                drawAttachedObjects(m_AttachedObjects, aircraft);
            }
        }
        m_pShadow->endRenderDepthCascade();
    }
    m_pShadow->pushState();
    // These shadows do not depend on m_bSunShadows. They use drawAircraft(), so unlike the
    // cascades they include the bombs.
    const int32_t projections = m_pShadow->getShadowsProjCount(true);
    for (int32_t projection = 0; projection < projections; ++projection)
    {
        // A refused projection is passed over without endShadowProj(), which pairs only with a
        // successful begin.
        if (!m_pShadow->beginShadowProj(projection))
            continue;
        drawAircraft(aircraft);
        for (const SSceneModel& scene : m_SceneModels)
            if (scene.castsShadow && scene.instance)
                scene.model->draw(scene.instance->transform);
        RendMan::pRenderMan->run("");
        m_pShadow->endShadowProj();
    }
    m_pShadow->popState();
}

// Shared by the main pass and the cube faces, which is why it binds no state of its own.
void CMenuScene::drawSceneModels()
{
    for (const SSceneModel& scene : m_SceneModels)
        if (scene.instance)
            scene.model->draw(scene.instance->transform);
}

void CMenuScene::drawAircraft(const SMatrix& aircraft)
{
    if (!m_AircraftModel.isLoaded())
        return;
    if (m_pAircraftInstance)
        std::copy(std::begin(aircraft.m), std::end(aircraft.m), m_pAircraftInstance->transform);
    // Bound for the aircraft, its bombs and its attached objects, then removed below so that scene
    // models drawn later do not pick up the skin. m_pSkin can be null, in which case the models
    // are drawn without it.
    if (m_pSkin)
        m_pSkin->setSkinTextures(m_SkinTextures, m_iSkinCount);
    m_AircraftModel.draw(aircraft.m);
    drawAttachedObjects(m_Bombs, aircraft);
    drawAttachedObjects(m_AttachedObjects, aircraft);
    if (m_pSkin)
        m_pSkin->setSkinTextures(nullptr, 0);
}

void CMenuScene::drawAttachedObjects(const std::vector<SAttachedObject>& list, const SMatrix& aircraft)
{
    for (const SAttachedObject& object : list)
    {
        // The object is placed at its attach point first and then moved with the aircraft, so the
        // result is relative to the camera like the aircraft's matrix.
        const SMatrix transform = object.matrix * aircraft;
        const float* c = object.model->getCentre();
        float centre[3];
        // Takes the model's centre through the matrix as a row vector: with unturned axes, centre
        // (1, 0, 0) and translation (2, 0, -5) give (3, 0, -5).
        for (int j = 0; j < 3; ++j)
            centre[j] = c[0] * transform.m[j] + c[1] * transform.m[4 + j] + c[2] * transform.m[8 + j] + transform.m[12 + j];
        // The instance gets its transform even when the visibility test below skips the draw, so
        // it does not keep an old place.
        if (object.instance)
            std::copy(std::begin(transform.m), std::end(transform.m), object.instance->transform);
        if (camera.isSphereVisible(centre, object.model->getRadius()))
            object.model->draw(transform.m);
    }
}
