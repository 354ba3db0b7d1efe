#pragma once
// A part of a model that the engine animates: whether it animates now and
// its draw value (0..1); a turning part also names the two drawing
// arguments of its rotation (-1 for none).
#include <cstdint>

namespace Kestrin
{
class CAnimatedObject
{
public:
    virtual ~CAnimatedObject() = default;
    bool isAnimation() const { return m_bAnimation; }
    void setAnimation(bool on) { m_bAnimation = on; }
    double getDrawArg() const { return m_dDrawArg; }
    void setDrawArg(double value) { m_dDrawArg = value; }

private:
    bool m_bAnimation = false;
    double m_dDrawArg = 0;
};

class CAnimatedRotationObject : public CAnimatedObject
{
public:
    void getRotationAnimationArgs(int32_t& first, int32_t& second) const
    {
        first = m_aArgs[0];
        second = m_aArgs[1];
    }
    void setRotationAnimationArgs(int32_t first, int32_t second)
    {
        m_aArgs[0] = first;
        m_aArgs[1] = second;
    }

private:
    int32_t m_aArgs[2] = {-1, -1};
};
} // namespace Kestrin
