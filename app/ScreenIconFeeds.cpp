// The screen icons ("setScreenMapIcons") and the targeting marks
// ("setTargeting") of a played mission, once per changed frame, from the
// simulation side's object render copies, the object table, the current
// target, the aim record and the turret aim vectors.
#include "app/GameThread.h"
#include "app/CurrentTarget.h"

#include "app/SimulationMessages.h"
#include "app/TextFields.h"
#include "objects/TypeCodes.h"
#include "platform/common/BytesAt.h"
#include "platform/core/LimitedInt.h"
#include "platform/environment/Environment.h"
#include "platform/math/Geometry3D.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetIndex.h"
#include "platform/scene/SceneManager.h"
#include "platform/win/Time.h"
#include "simulation/SimulationThread.h"
#include "ui/GameInterface.h"
#include "ui/IconOverlay.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// The switches of the simulation settings the targeting reads.
constexpr int FLAG_AIMING_HELP = 4;
constexpr int FLAG_COURSE_WEAPONS_AIMING_HELP = 5;
// Turret data older than this is not shown.
constexpr uint32_t TURRET_DATA_MS = 4000;
constexpr size_t TARGETING_TEXT = 2048;
// A vector this short or shorter counts as not set. Data cleared to zero therefore drops out of
// the targeting by itself, with no separate valid flag.
constexpr double MIN_VECTOR = 0.001;
// Camera kinds the targeting tells apart.
constexpr uint8_t CAMERA_COCKPIT = 1;
constexpr uint8_t CAMERA_TURRET_SIGHT = 14;
constexpr uint8_t CAMERA_FREE_AIM = 16;
constexpr double AIM_POINT_MIN_DISTANCE_SQ = 10000.0; // 100 m
constexpr double ORIENT_DISTANCE = 5000.0;

// Maps an object's type code to its icon kind. 0 means the type has no icon, and
// sendScreenMapIcons skips such an object.
int16_t iconKindOf(uint8_t type)
{
    if (type == GOT_PLANE)
        return KIND_PLANE;
    if (type == GOT_AEROSTAT)
        return KIND_AEROSTAT;
    if (type == GOT_FLAG)
        return KIND_FLAG;
    if (type == GOT_VEHICLE_TURRET || isGroundOrNavalVehicleType(type))
        return KIND_GROUND;
    return 0;
}

// A train wagon: the name, or its part after the first ";", begins "Wagon".
bool isWagon(const std::string& name)
{
    // Searching backwards from position 0 can match only at the very start, so this is a plain
    // prefix test.
    if (name.rfind("Wagon", 0) == 0)
        return true;
    const size_t separator = name.find(';');
    // A name ending in ";" is fine: the start position then equals the length, which compare
    // accepts, and the empty rest does not match. "12;Wagon" matches through this branch.
    return separator != std::string::npos && name.compare(separator + 1, 5, "Wagon") == 0;
}

using Math::length3;

// v x orientation + position: a vector of the object's frame placed in the world.
void placeInWorld(const SObjectRenderCopy& copy, const double v[3], double out[3])
{
    // The orientation is stored by rows, so v[0] scales elements 0 to 2 (forward), v[1] elements 3
    // to 5 (up) and v[2] elements 6 to 8 (right). With the default orientation and position (100,
    // 0, 0), v = (5, 0, 0) lands at (105, 0, 0).
    for (int j = 0; j < 3; ++j)
        out[j] = v[0] * copy.orientation[j] + v[1] * copy.orientation[3 + j] + v[2] * copy.orientation[6 + j] +
                 copy.position[j];
}

float distanceKm(const double position[3], const double* camera)
{
    const double d[3] = {position[0] - camera[0], position[1] - camera[1], position[2] - camera[2]};
    return static_cast<float>(length3(d) * 0.001);
}

// Fills the three fields that depend on the place together, so that the exact position, the
// whole-number one sent to the interface and the distance agree. camera must point to three
// doubles; it is not tested here.
void setPosition(SScreenIcon& icon, const double position[3], const double* camera)
{
    for (int i = 0; i < 3; ++i)
    {
        icon.position[i] = position[i];
        icon.rounded[i] = core::limitedInt<int32_t>(position[i] + 0.5);
    }
    icon.distance = distanceKm(position, camera);
}

