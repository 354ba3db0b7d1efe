#pragma once
// The instruction set of the script machine, described once: the 81
// instruction and operator descriptors shared by the compiler (its operator
// table), the compiled-unit file (the operand width decides how many operand
// bytes are stored) and the machine (the evaluation flags drive the loop's
// fetch, promotion and dispatch), the instruction names, the operand
// encoding, and the two handler tables indexed by opcode x 8 + value kind.
//
// Opcodes 0 to 27 take no operand-stack values and are dispatched with kind
// 0; from 28 on the loop fetches and promotes the operands as the
// descriptor says and dispatches by the kind of the result.
#include "script/Value.h"

#include <array>
#include <cstdint>
#include <string>

class CExpVMContext;

enum EExpOpcode : int32_t
{
    OP_NOTAUTO_FETCH_BEGIN = 0,
    OP_NONE = 1,
    OP_JUMP = 2,
    OP_SP_STORE = 3,
    OP_SP_STORE_LEVEL = 4,
    OP_SP_RESTORE = 5,
    OP_SPEP_RESTORE_STORE = 6,
    OP_LDI_C = 7,
    OP_LDI_B = 8,
    OP_LDI_I = 9,
    OP_LDI_DW = 10,
    OP_LDI_F = 11,
    OP_LDI_D = 12,
    OP_LDS = 13,
    OP_LD_INST = 14,
    OP_CALL = 15,
    OP_RET = 16,
    OP_CREATE_ARRAY = 17,
    OP_LD_STACK = 18,
    OP_ADD_SP = 19,
    OP_REDUCE_EP = 20,
    OP_DATA = 21,
    OP_COPY_DATA = 22,
    OP_STRUCT_BEGIN = 23,
    OP_STRUCT_MEM = 24,
    OP_STRUCT_END = 25,
    OP_REFERENCE = 26,
    OP_NOTAUTO_FETCH_END = 27,
    OP_PUSH_ARG = 28,
    OP_BRZ_E = 29,
    OP_BRNZ_E = 30,
    OP_BRNEG_E = 31,
    OP_BRZ_ER = 32,
    OP_BRNZ_ER = 33,
    OP_BRZ_ERJ = 34,
    OP_COPY = 35,
    OP_OPERATORS = 36,
    OP_FUNC_CALL = 37,
    OP_POST_INC = 38,
    OP_POST_DEC = 39,
    OP_ARRAYRESOLVE = 40,
    OP_MEMBER_ACCESS = 41,
    OP_PTR_ACCESS = 42,
    OP_ADDRESS = 43,
    OP_DEREF = 44,
    OP_PRE_INC = 45,
    OP_PRE_DEC = 46,
    OP_NEG = 47,
    OP_NOT = 48,
    OP_BIT_NOT = 49,
    OP_SIZEOF = 50,
    OP_TYPENAME = 51,
    OP_RCAST = 52,
    OP_SCAST = 53,
    OP_MUL = 54,
    OP_DIV = 55,
    OP_MOD = 56,
    OP_ADD = 57,
    OP_SUB = 58,
    OP_EQUAL = 59,
    OP_NOTEQUAL = 60,
    OP_LESS = 61,
    OP_GATE = 62,
    OP_LESSEQ = 63,
    OP_GATEEQ = 64,
    OP_AND = 65,
    OP_OR = 66,
    OP_XOR = 67,
    OP_ASL = 68,
    OP_ASR = 69,
    OP_LOR = 70,
    OP_LAND = 71,
    OP_IF = 72,
    OP_ELSE = 73,
    OP_ASSIGN = 74,
    OP_ASSIGN_ADD = 75,
    OP_ASSIGN_SUB = 76,
    OP_COMMA = 77,
    OP_FNCOMMA = 78,
    OP_BRACE_OPEN = 79,
    OP_BRACE_CLOSE = 80,
};

constexpr int32_t kInstructionCount = 81;
// Descriptor opcode of a table not yet built.
constexpr int32_t kOpcodeUnbuilt = kInstructionCount;
// Precedence of everything that is not an operator.
constexpr uint8_t kNoPrecedence = 255;

// A jump or a conditional branch: its operand is a target instruction index.
constexpr bool isJumpOpcode(int32_t opcode)
{
    return opcode == OP_JUMP || (opcode >= OP_BRZ_E && opcode <= OP_BRZ_ERJ);
}

