#include "missiongen/overlay/LgbOverlay.h"

#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/missiongen/ScratchFolder.h"
#include "tests/missiongen/overlay/LgbWriter.h"

using namespace MissionGeneratorSpace;
using mgen_test::LgbSet;

namespace
{
// An airfield with a plane entry, a group of two positioned vehicles and a
// record without id.
LgbSet sampleTree()
{
    LgbSet root{"Group"};
    root.id = 0;
    LgbSet airfield{"Airfield", 10, 0, 20, 100};
    airfield.properties = {{"Name", "\"Field\""}, {"Country", "101"}};
    LgbSet plane{"Plane"};
    plane.properties = {{"Model", "\"a.txt\""}};
    airfield.children.push_back(plane);
    LgbSet vehicles{"Group"};
    vehicles.children.push_back(LgbSet{"Vehicle", 1000, 0, 0, 150});
    vehicles.children.push_back(LgbSet{"Vehicle", 1000.5f, 0, 0, 120});
    root.children = {airfield, vehicles};
    return root;
}

struct Flat
{
    std::string name;
    uint16_t enabled;
    uint16_t enabledChildren;
    int32_t id;
};

std::vector<Flat> flatten(const LgbOverlay& overlay)
{
    std::vector<Flat> out;
    std::function<void(LgbRecord&)> walk = [&](LgbRecord& record) {
        out.push_back({std::string(record.name()), record.enabled(), record.enabledChildren(), record.id()});
        record.forEachChild(walk);
    };
    LgbRecord root = overlay.root();
    walk(root);
    return out;
}
} // namespace

class Overlay : public mgen_test::ScratchFolder
{
protected:
    // Opens the bytes as "o.lgb"; log receives what the overlay printed.
    bool open(const std::string& bytes)
    {
        write("o.lgb", bytes);
        testing::internal::CaptureStdout();
        const bool opened = overlay.open("o.lgb");
        log = testing::internal::GetCapturedStdout();
        return opened;
    }

    LgbOverlay overlay;
    std::string log;
};

TEST_F(Overlay, OpensAFileAndReadsItsRecordsInPlace)
{
    ASSERT_TRUE(open(mgen_test::lgbFile(sampleTree(), 5, 100, 150)));
    EXPECT_EQ(log, "[locman]: loaded 5 sets\n");
    EXPECT_EQ(overlay.header().setCount, 5u);
    EXPECT_EQ(overlay.header().firstId, 100);
    EXPECT_EQ(overlay.header().lastId, 150);
    LgbRecord root = overlay.root();
    EXPECT_EQ(root.name(), "Group");
    EXPECT_EQ(root.childCount(), 2);
    std::vector<std::string> seen;
    root.forEachChild([&](LgbRecord& child) {
        seen.push_back(std::string(child.name()));
        child.forEachProperty([&](std::string_view name, std::string_view value) {
            seen.push_back(std::string(name) + "=" + std::string(value));
        });
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"Airfield", "Name=\"Field\"", "Country=101", "Group"}));
    root.forEachChild([&](LgbRecord& child) {
        if (child.name() == "Airfield")
        {
            EXPECT_TRUE(child.hasPosition());
            EXPECT_FLOAT_EQ(child.z(), 20.0f);
        }
        else
            EXPECT_FALSE(child.hasPosition());
    });
}

