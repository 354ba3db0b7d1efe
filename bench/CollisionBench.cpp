// Convex pair tests per second of the collision library: two 32-sided prisms
// separated, touching (inside the contact skin) and deeply overlapping, each
// with the pair cache warm from the last test and cold; and a query of one
// set of 16 parts against another (bounding spheres first, then the convex
// test of every pair whose spheres meet). The "contacts" counter must not
// change from run to run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"
#include "collision/ShapeSet.h"
#include "platform/common/CfgReader.h"

using namespace Collision;

namespace
{
// An n-sided prism about (x, y, z): radius r, height h, as one "object" block.
std::string prism(int index, double x, double y, double z, double r, double h, int n)
{
    std::string s = "object " + std::to_string(index) + " {\nname = part" + std::to_string(index) + "\n";
    if (x != 0 || y != 0 || z != 0)
        s += "pivot = " + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + "\n";
    int v = 0;
    for (int i = 0; i < n; ++i)
        for (int top = 0; top < 2; ++top)
        {
            const double a = 2 * M_PI * i / n;
            s += "vertex = " + std::to_string(v++) + ", " + std::to_string(x + r * std::cos(a)) + ", " +
                 std::to_string(y + (top ? h / 2 : -h / 2)) + ", " + std::to_string(z + r * std::sin(a)) + "\n";
        }
    int f = 0;
    auto face = [&](int a, int b, int c) {
        s += "face = " + std::to_string(f++) + ", " + std::to_string(a) + ", " + std::to_string(b) + ", " +
             std::to_string(c) + "\n";
    };
    for (int i = 0; i < n; ++i)
    {
        const int j = (i + 1) % n;
        face(2 * i, 2 * i + 1, 2 * j + 1); // sides, outward
        face(2 * i, 2 * j + 1, 2 * j);
    }
    for (int i = 1; i + 1 < n; ++i)
    {
        face(0, 2 * i, 2 * (i + 1));         // bottom
        face(1, 2 * (i + 1) + 1, 2 * i + 1); // top
    }
    return s + "}\n";
}

std::unique_ptr<CShapeSet> load(const std::string& text)
{
    CFGREADER reader;
    reader.ParseText(text.data(), text.size(), "bench.col");
    auto shapes = std::make_unique<CShapeSet>();
    shapes->load(nullptr, nullptr, "bench.col", reader, SSmartPtr<CFGREADER>());
    return shapes;
}

Mat4d at(double x, double y, double z)
{
    Mat4d m = identity4d();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// Pair test of two prisms of radius 1 whose centres are `spacing` apart.
void pairTest(benchmark::State& state, double spacing, bool warm)
{
    auto shapes = load("allobjects = 1\n" + prism(0, 0, 0, 0, 1, 2, 32));
    CConvexSet a(shapes.get()), b(shapes.get());
    a.updateInstances(at(spacing, 0.1, 0.05));
    b.updateInstances(at(0, 0, 0));
    CConvexInstance& ia = *a.instances()[0];
    const CConvexInstance& ib = *b.instances()[0];
    const CConvex& convex = *ia.getConvex();
    int64_t contacts = 0;
    for (auto _ : state)
    {
        if (!warm)
            ia.resetContactCache();
        Vec3d point;
        Vec3f normal;
        float depth = 0;
        contacts += convex.intersectConvex(ia, ib, point, normal, depth);
        benchmark::DoNotOptimize(depth);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["contacts"] = static_cast<double>(contacts) / static_cast<double>(state.iterations());
}

// Two bodies of 16 prisms each (a 4 x 4 grid 1.5 apart), the second lifted
// so that its bottom row rests in the first's top row.
void setAgainstSet(benchmark::State& state)
{
    std::string text = "allobjects = 16\n";
    for (int i = 0; i < 16; ++i)
        text += prism(i, (i % 4) * 1.5, (i / 4) * 1.5, 0, 0.7, 1.4, 16);
    auto shapes = load(text);
    CConvexSet a(shapes.get()), b(shapes.get());
    a.updateInstances(at(0.3, 4.48, 0));
    b.updateInstances(at(0, 0, 0));
    int64_t contacts = 0, tests = 0;
    for (auto _ : state)
    {
        for (CConvexInstance* p : a.instances())
            for (const CConvexInstance* q : b.instances())
            {
                const double reach = p->getRadius(true) + q->getRadius(true) + kContactSkin;
                if ((p->getPosition() - q->getPosition()).lengthSquared() > reach * reach)
                    continue;
                Vec3d point;
                Vec3f normal;
                float depth = 0;
                contacts += p->getConvex()->intersectConvex(*p, *q, point, normal, depth) > 0;
                ++tests;
            }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["contacts"] = static_cast<double>(contacts) / static_cast<double>(state.iterations());
    state.counters["pair_tests"] = static_cast<double>(tests) / static_cast<double>(state.iterations());
}
} // namespace

BENCHMARK_CAPTURE(pairTest, separated_warm, 3.0, true);
BENCHMARK_CAPTURE(pairTest, separated_cold, 3.0, false);
BENCHMARK_CAPTURE(pairTest, touching_warm, 2.02, true);
BENCHMARK_CAPTURE(pairTest, touching_cold, 2.02, false);
BENCHMARK_CAPTURE(pairTest, deep_warm, 1.2, true);
BENCHMARK_CAPTURE(pairTest, deep_cold, 1.2, false);
BENCHMARK(setAgainstSet);
