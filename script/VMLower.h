#pragma once
// The machine's lowered form of a unit: register code with typed operations,
// built from the instructions alone, so that a unit file and everything a
// script observes stay as they are.
//
// The code is cut into blocks: runs of instructions without a jump target
// inside, ending at a jump, a branch, a call, a return or an instruction the
// lowered form leaves to the handlers. A block is specialised when it is
// first entered, by the kinds and types its operands have then: a local
// found to be an int variable becomes a register load guarded by its type,
// an addition of two ints one register operation, a store a guarded write.
// Values between the operations stay in registers; a call's arguments go
// straight to the frame stack.
//
// What must stay true: every guard and every check an operation makes comes
// before any effect that the instructions could not make again. An effect
// that commits (a store, a declaration, a scope saved or restored, a call)
// moves the block's resume point past it; a failed check sends the machine
// back to the last resume point with the registers as they stood there
// (pending frame pushes and operand values are applied only by the
// committing operations), and from there the handlers run the instructions
// one by one up to the next block. So what a script observes is the
// handlers' behaviour. A block whose checks fail is specialised again the
// next time it is entered, a few times, and then left to the handlers.
#include "script/Instructions.h"
#include "script/Reference.h"
#include "script/Struct.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CECodeUnit;
class CExeInst;
class CExpVMContext;

