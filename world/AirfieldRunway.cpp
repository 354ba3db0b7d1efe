// The airfield's runway frame, the tower's clearance checks and its radio
// dialogue, the take-off directions and point, the landing queue and the
// debug drawing of the runway box and the approach funnel.
#include "world/Airfield.h"
#include "world/WorldHost.h"

#include "objects/BodyReplication.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace SimulationSystem
{
namespace
{
constexpr double kNearDistance = 5000;
constexpr double kNearHeight = 250;
// Compared with a squared speed, which spares a square root.
constexpr double kFastSpeed2 = 400; // (20 m/s)^2
constexpr float kPhraseHealth = 0.5f;
constexpr size_t kPointRecordSize = 32;

double length2(double x, double y) { return std::sqrt(x * x + y * y); }

// Heron's formula from the three side lengths.
double triangle(const double a[2], const double b[2], const double c[2])
{
    const double x = length2(a[0] - b[0], a[1] - b[1]), y = length2(b[0] - c[0], b[1] - c[1]),
                 z = length2(c[0] - a[0], c[1] - a[1]);
    const double s = (x + y + z) / 2;
    // For points almost on one line, rounding can make the product slightly negative; the clamp
    // keeps the square root from giving NaN.
    return std::sqrt(std::max(0.0, s * (s - x) * (s - y) * (s - z)));
}

bool occupies(int32_t type)
{
    return type == GOT_PLANE || type == GOT_VEHICLE || type == GOT_TANK || type == GOT_PHYS_PLATFORM;
}
} // namespace

// Whether p lies in the quadrilateral a-b-d-c with a = (0, 0) and b = (L, 0)
// on the axis and c = (0, y1), d = (L, y2) on one side.
bool isPointInQuad(const double a[2], const double c[2], const double d[2], const double b[2], const double p[2])
{
    // The area q of the trapezium is compared with the four triangles that p forms with its sides;
    // they add up to q only when p is inside. With L = 100, y1 = 10 and y2 = 30, q is 2000. The
    // point (50, 5) gives 250 + 250 + 750 + 750 = 2000, but (50, -5) gives 2500 and is outside.
    const double ab = length2(a[0] - b[0], a[1] - b[1]);
    const double q = (ab * length2(b[0] - d[0], b[1] - d[1]) + ab * length2(a[0] - c[0], a[1] - c[1])) / 2;
    const double sum = triangle(a, c, p) + triangle(a, b, p) + triangle(b, d, p) + triangle(c, d, p);
    // The tolerance is an area, so it absorbs rounding and also lets in points a little beyond an
    // edge.
    return std::fabs(q - sum) < 1;
}

// Yields the origin and heading of the runway frame in the airfield's local coordinates. Without
// usable runway points both stay zero.
void CAirfield::getRunwayStart(double origin[3], float& heading) const
{
    origin[0] = origin[1] = origin[2] = 0;
    heading = 0;
    const MissionManagerSpace::MAirfield* airfield = missionAirfield();
    if (!airfield || m_vRunway.empty() || !airfield->checkVPP())
        return;
    for (size_t i = 0; i + 1 < m_vRunway.size(); ++i)
    {
        const auto& a = m_vRunway[i];
        const auto& b = m_vRunway[i + 1];
        if (a.type != RUNWAY_POINT_TYPE || b.type != RUNWAY_POINT_TYPE)
            continue;
        origin[0] = a.x;
        origin[1] = a.y;
        origin[2] = a.z;
        // The half turn makes the axis point from b back to a. The runway therefore lies at
        // negative distances and the approach side at positive ones: with a at x = 0 and b at x =
        // 100, a body at x = 50 is at -50 and one at x = -300 is at 300.
        heading = std::atan2(static_cast<float>(b.z - a.z), static_cast<float>(b.x - a.x)) + Math::kPiF;
    }
}

// Converts a world position into distance along the axis, offset to the side and height above the
// runway's start. The distance is written to both outputs, so each is a complete point of a plane
// figure.
void CAirfield::toRunwayFrame(const double world[3], double alongLateral[2], double alongHeight[2]) const
{
    const double* m = getStaticTransform().matrix;
    const double d[3] = {world[0] - m[12], world[1] - m[13], world[2] - m[14]};
    double local[3];
    // Multiplying by the rows undoes the rotation without inverting the matrix, which holds as
    // long as the rows are perpendicular unit vectors.
    for (int r = 0; r < 3; ++r)
        local[r] = d[0] * m[r * 4 + 0] + d[1] * m[r * 4 + 1] + d[2] * m[r * 4 + 2];
    double origin[3];
    float heading = 0;
    getRunwayStart(origin, heading);
    const double lx = local[0] - origin[0], ly = local[1] - origin[1], lz = local[2] - origin[2];
    const float s = std::sin(-heading), c = std::cos(-heading);
    const double along = lx * c - lz * s;
    alongLateral[0] = along;
    alongLateral[1] = -(lx * s + lz * c);
    alongHeight[0] = along;
    alongHeight[1] = ly;
}

// Coarse filter ahead of the frame conversion. The height limit works only upwards: a body 300
// above the airfield is ignored even when close by, while one below it still counts.
bool CAirfield::isNearAirfield(const double position[3]) const
{
    const double* m = getStaticTransform().matrix;
    const double dx = position[0] - m[12], dy = position[1] - m[13], dz = position[2] - m[14];
    return std::sqrt(dx * dx + dy * dy + dz * dz) < kNearDistance && dy < kNearHeight;
}

// Shared search of the clearance checks: it runs test on nearby bodies of the occupying types, in
// runway coordinates, and stops at the first hit. The airfield and the requester are left out, so
// nobody blocks his own request. Without an owner there are no candidates.
template <class Test> bool CAirfield::anyCandidate(int32_t requesterId, Test test) const
{
    const CQuickVector<CPhysicsBody*>* bodies = getOwner() ? getOwner()->getBodyList() : nullptr;
    for (int i = 0; bodies && i < bodies->size(); ++i)
    {
        CPhysicsBody* body = (*bodies)[i];
        if (!body || body == this || body->getGID() == requesterId || !occupies(body->getType()) ||
            !isNearAirfield(body->getPosition()))
            continue;
        double lateral[2], height[2];
        toRunwayFrame(body->getPosition(), lateral, height);
        if (test(*body, lateral[0], lateral[1], height[1]))
            return true;
    }
    return false;
}

// The funnel starts with the runway's cross-section at distance 0 and changes evenly to the far
// one at length. Side and height are tested as two separate plane figures, and both must contain
// the point.
bool CAirfield::inFunnel(double along, double lateral, double height, double length, double farHalfWidth,
                         double farHalfHeight) const
{
    auto half = [&](double nearHalf, double farHalf, double y) {
        const double a[2] = {0, 0}, b[2] = {length, 0}, p[2] = {along, y};
        const double upperC[2] = {0, nearHalf}, upperD[2] = {length, farHalf};
        // The quadrilateral test covers one side of the axis only, hence an upper and a mirrored
        // lower half.
        const double lowerC[2] = {0, -nearHalf}, lowerD[2] = {length, -farHalf};
        return isPointInQuad(a, upperC, upperD, b, p) || isPointInQuad(a, lowerC, lowerD, b, p);
    };
    return half(m_fW1 / 2, farHalfWidth, lateral) && half(m_fH1, farHalfHeight, height);
}

// The box reaches from the runway's far end at -m_fL1 up to end. Callers move end to test only a
// part of it.
bool CAirfield::inRunwayBox(double along, double lateral, double height, double end) const
{
    return -m_fL1 < along && along < end && -m_fH1 < height && height < m_fH1 && -m_fW1 / 2 < lateral &&
           lateral < m_fW1 / 2;
}

bool CAirfield::isApproachClear(int32_t requesterId) const
{
    if (m_vRunway.empty())
        return true;
    return !anyCandidate(requesterId, [&](CPhysicsBody&, double along, double lateral, double height) {
        return inFunnel(along, lateral, height, m_fL2, m_fW2 / 2, m_fH2);
    });
}

bool CAirfield::isRunwayClear(int32_t requesterId) const
{
    if (m_vRunway.empty())
        return true;
    return !anyCandidate(requesterId, [&](CPhysicsBody&, double along, double lateral, double height) {
        return inRunwayBox(along, lateral, height, 0);
    });
}

// Checks the stretch of runway ahead of the requester, from its own position to the far end;
// bodies behind it do not matter.
bool CAirfield::isTakeoffPathClear(int32_t requesterId, const double position[3]) const
{
    if (m_vRunway.empty())
        return true;
    double lateral[2], height[2];
    toRunwayFrame(position, lateral, height);
    const double start = lateral[0];
    // At or beyond the far end there is no runway left ahead that could be occupied.
    if (start <= -m_fL1)
        return true;
    return !anyCandidate(requesterId, [&](CPhysicsBody& body, double along, double side, double up) {
        if (body.getType() == GOT_PLANE)
        {
            const TVec3f v = body.getAbsVelocity();
            const double speed2 = double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2];
            const double* at = body.getPosition();
            const double away[3] = {at[0] - position[0], at[1] - position[1], at[2] - position[2]};
            const double dot = v[0] * away[0] + v[1] * away[1] + v[2] * away[2];
            // A plane that is faster than 20 m/s and moving away no longer blocks. At 25 m/s the
            // square is 625 and passes; at exactly 20 it is 400 and the plane still counts.
            if (speed2 > kFastSpeed2 && dot > 0)
                return false;
        }
        return inRunwayBox(along, side, up, start);
    });
}

