#pragma once
// Shared pieces of the collision tests: fixture paths, box shapes written as
// shape-file text, shape sets loaded from text, and an outliner that records.
#include <memory>
#include <string>
#include <vector>

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"
#include "collision/Outliner.h"
#include "collision/ShapeSet.h"
#include "platform/common/CfgReader.h"

namespace CollisionTest
{
using namespace Collision;

inline std::string dataPath(const char* name)
{
    return std::string(GAME_TEST_DATA) + "/" + name;
}

// The 12 outward triangles of a box over vertices numbered by their x, y, z
// bits (bit set: the + side).
inline const int kBoxFaces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                     {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};

inline std::vector<Vec3d> boxPoints(const Vec3d& centre, const Vec3d& half)
{
    std::vector<Vec3d> out;
    for (int i = 0; i < 8; ++i)
        out.emplace_back(centre[0] + (i & 1 ? half[0] : -half[0]), centre[1] + (i & 2 ? half[1] : -half[1]),
                         centre[2] + (i & 4 ? half[2] : -half[2]));
    return out;
}

// An "object" block of a box; extra lines go in before the geometry.
inline std::string boxObject(int index, const std::string& name, const Vec3d& centre, const Vec3d& half,
                             const std::string& extra = "")
{
    std::string s = "object " + std::to_string(index) + " {\n";
    if (!name.empty())
        s += "name = " + name + "\n";
    s += extra;
    const std::vector<Vec3d> points = boxPoints(centre, half);
    for (int i = 0; i < 8; ++i)
        s += "vertex = " + std::to_string(i) + ", " + std::to_string(points[i][0]) + ", " + std::to_string(points[i][1]) +
             ", " + std::to_string(points[i][2]) + "\n";
    for (int f = 0; f < 12; ++f)
        s += "face = " + std::to_string(f) + ", " + std::to_string(kBoxFaces[f][0]) + ", " +
             std::to_string(kBoxFaces[f][1]) + ", " + std::to_string(kBoxFaces[f][2]) + "\n";
    return s + "}\n";
}

inline std::unique_ptr<CFGREADER> parse(const std::string& text, const char* name = "test.col")
{
    auto reader = std::make_unique<CFGREADER>();
    reader->ParseText(text.data(), text.size(), name);
    return reader;
}

// A shape set loaded from shape-file text (and an optional companion text).
inline std::unique_ptr<CShapeSet> shapesFromText(const std::string& text, const std::string& companion = "",
                                                 IOutliner* outliner = nullptr)
{
    auto shapes = std::make_unique<CShapeSet>();
    std::unique_ptr<CFGREADER> reader = parse(text);
    SSmartPtr<CFGREADER> extra;
    if (!companion.empty())
        extra = SSmartPtr<CFGREADER>(parse(companion, "test.txt").release());
    shapes->load(outliner, nullptr, "test.col", *reader, extra);
    return shapes;
}

inline Mat4d translation(double x, double y, double z)
{
    Mat4d m = identity4d();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

struct SLine
{
    Vec3d from, to;
    Vec4f colour;
};

class CRecordingOutliner : public IOutliner
{
public:
    void drawLine(const Vec3d& from, const Vec3d& to, const Vec4f& colour) override { lines.push_back({from, to, colour}); }
    bool getOutlineMode() override { return outlines; }
    Vec3d getViewerPosition() override { return viewer; }

    bool outlines = true;
    Vec3d viewer{10, 0, 0};
    std::vector<SLine> lines;
};
} // namespace CollisionTest
