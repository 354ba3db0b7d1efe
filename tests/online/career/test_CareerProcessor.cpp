#include "online/career/CareerProcessor.h"

#include "platform/common/VarValues.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
class CareerProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("career_" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        m_database = (m_folder / "CAREER" / "cp.db").string();
    }
    void TearDown() override
    {
        CareerProcessor::uninit();
        fs::remove_all(m_folder);
    }
    int open(bool create) { return CareerProcessor::init("", "", "", m_database.c_str(), nullptr, create, 65535); }
    SUVarValues run(const char* verb, const std::string& body, int expected = 1)
    {
        std::vector<char> out(4096, 'x');
        char second[16] = "junk";
        EXPECT_EQ(CareerProcessor::doAction(verb, body.c_str(), out.data(), static_cast<int>(out.size()), second,
                                            sizeof(second)),
                  expected)
            << verb;
        EXPECT_EQ(second[0], 0);
        return SUVarValues(expected ? out.data() : "");
    }

    fs::path m_folder;
    std::string m_database;
};
} // namespace

TEST_F(CareerProcessorTest, OpensWithItsSchemaOnlyWhereAllowed)
{
    EXPECT_EQ(open(false), 0);
    EXPECT_FALSE(CareerProcessor::isOpen());
    run("CAREER/GETCAREERS", "", 0);
    EXPECT_EQ(open(true), 1);
    EXPECT_TRUE(fs::exists(m_database));
    EXPECT_EQ(run("CAREER/GETCAREERS", "")["careers"].getString(), "");
    run("CAREER/GETTVDS", "", 0);
    CareerProcessor::uninit();
    EXPECT_EQ(open(false), 1); // exists now
}

TEST_F(CareerProcessorTest, RequestsAreCheckedAndValuesKeptVerbatim)
{
    ASSERT_EQ(open(true), 1);
    EXPECT_EQ(run("CAREER/MAKENEWCAREER", "squadronId=1")["STATUS"].getInt(), CareerProcessor::kStatusBadRequest);
    EXPECT_EQ(run("CAREER/UPDATECONFIG", "")["STATUS"].getInt(), CareerProcessor::kStatusBadRequest);
    for (const char* verb : {"CAREER/GETSTATE", "CAREER/NEXTDAY", "CAREER/DELETECAREER", "CAREER/SUBMITLOG"})
        EXPECT_EQ(run(verb, "careerId=1 OR 1=1")["STATUS"].getInt(), CareerProcessor::kStatusNotFound) << verb;
    const std::string name = "Robert'); DELETE FROM careers; --";
    const std::string id = run("CAREER/MAKENEWCAREER", "pilotName=" + SUVarValues::stringToURI(name))["careerId"].getString();
    EXPECT_EQ(run("CAREER/GETSTATE", "careerId=" + id)["pilotName"].getString(), name);
    EXPECT_EQ(run("CAREER/SUBMITLOG", "careerId=" + id + "&log=T:0")["STATUS"].getInt(), 1);
    EXPECT_TRUE(CareerProcessor::storeText("k", "v1"));
    EXPECT_TRUE(CareerProcessor::storeText("k", "v2"));
    EXPECT_EQ(CareerProcessor::loadText("k"), "v2");
    EXPECT_EQ(CareerProcessor::loadText("missing"), "");

    // A reply is cut to its buffer and always terminated.
    char tiny[5];
    EXPECT_EQ(CareerProcessor::doAction("CAREER/GETCAREERS", "", tiny, sizeof(tiny), nullptr, 0), 1);
    EXPECT_EQ(std::string(tiny), "STAT");
}
