#pragma once
// The process's heap on transparent huge pages. The C library's allocator
// asks the kernel for huge pages only when told so before the process
// starts (the tunable glibc.malloc.hugetlb=1 in GLIBC_TUNABLES), so a
// program that wants them re-executes itself once with the tunable added.
// A program with many objects in flight touches far more 4 KB pages a
// step than the processor's address translation caches hold; on 2 MB
// pages the same lines need a few hundred translations instead.
#include <cstddef>
#include <optional>
#include <string>

namespace win
{
// The environment variable that keeps the heap as the start found it: any
// value but an empty one or "0" turns the re-execution off.
inline constexpr const char* kSmallPagesVariable = "GAME_HEAP_SMALL_PAGES";

// Whether the tunables list (name=value pairs separated by ':'; null when
// unset) names glibc.malloc.hugetlb at all, with whatever value.
bool tunablesNameHugePages(const char* tunables);

// The GLIBC_TUNABLES a start on huge pages re-executes with, from the
// present list (null when unset) and the value of kSmallPagesVariable
// (null when unset): the list with glibc.malloc.hugetlb=1 added after
// what it holds. Nothing when the start is to go on as it is: the list
// already names the tunable (set by hand, to any value), or the variable
// turns the re-execution off.
std::optional<std::string> hugePageTunables(const char* tunables, const char* smallPages);

// Called first in main, before any thread or file: when hugePageTunables
// asks for it, sets GLIBC_TUNABLES and executes this program anew with the
// same arguments. Returns only when nothing is to change or the execution
// failed (the process then goes on with the heap as it is). Nothing is
// done in a privileged (set-user-id) process, whose C library drops the
// tunables, nor where the heap is not the C library's (a sanitizer's).
void startWithHeapOnHugePages(char** argv);

// What this process's heap is on, for a program's header: "transparent
// huge pages" when the tunable asks for them (glibc.malloc.hugetlb not 0)
// and the kernel gives them, else "4 KB pages" and why.
std::string heapPagesText();

// The bytes of this process's anonymous memory (its heap among it) that
// lie on transparent huge pages now, 0 when the kernel does not say.
size_t anonymousHugePageBytes();
} // namespace win
