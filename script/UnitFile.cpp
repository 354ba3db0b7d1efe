/*
 * Saves a compiled code unit to a binary file and loads it back. writeCodeUnit first has canStore
 * check that names, counts and operands fit their fields, then writes header, includes,
 * instructions and functions. readCodeUnit takes the same sequence, tests counts against the bytes
 * left, and finally checks jump, call, copy and entry targets. Both sides pass one running name
 * key through the scrambled texts, so a field or text added, dropped or moved on one side needs
 * the same change on the other.
 */
#include "script/UnitFile.h"

#include "script/CodeUnit.h"
#include "script/Instructions.h"
#include "script/Reference.h"
#include "script/ReferenceCreator.h"

#include "platform/net/LittleEndian.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
// The scrambling bytes; writer and reader of one build share them.
constexpr uint8_t kNameKeys[64] = {
    0x5A, 0xC3, 0x17, 0x8E, 0x39, 0xF4, 0x62, 0xAD, 0x0B, 0x96, 0x4F, 0xD1, 0x28, 0x7C, 0xE5, 0x33,
    0x9A, 0x06, 0xBF, 0x41, 0x6D, 0xF8, 0x12, 0x87, 0xCE, 0x54, 0x2B, 0xA0, 0x7F, 0xE9, 0x35, 0x98,
    0x03, 0x6A, 0xD7, 0x4C, 0xB1, 0x1E, 0x85, 0xFA, 0x27, 0x90, 0x5D, 0xC6, 0x3B, 0xA4, 0x71, 0x0E,
    0xEB, 0x58, 0x9F, 0x24, 0xCD, 0x36, 0x83, 0x1A, 0x67, 0xF0, 0x4D, 0xB8, 0x15, 0x8C, 0xD3, 0x60,
};
// The table size less one: masking with it wraps an index from 63 back to 0, which works only
// while the size is a power of two.
constexpr uint8_t kNameKeyMask = 63;

// Sanity limits beyond what the rest of a file can hold: instruction
// indices are 32-bit and scripts are far smaller.
constexpr uint32_t kMaxInstructions = 1u << 24;
constexpr uint32_t kMaxFunctions = 1u << 20;
// Smallest record sizes, to refuse counts the rest of a file cannot hold.
constexpr int64_t kMinIncludeRecord = 2 + 1 + 4 + 1;
// Opcode and location; an instruction whose operand width is 0 stores nothing between them.
constexpr int64_t kMinInstructionRecord = 1 + 4;
// In file order: empty name, argument name count, value count, three flags, entry, extra word and
// varargs flag, 16 bytes together. A change to the function record must be carried over here, or
// fits() refuses good files or lets through counts that are too high.
constexpr int64_t kMinFunctionRecord = 1 + 1 + 2 + 3 + 4 + 4 + 1;

// How an operand narrower than 8 bytes is widened again, by opcode:
// signed immediates, frame offsets, call targets and jump fields are
// sign-extended; unsigned and float immediates, indices, counts and bit
// fields are zero-extended.
bool isSignExtended(int32_t opcode)
{
    if (isJumpOpcode(opcode))
        return true;
    switch (opcode)
    {
    case OP_LDI_C:
    case OP_LDI_I:
    case OP_LDS:
    case OP_CALL:
    case OP_LD_STACK:
    case OP_ADD_SP:
    case OP_STRUCT_MEM:
        return true;
    default:
        return false;
    }
}

uint64_t widenOperand(int32_t opcode, uint64_t low, unsigned width)
{
    if (width == 0)
        return 0;
    // A full-width operand needs no widening, and the shift by 64 that the mask below would need
    // is undefined.
    if (width >= 8)
        return low;
    const unsigned bits = width * 8;
    const uint64_t mask = (uint64_t(1) << bits) - 1;
    low &= mask;
    // Tests the top stored bit. With width 2, 0xFFFE becomes -2 for a sign-extended opcode and
    // stays 65534 for the others.
    if (isSignExtended(opcode) && (low >> (bits - 1)) & 1)
        low |= ~mask;
    return low;
}

