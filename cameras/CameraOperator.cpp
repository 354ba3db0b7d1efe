/*
 * Places a camera rig or moves it along a path, on mission commands or network state, and turns
 * the player's view to it. A command reaches the monitor first, which keeps it as a task when
 * completion is wanted and passes it to the body; propagateCommand then sets a placement, builds a
 * two-point glide or loads a path file. startPath puts the rig on the first point, and update
 * moves it through advancePath until the path is done. The monitor polls that done flag in
 * simulate and reports the finished task to the mission. All ways of moving share the current
 * position, orientation and field of view, while the base placement stays the frame in which path
 * files are read.
 */
#include "cameras/CameraOperator.h"

#include "world/DataPath.h"

#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/BytesAt.h"
#include "platform/common/CfgReader.h"
#include "platform/core/Print.h"
#include "platform/math/Transform.h"
#include "platform/net/NetPacket.h"
#include "platform/net/RecordFields.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// The mission command record: the kind, the completion-wanted byte and the
// data of a camera operator's commands.
constexpr size_t kRecordKind = 4;
constexpr size_t kRecordDone = 8;
// The fields from here on are packed without alignment, so they are read by offset with readAt and
// not through a struct.
constexpr size_t kRecordWanted = 20;
// Three doubles fill 21 to 45 and four floats 45 to 61. A path command has its file name from this
// offset on instead.
constexpr size_t kRecordPosition = 21;
constexpr size_t kRecordOrientation = 45;
constexpr size_t kRecordSpeed = 61;
constexpr size_t kRecordFov = 65;
// The type is read as a single byte, although the next field starts four bytes later.
constexpr size_t kRecordCameraType = 69;
constexpr size_t kRecordFirstId = 73;
constexpr size_t kRecordSecondId = 77;
constexpr size_t kRecordLock = 81;
constexpr size_t kRecordApply = 82;
// A glide at speed 0 would never end.
constexpr double kLeastSpeed = 0.000001;
// The rig keeps its field of view in degrees; the views take radians.
constexpr double kDegreesToRadians = 0.017453293;
// The state record has one flag for each of the coalitions 0 to 4; a rig's other coalition numbers
// are not sent.
constexpr int kCoalitionBytes = 5;

const uint8_t* bytesOf(const SScenarioMessage* message)
{
    return reinterpret_cast<const uint8_t*>(message);
}

// The state record's one list of fields, for its writer and its reader; the
// path goes as its bytes.
template <class State, class Field> void operatorStateFields(State& state, const Field& field)
{
    // Both directions use these offsets, so a change here changes the record for sender and
    // receiver alike. The path has the bytes from 4 up to 136, which is 132 at most with its
    // closing zero.
    field(0, state.mode);
    field(4, RecordFields::raw(state.pathFile));
    field(136, state.position);
    field(160, state.orientation);
    field(176, state.duration);
    field(180, state.speed);
    field(184, state.fov);
    field(188, state.cameraType);
    field(192, state.firstId);
    field(196, state.secondId);
    field(200, state.lock);
    field(201, state.apply);
    field(202, state.coalitions);
}
} // namespace

void SCameraOperatorState::write(uint8_t out[kSize]) const
{
    // Bytes that no field covers go out as zeros and not as leftovers of the caller's buffer.
    std::memset(out, 0, kSize);
    operatorStateFields(*this, RecordFields::SPacker{out});
}

SCameraOperatorState SCameraOperatorState::read(const uint8_t in[kSize])
{
    SCameraOperatorState state;
    operatorStateFields(state, RecordFields::SUnpacker{in});
    // The name always ends within its field.
    state.pathFile[sizeof state.pathFile - 1] = '\0';
    return state;
}

