#pragma once
// CMenuScene: the 3D scene behind the menus (the main-menu scene and the
// hangar), with the one aircraft or vehicle it shows. It keeps what it was
// told: the scene file, the model's configuration, skin, markings, country,
// ammunition, animation arguments and turret models, the view angle and the
// season. Nothing is drawn.
#include "platform/render/RenderCamera.h"

#include <cstdint>
#include <map>
#include <string>

class CMenuScene
{
public:
    // Season values: winter, and every other season.
    static constexpr float SEASON_WINTER = 0.0f;
    static constexpr float SEASON_OTHER = 1.0f;

    // The scene file ("graphics\scene\main.txt", ...); false for an empty path.
    bool loadScene(const char* path);
    const std::string& getScenePath() const { return m_sScene; }
    // The model of a configuration; a new model drops the arguments and
    // turret models of the old one. An empty path shows no model.
    void loadPlaneModel(const char* config);
    const std::string& getModel() const { return m_sModel; }
    void setSkinTexture(const char* skin) { m_sSkin = skin ? skin : ""; }
    const std::string& getSkin() const { return m_sSkin; }
    void loadPlaneMarkings(const char* code, const char* colours);
    const std::string& getTacticalCode() const { return m_sCode; }
    const std::string& getTacticalColours() const { return m_sColours; }
    // -1: the model's default country.
    void setCountry(int32_t country) { m_iCountry = country; }
    int32_t getCountry() const { return m_iCountry; }
    void setAmmunition(int32_t index) { m_iAmmunition = index; }
    int32_t getAmmunition() const { return m_iAmmunition; }
    void setAnimation(int32_t argument, float value) { m_Animations[argument] = value; }
    const std::map<int32_t, float>& getAnimations() const { return m_Animations; }
    // A turret site's model; null or empty clears the site.
    void setTurretModel(int32_t site, const char* model);
    const std::map<int32_t, std::string>& getTurretModels() const { return m_Turrets; }
    // Removes every model.
    void clear();

    // Radians, in [0, 2 pi) as the root object writes it.
    float viewAngle = 0.0f;
    float season = SEASON_OTHER;
    // The camera the scene is seen through (the 3-D HUD is placed in its view).
    cam::CCamera camera;

    // The scene's frame (eye mode, headset, 3D HUD): nothing to draw.
    void draw(int32_t eyeMode, bool headset, bool hud3d);

    static float seasonValue(const std::string& season) { return season == "wi" ? SEASON_WINTER : SEASON_OTHER; }

private:
    std::string m_sScene;
    std::string m_sModel;
    std::string m_sSkin;
    std::string m_sCode;
    std::string m_sColours;
    int32_t m_iCountry = -1;
    int32_t m_iAmmunition = 0;
    std::map<int32_t, float> m_Animations;
    std::map<int32_t, std::string> m_Turrets;
};