// What the file keeps of an operand: the machine's run-time caches of
// CREATE_ARRAY (bits 16-63) are rebuilt by the machine and not stored.
uint64_t storedOperand(const SExpInstruction& instruction)
{
    if (instruction.opcode() == OP_CREATE_ARRAY)
        return instruction.m_uOperand & 0xFFFF;
    return instruction.m_uOperand;
}

// The bits of an operand its instruction reads: LDI_C and LDI_B widen bits
// 0-7 themselves; every other instruction reads what it holds.
uint64_t meaningfulBits(int32_t opcode, uint64_t operand)
{
    // LDI_C with 0xFF in one stored byte reads back with all upper bits set; comparing bits 0-7
    // alone keeps canStore from refusing it.
    return opcode == OP_LDI_C || opcode == OP_LDI_B ? operand & 0xFF : operand;
}

// ---- writing ---------------------------------------------------------------

void put(FILE* file, const void* data, size_t size)
{
    // The result is not tested here because stdio's error flag stays set after a failure;
    // writeCodeUnit asks for it once at the end.
    std::fwrite(data, 1, size, file);
}
void putU8(FILE* file, uint8_t v)
{
    put(file, &v, 1);
}
void putU16(FILE* file, uint16_t v)
{
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    put(file, b, 2);
}
void putU32(FILE* file, uint32_t v)
{
    uint8_t b[4];
    LittleEndian::write(b, v);
    put(file, b, 4);
}
void putLow(FILE* file, uint64_t v, unsigned width)
{
    // The buffer limits width to 8.
    uint8_t b[8];
    for (unsigned i = 0; i < width; ++i)
        b[i] = uint8_t(v >> (8 * i));
    put(file, b, width);
}

// The functions in name order, so that one unit always gives one file.
std::vector<const SExpFunction*> functionsInOrder(const CECodeUnit& unit)
{
    // The pointers refer to entries inside unit.m_functions, so the list is good only while that
    // table is left unchanged.
    std::vector<const SExpFunction*> functions;
    functions.reserve(unit.m_functions.size());
    for (const auto& entry : unit.m_functions)
        functions.push_back(&entry.second);
    std::sort(functions.begin(), functions.end(), [](const SExpFunction* a, const SExpFunction* b) { return a->m_sName < b->m_sName; });
    return functions;
}

// Runs before the first byte is written, so a refused unit leaves the file untouched. Its limits
// mirror the field widths of writeCodeUnit and the refusals of readCodeUnit; widening a field or
// relaxing a check there means changing it here as well.
bool canStore(const CECodeUnit& unit)
{
    if (unit.m_includes.size() > std::numeric_limits<uint16_t>::max() || unit.m_instructions.size() > kMaxInstructions ||
        unit.m_functions.size() > kMaxFunctions)
        return false;
    // The reader rejects an include name of length 0, so an empty one must not be written.
    for (const SExpIncludeRecord& include : unit.m_includes)
        if (include.m_sName.empty() || include.m_sName.size() > std::numeric_limits<uint16_t>::max())
            return false;
    for (const SExpInstruction& instruction : unit.m_instructions)
    {
        const int32_t opcode = instruction.opcode();
        if (opcode < 0 || opcode >= kInstructionCount)
            return false;
        if (opcode == OP_REFERENCE)
        {
            // The operand of OP_REFERENCE is a pointer, which means nothing in a file. The
            // reference's kind and name are stored in its place, so these are checked and the
            // operand width test is skipped.
            const auto* reference = reinterpret_cast<const CExpReference*>(static_cast<uintptr_t>(instruction.m_uOperand));
            if (!reference || reference->getRefKind() < 0 || reference->getRefKind() >= REF_KIND_COUNT ||
                reference->getName().text().size() > 255)
                return false;
            continue;
        }
        // The operand must come back exactly as the machine would read it.
        const uint64_t operand = storedOperand(instruction);
        // Simulates the round trip: putLow keeps the low bytes and the reader widens them. A
        // zero-extended operand of 0x12345 in a 2-byte field would come back as 0x2345, so the
        // unit is refused.
        const uint64_t readBack = widenOperand(opcode, operand, instruction.m_pDesc->m_uOperandWidth);
        if (meaningfulBits(opcode, readBack) != meaningfulBits(opcode, operand))
            return false;
    }
    for (const auto& [name, function] : unit.m_functions)
    {
        // The file holds only m_sName and the reader rebuilds the table key from it, so a function
        // filed under another name would come back under a different key.
        if (function.m_sName.size() > 255 || function.m_sName != name.text() || function.m_argumentNames.size() > 255 ||
            function.m_argumentValues.size() > std::numeric_limits<uint16_t>::max())
            return false;
        for (const std::string& argument : function.m_argumentNames)
            if (argument.size() > 255)
                return false;
    }
    return true;
}
} // namespace

