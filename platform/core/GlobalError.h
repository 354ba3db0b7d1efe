#pragma once
// The global error object: recoverable faults are reported as (qualified
// function name, message). Each report is printed on the print channel and
// kept as the last error, which tests and callers can read back.
#include <mutex>
#include <string>

class CError
{
public:
    virtual ~CError() = default;
    // Formats the message and reports it under the given function name.
    virtual void message(const char* function, const char* format, ...) __attribute__((format(printf, 3, 4)));

    std::string lastFunction() const;
    std::string lastMessage() const;
    unsigned count() const;
    void clear();

protected:
    virtual void report(const std::string& function, const std::string& text);

private:
    mutable std::mutex m_mutex;
    std::string m_sFunction;
    std::string m_sMessage;
    unsigned m_uCount = 0;
};

class CGlobalError
{
public:
    // Never null: points at the process's error object.
    static CError* ms_pErr;
};
