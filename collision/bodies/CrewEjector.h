#pragma once
// Forces the crew out of an owner that tips over beyond "ForceDropByDecline"
// degrees from the vertical. The crew figures are the owner's child bodies
// that are crew figures (ICrewFigure); the ejector switches itself off on
// the first tick after the tip-over that finds no figure left to drop.
#include <cstdint>

class CFGREADER;

namespace SimulationSystem
{
class CControlled;

// What the ejector asks of a crew figure on its seat.
class ICrewFigure
{
public:
    virtual ~ICrewFigure() = default;
    // The figure is leaving its place already.
    virtual bool isBailingOut() const = 0;
    // Starts leaving; with force it does not wait for the place to allow it.
    virtual bool startLeave(bool force) = 0;
};

class CCrewEjector
{
public:
    CCrewEjector() = default;
    virtual ~CCrewEjector() = default;
    // The cosine of the drop angle, or 0 when the ejector is off (no or a
    // negative angle).
    virtual float init(const CFGREADER* config, CControlled* owner);
    virtual void simulate();

    float getThreshold() const { return m_fThreshold; }
    bool isDone() const { return m_bDone != 0; }

private:
    float m_fThreshold = -1;
    uint8_t m_bDone = 0;
    CControlled* m_pOwner = nullptr; // not owned
};
} // namespace SimulationSystem