// Checks the funnel between the runway and the requester. If the requester is not inside the
// funnel, its full length is checked.
bool CAirfield::isLandingPathClear(int32_t requesterId, const double position[3]) const
{
    if (m_vRunway.empty())
        return true;
    double lateral[2], height[2];
    toRunwayFrame(position, lateral, height);
    double length = m_fL2, farHeight = m_fH2, farWidth = m_fW2;
    const double along = lateral[0];
    if (along > 0 && along < m_fL2 && inFunnel(along, lateral[1], height[1], m_fL2, m_fW2 / 2, m_fH2))
    {
        // The funnel is cut off at the requester, so traffic behind it does not forbid the
        // landing. The far height and width must shrink with it to keep the same slopes.
        length = along;
        // A funnel whose two heights (or widths) are equal keeps them along its length.
        if (m_fH2 != m_fH1)
        {
            // ch is the distance from the runway end back to where the sloping sides would meet.
            // With heights 10 and 30 over 1000 it is 500; cut at 500, the far height becomes 30 *
            // 1000 / 1500 = 20, halfway between the two.
            const double ch = m_fH1 * m_fL2 / (m_fH2 - m_fH1);
            farHeight = m_fH2 * (ch + length) / (m_fL2 + ch);
        }
        if (m_fW2 != m_fW1)
        {
            const double cw = m_fW1 * m_fL2 / (m_fW2 - m_fW1);
            farWidth = m_fW2 * (cw + length) / (m_fL2 + cw);
        }
    }
    return !anyCandidate(requesterId, [&](CPhysicsBody&, double a, double side, double up) {
        return inFunnel(a, side, up, length, farWidth / 2, farHeight);
    });
}

