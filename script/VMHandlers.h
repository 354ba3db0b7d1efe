#pragma once
// The machine's handlers, registered into the two handler tables when the
// instruction tables are built (Instructions.cpp). Internal to script/.
#include "script/Instructions.h"

// Opcodes 1 to 26: the instructions without operand-stack operands.
void registerControlHandlers(std::array<VMHandler, kHandlerTableSize>& vm);
// Opcodes 28 to 77 by value kind, and the folding subset.
void registerOperatorHandlers(std::array<VMHandler, kHandlerTableSize>& vm, std::array<VMHandler, kHandlerTableSize>& fold);

// The kind a promoting binary instruction brings both operands to: an equal
// pair of kind 3 or more stays; otherwise int below int, int (unsigned when
// either is an unsigned int) for int, else the larger bare kind.
uint8_t promotedKind(uint8_t topKind, uint8_t secondKind);