// The lowered operations, in the order of the dispatch table. Registers:
// d the destination, a and b the sources; x, y, z operands; k a 64-bit
// immediate, type or object. Frame offsets are relative to the frame top,
// stack positions relative to the operand count, both as they stood at the
// last committing operation.
#define SCRIPT_LOWERED_OPERATIONS(X)                                                                  \
    /* control */                                                                                     \
    X(END)        /* the run is over; x: the last instruction run, or -1 */                            \
    X(SPECIALISE) /* x: the block to specialise, then entered */                                       \
    X(GENERIC)    /* the handlers run from instruction x to y, then the next operation (y -1: to the   \
                     next block) */                                                                   \
    X(RESUME)     /* the rest of the block from instruction x is lowered here, then entered */        \
    X(JUMP)       /* commits; x: the target */                                                         \
    X(SYNC)       /* commits the pending pushes and values; x: the next operation */                   \
    /* loads */                                                                                       \
    X(LDK)    /* d = k */                                                                              \
    X(LFV_I)  /* d = the int variable at frame x, of type k; a = its address */                        \
    X(LFV_D)                                                                                          \
    X(LFV_F)                                                                                          \
    X(LFP_I)  /* d = the plain int at frame x */                                                       \
    X(LFP_D)                                                                                          \
    X(LFP_F)                                                                                          \
    X(LSP_I)  /* d = the plain int at stack x */                                                       \
    X(LSP_D)                                                                                          \
    X(LSP_F)                                                                                          \
    X(ADDR_F) /* d = the address of the variable at frame x, of type k */                              \
    X(ADDR_G) /* d = the address of the instance's static x, of type k */                              \
    X(ADDR_S) /* d = the address of the variable at stack x, of type k */                              \
    X(GEN)    /* the structure layouts are still k */                                                  \
    X(ELEM)   /* d = a + b * y, b inside x elements (x above 0) */                                     \
    X(OFFS)   /* d = a + x */                                                                          \
    X(LDA_I)  /* d = the int at a + x */                                                               \
    X(LDA_D)                                                                                          \
    X(LDA_F)                                                                                          \
    /* conversions */                                                                                 \
    X(I2D)                                                                                            \
    X(I2F)                                                                                            \
    X(F2D)                                                                                            \
    X(D2F)                                                                                            \
    X(D2I)                                                                                            \
    X(F2I)                                                                                            \
    /* int operations: d = a op b, or a op k (K) */                                                   \
    X(ADD_I) X(ADD_IK) X(SUB_I) X(SUB_IK) X(MUL_I) X(MUL_IK)                                          \
    X(AND_I) X(AND_IK) X(OR_I) X(OR_IK) X(XOR_I) X(XOR_IK)                                            \
    X(SHL_I) X(SHL_IK) X(SHR_I) X(SHR_IK)                                                             \
    X(EQ_I) X(EQ_IK) X(NE_I) X(NE_IK) X(LT_I) X(LT_IK) X(GT_I) X(GT_IK)                               \
    X(LE_I) X(LE_IK) X(GE_I) X(GE_IK) X(LOR_I) X(LAND_I)                                              \
    X(DIV_I) X(DIV_IK) X(MOD_I) X(MOD_IK)                                                             \
    X(NEG_I) X(NOT_I) X(BNOT_I)                                                                       \
    /* double and float operations */                                                                 \
    X(ADD_D) X(ADD_DK) X(SUB_D) X(SUB_DK) X(MUL_D) X(MUL_DK) X(DIV_D) X(DIV_DK)                       \
    X(ADD_F) X(ADD_FK) X(SUB_F) X(SUB_FK) X(MUL_F) X(MUL_FK) X(DIV_F) X(DIV_FK)                       \
    X(CMP_D)  /* d = a op b, op the opcode x: comparisons, bit tests, int results */                  \
    X(CMP_F)                                                                                          \
    X(NEG_D) X(NEG_F) X(NOT_D) X(NOT_F)                                                               \
    /* committing stores and steps */                                                                 \
    X(SFV_I)  /* the int variable at frame x (type k) = b; a = its address */                          \
    X(SFV_D)                                                                                          \
    X(SFV_F)                                                                                          \
    X(STA_I)  /* the int at a = b */                                                                   \
    X(STA_D)                                                                                          \
    X(STA_F)                                                                                          \
    X(IFV_I)  /* the int variable at frame x (type k) += y; a = its address */                         \
    X(INC_I)  /* the int at a += y */                                                                  \
    X(INC_D)                                                                                          \
    X(INC_F)                                                                                          \
    X(DECL_I) /* a new local of type k = b; a = its address, d = its value */                          \
    X(DECL_D)                                                                                         \
    X(DECL_F)                                                                                         \
    /* frame pushes and operand values (pending until the next commit) */                            \
    X(PUSH_I) /* frame x = the int b */                                                                \
    X(PUSH_D)                                                                                         \
    X(PUSH_F)                                                                                         \
    X(PUSH_C) /* frame x = the value k of kind y (type z: an index of the unit's types) */            \
    X(PUSH_K) /* frame x = the plain value k of kind y */                                              \
    X(PUSH_P) /* frame x = the array at a decayed to the pointer type k */                            \
    X(MAT_I)  /* stack x = the int b */                                                                \
    X(MAT_D)                                                                                          \
    X(MAT_F)                                                                                          \
    X(MAT_C)  /* stack x = the value k of kind y (type z) */                                           \
    X(MAT_K)  /* stack x = the plain value k of kind y */                                              \
    X(MAT_L)  /* stack x = the variable at a of type k */                                              \
    X(MAT_FR) /* stack x = a copy of frame y */                                                        \
    X(CHK_FR) /* frame x is inside the frame stack */                                                  \
    X(CHK_FP) /* frame top + x stays inside the frame stack */                                         \
    X(CHK_SP) /* stack x is a value */                                                                 \
    /* scopes */                                                                                      \
    X(SP_STORE)   /* commits; b: 1 for a function level */                                             \
    X(ENTER)      /* commits; a function level saved, then x arguments (their kind bytes in k, their    \
                     storage z bytes) declared as locals: values in d.., addresses in a.. */          \
    X(ENTER1) X(ENTER2) X(ENTER3) X(ENTER4) /* the same with 1 to 4 arguments */                      \
    X(SP_RESTORE) /* commits; x scopes, the frame top restored to y */                                 \
    /* branches: commit, then to x when the test holds, else to z */                                  \
    X(BRZ)    /* a is 0 */                                                                             \
    X(BRNZ)   /* a is not 0 */                                                                         \
    X(BR_LT_I) X(BR_LT_IK) X(BR_GE_I) X(BR_GE_IK) X(BR_GT_I) X(BR_GT_IK) X(BR_LE_I) X(BR_LE_IK)       \
    X(BR_EQ_I) X(BR_EQ_IK) X(BR_NE_I) X(BR_NE_IK)                                                     \
    X(BR_CMP_D) /* y: the comparison opcode of a and b; d: 1 when taken on its truth, 0 on falsehood */ \
    X(BR_CMP_F)                                                                                       \
    X(BRE)    /* the int a stays at stack y; b: 0 jump when 0 (BRZ_E), 1 jump when not (BRNZ_E) */     \
    X(BRJ)    /* the int a at stack y: when 0 (b 1: when not 0) removed and to x, else kept */          \
    X(BRNEG)  /* the int a stays at stack y; to x when negative as 32 bits */                          \
    /* calls and returns */                                                                           \
    X(SWITCH) /* commits; the int a removed, then to the case of table x that holds it, else to z */   \
    X(CALL)   /* commits; the return word of instruction y, then to the function at x */               \
    X(RET)    /* b: 0 no value, 1 int a, 2 float a, 3 double a, 4 the top value; x scopes first (-1   \
                 none); y: the instruction */                                                         \
    X(CALLR)  /* commits; the reference k called with x arguments; y: the call's instruction; z the  \
                 next operation */                                                                    \
    X(METHOD) /* commits; a bound method of the member site x called with the arguments a..a+b-1  \
                 (their kinds in y, two bits each: 1 int, 2 float, 3 double); z the next */

