#pragma once
// The machine's internal form of a unit's code: one decoded entry per
// instruction, built from the instructions alone (descriptor, operand,
// position), so a unit file and everything a script observes stay as they
// are. An entry names the loop's fast case for the instruction and the
// operands it needs already widened: frame offsets, immediates, absolute
// jump targets. Common sequences the compiler emits (load, load immediate,
// integer operator, store; compare and branch; step a local) get one
// combined entry at their first instruction; the entries of the
// instructions inside a sequence stay, so a jump may land anywhere.
//
// What must stay true: an entry's fast case runs only when every check of
// every instruction it covers passes, and then leaves what those
// instructions would have left (values, variables, registers; slots above
// the operand stack's top carry nothing); otherwise the loop runs the first
// instruction alone through its handler. A sequential entry never covers
// the last instruction of the code, so the loop's last-instruction register
// is only written by the handlers' steps and by the entries that jump,
// branch, call or return.
#include "script/Instructions.h"
#include "script/Reference.h"
#include "script/Struct.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CECodeUnit;

enum EExpFastCase : uint8_t
{
    FX_GENERIC = 0,       // the descriptor and the handler tables decide
    FX_LDS,               // a: frame offset
    FX_LDI_I,             // a: the immediate
    FX_JUMP,              // target
    FX_SP_STORE,          // b: 1 for a function level
    FX_SP_RESTORE,        // one scope
    FX_CALL,              // target
    FX_ADD_SP,            // a: frame adjustment
    FX_RET,               // b: 1 when a value is returned
    FX_PUSH_ARG,          // an integer argument
    FX_BINARY,            // integer operator (binary), result kept
    FX_BRANCH,            // b: 1 jumps on non-zero; target
    FX_ASSIGN,            // int assignment, result unused
    FX_LDS_BINARY,        // load a; operator
    FX_LDS_LDS_BINARY,    // load a; load c; operator
    FX_LDS_LDI_BINARY,    // load a; immediate k; operator
    FX_LDS_LDI_BRANCH,    // load a; immediate k; operator; branch (b, target)
    FX_BINARY_BRANCH,     // operator; branch (b, target)
    FX_BINARY_STORE,      // operator; load a; assign
    FX_LDS_STORE,         // load a; assign
    FX_LDS_LDI_BINARY_STORE, // load a; immediate k; operator; load (target); assign
    FX_LDS_STEP,          // load a; ++ or -- (k: +1 or -1), result unused
    FX_LDS_LDI_BINARY_PUSH, // load a; immediate k; operator; argument
    FX_DECLARE_INT,       // a local declared from an int (reference; assign)
    FX_RESTORE_RET,       // one scope restored; return (b as for FX_RET)
    FX_LDI_BINARY,        // immediate k; operator
    FX_INDEX,             // an array element by an int index
    FX_LDS_LDS_INDEX,     // load a (the array); load c (the index); element
    FX_ASSIGN_STEP,       // += (b 0) or -= (b 1) of an int on an int variable, or
                          // of a float or double on a double one, result unused
    FX_LDS_ASSIGN_STEP,   // load a; += or -=
    FX_LDS_LDS_LDI_BINARY_BINARY_STORE, // load a; load c; immediate k; operator b;
                          // operator; load (target); assign. a and c are
                          // 16-bit halves of m_iA (a low)
    FX_SAME_LDI_BINARY_BINARY_STORE, // the same with one slot for a, c and
                          // the target: x = x op (x op k)
    FX_RESTORE_STEP_JUMP, // (b 1: one scope restored;) load a; ++ or -- (k); jump
    FX_INDEX_STORE,       // load a (array); load c (index); element; assign
    FX_INDEX_ASSIGN_STEP, // load a (array); load c (index); element; load
                          // (target); += (b 0) or -= (b 1)
    FX_LD_INST,           // a: the instance's static
    FX_REFERENCE,         // a reference that loads as itself
    FX_MEMBER_ACCESS,     // a member of a typed value by name: its handler
    FX_CALL_REFERENCE,    // a call through a reference: its handler
    FX_LOAD_MEMBER,       // load (b 0: the instance's static a; b 1: frame
                          // offset a); reference; member access. c: the call
                          // site's member cache
    FX_CALL_NATIVE,       // call through a reference (c arguments); frame
                          // adjustment a
    FX_LDS_PUSH_ARG,      // load a; an integer argument
    FX_LDI_PUSH_ARG,      // immediate a; argument
    FX_METHOD_CALL,       // a member method called with its arguments: the
                          // load and member access of FX_LOAD_MEMBER (b, a,
                          // c as there); m_uSame arguments, each an int
                          // immediate or a frame load, pushed; the call;
                          // then (with arguments) the frame adjustment
                          // target. m_uBinary: methodCallVariant
    FX_END,               // after the last instruction: the run is over
};
constexpr int kFastCaseCount = FX_END + 1;

