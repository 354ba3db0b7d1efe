/*
 * Checks the mission writer from three sides: fixtures that are read, written and read again, a
 * mission built in code and opened through the manager, and contents the writer must refuse. The
 * round trip stays in memory, with the reader parsing the writer's text, while the mission built
 * in code goes through a temporary file. Refusals are compared with the whole error message, so
 * rewording one in the writer fails a test here. Objects refer to each other by number only, so
 * groups and links can be set up before the objects they name exist.
 */
#include "platform/mission/MissionFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

using namespace MissionManagerSpace;

namespace
{
// A failed write is recorded but does not stop the calling test, which goes on with whatever the
// writer left in the text.
std::string textOf(const MissionContent& content)
{
    std::string text;
    std::string error;
    EXPECT_TRUE(MissionFileWriter::writeText(content, text, error)) << error;
    return text;
}

// Gives the text to the reader with its length and a made-up file name, the one the reader has for
// its messages.
bool readText(const std::string& text, MissionContent& content, std::string& error)
{
    return MissionFileReader::readText(text.data(), text.size(), "written.mission", content, error);
}
} // namespace

// Every fixture, read, written and read again, holds the same mission: the
// second writing gives the first one's text, and the objects keep their
// settings, links and groups.
TEST(MissionFileWriter, writtenMissionsReadBackTheSame)
{
    // The last mission is taken from the game's own data folder by a relative path, so moving the
    // test data to another depth breaks this entry.
    const std::vector<std::string> paths = {GAME_TEST_FILE("/Full.mission"), GAME_TEST_FILE("/World.mission"),
                                            GAME_TEST_FILE("/Triggers.mission"), GAME_TEST_FILE("/Train.mission"),
                                            std::string(GAME_TEST_DATA) + "/../../../../data/Missions/Quiet.mission"};
    for (const std::string& path : paths)
    {
        MissionContent first;
        std::string error;
        ASSERT_TRUE(MissionFileReader::readFile(path, first, error)) << path << ": " << error;
        const std::string text = textOf(first);
        MissionContent second;
        ASSERT_TRUE(readText(text, second, error)) << path << ": " << error << "\n" << text;
        // Equal texts prove only that writing is stable: a setting the writer leaves out would be
        // missing from both. The comparisons of single fields with the first reading are there to
        // catch that.
        EXPECT_EQ(textOf(second), text) << path;

        EXPECT_EQ(second.desc.title, first.desc.title);
        EXPECT_EQ(second.desc.multiplayerConfigs, first.desc.multiplayerConfigs);
        EXPECT_EQ(second.desc.heightMap, first.desc.heightMap);
        EXPECT_EQ(second.countries, first.countries);
        EXPECT_EQ(second.models.size(), first.models.size());
        EXPECT_EQ(second.atmosphere.windLayers.size(), first.atmosphere.windLayers.size());
        EXPECT_EQ(second.atmosphere.cloudConfig, first.atmosphere.cloudConfig);
        // This must stop the test, as the loop below uses one index for both lists. It also means
        // the writer has to keep the order of the objects.
        ASSERT_EQ(second.objects.size(), first.objects.size()) << path;
        for (size_t i = 0; i < first.objects.size(); ++i)
        {
            const MissionObject& a = *first.objects[i];
            const MissionObject& b = *second.objects[i];
            EXPECT_EQ(b.getType(), a.getType());
            EXPECT_EQ(b.getId(), a.getId());
            EXPECT_EQ(b.getName(), a.getName());
            EXPECT_EQ(b.getScript(), a.getScript());
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_EQ(b.getPosition()[k], a.getPosition()[k]);
                // Positions must come back exactly, while angles may differ by up to 1e-12.
                EXPECT_NEAR(b.getOrientation()[k], a.getOrientation()[k], 1e-12);
            }
            if (const auto* group = dynamic_cast<const MGroup*>(&a))
            {
                // The cast to a reference throws if the object came back as another type, so a
                // wrong type fails the test instead of giving a null pointer. Members must also
                // keep their order.
                EXPECT_EQ(dynamic_cast<const MGroup&>(b).getMembers(), group->getMembers());
            }
            if (const auto* logic = dynamic_cast<const MCUObject*>(&a))
            {
                const auto& other = dynamic_cast<const MCUObject&>(b);
                // Only the number of targets is compared, whereas the object links are also
                // compared one by one. The second count has to match before the loop can ask both
                // objects for the same index.
                ASSERT_EQ(other.getTargetCount(), logic->getTargetCount());
                ASSERT_EQ(other.getObjectCount(), logic->getObjectCount());
                for (int32_t k = 0; k < logic->getObjectCount(); ++k)
                    EXPECT_EQ(other.getObjectByIndex(k), logic->getObjectByIndex(k));
            }
            if (const auto* craft = dynamic_cast<const MCraftObject*>(&a))
            {
                const auto& other = dynamic_cast<const MCraftObject&>(b);
                EXPECT_EQ(other.getAILevel(), craft->getAILevel());
                EXPECT_EQ(other.getFuel(), craft->getFuel());
                EXPECT_EQ(other.getWMMask(), craft->getWMMask());
                EXPECT_EQ(other.getTCode(), craft->getTCode());
            }
            if (const auto* train = dynamic_cast<const MTrain*>(&a))
            {
                EXPECT_EQ(dynamic_cast<const MTrain&>(b).getCarriages(), train->getCarriages());
            }
        }
    }
}