// Gives the starting key, 0 to 63, from the part after the last backslash, so the folder does not
// matter. A path without a backslash starts at 0. Reading needs the same starting key as writing,
// or the names come out garbled.
uint8_t unitFileNameKey(const std::string& unitPath)
{
    const size_t slash = unitPath.rfind('\\');
    if (slash == std::string::npos)
        return 0;
    return static_cast<uint8_t>(fnv1a64Hash(std::string_view(unitPath).substr(slash + 1)) & kNameKeyMask);
}

// The length byte is stored plain and the characters are XORed with successive table bytes. The
// key carries over to the next text: starting at 62, a text of 3 characters uses entries 62, 63
// and 0 and leaves 1. True means that the text fitted, not that the bytes reached the file.
bool writeScrambledText(FILE* file, const std::string& text, uint8_t& nameKey)
{
    if (!file || text.size() > 255)
        return false;
    putU8(file, static_cast<uint8_t>(text.size()));
    std::string scrambled = text;
    for (char& c : scrambled)
    {
        c = static_cast<char>(static_cast<uint8_t>(c) ^ kNameKeys[nameKey & kNameKeyMask]);
        nameKey = (nameKey + 1) & kNameKeyMask;
    }
    put(file, scrambled.data(), scrambled.size());
    return true;
}

bool writeCodeUnit(CECodeUnit& unit, FILE* file, uint8_t& nameKey)
{
    initInstructionDescs();
    if (!file || !canStore(unit))
        return false;
    // The stamp is also stored in the unit itself, which is why the unit is not const here. A unit
    // without a compiler gets stamp 0.
    unit.m_uVersionStamp = unit.m_pCompiler ? unitFileVersionStamp(unit.m_pCompiler->getVersion()) : 0;
    putU8(file, kUnitFileFormat);
    putU32(file, unit.m_uVersionStamp);
    putU16(file, static_cast<uint16_t>(unit.m_includes.size()));
    for (const SExpIncludeRecord& include : unit.m_includes)
    {
        putU16(file, static_cast<uint16_t>(include.m_sName.size()));
        put(file, include.m_sName.data(), include.m_sName.size());
        putU32(file, include.m_uStamp);
        putU8(file, include.m_uRelative);
    }
    putU32(file, unit.m_uDefinitionsStamp);
    putU8(file, unit.m_uValid);

    putU32(file, static_cast<uint32_t>(unit.m_instructions.size()));
    for (const SExpInstruction& instruction : unit.m_instructions)
    {
        const int32_t opcode = instruction.opcode();
        putU8(file, static_cast<uint8_t>(opcode));
        if (opcode == OP_REFERENCE)
        {
            const auto* reference = reinterpret_cast<const CExpReference*>(static_cast<uintptr_t>(instruction.m_uOperand));
            // Kind and name come before the reference's own data because the reader needs both to
            // create the object whose read() takes the rest.
            putU8(file, static_cast<uint8_t>(reference->getRefKind()));
            writeScrambledText(file, reference->getName().text(), nameKey);
            reference->write(file);
        }
        else
            putLow(file, storedOperand(instruction), instruction.m_pDesc->m_uOperandWidth);
        putU32(file, static_cast<uint32_t>(instruction.m_iLocation));
    }

    const std::vector<const SExpFunction*> functions = functionsInOrder(unit);
    putU32(file, static_cast<uint32_t>(functions.size()));
    for (const SExpFunction* function : functions)
    {
        // The result can be ignored: canStore has already held function and argument names to 255
        // characters.
        writeScrambledText(file, function->m_sName, nameKey);
        putU8(file, static_cast<uint8_t>(function->m_argumentNames.size()));
        for (const std::string& argument : function->m_argumentNames)
            writeScrambledText(file, argument, nameKey);
        putU16(file, static_cast<uint16_t>(function->m_argumentValues.size()));
        for (uint32_t value : function->m_argumentValues)
            putU32(file, value);
        putU8(file, function->m_uReturnsValue);
        putU8(file, function->m_uExported);
        putU8(file, function->m_uExternal);
        putU32(file, static_cast<uint32_t>(function->m_iEntry));
        putU32(file, function->m_uExtra);
        putU8(file, function->m_uVarArgs);
    }
    // Covers every put above, but bytes still in the stdio buffer can fail later, at fflush or
    // fclose.
    return std::ferror(file) == 0;
}

