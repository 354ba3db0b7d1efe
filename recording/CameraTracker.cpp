/*
 * Turns the viewer's camera into small change records and reads them back for playback. While
 * recording, writeState compares the view source's state with what the previous call saw and
 * writes just the groups that differ; readState lays such a block over the last decoded state, so
 * blocks must be read in the order written. Both sides share the integer codes made by the helpers
 * at the top. The recorder creates the trackers and links the playback one to a CTrackCamera,
 * which holds it by plain pointer.
 */
#include "recording/CameraTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "objects/GameObject.h"
#include "objects/ObjectAttr.h"
#include "objects/SimulationHost.h"
#include "base/TrackFormat.h"
#include "recording/LittleEndian.h"
#include "recording/PlaybackObjects.h"
#include "recording/RecorderFactory.h"
#include "recording/TrackCamera.h"

namespace SimulationSystem
{
namespace
{
// Maps -1..1 onto -32767..32767, leaving out -32768, so a value and its negative get opposite
// codes.
constexpr float ORIENTATION_SCALE = 32767.0f;
constexpr float ORIENTATION_STEP = 3.0518509e-05f; // 1 / 32767
constexpr float FOV_SCALE = 10435.35f;             // 32767 / 3.14
constexpr float FOV_STEP = 9.582812e-05f;          // 3.14 / 32767

// Call sites name V to fix the width of the field in the block.
template <class V>
void put(CMemStream& stream, V value)
{
    streamPut(stream, value);
}

template <class V>
bool get(CMemStream& stream, V& value)
{
    return streamGet(stream, value);
}

} // namespace

// Each branch takes the root for a component that is large enough, so for a rotation matrix r is
// at least 1 and the division by it stays stable. The identity has t = 3, r = 2 and w = 1; a half
// turn about x, diag(1, -1, -1), has t = -1 and takes the second branch with r = 2 and x = 1.
void cameraQuaternion(const double R[3][3], float q[4])
{
    double x, y, z, w;
    const double t = R[0][0] + R[1][1] + R[2][2];
    if (t >= 0)
    {
        const double r = std::sqrt(t + 1), f = 0.5 / r;
        w = r / 2;
        x = (R[2][1] - R[1][2]) * f;
        y = (R[0][2] - R[2][0]) * f;
        z = (R[1][0] - R[0][1]) * f;
    }
    else if (R[1][1] <= R[0][0] && R[2][2] <= R[0][0])
    {
        const double r = std::sqrt(R[0][0] - R[1][1] - R[2][2] + 1), f = 0.5 / r;
        x = r / 2;
        y = (R[0][1] + R[1][0]) * f;
        z = (R[2][0] + R[0][2]) * f;
        w = (R[2][1] - R[1][2]) * f;
    }
    else if (R[2][2] <= R[1][1])
    {
        const double r = std::sqrt(R[1][1] - R[0][0] - R[2][2] + 1), f = 0.5 / r;
        y = r / 2;
        x = (R[0][1] + R[1][0]) * f;
        z = (R[1][2] + R[2][1]) * f;
        w = (R[0][2] - R[2][0]) * f;
    }
    else
    {
        const double r = std::sqrt(R[2][2] - R[0][0] - R[1][1] + 1), f = 0.5 / r;
        z = r / 2;
        x = (R[2][0] + R[0][2]) * f;
        y = (R[1][2] + R[2][1]) * f;
        w = (R[1][0] - R[0][1]) * f;
    }
    q[0] = static_cast<float>(x);
    q[1] = static_cast<float>(y);
    q[2] = static_cast<float>(z);
    q[3] = static_cast<float>(w);
}

// 0.5 scales to 16383.5 and is cut to 16383, which reads back as about 0.49998. NaN passes through
// the clamp and has to become 0 before the cast, which is undefined for it.
int16_t cameraOrientationCode(float component)
{
    const float scaled = std::clamp(component * ORIENTATION_SCALE, -32767.0f, 32767.0f);
    return static_cast<int16_t>(std::isnan(scaled) ? 0.0f : std::trunc(scaled));
}

float cameraOrientationValue(int16_t code)
{
    return static_cast<float>(code) * ORIENTATION_STEP;
}

// 1.0 gives 10435 and reads back as about 0.99997; 4.0 would give 41741, is held at 32767 and
// reads back as 3.14.
int16_t cameraFovCode(float fieldOfView)
{
    float c = fieldOfView * FOV_SCALE;
    if (std::isnan(c))
        c = 0;
    c = fieldOfView > 0 ? std::min(c, 32767.0f) : std::max(c, -32767.0f);
    return static_cast<int16_t>(std::trunc(c));
}

// The code is written signed, so it is read signed: a negative field of
// view comes back negative instead of as a wide angle near 6.28.
float cameraFovValue(int16_t code)
{
    return static_cast<float>(code) * FOV_STEP;
}

int32_t CCameraTracker::writeState(CMemStream& stream)
{
    static const SViewState none;
    const SViewState& s = m_pView ? m_pView->getViewState() : none;
    const int16_t fovCode = cameraFovCode(s.fieldOfView);
    double rotation[3][3];
    // Takes the upper left 3 x 3 of a matrix stored four values to a row.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rotation[i][j] = s.matrix[i * 4 + j];
    float q[4];
    cameraQuaternion(rotation, q);
    const int16_t codes[4] = {cameraOrientationCode(q[0]), cameraOrientationCode(q[1]), cameraOrientationCode(q[2]),
                              cameraOrientationCode(q[3])};
    uint32_t words[2];
    packCodePairs(codes, words);
    const bool firstPerson = m_pView && m_pView->isFirstPersonView();

    uint8_t flags = 0;
    // A comparison of bytes, at full double precision, although y is written as a float.
    if (std::memcmp(s.position, m_previous.position, sizeof s.position) != 0)
        flags |= CAMERA_POSITION;
    // Comparing packed codes leaves out turns too small to change a code.
    if (words[0] != m_lastQuatWords[0] || words[1] != m_lastQuatWords[1])
        flags |= CAMERA_ORIENTATION;
    if (fovCode != m_iLastFovCode)
        flags |= CAMERA_FOV;
    // This bit is the state itself, not a mark of change, so a first-person camera at rest still
    // writes one byte.
    if (firstPerson)
        flags |= CAMERA_FIRST_PERSON;
    if (flags)
    {
        put<uint8_t>(stream, flags);
        if (flags & CAMERA_POSITION)
        {
            put<double>(stream, s.position[0]);
            put<float>(stream, static_cast<float>(s.position[1]));
            put<double>(stream, s.position[2]);
        }
        if (flags & CAMERA_ORIENTATION)
        {
            put<uint32_t>(stream, words[0]);
            put<uint32_t>(stream, words[1]);
        }
        if (flags & CAMERA_FOV)
            put<int16_t>(stream, fovCode);
    }
    m_previous = s;
    m_lastQuatWords[0] = words[0];
    m_lastQuatWords[1] = words[1];
    m_iLastFovCode = fovCode;
    // The size of the whole stream; a block with every group takes 1 + 20 + 8 + 2 = 31 bytes.
    return static_cast<int32_t>(stream.GetSize());
}

// Groups are read in the order writeState puts them. A block cut short keeps the groups already
// applied and leaves the later ones as they were.
void CCameraTracker::readState(CMemStream& stream)
{
    uint8_t flags = 0;
    if (stream.GetSize() == 0 || !get(stream, flags))
        return;
    if (flags & CAMERA_POSITION)
    {
        // Read into locals first, so that a cut position group does not leave a mix of old and new
        // coordinates.
        double x = 0, z = 0;
        float y = 0;
        if (!get(stream, x) || !get(stream, y) || !get(stream, z))
            return;
        m_current.position[0] = x;
        m_current.position[1] = y;
        m_current.position[2] = z;
    }
    if (flags & CAMERA_ORIENTATION)
    {
        uint32_t words[2] = {};
        if (!get(stream, words[0]) || !get(stream, words[1]))
            return;
        for (int k = 0; k < 4; ++k)
            m_orientation[k] = cameraOrientationValue(codeOfPair(words, k));
    }
    if (flags & CAMERA_FOV)
    {
        int16_t code = 0;
        if (!get(stream, code))
            return;
        m_current.fieldOfView = cameraFovValue(code);
    }
    m_uFirstPerson = (flags & CAMERA_FIRST_PERSON) ? 1 : 0;
}

std::unique_ptr<CObjectTracker> CCameraRecorder::createTracker(int32_t id)
{
    return std::make_unique<CCameraTracker>(this, id, m_pView);
}

// The object comes first because the tracker takes its id. The caller owns the tracker.
std::unique_ptr<CObjectTracker> CCameraRecorder::createPlaybackObject()
{
    ISimulationHost* host = getFactory()->getHost();
    CGameObject* object = host ? host->createObject(TRACK_CAMERA_CONFIG, 0, SObjectAttr{}) : nullptr;
    auto tracker = std::make_unique<CCameraTracker>(this, object ? object->getGID() : -1, m_pView);
    if (auto* camera = dynamic_cast<CTrackCamera*>(object))
        camera->setTracker(tracker.get());
    return tracker;
}

// The camera's pointer is cleared before the tracker is destroyed.
void CCameraRecorder::removePlaybackObject(std::unique_ptr<CObjectTracker> tracker)
{
    removePlaybackOf<CTrackCamera>(getFactory()->getHost(), tracker.get(),
                                   [](CTrackCamera& camera) { camera.setTracker(nullptr); });
    tracker.reset();
}

// The cast relies on both create methods above making CCameraTracker objects; null stays null.
CCameraTracker* CCameraRecorder::getPlaybackTracker() const
{
    return static_cast<CCameraTracker*>(getPlayTracker(-1));
}
} // namespace SimulationSystem
