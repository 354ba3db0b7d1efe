// The icon overlay of a played mission: the two record lists it draws,
// rebuilt every frame from the screen icons, the targeting markers and the
// selector mark, the mission view it projects with, and its three passes.
#include "app/GameThread.h"

#include "app/TextFields.h"
#include "platform/render/RenderCamera.h"
#include "simulation/SimulationThread.h"
#include "ui/IconOverlay.h"

SIconRecord iconRecordOf(const SScreenIcon& icon, int32_t slot)
{
    SIconRecord record;
    // The current target (-2) and the instruments marker (-3) are map points.
    record.kind = icon.id;
    record.objectSlot = icon.shown ? slot : -1;
    record.angle = icon.kind == KIND_GUN_TARGET ? icon.orientation : icon.heading;
    for (int i = 0; i < 3; ++i)
        record.position[i] = icon.position[i];
    for (int i = 0; i < 4; ++i)
        record.colour[i] = icon.colour[i];
    record.type = static_cast<uint16_t>(icon.kind);
    // The player's current target gets the marker after its name.
    record.markerAfterName = icon.currentTarget;
    record.coalition = static_cast<uint16_t>(icon.coalition);
    record.distance = icon.distance;
    record.size = icon.radius > 0.0f ? icon.radius : 0.0f;
    copyTextField(record.name, icon.playerName);
    copyTextField(record.iconName, icon.secondName);
    copyTextField(record.description, icon.objectName);
    return record;
}

void CGameThread::placeOverlayView()
{
    if (!m_pIconOverlay || !m_pSimulationThread)
        return;
    const SimulationSystem::SViewState& view = m_pSimulationThread->getViewState();
    const double axes[9] = {view.matrix[0], view.matrix[1], view.matrix[2], view.matrix[4], view.matrix[5],
                            view.matrix[6], view.matrix[8], view.matrix[9], view.matrix[10]};
    int32_t width = 0;
    int32_t height = 0;
    getRenderSize(width, height);
    m_pIconOverlay->setView(view.position, axes, view.fieldOfView,
                            height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f);
}

void CGameThread::buildIconRecords()
{
    m_iconRecords.clear();
    m_markerRecords.clear();
    for (size_t i = 0; i < m_screenIcons.size(); ++i)
        m_iconRecords.push_back(iconRecordOf(m_screenIcons[i], static_cast<int32_t>(i)));
    for (const std::vector<SScreenIcon>* marks : {&m_targetMarks, &m_selectorMarks})
        for (const SScreenIcon& mark : *marks)
            m_markerRecords.push_back(iconRecordOf(mark, static_cast<int32_t>(m_markerRecords.size())));
}

void CGameThread::drawIconOverlay()
{
    if (!m_pIconOverlay)
        return;
    buildIconRecords();
    // The overlay projects with the camera library's current camera: the
    // mission's view (placed by the frame's UI feeds) while it draws.
    cam::CCamera* previous = cam::cameraManager.getCurrentCamera();
    cam::cameraManager.setCurrentCamera(&m_pIconOverlay->getViewCamera());
    const bool headset = m_bVRActive != 0;
    if (m_uiLink.getIcons())
    {
        const SSimulationSettings settings = m_uiLink.getSimulationSettings();
        const bool objectIcons = settings.flags[SSimulationSettings::FLAG_OBJECT_ICONS] != 0;
        const bool navigationIcons = settings.flags[SSimulationSettings::FLAG_NAVIGATION_ICONS] != 0;
        if (objectIcons)
            m_pIconOverlay->drawObjectIcons(headset, m_iconRecords, m_uiLink.getPlayerSide());
        if (objectIcons && navigationIcons)
            m_pIconOverlay->drawPointIcons(headset, m_iconRecords);
    }
    m_pIconOverlay->drawMarkerIcons(headset, m_markerRecords);
    cam::cameraManager.setCurrentCamera(previous);
}
