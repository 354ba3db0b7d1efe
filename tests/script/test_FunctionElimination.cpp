#include "script/FunctionElimination.h"

#include "script/Instructions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Builds a unit's code the way the compiler lays it out, from a line of
// words: "G" one global instruction, "[f" the body of f opens (its JUMP and
// SP_STORE_LEVEL), "[!f" the same for an exported f, "]" the body closes
// (RET), ">f" a CALL of f, "~f" an external declaration of f, "?f" a
// declaration of f without body. Every instruction carries a serial number
// as its location so that the surviving code can be named.
struct SLayout
{
    SExpFunctionMap functions;
    std::vector<SExpInstruction> code;
    std::vector<int32_t> jumps; // the JUMP of each body, by serial

    explicit SLayout(const std::string& text)
    {
        initInstructionDescs();
        std::istringstream words(text);
        std::string word;
        std::vector<std::string> open;
        std::vector<int32_t> openJumps;
        while (words >> word)
        {
            const std::string name = word.substr(1);
            if (word == "G")
                emit(OP_LDI_I, 0);
            else if (word[0] == '[')
            {
                const bool exported = name[0] == '!';
                const std::string fn = exported ? name.substr(1) : name;
                openJumps.push_back(emit(OP_JUMP, 0));
                SExpFunction& function = get(fn);
                function.m_iEntry = emit(OP_SP_STORE_LEVEL, 0);
                function.m_uExported = exported;
                open.push_back(fn);
            }
            else if (word == "]")
            {
                emit(OP_RET, 0);
                SExpFunction& function = get(open.back());
                function.m_iBodyLength = static_cast<int32_t>(code.size()) - function.m_iEntry;
                const int32_t jump = openJumps.back();
                code[jump].m_uOperand = ExpOperand::makeJump(static_cast<int32_t>(code.size()) - jump - 1);
                open.pop_back();
                openJumps.pop_back();
            }
            else if (word[0] == '>')
            {
                const int32_t at = emit(OP_CALL, fnv1a64Hash(name) & 0xFFFF);
                get(name).m_callPositions.push_back(at);
            }
            else if (word[0] == '~')
                get(name).m_uExternal = 1;
            else if (word[0] == '?')
                get(name);
        }
    }

    SExpFunction& get(const std::string& name)
    {
        SExpFunction& function = functions[SHashedName(name)];
        function.m_sName = name;
        return function;
    }

    int32_t emit(int32_t opcode, uint64_t operand)
    {
        SExpInstruction instruction;
        instruction.m_pDesc = getInstructionDesc(opcode);
        instruction.m_uOperand = operand;
        instruction.m_iLocation = static_cast<int32_t>(code.size());
        code.push_back(instruction);
        return instruction.m_iLocation;
    }

    std::string names() const
    {
        std::vector<std::string> all;
        for (const auto& [name, function] : functions)
            all.push_back(name.text());
        std::sort(all.begin(), all.end());
        std::string joined;
        for (const std::string& name : all)
            joined += (joined.empty() ? "" : " ") + name;
        return joined;
    }

    // The serials of the code as it stands.
    std::vector<int32_t> serials() const
    {
        std::vector<int32_t> result;
        for (const SExpInstruction& instruction : code)
            result.push_back(instruction.m_iLocation);
        return result;
    }
};