CCameraOperator::CCameraOperator(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CStaticBody(gid, networkType, owner, GOT_CAMERAOPERATOR)
{
}

CCameraOperator::~CCameraOperator() = default;

bool CCameraOperator::init(CFGREADER* config, const SObjectAttr& attributes)
{
    // When the base body fails, the rig's own fields are left untouched.
    if (!CStaticBody::init(config, attributes))
        return false;
    m_iMode = CAMERA_OPERATOR_PLACEMENT;
    m_iCameraType = 0;
    m_bLock = 0;
    m_bPlaying = 0;
    m_dFov = 90;
    m_dSpeed = 0;
    return true;
}

// Base and current position move together, because the points of a path file are placed relative
// to the base.
void CCameraOperator::setPosition(const double position[3])
{
    for (int i = 0; i < 3; ++i)
        m_BasePosition[i] = m_CurrentPosition[i] = position[i];
}

void CCameraOperator::setOrientation(const float angles[4])
{
    // Only the first three of the four values are used.
    setOrientationAngles(angles[0], angles[1], angles[2]);
}

void CCameraOperator::setOrientationAngles(float a0, float a1, float a2)
{
    // The angles are reordered and two change sign: (10, 20, 30) goes in as (-10, -30, 20).
    const Math::Rotation3<float> rotation = Math::Rotation3<float>::setEulerAngles(3, -a0, -a2, a1);
    for (int i = 0; i < 4; ++i)
        m_CurrentOrientation[i] = rotation.q[i];
}

void CCameraOperator::addCoalition(int32_t coalition)
{
    // A coalition added twice is stored twice, which changes neither hasCoalition nor the record's
    // flags.
    m_Coalitions.push_back(coalition);
}

bool CCameraOperator::hasCoalition(int32_t coalition) const
{
    return std::find(m_Coalitions.begin(), m_Coalitions.end(), coalition) != m_Coalitions.end();
}

void CCameraOperator::update(float dt)
{
    CStaticBody::update(dt);
    if (m_bPlaying)
        advancePath(dt);
}

void CCameraOperator::fillRootRenderState(SBodyRenderRecord& record)
{
    // Starts from a fresh state, so nothing the caller had in it remains; the record's other
    // members are not touched.
    record.m_State = SBodyState();
    for (int i = 0; i < 3; ++i)
    {
        record.m_State.m_Position[i] = m_CurrentPosition[i];
        record.m_State.m_Inertia[i] = 0;
    }
    for (int i = 0; i < 4; ++i)
        record.m_State.m_Orientation[i] = m_CurrentOrientation[i];
    record.m_State.m_PrevOrientation[3] = 0;
    record.m_State.m_fMass = 0;
}

// Runs the command at once, and a kind without a case is ignored. The monitor calls this for the
// commands it forwards.
void CCameraOperator::propagateCommand(const SScenarioMessage* command)
{
    if (!command)
        return;
    const uint8_t* bytes = bytesOf(command);
    switch (command->m_iMspmKind)
    {
    case MSPM_CMD_SET_CAMERA_PARAMETER:
    {
        m_iMode = CAMERA_OPERATOR_PLACEMENT;
        // The placement's orientation comes as (w, x, y, z).
        const float w = readAt<float>(bytes, kRecordOrientation);
        // The record's first float is w, so x, y and z are read from 4, 8 and 12 bytes further on;
        // the rig keeps w last, at index 3.
        for (int i = 0; i < 3; ++i)
            m_CurrentOrientation[i] = m_BaseOrientation[i] = readAt<float>(bytes, kRecordOrientation + 4 + 4 * i);
        m_CurrentOrientation[3] = m_BaseOrientation[3] = w;
        for (int i = 0; i < 3; ++i)
            m_BasePosition[i] = m_CurrentPosition[i] = readAt<double>(bytes, kRecordPosition + 8 * i);
        m_dSpeed = readAt<int16_t>(bytes, kRecordSpeed);
        m_dFov = readAt<float>(bytes, kRecordFov);
        m_iCameraType = bytes[kRecordCameraType];
        m_iFirstId = readAt<int32_t>(bytes, kRecordFirstId);
        m_iSecondId = readAt<int32_t>(bytes, kRecordSecondId);
        m_bLock = bytes[kRecordLock];
        m_bApply = bytes[kRecordApply];
        markStateChanged();
        // Without the apply byte the camera choice is only stored. A later glide or path command
        // then uses it, and those do not ask for this byte.
        if (m_bApply)
            applyCamera(m_iCameraType, m_iFirstId, m_iSecondId, m_bLock != 0);
        break;
    }
    case MSPM_CMD_WAYTO:
    {
        double position[3];
        float orientation[4];
        for (int i = 0; i < 3; ++i)
            position[i] = readAt<double>(bytes, kRecordPosition + 8 * i);
        // Here the four floats are taken in record order, without the reordering a placement
        // needs.
        for (int i = 0; i < 4; ++i)
            orientation[i] = readAt<float>(bytes, kRecordOrientation + 4 * i);
        // The glide leaves from where the rig is now. It must be built before startPath, which
        // reads the first point.
        moveTo(position, orientation, readAt<float>(bytes, kRecordSpeed), readAt<float>(bytes, kRecordFov));
        markStateChanged();
        startPath();
        // Comes after startPath, so the view gets the field of view of the path's first point.
        applyCamera(m_iCameraType, m_iFirstId, m_iSecondId, m_bLock != 0);
        break;
    }
    case MSPM_CMD_SET_CAMERA_PATH:
    {
        // Only the owner plays a path from a command; a replica follows
        // the owner's state.
        if (isNetReplica())
            break;
        const char* name = reinterpret_cast<const char*>(bytes + kRecordPosition);
        // The name need not end with a zero; the search for its end stops at the end of the
        // record.
        const size_t room = CCameraOperatorMonitor::kRecordSize - kRecordPosition;
        m_sPathFile.assign(name, strnlen(name, room));
        markStateChanged();
        // The points are worked out from the base placement and the rig's present field of view
        // and speed, so a placement has to come before the path that relies on it.
        loadPathFile(m_sPathFile.c_str());
        startPath();
        applyCamera(m_iCameraType, m_iFirstId, m_iSecondId, m_bLock != 0);
        break;
    }
    default:
        break;
    }
}

// Builds the record from the rig's mode: a glide is described by its end point, the other modes by
// the rig's current placement.
void CCameraOperator::getState(SCameraOperatorState& out) const
{
    out = SCameraOperatorState();
    out.mode = m_iMode;
    // A name that does not fit with its closing zero is left out whole and not cut short, since a
    // cut name would mean another file.
    if (m_iMode == CAMERA_OPERATOR_PATH_FILE && m_sPathFile.size() < sizeof out.pathFile)
        std::memcpy(out.pathFile, m_sPathFile.c_str(), m_sPathFile.size() + 1);
    if (m_iMode == CAMERA_OPERATOR_GLIDE && !m_Path.empty())
    {
        // The end point is enough, because the receiver glides from its own current position and
        // works out the duration again from distance and speed.
        const SCameraPathPoint& last = m_Path.back();
        for (int i = 0; i < 3; ++i)
            out.position[i] = last.position[i];
        for (int i = 0; i < 4; ++i)
            out.orientation[i] = static_cast<float>(last.orientation[i]);
        out.fov = last.fov;
        out.speed = last.speed;
        out.duration = last.duration;
    }
    else
    {
        for (int i = 0; i < 3; ++i)
            out.position[i] = m_CurrentPosition[i];
        for (int i = 0; i < 4; ++i)
            out.orientation[i] = m_CurrentOrientation[i];
        out.fov = static_cast<float>(m_dFov);
        out.speed = static_cast<float>(m_dSpeed);
    }
    out.cameraType = m_iCameraType;
    out.firstId = m_iFirstId;
    out.secondId = m_iSecondId;
    out.lock = m_bLock;
    out.apply = m_bApply;
    // The list becomes flags: coalitions 1 and 2 give 0, 1, 1, 0, 0.
    for (int c = 0; c < kCoalitionBytes; ++c)
        out.coalitions[c] = hasCoalition(c) ? 1 : 0;
}

void CCameraOperator::writeStaticState(CNetPacket* packet)
{
    if (!packet)
        return;
    // The base body's part goes first and readStaticState takes it first; the two orders must stay
    // the same.
    CStaticBody::writeStaticState(packet);
    SCameraOperatorState state;
    getState(state);
    uint8_t record[SCameraOperatorState::kSize];
    state.write(record);
    packet->add(sizeof record, record);
}

void CCameraOperator::readStaticState(CNetPacket* packet)
{
    // The whole length is checked before anything is read, so a packet that is too short leaves
    // the rig as it was.
    if (!packet || packet->remaining() < kStaticTransformSize + 1 + SCameraOperatorState::kSize)
        return;
    CStaticBody::readStaticState(packet);
    uint8_t record[SCameraOperatorState::kSize];
    if (!packet->take(sizeof record, record))
        return;
    const SCameraOperatorState state = SCameraOperatorState::read(record);
    switch (state.mode)
    {
    case CAMERA_OPERATOR_PLACEMENT:
        m_iCameraType = state.cameraType;
        m_iFirstId = state.firstId;
        m_iSecondId = state.secondId;
        m_bLock = state.lock;
        m_bApply = state.apply;
        for (int i = 0; i < 4; ++i)
            m_BaseOrientation[i] = m_CurrentOrientation[i] = state.orientation[i];
        for (int i = 0; i < 3; ++i)
            m_BasePosition[i] = m_CurrentPosition[i] = state.position[i];
        m_dSpeed = state.speed;
        m_dFov = state.fov;
        m_iMode = CAMERA_OPERATOR_PLACEMENT;
        // The list is rebuilt from the flags; without the clear each received state would add the
        // same coalitions again.
        m_Coalitions.clear();
        for (int c = 0; c < kCoalitionBytes; ++c)
            if (state.coalitions[c])
                m_Coalitions.push_back(c);
        if (m_bApply)
            applyCamera(m_iCameraType, m_iFirstId, m_iSecondId, m_bLock != 0);
        break;
    case CAMERA_OPERATOR_PATH_FILE:
        // Only the file's name travels. The points come from the receiver's own copy of the file,
        // in the frame of its own base placement.
        m_sPathFile = state.pathFile;
        loadPathFile(m_sPathFile.c_str());
        startPath();
        break;
    case CAMERA_OPERATOR_GLIDE:
        moveTo(state.position, state.orientation, state.speed, state.fov);
        startPath();
        break;
    default:
        break;
    }
}

void CCameraOperator::loadPathFile(const char* name)
{
    // Cleared before the name is checked, so a refused name leaves an empty path and not the old
    // one.
    m_Path.clear();
    if (!name || !isDataPath(name))
        return;
    CFGREADER reader(name, true, true);
    // The points keep the order of the "cam" blocks in the file; other blocks are skipped.
    for (int i = 0; i < reader.GetAllBlocks(); ++i)
        if (reader.GetBlockID(i, "cam") == 0)
            if (const CFGREADER* block = reader.GetBlock(i))
                readPathBlock(*block);
}

// Turns one block into a world-space point and appends it. Fields that are absent keep the
// defaults: position 0 in the local frame, and the rig's field of view and speed.
void CCameraOperator::readPathBlock(const CFGREADER& block)
{
    SCameraPathPoint point;
    double local[3] = {0, 0, 0};
    Math::Rotation3<double> rotation;
    // A point without its own field of view or speed keeps the rig's.
    point.fov = static_cast<float>(m_dFov);
    point.speed = static_cast<float>(m_dSpeed);
    for (int i = 0; i < block.GetAllVars(); ++i)
    {
        const CFGVARIABLE* variable = block.GetVar(i);
        if (!variable)
            continue;
        const float first = variable->apVal[0] ? variable->apVal[0]->F : 0.0f;
        // GetVarID returns 0 for a match. The "euler:4" values go straight into the quaternion,
        // despite the field's name.
        if (block.GetVarID(i, "x:1") == 0)
            local[0] = first;
        else if (block.GetVarID(i, "y:1") == 0)
            local[1] = first;
        else if (block.GetVarID(i, "z:1") == 0)
            local[2] = first;
        else if (block.GetVarID(i, "euler:4") == 0)
            for (int k = 0; k < 4; ++k)
                rotation.q[k] = variable->apVal[k]->F;
        else if (block.GetVarID(i, "fov:1") == 0)
            point.fov = first;
        else if (block.GetVarID(i, "speed:1") == 0)
            point.speed = first;
    }
    // The block is in the frame of the placement.
    const double x = m_BaseOrientation[0], y = m_BaseOrientation[1], z = m_BaseOrientation[2],
                 w = m_BaseOrientation[3];
    // Rotation matrix of the base quaternion, which is assumed to have unit length. The base (0,
    // 0, 0, 1) gives the identity, so the local position is then simply added to the base
    // position.
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    // The local position multiplies as a row vector: r[i][j] takes local axis i to world axis j.
    // With a base of z = w = 0.7071, the local point (1, 0, 0) lands at the base position plus (0,
    // -1, 0).
    for (int j = 0; j < 3; ++j)
        point.position[j] = local[0] * r[0][j] + local[1] * r[1][j] + local[2] * r[2][j] + m_BasePosition[j];
    const Math::Rotation3<double> base(Math::Vector<4, double>(x, y, z, w));
    const Math::Rotation3<double> world = rotation * base;
    for (int k = 0; k < 4; ++k)
        point.orientation[k] = world.q[k];
    // Points of a file are spaced evenly in time whatever their speed: the first costs nothing and
    // each later one a fixed step, so four points last three steps.
    point.duration = m_Path.empty() ? 0.0f : CAMERA_PATH_STEP;
    m_Path.push_back(point);
}

// Replaces the path with two points, the rig's present state and the goal. It only builds the
// path; the caller has to start it.
void CCameraOperator::moveTo(const double position[3], const float orientation[4], float speed, float fov)
{
    m_Path.clear();
    SCameraPathPoint from;
    for (int i = 0; i < 3; ++i)
        from.position[i] = m_CurrentPosition[i];
    for (int i = 0; i < 4; ++i)
        from.orientation[i] = m_CurrentOrientation[i];
    from.duration = 0;
    from.speed = static_cast<float>(m_dSpeed);
    from.fov = static_cast<float>(m_dFov);
    m_Path.push_back(from);

    const double pace = speed == 0.0f ? kLeastSpeed : speed;
    SCameraPathPoint to;
    double distance = 0;
    for (int i = 0; i < 3; ++i)
    {
        to.position[i] = position[i];
        distance += (position[i] - m_CurrentPosition[i]) * (position[i] - m_CurrentPosition[i]);
    }
    for (int i = 0; i < 4; ++i)
        to.orientation[i] = orientation[i];
    to.speed = speed;
    to.fov = fov;
    // Time is distance over speed: an offset of (3, 4, 0) at speed 2 takes 5 / 2 = 2.5. With no
    // distance the duration is 0, and the first advance ends the glide on its goal.
    to.duration = static_cast<float>(std::sqrt(distance) / pace);
    m_Path.push_back(to);
}

void CCameraOperator::startPath()
{
    if (m_bPlaying)
        return;
    m_dElapsed = 0;
    if (!m_Path.empty())
    {
        // The rig jumps to the first point at once, without waiting for the next update.
        setCurrentFromPoint(m_Path.front());
        pushFov();
    }
    // It takes two points to move between. An empty path or a single point counts as done at once,
    // so a task waiting for it can still complete.
    m_bPlaying = m_Path.size() >= 2 ? 1 : 0;
    m_bPathDone = m_bPlaying ? 0 : 1;
}

// The base placement and the rig's speed stay as they were.
void CCameraOperator::setCurrentFromPoint(const SCameraPathPoint& point)
{
    for (int i = 0; i < 3; ++i)
        m_CurrentPosition[i] = point.position[i];
    for (int i = 0; i < 4; ++i)
        m_CurrentOrientation[i] = static_cast<float>(point.orientation[i]);
    m_dFov = point.fov;
}

void CCameraOperator::advancePath(float dt)
{
    if (m_Path.size() < 2)
    {
        // The path was replaced by a shorter one while playing.
        if (!m_Path.empty())
            setCurrentFromPoint(m_Path.back());
        m_bPlaying = 0;
        m_bPathDone = 1;
        return;
    }
    m_dElapsed += dt;
    double total = 0;
    // The total is summed anew on each step, because the path can be replaced while it plays.
    for (const SCameraPathPoint& point : m_Path)
        total += point.duration;
    if (m_dElapsed >= total)
    {
        m_bPlaying = 0;
        m_bPathDone = 1;
        // Sets the last point itself, so a step that overshoots the end still stops exactly there.
        setCurrentFromPoint(m_Path.back());
    }
    else
    {
        // Finds the segment that holds the elapsed time. With durations 0, 2, 2 and 3 elapsed the
        // sums run 0, 2, 4, so the rig is between the points 1 and 2.
        float sum = 0;
        size_t i = 0;
        for (; i < m_Path.size(); ++i)
        {
            sum += m_Path[i].duration;
            if (sum >= m_dElapsed)
                break;
        }
        // Index 0 means no time has passed yet, and an index past the end can come from rounding
        // in the float sum; in both cases the rig keeps its place for this step.
        if (i > 0 && i < m_Path.size())
        {
            const SCameraPathPoint& a = m_Path[i - 1];
            const SCameraPathPoint& b = m_Path[i];
            // The share of the segment already covered; in the example above, 1 - (4 - 3) / 2 =
            // 0.5. The divisor is above zero, since the sum was still below the elapsed time
            // before this point was added.
            const double t = 1.0 - (sum - m_dElapsed) / b.duration;
            for (int k = 0; k < 3; ++k)
                m_CurrentPosition[k] = a.position[k] + (b.position[k] - a.position[k]) * t;
            // Slerp turns the rig evenly along the arc between the two orientations, which mixing
            // the components one by one would not do.
            const Math::Vector<4, double> q =
                Math::slerp(Math::Vector<4, double>(a.orientation[0], a.orientation[1], a.orientation[2],
                                                    a.orientation[3]),
                            Math::Vector<4, double>(b.orientation[0], b.orientation[1], b.orientation[2],
                                                    b.orientation[3]),
                            t);
            for (int k = 0; k < 4; ++k)
                m_CurrentOrientation[k] = static_cast<float>(q[k]);
            m_dFov = a.fov + (b.fov - a.fov) * t;
        }
    }
    pushFov();
}

ICameraRigViews* CCameraOperator::views() const
{
    return getOwner() ? getOwner()->getCameraRigViews() : nullptr;
}

void CCameraOperator::pushFov()
{
    ICameraRigViews* cameras = views();
    if (!cameras)
        return;
    // The field of view is pushed only while the current view has the type and both targets stored
    // here, so a moving rig does not change the zoom of another view the player has taken.
    if (cameras->getCurrentCameraType() == m_iCameraType && cameras->getTargetId() == m_iFirstId &&
        cameras->getSecondTargetId() == m_iSecondId)
        cameras->setFov(static_cast<float>(m_dFov * kDegreesToRadians));
}

void CCameraOperator::applyCamera(int32_t type, int32_t firstId, int32_t secondId, bool lock)
{
    ICameraRigViews* cameras = views();
    if (!cameras)
        return;
    // 90 degrees become about 1.5708 radians.
    const float fov = static_cast<float>(m_dFov * kDegreesToRadians);
    switch (type)
    {
    // Type 0 keeps the current view and the stored choice, and only the field of view below is
    // set.
    case 0:
        break;
    case 1:
    {
        // The given ids are not used: the view goes to the body the player looks out of. Without
        // one the method returns early and leaves even the field of view alone.
        const int32_t body = cameras->getPlayerViewBodyId();
        if (body < 0)
            return;
        cameras->selectView(1, body, -1, lock);
        // The body that was really chosen is stored, because pushFov compares these fields with
        // the current view.
        m_iCameraType = 1;
        m_iFirstId = body;
        m_iSecondId = -1;
        m_bLock = lock ? 1 : 0;
        break;
    }
    case CAMERA_OPERATOR_OWN_VIEW:
        // The player looks out of the rig through the cockpit camera.
        cameras->selectView(1, getGID(), 0, lock);
        m_iCameraType = CAMERA_OPERATOR_OWN_VIEW;
        m_iFirstId = getGID();
        m_iSecondId = -1;
        break;
    default:
        // Other types are passed on as given and remembered for pushFov and for later commands.
        cameras->selectView(type, firstId, secondId, lock);
        m_iCameraType = type;
        m_iFirstId = firstId;
        m_iSecondId = secondId;
        m_bLock = lock ? 1 : 0;
        break;
    }
    cameras->setFov(fov);
}

CCameraOperatorMonitor::~CCameraOperatorMonitor() = default;

void CCameraOperatorMonitor::onMissionCommand(int32_t sourceKey, const SScenarioMessage* message)
{
    CCommandMonitor::onMissionCommand(sourceKey, message);
    if (!message)
        return;
    const uint8_t* bytes = bytesOf(message);
    // Every command goes on channel 0; one that wants completion is the
    // channel's task.
    if (bytes[kRecordWanted] != 0)
    {
        // A new task takes the place of one still active on the channel, and the replaced one is
        // not reported.
        STaskChannel& channel = m_Channels[0];
        channel.activeKey = sourceKey;
        // Copies a full record whatever the command's kind, so the message must be at least
        // kRecordSize bytes long.
        std::memcpy(channel.task, bytes, kRecordSize);
        channel.completedKey = -1;
    }
    CPhysicsBody* owner = getOwnerBody();
    if (!owner)
        return;
    switch (message->m_iMspmKind)
    {
    case MSPM_CMD_WAYTO:
    case MSPM_CMD_SET_CAMERA_PARAMETER:
    case MSPM_CMD_JUMPTO:
    case MSPM_CMD_SET_CAMERA_PATH:
        owner->propagateCommand(message);
        break;
    default:
        break;
    }
}

// Steps the channels before it reports, so a task that finishes in this call is reported in this
// call.
void CCameraOperatorMonitor::simulate(float dt)
{
    CCommandMonitor::simulate(dt);
    for (int i = 0; i < kChannels; ++i)
        stepChannel(i);
    CPhysicsBody* owner = getOwnerBody();
    for (STaskChannel& channel : m_Channels)
    {
        // Without an owner there is nobody to report through, and a completed key stays until
        // there is one.
        if (!owner || channel.completedKey < 0)
            continue;
        owner->reportToMission(channel.completedKey, reinterpret_cast<const SScenarioMessage*>(channel.result));
        // Cleared after the report, so a completion is sent once.
        channel.completedKey = -1;
    }
}

void CCameraOperatorMonitor::stepChannel(int channel)
{
    const auto* camera = dynamic_cast<const CCameraOperator*>(getOwnerBody());
    // Waits until the rig's path is done. The cast also gives null when there is no owner body, or
    // one of another class.
    if (!camera || m_Channels[channel].activeKey == -1 || !camera->isPathDone())
        return;
    alignas(8) uint8_t result[kRecordSize] = {};
    writeAt(result, kRecordKind, MSPM_EVENT_MOVETO);
    result[kRecordDone] = 1;
    result[kRecordWanted] = 1;
    completeTask(channel, result);
}

// Ends the channel's active task. With a result the key moves to the completed slot, where
// simulate picks it up; with null the task ends without a report.
void CCameraOperatorMonitor::completeTask(int channel, const uint8_t* result)
{
    STaskChannel& slot = m_Channels[channel];
    if (slot.activeKey < 0)
        return;
    CGPrintf("Command Monitor %i: task completed\n", getGID());
    if (result)
    {
        slot.completedKey = slot.activeKey;
        std::memcpy(slot.result, result, kRecordSize);
        if (CPhysicsBody* owner = getOwnerBody())
            owner->setCommandValue(kCompletedKeyCommand + channel, static_cast<uint32_t>(slot.activeKey), 2);
    }
    else
        slot.completedKey = -1;
    // Cleared last, because the key is still needed above. The value -1 marks the channel as idle,
    // so stepChannel does not complete the same task again.
    slot.activeKey = -1;
}
} // namespace SimulationSystem
