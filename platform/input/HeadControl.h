#pragma once
// A head-tracking device as the game reads it: its current mode and its
// snap views (fixed head positions the player steps through).
#include <cstdint>
#include <string>

namespace inputinterface
{
class IHeadControl
{
public:
    virtual ~IHeadControl() = default;
    virtual int32_t getMode() const = 0;
    // Steps to the next snap view.
    virtual void nextSnap() = 0;
    virtual int32_t getSnap() const = 0;
    // The name of a snap view; "" for none.
    virtual std::string getSnapName(int32_t snap) const = 0;
};
} // namespace inputinterface
