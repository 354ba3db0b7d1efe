#pragma once
// The in-house library loader. Every in-house library is linked into the
// program and registers itself, by name, in one static table together with
// its named entry functions; "loading" a library makes a registered one
// available. Nothing is read from disk.
#include <cstddef>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>

namespace REGISTRY
{
// An entry function as stored; callers cast it to its real signature.
using FUNCTION = void (*)();
// The signature of entries called through loadAndCall: one pointer in, one out.
using ENTRY = void* (*)(void*);

constexpr size_t FOLDER_SIZE = 1024;

class ILibrary
{
public:
    virtual ~ILibrary() = default;
    virtual const char* getName() const = 0;
    // The named entry function, or null.
    virtual FUNCTION getFunction(const char* name) const = 0;
};

class ILoader
{
public:
    virtual ~ILoader() = default;
    // The folder buffer (FOLDER_SIZE characters) of the caller. A buffer
    // holding a folder makes it the loader's folder; an empty one receives
    // the loader's folder (the working folder at the time of the call).
    virtual void setFolder(char* folder) = 0;
    // Makes a registered library available; false when none has that name.
    virtual bool loadLibrary(const char* name) = 0;
    // A library made available by loadLibrary, or null.
    virtual ILibrary* getLibrary(const char* name) = 0;
    // Calls the library's entry function with 0 and returns its result;
    // 0 when the library is not loaded or has no such function.
    virtual void* loadAndCall(const char* library, const char* function) = 0;
};

// The process's loader.
extern ILoader* LOADER;

// A static registration: `static REGISTRY::CLibraryRegistration
// reg("Sound", {{"create", REGISTRY::toFunction(&createSound)}});`
// A second registration of a name adds its functions to the first.
class CLibraryRegistration
{
public:
    struct SEntry
    {
        const char* name;
        FUNCTION function;
    };
    CLibraryRegistration(const char* library, std::initializer_list<SEntry> functions);
};

template <typename F>
FUNCTION toFunction(F* function)
{
    return reinterpret_cast<FUNCTION>(function);
}

// Test seam: forgets which libraries were loaded and the loader's folder
// (the registration table stays).
void resetLoader();
} // namespace REGISTRY
