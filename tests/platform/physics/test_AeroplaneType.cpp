// The type file reader and the registry by class name.
#include "FlightFixture.h"

#include "platform/physics/AeroplaneType.h"
#include "platform/physics/Engine.h"

#include "platform/physics/Aeroplane.h"

#include "tests/support/PrintCapture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/FileText.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace Kestrin;

namespace
{
// Parses a text held in memory under the fixed file name T.cfg, which is why each error expected
// from it starts with that name, followed by the line where one is known.
bool parse(const std::string& text, SAeroplaneType& out, std::string& error)
{
    return parseAeroplaneType(text.data(), text.size(), "T.cfg", out, error);
}
} // namespace

// Reads the shipped files into a registry of its own, so the shared instance that the other tests
// use is not changed here.
TEST(AeroplaneType, theShippedTypesReadWithTheirParts)
{
    CAeroplaneTypes types;
    std::string error;
    ASSERT_TRUE(types.loadTypes(physics_test::shippedTypes().c_str(), error)) << error;
    // Type numbers run from 1 in the order of the list and 0 stands for no type. With four types,
    // the numbers 0 and 5 are therefore the first ones outside the range on each side, and both
    // give null below.
    ASSERT_EQ(types.getTypesTotal(), 4);
    EXPECT_EQ(types.getTypeNumber("Pipit"), 1);
    EXPECT_EQ(types.getTypeNumber("heron"), 2); // class names ignore case
    EXPECT_EQ(types.getTypeNumber("Shrike"), 3);
    EXPECT_EQ(types.getTypeNumber("Curlew"), 4);
    EXPECT_EQ(types.getTypeNumber("Albatross"), 0);
    EXPECT_EQ(types.getTypeNumber(nullptr), 0);
    EXPECT_EQ(types.getType(0), nullptr);
    EXPECT_EQ(types.getType(5), nullptr);
    // The pointer is dereferenced without a check of its own because the count asserted above
    // makes the numbers 1 to 4 valid.
    const SAeroplaneType& pipit = *types.getType(1);
    EXPECT_EQ(pipit.engines.size(), 1u);
    EXPECT_EQ(pipit.wheels.size(), 3u);
    EXPECT_EQ(pipit.wheels[2].name, "Tail wheel");
    EXPECT_TRUE(pipit.wheels[2].castor);
    EXPECT_FALSE(pipit.wheels[2].retractable);
    EXPECT_EQ(pipit.contacts.front().name, "Propeller");
    EXPECT_EQ(pipit.flapsNotches, (std::vector<float>{0, 0.33f, 1}));
    EXPECT_EQ(pipit.items.size(), 18u);
    EXPECT_FLOAT_EQ(pipit.engines[0].power, 260000);
    EXPECT_EQ(types.getType(2)->engines.size(), 2u);
    ASSERT_EQ(types.getType(2)->sirens.size(), 1u);
    EXPECT_FLOAT_EQ(types.getType(2)->sirens[0].rpmPerSpeed, 40);
    EXPECT_TRUE(pipit.sirens.empty());
    EXPECT_EQ(pipit.engines[0].propPitch, 0) << "a governed propeller";
    EXPECT_EQ(pipit.wheels[0].sinkLimit, 0) << "legs that never break";
    // The aeroplanes of 1917: fixed-pitch propellers, a rotary with its blip
    // switch, two wheels that break past their limits and a tail skid.
    const SAeroplaneType& shrike = *types.getType(3);
    // The count is asserted, not merely expected, because the lines below index the first engine.
    ASSERT_EQ(shrike.engines.size(), 1u);
    EXPECT_GT(shrike.engines[0].propPitch, 0);
    EXPECT_TRUE(shrike.engines[0].rotary);
    EXPECT_TRUE(shrike.engines[0].blipSwitch);
    EXPECT_GT(shrike.engines[0].engineInertia, 0);
    EXPECT_EQ(shrike.engines[0].rotation, 1);
    const SAeroplaneType& curlew = *types.getType(4);
    EXPECT_FALSE(curlew.engines[0].rotary);
    EXPECT_FALSE(curlew.engines[0].blipSwitch);
    for (const SAeroplaneType* type : {&shrike, &curlew})
    {
        EXPECT_EQ(type->flapsNotches, std::vector<float>{0}) << type->className << ": no flaps";
        ASSERT_EQ(type->wheels.size(), 2u) << type->className;
        // A limit above 0 is what lets a wheel break, where the Pipit's 0 means a leg that never
        // does.
        for (const SWheelSpec& wheel : type->wheels)
        {
            EXPECT_FALSE(wheel.retractable) << type->className;
            EXPECT_EQ(wheel.brake, 0) << type->className << ": no brakes";
            EXPECT_GT(wheel.sinkLimit, 0) << type->className;
            EXPECT_GT(wheel.sideLimit, 0) << type->className;
        }
        EXPECT_EQ(type->contacts.front().name, "Tail skid") << type->className;
        EXPECT_FLOAT_EQ(type->contentType, 2) << type->className;
    }
    // The registry keeps a class name once.
    EXPECT_EQ(types.addType(pipit), 0);
}

