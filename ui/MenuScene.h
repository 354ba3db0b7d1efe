#pragma once
// CMenuScene: the 3D scene behind the menus (the main-menu scene and the
// hangar): animated models under the scene's own lights, read from a scene
// file, seen by a camera that circles a point, with one aircraft in the
// middle (the preview: its model, animation arguments, attached objects,
// bombs, country markings, tactical code and skin). The scene draws through
// the graphics, environment and camera libraries (platform/graphics,
// platform/render, platform/renderers). The scene file's format is in this
// folder's README.
#include "platform/graphics/Effectors.h"
#include "platform/graphics/Models.h"
#include "platform/render/RenderCamera.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CFGREADER;
template <class T> class CCommonRecord;

namespace input
{
class IHMD;
}

// What the scene needs of the game thread: the player's country (the
// tactical code's character set) and the scene events its models post.
class IMenuSceneOwner
{
public:
    virtual ~IMenuSceneOwner() = default;
    virtual int32_t getMenuSceneCountry() const = 0;
    virtual void postSimulationPair(int32_t id, float value) = 0;
};

class CMenuScene
{
public:
    // Season values: winter, and every other season.
    static constexpr float SEASON_WINTER = 0.0f;
    static constexpr float SEASON_OTHER = 1.0f;
    // Excluded classes of objects at the aircraft's attach points.
    static constexpr const char* ATTACH_EXCLUDED = "CBot;CBotCharacter;CBanner";

    // 4 x 4 floats, row by row: the local X, Y and Z axes and the
    // translation; a product A * B applies A first.
    struct SMatrix
    {
        float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        static SMatrix zero();
        static SMatrix rotX(float a);
        static SMatrix rotY(float a);
        static SMatrix rotZ(float a);
        // The turn by a in the plane of axes p and q: rows p and q hold
        // (cos, sin) and (-sin, cos) in columns p and q.
        static SMatrix planeRotation(int p, int q, float a);
        SMatrix operator*(const SMatrix& other) const;
        float* translation() { return m + 12; }
        const float* translation() const { return m + 12; }
    };

    struct SSceneModel
    {
        std::string configPath;
        std::unique_ptr<model::CAnimatedCharacter> character;
        std::unique_ptr<model::SModel> model;
        std::unique_ptr<model::Animated> animated;
        model::ModelInstance* instance = nullptr;
        bool castsShadow = false;
    };

    struct SAttachedObject
    {
        SMatrix matrix;
        std::unique_ptr<model::SModel> model;
        std::unique_ptr<model::Animated> animated;
        model::ModelInstance* instance = nullptr;
        int8_t key = 0;
        bool hasSceneArgs = false;
        std::string argsPath;
    };

    explicit CMenuScene(IMenuSceneOwner* owner = nullptr);
    ~CMenuScene();
    CMenuScene(const CMenuScene&) = delete;
    CMenuScene& operator=(const CMenuScene&) = delete;

    // Reads the scene file (once, right after construction); a file that
    // does not open gives an empty scene. Always true.
    bool loadSceneFile(const char* path);
    const std::string& getScenePath() const { return m_sScene; }
    // Removes the models of the scene and of the aircraft and the lights
    // textures; lights and camera stay.
    void clear();

    // The clocks: the calendar time the scene's events are dated against
    // and the tick count (ms) frames are timed with (tests inject them).
    void setClock(std::function<std::time_t()> now) { m_Now = std::move(now); }
    void setTickSource(std::function<uint32_t()> ticks) { m_Ticks = std::move(ticks); }
    // Whether the event of the scene file is active now.
    bool isEventActive(const CFGREADER& file, const std::string& name) const;

    // The aircraft preview.
    void loadPlaneModel(const char* config);
    void setAmmunition(int32_t index);
    void setCountry(int32_t country);
    void setSkinTexture(const char* skin);
    void loadPlaneMarkings(const char* code, const char* colours);
    void setAnimation(uint32_t argument, float value);
    void attachObject(const char* config, int8_t key, const char* excluded);
    // A turret site's object (a weapon modification); null or empty clears it.
    void setTurretModel(int32_t site, const char* config);
    void setCameraYaw(float radians) { viewAngle = radians; }
    void getCameraAngles(float* yaw, float* pitch, float* third) const;
    // Whether an aircraft value was copied ("scenearg" with a negative value).
    bool applyAnimationArgs(model::Animated* state, const std::string& path, bool sceneCopy);
    // The model of an object configuration unless its class is listed; "".
    static std::string getObjectModelPath(const std::string& config, const char* excluded);
    // The arguments file of a model file.
    static std::string argumentsPath(const std::string& modelPath);

    // One eye of a frame (-1 left, 0 mono, 1 right).
    void render(int8_t eye, input::IHMD* hmd, bool hudMode);
    void updateCamera(int8_t eye, input::IHMD* hmd, bool hudMode);

    // What it was told (the game thread's last values).
    const std::string& getModel() const { return m_sModel; }
    const std::string& getSkin() const { return m_sSkin; }
    const std::string& getTacticalCode() const { return m_sCode; }
    const std::string& getTacticalColours() const { return m_sColours; }
    int32_t getCountry() const { return m_iCountry; }
    int32_t getAmmunition() const { return m_iAmmunition; }
    const std::map<int32_t, float>& getAnimations() const { return m_Animations; }
    const std::map<int32_t, std::string>& getTurretModels() const { return m_Turrets; }

