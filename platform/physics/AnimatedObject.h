#pragma once
// A moving part of a model that drives draw arguments of its own: whether
// it animates, and its values by index (0 the first argument's, 1 the
// second's); a rotating part names the two arguments its rotation drives
// (-1: none). The model that owns the part keeps its values.
#include <cstdint>

namespace Kestrin
{
class CAnimatedObject
{
public:
    virtual ~CAnimatedObject() = default;
    bool isAnimation() const { return m_bAnimation; }
    void setAnimation(bool on) { m_bAnimation = on; }
    // 0 for an index other than 0 and 1.
    double getDrawArg(int32_t index) const { return index == 0 || index == 1 ? m_aValues[index] : 0.0; }
    void setDrawArg(int32_t index, double value)
    {
        if (index == 0 || index == 1)
            m_aValues[index] = value;
    }

private:
    bool m_bAnimation = false;
    double m_aValues[2] = {0, 0};
};

class CAnimatedRotationObject : public CAnimatedObject
{
public:
    void getRotationAnimationArgs(int32_t& first, int32_t& second) const
    {
        first = m_iFirst;
        second = m_iSecond;
    }
    void setRotationAnimationArgs(int32_t first, int32_t second)
    {
        m_iFirst = first;
        m_iSecond = second;
    }

private:
    int32_t m_iFirst = -1;
    int32_t m_iSecond = -1;
};
} // namespace Kestrin
