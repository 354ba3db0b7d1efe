/*
 * Checks that code units survive being written to the binary unit format and read back, and that
 * writer and reader refuse what the format can't hold. Units are built in memory, written through
 * a temporary file into a string, read again through a stream, and then compared field by field or
 * run in the machine. Names are scrambled with a running key, so a read must start from the same
 * key as the write. Malformed input is put together byte by byte instead, since the writer would
 * not produce it. Units point to their compiler, so each test creates the compiler first.
 */
#include "NativeTestSupport.h"

#include "script/Instructions.h"
#include "script/UnitFile.h"

#include <bit>
#include <cstdio>
#include <functional>
#include <sstream>

using namespace native_test;

namespace
{
// A reference creator that reports a version of the test's choice. The writer puts that version
// into the file's stamp and the reader compares it with its own compiler's, so this is how a test
// controls the stamp.
class CVersionedCompiler : public CReferenceCreator
{
public:
    explicit CVersionedCompiler(int version) : m_iVersion(version) {}
    int getVersion() const override { return m_iVersion; }

private:
    int m_iVersion;
};

// The bytes a write produces (empty when the writer refused).
std::string writeToBytes(CECodeUnit& unit, uint8_t key, bool* ok = nullptr)
{
    // The key is a by-value parameter, so the caller's key stays the same however far the writer
    // advances its copy.
    FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    const bool written = writeCodeUnit(unit, file, key);
    if (ok)
        *ok = written;
    // The file position after the write is the length, so it has to be taken before the rewind. A
    // writer that refuses before its first byte leaves it at 0, which gives the empty string.
    std::string bytes(static_cast<size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    EXPECT_EQ(got, bytes.size());
    std::fclose(file);
    return bytes;
}

bool readFromBytes(CECodeUnit& unit, const std::string& bytes, uint8_t key)
{
    // As in writeToBytes, the key is a local copy, so each read starts from exactly the value the
    // caller names.
    std::istringstream in(bytes);
    return readCodeUnit(unit, in, key);
}

// The key is a reference here and comes back advanced, so texts scrambled one after another
// continue the same key sequence, as they do within one file.
std::string scrambledBytes(const std::string& text, uint8_t& key)
{
    FILE* file = std::tmpfile();
    writeScrambledText(file, text, key);
    std::string bytes(static_cast<size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    return bytes;
}

// Appends an instruction without checking the operand against the opcode's width. The refusal
// tests depend on that to build units that can't be stored.
void add(CECodeUnit& unit, int32_t opcode, uint64_t operand, int32_t location = 0x01000005)
{
    SExpInstruction instruction;
    instruction.m_pDesc = getInstructionDesc(opcode);
    instruction.m_uOperand = operand;
    instruction.m_iLocation = location;
    unit.m_instructions.push_back(instruction);
}

// Creates the reference while the compiler points at this unit's symbol table, so that the
// reference ends up there, and stores its address as the operand. The table is detached before the
// assertion, because a failed ASSERT returns at once and would otherwise leave the compiler
// pointing at the unit.
void addReference(CECodeUnit& unit, int kind, const char* name)
{
    CReferenceCreator* compiler = unit.m_pCompiler;
    compiler->setSymbolTable(&unit.m_symbols);
    CExpReference* reference = compiler->createReference(kind, name);
    compiler->setSymbolTable(nullptr);
    ASSERT_NE(reference, nullptr) << name;
    add(unit, OP_REFERENCE, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(reference)));
}

// Zero-extends the 32 float bits: -1.5f becomes 0x00000000BFC00000.
uint64_t floatBits(float f) { return std::bit_cast<uint32_t>(f); }
// Keeps the sign in all 64 bits: -1 becomes 0xFFFFFFFFFFFFFFFF, the form signed operands have in
// memory.
uint64_t intBits(int64_t v) { return static_cast<uint64_t>(v); }

// A program whose value depends on every immediate surviving exactly:
// (0xFFFFFFFFu == 0xFFFFFFFF) && (-1.5f == -(1.5f)) && (char(-1) + -2 == -3).
void buildProgram(CECodeUnit& unit)
{
    // The two include names are 24 and 10 characters long; NameKeyOnlyChangesScrambledBytes counts
    // on these lengths.
    SExpIncludeRecord main;
    main.m_sName = "LuaScripts\\test\\main.scr";
    main.m_uStamp = 0x10203040;
    unit.m_includes.push_back(main);
    SExpIncludeRecord include;
    include.m_sName = "common.inc";
    include.m_uRelative = 1;
    unit.m_includes.push_back(include);
    unit.m_uDefinitionsStamp = 0xDEADBEEF;
    unit.m_uValid = 1;

    add(unit, OP_LDI_DW, 0xFFFFFFFFu);
    addReference(unit, REF_CONST, "0xFFFFFFFF");
    add(unit, OP_EQUAL, 1);
    add(unit, OP_LDI_F, floatBits(-1.5f));
    addReference(unit, REF_CONST, "1.5f");
    add(unit, OP_NEG, 0);
    add(unit, OP_EQUAL, 1);
    add(unit, OP_LAND, 1);
    // Offsets count from the following instruction, so a jump of 0 simply goes on to the next one
    // and leaves the result alone while still storing a jump operand. The location of -1 checks
    // that a negative location survives too.
    add(unit, OP_JUMP, ExpOperand::makeJump(0), -1);
    add(unit, OP_LDI_C, intBits(-1));
    add(unit, OP_LDI_I, intBits(-2));
    add(unit, OP_ADD, 1);
    add(unit, OP_LDI_I, intBits(-3));
    add(unit, OP_EQUAL, 1);
    add(unit, OP_LAND, 1);

    // The flags and numbers differ from one another (1, 2, 5, 3), so two fields swapped between
    // writer and reader would be noticed. Entry 3 lies inside the 15 instructions, as the reader
    // requires.
    SExpFunction update;
    update.m_sName = "OnUpdate";
    update.m_argumentNames = {"dt", "mode"};
    update.m_argumentValues = {7, 0xFFFFFFFF};
    update.m_uReturnsValue = 1;
    update.m_uExported = 2;
    update.m_uVarArgs = 5;
    update.m_iEntry = 3;
    update.m_uExtra = 0x11223344;
    unit.m_functions.emplace(SHashedName(update.m_sName), update);
    // Only declared, with no entry point set: it must still be stored, yet never be found as
    // callable.
    SExpFunction declared;
    declared.m_sName = "Later";
    declared.m_uExternal = 1;
    unit.m_functions.emplace(SHashedName(declared.m_sName), declared);
}

// Compares what the file is meant to preserve. m_uFormat and m_uVersionStamp are left out; the
// header test covers them. The sizes are asserted before the loops, because the loops index both
// units with one counter.
void expectSameUnit(const CECodeUnit& a, const CECodeUnit& b)
{
    ASSERT_EQ(a.m_includes.size(), b.m_includes.size());
    for (size_t i = 0; i < a.m_includes.size(); ++i)
    {
        EXPECT_EQ(a.m_includes[i].m_sName, b.m_includes[i].m_sName);
        EXPECT_EQ(a.m_includes[i].m_uStamp, b.m_includes[i].m_uStamp);
        EXPECT_EQ(a.m_includes[i].m_uRelative, b.m_includes[i].m_uRelative);
    }
    EXPECT_EQ(a.m_uDefinitionsStamp, b.m_uDefinitionsStamp);
    EXPECT_EQ(a.m_uValid, b.m_uValid);
    ASSERT_EQ(a.m_instructions.size(), b.m_instructions.size());
    for (size_t i = 0; i < a.m_instructions.size(); ++i)
    {
        const SExpInstruction& x = a.m_instructions[i];
        const SExpInstruction& y = b.m_instructions[i];
        // Descriptors are compared by address: getInstructionDesc hands out the same one for an
        // opcode to both the builder and the reader.
        EXPECT_EQ(x.m_pDesc, y.m_pDesc) << i;
        EXPECT_EQ(x.m_iLocation, y.m_iLocation) << i;
        // A reference operand is an address and differs between two units, so the kind and name
        // behind it are compared instead.
        if (x.opcode() == OP_REFERENCE)
        {
            const auto* rx = reinterpret_cast<const CExpReference*>(static_cast<uintptr_t>(x.m_uOperand));
            const auto* ry = reinterpret_cast<const CExpReference*>(static_cast<uintptr_t>(y.m_uOperand));
            EXPECT_EQ(rx->getRefKind(), ry->getRefKind()) << i;
            EXPECT_EQ(rx->getName().text(), ry->getName().text()) << i;
        }
        else
            EXPECT_EQ(x.m_uOperand, y.m_uOperand) << i;
    }
    ASSERT_EQ(a.m_functions.size(), b.m_functions.size());
    for (const auto& [name, f] : a.m_functions)
    {
        auto found = b.m_functions.find(name);
        ASSERT_NE(found, b.m_functions.end()) << name.text();
        const SExpFunction& g = found->second;
        EXPECT_EQ(f.m_argumentNames, g.m_argumentNames);
        EXPECT_EQ(f.m_argumentValues, g.m_argumentValues);
        EXPECT_EQ(f.m_uReturnsValue, g.m_uReturnsValue);
        EXPECT_EQ(f.m_uExported, g.m_uExported);
        EXPECT_EQ(f.m_uExternal, g.m_uExternal);
        EXPECT_EQ(f.m_uVarArgs, g.m_uVarArgs);
        EXPECT_EQ(f.m_iEntry, g.m_iEntry);
        EXPECT_EQ(f.m_uExtra, g.m_uExtra);
    }
}

int64_t evaluate(CECodeUnit& unit)
{
    // A new machine and instance for each run, so one evaluation can't influence the next.
    CExpVM vm;
    CExeInst instance(&unit);
    ScriptValue result{};
    EXPECT_TRUE(vm.evaluate(&unit, &instance, &result));
    return static_cast<int64_t>(result.m_uPayload);
}
} // namespace

TEST(UnitFile, HeaderBytes)
{
    struct SCase
    {
        int m_iVersion;
        const char* m_szHeader;
    };
    // The stamp is the version with 0x30000 flipped in, low byte first: 9493 is 0x2515, which
    // gives 0x32515 and the bytes 15 25 03 00. The leading 04 is the format.
    const SCase cases[] = {{9493, "\x04\x15\x25\x03\x00"}, {9473, "\x04\x01\x25\x03\x00"}};
    for (const SCase& c : cases)
    {
        CVersionedCompiler compiler(c.m_iVersion);
        CECodeUnit unit(&compiler);
        const std::string bytes = writeToBytes(unit, 0);
        ASSERT_GE(bytes.size(), 5u);
        // The length 5 is given explicitly because the expected header ends in a zero byte, where
        // a plain C string would stop.
        EXPECT_EQ(bytes.substr(0, 5), std::string(c.m_szHeader, 5)) << c.m_iVersion;
        EXPECT_EQ(unit.m_uVersionStamp, static_cast<uint32_t>(c.m_iVersion) ^ 0x30000u);
        // Counts 0 everywhere: the empty unit round-trips.
        EXPECT_EQ(bytes.size(), 1u + 4 + 2 + 4 + 1 + 4 + 4);
        CECodeUnit back(&compiler);
        EXPECT_TRUE(readFromBytes(back, bytes, 0));
        EXPECT_EQ(back.m_uFormat, 4);
        EXPECT_TRUE(back.m_instructions.empty());
    }
    CECodeUnit orphan(nullptr);
    EXPECT_EQ(writeToBytes(orphan, 0).substr(0, 5), std::string("\x04\x00\x00\x00\x00", 5)); // no compiler: stamp 0
}

TEST(UnitFile, RoundTripRunsLikeTheFreshUnit)
{
    CVersionedCompiler compiler(9493);
    CECodeUnit fresh(&compiler);
    buildProgram(fresh);
    // Evaluated before writing, so that the value read back has a reference to match. It must be
    // 1, since a program that gave 0 from the start would hide a lost immediate.
    const int64_t freshValue = evaluate(fresh);
    ASSERT_EQ(freshValue, 1);

    bool ok = false;
    const std::string bytes = writeToBytes(fresh, 17, &ok);
    ASSERT_TRUE(ok);
    CECodeUnit back(&compiler);
    ASSERT_TRUE(readFromBytes(back, bytes, 17));
    expectSameUnit(fresh, back);
    EXPECT_EQ(evaluate(back), freshValue);
    // The reader attaches the new unit's symbol table while it rebuilds references and has to
    // detach it again.
    EXPECT_EQ(compiler.getSymbolTable(), nullptr);

    // Entry points survive; a declaration without body answers -1.
    EXPECT_EQ(back.findFunction("OnUpdate", 2), 3);
    // An argument count of -1 accepts any count, while 2 matches dt and mode and 1 matches
    // nothing.
    EXPECT_EQ(back.findFunction("OnUpdate", -1), 3);
    EXPECT_EQ(back.findFunction("OnUpdate", 1), -1);
    EXPECT_EQ(back.findFunction("Later", -1), -1);
    EXPECT_EQ(back.m_functions.size(), 2u);

    // Written again, the read unit gives the same bytes.
    EXPECT_EQ(writeToBytes(back, 17), bytes);
}

TEST(UnitFile, OperandsAreWidenedAsTheirInstructionReadsThem)
{
    struct SCase
    {
        int32_t m_iOpcode;
        uint64_t m_uOperand;
    };
    // Each operand must come back with the same 64 bits although the file holds fewer. The opcode
    // decides how the missing high bits are filled: ADD_SP turns a stored 0xFFFF into -1, while
    // LD_INST keeps it as 65535.
    const SCase cases[] = {
        {OP_LDI_DW, 0xFFFFFFFFu},          // unsigned: zero-extended
        {OP_LDI_F, floatBits(-1.5f)},      // float bits: zero-extended
        {OP_LDI_B, 0xFF},
        {OP_LDI_C, intBits(-1)},           // signed: sign-extended
        {OP_LDI_I, intBits(INT32_MIN)},
        {OP_LDI_D, std::bit_cast<uint64_t>(-2.5)},
        {OP_ADD_SP, intBits(-1)},          // width 2 written as 0xFFFF reads as -1
        {OP_ADD_SP, 0x7FFF},
        {OP_LD_INST, 0xFFFF},              // an index is zero-extended
        {OP_JUMP, ExpOperand::makeJump(-1)},
        {OP_SP_STORE_LEVEL, 0x80 | 0x1},   // a parameter word with 32 parameters
        {OP_FUNC_CALL, (31u << 2) | 3},
        {OP_ASSIGN, 0x302},
        {OP_DATA, 0x8877665544332211ull},
    };
    CVersionedCompiler compiler(9493);
    for (const SCase& c : cases)
    {
        CECodeUnit unit(&compiler);
        add(unit, c.m_iOpcode, c.m_uOperand);
        // A second record follows, so an operand read with the wrong width would also shift what
        // comes after it.
        add(unit, OP_NONE, 0);
        bool ok = false;
        const std::string bytes = writeToBytes(unit, 0, &ok);
        ASSERT_TRUE(ok) << c.m_iOpcode;
        CECodeUnit back(&compiler);
        ASSERT_TRUE(readFromBytes(back, bytes, 0)) << c.m_iOpcode;
        EXPECT_EQ(back.m_instructions[0].m_uOperand, c.m_uOperand) << c.m_iOpcode;
    }
    // Only the descriptor's width is stored: 2 bytes for ADD_SP.
    CECodeUnit unit(&compiler);
    add(unit, OP_ADD_SP, intBits(-1));
    // The 20 bytes of an empty unit, then opcode, operand and location: 27 bytes.
    EXPECT_EQ(writeToBytes(unit, 0).size(), 20u + 1 + 2 + 4);
    // The machine's array-type cache is not stored.
    CECodeUnit array(&compiler);
    // Just the low 16 bits, 0x102, come back. The higher bits are dropped without a refusal,
    // unlike the oversized ADD_SP operand in the next test.
    add(array, OP_CREATE_ARRAY, (0x12345678ull << 32) | (3u << 16) | 0x102);
    CECodeUnit back(&compiler);
    ASSERT_TRUE(readFromBytes(back, writeToBytes(array, 0), 0));
    EXPECT_EQ(back.m_instructions[0].m_uOperand, 0x102u);
}

TEST(UnitFile, WriterRefusesUnitsItCannotStoreFaithfully)
{
    CVersionedCompiler compiler(9493);
    // The common rule is that a value is refused when reading it back would give something else.
    // The float case, for instance, is -1.5f with bit 32 set in addition, and 0x12345 needs 17
    // bits where ADD_SP has 16.
    const std::vector<std::function<void(CECodeUnit&)>> cases = {
        [](CECodeUnit& u) { add(u, OP_LDI_DW, 0xFFFFFFFFFFFFFFFFull); }, // would read back as 0xFFFFFFFF
        [](CECodeUnit& u) { add(u, OP_LDI_I, 0x80000000ull); },          // would read back negative
        [](CECodeUnit& u) { add(u, OP_LDI_F, 0x1BFC00000ull); },
        [](CECodeUnit& u) { add(u, OP_PUSH_ARG, 1); },                   // width 0 keeps nothing
        [](CECodeUnit& u) { add(u, OP_ADD_SP, 0x12345); },
        [](CECodeUnit& u) { add(u, OP_SP_STORE_LEVEL, 0x101); },         // more parameters than a byte holds
        [](CECodeUnit& u) { add(u, OP_REFERENCE, 0); },
        [](CECodeUnit& u) { addReference(u, REF_CONST, ("\"" + std::string(300, 'a') + "\"").c_str()); },
        [](CECodeUnit& u) { u.m_includes.push_back({}); },
        [](CECodeUnit& u) {
            SExpFunction f;
            // 256 is one more than a single byte can count; the same goes for the 256 argument
            // names below.
            f.m_sName = std::string(256, 'f');
            u.m_functions.emplace(SHashedName(f.m_sName), f);
        },
        [](CECodeUnit& u) {
            SExpFunction f;
            f.m_sName = "many";
            f.m_argumentNames.resize(256, "a");
            u.m_functions.emplace(SHashedName(f.m_sName), f);
        },
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        CECodeUnit unit(&compiler);
        cases[i](unit);
        // Starts as true, so that the false expected below can only come from the writer. The
        // empty result shows that the refusal comes before anything is written, not halfway
        // through.
        bool ok = true;
        EXPECT_TRUE(writeToBytes(unit, 0, &ok).empty()) << i;
        EXPECT_FALSE(ok) << i;
    }
}

TEST(UnitFile, NameKeyOnlyChangesScrambledBytes)
{
    CVersionedCompiler compiler(9493);
    CECodeUnit unit(&compiler);
    buildProgram(unit);
    const std::string a = writeToBytes(unit, 0);
    const std::string b = writeToBytes(unit, 40);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(a, b);
    // Everything up to the first scrambled name is the same.
    const size_t headerEnd = 1 + 4 + 2 + (2 + 24 + 4 + 1) + (2 + 10 + 4 + 1) + 4 + 1 + 4;
    EXPECT_EQ(a.substr(0, headerEnd), b.substr(0, headerEnd));
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += a[i] != b[i];
    // "0xFFFFFFFF", "1.5f", "Later", "OnUpdate", "dt", "mode": at most 33 bytes.
    EXPECT_LE(differing, 33u);
    CECodeUnit fromA(&compiler), fromB(&compiler);
    ASSERT_TRUE(readFromBytes(fromA, a, 0));
    ASSERT_TRUE(readFromBytes(fromB, b, 40));
    expectSameUnit(fromA, fromB);
    // Read with the wrong key the names come out garbled.
    CECodeUnit wrongKey(&compiler);
    // The result of the read is ignored on purpose: whether it succeeds or not, the function must
    // not appear under its real name.
    readFromBytes(wrongKey, b, 0);
    EXPECT_EQ(wrongKey.m_functions.count(SHashedName("OnUpdate")), 0u);

    // The key moves on by one per character and stays below 64: 62 + 3 = 65, which wraps to 1. The
    // text takes one byte more than its letters.
    uint8_t key = 62;
    EXPECT_EQ(scrambledBytes("abc", key).size(), 4u);
    EXPECT_EQ(key, 1); // wraps at 64
    // Without a backslash the key is 0. Otherwise the file name after the folder is hashed and the
    // low 6 bits are kept, so the key lies between 0 and 63.
    EXPECT_EQ(unitFileNameKey("noslash.scb"), 0);
    EXPECT_EQ(unitFileNameKey("LuaScripts\\scb\\plane.scb"), fnv1a64Hash(std::string_view("plane.scb")) & 63);
}

namespace
{
// Hand-built files for the reader's refusals.
class CFileBuilder
{
public:
    CFileBuilder& u8(uint8_t v) { return m_s.push_back(static_cast<char>(v)), *this; }
    // Low byte first: 0x1234 is appended as 34 12. The wider number below builds on this order.
    CFileBuilder& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    CFileBuilder& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    // The builder's key starts at 0 and runs on from text to text, so files made here must be read
    // with key 0.
    CFileBuilder& text(const std::string& t) { return m_s += scrambledBytes(t, m_uKey), *this; }
    CFileBuilder& raw(const std::string& t) { return m_s += t, *this; }
    // Format, version, one include, definitions stamp, valid byte.
    CFileBuilder& header(uint8_t format = 4, uint32_t version = 9493 ^ 0x30000)
    {
        // One include with a 4-character name in plain form, then its stamp and relative flag, the
        // definitions stamp and the valid byte. The instruction count comes next and is left to
        // the caller.
        return u8(format).u32(version).u16(1).u16(4).raw("main").u32(0).u8(0).u32(0).u8(1);
    }
    // The caller supplies the operand width, which has to match the opcode's own for a well-formed
    // record. The closing 32-bit zero is the location.
    CFileBuilder& instruction(uint8_t opcode, uint64_t operand, unsigned width)
    {
        u8(opcode);
        for (unsigned i = 0; i < width; ++i)
            u8(uint8_t(operand >> (8 * i)));
        return u32(0);
    }
    CFileBuilder& function(const std::string& name, int32_t entry)
    {
        // Counts and flags are zero, so a record made here differs from another just in its name
        // and entry.
        return text(name).u8(0).u16(0).u8(0).u8(0).u8(0).u32(static_cast<uint32_t>(entry)).u32(0).u8(0);
    }
    // Refers to the builder's own string. The test cases copy it within the same expression,
    // before the temporary builder is destroyed.
    const std::string& bytes() const { return m_s; }

private:
    std::string m_s;
    uint8_t m_uKey = 0;
};
} // namespace

TEST(UnitFile, ReaderRefusesMalformedFiles)
{
    CVersionedCompiler compiler(9493);
    struct SCase
    {
        const char* m_szWhat;
        std::string m_bytes;
    };
    // Two instructions, a jump of 0 from the first to the second, and a function entering at index
    // 1, the last valid one.
    const SCase good = {"good", CFileBuilder().header().u32(2).instruction(OP_JUMP, ExpOperand::makeJump(0), 6).instruction(OP_NONE, 0, 0).u32(1).function("f", 1).bytes()};
    // A jump target is the instruction's index plus 1 plus the offset: from index 0, an offset of
    // -2 leads to -1, and an offset of 1 leads to 2 in a program of one instruction. Calls and
    // function entries hold the index itself, so 1 is already outside such a program.
    const SCase cases[] = {
        {"format 3", CFileBuilder().header(3).u32(0).u32(0).bytes()},
        {"other compiler version", CFileBuilder().header(4, 9473 ^ 0x30000).u32(0).u32(0).bytes()},
        {"empty include name", CFileBuilder().u8(4).u32(9493 ^ 0x30000).u16(1).u16(0).u32(0).u8(0).u32(0).u8(1).u32(0).u32(0).bytes()},
        {"include count beyond the file", CFileBuilder().u8(4).u32(9493 ^ 0x30000).u16(60000).u16(4).raw("main").u32(0).u8(0).bytes()},
        {"include name beyond the file", CFileBuilder().u8(4).u32(9493 ^ 0x30000).u16(1).u16(60000).raw("main").bytes()},
        {"instruction count beyond the file", CFileBuilder().header().u32(0xFFFFFFFFu).instruction(OP_NONE, 0, 0).u32(0).bytes()},
        {"opcode 81", CFileBuilder().header().u32(1).instruction(81, 0, 0).u32(0).bytes()},
        {"opcode 255", CFileBuilder().header().u32(1).instruction(255, 0, 0).u32(0).bytes()},
        {"jump before the code", CFileBuilder().header().u32(1).instruction(OP_JUMP, ExpOperand::makeJump(-2), 6).u32(0).bytes()},
        {"jump beyond the end", CFileBuilder().header().u32(1).instruction(OP_JUMP, ExpOperand::makeJump(1), 6).u32(0).bytes()},
        {"branch beyond the end", CFileBuilder().header().u32(1).instruction(OP_BRZ_E, ExpOperand::makeJump(5) | 1, 6).u32(0).bytes()},
        {"call outside the code", CFileBuilder().header().u32(1).instruction(OP_CALL, 1, 4).u32(0).bytes()},
        {"negative call", CFileBuilder().header().u32(1).instruction(OP_CALL, 0xFFFFFFFFu, 4).u32(0).bytes()},
        {"copy beyond the code", CFileBuilder().header().u32(2).instruction(OP_COPY_DATA, 9, 2).instruction(OP_DATA, 0, 8).u32(0).bytes()},
        {"reference kind 9", CFileBuilder().header().u32(1).u8(OP_REFERENCE).u8(9).text("x").u32(0).u32(0).bytes()},
        {"unknown global name", CFileBuilder().header().u32(1).u8(OP_REFERENCE).u8(REF_GLOBAL_VAR).text("no_such").u32(0).u32(0).bytes()},
        {"function count beyond the file", CFileBuilder().header().u32(0).u32(100000).function("f", -1).bytes()},
        {"function entry beyond the code", CFileBuilder().header().u32(1).instruction(OP_NONE, 0, 0).u32(1).function("f", 1).bytes()},
        {"function entry below -1", CFileBuilder().header().u32(1).instruction(OP_NONE, 0, 0).u32(1).function("f", -2).bytes()},
        {"function named twice", CFileBuilder().header().u32(1).instruction(OP_NONE, 0, 0).u32(2).function("f", 0).function("f", 0).bytes()},
        {"value count beyond the file", CFileBuilder().header().u32(0).u32(1).text("f").u8(0).u16(0xFFFF).u32(1).bytes()},
    };
    {
        // The good file has to be accepted first; otherwise a mistake in the builder could make
        // the refusals below pass for the wrong reason.
        CECodeUnit unit(&compiler);
        ASSERT_TRUE(readFromBytes(unit, good.m_bytes, 0));
    }
    for (const SCase& c : cases)
    {
        CECodeUnit unit(&compiler);
        EXPECT_FALSE(readFromBytes(unit, c.m_bytes, 0)) << c.m_szWhat;
        // A refusal in the middle of a file must detach the symbol table too, or the compiler
        // would keep pointing into a unit that is about to be destroyed.
        EXPECT_EQ(compiler.getSymbolTable(), nullptr) << c.m_szWhat;
    }
    // Every cut of a good file is refused.
    for (size_t length = 0; length < good.m_bytes.size(); ++length)
    {
        // A new unit per attempt, because a refused read may leave records behind and a unit that
        // isn't empty is refused for that reason alone.
        CECodeUnit unit(&compiler);
        EXPECT_FALSE(readFromBytes(unit, good.m_bytes.substr(0, length), 0)) << length;
    }
    // No compiler, or a unit that is not empty.
    CECodeUnit orphan(nullptr);
    EXPECT_FALSE(readFromBytes(orphan, good.m_bytes, 0));
    CECodeUnit used(&compiler);
    add(used, OP_NONE, 0);
    EXPECT_FALSE(readFromBytes(used, good.m_bytes, 0));
}

TEST(UnitFile, UnseekableStreamsAreReadRecordByRecord)
{
    // A stream that cannot tell its size still reads, and a huge count
    // merely ends at the stream's end.
    class CForwardOnly : public std::streambuf
    {
    public:
        // The whole string becomes the read area and no seek function is overridden. The base
        // class then reports failure for seeking and end of file once the area is used up. The
        // area points into m_data, so it is set after the string has been moved in.
        explicit CForwardOnly(std::string data) : m_data(std::move(data)) { setg(m_data.data(), m_data.data(), m_data.data() + m_data.size()); }

    private:
        std::string m_data;
    };
    CVersionedCompiler compiler(9493);
    CECodeUnit unit(&compiler);
    buildProgram(unit);
    CForwardOnly buffer(writeToBytes(unit, 5));
    std::istream in(&buffer);
    CECodeUnit back(&compiler);
    // readCodeUnit is given this variable directly, so it starts at the 5 used for writing and is
    // set again before the second read.
    uint8_t key = 5;
    ASSERT_TRUE(readCodeUnit(back, in, key));
    expectSameUnit(unit, back);

    // Announces 16,777,215 instructions but supplies one. With no size to check the count against,
    // the refusal has to come from running out of data at the second record.
    CForwardOnly huge(CFileBuilder().header().u32(0x00FFFFFFu).instruction(OP_NONE, 0, 0).bytes());
    std::istream hugeIn(&huge);
    CECodeUnit refused(&compiler);
    key = 0;
    EXPECT_FALSE(readCodeUnit(refused, hugeIn, key));
}

TEST(UnitFile, ReferencesAreRebuiltThroughTheCompiler)
{
    CVersionedCompiler compiler(9493);
    CECodeUnit unit(&compiler);
    addReference(unit, REF_GLOBAL_FUNC, "sin");
    addReference(unit, REF_LOCAL_FUNC, "helper");
    addReference(unit, REF_MEMBER, "x");
    addReference(unit, REF_GLOBAL_FUNC, "TINT"); // resolves to the variable
    auto* helper = reinterpret_cast<CLocalFuncRef*>(static_cast<uintptr_t>(unit.m_instructions[1].m_uOperand));
    // Set after creation, so the number can't be derived from the name and has to be stored
    // itself. Its four bytes differ, which would reveal a wrong byte order.
    helper->setFunctionNumber(0x01020304);

    bool ok = false;
    const std::string bytes = writeToBytes(unit, 3, &ok);
    ASSERT_TRUE(ok);
    CECodeUnit back(&compiler);
    ASSERT_TRUE(readFromBytes(back, bytes, 3));
    expectSameUnit(unit, back);
    auto referenceAt = [&](size_t i) { return reinterpret_cast<CExpReference*>(static_cast<uintptr_t>(back.m_instructions[i].m_uOperand)); };
    // The index is compared with a lookup in the compiler's registry, so the reference must have
    // been resolved by name again during the read.
    EXPECT_EQ(static_cast<CGlobalFuncRef*>(referenceAt(0))->getIndex(), compiler.getRegistry().findFunction("sin"));
    EXPECT_EQ(referenceAt(1)->getRefKind(), REF_LOCAL_FUNC);
    EXPECT_EQ(static_cast<CLocalFuncRef*>(referenceAt(1))->getFunctionNumber(), 0x01020304u);
    EXPECT_EQ(referenceAt(2)->getRefKind(), REF_MEMBER);
    EXPECT_EQ(referenceAt(3)->getRefKind(), REF_GLOBAL_VAR);
    // The references belong to the unit read, not to the one written.
    EXPECT_NE(referenceAt(1), helper);
    // The local function reference was entered in the symbol table of the unit that was read,
    // under its own scope.
    EXPECT_EQ(back.m_symbols.m_scopes.count(SCOPE_LOCAL_FUNC), 1u);
}
