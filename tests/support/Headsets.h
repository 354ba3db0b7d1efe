#pragma once
// Headset doubles: a plain headset (of any headset kind, `THeadset`) that
// renders at the output's size with a 64 mm eye distance, no chromatic
// correction and no system post effect; and an input interface that hands
// out the headset the test points it at (none by default).
#include "platform/input/Input.h"

#include <cstdint>

template <class THeadset = input::IHMD> class CPlainHeadsetOf : public THeadset
{
public:
    void getRenderSize(int32_t width, int32_t height, int32_t& renderWidth, int32_t& renderHeight) override
    {
        renderWidth = width;
        renderHeight = height;
    }
    float getEyeDistance() override { return 0.064f; }
    float getChromatic() override { return 0.0f; }
    bool wantsSystemPostEffect() override { return false; }
};
using CPlainHeadset = CPlainHeadsetOf<>;

class CHeadsetInput : public input::IInputInterface
{
public:
    input::IHMD* getHeadset() override { return m_pHeadset; }
    input::IHMD* m_pHeadset = nullptr;
};