enum ELoweredOperation : uint8_t
{
#define SCRIPT_LOWERED_ENUM(name) LO_##name,
    SCRIPT_LOWERED_OPERATIONS(SCRIPT_LOWERED_ENUM)
#undef SCRIPT_LOWERED_ENUM
        kLoweredOperationCount
};

// The operations' names, for dumps and tests.
const char* loweredOperationName(uint8_t operation);

struct SExpOp
{
    // The machine's case for m_uOp (its loop dispatches through it).
    const void* m_pCase = nullptr;
    uint8_t m_uOp = LO_END;
    uint8_t m_uD = 0;
    uint8_t m_uA = 0;
    uint8_t m_uB = 0;
    // Pending changes of the operand count and the frame top that a
    // committing operation applies first.
    int32_t m_iSp = 0;
    int32_t m_iFp = 0;
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    int32_t m_iZ = 0;
    uint64_t m_uK = 0;
};
static_assert(sizeof(SExpOp) == 40, "lowered operations are 40-byte records");

// Registers of one block.
constexpr int kLoweredRegisters = 64;

// What one member access by name found, kept at its site: valid for the
// structure type at m_pType and the name reference at m_pName (with the
// name's key) while CCStruct::layoutGeneration() is still m_uGeneration. A
// type destroyed, another made at its address, or a member added moves the
// count on, so the entry is found again.
struct SExpMemberSite
{
    const CCBaseType* m_pType = nullptr;
    const CExpReference* m_pName = nullptr;
    uint64_t m_uGeneration = 0;
    const CCStruct::SMember* m_pMember = nullptr;
    uint32_t m_uKey = 0;
    // A bound method's reference, with its direct call and the number of
    // arguments that call takes; null for data and for other references.
    CExpReference* m_pMethod = nullptr;
    CExpReference::FNativeCall m_pCall = nullptr;
    int32_t m_iMethodArgs = 0;
    bool m_bContextFree = false; // the call needs no registers written back

    bool matches(const CCBaseType* type, const CExpReference* name, uint32_t key) const
    {
        return m_pType == type && m_pName == name && m_uGeneration == CCStruct::layoutGeneration() && m_uKey == key;
    }
    // Finds the member for a structure type (found: true, the entry filled);
    // false for another kind of type or an unknown name, the entry cleared.
    bool find(const CCBaseType* type, const CExpReference* name);
};

// The cases of a switch's dispatch: the operation each value reaches; any
// other value reaches the default. Dense (m_iFirst and one entry per value
// from it) or sorted by value.
struct SExpSwitchTable
{
    bool m_bDense = false;
    int64_t m_iFirst = 0;
    std::vector<int32_t> m_pcs;     // dense: by value - m_iFirst (-1: the default)
    std::vector<int64_t> m_values;  // sorted: the values
    std::vector<int32_t> m_targets; // sorted: their operations
};

// A block of the code: instructions [m_iStart, m_iEnd), its operations from
// m_iPc (room for m_iRoom).
struct SExpBlock
{
    int32_t m_iStart = 0;
    int32_t m_iEnd = 0;
    int32_t m_iPc = 0;
    int32_t m_iRoom = 0;
    uint8_t m_uSpecialised = 0; // times specialised
};

// The state a block is specialised against: the registers and stacks as
// they stand when the block is entered.
struct SExpMachineView
{
    CExpVMContext* m_pContext = nullptr;
    uint32_t m_uValueCount = 0;
    int32_t m_iFrameTop = 0;
};

