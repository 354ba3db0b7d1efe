#include "ui/MenuScene.h"

bool CMenuScene::loadScene(const char* path)
{
    if (!path || !*path)
        return false;
    m_sScene = path;
    return true;
}

void CMenuScene::loadPlaneModel(const char* config)
{
    m_sModel = config ? config : "";
    m_Animations.clear();
    m_Turrets.clear();
}

void CMenuScene::loadPlaneMarkings(const char* code, const char* colours)
{
    m_sCode = code ? code : "";
    m_sColours = colours ? colours : "";
}

void CMenuScene::setTurretModel(int32_t site, const char* model)
{
    if (!model || !*model)
        m_Turrets.erase(site);
    else
        m_Turrets[site] = model;
}

void CMenuScene::clear()
{
    m_sModel.clear();
    m_sSkin.clear();
    m_sCode.clear();
    m_sColours.clear();
    m_iCountry = -1;
    m_iAmmunition = 0;
    m_Animations.clear();
    m_Turrets.clear();
}

void CMenuScene::draw(int32_t, bool, bool)
{
}
