#pragma once
// core::storeChanged(slot, value): a value the tick writes again and again
// is stored only when its bytes change. Storing the same value dirties its
// line all the same, and a dirty line must be written back to memory when
// it leaves the cache. The compare reads the line, which the store would
// have fetched all the same; left clean, the line leaves without a write.
// The bytes are compared, not the numbers: 0.0 over -0.0 (equal numbers)
// is stored, and a NaN over the same NaN is not.
#include <cstring>
#include <type_traits>

namespace core
{
// True when the value was stored (its bytes differed from the slot's). The
// slot's type is the one stored (the value converts to it first); it may be
// a plain array, compared and copied as one.
template <typename T>
    requires std::is_trivially_copyable_v<T>
inline bool storeChanged(T& slot, const std::type_identity_t<T>& value)
{
    if (std::memcmp(&slot, &value, sizeof(T)) == 0)
        return false;
    std::memcpy(&slot, &value, sizeof(T));
    return true;
}
} // namespace core