// A mission made in code: quotes in texts survive, a group's members are
// written inside it, and the file opens like a shipped one.
TEST(MissionFileWriter, aMissionMadeInCodeOpensInTheManager)
{
    MissionContent content;
    content.desc.title = "Say \"hi\", then go";
    auto group = std::make_unique<MGroup>();
    group->setIdUnchecked(20);
    // The group stores just the number 21. The truck itself is a separate entry in the mission's
    // list, and the writer has to find it there and put it inside the group.
    group->addMember(21);
    auto truck = std::make_unique<MVehicle>();
    truck->setIdUnchecked(21);
    truck->setScript("LuaScripts/WorldObjects/Vehicles/truck.txt");
    // These three numbers are exact in binary, so the height and sides survive the text form and
    // can be compared with plain equality after reading.
    const double at[3] = {1.5, 2, -3.25};
    truck->setPosition(at);
    auto entity = std::make_unique<MCU_TR_Entity>();
    entity->setIdUnchecked(22);
    entity->setMisObjID(21);
    // From here on the local pointers are empty, so the test reaches the objects by their numbers.
    content.objects.push_back(std::move(group));
    content.objects.push_back(std::move(truck));
    content.objects.push_back(std::move(entity));

    // mkdtemp writes the folder's final name over the X characters, so this has to be a writable
    // array and not a pointer to a literal.
    char folder[] = "/tmp/mission_writer_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/made.mission";
    std::string error;
    ASSERT_TRUE(MissionFileWriter::writeFile(path, content, error)) << error;
    MissionManager manager;
    ASSERT_EQ(manager.openMission(path), 0) << manager.getLastError();
    EXPECT_EQ(manager.getMission()->getDescription().title, "Say \"hi\", then go");
    // The group, the truck inside it and the entity each count once: being a member does not hide
    // the truck or count it twice.
    ASSERT_EQ(manager.getObjectCount(), 3);
    const MissionObject* read = manager.getObjectByID(21);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getType(), OT_VEHICLE);
    EXPECT_EQ(read->getPosition()[2], -3.25);
    EXPECT_EQ(dynamic_cast<const MGroup&>(*manager.getObjectByID(20)).getMembers(), std::vector<int32_t>{21});
    manager.clearMission();
    // The file has to go first, because rmdir removes only an empty folder.
    std::remove(path.c_str());
    ::rmdir(folder);

    // The content is the one written successfully above, so the failure comes from the path alone:
    // the folder has just been removed and its subfolder was never made.
    EXPECT_FALSE(MissionFileWriter::writeFile(std::string(folder) + "/none/x.mission", content, error));
    EXPECT_EQ(error, std::string(folder) + "/none/x.mission: cannot write file");
}

TEST(MissionFileWriter, refusesWhatAFileCannotHold)
{
    struct Case
    {
        const char* what;
        std::function<void(MissionContent&)> make;
        std::string error;
    };
    // Members are given as bare numbers, which lets the cases below build loops, repeats and
    // references to objects that do not exist.
    auto groupOf = [](int32_t id, std::vector<int32_t> members) {
        auto group = std::make_unique<MGroup>();
        group->setIdUnchecked(id);
        for (int32_t member : members)
            group->addMember(member);
        return group;
    };
    const std::vector<Case> cases = {
        {"line break", [](MissionContent& c) { c.desc.description = "two\nlines"; },
         "'Description' holds a control character, which a mission file cannot hold"},
        {"groups holding each other", [&](MissionContent& c) {
             // Each group is a member of the other, so neither stands at the top level where
             // writing could begin. The first of them in the list is the one reported.
             c.objects.push_back(groupOf(5, {6}));
             c.objects.push_back(groupOf(6, {5}));
         },
         "object 5 is in no group the file reaches"},
        {"a group holding its holder", [&](MissionContent& c) {
             // Group 3 is held by none and gives a way into the loop: 3 leads to 5, 5 to 4, and 4
             // back to 5, which is already written.
             c.objects.push_back(groupOf(4, {5}));
             c.objects.push_back(groupOf(5, {4}));
             c.objects.push_back(groupOf(3, {5}));
         },
         "object 5 is written twice (a group holds it again)"},
        {"groups too deep", [&](MissionContent& c) {
             // A chain in which 1 holds 2, 2 holds 3 and so on up to 70, which is empty. Only
             // group 1 is at the top, so the nesting reaches 70 levels, past the limit of 63.
             for (int32_t id = 1; id <= 70; ++id)
                 c.objects.push_back(groupOf(id, id < 70 ? std::vector<int32_t>{id + 1} : std::vector<int32_t>{}));
         },
         "groups nest deeper than 63 levels"},
        {"member twice", [&](MissionContent& c) {
             // Object 7 exists once but is listed twice, so the second listing would write it
             // again.
             c.objects.push_back(groupOf(5, {7, 7}));
             c.objects.push_back(groupOf(7, {}));
         },
         "object 7 is written twice (a group holds it again)"},
        {"missing member", [&](MissionContent& c) { c.objects.push_back(groupOf(5, {9})); },
         "group 5 holds object 9, which the mission does not have"},
    };
    for (const Case& c : cases)
    {
        MissionContent content;
        c.make(content);
        std::string text;
        std::string error;
        EXPECT_FALSE(MissionFileWriter::writeText(content, text, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}
