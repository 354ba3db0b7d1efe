/*
 * Builds a complete generator run on disk and leaves its results to the derived tests. SetUp
 * writes the country, model and weight files and a template, then runs generate() once so that the
 * model list exists and phase "p" can be looked up. Tests add planes to group through object() and
 * run actions on them against phase, generator and parameters. Parameters are passed to the
 * generator as a raw pointer, so a test that changes one there changes what the next action reads.
 */
#pragma once
// A generator on a small theatre of the test's own, for the rule actions:
// countries (Allies 101 Russia, 102 Britain; Axis 201 Germany), models of
// four types and their weights on the mission date 12.07.1917 (f3 is out
// of its period), the generation parameters and a template with a phase
// "p" whose objects the test builds.
#include "missiongen/actions/GeneratorRules.h"
#include "missiongen/pipeline/MissionGenerator.h"
#include "tests/missiongen/base/TreeBuilder.h"
#include "tests/missiongen/pipeline/GeneratorFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace mgen_test
{
using namespace MissionGeneratorSpace;

class ActionFixture : public GeneratorFixture
{
protected:
    // The file name follows from the model name: f1 gives graphics\f1\f1.mgm and
    // LuaScripts\f1.txt, which the tests compare letter for letter. The script path must also
    // match the Config line of weight(), which gives the model its weight.
    static std::string model(const char* name, const char* coalition, const char* country)
    {
        return std::string("    Model\n    {\n        Name = ") + name + ";\n        Script = LuaScripts\\" + name +
               ".txt;\n        File = graphics\\" + name + "\\" + name + ".mgm;\n        Coalition = " + coalition +
               ";\n        Country = " + country + ";\n    }\n";
    }
    // The default period covers the mission date, so a model is out of choice only where a test
    // text narrows it, as for f3, which ends in 1915.
    static std::string weight(const char* name, int weight, const char* period = "1916.01.01 1918.11.11")
    {
        return std::string("Object\n    Config LuaScripts\\") + name + ".txt\n    probweight " +
               std::to_string(weight) + "\n    period " + period + "\nend\n";
    }

    void SetUp() override
    {
        GeneratorFixture::SetUp();
        std::filesystem::create_directories("scg/1");
        std::filesystem::create_directories("scg/scripts");
        write("scg/1/countries.cfg", "Coalition\n{\n    Name = Allies;\n    Mask = 1;\n    101 = Russia*;\n"
                                     "    102 = Britain*;\n}\nCoalition\n{\n    Name = Axis;\n    Mask = 2;\n"
                                     "    201 = Germany*;\n}\n");
        write("scg/scripts/models.cfg",
              "Type\n{\n    Name = \"Fighter a/c\";\n" + model("f1", "Allies", "Britain") +
                  model("f2", "Allies", "Russia") + model("f3", "Allies", "Russia") + model("e1", "Axis", "Germany") +
                  "}\nType\n{\n    Name = \"Bomber a/c\";\n" + model("b1", "Allies", "Britain") +
                  "}\nType\n{\n    Name = \"Recon a/c\";\n" + model("r1", "Allies", "Britain") + "}\n");
        write("scg/scripts/Objects.cfg", weight("f1", 40) + weight("f2", 60) +
                                             weight("f3", 50, "1914.01.01 1915.01.01") + weight("e1", 10) +
                                             weight("b1", 10) + weight("r1", 10));
        write("test.mt", "blocks_set;s;b(blocks\\b.Group);\nphase;p;random();s;\n");
        // The skin value carries its own quotes; tests expect camo.dds without them.
        parameters = makeRoot({{"$tvd", "scg\\1\\"}, {"$date", "12.07.1917"}, {"$playercountryid", "102"},
                               {"$playerrank", "3"}, {"$skin_a", "\"camo.dds\""}});
        testing::internal::CaptureStdout();
        bool parsed = false;
        generator = mgen_test::generatorOn("test.mt", "scg\\1\\", rules, stages, parameters.get(), &parsed);
        ASSERT_TRUE(parsed);
        generator->setQuickMission(1);
        // The files, the template and the parameters must be in place before this call.
        const bool generated = generator->generate("front", "out.mission", "scg/", nullptr);
        log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(generated) << log;
        ASSERT_NE(generator->getModels(), nullptr);
        phase = generator->findPhase("p");
        // A tree of its own, apart from the template's, so that the objects of a test don't mix
        // with generated ones.
        group = makeRoot({}, "Group");
    }

    PropertyNode* object(Props props) { return addNode(*group, "Plane", std::move(props)); }

    Phase* phase = nullptr;
    std::unique_ptr<PropertyNode> group;
};
} // namespace mgen_test