// ---- reading ---------------------------------------------------------------

namespace
{
class CUnitReader
{
public:
    explicit CUnitReader(std::istream& in) : m_in(in)
    {
        // A seekable stream tells how much is left, so that no count can
        // make the reader reserve more than the file holds.
        const std::streampos here = in.tellg();
        // A stream that cannot tell its position leaves m_iEnd at -1, which turns the fits() test
        // off; short input then shows up as a failed read.
        if (here == std::streampos(-1))
            return;
        if (in.seekg(0, std::ios::end))
        {
            const std::streampos end = in.tellg();
            if (end != std::streampos(-1))
                m_iEnd = static_cast<int64_t>(end);
        }
        // A failed seek to the end sets the fail bit, which would block the seek back and every
        // later read.
        in.clear();
        in.seekg(here);
    }

    // A size of 0 succeeds without touching the stream, as for instructions that have no operand.
    bool bytes(void* data, size_t size) { return size == 0 || static_cast<bool>(m_in.read(static_cast<char*>(data), static_cast<std::streamsize>(size))); }
    bool u8(uint8_t& v) { return bytes(&v, 1); }
    template <class T> bool word(T& v)
    {
        uint8_t b[sizeof(T)];
        if (!bytes(b, sizeof(b)))
            return false;
        v = LittleEndian::read<T>(b);
        return true;
    }
    bool u16(uint16_t& v) { return word(v); }
    bool u32(uint32_t& v) { return word(v); }
    bool low(uint64_t& v, unsigned width)
    {
        uint8_t b[8] = {};
        if (!bytes(b, width))
            return false;
        v = 0;
        for (unsigned i = 0; i < width; ++i)
            v |= uint64_t(b[i]) << (8 * i);
        return true;
    }
    // False when count records of at least minSize bytes cannot follow.
    bool fits(uint64_t count, int64_t minSize)
    {
        // With the end unknown there is nothing to compare against, so the count passes.
        if (m_iEnd < 0)
            return true;
        const std::streampos here = m_in.tellg();
        if (here == std::streampos(-1))
            return true;
        const int64_t left = m_iEnd - static_cast<int64_t>(here);
        // Dividing avoids the overflow that count * minSize could have. With 10 bytes left and
        // records of at least 4, a count of 2 passes and 3 is refused.
        return left >= 0 && count <= static_cast<uint64_t>(left / minSize);
    }
    bool good() const { return m_in.good(); }
    std::istream& stream() { return m_in; }

private:
    std::istream& m_in;
    int64_t m_iEnd = -1;
};

// The compiler's current symbol table is the unit's only while it reads.
class CSymbolTableScope
{
public:
    // The compiler must not be null; readCodeUnit tests it before making the scope.
    CSymbolTableScope(CReferenceCreator* compiler, SExpSymbolTable* table) : m_pCompiler(compiler) { m_pCompiler->setSymbolTable(table); }
    // Sets null rather than restoring an earlier table, so scopes on one compiler must not be
    // nested. Running in the destructor, it also covers each early return of the reader.
    ~CSymbolTableScope() { m_pCompiler->setSymbolTable(nullptr); }
    CSymbolTableScope(const CSymbolTableScope&) = delete;
    CSymbolTableScope& operator=(const CSymbolTableScope&) = delete;

private:
    CReferenceCreator* m_pCompiler;
};

// Jumps land inside the code or just after it (the end of the run); calls,
// copies and function entries stay inside it.
bool targetsAreInside(const CECodeUnit& unit)
{
    const int64_t count = static_cast<int64_t>(unit.m_instructions.size());
    for (int64_t i = 0; i < count; ++i)
    {
        const SExpInstruction& instruction = unit.m_instructions[static_cast<size_t>(i)];
        const int32_t opcode = instruction.opcode();
        if (isJumpOpcode(opcode))
        {
            // Offsets count from the next instruction. With 10 instructions, a jump at index 4 may
            // have offsets from -5 (target 0) to 5 (target 10, the end).
            const int64_t target = i + 1 + ExpOperand::jumpOffset(instruction.m_uOperand);
            if (target < 0 || target > count)
                return false;
        }
        else if (opcode == OP_CALL)
        {
            const int64_t target = static_cast<int32_t>(instruction.m_uOperand);
            if (target < 0 || target >= count)
                return false;
        }
        else if (opcode == OP_COPY_DATA)
        {
            const int64_t length = static_cast<int32_t>(instruction.m_uOperand);
            // The length in bytes is rounded up to 8-byte slots after the instruction: 9 bytes
            // take 2 slots, so index i + 2 must still exist. The 64-bit sum cannot overflow for a
            // 32-bit length.
            if (length < 0 || i + (length + 7) / 8 >= count)
                return false;
        }
    }
    for (const auto& entry : unit.m_functions)
        if (entry.second.m_iEntry < -1 || entry.second.m_iEntry >= count)
            return false;
    return true;
}
} // namespace

