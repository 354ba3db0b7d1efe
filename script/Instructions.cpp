/*
 * Turns one constant table with a row per opcode into the lookup tables that the compiler, the
 * unit reader and the script machine share. buildTables copies each row into the descriptor and
 * the name at the same index, has the two register functions fill the handler tables, and sets the
 * descriptors' opcodes at the end. initInstructionDescs runs that build once for the process.
 * getInstructionDesc triggers it by itself, while code that reads the global arrays directly has
 * to call it first.
 */
#include "script/Instructions.h"

#include "script/Tokens.h"
#include "script/VMHandlers.h"

#include <mutex>

// Until the build is done a descriptor reports kOpcodeUnbuilt, 81, which is no valid index.
std::array<SExpInstructionDesc, kInstructionCount> g_instructionDescs;
std::array<std::string, kInstructionCount> g_instructionNames;
// The braces null every slot, so one that no registration writes stays empty. A slot is opcode * 8
// + kind: OP_ADD, 57, with kind 2 lands at 458 of 648.
std::array<VMHandler, kHandlerTableSize> g_vmHandlers{};
std::array<VMHandler, kHandlerTableSize> g_foldHandlers{};

namespace
{
struct SInstructionRow
{
    // The build goes by row index, so row i has to describe opcode i, and a new opcode needs its
    // row at the matching place.
    int32_t m_iOpcode;
    const char* m_szName;
    // Must not be null, because it is assigned to a std::string; rows without a text use an empty
    // one.
    const char* m_szText;
    // A token alone does not identify an opcode: ETN_OP_MINUS stands in NEG and SUB, which
    // m_uUnary tells apart, and ETN_OP_INC in POST_INC and PRE_INC, which are both unary and
    // differ in precedence, 0 against 2.
    int32_t m_iToken;
    // In a + b * c the multiplication at 3 is grouped before the addition at 4. The rows for &, |
    // and ^ share level 8, so grouping among them follows m_uLeftToRight.
    uint8_t m_uPrecedence;
    // Counted in bytes from the low end: the 6 of JUMP keeps bits 0 to 47, which include the jump
    // offset in bits 16 to 31.
    uint8_t m_uWidth;
    uint8_t m_uUnary;
    uint8_t m_uPromote;
    // Zero for prefix operators, casts and assignments, so a = b = c groups from the right.
    uint8_t m_uLeftToRight;
    uint8_t m_uAutoFetch;
    // Zero for ++, -- and address-of, which work on the operand itself and not on its fetched
    // value. The assignment rows fetch only the second operand.
    uint8_t m_uFetchTop;
    uint8_t m_uFetchSecond;
};

// 255 lies beyond 16, the loosest level an operator row uses.
constexpr uint8_t P = kNoPrecedence;

// opcode, name, text, token, precedence, width, unary, promote,
// left-to-right, auto-fetch, fetch top, fetch second.
constexpr SInstructionRow kRows[kInstructionCount] = {
    {OP_NOTAUTO_FETCH_BEGIN, "NOTAUTO_FETCH_BEGIN", "", 0, P, 0, 1, 0, 1, 0, 0, 0},
    {OP_NONE, "NONE", "", 0, P, 0, 1, 0, 1, 0, 0, 0},
    {OP_JUMP, "JUMP", "", 0, P, 6, 1, 0, 1, 0, 0, 0},
    {OP_SP_STORE, "SP_STORE", "", 0, P, 1, 1, 0, 1, 0, 0, 0},
    {OP_SP_STORE_LEVEL, "SP_STORE_LEVEL", "", 0, P, 1, 1, 0, 1, 0, 0, 0},
    {OP_SP_RESTORE, "SP_RESTORE", "", 0, P, 1, 1, 0, 1, 0, 0, 0},
    {OP_SPEP_RESTORE_STORE, "SPEP_RESTORE_STORE", "", 0, P, 1, 1, 0, 1, 0, 0, 0},
    {OP_LDI_C, "LDI_C", "", 0, P, 1, 1, 0, 1, 0, 0, 0},
    {OP_LDI_B, "LDI_B", "", 0, P, 1, 1, 0, 1, 0, 0, 0},
    {OP_LDI_I, "LDI_I", "", 0, P, 4, 1, 0, 1, 0, 0, 0},
    {OP_LDI_DW, "LDI_DW", "", 0, P, 4, 1, 0, 1, 0, 0, 0},
    {OP_LDI_F, "LDI_F", "", 0, P, 4, 1, 0, 1, 0, 0, 0},
    {OP_LDI_D, "LDI_D", "", 0, P, 8, 1, 0, 1, 0, 0, 0},
    {OP_LDS, "LDS", "", 0, P, 2, 1, 0, 1, 0, 0, 0},
    {OP_LD_INST, "LD_INST", "", 0, P, 2, 1, 0, 1, 0, 0, 0},
    {OP_CALL, "CALL", "", 0, P, 4, 1, 0, 1, 0, 0, 0},
    {OP_RET, "RET", "", 0, P, 1, 1, 0, 1, 0, 0, 0},
    {OP_CREATE_ARRAY, "CREATE_ARRAY", "", 0, P, 2, 1, 0, 1, 0, 0, 0},
    {OP_LD_STACK, "LD_STACK", "", 0, P, 2, 1, 0, 1, 0, 0, 0},
    {OP_ADD_SP, "ADD_SP", "", 0, P, 2, 1, 0, 1, 0, 0, 0},
    {OP_REDUCE_EP, "REDUCE_EP", "", 0, P, 1, 1, 0, 1, 0, 0, 0},
    {OP_DATA, "DATA", "", 0, P, 8, 1, 0, 1, 0, 0, 0},
    {OP_COPY_DATA, "COPY_DATA", "", 0, P, 2, 1, 0, 1, 0, 0, 0},
    {OP_STRUCT_BEGIN, "STRUCT_BEGIN", "", 0, P, 2, 1, 0, 1, 0, 0, 0},
    {OP_STRUCT_MEM, "STRUCT_MEM", "", 0, P, 2, 1, 0, 1, 0, 0, 0},
    {OP_STRUCT_END, "STRUCT_END", "", 0, P, 2, 1, 0, 1, 0, 0, 0},
    {OP_REFERENCE, "REFERENCE", "", 0, P, 2, 1, 0, 1, 0, 0, 0},
    {OP_NOTAUTO_FETCH_END, "NOTAUTO_FETCH_END", "", 0, P, 2, 1, 0, 1, 0, 0, 0},
    {OP_PUSH_ARG, "PUSH_ARG", "", 0, P, 0, 1, 0, 1, 1, 1, 0},
    {OP_BRZ_E, "BRZ_E", "", 0, P, 6, 1, 0, 1, 1, 1, 0},
    {OP_BRNZ_E, "BRNZ_E", "", 0, P, 6, 1, 0, 1, 1, 1, 0},
    {OP_BRNEG_E, "BRNEG_E", "", 0, P, 6, 1, 0, 1, 1, 1, 0},
    {OP_BRZ_ER, "BRZ_ER", "", 0, P, 6, 1, 0, 1, 1, 1, 0},
    {OP_BRNZ_ER, "BRNZ_ER", "", 0, P, 6, 1, 0, 1, 1, 1, 0},
    {OP_BRZ_ERJ, "BRZ_ERJ", "", 0, P, 6, 1, 0, 1, 1, 1, 0},
    {OP_COPY, "COPY", "", 0, P, 1, 0, 0, 1, 1, 0, 1},
    {OP_OPERATORS, "OPERATORS", "", 0, P, 1, 0, 0, 1, 1, 0, 0},
    {OP_FUNC_CALL, "FUNC_CALL", "(function call)", 0, 0, 1, 1, 0, 1, 1, 0, 0},
    {OP_POST_INC, "POST_INC", "++", ETN_OP_INC, 0, 1, 1, 1, 1, 1, 0, 0},
    {OP_POST_DEC, "POST_DEC", "--", ETN_OP_DEC, 0, 1, 1, 1, 1, 1, 0, 0},
    {OP_ARRAYRESOLVE, "ARRAYRESOLVE", "[", ETN_BRACES_OPEN, 0, 1, 0, 0, 1, 1, 1, 0},
    {OP_MEMBER_ACCESS, "MEMBER_ACCESS", ".", ETN_OP_MEM, 0, 1, 0, 0, 1, 1, 0, 0},
    {OP_PTR_ACCESS, "PTR_ACCESS", "->", ETN_OP_MEMPTR, 0, 1, 0, 0, 1, 1, 0, 0},
    {OP_ADDRESS, "ADDRESS", "&", ETN_OP_AND, 2, 1, 1, 0, 0, 1, 0, 0},
    {OP_DEREF, "DEREF", "*", ETN_OP_MUL, 2, 1, 1, 0, 0, 1, 0, 0},
    {OP_PRE_INC, "PRE_INC", "++", ETN_OP_INC, 2, 1, 1, 1, 0, 1, 0, 0},
    {OP_PRE_DEC, "PRE_DEC", "--", ETN_OP_DEC, 2, 1, 1, 1, 0, 1, 0, 0},
    {OP_NEG, "NEG", "-", ETN_OP_MINUS, 2, 1, 1, 1, 0, 1, 1, 0},
    {OP_NOT, "NOT", "!", ETN_OP_NOT, 2, 1, 1, 1, 0, 1, 1, 0},
    {OP_BIT_NOT, "BIT_NOT", "~", ETN_OP_BITNOT, 2, 1, 1, 1, 0, 1, 1, 0},
    {OP_SIZEOF, "SIZEOF", "(sizeof)", ETN_KW_SIZEOF, 2, 1, 1, 1, 0, 1, 0, 0},
    {OP_TYPENAME, "TYPENAME", "(typename)", ETN_KW_TYPENAME, 2, 1, 1, 0, 0, 1, 0, 0},
    {OP_RCAST, "RCAST", "(reinterpret_cast)", ETN_KW_RCAST, 1, 1, 0, 0, 0, 1, 0, 1},
    {OP_SCAST, "SCAST", "(static_cast)", ETN_KW_SCAST, 1, 1, 0, 0, 0, 1, 0, 1},
    {OP_MUL, "MUL", "*", ETN_OP_MUL, 3, 1, 0, 1, 1, 1, 1, 1},
    {OP_DIV, "DIV", "/", ETN_OP_DIV, 3, 1, 0, 1, 1, 1, 1, 1},
    {OP_MOD, "MOD", "%", ETN_OP_MOD, 3, 1, 0, 1, 1, 1, 1, 1},
    {OP_ADD, "ADD", "+", ETN_OP_PLUS, 4, 1, 0, 1, 1, 1, 1, 1},
    {OP_SUB, "SUB", "-", ETN_OP_MINUS, 4, 1, 0, 1, 1, 1, 1, 1},
    {OP_EQUAL, "EQUAL", "==", ETN_OP_EQUAL, 7, 1, 0, 1, 1, 1, 1, 1},
    {OP_NOTEQUAL, "NOTEQUAL", "!=", ETN_OP_NOTEQUAL, 7, 1, 0, 1, 1, 1, 1, 1},
    {OP_LESS, "LESS", "<", ETN_OP_LESS, 6, 1, 0, 1, 1, 1, 1, 1},
    {OP_GATE, "GATE", ">", ETN_OP_GATE, 6, 1, 0, 1, 1, 1, 1, 1},
    {OP_LESSEQ, "LESSEQ", "<=", ETN_OP_LESSEQ, 6, 1, 0, 1, 1, 1, 1, 1},
    {OP_GATEEQ, "GATEEQ", ">=", ETN_OP_GATEEQ, 6, 1, 0, 1, 1, 1, 1, 1},
    {OP_AND, "AND", "&", ETN_OP_AND, 8, 1, 0, 1, 1, 1, 1, 1},
    {OP_OR, "OR", "|", ETN_OP_OR, 8, 1, 0, 1, 1, 1, 1, 1},
    {OP_XOR, "XOR", "^", ETN_OP_XOR, 8, 1, 0, 1, 1, 1, 1, 1},
    {OP_ASL, "ASL", "<<", ETN_OP_ASL, 5, 1, 0, 1, 1, 1, 1, 1},
    {OP_ASR, "ASR", ">>", ETN_OP_ASR, 5, 1, 0, 1, 1, 1, 1, 1},
    {OP_LOR, "LOR", "||", ETN_OP_LOR, 10, 1, 0, 1, 1, 1, 1, 1},
    {OP_LAND, "LAND", "&&", ETN_OP_LAND, 9, 1, 0, 1, 1, 1, 1, 1},
    {OP_IF, "IF", "?", ETN_OP_IF, 12, 0, 0, 0, 1, 1, 0, 0},
    {OP_ELSE, "ELSE", ":", ETN_OP_ELSE, 11, 0, 0, 0, 1, 1, 0, 0},
    {OP_ASSIGN, "ASSIGN", "=", ETN_OP_ASSIGN, 13, 2, 0, 0, 0, 1, 0, 1},
    {OP_ASSIGN_ADD, "ASSIGN_ADD", "+=", ETN_OP_ASSIGN_ADD, 13, 1, 0, 0, 0, 1, 0, 1},
    {OP_ASSIGN_SUB, "ASSIGN_SUB", "-=", ETN_OP_ASSIGN_SUB, 13, 1, 0, 0, 0, 1, 0, 1},
    {OP_COMMA, "COMMA", ",", ETN_COMMA, 14, 1, 0, 0, 1, 1, 0, 0},
    {OP_FNCOMMA, "FNCOMMA", "(,)", 0, 15, 1, 0, 0, 1, 1, 0, 0},
    {OP_BRACE_OPEN, "BRACE_OPEN", "(", 0, 16, 1, 0, 0, 1, 1, 0, 0},
    {OP_BRACE_CLOSE, "BRACE_CLOSE", ")", 0, 16, 1, 0, 0, 1, 1, 0, 0},
};

void buildTables()
{
    for (int32_t i = 0; i < kInstructionCount; ++i)
    {
        const SInstructionRow& row = kRows[i];
        SExpInstructionDesc& desc = g_instructionDescs[i];
        desc.m_sText = row.m_szText;
        desc.m_iToken = row.m_iToken;
        desc.m_uPrecedence = row.m_uPrecedence;
        desc.m_uOperandWidth = row.m_uWidth;
        desc.m_uUnary = row.m_uUnary;
        desc.m_uPromote = row.m_uPromote;
        desc.m_uLeftToRight = row.m_uLeftToRight;
        desc.m_uAutoFetch = row.m_uAutoFetch;
        desc.m_uFetchTop = row.m_uFetchTop;
        desc.m_uFetchSecond = row.m_uFetchSecond;
        g_instructionNames[i] = row.m_szName;
    }
    // Control handlers go into the machine's table only; the folding table is handed to the
    // operator registration alone.
    registerControlHandlers(g_vmHandlers);
    registerOperatorHandlers(g_vmHandlers, g_foldHandlers);
    // The opcodes are set last: descriptor 0 holding its own index is what
    // marks the tables as built.
    for (int32_t i = 0; i < kInstructionCount; ++i)
        g_instructionDescs[i].m_iOpcode = i;
}
} // namespace

void initInstructionDescs()
{
    static std::once_flag once;
    // Threads that arrive during the build wait until it is finished. If the build throws, the
    // flag stays unset and the next call tries again.
    std::call_once(once, buildTables);
}

const SExpInstructionDesc* getInstructionDesc(int32_t opcode)
{
    initInstructionDescs();
    // This also turns away kOpcodeUnbuilt, 81, which is what an instruction without a descriptor
    // reports as its opcode.
    if (opcode < 0 || opcode >= kInstructionCount)
        return nullptr;
    // The array is global, so the address stays the same while the program runs and an instruction
    // can keep it in m_pDesc.
    return &g_instructionDescs[opcode];
}
