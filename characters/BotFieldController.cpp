// The ground-crew controller: its controls, the task bits turned into
// them, and the way, angle and clearance queries of the tasks.
#include "characters/BotFieldController.h"

#include "characters/BotTypes.h"

#include "objects/Bot.h"
#include "objects/GridSearch.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Geometry3D.h"
#include "platform/math/Transform.h"

#include <cmath>
#include <numbers>

namespace SimulationSystem
{
namespace
{
// The control of each input bit, in bit order; -1: none (the spare bit).
constexpr int32_t kBitControls[BF_INPUT_BIT_COUNT] = {BC_GO_FORWARD, BC_GO_BACKWARD, BC_GO_LEFT, BC_GO_RIGHT,
                                                      BC_RUN,        -1,             BC_LIE};

// The segment query's object kinds.
constexpr uint32_t kWayMask = 28;
// Rays run at 0, 0.35 and 0.7 m above the given points.
constexpr double kRayLevel = 0.35; // m between the ray levels
constexpr int kRayLevels = 3;

// State bytes of a task control.
constexpr uint8_t kPressed = inputinterface::BUTTON_DOWN | (1 << inputinterface::BUTTON_PRESSES_SHIFT);
constexpr uint8_t kHeld = inputinterface::BUTTON_DOWN;
// Reported for the single tick after a bit drops; on the next tick the state is 0.
constexpr uint8_t kReleased = 1;

constexpr float kPi = std::numbers::pi_v<float>;

// Shifts by one turn at most, so the result lies within plus or minus pi only for input within
// three times that. A difference of 3.0 - (-3.0) = 6.0 becomes about -0.283.
float wrapOnce(float angle)
{
    if (angle > kPi)
        return angle - 2 * kPi;
    if (angle < -kPi)
        return angle + 2 * kPi;
    return angle;
}

using Math::dot;
} // namespace

// The task controls are listed in the bit order of kBitControls, because both arrays are indexed
// by the same bit. The unnamed sixth entry holds the place of the spare bit.
CBotFieldController::CBotFieldController(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CBotController(gid, owner, typeCode),
      m_HeadTranslation(inputinterface::CONTROL_STICK_AXIS, "BC_HEAD_TRANS", nullptr),
      m_TaskControls{{inputinterface::CONTROL_BUTTON, "BC_GO_FORWARD", nullptr},
                     {inputinterface::CONTROL_BUTTON, "BC_GO_BACKWARD", nullptr},
                     {inputinterface::CONTROL_BUTTON, "BC_GO_LEFT", nullptr},
                     {inputinterface::CONTROL_BUTTON, "BC_GO_RIGHT", nullptr},
                     {inputinterface::CONTROL_BUTTON, "BC_RUN", nullptr},
                     {inputinterface::CONTROL_BUTTON, "", nullptr},
                     {inputinterface::CONTROL_BUTTON, "BC_LIE", nullptr}}
{
    // Ground crew are driven by the machine, never by a player.
    setArtificial(true);
}

CBotFieldController::~CBotFieldController() = default;

bool CBotFieldController::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    m_iDefaultJob = reader ? CBFGlobalTask::jobFromName(reader->GetVarString("defaultjob", "")) : GTJ_NONE;
    // Created before the base init and kept even if that fails; uninit is where it is finished and
    // released.
    m_pGlobalTask = std::make_unique<CBFGlobalTask>(this);
    m_pGlobalTask->reset();
    const bool done = CBotController::init(reader, attributes);
    // Without an input buffer the base binds only its own values.
    if (done && !getInputBuffer())
        bindTaskControls();
    // Set again after the base init, so the controller ends up artificial whatever that call left
    // behind.
    setArtificial(true);
    return done;
}

bool CBotFieldController::uninit()
{
    // The task holds a pointer to this controller, so it is finished and destroyed before the base
    // is taken down. The test lets uninit run without a task.
    if (m_pGlobalTask)
    {
        m_pGlobalTask->finish();
        m_pGlobalTask.reset();
    }
    return CBotController::uninit();
}

// Reached from createInputs when there is an input buffer. Nothing is registered with it: the
// slots get this controller's own values, so the player's keys do not move the crew.
void CBotFieldController::registerControls(inputinterface::InputBuffer* buffer)
{
    CBotController::registerControls(buffer);
    bindTaskControls();
}

void CBotFieldController::bindTaskControls()
{
    auto& items = inputItems();
    // A table that has not been sized yet is left alone, as the writes below index it unchecked.
    if (items.size() < static_cast<size_t>(BOT_INPUT_TABLE_SIZE))
        return;
    items[BC_HEAD_TRANS_X] = &m_HeadTranslation;
    items[BC_HEAD_TRANS_Y] = &m_HeadTranslation;
    items[BC_HEAD_TRANS_Z] = &m_HeadTranslation;
    // The slots keep pointers to the controls, so applyTaskInputs only has to change the values.
    // The spare bit has no slot and is skipped.
    for (int bit = 0; bit < BF_INPUT_BIT_COUNT; ++bit)
        if (kBitControls[bit] >= 0)
            items[kBitControls[bit]] = &m_TaskControls[bit];
}

// Remembers the root body the person is attached to at the moment a nonzero type is set. Without a
// body or a parent the id is -1; type 0 leaves the earlier id in place.
void CBotFieldController::setCurrentType(int32_t typeCode)
{
    if (typeCode != 0)
    {
        m_iRootGid = -1;
        if (CBot* bot = getControlledBody(); bot && bot->getParent())
            m_iRootGid = bot->getRootBody()->getGID();
    }
    CController::setCurrentType(typeCode);
}

void CBotFieldController::control(float timeStep)
{
    // The tasks step first, so the inputs collected next reflect this tick's decisions.
    if (m_pGlobalTask)
        m_pGlobalTask->tick(timeStep);
    applyTaskInputs();
    // Tasks that ended during the tick may have been inside their own step.
    if (m_pGlobalTask)
        m_pGlobalTask->releaseFinishedTasks();
}

// Turns level bits into button states by comparing them with the previous tick. A bit set for two
// ticks gives kPressed, kHeld, then kReleased, then 0. Without a global task all bits read 0, so
// anything held is released.
void CBotFieldController::applyTaskInputs()
{
    int32_t bits = 0, mask = 0;
    if (m_pGlobalTask)
        m_pGlobalTask->getInputs(bits, mask);
    // A bit counts only if the mask has it too: bits 17 (forward and run) with mask 1 leave
    // forward alone.
    const int32_t active = bits & mask;
    for (int bit = 0; bit < BF_INPUT_BIT_COUNT; ++bit)
    {
        const bool now = (active >> bit) & 1;
        const bool before = (m_iLastInputBits >> bit) & 1;
        const uint8_t state = now ? (before ? kHeld : kPressed) : (before ? kReleased : 0);
        m_TaskControls[bit].setValue(static_cast<char>(state));
    }
    // Stored after the loop, which still needs the old bits to tell a press from a hold.
    m_iLastInputBits = active;
}

uint8_t CBotFieldController::getTaskControlState(int bitIndex) const
{
    if (bitIndex < 0 || bitIndex >= BF_INPUT_BIT_COUNT)
        return 0;
    return static_cast<uint8_t>(m_TaskControls[bitIndex].getValue());
}

// Returns the first three values of the world transform, a pointer into the person's own data.
// Without a person it points to a static zero vector, so callers need no null test.
const double* CBotFieldController::getBotForward() const
{
    static const double kNone[3] = {0, 0, 0};
    const CBot* bot = getControlledBody();
    return bot ? bot->getWorldTransform() : kNone;
}

// Casts six segments along the way, a left and a right one at each of three heights, and reports
// whether none meets a surface facing it. nearestHit may be null; it is written only when
// something blocks the way.
bool CBotFieldController::isWayClear(const double from[3], const double to[3], float startWidth, float endWidth,
                                     double* nearestHit) const
{
    // Only a host with a spatial grid answers the segment query.
    auto* grid = dynamic_cast<IGridSearch*>(getOwner());
    // With no grid to ask, the way counts as clear.
    if (!grid)
        return true;
    // The horizontal normal of the way: from (0,0,0) to (0,0,10) it is (-1,0,0) once scaled. If
    // both points share x and z it stays zero, and the two sides fall together.
    double n[3] = {-(to[2] - from[2]), 0, to[0] - from[0]};
    const double length = std::sqrt(n[0] * n[0] + n[2] * n[2]);
    if (length > 0)
        n[0] /= length, n[2] /= length;
    const CBot* bot = getControlledBody();
    const int32_t self = bot ? bot->getGID() : -1;
    bool clear = true;
    double best = 1e10;
    for (int level = 0; level < kRayLevels; ++level)
        for (const double side : {-0.5, 0.5})
        {
            const double up = kRayLevel * level;
            const double a = startWidth * 0.5 * side, b = endWidth * 0.5 * side;
            const double start[3] = {from[0] + n[0] * a, from[1] + up, from[2] + n[2] * a};
            const double end[3] = {to[0] + n[0] * b, to[1] + up, to[2] + n[2] * b};
            double hit[3] = {0, 0, 0};
            float normal[3] = {0, 0, 0};
            if (!grid->findObjectOnSegment(start, end, hit, normal, kWayMask, self))
                continue;
            const double ray[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
            const double facing[3] = {normal[0], normal[1], normal[2]};
            if (dot(ray, facing) >= 0)
                continue; // a surface seen from behind
            clear = false;
            // Without nearestHit the first blocking surface settles the answer; otherwise all six
            // segments are tried to find the closest.
            if (!nearestHit)
                return false;
            // Measured from the start of this segment, not from the point the caller gave.
            const double distance = Math::distance3(start, hit);
            if (distance < best)
            {
                best = distance;
                std::copy(hit, hit + 3, nearestHit);
            }
        }
    return clear;
}

// Signed horizontal angle in radians from the person's facing to the point; height is ignored. A
// sign of -1 measures from the back, so a point straight behind gives about 0. Without a person
// the origin and a zero direction are used.
float CBotFieldController::angleToPoint(const double point[3], float sign) const
{
    double at[3] = {0, 0, 0};
    if (const CBot* bot = getControlledBody())
        std::copy(bot->getPosition(), bot->getPosition() + 3, at);
    const double* forward = getBotForward();
    const float toPoint = _3DMath::Get2DAngle(static_cast<float>(point[2] - at[2]), static_cast<float>(point[0] - at[0]));
    const float facing = _3DMath::Get2DAngle(static_cast<float>(sign * forward[2]), static_cast<float>(sign * forward[0]));
    return wrapOnce(toPoint - facing);
}

// The heading must follow the same convention as Get2DAngle called with z first and x second, or
// the difference means nothing.
float CBotFieldController::angleToHeading(float heading, float sign) const
{
    const double* forward = getBotForward();
    const float facing = _3DMath::Get2DAngle(static_cast<float>(sign * forward[2]), static_cast<float>(sign * forward[0]));
    return wrapOnce(heading - facing);
}

// Distance from the point to the path the body's centre covers in lookAhead seconds, less the
// body's radius. With the centre at the origin, velocity (2,0,0), lookAhead 3 and radius 1, the
// path is 6 long: point (4,0,3) gives 2, (10,0,3) gives 4 and (-4,0,3) gives 4. The result is
// negative when the point comes inside the radius.
float CBotFieldController::getClearance(const CPhysicsBody& body, const double point[3], float lookAhead,
                                        double direction[3]) const
{
    const auto velocity = body.getAbsVelocity();
    const double v[3] = {velocity[0], velocity[1], velocity[2]};
    const double* c = body.getPosition();
    const double speed = std::sqrt(dot(v, v));
    const double sweep = speed * lookAhead;
    const double r[3] = {point[0] - c[0], point[1] - c[1], point[2] - c[2]};
    double away[3] = {r[0], r[1], r[2]};
    double length = std::sqrt(dot(r, r));
    // A body that hardly moves is treated as standing, which also avoids dividing by a zero speed.
    if (sweep > 0.001)
    {
        const double u[3] = {v[0] / speed, v[1] / speed, v[2] / speed};
        const double w = dot(u, r);
        // Beyond the end of the path the distance runs from its end point; a point behind the
        // start keeps the plain distance from the centre.
        if (w > sweep)
        {
            for (int k = 0; k < 3; ++k)
                away[k] = point[k] - (c[k] + u[k] * sweep);
            length = std::sqrt(dot(away, away));
        }
        else if (w >= 0)
        {
            for (int k = 0; k < 3; ++k)
                away[k] = r[k] - u[k] * w;
            // Rounding can push the difference just below 0 for a point on the path, hence the
            // floor before the root.
            length = std::sqrt(std::max(dot(r, r) - w * w, 0.0));
        }
    }
    // direction is a unit vector from the nearest place on the path to the point; if the two
    // coincide it is left zero instead of being divided by 0.
    if (length > 0)
        for (int k = 0; k < 3; ++k)
            direction[k] = away[k] / length;
    else
        std::copy(away, away + 3, direction);
    return static_cast<float>(length) - body.getRadius(false);
}
} // namespace SimulationSystem
