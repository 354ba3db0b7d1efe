// Fuzz target of the shape file reader. The bytes are a shape file, or a
// shape file and its companion separated by "@@@". A file that does not
// parse is refused and leaves an empty shape set; one that parses loads, and
// a convex set of it is placed, swept, animated, bounded, weighed and
// queried (segments, points and its parts against each other) without fault.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "collision/Animation.h"
#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"
#include "collision/ShapeSet.h"
#include "platform/common/CfgReader.h"
#include "platform/core/Print.h"

#include "FuzzCheck.h"

using namespace Collision;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    core::setPrintQuiet(true);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find("@@@");
    const std::string shapeText = bytes.substr(0, split);
    CFGREADER shapes;
    shapes.ParseText(shapeText.data(), shapeText.size(), "fuzz.col");
    SSmartPtr<CFGREADER> companion;
    if (split != std::string::npos)
    {
        companion = SSmartPtr<CFGREADER>(new CFGREADER());
        companion->ParseText(bytes.data() + split + 3, bytes.size() - split - 3, "fuzz.txt");
    }

    CShapeSet set;
    const bool loaded = set.load(nullptr, nullptr, "fuzz.col", shapes, companion);
    check(loaded == !shapes.HasError());
    if (!loaded)
    {
        check(set.parts().empty() && set.roots().empty() && !set.getError().empty());
        return 0;
    }
    for (size_t k = 0; k < set.parts().size(); ++k)
        check(set.parts()[k]->getPartIndex() == static_cast<int>(k));
    for (const CConvex* c : set.parts())
        if (const CConvex* found = set.findPart(c->getName()))
            check(found->getPartIndex() <= c->getPartIndex());
    // The default animation answers keys that name no group.
    check(set.getAnimation(0x5eed5eed) == &set.defaultAnimation() || set.keyframeGroups().count(0x5eed5eed));

    CConvexSet bodies(&set);
    Mat4d world = identity4d();
    world.m[3][0] = 1000;
    world.m[3][2] = -3;
    bodies.updateAnimations();
    bodies.updateInstances(world);
    // Feed every argument a part listens to.
    for (CConvexInstance* inst : bodies.instances())
    {
        const CCAnim* anim = inst->getAnimation();
        for (int s = 0; s < 4; ++s)
            if (anim->slotId(s) >= 0)
                inst->setArgument(anim->slotId(s), 0.4f);
        for (const auto& [order, entry] : anim->entries())
        {
            (void)order;
            inst->setArgument(entry.id, 0.7f);
        }
    }
    bodies.updateInstances(world);
    const Vec3f sweep(0.5f, 0, 0.25f);
    bodies.setExtrusion(&sweep, true);
    const float radius = bodies.getBoundingRadius();
    check(!(radius < 0));
    bodies.computeMassProperties();
    bodies.drawOutlines(nullptr);

    const Vec3d from(990, 0, -3), to(1010, 0.1, -3);
    for (const CConvexInstance* inst : bodies.instances())
    {
        Vec3d points[2], normals[2];
        const int hits = inst->intersectSegment(from, to, points, normals, 2, 0);
        check(hits >= 0 && hits <= 2);
        Vec3d p;
        Vec3f n;
        inst->distanceToPoint(Vec3d(1000, 1, -3), 0.1f, p, n);
    }
    bodies.setExtrusion(nullptr, true);
    const auto& inst = bodies.instances();
    for (size_t i = 0; i + 1 < inst.size() && i < 8; ++i)
    {
        Vec3d p;
        Vec3f n;
        float depth = 0;
        const int r = inst[i]->getConvex()->intersectConvex(*inst[i], *inst[i + 1], p, n, depth);
        check(r >= -1 && r <= 1);
    }
    return 0;
}