struct SExpInstructionDesc
{
    int32_t m_iOpcode = kOpcodeUnbuilt;
    std::string m_sText; // operator text in source, or a descriptive text
    int32_t m_iToken = 0; // lexer token of the operator (ETN_ kinds), 0 when none
    uint8_t m_uPrecedence = 0; // 0 binds tightest
    uint8_t m_uOperandWidth = 0; // low-order operand bytes that carry information
    uint8_t m_uUnary = 0; // takes at most one operand-stack value
    uint8_t m_uPromote = 0; // operands brought to a common arithmetic kind
    uint8_t m_uLeftToRight = 1;
    uint8_t m_uAutoFetch = 1; // 0 for opcodes 0 to 27
    uint8_t m_uFetchTop = 0;
    uint8_t m_uFetchSecond = 0;
};

// A compiled instruction: 24 bytes, the element of a unit's code.
struct SExpInstruction
{
    const SExpInstructionDesc* m_pDesc = nullptr;
    uint64_t m_uOperand = 0;
    // File index in bits 24-31, line in bits 0-23; -1 = no location.
    int32_t m_iLocation = -1;
    uint32_t m_uUnused = 0;

    int32_t opcode() const { return m_pDesc ? m_pDesc->m_iOpcode : kOpcodeUnbuilt; }
};
static_assert(sizeof(SExpInstruction) == 24, "instructions are 24-byte records");

// Operand encoding. Bits not named here are 0 as compiled.
namespace ExpOperand
{
constexpr uint64_t kDropMask = 0x3;         // values removed after an auto-fetch instruction succeeds
constexpr uint64_t kResultUnused = 0x2;     // assignments: the value is not needed
constexpr int kJumpShift = 16;              // signed 16-bit: target - own index - 1
constexpr int kArgCountShift = 2;           // FUNC_CALL: bits 2-6
constexpr uint64_t kArgCountMask = 0x1F;
constexpr int kOperatorSlotShift = 2;       // bits 2-5: cached operator slot + 1
constexpr uint64_t kOperatorSlotMask = 0xF;
constexpr uint64_t kDeclareConst = 0x100;   // the declared variable is const
constexpr uint64_t kAllowConstTarget = 0x200; // initialisation may write a const target
constexpr uint64_t kArrayDimMask = 0xF;     // CREATE_ARRAY: dimension count (at most 8)
constexpr uint64_t kArrayConst = 0x100;     // CREATE_ARRAY: const elements
constexpr int kArraySlotShift = 16;         // CREATE_ARRAY: cache slot + 1 (bits 16-31)
constexpr int kArrayTypeIdShift = 32;       // CREATE_ARRAY: element type id (bits 32-63)
// Parameter word of a function entry (bits 0-31 of the entry instruction's
// operand): bits 2 and up the parameter count, bit 0 variable arguments.
constexpr uint64_t kVarArgs = 0x1;
constexpr int kParamCountShift = 2;

constexpr uint64_t makeJump(int32_t offset) { return static_cast<uint64_t>(static_cast<uint16_t>(offset)) << kJumpShift; }
constexpr int32_t jumpOffset(uint64_t operand) { return static_cast<int16_t>(static_cast<uint16_t>(operand >> kJumpShift)); }
} // namespace ExpOperand

// Return words on the frame stack: VK_INT, bits 3 and up the calling
// instruction's index, bits 0-1 the caller's drop count, bit 2 set for a
// function-pointer call inside an expression.
namespace ExpReturnWord
{
constexpr int kIndexShift = 3;
constexpr uint64_t kDropMask = 0x3;
constexpr uint64_t kPointerCall = 0x4;
} // namespace ExpReturnWord

// (top, second or null, context) -> success. A binary handler writes its
// result into second; the loop then removes top by the drop count. Folding
// handlers receive no context.
using VMHandler = bool (*)(ScriptValue* top, ScriptValue* second, CExpVMContext* context);

constexpr int kHandlerKinds = 8;
constexpr int kHandlerTableSize = kInstructionCount * kHandlerKinds;
constexpr int handlerSlot(int32_t opcode, int kind) { return opcode * kHandlerKinds + kind; }

// Read-only after initInstructionDescs.
extern std::array<SExpInstructionDesc, kInstructionCount> g_instructionDescs;
extern std::array<std::string, kInstructionCount> g_instructionNames;
// The machine's table and the constant-folding table; an empty slot means
// the instruction does not support that kind.
extern std::array<VMHandler, kHandlerTableSize> g_vmHandlers;
extern std::array<VMHandler, kHandlerTableSize> g_foldHandlers;

// Builds the descriptors, names and both handler tables once (thread-safe,
// idempotent). The compiler, the unit reader and the machine call it before
// they touch the tables.
void initInstructionDescs();

// The descriptor of an opcode (tables built first); null outside 0 to 80.
const SExpInstructionDesc* getInstructionDesc(int32_t opcode);
