// The instruction descriptors, names and handler tables.
#include "script/Instructions.h"
#include "script/Tokens.h"

#include <gtest/gtest.h>

// Pins the global tables of the script machine: descriptor rows, instruction names, and the
// handler tables for running and for folding. Tests that read descriptors call
// initInstructionDescs() first, because they share those globals and may be run alone or in
// another order. One loop checks what follows from a row's position, a table spells out selected
// instructions field by field, and the last tests count handlers and unpack jump offsets.
TEST(Instructions, DescriptorsAreBuiltOnceWithTheirIndices)
{
    // The second call must leave the rows in place: a row shifted or numbered again would make its
    // m_iOpcode differ from its index below.
    initInstructionDescs();
    initInstructionDescs();
    for (int32_t i = 0; i < kInstructionCount; ++i)
    {
        EXPECT_EQ(g_instructionDescs[i].m_iOpcode, i);
        EXPECT_EQ(g_instructionDescs[i].m_uAutoFetch, i >= OP_PUSH_ARG ? 1 : 0) << g_instructionNames[i];
        if (i <= OP_OPERATORS)
        {
            EXPECT_EQ(g_instructionDescs[i].m_uPrecedence, kNoPrecedence) << g_instructionNames[i];
            EXPECT_TRUE(g_instructionDescs[i].m_sText.empty());
        }
    }
    // An index without a row gives null, while a valid one gives the address of the global row
    // itself, not of a copy.
    EXPECT_EQ(getInstructionDesc(81), nullptr);
    EXPECT_EQ(getInstructionDesc(OP_GATE), &g_instructionDescs[OP_GATE]);
}

TEST(Instructions, OperatorRows)
{
    initInstructionDescs();
    struct
    {
        int32_t m_iOpcode;
        const char* m_szName;
        const char* m_szText;
        int32_t m_iToken;
        int m_iPrecedence;
        int m_iWidth;
        int m_iUnary, m_iPromote, m_iLeftToRight, m_iFetchTop, m_iFetchSecond;
    } rows[] = {
        {OP_JUMP, "JUMP", "", 0, 255, 6, 1, 0, 1, 0, 0},
        {OP_LDI_D, "LDI_D", "", 0, 255, 8, 1, 0, 1, 0, 0},
        {OP_PUSH_ARG, "PUSH_ARG", "", 0, 255, 0, 1, 0, 1, 1, 0},
        {OP_COPY, "COPY", "", 0, 255, 1, 0, 0, 1, 0, 1},
        {OP_FUNC_CALL, "FUNC_CALL", "(function call)", 0, 0, 1, 1, 0, 1, 0, 0},
        {OP_ARRAYRESOLVE, "ARRAYRESOLVE", "[", ETN_BRACES_OPEN, 0, 1, 0, 0, 1, 1, 0},
        {OP_ADDRESS, "ADDRESS", "&", ETN_OP_AND, 2, 1, 1, 0, 0, 0, 0},
        {OP_NEG, "NEG", "-", ETN_OP_MINUS, 2, 1, 1, 1, 0, 1, 0},
        {OP_RCAST, "RCAST", "(reinterpret_cast)", ETN_KW_RCAST, 1, 1, 0, 0, 0, 0, 1},
        {OP_MOD, "MOD", "%", ETN_OP_MOD, 3, 1, 0, 1, 1, 1, 1},
        {OP_GATEEQ, "GATEEQ", ">=", ETN_OP_GATEEQ, 6, 1, 0, 1, 1, 1, 1},
        {OP_OR, "OR", "|", ETN_OP_OR, 8, 1, 0, 1, 1, 1, 1},
        {OP_LOR, "LOR", "||", ETN_OP_LOR, 10, 1, 0, 1, 1, 1, 1},
        {OP_IF, "IF", "?", ETN_OP_IF, 12, 0, 0, 0, 1, 0, 0},
        {OP_ASSIGN, "ASSIGN", "=", ETN_OP_ASSIGN, 13, 2, 0, 0, 0, 0, 1},
        {OP_COMMA, "COMMA", ",", ETN_COMMA, 14, 1, 0, 0, 1, 0, 0},
        {OP_BRACE_CLOSE, "BRACE_CLOSE", ")", 0, 16, 1, 0, 0, 1, 0, 0},
    };
    // The columns follow the struct's field order. MOD, for example, expects precedence 3, width
    // 1, not unary, promoting, left to right and both operands fetched, while ASSIGN fetches just
    // the second, since its top operand is the target.
    for (const auto& row : rows)
    {
        const SExpInstructionDesc& d = g_instructionDescs[row.m_iOpcode];
        SCOPED_TRACE(row.m_szName);
        EXPECT_EQ(g_instructionNames[row.m_iOpcode], row.m_szName);
        EXPECT_EQ(d.m_sText, row.m_szText);
        EXPECT_EQ(d.m_iToken, row.m_iToken);
        EXPECT_EQ(d.m_uPrecedence, row.m_iPrecedence);
        EXPECT_EQ(d.m_uOperandWidth, row.m_iWidth);
        EXPECT_EQ(d.m_uUnary, row.m_iUnary);
        EXPECT_EQ(d.m_uPromote, row.m_iPromote);
        EXPECT_EQ(d.m_uLeftToRight, row.m_iLeftToRight);
        EXPECT_EQ(d.m_uFetchTop, row.m_iFetchTop);
        EXPECT_EQ(d.m_uFetchSecond, row.m_iFetchSecond);
    }
}

