// Shape files: slots, dummies, part links, names, refusal of bad files, the
// companion's keyframe groups and the library's sharing of shape sets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "collision/ConvexLibrary.h"
#include "CollisionTestUtil.h"
#include "tests/support/PrintCapture.h"

using namespace CollisionTest;

namespace
{
std::vector<std::string> names(const std::vector<CConvex*>& list)
{
    std::vector<std::string> out;
    for (const CConvex* c : list)
        out.push_back(c->getName());
    return out;
}

void expectNear(const Vec3f& v, float x, float y, float z)
{
    EXPECT_NEAR(v[0], x, 1e-5);
    EXPECT_NEAR(v[1], y, 1e-5);
    EXPECT_NEAR(v[2], z, 1e-5);
}
} // namespace

TEST(ShapeSet, ObjectsDummiesAndPartTree)
{
    CShapeSet shapes;
    ASSERT_TRUE(shapes.load(nullptr, nullptr, dataPath("parts.col")));
    // The hook has no vertex: a dummy, not a part, not found by name.
    EXPECT_EQ(names(shapes.parts()), (std::vector<std::string>{"hull", "turret", "gun", "wheel"}));
    EXPECT_EQ(names(shapes.dummies()), std::vector<std::string>{"hook"});
    EXPECT_EQ(names(shapes.roots()), (std::vector<std::string>{"hull", "wheel"}));
    EXPECT_EQ(shapes.findPart("hook"), nullptr);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(shapes.parts()[k]->getPartIndex(), k);
    EXPECT_EQ(shapes.dummies()[0]->getPartIndex(), -1);

    // "childid 1" named the dummy and was dropped; "childid 2" moved down to the turret.
    CConvex* hull = shapes.findPart("hull");
    CConvex* turret = shapes.findPart("turret");
    CConvex* gun = shapes.findPart("gun");
    ASSERT_TRUE(hull && turret && gun);
    EXPECT_EQ(names(hull->parts()), std::vector<std::string>{"turret"});
    EXPECT_EQ(names(turret->parts()), std::vector<std::string>{"gun"});
    EXPECT_EQ(gun->getParent(), turret);

    // Geometry is baked into each part's frame; the model matrix puts it back.
    expectNear(gun->getCentre(), 0, 0, 0);
    expectNear(gun->getModelCentre(), 0, 1, 1);
    const Mat4f model = gun->getModelMatrix();
    expectNear(Math::translationOf(model), 0, 1, 1);
    expectNear(shapes.findPart("wheel")->getCentre(), 0, 0, 0);
    // The radius holds every part at rest about the model origin: the wheel reaches 2 + sqrt(0.75).
    EXPECT_NEAR(shapes.getRadius(), 2 + std::sqrt(0.75f), 1e-5);
    // The out-of-range childid is reported with its line.
    ASSERT_EQ(shapes.getWarnings().size(), 1u);
    EXPECT_EQ(shapes.getWarnings()[0], dataPath("parts.col") + ":8: childid 7 outside 0..4, skipped");
}

