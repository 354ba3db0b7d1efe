#pragma once
// A ground AI state that keeps the code last asked of it for its choice of
// the next state: -1 (no request) until a code is asked.
#include "ai/states/StateMachine.h"

#include <cstdint>

namespace AI
{
template <class Base> class TRequestedState : public Base
{
public:
    using Base::Base;
    void requestNextState(int32_t code) override { m_iRequested = code; }
    int32_t getRequested() const { return m_iRequested; }

protected:
    int32_t m_iRequested = -1;
};
} // namespace AI
