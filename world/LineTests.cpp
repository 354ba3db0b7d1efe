// The terrain and forest line tests: a cell walk over a grid of corner
// heights, testing the two triangles of every cell the line may touch.
#include "world/LineTests.h"

#include "platform/core/LimitedInt.h"
#include "platform/math/Geometry3D.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace SimulationSystem
{
namespace
{
using Vec3d = Math::Vector<3, double>;

// Tolerance in world units for a point that lies on a cell boundary.
constexpr double kBoundaryEpsilon = 0.0001;
// Distance at which the walk counts as having reached its end, and within which the forest test
// treats a start as lying on the surface itself.
constexpr double kArrival = 0.01;

// Height of the grid surface at the corner (i, j) (x index, z index).
using TCornerHeight = std::function<double(int64_t i, int64_t j)>;

// One cell of the walk: the corners' points and the step's ends.
struct SCell
{
    Vec3d corner[2][2]; // [x index - i][z index - j]
    // Upper bound for both triangles; run() fills it so a visitor can skip the cell without
    // testing them.
    double highest = 0;
};

// The walk along from -> to over cells of size s. visit(P, E, cell) returns
// false to stop; it may shorten the step by moving E back along the line.
class CCellWalk
{
public:
    CCellWalk(const double from[3], const double to[3], double spacing, TCornerHeight height)
        : m_From(from[0], from[1], from[2]), m_To(to[0], to[1], to[2]), m_dSpacing(spacing), m_Height(std::move(height))
    {
        const Vec3d d = m_To - m_From;
        const double length = d.length();
        if (length > 0)
            m_Dir = d * (1.0 / length);
        const double n = std::isfinite(length / spacing) ? std::round(length / spacing) : 0.0;
        // The step budget is two steps per cell length plus one: 1000 m over 100 m cells gives 21.
        // Steps that a visitor cuts short use it up too. The cap keeps the cast in range, and a
        // ratio that is not finite, as with zero spacing, counts as 0.
        m_iAllowance = static_cast<int64_t>(std::min(n, 1.0e7)) * 2 + 1;
    }

    const Vec3d& direction() const { return m_Dir; }

    template <class TVisit> void run(TVisit&& visit)
    {
        // The negated comparison also turns away a NaN spacing, which a plain test for <= 0 would
        // let through.
        if (!(m_dSpacing > 0) || !std::isfinite(m_From.length()) || !std::isfinite(m_To.length()))
            return;
        Vec3d p = m_From;
        for (int64_t step = 0; step < m_iAllowance; ++step)
        {
            // The cell is worked out afresh from the point at each step, so a step cut short
            // inside a cell carries on in that same cell.
            const int64_t i = cellIndex(p[0], m_Dir[0]), j = cellIndex(p[2], m_Dir[2]);
            const double s = m_dSpacing;
            // The direction has unit length, so t is a distance: the smallest of what is left to
            // the end and the way to the next x or z boundary. With s = 50, p.x = 130 and a
            // direction x of 0.6, the cell is 2 and its boundary at 150 is 20 / 0.6 = 33.3 away.
            // An axis with direction 0 sets no limit.
            double t = (m_To - p).length();
            if (m_Dir[0] < 0)
                t = std::min(t, (p[0] - i * s) / -m_Dir[0]);
            else if (m_Dir[0] > 0)
                t = std::min(t, ((i + 1) * s - p[0]) / m_Dir[0]);
            if (m_Dir[2] < 0)
                t = std::min(t, (p[2] - j * s) / -m_Dir[2]);
            else if (m_Dir[2] > 0)
                t = std::min(t, ((j + 1) * s - p[2]) / m_Dir[2]);
            // Rounding may leave t slightly below zero; the walk must not step backwards.
            Vec3d e = p + m_Dir * std::max(t, 0.0);
            SCell cell;
            // Starts below any real height, since the default of 0 would pass for the top of a
            // cell that lies wholly below zero.
            cell.highest = -1e300;
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b)
                {
                    const double h = m_Height(i + a, j + b);
                    cell.corner[a][b] = Vec3d((i + a) * s, h, (j + b) * s);
                    cell.highest = std::max(cell.highest, h);
                }
            if (!visit(p, e, cell))
                return;
            // Taken after the visit, because the visitor may have moved e back; the next step then
            // begins at that crossing.
            p = e;
            if ((e - m_To).length() < kArrival)
                return;
        }
    }

private:
    // The cell along one axis; a point within 0.0001 of a boundary belongs
    // to the cell the line is heading into.
    int64_t cellIndex(double value, double dir) const
    {
        auto i = core::limitedInt<int64_t>(std::floor(value / m_dSpacing));
        // With s = 50 and a point at x = 150 heading down, the floor gives cell 3, whose lower
        // boundary is no distance away, so the walk would stand still. Moving to cell 2 gives it a
        // full cell to cross.
        if (dir < 0 && value - i * m_dSpacing < kBoundaryEpsilon)
            --i;
        else if (dir > 0 && (i + 1) * m_dSpacing - value < kBoundaryEpsilon)
            ++i;
        return i;
    }

    Vec3d m_From, m_To, m_Dir;
    double m_dSpacing;
    TCornerHeight m_Height;
    int64_t m_iAllowance = 1;
};

// The two triangles of a cell, in test order.
void cellTriangles(const SCell& c, Vec3d out[2][3])
{
    // The cell is split along the diagonal from corner (0, 1) to corner (1, 0). The start test in
    // forestBlocksLine picks its triangle by the same split, so the two must change together.
    out[0][0] = c.corner[0][0];
    out[0][1] = c.corner[0][1];
    out[0][2] = c.corner[1][0];
    out[1][0] = c.corner[0][1];
    out[1][1] = c.corner[1][1];
    out[1][2] = c.corner[1][0];
}

// Turning the normal upward makes the result independent of the triangle's winding. The sign of
// its dot product with a direction then tells leaving through the surface (positive) from entering
// it (negative). A triangle without area gives straight up.
Vec3d upwardNormal(const Vec3d tri[3])
{
    Vec3d n = Math::cross(tri[1] - tri[0], tri[2] - tri[0]);
    if (n[1] < 0)
        n = n * -1.0;
    const double length = n.length();
    return length > 0 ? n * (1.0 / length) : Vec3d(0, 1, 0);
}

void store(const Vec3d& v, double out[3])
{
    // A caller that does not want the point may pass null.
    if (out)
        for (int k = 0; k < 3; ++k)
            out[k] = v[k];
}
} // namespace