// An airfield whose stored health is below one half stays silent. Only the phrase is dropped; the
// replies of receiveCustomMessage are sent regardless.
void CAirfield::sendPhrase(const char* key, int32_t addressee) const
{
    if (getStoredHealth() < kPhraseHealth)
        return;
    if (IWorldHost* world = worldHostOf(getOwner()))
        world->sendRadioPhrase(key, getGID(), addressee);
}

// Answers tower requests: a reply of the same kind goes back to the sender, and in most cases a
// radio phrase goes with it. The base class sees the message first, including kinds that are not
// handled here.
void CAirfield::receiveCustomMessage(int32_t senderId, const SObjectMessage* message)
{
    CStaticBlock::receiveCustomMessage(senderId, message);
    if (!message)
        return;
    const uint32_t kind = message->m_uKind;
    if (kind < TOWER_TAXI || kind > TOWER_LANDING_CONFIRM)
        return;
    auto* sender = getOwner() ? dynamic_cast<CPhysicsBody*>(getOwner()->getObjectByGID(senderId)) : nullptr;
    // Clearance checks and phrases use the root body's id, so a request sent by an attached part
    // is treated as coming from the whole object.
    const int32_t requester = sender ? sender->getRootBody()->getGID() : -1;
    const double origin[3] = {0, 0, 0};
    const double* at = sender ? sender->getPosition() : origin;
    SObjectMessage reply;
    reply.m_uKind = kind;
    // An approval is spoken whenever it is given. A refusal hands the request's second parameter
    // back and is spoken only if that was 0, so a request with 1 there is refused without a
    // phrase.
    auto decide = [&](bool approved, const char* yes, const char* no) {
        reply.m_iParam1 = approved ? 1 : 0;
        reply.m_iParam2 = approved ? 0 : message->m_iParam2;
        if (reply.m_iParam2 == 0)
            sendPhrase(approved ? yes : no, requester);
    };
    auto always = [&](const char* phrase) {
        reply.m_iParam1 = 1;
        reply.m_iParam2 = message->m_iParam2;
        sendPhrase(phrase, requester);
    };
    // Declared outside the switch because the reply only points at this storage, which has to live
    // until sendMessage at the end.
    std::vector<uint8_t> points;
    switch (kind)
    {
    case TOWER_TAXI:
        decide(isApproachClear(requester) || isRunwayClear(requester), "tf_taxi_approved", "tf_taxi_takeoff_denied");
        break;
    case TOWER_TAKEOFF:
        decide(isTakeoffPathClear(requester, at), "tf_takeoff_approved", "tf_taxi_takeoff_denied");
        break;
    case TOWER_MISSION_START:
        always("tf_mission_approved");
        break;
    case TOWER_RETURN_TO_BASE:
        // This request is answered by the phrase alone; no reply message follows.
        sendPhrase("tf_rtb_confirm", requester);
        return;
    case TOWER_APPROACH:
        always("tf_appr_confirm");
        break;
    case TOWER_LANDING:
        decide(isRunwayClear(requester) && isLandingPathClear(requester, at), "tf_land_approved", "tf_land_denied");
        break;
    case TOWER_RUNWAY_POINTS:
    {
        // A record holds three doubles for the world position in bytes 0 to 23 and the point's
        // type from byte 24. Three points make 96 bytes, the second starting at 32. Bytes that are
        // not written stay zero from resize.
        points.resize(kPointRecordSize * m_vRunway.size());
        for (size_t i = 0; i < m_vRunway.size(); ++i)
        {
            const auto& p = m_vRunway[i];
            double world[3];
            toWorld(p, world);
            std::memcpy(points.data() + kPointRecordSize * i, world, sizeof world);
            std::memcpy(points.data() + kPointRecordSize * i + 24, &p.type, sizeof p.type);
        }
        reply.m_iParam1 = static_cast<int32_t>(m_vRunway.size());
        reply.m_iParam2 = 0;
        reply.m_uLength = static_cast<uint32_t>(points.size());
        reply.m_pData = points.empty() ? nullptr : points.data();
        break;
    }
    case TOWER_LANDING_CONFIRM:
        always("tf_land_confirm");
        break;
    default:
        return;
    }
    if (sender)
        sendMessage(sender, reply);
}