// A FX_METHOD_CALL entry's shape: where its object comes from (a frame
// load or a static), how many arguments (up to kMaxMethodArguments) and
// which of them are frame loads (bit j of loads; the others are int
// immediates), numbered 0 .. kMethodCallVariants - 1.
constexpr int32_t kMaxMethodArguments = 3;
constexpr int32_t kMethodCallVariants = 2 << (kMaxMethodArguments + 1);
constexpr uint8_t methodCallVariant(bool fromFrame, int32_t count, uint32_t loads)
{
    return static_cast<uint8_t>((fromFrame ? kMethodCallVariants / 2 : 0) + (1 << count) - 1 + loads);
}

struct SExpDecoded
{
    uint8_t m_uCase = FX_GENERIC;
    uint8_t m_uBinary = 0; // opcode of the integer operator
    uint8_t m_uSpan : 4 = 1; // instructions covered
    // Loads of one frame slot: bit 0, the second load is the first's slot;
    // bit 1, the store's target is the first load's slot. Bit 2: a branch
    // falls through to a scope save.
    uint8_t m_uSame : 4 = 0;
    uint8_t m_uB = 0;
    int32_t m_iA = 0;
    int32_t m_iC = 0;      // second frame offset, or the immediate k
    int32_t m_iTarget = 0; // absolute, within [0, count]; or a third frame offset
};
static_assert(sizeof(SExpDecoded) == 16, "decoded entries are 16 bytes");

// Decodes count instructions, one entry each, and the end entry after them.
// Each FX_LOAD_MEMBER and FX_METHOD_CALL entry gets its own member cache,
// numbered from 0 in the order of the code.
std::vector<SExpDecoded> decodeInstructions(const SExpInstruction* code, int32_t count);

// What one member access by name found, kept at its call site: valid for
// the structure type at m_pType and the name reference at m_pName (with the
// name's key) while CCStruct::layoutGeneration() is still m_uGeneration. A
// type destroyed, another made at its address, or a member added moves the
// count on, so the entry is found again.
struct SExpMemberSite
{
    // The entries that own a member cache.
    static bool isOwner(const SExpDecoded& entry) { return entry.m_uCase == FX_LOAD_MEMBER || entry.m_uCase == FX_METHOD_CALL; }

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

// The decoded form of a unit: count + 1 entries and the member caches.
struct SExpDecodedUnit
{
    const SExpDecoded* m_pEntries = nullptr;
    SExpMemberSite* m_pSites = nullptr;
};

// The decoded form of each unit a machine ran, kept with a copy of the
// instructions it was built from: a unit whose code changed (recompiled,
// edited, a cache slot written into an operand) is decoded again, so the
// form never outlives its code, whichever unit now sits at an address.
class CExpDecodedCache
{
public:
    // The entries for the unit's current code (count + 1), with its caches.
    SExpDecodedUnit get(const CECodeUnit* unit, const SExpInstruction* code, int32_t count);

private:
    struct SEntry
    {
        std::vector<SExpInstruction> m_source;
        std::vector<SExpDecoded> m_decoded;
        std::vector<SExpMemberSite> m_sites;
    };
    static constexpr size_t kMaxUnits = 1024; // then the cache starts over
    std::unordered_map<const CECodeUnit*, SEntry> m_units;
};