    // What it holds.
    const std::vector<SSceneModel>& getSceneModels() const { return m_SceneModels; }
    const std::map<int32_t, std::vector<effector::LIGHTDESC>>& getLightGroups() const { return m_LightGroups; }
    bool hasSunShadows() const { return m_bSunShadows; }
    bool hasSsao() const { return m_bSsao; }
    double getSpeed() const { return m_dSpeed; }
    float getPitch() const { return m_fPitch; }
    float getYaw() const { return m_fYaw; }
    float getFov() const { return m_fFov; }
    float getDist() const { return m_fDist; }
    float getCamHeight() const { return m_fCamHeight; }
    const float* getTarget() const { return m_afTarget; }
    double getFrameTime() const { return m_dDt; }
    const model::Animated* getAircraftState() const { return m_pAircraftAnimated.get(); }
    const model::SModel& getAircraftModel() const { return m_AircraftModel; }
    int32_t getAmmunitionArg() const { return m_iAmmunitionArg; }
    float getAircraftAngle() const { return m_fAngle; }
    float getAircraftHeight() const { return m_fAircraftHeight; }
    const std::map<int32_t, SMatrix>& getAttachPoints() const { return m_AttachPoints; }
    const std::vector<SAttachedObject>& getAttachedObjects() const { return m_AttachedObjects; }
    const std::vector<SAttachedObject>& getBombs() const { return m_Bombs; }
    int32_t getSkinCount() const { return m_iSkinCount; }
    const effector::SCachedTexDesc* getSkinTextures() const { return m_SkinTextures; }

    // The season factor (0 in winter, else 1), read every frame.
    float season = SEASON_OTHER;
    // The rest yaw in radians ([0, 2 pi) as the game thread writes it).
    float viewAngle = 0.0f;
    // The scene's own camera.
    cam::CCamera camera;

    static float seasonValue(const std::string& season) { return season == "wi" ? SEASON_WINTER : SEASON_OTHER; }

private:
    void addSceneModel(const std::string& config, bool castsShadow);
    void loadLightGroup(const CFGREADER& block);
    void loadCamera(const CFGREADER& block);
    void tickSceneModels(double dt);
    void setupLights();
    void removeAttachedObjects(std::vector<SAttachedObject>& list);
    void releaseAircraft();
    void loadAttachPoints();
    void attachModel(std::vector<SAttachedObject>& list, const std::string& modelPath, int8_t key);
    void updateAircraft();
    void renderShadows(const SMatrix& aircraft);
    void drawSceneModels();
    void drawAircraft(const SMatrix& aircraft);
    void drawAttachedObjects(const std::vector<SAttachedObject>& list, const SMatrix& aircraft);
    bool hasAircraftInstance() const { return m_pAircraftAnimated && m_pAircraftInstance; }

    IMenuSceneOwner* m_pOwner;
    std::function<std::time_t()> m_Now;
    std::function<uint32_t()> m_Ticks;
    std::string m_sScene;

    std::vector<SSceneModel> m_SceneModels;
    std::map<int32_t, std::vector<effector::LIGHTDESC>> m_LightGroups;
    bool m_bSunShadows = true;
    bool m_bSsao = false;
    double m_dSpeed = 0.0;
    float m_fPitch = 0.0f;
    float m_fYaw = 0.0f;
    float m_fFov = 1.0471976f;
    float m_fDist = 10.0f;
    float m_fCamHeight = 1.0f;
    float m_afTarget[3] = {0.0f, 0.0f, 0.0f};
    std::unique_ptr<CCommonRecord<int>> m_pMultiSampling;

    effector::LightSource* m_pLight = nullptr;
    effector::PSMShadow* m_pShadow = nullptr;
    effector::KinematicEffector* m_pKinematic = nullptr;
    effector::SkinEffector* m_pSkin = nullptr;
    std::unique_ptr<effector::SLightsTextures> m_pLightsTextures;
    uint32_t m_uLastTick = 0;
    bool m_bTicked = false;
    double m_dDt = 0.0;

    // The aircraft preview.
    std::unique_ptr<CFGREADER> m_pAircraftConfig;
    int32_t m_iAmmunitionArg = -1;
    model::SModel m_AircraftModel;
    std::unique_ptr<model::Animated> m_pAircraftAnimated;
    model::ModelInstance* m_pAircraftInstance = nullptr;
    float m_fAngle = 0.0f;
    float m_fAircraftHeight = 1.0f;
    float m_fXShift = 0.0f;
    float m_fZShift = 0.0f;
    std::map<int32_t, SMatrix> m_AttachPoints;
    std::vector<SAttachedObject> m_AttachedObjects;
    std::vector<SAttachedObject> m_Bombs;
    effector::SCachedTexDesc m_SkinTextures[8];
    int32_t m_iSkinCount = 0;

    std::string m_sModel;
    std::string m_sSkin;
    std::string m_sCode;
    std::string m_sColours;
    int32_t m_iCountry = -1;
    int32_t m_iAmmunition = 0;
    std::map<int32_t, float> m_Animations;
    std::map<int32_t, std::string> m_Turrets;
};
