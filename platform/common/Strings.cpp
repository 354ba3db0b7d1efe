#include "platform/common/Strings.h"

char* strcpy_t(char* dst, const char* src, int size)
{
    if (!dst || size <= 0)
        return dst;
    int i = 0;
    if (src)
        for (; i < size - 1 && src[i]; ++i)
            dst[i] = src[i];
    dst[i] = '\0';
    return dst;
}