TEST(ShapeSet, EmptySlotsCloseUpAndNameNothing)
{
    CShapeSet shapes;
    ASSERT_TRUE(shapes.load(nullptr, nullptr, dataPath("sparse.col")));
    EXPECT_EQ(names(shapes.parts()), (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(shapes.findPart("third")->getPartIndex(), 1);
    // "childid 1" named the empty slot: no link.
    EXPECT_TRUE(shapes.findPart("first")->parts().empty());
    EXPECT_EQ(shapes.roots().size(), 2u);
}

TEST(ShapeSet, FirstOfTwoNamesWins)
{
    CShapeSet shapes;
    ASSERT_TRUE(shapes.load(nullptr, nullptr, dataPath("names.col")));
    ASSERT_EQ(shapes.parts().size(), 2u);
    EXPECT_EQ(shapes.findPart("same"), shapes.parts()[0]);
    EXPECT_EQ(shapes.findPart("Same"), nullptr); // exact names only
}

TEST(ShapeSet, SkippedBlocksAreReportedWithTheirLines)
{
    CShapeSet shapes;
    ASSERT_TRUE(shapes.load(nullptr, nullptr, dataPath("bad_index.col")));
    EXPECT_EQ(names(shapes.parts()), std::vector<std::string>{"a"});
    const std::string file = dataPath("bad_index.col");
    EXPECT_EQ(shapes.getWarnings(), (std::vector<std::string>{file + ":5: childid -1 outside 0..1, skipped",
                                                              file + ":28: object 0 given twice, the later one skipped",
                                                              file + ":51: object 5 outside 0..1, skipped"}));
}

TEST(ShapeSet, PartLinksFormATree)
{
    CShapeSet shapes;
    ASSERT_TRUE(shapes.load(nullptr, nullptr, dataPath("loop.col")));
    // a -> a and b -> a would close loops; a -> b stands.
    CConvex* a = shapes.findPart("a");
    CConvex* b = shapes.findPart("b");
    EXPECT_EQ(a->parts(), std::vector<CConvex*>{b});
    EXPECT_TRUE(b->parts().empty());
    EXPECT_EQ(names(shapes.roots()), std::vector<std::string>{"a"});
    EXPECT_EQ(shapes.getWarnings().size(), 2u);
}

TEST(ShapeSet, BadFilesAreRefusedWithFileAndLine)
{
    const CPrintCapture print(false);
    struct SCase
    {
        const char* file;
        std::string error;
    };
    const SCase cases[] = {
        {"bad_syntax.col", dataPath("bad_syntax.col") + ":5: "},
        {"missing.col", dataPath("missing.col") + ": cannot open file"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        CShapeSet shapes;
        EXPECT_FALSE(shapes.load(nullptr, nullptr, dataPath(c.file)));
        EXPECT_EQ(shapes.getError().rfind(c.error, 0), 0u) << shapes.getError();
        EXPECT_TRUE(shapes.parts().empty());
        EXPECT_EQ(shapes.getRadius(), 0);
        EXPECT_TRUE(print.contains("collision shapes refused: " + shapes.getError())) << print.text();
    }
}

TEST(ShapeSet, NoObjectCountMeansAnEmptySet)
{
    auto shapes = shapesFromText(boxObject(0, "cube", {0, 0, 0}, {0.5, 0.5, 0.5}));
    EXPECT_TRUE(shapes->getError().empty());
    EXPECT_TRUE(shapes->parts().empty());
    CConvexSet set(shapes.get());
    EXPECT_TRUE(set.instances().empty());
    EXPECT_EQ(set.getBoundingRadius(), 0);
}

TEST(ShapeSet, CompanionPaths)
{
    EXPECT_EQ(CShapeSet::companionPath("graphics/tank.col"), "graphics/tank.txt");
    EXPECT_EQ(CShapeSet::companionPath("a.b/shape"), "a.txt");
    EXPECT_EQ(CShapeSet::companionPath("shape"), "shape.txt");
    EXPECT_EQ(CShapeSet::groupKey(""), static_cast<uint32_t>(kFnv64OffsetBasis));
}

TEST(ShapeSet, KeyframeGroupsComeFromTheCompanion)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("collision_kf_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string group = (dir / "open.kf").string();
    std::ofstream(group) << "object 0 {\n name = lid\n arg 5 { key { time = 0 } key { time = 1\n trans = 0, 1, 0 } }\n}\n";
    const std::string shapesText = "allobjects = 2\n" + boxObject(0, "lid", {0, 0, 0}, {0.5, 0.5, 0.5}) +
                                   boxObject(1, "base", {0, -2, 0}, {0.5, 0.5, 0.5});
    const std::string companion = "keyframes = Open, " + group + "\nkeyframes = short\nkfgroup { keyframes = closed, \"\" }\n";
    auto shapes = shapesFromText(shapesText, companion);
    ASSERT_EQ(shapes->keyframeGroups().size(), 1u);

    const CAnimation* open = shapes->getAnimation(CShapeSet::groupKey("Open"));
    ASSERT_NE(open, &shapes->defaultAnimation());
    EXPECT_EQ(shapes->getAnimation(CShapeSet::groupKey("Open")), open); // cached
    // The group names the lid only; the base has no animation while it is on.
    ASSERT_EQ(open->parts().size(), 2u);
    int slot = -1;
    EXPECT_TRUE(open->parts()[0]->findArgument(5, &slot));
    EXPECT_EQ(slot, ANIM_KEYFRAME);
    EXPECT_EQ(open->parts()[1], CCAnim::empty());
    // Unknown keys, and the empty line without a file, give the default animation.
    EXPECT_EQ(shapes->getAnimation(CShapeSet::groupKey("closed")), &shapes->defaultAnimation());
    EXPECT_EQ(shapes->getAnimation(12345), &shapes->defaultAnimation());

    // A body switching to the group: the lid lifts with argument 5.
    CConvexSet set(shapes.get());
    set.setAnimation(open);
    set.instances()[0]->setArgument(5, 0.5f);
    set.updateInstances(identity4d());
    EXPECT_NEAR(set.instances()[0]->getPosition()[1], 0.5, 1e-5);
    fs::remove_all(dir);
}

TEST(ConvexLibrary, SharesShapeSetsAndOwnsSets)
{
    CConvexLibrary* library = CConvexLibrary::instance();
    library->clear();
    CRecordingOutliner first, second;
    CConvexSet* a = library->createSet(&first, dataPath("cube.col"), nullptr);
    CConvexSet* b = library->createSet(&second, dataPath("cube.col"), nullptr);
    EXPECT_EQ(library->shapeSetCount(), 1u);
    EXPECT_EQ(a->getShapeSet(), b->getShapeSet());
    // The first call's outliner stays with the shape set.
    EXPECT_EQ(a->getShapeSet()->getOutliner(), &first);
    EXPECT_EQ(library->sets(), (std::vector<CConvexSet*>{a, b}));

    EXPECT_TRUE(library->removeSet(a));
    EXPECT_FALSE(library->removeSet(a));
    EXPECT_EQ(library->sets(), std::vector<CConvexSet*>{b});
    EXPECT_EQ(library->shapeSetCount(), 1u);

    // An unreadable file still caches an (empty) shape set.
    CConvexSet* none = library->createSet(nullptr, dataPath("missing.col"), nullptr);
    EXPECT_TRUE(none->instances().empty());
    EXPECT_EQ(none->getShapeSet()->getOutliner(), CEmptyOutliner::instance());
    library->clear();
    EXPECT_EQ(library->shapeSetCount(), 0u);
    EXPECT_TRUE(library->sets().empty());
}

namespace
{
// A convex class of a caller's own: the prototype decides the class of every part.
class CMarkedConvex : public CConvex
{
public:
    using CConvex::CConvex;
    CConvex* clone(CShapeSet* shapeSet, const CFGREADER* block, const CFGREADER*) const override
    {
        return new CMarkedConvex(shapeSet, block);
    }
};
} // namespace

TEST(ConvexLibrary, ThePrototypeOfTheFirstRequestMakesTheParts)
{
    CConvexLibrary* library = CConvexLibrary::instance();
    library->clear();
    const CMarkedConvex marked(nullptr, nullptr);
    const CConvex plain(nullptr, nullptr);
    CShapeSet* first = library->loadShapes(nullptr, dataPath("parts.col"), &marked);
    CShapeSet* second = library->loadShapes(nullptr, dataPath("parts.col"), &plain);
    EXPECT_EQ(first, second);
    for (CConvex* part : second->parts())
        EXPECT_NE(dynamic_cast<CMarkedConvex*>(part), nullptr);
    EXPECT_NE(dynamic_cast<CMarkedConvex*>(second->dummies()[0]), nullptr);
    library->clear();
}