TEST(Instructions, HandlerTablesHoldTheirSlots)
{
    initInstructionDescs();
    int machine = 0, folding = 0;
    for (int i = 0; i < kHandlerTableSize; ++i)
    {
        machine += g_vmHandlers[i] != nullptr;
        folding += g_foldHandlers[i] != nullptr;
        // Folding never adds what the machine lacks.
        if (g_foldHandlers[i])
            EXPECT_NE(g_vmHandlers[i], nullptr) << g_instructionNames[i / kHandlerKinds] << " kind " << i % kHandlerKinds;
    }
    // Fixed totals notice a handler gained or lost in a slot that no other check names, so adding
    // one on purpose means changing the number here.
    EXPECT_EQ(machine, 206);
    EXPECT_EQ(folding, 74);
    // The markers have no handler; operators without a kind-6 form neither.
    for (int32_t marker : {OP_NOTAUTO_FETCH_BEGIN, OP_NOTAUTO_FETCH_END, OP_OPERATORS, OP_IF, OP_ELSE, OP_FNCOMMA, OP_BRACE_OPEN, OP_BRACE_CLOSE})
        for (int kind = 0; kind < kHandlerKinds; ++kind)
            EXPECT_EQ(g_vmHandlers[handlerSlot(marker, kind)], nullptr) << g_instructionNames[marker];
    EXPECT_EQ(g_vmHandlers[handlerSlot(OP_MOD, VK_TYPED)], nullptr);
    EXPECT_EQ(g_foldHandlers[handlerSlot(OP_ADD, VK_TYPED)], nullptr);
    EXPECT_EQ(g_foldHandlers[handlerSlot(OP_LOR, VK_DOUBLE)], nullptr);
}

TEST(Instructions, JumpOffsetsAreSigned16Bit)
{
    // The sign has to survive packing: -1 must come back as -1, not as 65535.
    EXPECT_EQ(ExpOperand::jumpOffset(ExpOperand::makeJump(-1)), -1);
    EXPECT_EQ(ExpOperand::jumpOffset(ExpOperand::makeJump(32767)), 32767);
    // Setting the two lowest bits of the operand leaves the offset at 5, so the offset lies above
    // them.
    EXPECT_EQ(ExpOperand::jumpOffset(ExpOperand::makeJump(5) | 0x3), 5);
}
