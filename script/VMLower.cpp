// The lowered form's structure: the code cut into blocks at jump targets
// and after every transfer of control, the operation area each block is
// specialised into, the ends of code, the member sites and the cache of
// lowered units. The specialiser itself is VMSpecialise.cpp.
#include "script/VMLower.h"

#include "script/CodeUnit.h"

#include <algorithm>
#include <cstring>

namespace
{
using namespace ExpOperand;

// Specialisations of one block before it is left to the handlers.
constexpr uint8_t kMaxSpecialisations = 8;

const char* const kOperationNames[] = {
#define SCRIPT_LOWERED_NAME(name) #name,
    SCRIPT_LOWERED_OPERATIONS(SCRIPT_LOWERED_NAME)
#undef SCRIPT_LOWERED_NAME
};
static_assert(sizeof(kOperationNames) / sizeof(kOperationNames[0]) == kLoweredOperationCount, "one name per operation");

int32_t opcodeOf(const SExpInstruction& instruction)
{
    const SExpInstructionDesc* desc = instruction.m_pDesc;
    return desc && desc->m_iOpcode >= 0 && desc->m_iOpcode < kInstructionCount ? desc->m_iOpcode : -1;
}

// Instructions a block may hold; every other one is a block of its own,
// which the handlers run.
bool lowerable(int32_t opcode)
{
    if (isJumpOpcode(opcode))
        return true;
    switch (opcode)
    {
    case OP_NONE:
    case OP_SP_STORE:
    case OP_SP_STORE_LEVEL:
    case OP_SP_RESTORE:
    case OP_LDI_I:
    case OP_LDI_F:
    case OP_LDI_D:
    case OP_LDS:
    case OP_LD_INST:
    case OP_CALL:
    case OP_RET:
    case OP_LD_STACK:
    case OP_ADD_SP:
    case OP_REDUCE_EP:
    case OP_REFERENCE:
    case OP_PUSH_ARG:
    case OP_FUNC_CALL:
    case OP_POST_INC:
    case OP_POST_DEC:
    case OP_ARRAYRESOLVE:
    case OP_MEMBER_ACCESS:
    case OP_PRE_INC:
    case OP_PRE_DEC:
    case OP_NEG:
    case OP_NOT:
    case OP_BIT_NOT:
    case OP_ASSIGN:
    case OP_ASSIGN_ADD:
    case OP_ASSIGN_SUB:
    case OP_COMMA: return true;
    default: return opcode >= OP_MUL && opcode <= OP_LAND;
    }
}
} // namespace

const char* loweredOperationName(uint8_t operation)
{
    return operation < kLoweredOperationCount ? kOperationNames[operation] : "?";
}