// Engine E and wheel W give the newer keys, while engine F leaves them out and so shows the
// defaults. The records are then turned into engines to check what the values mean in use.
TEST(AeroplaneType, theKeysOfThePropellerTheStallAndTheLegsReadWithTheirDefaults)
{
    SAeroplaneType type;
    std::string error;
    // Inside the text a semicolon ends a setting just as a line end does, both at the top level
    // and inside a block, so one line can hold several keys.
    ASSERT_TRUE(parse("class_name = A\nstall_pitch = 0.2; elevator_stall = 0.5; fin_stall = 0.4\n"
                      "engine \"E\" { prop_pitch = 3; prop_inertia = 6; rotary = yes; engine_inertia = 9\n"
                      "  blip_switch = yes; prop_rotation = left; friction = 0.1; slipstream = 0.3 }\n"
                      "engine \"F\" { position = 0, 0, 3 }\n"
                      "wheel \"W\" { sink_limit = 3; side_limit = 4000 }\n",
                      type, error))
        << error;
    EXPECT_FLOAT_EQ(type.stallPitch, 0.2f);
    EXPECT_FLOAT_EQ(type.elevatorStall, 0.5f);
    EXPECT_FLOAT_EQ(type.finStall, 0.4f);
    // Its rotation is read as a word and kept as a sign: left gives -1 and right, the default,
    // gives 1.
    const SEngineSpec& e = type.engines[0];
    EXPECT_FLOAT_EQ(e.propPitch, 3);
    EXPECT_FLOAT_EQ(e.propInertia, 6);
    EXPECT_TRUE(e.rotary);
    EXPECT_FLOAT_EQ(e.engineInertia, 9);
    EXPECT_TRUE(e.blipSwitch);
    EXPECT_EQ(e.rotation, -1);
    EXPECT_FLOAT_EQ(e.friction, 0.1f);
    EXPECT_FLOAT_EQ(e.slipstream, 0.3f);
    EXPECT_FLOAT_EQ(type.wheels[0].sinkLimit, 3);
    EXPECT_FLOAT_EQ(type.wheels[0].sideLimit, 4000);
    // Not given: a governed propeller of 0.5 D³, turning right, whose wash
    // blows over the tail from the centre line only.
    const SEngineSpec& f = type.engines[1];
    EXPECT_EQ(f.propPitch, 0);
    EXPECT_EQ(f.rotation, 1);
    EXPECT_FALSE(f.rotary);
    EXPECT_FALSE(f.blipSwitch);
    // A pitch of 0 is the mark of a governed propeller, so no separate key chooses between
    // governed and fixed.
    CPistonEngine governed(f);
    EXPECT_FALSE(governed.isFixedPitch());
    // With no inertia given it follows from the diameter: the 8 is 2 cubed, for the default
    // diameter of 2, and half of it gives 4.
    EXPECT_DOUBLE_EQ(governed.getRotorInertia(), 0.5 * 8);
    EXPECT_EQ(governed.getSlipstreamShare(), 0) << "off the centre line";
    // Only the third coordinate changes, from 3 to 0, so the step from no share to the default 0.6
    // comes from the engine's place alone.
    SEngineSpec centre = f;
    centre.position[2] = 0;
    EXPECT_DOUBLE_EQ(CPistonEngine(centre).getSlipstreamShare(), 0.6);
    CPistonEngine fixed(e);
    EXPECT_TRUE(fixed.isFixedPitch());
    // The rotary's cylinders turn with the propeller, so both inertias count: 6 + 9 = 15.
    EXPECT_DOUBLE_EQ(fixed.getRotorInertia(), 15) << "the propeller and the rotary's cylinders";
    EXPECT_EQ(fixed.getRotationSense(), -1);

    const char* refused[][2] = {
        {"class_name = A\nengine \"E\" { prop_rotation = up }\n",
         "T.cfg:2: engine \"E\": prop_rotation must be right or left"},
        {"class_name = A\nengine \"E\" { prop_pitch = -1 }\n",
         "T.cfg:2: engine \"E\": prop_pitch must lie in 0.000000 .. 20.000000"},
        {"class_name = A\nengine \"E\" { prop_inertia = -1 }\n",
         "T.cfg:2: engine \"E\": prop_inertia must lie in 0.000000 .. 10000.000000"},
        {"class_name = A\nwheel \"W\" { sink_limit = -2 }\n",
         "T.cfg:2: wheel \"W\": sink_limit must lie in 0.000000 .. 100.000000"},
        {"class_name = A\nfin_stall = 2\n", "T.cfg:2: fin_stall must lie in 0.000000 .. 1.000000"},
    };
    for (const auto& c : refused)
    {
        SAeroplaneType out;
        EXPECT_FALSE(parse(c[0], out, error)) << c[0];
        // The same string serves all the cases and still holds the last message, so an exact match
        // also shows that a refusal replaces the text and does not add to it.
        EXPECT_EQ(error, c[1]);
    }
}

