#include "platform/win/ThreadName.h"

#include <pthread.h>

#include <cstring>

namespace win
{
void setCurrentThreadName(const char* name)
{
    if (!name)
        return;
    // The kernel refuses names of 16 bytes or more (with the terminator), so cut
    // rather than lose the name.
    char shortName[16];
    std::strncpy(shortName, name, sizeof(shortName) - 1);
    shortName[sizeof(shortName) - 1] = '\0';
    pthread_setname_np(pthread_self(), shortName);
}
} // namespace win