// The targeting text: a piece that would not fit its buffer is left out.
class CTargetingText
{
public:
    void put(const char* piece)
    {
        const size_t length = std::strlen(piece);
        // The strict comparison keeps the text at 2047 characters or fewer, one below
        // TARGETING_TEXT. A piece that is too long is dropped whole, and a shorter one after it
        // can still be added.
        if (m_text.size() + length < TARGETING_TEXT)
            m_text += piece;
    }
    // The format must hold exactly two floating-point conversions, since the floats reach snprintf
    // as doubles. A result over 63 characters is cut there but still terminated.
    void point(const char* format, float x, float y)
    {
        char piece[64];
        std::snprintf(piece, sizeof(piece), format, x, y);
        put(piece);
    }
    void value(const char* format, double v)
    {
        char piece[64];
        std::snprintf(piece, sizeof(piece), format, v);
        put(piece);
    }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};
} // namespace

const SObjectRenderCopy* SRenderCopies::find(int32_t id) const
{
    // A linear search where the first copy wins if an id occurs twice. The returned pointer leads
    // into the objects vector, so it must not be kept once that list changes.
    for (const SObjectRenderCopy& copy : objects)
        if (copy.id == id)
            return &copy;
    return nullptr;
}

// Rebuilds m_screenIcons from three sources in turn: the object copies, the navigation points
// (current target and two markers) and the instruments' marker. The finished list is then turned
// into one table for the interface.
void CGameThread::sendScreenMapIcons()
{
    // This return comes before the list is cleared, so without a simulation thread the icons of
    // the previous call stay in m_screenIcons.
    if (!m_pSimulationThread)
        return;
    m_screenIcons.clear();
    static const SRenderCopies none;
    const SRenderCopies& copies = m_pRenderCopies ? *m_pRenderCopies : none;
    const SSimulationSettings settings = m_uiLink.getSimulationSettings();
    const double* camera = m_pSimulationThread->getViewerPosition();
    MissionManagerSpace::MissionManager* missionManager = m_pSimulationThread->getMissionManager();
    MissionManagerSpace::Mission* mission = missionManager ? missionManager->getMission() : nullptr;

    if (settings.flags[SSimulationSettings::FLAG_OBJECT_ICONS])
        for (auto copy = copies.objects.rbegin(); copy != copies.objects.rend(); ++copy)
        {
            // Only top objects get an icon here; one attached to a parent is left out.
            if (copy->parentId != -1)
                continue;
            SScreenIcon icon;
            icon.kind = iconKindOf(copy->typeCode);
            if (icon.kind == 0 || (copy->typeCode == GOT_VEHICLE && isWagon(copy->name)))
                continue;
            icon.id = copy->id;
            icon.parentId = copy->secondId;
            setPosition(icon, copy->position, camera);
            // Only the first and third components of the forward axis are used, so the heading is
            // an angle in the plane of those two world axes.
            icon.heading = _3DMath::Get2DAngle(static_cast<float>(copy->orientation[2]),
                                               static_cast<float>(copy->orientation[0]));
            icon.coalition = mission ? mission->getMissionCountryCoalition(copy->country) : 0;
            const size_t separator = copy->name.find(';');
            icon.objectName = copy->name.substr(0, separator);
            // From "Ab;Cd,Ef" the object name is "Ab" and the second name "Cd". Without a comma
            // find returns npos, the computed count stays larger than what is left, and substr
            // takes everything after the ";".
            if (separator != std::string::npos)
                icon.secondName = copy->name.substr(separator + 1, copy->name.find(',', separator + 1) - separator - 1);
            if (copy->stateFlags & SObjectRenderCopy::STATE_PLAYER)
            {
                const auto name = m_feeds.clientNames.find(copy->id & CLIENT_INDEX_MASK);
                if (name != m_feeds.clientNames.end())
                    icon.playerName = name->second;
            }
            if (copy->secondFlags & SObjectRenderCopy::SECOND_CURRENT_TARGET)
            {
                // Stored before the shown test below, so a target whose icon is dropped still
                // becomes the current one. The list is walked from its end, so if several copies
                // carry the flag, the one nearest the front is kept.
                m_iCurrentTargetId = copy->id;
                icon.currentTarget = 1;
            }
            icon.shown = (copy->stateFlags & SObjectRenderCopy::STATE_SHOWN) != 0;
            const bool craft = copy->typeCode == GOT_PLANE || copy->typeCode == GOT_AEROSTAT ||
                               copy->typeCode == GOT_VEHICLE_TURRET || isGroundOrNavalVehicleType(copy->typeCode);
            // A craft that is not shown gets no icon at all. Of the types iconKindOf accepts only
            // a flag can fall outside craft, and it is kept with shown at 0.
            if (icon.shown || !craft)
                m_screenIcons.push_back(icon);
        }

    // Where an object is: its render copy, else its object table entry.
    auto locate = [this, &copies](int32_t id, double position[3], bool& shown) {
        // Both outputs are written only on success. The callers depend on this: a failed lookup
        // leaves the position they passed in as it was.
        if (const SObjectRenderCopy* copy = copies.find(id))
        {
            std::copy(copy->position, copy->position + 3, position);
            shown = (copy->stateFlags & SObjectRenderCopy::STATE_SHOWN) != 0;
            return true;
        }
        const SMissionObjectRecord* object = m_feeds.objectOf(id);
        if (!object)
            return false;
        std::copy(object->position, object->position + 3, position);
        shown = (object->state & SMissionObjectRecord::STATE_SHOWN) != 0;
        return true;
    };

    if (settings.flags[SSimulationSettings::FLAG_NAVIGATION_ICONS])
    {
        const SCurrentTarget target = m_pCurrentTarget ? currentTargetOf(m_pCurrentTarget) : SCurrentTarget{};
        if (target.kind != 0)
        {
            SScreenIcon icon;
            icon.id = ICON_CURRENT_TARGET;
            // Starts from the target's own stored position, which stays in use when the target has
            // no object id (-1) or its object is not found.
            double position[3] = {target.position[0], target.position[1], target.position[2]};
            bool shown = false;
            if (target.id != -1 && !locate(target.id, position, shown))
                shown = false;
            setPosition(icon, position, camera);
            icon.shown = shown;
            icon.kind = currentTargetIconKind(target.kind);
            icon.objectName = target.name;
            if (target.showsIcon(shown))
                m_screenIcons.push_back(icon);
        }
        if (m_pAimRecord)
        {
            SAimRecord aim;
            // Copying the bytes puts no alignment demand on the source, and both markers are then
            // read from the same local copy.
            std::memcpy(&aim, m_pAimRecord, sizeof(aim));
            for (int point = 0; point < 2; ++point)
            {
                const SAimRecord::SMarkerPoint& marker = aim.markers[point];
                if (!marker.enabled)
                    continue;
                double position[3] = {0.0, 0.0, 0.0};
                bool shown = false;
                if (marker.objectId == -1)
                    for (int i = 0; i < 3; ++i)
                        position[i] = marker.position[i];
                else if (!locate(marker.objectId, position, shown))
                    std::fill(position, position + 3, 0.0);
                // A position of all zeros stands for "not known", which is what a failed lookup is
                // set to above. A marker placed exactly at the world origin is dropped as well.
                if (length3(position) == 0.0)
                    continue;
                SScreenIcon icon;
                icon.kind = point == 0 ? KIND_MARKER_POINT_0 : KIND_MARKER_POINT_1;
                setPosition(icon, position, camera);
                m_screenIcons.push_back(icon);
            }
        }
    }

    // This icon depends on neither of the two settings switches above, only on whether the
    // instruments supply one.
    if (SScreenIcon icon; instrumentsMarkerIcon(m_pInstruments, icon))
    {
        icon.number = -1;
        // The position is copied out first because setPosition writes into the icon while it reads
        // its source.
        const double position[3] = {icon.position[0], icon.position[1], icon.position[2]};
        setPosition(icon, position, camera);
        if (m_pCurrentTarget)
            icon.objectName = currentTargetOf(m_pCurrentTarget).name;
        m_screenIcons.push_back(icon);
    }

    // Tested only after the list is built, so m_screenIcons is up to date even when nothing goes
    // to the interface.
    if (m_uiLink.getNoIngameData() || !m_pMainUI)
        return;
    SUVarValuesTable table;
    for (const SScreenIcon& icon : m_screenIcons)
    {
        SUVarValues& row = table[-1];
        row["gId"] = icon.id;
        row["x"] = icon.rounded[0];
        row["y"] = icon.rounded[1];
        row["z"] = icon.rounded[2];
        row["r"] = icon.heading;
        row["distance"] = icon.distance;
    }
    // Sent even with no icons in the list; the interface then gets a table without rows.
    m_pMainUI->sendTable("setScreenMapIcons", table);
}