TEST_F(Overlay, RefusesFilesWithTheirFailureText)
{
    const std::string good = mgen_test::lgbFile(sampleTree(), 5, 100, 150);
    EXPECT_FALSE(overlay.open("missing.lgb"));
    for (size_t i = 0; i < 4; ++i)
    {
        std::string bad = good;
        bad[i] ^= 0x20;
        EXPECT_FALSE(open(bad)) << i;
        EXPECT_EQ(log, "[overlay]: inicorrect lgb header magic\n") << i;
        EXPECT_FALSE(overlay.hasData());
    }
    EXPECT_FALSE(open(good.substr(0, 19)));
    EXPECT_EQ(log, "[overlay]: failed to read file header\n");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(overlay.open("missing.lgb"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[overlay]: failed to open file 'missing.lgb'\n");
}

// A loaded overlay that is refused again keeps nothing of its earlier data.
TEST_F(Overlay, ARefusedReopenDropsTheEarlierData)
{
    ASSERT_TRUE(open(mgen_test::lgbFile(sampleTree(), 1, 1, 2)));
    EXPECT_FALSE(open("LGB0"));
    EXPECT_FALSE(overlay.hasData());
}

// Each record size, offset, count and text end is checked against the data.
TEST_F(Overlay, RefusesRecordsThatLeaveTheData)
{
    const std::string good = mgen_test::lgbFile(sampleTree(), 5, 100, 150);
    const size_t root = 20;
    const size_t airfield = root + 40 + 8; // "Group" in an 8-byte name area
    struct Case
    {
        const char* what;
        std::function<void(std::string&)> breakIt;
    };
    const std::vector<Case> cases = {
        {"header only", [](std::string& b) { b.resize(20); }},
        {"root cut short", [](std::string& b) { b.resize(50); }},
        {"file shorter than the root", [](std::string& b) { b.resize(b.size() - 1); }},
        {"root size past the end", [&](std::string& b) { mgen_test::putU32(b, root + 16, 1u << 20); }},
        {"root size below its fields", [&](std::string& b) { mgen_test::putU32(b, root + 16, 39); }},
        {"name area past the record", [&](std::string& b) { mgen_test::putU16(b, root + 6, 0xFFFF); }},
        {"name without its zero", [&](std::string& b) { mgen_test::putU16(b, root + 6, 5); }},
        {"child offset past the record", [&](std::string& b) { mgen_test::putU32(b, root + 20, 0xFFFFFF); }},
        {"child offset inside the fields", [&](std::string& b) { mgen_test::putU32(b, root + 20, 0); }},
        {"too many children", [&](std::string& b) { mgen_test::putU16(b, root + 8, 3); }},
        {"too many properties", [&](std::string& b) { mgen_test::putU16(b, airfield + 12, 9); }},
        {"child larger than its parent", [&](std::string& b) { mgen_test::putU32(b, airfield + 16, 1000); }},
        {"value area past the record", [&](std::string& b) { mgen_test::putU16(b, airfield + 40 + 12 + 6, 0x7FFF); }},
        {"value without its zero", [&](std::string& b) {
             const size_t value = airfield + 40 + 12 + 8 + 5;
             for (size_t i = 0; i < 9; ++i)
                 b[value + i] = 'x';
         }},
    };
    for (const Case& c : cases)
    {
        std::string bad = good;
        c.breakIt(bad);
        EXPECT_FALSE(open(bad)) << c.what;
        EXPECT_EQ(log, "[locman]: failed to read lgb data\n") << c.what;
        EXPECT_FALSE(overlay.hasData()) << c.what;
    }
}

TEST_F(Overlay, RefusesNestingDeeperThanItsLimit)
{
    auto chain = [](int depth) {
        LgbSet leaf{"V"};
        for (int i = 0; i < depth; ++i)
        {
            LgbSet up{"G"};
            up.children.push_back(leaf);
            leaf = up;
        }
        return mgen_test::lgbFile(leaf, 1, 0, 0);
    };
    EXPECT_TRUE(open(chain(LgbOverlay::MAX_DEPTH)));
    EXPECT_FALSE(open(chain(LgbOverlay::MAX_DEPTH + 1)));
}

TEST_F(Overlay, RenumbersEveryNonZeroId)
{
    LgbSet tree = sampleTree();
    tree.children[1].enabled = 0; // switched off records move too
    ASSERT_TRUE(open(mgen_test::lgbFile(tree, 5, 100, 150)));
    EXPECT_EQ(overlay.renumberIds(1001), 1052);
    std::vector<int32_t> ids;
    for (const Flat& record : flatten(overlay))
        ids.push_back(record.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1001, 0, 0, 1051, 1021}));
    EXPECT_EQ(overlay.header().firstId, 100);
    EXPECT_EQ(overlay.header().lastId, 150);
}

TEST_F(Overlay, PrunesByDistanceAndEmptiedParents)
{
    LgbSet root = sampleTree();
    root.children.push_back(LgbSet{"Vehicle", 0, 0, 0, 7}); // no position: never pruned by distance
    ASSERT_TRUE(open(mgen_test::lgbFile(root, 6, 100, 150)));
    overlay.pruneOutside(0, 0, 0, 1000);
    std::vector<Flat> flat = flatten(overlay);
    ASSERT_EQ(flat.size(), 7u);
    EXPECT_EQ(flat[1].enabled, 1); // the airfield at 22 m
    EXPECT_EQ(flat[4].enabled, 1); // a vehicle at exactly 1000 m
    EXPECT_EQ(flat[5].enabled, 0); // and one at 1000.5 m
    EXPECT_EQ(flat[3].enabled, 1);
    EXPECT_EQ(flat[3].enabledChildren, 1);
    EXPECT_EQ(flat[6].enabled, 1);

    // A run prunes once, on a freshly loaded overlay.
    ASSERT_TRUE(open(mgen_test::lgbFile(root, 6, 100, 150)));
    overlay.pruneOutside(5000, 0, 0, 10);
    flat = flatten(overlay);
    EXPECT_EQ(flat[1].enabled, 0);
    EXPECT_EQ(flat[2].enabled, 1); // the plane entry has no position
    EXPECT_EQ(flat[4].enabled, 0);
    EXPECT_EQ(flat[5].enabled, 0);
    // The vehicles' group lost its last enabled child, the root the group.
    EXPECT_EQ(flat[3].enabledChildren, 0);
    EXPECT_EQ(flat[3].enabled, 0);
    EXPECT_EQ(flat[6].enabled, 1);
    EXPECT_EQ(flat[0].enabledChildren, 1);
    EXPECT_EQ(flat[0].enabled, 1);
}

