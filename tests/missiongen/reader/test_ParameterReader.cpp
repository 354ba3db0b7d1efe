#include "missiongen/reader/ParameterReader.h"

#include "missiongen/base/WideText.h"
#include "tests/missiongen/ScratchFolder.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

using namespace MissionGeneratorSpace;

namespace
{
// A tree as text: name[properties]{children}; a quoted value shows as 'v'.
template <class Node>
std::string describe(const Node& node)
{
    auto narrow = [](const auto& text) {
        if constexpr (sizeof(text[0]) == 1)
            return std::string(text);
        else
        {
            std::string out;
            for (auto unit : text)
                out.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
            return out;
        }
    };
    std::string out = narrow(node.name());
    if (!node.properties().empty())
    {
        out += "[";
        for (const auto& property : node.properties())
        {
            const std::string value = narrow(property.value);
            out += narrow(property.name) + "=" + (property.quoted ? "'" + value + "'" : value) + ";";
        }
        out += "]";
    }
    if (!node.children().empty())
    {
        out += "{";
        for (const auto& child : node.children())
            out += describe(*child);
        out += "}";
    }
    return out;
}

// A text, the tree read from it and what the reader printed after its
// "processing" line.
struct STreeCase
{
    const char* text;
    const char* tree;
    const char* printed;
};

class ParameterReader : public mgen_test::ScratchFolder
{
protected:
    // Reads the text as a narrow parameter file; output receives what was printed.
    std::string readNarrow(const std::string& text, std::string* output = nullptr)
    {
        write("params.dat", text);
        testing::internal::CaptureStdout();
        ParameterFile file;
        openParameterFile(file, "params.dat");
        std::unique_ptr<PropertyNode> root = readParameterTree(file);
        const std::string printed = testing::internal::GetCapturedStdout();
        if (output)
            *output = printed.substr(printed.find('\n') + 1); // after the "processing" line
        return root ? describe(*root) : "null";
    }

    std::string readWide(const std::string& bytes, std::string* output = nullptr, bool* bom = nullptr)
    {
        write("briefing.cfg", bytes);
        testing::internal::CaptureStdout();
        WideParameterReader reader;
        openParameterFile(reader.file(), "briefing.cfg");
        std::unique_ptr<WidePropertyNode> root = reader.readTree();
        const std::string printed = testing::internal::GetCapturedStdout();
        if (output)
            *output = printed.substr(printed.find('\n') + 1);
        if (bom)
            *bom = reader.hadByteOrderMark();
        return root ? describe(*root) : "null";
    }