class CExpLoweredUnit
{
public:
    // Cuts count instructions into blocks; every block starts unspecialised.
    // cases: the machine's case of each operation (null: the form is only
    // looked at, never run).
    CExpLoweredUnit(const SExpInstruction* code, int32_t count, const void* const* cases = nullptr);

    // Specialises block b against the machine as it stands (registers
    // written back); afterwards the block's operations run from its pc.
    void specialise(int32_t b, const SExpMachineView& view);
    // Lowers the rest of a block, from instruction ip, into its operations
    // from pc (where that rest is reached).
    void specialiseFrom(int32_t pc, int32_t ip, const SExpMachineView& view);
    // After a failed check in block b: specialised again when next entered
    // while that is allowed, else left to the handlers.
    void failed(int32_t b);

    const SExpOp* ops() const { return m_ops.data(); }
    SExpOp* ops() { return m_ops.data(); }
    // The operation at which a block starting at ip runs, or -1 when no
    // block starts there (ip 0 to count).
    int32_t pcAt(int32_t ip) const { return m_pcAt[static_cast<size_t>(ip)]; }
    // The instruction the handlers resume at when the check of operation pc
    // fails.
    int32_t resumeAt(int32_t pc) const { return m_resume[static_cast<size_t>(pc)]; }
    int32_t blockAt(int32_t pc) const { return m_blockOfPc[static_cast<size_t>(pc)]; }
    const std::vector<SExpBlock>& blocks() const { return m_blocks; }
    SExpMemberSite& site(int32_t index) { return m_sites[static_cast<size_t>(index)]; }
    // Type objects named by operations (kept alive by their owners: the
    // registries, the units and the machine's type caches).
    CCBaseType* type(int32_t index) const { return m_types[static_cast<size_t>(index)]; }

    // For the specialiser.
    const SExpInstruction* code() const { return m_pCode; }
    int32_t count() const { return m_iCount; }
    bool isLeader(int32_t ip) const { return m_leaders[static_cast<size_t>(ip)] != 0; }
    int32_t addSite();
    int32_t addSwitch(SExpSwitchTable table);
    const SExpSwitchTable& switchTable(int32_t index) const { return m_switches[static_cast<size_t>(index)]; }
    int32_t addType(CCBaseType* type);
    // The operation reached when an end of code follows instruction last.
    int32_t endAfter(int32_t last) const { return m_endPc[static_cast<size_t>(last + 1)]; }
    void setResume(int32_t pc, int32_t ip) { m_resume[static_cast<size_t>(pc)] = ip; }
    // Gives operations [from, to) their machine cases.
    void link(int32_t from, int32_t to);

private:
    void findLeaders();

    const SExpInstruction* m_pCode; // the cache's copy
    int32_t m_iCount;
    const void* const* m_pCases;
    std::vector<uint8_t> m_leaders;
    std::vector<SExpBlock> m_blocks;
    std::vector<SExpOp> m_ops;
    std::vector<int32_t> m_resume;
    std::vector<int32_t> m_blockOfPc;
    std::vector<int32_t> m_pcAt;
    std::vector<int32_t> m_endPc; // by last instruction + 1
    std::vector<SExpMemberSite> m_sites;
    std::vector<SExpSwitchTable> m_switches;
    std::vector<CCBaseType*> m_types;
};

// The lowered form of each unit a machine ran, kept with a copy of the
// instructions it was built from: a unit whose code changed (recompiled,
// edited, a cache slot written into an operand) is lowered again, so the
// form never outlives its code, whichever unit now sits at an address.
class CExpLoweredCache
{
public:
    CExpLoweredUnit& get(const CECodeUnit* unit, const SExpInstruction* code, int32_t count, const void* const* cases);
    // The form last built for the unit, or null (for tests and dumps).
    const CExpLoweredUnit* find(const CECodeUnit* unit) const
    {
        const auto found = m_units.find(unit);
        return found != m_units.end() ? found->second.m_pLowered.get() : nullptr;
    }

private:
    struct SEntry
    {
        std::vector<SExpInstruction> m_source;
        std::unique_ptr<CExpLoweredUnit> m_pLowered;
    };
    static constexpr size_t kMaxUnits = 1024; // then the cache starts over
    std::unordered_map<const CECodeUnit*, SEntry> m_units;
};