bool terrainBlocksLine(const MissionManagerSpace::DBLandscape& landscape, const double from[3], const double to[3],
                       double hitOut[3])
{
    CCellWalk walk(from, to, landscape.getPixelSize(), [&landscape](int64_t i, int64_t j) {
        // The height call takes the z index first, the reverse of the walk's order.
        return static_cast<double>(
            landscape.getEvalHeight(static_cast<int32_t>(j), static_cast<int32_t>(i), false, nullptr));
    });
    bool blocked = false;
    walk.run([&](const Vec3d& p, Vec3d& e, const SCell& cell) {
        // If the lower end of the step is not below the highest corner, the line cannot pass under
        // the surface in this cell.
        if (!(std::min(p[1], e[1]) < cell.highest))
            return true;
        Vec3d tri[2][3], hit;
        cellTriangles(cell, tri);
        for (auto& t : tri)
            if (_3DMath::LineCrossFace(t[0], t[1], t[2], p, e, hit))
            {
                store(hit, hitOut);
                blocked = true;
                return false;
            }
        return true;
    });
    return blocked;
}

double forestSurfaceHeight(const MissionManagerSpace::DBLandscape& landscape,
                           const MissionManagerSpace::CDBForest& forest, double x, double z)
{
    const double density = forest.getGlobalForest(x, z);
    // Density 0.5 puts the surface 7.5 m above the ground and 0.55 or more the full 15 m. Density
    // 0 gives -4.5, which is 67.5 m below ground, so open land does not count as forest for a line
    // above it.
    const double canopy = std::clamp((density - 0.5) * 10.0 + 0.5, -5.0, 1.0);
    return landscape.getHeight(x, z, nullptr, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND) + 15.0 * canopy;
}