CExpLoweredUnit::CExpLoweredUnit(const SExpInstruction* code, int32_t count, const void* const* cases)
    : m_pCode(code), m_iCount(count > 0 ? count : 0), m_pCases(cases)
{
    findLeaders();
    // Each block gets room for what its instructions may need (a load and a
    // conversion for each operand, the operation, the values kept), and for
    // the short block it may take in: the one its branch falls into, or the
    // loop condition its jump goes back to.
    for (int32_t ip = 0; ip < m_iCount;)
    {
        int32_t end = ip + 1;
        while (end < m_iCount && !m_leaders[static_cast<size_t>(end)])
            ++end;
        SExpBlock block;
        block.m_iStart = ip;
        block.m_iEnd = end;
        m_blocks.push_back(block);
        ip = end;
    }
    auto lengthAt = [&](int64_t ip) -> int32_t {
        if (ip < 0 || ip >= m_iCount || !m_leaders[static_cast<size_t>(ip)])
            return 0;
        int32_t end = static_cast<int32_t>(ip) + 1;
        while (end < m_iCount && !m_leaders[static_cast<size_t>(end)])
            ++end;
        return end - static_cast<int32_t>(ip);
    };
    int32_t pc = 0;
    for (SExpBlock& block : m_blocks)
    {
        const SExpInstruction& last = m_pCode[block.m_iEnd - 1];
        const int32_t opcode = opcodeOf(last);
        // The blocks it may take in: those after it up to 24 instructions,
        // and a loop condition its jump goes back to.
        int32_t extra = 0;
        if (opcode != OP_CALL && opcode != OP_RET && opcode != OP_FUNC_CALL && opcode != OP_ADD_SP)
            for (int32_t at = block.m_iEnd; at < m_iCount;)
            {
                const int32_t length = lengthAt(at);
                if (length == 0 || extra + length > 24)
                    break;
                extra += length;
                at += length;
            }
        if (opcode == OP_JUMP)
            extra += std::min(lengthAt(static_cast<int64_t>(block.m_iEnd) + jumpOffset(last.m_uOperand)), 8);
        block.m_iPc = pc;
        block.m_iRoom = 4 * (block.m_iEnd - block.m_iStart + extra) + 8;
        pc += block.m_iRoom;
    }
    const int32_t endOps = m_iCount + 1;
    m_ops.assign(static_cast<size_t>(pc + endOps), SExpOp{});
    m_resume.assign(m_ops.size(), 0);
    m_blockOfPc.assign(m_ops.size(), -1);
    m_pcAt.assign(static_cast<size_t>(m_iCount) + 1, -1);
    m_endPc.assign(static_cast<size_t>(endOps), 0);
    for (size_t b = 0; b < m_blocks.size(); ++b)
    {
        const SExpBlock& block = m_blocks[b];
        SExpOp& first = m_ops[static_cast<size_t>(block.m_iPc)];
        first.m_uOp = LO_SPECIALISE;
        first.m_iX = static_cast<int32_t>(b);
        for (int32_t i = 0; i < block.m_iRoom; ++i)
        {
            m_blockOfPc[static_cast<size_t>(block.m_iPc + i)] = static_cast<int32_t>(b);
            m_resume[static_cast<size_t>(block.m_iPc + i)] = block.m_iStart;
        }
        m_pcAt[static_cast<size_t>(block.m_iStart)] = block.m_iPc;
    }
    // End j: the run is over after instruction j - 1 (j = 0: after the
    // handlers, whose instruction stays the last one run).
    for (int32_t j = 0; j < endOps; ++j)
    {
        const size_t at = static_cast<size_t>(pc + j);
        m_ops[at].m_uOp = LO_END;
        m_ops[at].m_iX = j - 1;
        m_resume[at] = m_iCount;
        m_endPc[static_cast<size_t>(j)] = static_cast<int32_t>(at);
    }
    m_pcAt[static_cast<size_t>(m_iCount)] = m_endPc[0];
    link(0, static_cast<int32_t>(m_ops.size()));
}

void CExpLoweredUnit::link(int32_t from, int32_t to)
{
    if (!m_pCases)
        return;
    for (int32_t pc = from; pc < to; ++pc)
    {
        SExpOp& op = m_ops[static_cast<size_t>(pc)];
        op.m_pCase = m_pCases[op.m_uOp < kLoweredOperationCount ? op.m_uOp : static_cast<uint8_t>(LO_END)];
    }
}

void CExpLoweredUnit::findLeaders()
{
    m_leaders.assign(static_cast<size_t>(m_iCount) + 1, 0);
    m_leaders[0] = 1;
    m_leaders[static_cast<size_t>(m_iCount)] = 1;
    auto mark = [&](int64_t ip) {
        if (ip >= 0 && ip <= m_iCount)
            m_leaders[static_cast<size_t>(ip)] = 1;
    };
    for (int32_t i = 0; i < m_iCount; ++i)
    {
        const SExpInstruction& instruction = m_pCode[i];
        const int32_t opcode = opcodeOf(instruction);
        if (!lowerable(opcode))
        {
            mark(i);
            mark(i + 1);
            if (opcode == OP_COPY_DATA)
            {
                // The data words after it are skipped, never run.
                const int64_t words = (static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(instruction.m_uOperand))) + 7) / 8;
                if (words > 0)
                    mark(i + 1 + words);
            }
            continue;
        }
        if (isJumpOpcode(opcode))
        {
            mark(static_cast<int64_t>(i) + 1 + jumpOffset(instruction.m_uOperand));
            mark(i + 1);
        }
        else if (opcode == OP_CALL)
        {
            mark(static_cast<int32_t>(static_cast<uint32_t>(instruction.m_uOperand)));
            mark(i + 1);
        }
        else if (opcode == OP_RET)
            mark(i + 1);
        else if (opcode == OP_FUNC_CALL)
            mark(i + 1 < m_iCount && opcodeOf(m_pCode[i + 1]) == OP_ADD_SP ? i + 2 : i + 1);
        else if (opcode == OP_SP_STORE_LEVEL)
            mark(i);
    }
}

