#pragma once
// The script machine: runs the instructions of one compiled unit against
// one execution instance on a stack machine (see VMContext.h for its
// registers and stacks, Instructions.h for the instruction set). One machine
// with one context serves every script of its owner.
//
// Threading: a machine runs one script at a time. run, evaluate and call may
// be entered from one thread at a time only and never from a native
// function that a running script called (a new run would reset the running
// one's stacks); a second entry while a run is active is refused (false).
// The owner serialises calls; nothing here is locked beyond that refusal.
#include "script/RuntimeMessages.h"
#include "script/VMContext.h"
#include "script/VMLower.h"

#include <atomic>
#include <memory>
#include <string>

class CECodeUnit;
class CExeInst;

class CExpVM
{
public:
    CExpVM();
    virtual ~CExpVM();

    CExpVM(const CExpVM&) = delete;
    CExpVM& operator=(const CExpVM&) = delete;

    // Runs the unit's instructions from startIndex with the arguments on the
    // frame stack (argument 0 on top). A startIndex other than 0 runs a
    // function: a return word for the last instruction is pushed so that its
    // RET ends the run. True when execution ran off the end of the code.
    bool run(CECodeUnit* unit, CExeInst* instance, int32_t startIndex, const ScriptValue* args, int32_t argCount);
    // Runs the unit as one expression from instruction 0. With result, the
    // one value left is copied out and fetched; without, no single value may
    // be left. A wrong count reports error 7.
    bool evaluate(CECodeUnit* unit, CExeInst* instance, ScriptValue* result);
    // Runs the function whose entry is startIndex in the instance's unit (0:
    // the unit's top-level code). With result, exactly one value must be
    // left; it is copied out as it is.
    bool call(CExeInst* instance, int32_t startIndex, ScriptValue* result, const ScriptValue* args, int32_t argCount);

    // Formats one run-time error line with the context's unit and location,
    // keeps it once until the next flush, and hands a new line to the
    // instance's onOutput and the debugger output. Nothing without source
    // files. Always 0.
    int reportError(CExpVMContext* context, int code, const SExpMessageArg& first = {}, const SExpMessageArg& second = {});
    // Error 6 naming the operands and the operator of descriptor.
    int reportUnsupportedOperator(CExpVMContext* context, const ScriptValue* top, const ScriptValue* second,
                                  const SExpInstructionDesc* descriptor);
    // Writes the pending lines to the log; the number of lines written.
    int32_t flushErrors(bool truncate, std::string* text);

    CExpVMContext* getContext() const { return m_pContext.get(); }
    const CExpRuntimeLog& getRuntimeLog() const { return m_log; }
    // The log file ("exp.log" unless a tool or test chooses another).
    void setLogPath(std::string path) { m_log.setLogPath(std::move(path)); }
    // Runs every instruction through its handler instead of the lowered
    // form: the reference the lowered form is compared against.
    void setHandlersOnly(bool handlersOnly) { m_bHandlersOnly = handlersOnly; }
    const CExpLoweredCache& getLoweredCache() const { return m_lowered; }

private:
    bool execute();
    bool stepGeneric(int32_t& ip);

    CExpRuntimeLog m_log;
    std::unique_ptr<CExpVMContext> m_pContext;
    std::atomic<bool> m_bRunning{false};
    bool m_bHandlersOnly = false;
    CExpLoweredCache m_lowered;
};