TEST(AeroplaneType, aTypeFileThatIsNotValidIsRefusedAndSaysWhy)
{
    struct SCase
    {
        const char* text;
        const char* error;
    };
    // Most cases break a rule of one key or block and name its line; where two keys disagree, as a
    // fuel of 20 in a capacity of 10, the line is that of the later one. Rules about the whole
    // file, the missing class name and too many blocks, have no line to name. The edges count too:
    // five engines are one over the limit, a blur period of 0 is refused although the message
    // begins its range at 0, and speeds of 300 and 300 do not rise.
    const SCase cases[] = {
        {"empty_mass = 100\n", "T.cfg: class_name must be 1 to 63 characters"},
        {"class_name = A\nempty_mass = 0\n", "T.cfg:2: empty_mass must lie in 1.000000 .. 1000000.000000"},
        {"class_name = A\ncm_q = 3\n", "T.cfg:2: cm_q must lie in -200.000000 .. 0.000000"},
        {"class_name = A\ninertia = 1, 2\n", "T.cfg:2: inertia takes three values"},
        {"class_name = A\ninertia = 100, 100, 100\ninertia_products = 90, 0, 0\n",
         "T.cfg:3: inertia_products too large for the moments"},
        {"class_name = A\nfuel_capacity = 10\nfuel = 20\n", "T.cfg:3: fuel exceeds fuel_capacity"},
        {"class_name = A\nflaps_notches = 0, 0.5, 0.4\n", "T.cfg:2: flaps_notches must rise within 0 .. 1 (at most 8)"},
        {"class_name = A\nflaps_notches = 0.2, 1\n", "T.cfg:2: flaps_notches must start at 0"},
        {"class_name = A\nengine \"E\" { kind = rocket }\n", "T.cfg:2: engine \"E\": kind must be piston or jet"},
        {"class_name = A\nengine \"E\" { rpm_idle = 3000; rpm_max = 2000 }\n",
         "T.cfg:2: engine \"E\": rpm_idle must lie below rpm_max"},
        {"class_name = A\nwheel \"W\" { position = 1, 2, 3000 }\n", "T.cfg:2: wheel \"W\": position must lie within 1000 m"},
        {"class_name = A\nrocket \"R\" { }\n", "T.cfg:2: rocket \"R\": unknown block"},
        {"class_name = A\nengine {}\nengine {}\nengine {}\nengine {}\nengine {}\n",
         "T.cfg: at most 4 engines, 8 wheels and 16 contact points"},
        {"class_name = A\nsiren \"S\" { blur_low = 900; blur_high = 800 }\n",
         "T.cfg:2: siren \"S\": blur_low must lie below blur_high"},
        {"class_name = A\nsiren \"S\" { blades = 0 }\n", "T.cfg:2: siren \"S\": blades must lie in 1.000000 .. 255.000000"},
        {"class_name = A\nsiren {}\nsiren {}\nsiren {}\n", "T.cfg: at most 2 sirens"},
        {"class_name = A\nengine \"E\" { prop_blur = 0.1, 300, 600, 1200 }\n",
         "T.cfg:2: engine \"E\": prop_blur takes five values"},
        {"class_name = A\nengine \"E\" { prop_blur = 0, 300, 600, 1200, 1800 }\n",
         "T.cfg:2: engine \"E\": prop_blur must be a period in 0 .. 10 s and four rising speeds in 0 .. 100000"},
        {"class_name = A\nengine \"E\" { prop_blur = 0.1, 300, 300, 1200, 1800 }\n",
         "T.cfg:2: engine \"E\": prop_blur must be a period in 0 .. 10 s and four rising speeds in 0 .. 100000"},
        {"class_name = A\nengine \"E\" { prop_blur = 0.1, -1, 600, 1200, 1800 }\n",
         "T.cfg:2: engine \"E\": prop_blur must be a period in 0 .. 10 s and four rising speeds in 0 .. 100000"},
    };
    for (const SCase& c : cases)
    {
        SAeroplaneType type;
        // A marker that no case's text contains: if it is still there after the refusal, the
        // parser filled the caller's record only on success, and a failed read cannot leave half a
        // type behind.
        type.className = "untouched";
        std::string error;
        EXPECT_FALSE(parse(c.text, type, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(type.className, "untouched");
    }
    SAeroplaneType type;
    std::string error;
    // A faulty type kept as a file goes through the same parser. Its text is read first and passed
    // on under the fixed name, so the message says T.cfg and not the file's own name.
    EXPECT_FALSE(parse(test_support::readFile(GAME_TEST_FILE("/Broken.cfg")), type, error));
    EXPECT_EQ(error, "T.cfg:3: wheel \"Left main\": travel must lie in 0.001000 .. 10.000000");
}

// The type added by hand is there to be lost: a load that emptied the registry before it opened
// the list would leave a count of 0 at the end.
TEST(AeroplaneType, aListThatCannotBeReadLeavesTheTypesAsTheyWere)
{
    CAeroplaneTypes types;
    SAeroplaneType one;
    one.className = "One";
    ASSERT_EQ(types.addType(one), 1);
    std::string error;
    EXPECT_FALSE(types.loadTypes(GAME_TEST_FILE("/missing"), error));
    // Only the name of the list file is looked for, since the rest of the message holds a path
    // that depends on where the tests run.
    EXPECT_NE(error.find("Planes.cfg"), std::string::npos) << error;
    EXPECT_EQ(types.getTypesTotal(), 1);
}

// The types of the working directory that do not read: the error names the
// type file and the line, stays until a read succeeds, and the engine's own
// read prints it once however often it is asked.
TEST(AeroplaneType, typesThatDoNotReadAreNamedByFileAndLineAndPrintedOnce)
{
    namespace fs = std::filesystem;
    // The process id in the folder's name keeps test runs that go on at the same time out of each
    // other's files.
    const CScratchFolder folder(fs::temp_directory_path() / ("aeroplane_types_" + std::to_string(::getpid())));
    fs::create_directories("Physics");
    std::ofstream("Physics/Planes.cfg") << "plane = Bad.cfg\n";
    std::ofstream("Physics/Bad.cfg") << "// a wing of no area\nclass_name = Bad\nwing_area = 0\n";
    CAeroplaneTypes& types = CAeroplaneTypes::instance();
    // The registry is shared by the whole process, so types loaded by an earlier test would still
    // be counted. It has to be empty for the question below to lead to the engine's own read and
    // its failure.
    types.clear();
    std::string printed;
    {
        // The capture lasts for this inner block only, and its text must be copied out before the
        // block ends.
        const CPrintCapture print;
        // Each of the three questions answers 0, but the exact comparison below allows the message
        // to appear only once.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(CAeroplane::getPlaneTypesTotal(), 0);
        printed = print.text();
    }
    const std::string error = "Physics/Bad.cfg:3: wing_area must lie in 0.100000 .. 10000.000000";
    EXPECT_EQ(printed, "Aircraft types not loaded: " + error + "\n") << "once";
    EXPECT_EQ(types.getLoadError(), error);

    // The temporary stream is destroyed at the end of this statement, which closes the file, so
    // the load below reads the finished text. A class name alone is enough for a valid type, as
    // the other keys have defaults.
    std::ofstream("Physics/Bad.cfg") << "class_name = Bad\n";
    std::string ignored;
    EXPECT_TRUE(types.loadTypes("Physics", ignored)) << ignored;
    EXPECT_EQ(types.getLoadError(), "");
    // Leaves no type called Bad in the shared registry for the tests that run after this one.
    types.clear();
}

// Creation takes a type number and no registry, so this test has to fill the shared instance
// first. It then follows one aeroplane from its creation through the loss of a part to its
// destruction.
TEST(AeroplaneType, creationByTypeNumberGivesTheWholeObjectGraph)
{
    CAeroplaneTypes& types = CAeroplaneTypes::instance();
    std::string error;
    ASSERT_TRUE(types.loadTypes(physics_test::shippedTypes().c_str(), error)) << error;
    EXPECT_EQ(CAeroplane::getPlaneTypesTotal(), 4);
    EXPECT_EQ(CAeroplane::createAeroplane(0), nullptr);
    EXPECT_EQ(CAeroplane::createAeroplane(5), nullptr);
    // The counter is compared with its value from before, not with 0, so aeroplanes alive
    // elsewhere in the process do not matter.
    const int32_t before = g_nNumPlanes;
    {
        // The caller owns what creation returns. The inner block makes the destructor run before
        // the counter is checked for the last time.
        std::unique_ptr<CAeroplane> plane(CAeroplane::createAeroplane(CAeroplane::getPlaneType("Heron")));
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(g_nNumPlanes, before + 1);
        EXPECT_EQ(plane->init(), 0);
        EXPECT_EQ(plane->getModelName(), "Heron");
        EXPECT_NE(plane->getPointerToDynamicBody(), nullptr);
        EXPECT_NE(plane->getPointerToControlSystem(), nullptr);
        EXPECT_EQ(plane->getPointerToPipelineFuelSystem(), nullptr);
        EXPECT_EQ(plane->getNumberOfEngines(), 2);
        // Two engines have the indices 0 and 1, so 2 and -1 are the nearest ones outside, and each
        // gives null instead of reading past the list.
        EXPECT_EQ(plane->getPointerToEngine(2), nullptr);
        EXPECT_EQ(plane->getPointerToEngine(-1), nullptr);
        EXPECT_NE(plane->getPointerToEngine(1)->getPointerToAirscrew(), nullptr);
        // The count is asserted because index 18, the last of 19, is read below; 19 is then the
        // first number with no part.
        ASSERT_EQ(plane->getNumberOfItems(), 19);
        EXPECT_EQ(plane->getPointersToItems()[0], plane->getPointerToBaseItem());
        EXPECT_EQ(static_cast<CItem*>(plane->getPointersToItems()[18])->getName(), "Cockpit");
        // Each part answers as a named part without a cast, as the cast would.
        for (CSimpleObject* item : plane->getPointersToItems())
            EXPECT_EQ(item->asItem(), dynamic_cast<CItem*>(item));
        EXPECT_EQ(plane->getPointersToItems()[18]->asItem()->getName(), "Cockpit");
        EXPECT_TRUE(plane->getExistsItems()[18]);
        EXPECT_FALSE(plane->isItemPresent(19));
        EXPECT_EQ(plane->getPointerToLandingGear()->getNumGearItems(), 3);
        EXPECT_EQ(plane->getPointerToLandingGear()->getPointerToGearPost(3), nullptr);
        EXPECT_DOUBLE_EQ(plane->getMass(), 5200 + 800);
        EXPECT_EQ(plane->getLife(), 1);
        // A whole aeroplane offers no part to let go (0) until a part has
        // lost its life; that part then comes off with its record.
        EXPECT_EQ(plane->getPartNumberForDisconnect(), 0);
        // Only the life is set here. The part stays on the aeroplane, and is merely offered, until
        // it is disconnected by its number.
        static_cast<CItem*>(plane->getPointersToItems()[2])->setLife(0);
        ASSERT_EQ(plane->getPartNumberForDisconnect(), 2);
        SDebris debris;
        // The base item cannot come off, which leaves its number 0 free to mean that there is no
        // part to let go.
        EXPECT_FALSE(plane->disconnectPart(0, debris));
        ASSERT_TRUE(plane->disconnectPart(2, debris));
        EXPECT_FALSE(plane->isItemPresent(2));
        EXPECT_EQ(debris.m_iCurrentItem, 2);
        // The record points at the aeroplane's own item, and the list still holds that item at its
        // old index after the part has come off. Presence is kept apart from the list, so the
        // indices of the other parts do not move.
        EXPECT_EQ(debris.m_pItem, plane->getPointersToItems()[2]);
        EXPECT_GT(debris.m_dMass, 0);
        // The item's life is still 0, but a part already off is not offered again; otherwise a
        // caller that lets parts go until it gets 0 would never finish.
        EXPECT_EQ(plane->getPartNumberForDisconnect(), 0);
        EXPECT_FALSE(plane->isExplosion());
    }
    EXPECT_EQ(g_nNumPlanes, before);
}

// The aeroplanes of a registered type read one record of it, their engines
// the type's own engine records; the record stays while an aeroplane does,
// whatever the registry reads after. One made of a type or an engine of a
// record given by value keeps a copy of its own.
TEST(AeroplaneType, theAeroplanesOfATypeShareItsRecordAndKeepItAlive)
{
    CAeroplaneTypes& types = CAeroplaneTypes::instance();
    std::string error;
    ASSERT_TRUE(types.loadTypes(physics_test::shippedTypes().c_str(), error)) << error;
    const int32_t number = CAeroplane::getPlaneType("Heron");
    // This plain pointer owns nothing. It serves to compare addresses, and after the registry is
    // emptied it is the two aeroplanes that keep the record alive.
    const SAeroplaneType* registered = types.getType(number);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(types.getSharedType(number).get(), registered);
    EXPECT_EQ(types.getSharedType(0), nullptr);
    EXPECT_EQ(types.getSharedType(types.getTypesTotal() + 1), nullptr);
    std::unique_ptr<CAeroplane> first(CAeroplane::createAeroplane(number));
    std::unique_ptr<CAeroplane> second(CAeroplane::createAeroplane(number));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(&first->getType(), registered);
    EXPECT_EQ(&second->getType(), registered);
    ASSERT_EQ(first->getNumberOfEngines(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        // Addresses are compared, not contents, because an equal copy would pass a comparison of
        // values. Each engine must point into the vector of the shared record, which therefore may
        // not be resized while an aeroplane uses it.
        EXPECT_EQ(&first->getPointerToEngine(i)->getSpec(), &registered->engines[static_cast<size_t>(i)]);
        EXPECT_EQ(&second->getPointerToEngine(i)->getSpec(), &registered->engines[static_cast<size_t>(i)]);
    }
    const SAeroplaneType copy = *registered;
    // Built from a record given by value, the aeroplane cannot rely on the caller to keep it, so
    // both the type and its engine records must lie at other addresses than the local ones.
    CAeroplane own(copy);
    EXPECT_NE(&own.getType(), &copy);
    EXPECT_NE(&own.getPointerToEngine(0)->getSpec(), &copy.engines[0]);
    // The temporary record is gone at the end of this statement, so the name read on the next line
    // can only come from a copy that the engine holds.
    const CPistonEngine loose(SEngineSpec(copy.engines[0]));
    EXPECT_EQ(loose.getSpec().name, copy.engines[0].name);

    // The registry read again and emptied: the aeroplanes fly on their record.
    ASSERT_TRUE(types.loadTypes(physics_test::shippedTypes().c_str(), error)) << error;
    // The old record is still held by the two aeroplanes, so its memory cannot have been used
    // again for the new one, and different addresses do mean different records.
    EXPECT_NE(types.getType(number), registered);
    types.clear();
    EXPECT_EQ(first->getModelName(), "Heron");
    EXPECT_EQ(first->getPointerToEngine(1)->getSpec().name, copy.engines[1].name);
    const double place[3] = {0, 1000, 0};
    ASSERT_EQ(first->setInTheFlight(place, 0, 80), 0);
    ASSERT_EQ(second->setInTheFlight(place, 0, 80), 0);
    // Fifty steps of 0.02 s make one second of flight. Both aeroplanes are stepped in turn after
    // the registry was emptied, so every value they read of their type comes from the old record.
    for (int i = 0; i < 50; ++i)
    {
        first->simulation(0.02);
        second->simulation(0.02);
    }
    const double* a = first->getPointerToDynamicBody()->getPosition();
    const double* b = second->getPointerToDynamicBody()->getPosition();
    // The positions must be equal to the last bit, without a tolerance: the record, the start and
    // the steps are the same for both, so any difference would mean that one aeroplane influences
    // the other.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(a[k], b[k]) << "the same type, the same flight";
    // The sum of the two horizontal distances is never less than the distance flown over the
    // ground, so the check does not depend on the heading. About 80 m are expected, and 50 leaves
    // room for the aeroplane to slow down.
    EXPECT_GT(std::fabs(a[0]) + std::fabs(a[2]), 50) << "a second at 80 m/s";
    // The registry was emptied above, so the shipped types are put back for whatever uses the
    // shared instance next.
    ASSERT_TRUE(types.loadTypes(physics_test::shippedTypes().c_str(), error)) << error;
}

// The first engine gives a blur table and a pitch the pilot can set and the second gives neither,
// so each feature is checked both present and absent on one aeroplane.
TEST(AeroplaneType, aPropellerTakesItsBlurTableAndShowsItsBladeAngle)
{
    const std::string text = "class_name = Kite\nitem = Fuselage, Engine1, Engine2\n"
                             "engine \"E1\" { prop_blur = 0.1, 300, 600, 1200, 1800; prop_pitch_switchable = yes }\n"
                             "engine \"E2\" { }\n";
    SAeroplaneType type;
    std::string error;
    ASSERT_TRUE(parse(text, type, error)) << error;
    CAeroplane aeroplane(type);
    aeroplane.init();
    CEngine* first = aeroplane.getPointerToEngine(0);
    CAirscrew* airscrew = first->getPointerToAirscrew();
    const SAirscrewBlurData* table = airscrew->getAirscrewBlurData();
    ASSERT_NE(table, nullptr);
    // The period is compared as a float because 0.1 has no exact binary form: a float 0.1 widened
    // to double is not the double 0.1. The speeds are whole numbers, exact in both, and need no
    // such cast.
    EXPECT_FLOAT_EQ(static_cast<float>(table->period), 0.1f);
    const double speeds[] = {300, 600, 1200, 1800};
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(table->speeds[i], speeds[i]);
    EXPECT_EQ(aeroplane.getPointerToEngine(1)->getPointerToAirscrew()->getAirscrewBlurData(), nullptr);

    // The pitch mechanism of a propeller the pilot can set: fine at the
    // lever's top, coarse at its bottom, pi/2 feathered.
    EXPECT_TRUE(airscrew->hasPitchMechanism());
    EXPECT_FALSE(aeroplane.getPointerToEngine(1)->getPointerToAirscrew()->hasPitchMechanism());
    struct SCase
    {
        double lever;
        bool feathered;
        double angle;
    };
    // The lever at 0.5 gives the mean of the two end angles, so the angle follows the lever in a
    // straight line. The last case keeps the lever at 1 and still expects pi/2, as feathering
    // overrides the lever.
    const SCase cases[] = {{1, false, CAirscrew::kFineBladeAngle},
                           {0, false, CAirscrew::kCoarseBladeAngle},
                           {0.5, false, (CAirscrew::kFineBladeAngle + CAirscrew::kCoarseBladeAngle) / 2},
                           {1, true, 1.5707963267948966}};
    // All the cases run on the same propeller, so each one starts from the state that the one
    // before it left.
    for (const SCase& c : cases)
    {
        first->setAxis(ENGINE_AXIS_PROP_PITCH, c.lever);
        // The control can only be switched over, not set to a state, so it is switched just when
        // its state differs from the one wanted. Without this check, the first case would feather
        // the propeller.
        if (airscrew->getPointerToPitchControl()->isFeathered() != c.feathered)
            airscrew->getPointerToPitchControl()->switchFeathering();
        // The lever and the feathering take effect on the angle in the engine's step. One step of
        // 0.02 s is enough to reach the new angle in full, even from the middle position to
        // feathered.
        first->simulation(0.02, 1.225, 0, 1);
        EXPECT_NEAR(airscrew->getBladePitchAngle(), c.angle, 1e-12) << c.lever << " " << c.feathered;
    }
}