    // Every case read as a narrow or a wide file.
    void expectTrees(std::span<const STreeCase> cases, bool wide)
    {
        for (const STreeCase& c : cases)
        {
            std::string output;
            EXPECT_EQ(wide ? readWide(c.text, &output) : readNarrow(c.text, &output), c.tree) << c.text;
            EXPECT_EQ(output, c.printed) << c.text;
        }
    }
};

TEST_F(ParameterReader, FiveLineCoalitionBlock)
{
    std::string output;
    EXPECT_EQ(readNarrow("Coalition\n{\nName = Allies;\nMask = 1;\n}\n", &output),
              "root{Coalition[Name=Allies;Mask=1;]}");
    EXPECT_EQ(output, "");

    std::unique_ptr<PropertyNode> root;
    write("c.dat", "Coalition\n{\nName = Allies;\n}\n");
    ParameterFile file;
    testing::internal::CaptureStdout();
    openParameterFile(file, "c.dat");
    root = readParameterTree(file);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[parser]: processing 'c.dat'\n");
    ASSERT_EQ(root->children().size(), 1u);
    const PropertyNode& coalition = *root->children()[0];
    EXPECT_EQ(coalition.parent(), root.get());
    EXPECT_EQ(root->parent(), nullptr);
}

TEST_F(ParameterReader, TreesOfTheNarrowFormat)
{
    const STreeCase cases[] = {
        // Narrow values keep spaces after commas; quotes are removed and marked.
        {"Targets = 1, 2, 3;\n", "root[Targets=1, 2, 3;]", ""},
        {"Text = \"a b\";\n", "root[Text='a b';]", ""},
        {"\"abc\"def\n", "root[\"abc\"=ef;]", ""},
        // Nested groups, properties in file order, a group left open.
        {"A\n{\nx = 1\nB\n{\ny = 2\n}\nz = 3\n}\nC\n{\nw = 4\n", "root{A[x=1;z=3;]{B[y=2;]}C[w=4;]}", ""},
        // A nameless property on a ';' line keeps the pending name.
        {"A\nAllies;\n{\n}\n", "root[=Allies;]{A}", ""},
        // A two-word line cancels the pending name.
        {"A\nx = 1\n{\n", "root[x=1;]", "[parser]: not expected '{' at line 3\n"},
        // Braces stand alone: "Name {" is a property.
        {"Name {\n{\nx = 1\n", "root[Name={;x=1;]", "[parser]: not expected '{' at line 2\n"},
        {"}\nx = 1\n", "root[x=1;]", "[parser]: '}' unexpected at line 1\n"},
        {"{x\n}y\n", "root", "[parser]: '{' format error - inconnect group begin at line 1\n"
                             "[parser]: '}' format error - inconnect group end at line 2\n"},
        {"a b c\nA\n{\n", "root{A}", "[parser]: unexpected 3 lexems at line 1\n"},
        {"A\na b c\n{\n", "root", "[parser]: unexpected 3 lexems at line 2\n"
                                 "[parser]: not expected '{' at line 3\n"},
        // "}" brings back the name "dummy" but keeps a waiting group.
        {"A\n}\n{\nx = 1\n}\n", "root{dummy[x=1;]}", "[parser]: '}' unexpected at line 2\n"},
        // A template keyword is a plain word here.
        {"phase\n{\n}\n", "root{phase}", ""},
        {"", "root", ""},
    };
    expectTrees(cases, false);
}

TEST_F(ParameterReader, LineNumbersCountCommentsAndEveryLine)
{
    std::string output;
    readNarrow("# first\n\n}\n# fourth\nA\n{\n}\n}\nx y z w\n", &output);
    EXPECT_EQ(output, "[parser]: '}' unexpected at line 3\n"
                      "[parser]: '}' unexpected at line 8\n"
                      "[parser]: unexpected 4 lexems at line 9\n");
    // Lines without a final line feed and with CR LF ends count the same.
    readNarrow("#c\r\n#d\r\n}", &output);
    EXPECT_EQ(output, "[parser]: '}' unexpected at line 3\n");
}

TEST_F(ParameterReader, MissingFileGivesNull)
{
    testing::internal::CaptureStdout();
    ParameterFile file;
    openParameterFile(file, "nowhere.dat");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[parser]:error: file 'nowhere.dat' not found\n");
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(readParameterTree(file), nullptr);
    WideParameterReader reader;
    EXPECT_EQ(reader.readTree(), nullptr);
}

TEST_F(ParameterReader, WideTextWithAndWithoutByteOrderMark)
{
    const std::string text = "# briefing\nMessage\n{\nText = \"\xD0\x9C\xD0\xB8\xD1\x80 \xE2\x80\x94 ok\";\n"
                             "Rank = 3;\n}\n";
    bool bom = true;
    std::string output;
    const std::string plain = readWide(text, &output, &bom);
    EXPECT_FALSE(bom);
    EXPECT_EQ(plain, "root{Message[Text='??? ? ok';Rank=3;]}");
    EXPECT_EQ(readWide("\xEF\xBB\xBF" + text, &output, &bom), plain);
    EXPECT_TRUE(bom);
    EXPECT_EQ(output, "");

    // The converted values are real UTF-16.
    write("w.cfg", "\xEF\xBB\xBFName = \xD0\x9C;\n");
    WideParameterReader reader;
    testing::internal::CaptureStdout();
    openParameterFile(reader.file(), "w.cfg");
    std::unique_ptr<WidePropertyNode> root = reader.readTree();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->findProperty(u"Name"), nullptr);
    EXPECT_EQ(root->findProperty(u"Name")->value, u"\u041c");
}

TEST_F(ParameterReader, WideFormatRules)
{
    const STreeCase cases[] = {
        // Spaces after commas end words: four words are an error line.
        {"Targets = 1, 2, 3;\n", "root", "[parser]: unexpected 4 lexems at line 1\n"},
        // No nameless property and no brace format check: single words name groups.
        {"Allies;\n{\n}\n", "root{Allies}", ""},
        {"{x\n{\n}\n", "root{{x}", ""},
        {"# one\n}\n", "root", "[parser]: '}' unexpected at line 2\n"},
        {"{\n\n", "root", "[parser]: not expected '{' at line 1\n"},
    };
    expectTrees(cases, true);
}

TEST_F(ParameterReader, WideFileShorterThanThreeBytesIsReleased)
{
    write("short.cfg", "{\n");
    WideParameterReader reader;
    testing::internal::CaptureStdout();
    openParameterFile(reader.file(), "short.cfg");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(reader.file(), nullptr);
    EXPECT_EQ(reader.readTree(), nullptr);
    EXPECT_EQ(reader.file(), nullptr);
}

TEST_F(ParameterReader, LongLinesArriveInChunks)
{
    // A line longer than the buffer is read in two chunks, each counted as a line.
    const std::string value(5000, 'v');
    std::string output;
    const std::string tree = readNarrow("x = " + value + "\n}\n", &output);
    EXPECT_EQ(tree, "root[x=" + value.substr(0, 4091) + ";]");
    EXPECT_EQ(output, "[parser]: '}' unexpected at line 3\n");
}
} // namespace