// Applies the airfield's matrix to a local point: rows 0 to 2 are the axes and elements 12 to 14
// the position.
void CAirfield::toWorld(const MissionManagerSpace::MAirfield::VPPPoint& point, double world[3]) const
{
    const double* m = getStaticTransform().matrix;
    for (int k = 0; k < 3; ++k)
        world[k] = m[12 + k] + point.x * m[0 + k] + point.y * m[4 + k] + point.z * m[8 + k];
}

// The airfield's first axis at unit length. A degenerate matrix gives a zero vector instead of a
// division by zero.
void CAirfield::getRunwayDirection(float out[3]) const
{
    const double* m = getStaticTransform().matrix;
    const double length = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    for (int k = 0; k < 3; ++k)
        out[k] = length > 0 ? static_cast<float>(m[k] / length) : 0.0f;
}

void CAirfield::getTakeoffDirection(float out[3]) const
{
    float d[3];
    getRunwayDirection(d);
    // m_fTakeoffDoy is an angle in degrees, turned about the vertical: at 90 the direction (1, 0,
    // 0) becomes (0, 0, 1). The y component is kept.
    const double alpha = m_fTakeoffDoy * Math::kPi / 180.0;
    const double c = std::cos(alpha), s = std::sin(alpha);
    const double turned[3] = {d[0] * c - d[2] * s, d[1], d[0] * s + d[2] * c};
    const double length = std::sqrt(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2]);
    for (int k = 0; k < 3; ++k)
        out[k] = length > 0 ? static_cast<float>(turned[k] / length) : 0.0f;
}

void CAirfield::getTakeoffPoint(double out[3]) const
{
    const double* m = getStaticTransform().matrix;
    // The axes are normalised first, so a scaled matrix does not stretch the two offsets.
    const double x = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    const double z = std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]);
    for (int k = 0; k < 3; ++k)
        out[k] = m[12 + k] + (x > 0 ? m[k] / x : 0) * m_fTakeoffDx + (z > 0 ? m[8 + k] / z : 0) * m_fTakeoffDz;
}

// Hands out a pointer to the internal array, not a copy. Only the first m_iLandingCount ids are
// part of the queue, and later pushes change what the pointer shows.
int32_t CAirfield::getLandingQueue(const int32_t** ids) const
{
    if (ids)
        *ids = m_LandingQueue.data();
    return m_iLandingCount;
}

