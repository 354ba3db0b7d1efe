// Fuzz target of the compiled-unit reader. Any bytes are read as a ".scb"
// file; a file the reader accepts must be writable again, and what it
// writes must read back and write the same bytes a second time, and the
// machine's lowered form of its code cuts it into blocks that cover it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "script/CodeUnit.h"
#include "script/ReferenceCreator.h"
#include "script/UnitFile.h"
#include "script/VMLower.h"

#include "FuzzCheck.h"

namespace
{
std::string writeToBytes(CECodeUnit& unit, uint8_t key)
{
    FILE* file = std::tmpfile();
    check(file != nullptr);
    check(writeCodeUnit(unit, file, key));
    std::string bytes(static_cast<size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    check(std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size());
    std::fclose(file);
    return bytes;
}

bool readFromBytes(CECodeUnit& unit, const std::string& bytes, uint8_t key)
{
    std::istringstream in(bytes);
    return readCodeUnit(unit, in, key);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CReferenceCreator compiler; // version 1: files begin 04 01 00 03 00
    const std::string input(reinterpret_cast<const char*>(data), size);
    CECodeUnit unit(&compiler);
    if (!readFromBytes(unit, input, 0))
        return 0;
    check(compiler.getSymbolTable() == nullptr);
    const std::string first = writeToBytes(unit, 0);
    CECodeUnit again(&compiler);
    check(readFromBytes(again, first, 0));
    check(writeToBytes(again, 0) == first);
    check(again.m_instructions.size() == unit.m_instructions.size());
    check(again.m_functions.size() == unit.m_functions.size());
    const int32_t count = static_cast<int32_t>(unit.m_instructions.size());
    const CExpLoweredUnit lowered(unit.m_instructions.data(), count);
    int32_t covered = 0;
    for (const SExpBlock& block : lowered.blocks())
    {
        check(block.m_iStart == covered && block.m_iEnd > block.m_iStart && block.m_iEnd <= count);
        check(lowered.pcAt(block.m_iStart) == block.m_iPc);
        covered = block.m_iEnd;
    }
    check(covered == count && lowered.pcAt(count) >= 0);
    return 0;
}
