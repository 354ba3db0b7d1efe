/*
 * Decides from the environment whether the process should restart with the huge page tunable,
 * performs that restart, and reports which pages the heap and anonymous memory use. The restart
 * cannot loop: the new process finds the tunable already in GLIBC_TUNABLES and goes on. The same
 * list parser serves that decision and the report text, while the kernel's own mode comes from
 * /sys and the page count from /proc.
 */
#include "platform/win/HugePageHeap.h"

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include <sys/auxv.h>
#include <unistd.h>

namespace win
{
namespace
{
constexpr std::string_view kHugePagesTunable = "glibc.malloc.hugetlb";

// The value the list gives the tunable, nothing when it does not name it.
std::optional<std::string_view> hugePagesValue(const char* tunables)
{
    if (tunables == nullptr)
        return std::nullopt;
    std::string_view rest = tunables;
    while (!rest.empty())
    {
        // Without a further ':' end is npos and the entry is the whole rest. In
        // "a=1:glibc.malloc.hugetlb=2" the first pass skips "a=1", and the second returns "2".
        size_t end = rest.find(':');
        std::string_view entry = rest.substr(0, end);
        size_t equals = entry.find('=');
        // The whole name must match. An entry without '=' still counts as naming the tunable, with
        // an empty value.
        if (entry.substr(0, equals) == kHugePagesTunable)
            return equals == std::string_view::npos ? std::string_view() : entry.substr(equals + 1);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return std::nullopt;
}

bool heapIsTheCLibrarys()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

// The kernel's transparent huge page mode: the bracketed word of its
// setting ("always", "madvise" or "never"), empty when unknown.
std::string kernelHugePageMode()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    std::getline(setting, line);
    size_t open = line.find('[');
    // When '[' is missing, open is npos and this search fails too. For "always [madvise] never"
    // open is 7 and close is 15, which leaves the 7 characters of "madvise".
    size_t close = line.find(']', open);
    if (open == std::string::npos || close == std::string::npos)
        return {};
    return line.substr(open + 1, close - open - 1);
}
} // namespace

bool tunablesNameHugePages(const char* tunables)
{
    return hugePagesValue(tunables).has_value();
}

std::optional<std::string> hugePageTunables(const char* tunables, const char* smallPages)
{
    if (smallPages != nullptr && *smallPages != '\0' && std::string_view(smallPages) != "0")
        return std::nullopt;
    if (tunablesNameHugePages(tunables))
        return std::nullopt;
    std::string list = tunables == nullptr ? std::string() : std::string(tunables);
    // The separator is added only where one is needed: "a=1" becomes "a=1:glibc.malloc.hugetlb=1",
    // and an empty list becomes the entry alone.
    if (!list.empty() && list.back() != ':')
        list += ':';
    list += kHugePagesTunable;
    list += "=1";
    return list;
}

void startWithHeapOnHugePages(char** argv)
{
    if (argv == nullptr || argv[0] == nullptr || !heapIsTheCLibrarys() || getauxval(AT_SECURE) != 0)
        return;
    std::optional<std::string> tunables =
        hugePageTunables(std::getenv("GLIBC_TUNABLES"), std::getenv(kSmallPagesVariable));
    if (!tunables)
        return;
    // The program's own path rather than the link, so that the process
    // keeps its name (a process executed through the link is called "exe").
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    // readlink cuts a long path silently and writes no terminator, so a result that fills the room
    // counts as possibly cut and the restart is given up.
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof(path) - 1))
        return;
    path[length] = '\0';
    const char* before = std::getenv("GLIBC_TUNABLES");
    // Copied into a string because setenv may invalidate the pointer getenv returned; the copy
    // puts the old value back if both executions fail.
    std::optional<std::string> restore = before ? std::optional<std::string>(before) : std::nullopt;
    if (setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0)
        return;
    // execv returns only on failure. The second try goes through the link, which still reaches the
    // running program when its path no longer does.
    execv(path, argv);
    execv("/proc/self/exe", argv);
    // Still here: go on as the process started.
    if (restore)
        setenv("GLIBC_TUNABLES", restore->c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
}

std::string heapPagesText()
{
    if (!heapIsTheCLibrarys())
        return "4 KB pages (the heap is the sanitizer's)";
    std::optional<std::string_view> value = hugePagesValue(std::getenv("GLIBC_TUNABLES"));
    if (!value)
        return "4 KB pages (no glibc.malloc.hugetlb in GLIBC_TUNABLES)";
    if (value->empty() || *value == "0")
        return "4 KB pages (glibc.malloc.hugetlb=" + std::string(*value) + ")";
    std::string mode = kernelHugePageMode();
    // The tunable's value 1 only asks for transparent pages, so the kernel's mode decides here;
    // other nonzero values skip this check.
    if (*value == "1" && mode == "never")
        return "4 KB pages (the kernel gives no transparent huge pages)";
    if (*value == "1")
        return "transparent huge pages (glibc.malloc.hugetlb=1, kernel " + (mode.empty() ? "?" : mode) + ")";
    return "huge pages (glibc.malloc.hugetlb=" + std::string(*value) + ")";
}

size_t anonymousHugePageBytes()
{
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    constexpr std::string_view kField = "AnonHugePages:";
    // The field is given in kB, so "AnonHugePages: 2048 kB" yields 2097152 bytes; strtoull skips
    // the blanks before the number.
    while (std::getline(rollup, line))
        if (line.compare(0, kField.size(), kField) == 0)
            return static_cast<size_t>(std::strtoull(line.c_str() + kField.size(), nullptr, 10)) * 1024;
    return 0;
}
} // namespace win