// Puts an id ahead of the others: 4 pushed onto 7, 9 gives 4, 7, 9. A full queue or an id that is
// already waiting is refused and nothing changes.
bool CAirfield::pushLandingQueueFront(int32_t id)
{
    const auto end = m_LandingQueue.begin() + m_iLandingCount;
    if (m_iLandingCount >= kLandingQueueSize || std::find(m_LandingQueue.begin(), end, id) != end)
        return false;
    // The ranges overlap and move to the right, so copying has to start from the back. The size
    // test above guarantees room for the extra element.
    std::copy_backward(m_LandingQueue.begin(), end, end + 1);
    m_LandingQueue[0] = id;
    ++m_iLandingCount;
    return true;
}

bool CAirfield::pushLandingQueueBack(int32_t id)
{
    const auto end = m_LandingQueue.begin() + m_iLandingCount;
    if (m_iLandingCount >= kLandingQueueSize || std::find(m_LandingQueue.begin(), end, id) != end)
        return false;
    m_LandingQueue[static_cast<size_t>(m_iLandingCount++)] = id;
    return true;
}

// Changes the count only; the ids in the array stay as they are.
void CAirfield::setLandingQueueSize(int32_t n) { m_iLandingCount = std::clamp(n, 0, kLandingQueueSize); }

// Returns true for the first call in a body tick and false for further ones, so work on the queue
// can be limited to once per tick.
bool CAirfield::beginLandingQueueTick()
{
    if (m_iLandingQueueTick == getBodyTicks())
        return false;
    m_iLandingQueueTick = getBodyTicks();
    return true;
}

void CAirfield::drawDebug() const
{
    ISimulationHost* host = getOwner();
    if (!m_bDebug || m_vRunway.empty() || !host)
        return;
    const double* m = getStaticTransform().matrix;
    double origin[3];
    float heading = 0;
    getRunwayStart(origin, heading);
    const double c = std::cos(heading), s = std::sin(heading);
    // A point of the runway frame (along, lateral, height) in the world.
    auto world = [&](double along, double lateral, double height, double out[3]) {
        // Inverse of the turn in toRunwayFrame, so the drawn shapes match the volumes the
        // clearance checks use.
        const double local[3] = {origin[0] + along * c + lateral * s, origin[1] + height,
                                 origin[2] + along * s - lateral * c};
        for (int k = 0; k < 3; ++k)
            out[k] = m[12 + k] + local[0] * m[k] + local[1] * m[4 + k] + local[2] * m[8 + k];
    };
    const float white[4] = {1, 1, 1, 1}, yellow[4] = {1, 1, 0, 1};
    auto line = [&](const double a[3], const double b[3], const float* colour) { host->drawOutlineLine(a, b, colour); };
    // The runway box and the two ends of the funnel, as rectangles joined edge to edge.
    auto box = [&](double along0, double half0, double up0, double along1, double half1, double up1) {
        double p[8][3];
        for (int i = 0; i < 8; ++i)
        {
            // The bits of i choose the corner: bit 0 the side, bit 1 up or down, bit 2 the far
            // end. Corner 5 is therefore far, on the positive side and below.
            const bool far = i & 4;
            world(far ? along1 : along0, ((i & 1) ? 1 : -1) * (far ? half1 : half0),
                  ((i & 2) ? 1 : -1) * (far ? up1 : up0), p[i]);
        }
        // Four edges of the near rectangle, four of the far one, then the four that join them.
        const int edges[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                                  {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (const auto& e : edges)
            line(p[e[0]], p[e[1]], white);
    };
    box(-m_fL1, m_fW1 / 2, m_fH1, 0, m_fW1 / 2, m_fH1);
    box(0, m_fW1 / 2, m_fH1, m_fL2, m_fW2 / 2, m_fH2);
    double a[3], b[3];
    world(0, 0, 0, a);
    world(m_fL2, 0, 0, b);
    line(a, b, white);
    for (size_t i = 0; i + 1 < m_vRunway.size(); ++i)
    {
        for (int k = 0; k < 3; ++k)
        {
            a[k] = m[12 + k] + m_vRunway[i].x * m[k] + m_vRunway[i].y * m[4 + k] + m_vRunway[i].z * m[8 + k];
            b[k] = m[12 + k] + m_vRunway[i + 1].x * m[k] + m_vRunway[i + 1].y * m[4 + k] +
                   m_vRunway[i + 1].z * m[8 + k];
        }
        line(a, b, yellow);
    }
    for (const auto& point : m_vSpawnPoints)
    {
        // The direction is drawn from the spawn point at twice its length.
        for (int k = 0; k < 3; ++k)
            b[k] = point->position[k] + 2 * point->direction[k];
        line(point->position, b, white);
    }
}
} // namespace SimulationSystem