bool readScrambledText(std::istream& in, std::string& text, uint8_t& nameKey)
{
    uint8_t length = 0;
    if (!in.read(reinterpret_cast<char*>(&length), 1))
        return false;
    // One length byte bounds the text at 255, so it can be resized without first asking how much
    // input is left.
    text.resize(length);
    if (length && !in.read(text.data(), length))
        return false;
    for (char& c : text)
    {
        // XOR undoes itself, so this is the same step as in the writer. The key moves only after
        // the whole text has been read; a failed read leaves it as it was.
        c = static_cast<char>(static_cast<uint8_t>(c) ^ kNameKeys[nameKey & kNameKeyMask]);
        nameKey = (nameKey + 1) & kNameKeyMask;
    }
    return true;
}

bool readCodeUnit(CECodeUnit& unit, std::istream& in, uint8_t& nameKey)
{
    // Records are appended, so the unit must start empty. A later failure can leave it partly
    // filled, and such a unit is refused here if it is passed in again.
    if (!unit.m_instructions.empty() || !unit.m_functions.empty() || !unit.m_includes.empty())
        return false;
    initInstructionDescs();
    CUnitReader reader(in);

    if (!reader.u8(unit.m_uFormat) || unit.m_uFormat != kUnitFileFormat)
        return false;
    uint16_t includeCount = 0;
    if (!reader.u32(unit.m_uVersionStamp) || !reader.u16(includeCount) || !reader.fits(includeCount, kMinIncludeRecord))
        return false;
    unit.m_includes.reserve(includeCount);
    for (uint16_t i = 0; i < includeCount; ++i)
    {
        SExpIncludeRecord include;
        uint16_t length = 0;
        if (!reader.u16(length) || length == 0 || !reader.fits(length, 1))
            return false;
        include.m_sName.resize(length);
        if (!reader.bytes(include.m_sName.data(), length) || !reader.u32(include.m_uStamp) || !reader.u8(include.m_uRelative))
            return false;
        unit.m_includes.push_back(std::move(include));
    }
    if (!reader.u32(unit.m_uDefinitionsStamp))
        return false;

    CReferenceCreator* compiler = unit.m_pCompiler;
    // Opcodes and reference data are read only for a matching compiler version. On a mismatch the
    // unit already holds its include records and definitions stamp.
    if (!compiler || unitFileVersionStamp(compiler->getVersion()) != unit.m_uVersionStamp)
        return false;
    // Must come before the instruction loop, so that the unit's own table is current while
    // createReference and read() run.
    CSymbolTableScope symbols(compiler, &unit.m_symbols);

    uint32_t instructionCount = 0;
    // Both limits are tested before the reserve, so a damaged count cannot ask for a huge block of
    // memory; on a stream of unknown length the fixed maximum still holds.
    if (!reader.u8(unit.m_uValid) || !reader.u32(instructionCount) || instructionCount > kMaxInstructions ||
        !reader.fits(instructionCount, kMinInstructionRecord))
        return false;
    unit.m_instructions.reserve(instructionCount);
    for (uint32_t i = 0; i < instructionCount; ++i)
    {
        uint8_t opcode = 0;
        if (!reader.u8(opcode))
            return false;
        const SExpInstructionDesc* descriptor = getInstructionDesc(opcode);
        // An opcode without a descriptor has no known operand width, so nothing after it could be
        // read in step.
        if (!descriptor)
            return false;
        SExpInstruction instruction;
        instruction.m_pDesc = descriptor;
        if (opcode == OP_REFERENCE)
        {
            uint8_t kind = 0;
            std::string name;
            if (!reader.u8(kind) || kind >= REF_KIND_COUNT || !readScrambledText(reader.stream(), name, nameKey))
                return false;
            CExpReference* reference = compiler->createReference(kind, name.c_str());
            if (!reference || !reference->read(reader.stream()))
                return false;
            instruction.m_uOperand = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(reference));
        }
        else
        {
            uint64_t low = 0;
            if (!reader.low(low, descriptor->m_uOperandWidth))
                return false;
            // The same widening that canStore tried out, so the machine reads the value the writer
            // held.
            instruction.m_uOperand = widenOperand(opcode, low, descriptor->m_uOperandWidth);
        }
        uint32_t location = 0;
        if (!reader.u32(location))
            return false;
        instruction.m_iLocation = static_cast<int32_t>(location);
        unit.m_instructions.push_back(instruction);
    }

    uint32_t functionCount = 0;
    if (!reader.u32(functionCount) || functionCount > kMaxFunctions || !reader.fits(functionCount, kMinFunctionRecord))
        return false;
    unit.m_functions.reserve(functionCount);
    for (uint32_t i = 0; i < functionCount; ++i)
    {
        SExpFunction function;
        uint8_t argumentCount = 0;
        if (!readScrambledText(reader.stream(), function.m_sName, nameKey) || !reader.u8(argumentCount))
            return false;
        function.m_argumentNames.resize(argumentCount);
        for (std::string& argument : function.m_argumentNames)
            if (!readScrambledText(reader.stream(), argument, nameKey))
                return false;
        uint16_t valueCount = 0;
        if (!reader.u16(valueCount) || !reader.fits(valueCount, 4))
            return false;
        function.m_argumentValues.resize(valueCount);
        for (uint32_t& value : function.m_argumentValues)
            if (!reader.u32(value))
                return false;
        uint32_t entry = 0;
        // These fields follow the order in which writeCodeUnit puts them; swapping two of the same
        // width would go unnoticed.
        if (!reader.u8(function.m_uReturnsValue) || !reader.u8(function.m_uExported) || !reader.u8(function.m_uExternal) ||
            !reader.u32(entry) || !reader.u32(function.m_uExtra) || !reader.u8(function.m_uVarArgs))
            return false;
        function.m_iEntry = static_cast<int32_t>(entry);
        // Copied before the function is moved from, since the move may empty m_sName.
        const SHashedName key(function.m_sName);
        // Two functions of one name make the file invalid; emplace keeps the first and reports the
        // second.
        if (!unit.m_functions.emplace(key, std::move(function)).second)
            return false;
    }
    // Targets can be checked only now, because forward jumps and function entries need the final
    // instruction count.
    return reader.good() && targetsAreInside(unit);
}