// What must hold after the pass whatever it removed: entries name their
// SP_STORE_LEVEL, the JUMP before each body still lands just past it, and
// every call position names a CALL of its own function.
void expectConsistent(const SLayout& layout)
{
    for (const auto& [name, function] : layout.functions)
    {
        if (function.m_iEntry > 0)
        {
            ASSERT_LT(static_cast<size_t>(function.m_iEntry + function.m_iBodyLength), layout.code.size() + 1) << name.text();
            EXPECT_EQ(layout.code[function.m_iEntry].opcode(), OP_SP_STORE_LEVEL) << name.text();
            const SExpInstruction& jump = layout.code[function.m_iEntry - 1];
            ASSERT_EQ(jump.opcode(), OP_JUMP) << name.text();
            EXPECT_EQ(function.m_iEntry + ExpOperand::jumpOffset(jump.m_uOperand), function.m_iEntry + function.m_iBodyLength)
                << name.text();
            EXPECT_TRUE(function.m_uInMemory) << name.text();
        }
        for (int32_t position : function.m_callPositions)
        {
            ASSERT_LT(static_cast<size_t>(position), layout.code.size()) << name.text();
            EXPECT_EQ(layout.code[position].opcode(), OP_CALL) << name.text();
            EXPECT_EQ(layout.code[position].m_uOperand, fnv1a64Hash(name.text()) & 0xFFFF) << name.text();
        }
    }
}

struct SEliminationCase
{
    const char* title;
    const char* layout;
    const char* kept;               // function names left, sorted
    std::vector<int32_t> serials;   // instructions left
    std::vector<int32_t> removed;   // entries of the removed bodies
};

const SEliminationCase kCases[] = {
    {"all called or exported: unchanged", "G >f [f >g ] [g ] [!e ] G", "e f g", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}},
    {"callee of an uncalled function goes with it", "[a >b ] [b ] G", "", {7}, {1, 5}},
    {"recursion only: removed", "G [r >r ] G", "", {0, 5}, {2}},
    {"exported and uncalled stays with its callees", "[!e >k ] [k ] G", "e k", {0, 1, 2, 3, 4, 5, 6, 7}, {}},
    {"uncalled extern dropped, called one stays", "~x ~y G >y", "y", {0, 1}, {}},
    {"declared without body and uncalled stays", "?d G", "d", {0}, {}},
    {"dead code between live code and bodies",
     "G >live [dead >live >ext ] [live ] ~ext G >live",
     "ext live", {0, 1, 7, 8, 9, 10, 11}, {3}},
    {"two dead blocks around a live one", "[d1 ] [l ] [d2 >l ] G >l", "l", {3, 4, 5, 10, 11}, {1, 7}},
};

class FunctionEliminationTest : public testing::TestWithParam<SEliminationCase>
{
};

TEST_P(FunctionEliminationTest, KeepsWhatIsReachable)
{
    const SEliminationCase& c = GetParam();
    SCOPED_TRACE(c.title);
    SLayout layout(c.layout);
    const std::vector<int32_t> removed = removeUnreferencedFunctionBodies(layout.functions, layout.code);
    EXPECT_EQ(layout.names(), c.kept);
    EXPECT_EQ(layout.serials(), c.serials);
    EXPECT_EQ(removed, c.removed);
    expectConsistent(layout);
}

INSTANTIATE_TEST_SUITE_P(Layouts, FunctionEliminationTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SEliminationCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST(FunctionElimination, CallsFromRemovedCodeLeaveTheirCallees)
{
    SLayout layout("G >live [dead >live >ext ] [live ] ~ext G >live");
    removeUnreferencedFunctionBodies(layout.functions, layout.code);
    // The call from the dead body is gone; the two from global code remain,
    // renumbered past the removed block.
    EXPECT_EQ(layout.functions.at(SHashedName("live")).m_callPositions, (std::vector<int32_t>{1, 6}));
    EXPECT_EQ(layout.functions.at(SHashedName("live")).m_iEntry, 3);
    EXPECT_TRUE(layout.functions.at(SHashedName("ext")).m_callPositions.empty());
}

TEST(FunctionElimination, OverlappingBodiesAreLeftAlone)
{
    SLayout layout("[a ] G");
    // A body claiming more code than there is must not be cut.
    layout.functions.at(SHashedName("a")).m_iBodyLength = 40;
    const auto before = layout.serials();
    EXPECT_TRUE(removeUnreferencedFunctionBodies(layout.functions, layout.code).empty());
    EXPECT_EQ(layout.serials(), before);
    EXPECT_EQ(layout.names(), "a");
}
} // namespace