// Builds "key=value" pairs joined by "&" and refills m_targetMarks along the way. With show false
// the points and marks are left out, but the angles, the counts and most keys are still written.
// The order of the sections matters: the turret sight and gun parts look at the mark added last.
std::string CGameThread::buildTargetingText(bool show)
{
    static const SRenderCopies none;
    const SRenderCopies& copies = m_pRenderCopies ? *m_pRenderCopies : none;
    const sm::ISceneManager::SCameraRecord* cameraRecord = m_pSceneManager ? m_pSceneManager->getCameraRecord() : nullptr;
    const uint8_t cameraType = cameraRecord ? cameraRecord->type : 0;
    const uint8_t cameraParam = cameraRecord ? cameraRecord->param : 0;

    // In a vehicle: the top object of the own player's entry is no aircraft.
    bool inVehicle = false;
    const int32_t own = CGNetIndex::sm_p->get() & CLIENT_INDEX_MASK;
    for (const SMissionObjectRecord& object : m_feeds.objects)
    {
        if (!(object.state & SMissionObjectRecord::STATE_PLAYER))
            continue;
        // Matches the own player either directly or through the parent, as when the player's entry
        // is attached to a larger object. The first match decides and ends the loop.
        if ((object.id & CLIENT_INDEX_MASK) != own && (object.parentId == -1 || (object.parentId & CLIENT_INDEX_MASK) != own))
            continue;
        const int32_t top = object.parentId != -1 ? object.parentId : object.id;
        const SObjectRenderCopy* copy = copies.find(top);
        // Stays false when the top object has no render copy.
        inVehicle = copy && copy->typeCode != GOT_PLANE;
        break;
    }

    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // gives 512 ms. Clearing the six values makes both turret sections below fail their MIN_VECTOR
    // test.
    if (timeGetTime() - m_uTargetTime > TURRET_DATA_MS)
        std::fill(std::begin(m_adTarget), std::end(m_adTarget), 0.0);

    // Zeroed first, so that without an aim record the bomb, rocket, foe and aim point sections
    // find their flags and counts at 0 and add nothing.
    SAimRecord aim{};
    if (m_pAimRecord)
        std::memcpy(&aim, m_pAimRecord, sizeof(aim));
    const SSimulationSettings settings = m_uiLink.getSimulationSettings();
    const bool aimingHelp = settings.flags[FLAG_AIMING_HELP] != 0 && m_uiLink.getAimingHelp();
    const bool courseHelp = settings.flags[FLAG_COURSE_WEAPONS_AIMING_HELP] != 0;
    CIconOverlay* overlay = m_pIconOverlay;
    auto project = [overlay](const double point[3]) {
        return overlay ? overlay->project(point) : CIconOverlay::SProjection{};
    };
    auto addMarker = [this](int16_t kind, const double point[3]) -> SScreenIcon& {
        SScreenIcon marker;
        marker.kind = kind;
        for (int i = 0; i < 3; ++i)
        {
            marker.position[i] = point[i];
            marker.rounded[i] = core::limitedInt<int32_t>(point[i] + 0.5);
        }
        m_targetMarks.push_back(marker);
        // The reference points into m_targetMarks and holds only until the next mark is added, so
        // callers must set colour or orientation at once.
        return m_targetMarks.back();
    };

    m_targetMarks.clear();
    CTargetingText text;
    // A sight's target is marked wherever it is and shown where it is ahead.
    auto sightTarget = [&](int16_t kind, const double point[3]) {
        addMarker(kind, point);
        const CIconOverlay::SProjection screen = project(point);
        if (screen.depth > 0.0f)
            text.point("%.3f|%.3f", screen.x, screen.y);
    };
    text.put("bombTarget=");
    const bool sightTargets = show && aim.bombTarget && aimingHelp;
    if (sightTargets)
        sightTarget(KIND_BOMB_TARGET, aim.bombPoint);
    text.put("&rocketTarget=");
    if (sightTargets)
        sightTarget(KIND_ROCKET_TARGET, aim.rocketPoint);
    text.value("&aimTarget=%.0f", aim.aimTarget ? 1 : 0);
    text.value("&aimAnglePitch=%.4f", aim.aimAnglePitch);
    text.value("&aimAngleYaw=%.4f", aim.aimAngleYaw);
    text.value("&aimTAnglePitch=%.4f", aim.aimTAnglePitch);
    text.value("&aimTAngleYaw=%.4f", aim.aimTAngleYaw);
    text.value("&bombAimTrueAirSpeed=%.4f", aim.bombAimTrueAirSpeed);

    text.put("&foeTarget=");
    if (show && aim.foeCount != 0 && courseHelp)
    {
        const double offset[3] = {aim.foeOffset[0] * static_cast<double>(aim.foeFactors[0]),
                                  aim.foeOffset[1] * static_cast<double>(aim.foeFactors[1]),
                                  aim.foeOffset[2] * static_cast<double>(aim.foeFactors[2])};
        bool first = true;
        // foeCount only opens this block; all 16 slots are walked, and a slot with id 0 or without
        // a render copy is skipped.
        for (int32_t id : aim.foeIds)
        {
            const SObjectRenderCopy* copy = id != 0 ? copies.find(id) : nullptr;
            if (!copy)
                continue;
            double point[3];
            placeInWorld(*copy, offset, point);
            const CIconOverlay::SProjection screen = project(point);
            // Unlike a sight's target, a foe behind the camera gets neither a mark nor a point in
            // the text.
            if (screen.depth <= 0.0f)
                continue;
            addMarker(KIND_FOE_TARGET, point);
            // Two visible foes give "0.2500|0.5000|0.7500|0.5000". first is cleared only after a
            // point is written, so skipped foes never leave a leading bar.
            text.point(first ? "%.4f|%.4f" : "|%.4f|%.4f", screen.x, screen.y);
            first = false;
        }
    }

    // m_adTarget holds two vectors in the frame of object m_iTargetId: the aim vector in elements
    // 0 to 2 and the sight vector in 3 to 5.
    const double* aimVector = m_adTarget;
    const double* sightVector = m_adTarget + 3;
    const SObjectRenderCopy* turret = copies.find(m_iTargetId);
    text.put("&turretTarget=");
    if (show && length3(aimVector) > MIN_VECTOR && turret)
    {
        double point[3];
        placeInWorld(*turret, aimVector, point);
        const CIconOverlay::SProjection screen = project(point);
        if (screen.depth > 0.0f)
        {
            SScreenIcon& marker = addMarker(inVehicle ? KIND_TURRET_TARGET_VEHICLE : KIND_TURRET_TARGET, point);
            // Outside the cockpit the mark is made fully transparent, not left out, so it is still
            // there as the reference for the sight mark below.
            if (cameraType != CAMERA_COCKPIT)
                marker.colour[3] = 0.0f;
            text.point("%.4f|%.4f", screen.x, screen.y);
        }
    }
    text.put("&turretSightTarget=");
    if (show && length3(sightVector) > MIN_VECTOR && (cameraType == CAMERA_COCKPIT || cameraType == CAMERA_TURRET_SIGHT) &&
        turret)
    {
        double point[3];
        placeInWorld(*turret, sightVector, point);
        const CIconOverlay::SProjection screen = project(point);
        if (screen.depth > 0.0f)
        {
            text.point("%.4f|%.4f", screen.x, screen.y);
            if (!m_targetMarks.empty())
            {
                // The reference is whichever mark was added last; that is the turret target when
                // the section above added one. It must be read before addMarker below, which can
                // move the vector's storage.
                const SScreenIcon& last = m_targetMarks.back();
                double toPoint[3];
                double toLast[3];
                for (int i = 0; i < 3; ++i)
                {
                    toPoint[i] = point[i] - turret->position[i];
                    toLast[i] = last.position[i] - turret->position[i];
                }
                const double lengths = length3(toPoint) * length3(toLast);
                // The cosine of the angle, seen from the turret, between the sight point and the
                // last mark. If either length is zero it counts as 1, which gives alpha 0 and
                // avoids a division by zero.
                const double d = lengths > 0.0
                                     ? (toPoint[0] * toLast[0] + toPoint[1] * toLast[1] + toPoint[2] * toLast[2]) / lengths
                                     : 1.0;
                // The sight mark fades out as it closes on the last mark. At d = 1 alpha is 0, at
                // d = 0.9997 about 0.4, and from d = 0.99925, an angle of roughly 2.2 degrees, it
                // is fully opaque.
                const float alpha = static_cast<float>(std::min(1.0, std::max(0.0, (1.0 - d) * 1333.3334)));
                addMarker(inVehicle ? KIND_TURRET_SIGHT_VEHICLE : KIND_TURRET_SIGHT, point).colour[3] = alpha;
            }
        }
    }
    text.value("&gunFOE=%.0f", aim.foeCount);

    const SObjectRenderCopy* ownCopy = copies.find(aim.ownObjectId);
    if (show && aim.aimPointSet && length3(aim.aimPoint) > MIN_VECTOR)
    {
        const CIconOverlay::SProjection screen = project(aim.aimPoint);
        if (cameraType == CAMERA_FREE_AIM && ownCopy)
        {
            double squared = 0.0;
            for (int i = 0; i < 3; ++i)
                squared += (ownCopy->position[i] - aim.aimPoint[i]) * (ownCopy->position[i] - aim.aimPoint[i]);
            // Both sides are squared, which saves a root. The mark needs the free aim camera and
            // more than 100 m from the own object, while the "aimDir" text below needs only a
            // point ahead of the camera.
            if (squared > AIM_POINT_MIN_DISTANCE_SQ)
                addMarker(KIND_AIM_POINT, aim.aimPoint);
        }
        if (screen.depth > 0.0f)
        {
            text.put("&aimDir=");
            text.point("%.4f|%.4f", screen.x, screen.y);
        }
    }

    // The own object's forward direction on the screen.
    float orientation = 0.0f;
    if (ownCopy && m_pSimulationThread)
    {
        // Takes the forward axis along two axes of the view matrix, elements 8 to 10 and 4 to 6,
        // and turns the pair into an angle. Without an own copy or simulation thread the angle
        // stays 0.
        const double* view = m_pSimulationThread->getViewState().matrix;
        const double* forward = ownCopy->orientation;
        const double x = forward[0] * view[8] + forward[1] * view[9] + forward[2] * view[10];
        const double y = forward[0] * view[4] + forward[1] * view[5] + forward[2] * view[6];
        orientation = _3DMath::Get2DAngle(static_cast<float>(y), static_cast<float>(x));
    }

    text.put("&gunTarget=");
    if (show && ownCopy)
    {
        // The count comes from the record, so it is capped at the size of the guns array before it
        // is used as an index limit.
        if (courseHelp && aim.gunCount > 0)
            for (int g = 0; g < std::min(aim.gunCount, SAimRecord::GUNS); ++g)
            {
                if (aim.guns[g].id == 0)
                    continue;
                double point[3];
                placeInWorld(*ownCopy, aim.guns[g].vector, point);
                addMarker(KIND_GUN_TARGET, point).orientation = orientation;
                const CIconOverlay::SProjection screen = project(point);
                if (screen.depth > 0.0f)
                    text.point("%.4f|%.4f", screen.x, screen.y);
                // Only the first gun with an id other than 0 is used, so "gunTarget" holds at most
                // one point.
                break;
            }
        double ahead[3];
        // A point 5000 m along the own object's forward axis stands in for its direction, since
        // project() takes points and not directions.
        for (int i = 0; i < 3; ++i)
            ahead[i] = ownCopy->orientation[i] * ORIENT_DISTANCE + ownCopy->position[i];
        const CIconOverlay::SProjection screen = project(ahead);
        if (length3(ahead) > MIN_VECTOR && screen.depth > 0.0f)
        {
            // Adds the point ahead as gun mark only if the loop above added none. Looking at the
            // last mark is enough, because nothing else adds marks in between.
            if (cameraType == CAMERA_FREE_AIM && cameraParam == 1 &&
                (m_targetMarks.empty() || m_targetMarks.back().kind != KIND_GUN_TARGET))
                addMarker(KIND_GUN_TARGET, ahead).orientation = orientation;
            text.put("&orient=");
            text.point("%.4f|%.4f", screen.x, screen.y);
        }
    }
    return text.text();
}

void CGameThread::sendTargeting(bool show)
{
    // Built before the test below because it also refills m_targetMarks, which must happen even
    // when no text is sent.
    const std::string text = buildTargetingText(show);
    if (m_uiLink.getNoIngameData() || !m_pMainUI)
        return;
    SUVarValuesTable table;
    SUVarValues& row = table[-1];
    row.setString(text);
    const int32_t* date = Astro::AstroManager::instance()->getDateTime();
    row["time_hours"] = date[3];
    row["time_minutes"] = date[4];
    row["time_seconds"] = static_cast<float>(date[5]);
    row["time_milliseconds"] = 0.0f;
    m_pMainUI->sendTable("setTargeting", table);
}