void CExpLoweredUnit::failed(int32_t b)
{
    if (b < 0 || static_cast<size_t>(b) >= m_blocks.size())
        return;
    const SExpBlock& block = m_blocks[static_cast<size_t>(b)];
    SExpOp& first = m_ops[static_cast<size_t>(block.m_iPc)];
    first = SExpOp{};
    if (block.m_uSpecialised < kMaxSpecialisations)
    {
        first.m_uOp = LO_SPECIALISE;
        first.m_iX = b;
    }
    else
    {
        first.m_uOp = LO_GENERIC;
        first.m_iX = block.m_iStart;
        first.m_iY = -1;
    }
    m_resume[static_cast<size_t>(block.m_iPc)] = block.m_iStart;
    link(block.m_iPc, block.m_iPc + 1);
}

int32_t CExpLoweredUnit::addSite()
{
    m_sites.emplace_back();
    return static_cast<int32_t>(m_sites.size() - 1);
}

int32_t CExpLoweredUnit::addSwitch(SExpSwitchTable table)
{
    m_switches.push_back(std::move(table));
    return static_cast<int32_t>(m_switches.size() - 1);
}

int32_t CExpLoweredUnit::addType(CCBaseType* type)
{
    for (size_t i = 0; i < m_types.size(); ++i)
        if (m_types[i] == type)
            return static_cast<int32_t>(i);
    m_types.push_back(type);
    return static_cast<int32_t>(m_types.size() - 1);
}

bool SExpMemberSite::find(const CCBaseType* type, const CExpReference* name)
{
    *this = SExpMemberSite{};
    // Only a structure's own lookup is kept (its resolveMember is final).
    const auto* structure = dynamic_cast<const CCStruct*>(type);
    const CCStruct::SMember* member = structure && name ? structure->findMember(name->getName()) : nullptr;
    if (!member)
        return false;
    m_pType = type;
    m_pName = name;
    m_uGeneration = CCStruct::layoutGeneration();
    m_pMember = member;
    m_uKey = name->getName().key32();
    if (CExpReference* method = member->m_pReference.get(); method && method->getNativeCall())
    {
        m_pMethod = method;
        m_pCall = method->getNativeCall();
        m_iMethodArgs = method->getNativeArgCount();
        m_bContextFree = method->isNativeContextFree();
    }
    return true;
}

CExpLoweredUnit& CExpLoweredCache::get(const CECodeUnit* unit, const SExpInstruction* code, int32_t count, const void* const* cases)
{
    const size_t size = static_cast<size_t>(count > 0 ? count : 0);
    auto found = m_units.find(unit);
    if (found != m_units.end())
    {
        SEntry& entry = found->second;
        if (entry.m_source.size() == size &&
            (size == 0 || std::memcmp(entry.m_source.data(), code, size * sizeof(SExpInstruction)) == 0))
            return *entry.m_pLowered;
    }
    else if (m_units.size() >= kMaxUnits)
        m_units.clear();
    SEntry& entry = m_units[unit];
    entry.m_source.assign(code, code + size);
    entry.m_pLowered = std::make_unique<CExpLoweredUnit>(entry.m_source.data(), static_cast<int32_t>(size), cases);
    return *entry.m_pLowered;
}
