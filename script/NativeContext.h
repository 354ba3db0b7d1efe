#pragma once
// What native functions (built-ins, math constructors and operators, bound
// methods) use of the running machine, in one place: the temporary area,
// the frame stack around a call, the running instance and the error
// reporter. Each operation fails when there is no context.
#include "script/Value.h"

#include <cstdint>

class CExeInst;
class CExpVMContext;

namespace native
{
// size bytes of the temporary area at its use count rounded up to 4, or to
// the alignment asked for (8 for data of doubles, which must not be read
// misaligned); null (error 3 reported, nothing taken) when the area cannot
// hold them.
void* allocateTemporary(CExpVMContext* context, uint64_t size, uint32_t alignment = 4);
// Bytes from address to the end of the memory it lies in when the machine
// knows that memory (the temporary area); UINT64_MAX when it does not.
uint64_t knownRoom(CExpVMContext* context, const void* address);

// Reports a run-time error at the current location; false without a context.
bool reportError(CExpVMContext* context, int code, const char* text);

// A copy of argument n (from 0) of the running script function; false when
// there is no function-level scope or the entry lies outside the part of the
// frame stack in use.
bool getFunctionArgument(CExpVMContext* context, int32_t n, ScriptValue& value);

// Appends count defaults after the argCount arguments at args, which must be
// the frame stack's top entries; the arguments move down and args follows
// them. False (error 3 reported, nothing changed) when there is no room.
bool insertDefaults(CExpVMContext* context, ScriptValue*& args, int32_t argCount, const ScriptValue* defaults, int32_t count);
// Releases count inserted defaults again.
void releaseDefaults(CExpVMContext* context, int32_t count);

// The instance whose script is running, or null.
CExeInst* runningInstance(CExpVMContext* context);
} // namespace native