bool forestBlocksLine(const MissionManagerSpace::DBLandscape& landscape, const MissionManagerSpace::CDBForest& forest,
                      const double from[3], const double to[3], double hitOut[3])
{
    const double s = forest.getForestPixelSize();
    auto surface = [&](int64_t i, int64_t j) {
        return forestSurfaceHeight(landscape, forest, static_cast<double>(i) * s, static_cast<double>(j) * s);
    };
    CCellWalk walk(from, to, s, surface);
    const Vec3d d = walk.direction();
    // Has to precede the start test, which divides by s.
    if (!(s > 0))
        return false;

    // Inside or outside at the start, on the triangle of the start's cell.
    bool inside = false;
    {
        const auto i = core::limitedInt<int64_t>(std::floor(from[0] / s)), j = core::limitedInt<int64_t>(std::floor(from[2] / s));
        const double fx = from[0] / s - i, fz = from[2] / s - j;
        SCell cell;
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                cell.corner[a][b] = Vec3d((i + a) * s, surface(i + a, j + b), (j + b) * s);
        Vec3d tri[2][3];
        cellTriangles(cell, tri);
        // The fractions within the cell choose the side of the diagonal: (0.25, 0.5) adds up to
        // 0.75 and lies on the first triangle, (0.75, 0.5) on the second.
        const Vec3d* t = fx + fz <= 1.0 ? tri[0] : tri[1];
        const Vec3d n = upwardNormal(t);
        // The plane through t at (from.x, from.z).
        const double height =
            n[1] != 0 ? t[0][1] - (n[0] * (from[0] - t[0][0]) + n[2] * (from[2] - t[0][2])) / n[1] : t[0][1];
        // This close to the surface the height difference decides nothing, so the direction does:
        // heading against the upward normal means going in.
        if (std::fabs(from[1] - height) >= kArrival)
            inside = from[1] < height;
        else
            inside = d.dot(n) < 0;
    }

    double inForest = 0;
    bool blocked = false;
    walk.run([&](const Vec3d& p, Vec3d& e, const SCell& cell) {
        // Kept from before the crossing test flips the state, so a step that ends at an exit still
        // counts as forest and one that ends at an entry does not.
        const bool began = inside;
        if (std::min(p[1], e[1]) < cell.highest)
        {
            Vec3d tri[2][3], hit;
            cellTriangles(cell, tri);
            for (auto& t : tri)
            {
                // Inside, only exits are looked for, and outside only entries. After a crossing,
                // the next step starts on the triangle just crossed, and this keeps it from being
                // hit again.
                const double facing = upwardNormal(t).dot(d);
                if (inside ? !(facing > 0) : !(facing < 0))
                    continue;
                if (_3DMath::LineCrossFace(t[0], t[1], t[2], p, e, hit))
                {
                    // Ends the step at the crossing; the walk goes on from there with the state
                    // flipped and can find a second crossing in the same cell.
                    e = hit;
                    inside = !inside;
                    // Only unbroken forest counts: 30 m, a clearing and another 40 m do not block.
                    if (inside)
                        inForest = 0;
                    break;
                }
            }
        }
        if (began)
            inForest += (e - p).length();
        if (inForest >= kForestBlockLength)
        {
            // Goes back by the excess: 30 m before this step and 45 m in it make 75, so the point
            // lies 25 m before e, exactly 50 m after the entry.
            store(e - d * (inForest - kForestBlockLength), hitOut);
            blocked = true;
            return false;
        }
        return true;
    });
    return blocked;
}
} // namespace SimulationSystem