TEST_F(Overlay, ARecordWhoseChildrenAllGoOffIsSwitchedOff)
{
    LgbSet root{"Group"};
    LgbSet group{"Group"};
    group.children = {LgbSet{"Vehicle", 2000, 0, 0, 1}, LgbSet{"Vehicle", 0, 3000, 0, 2}};
    root.children = {group};
    ASSERT_TRUE(open(mgen_test::lgbFile(root, 3, 1, 2)));
    overlay.pruneOutside(0, 0, 0, 1000);
    const std::vector<Flat> flat = flatten(overlay);
    EXPECT_EQ(flat[1].enabled, 0);
    EXPECT_EQ(flat[0].enabled, 0);
    EXPECT_EQ(flat[0].enabledChildren, 0);
}

TEST_F(Overlay, BuildsItsRecordsIntoMissionObjects)
{
    using namespace MissionManagerSpace;
    LgbSet root{"Group", 0, 0, 0, 50};
    root.enabled = 0; // the root is built whatever its state
    root.properties = {{"Name", "\"Overlay\""}};
    LgbSet field{"Airfield", 10, 0, 20, 100};
    field.properties = {{"Name", "\"Field\""}, {"Country", "101"}, {"Index", "7"}, {"XPos", "99"}};
    LgbSet plane{"Plane"};
    plane.properties = {{"SetIndex", "1"}, {"Model", "\"a.txt\""}, {"Bogus", "1"}};
    field.children = {plane};
    LgbSet kept{"Vehicle", 0, 0, 0, 1};
    kept.properties = {{"Name", "\"Kept id\""}, {"Index", "30"}, {"YPos", "4"}};
    LgbSet off{"Vehicle", 0, 0, 0, 2};
    off.enabled = 0;
    LgbSet two{"Vehicle", 0, 0, 0, 2};
    two.enabled = 2;
    LgbSet unknown{"Mystery"};
    unknown.properties = {{"Desc", "\"no object\""}, {"Name", "\"Renamed\""}};
    root.children = {field, kept, off, two, unknown};
    ASSERT_TRUE(open(mgen_test::lgbFile(root, 5, 1, 100)));

    MissionManager manager(false, nullptr, 0);
    Mission* mission = manager.createMission();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(overlay.build(&manager, mission));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(manager.getObjectCount(), 3);
    const auto* group = dynamic_cast<const MGroup*>(manager.getObjectByIndex(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getId(), 50);
    EXPECT_EQ(group->getName(), "Renamed"); // the unknown record's properties went to its parent
    const auto* airfield = dynamic_cast<const MAirfield*>(manager.getObjectByIndex(1));
    ASSERT_NE(airfield, nullptr);
    EXPECT_EQ(airfield->getName(), "Field");
    EXPECT_EQ(airfield->getCountry(), 101);
    EXPECT_EQ(airfield->getId(), 100);         // the record's id wins over "Index"
    EXPECT_EQ(airfield->getPosition()[0], 10); // and its position over "XPos"
    EXPECT_EQ(airfield->getPosition()[2], 20);
    ASSERT_EQ(airfield->getPlanes().size(), 1u); // the "Plane" record made no object
    EXPECT_EQ(airfield->getPlanes()[0].Model, "a.txt");
    const MissionObject* vehicle = manager.getObjectByIndex(2);
    EXPECT_EQ(vehicle->getName(), "Kept id");
    EXPECT_EQ(vehicle->getId(), 30);          // id 1 keeps what the object had
    EXPECT_EQ(vehicle->getPosition()[1], 4);  // no position of its own: "YPos" stays
    EXPECT_EQ(group->getMembers(), (std::vector<int32_t>{100, 30}));
}

TEST_F(Overlay, BuildWithoutDataOrArgumentsOrAPlaceInTheMission)
{
    using namespace MissionManagerSpace;
    MissionManager manager(false, nullptr, 0);
    Mission* mission = manager.createMission();
    EXPECT_TRUE(overlay.build(nullptr, nullptr)); // nothing loaded
    ASSERT_TRUE(open(mgen_test::lgbFile(sampleTree(), 5, 100, 150)));
    EXPECT_FALSE(overlay.build(nullptr, mission));
    EXPECT_FALSE(overlay.build(&manager, nullptr));
    MGroup stranger; // a group of no mission refuses the root's object
    EXPECT_FALSE(overlay.build(&manager, &stranger));
    EXPECT_EQ(manager.getObjectCount(), 0);
}
