#pragma once
// A reader of whole resource files into memory, which the render API asks
// for the bytes of the resources it loads. Handles are non-zero; 0 means
// none.
#include <cstdint>

namespace RendAPI
{
class IMemResource
{
public:
    virtual bool exists(const char* path) = 0;
    // A handle of the open resource, 0 when it cannot be opened.
    virtual uint32_t open(const char* path) = 0;
    virtual void close(uint32_t handle) = 0;
    // The resource's bytes, valid until its close; null for handle 0.
    virtual const void* getData(uint32_t handle) = 0;
    virtual uint32_t getSize(uint32_t handle) = 0;
    virtual ~IMemResource() = default;
};
} // namespace RendAPI
