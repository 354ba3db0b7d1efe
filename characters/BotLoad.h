#pragma once
// The load a person's body takes: the acceleration measured from the body's
// velocity between ticks (gravity added to the vertical), its magnitude for
// the load injury, the load in g in the person's own frame and the angular
// velocity of the person with its carriers, in that frame. The physiology
// and the vehicles' g-effects read them.
#include <cstdint>

namespace SimulationSystem
{
class CBotLoad
{
public:
    // One body step. velocity: the body's world velocity; rows: the person's
    // axes in the world (forward, up, right, three floats each);
    // chainAngularVelocity: the world angular velocity of the person and its
    // carriers. With dt 0 (a pause) nothing is measured. The measurement
    // starts on the third step; a step on which the person sat down or got up
    // keeps the last magnitude (a seat change is no load).
    void step(float dt, bool seated, const float velocity[3], const float rows[9], const float chainAngularVelocity[3]);

    // |acceleration| in m/s^2, gravity included (9.81 at rest).
    float getAccelerationMagnitude() const { return m_fMagnitude; }
    // The magnitude less sea-level gravity, 0 below it.
    float getExcessAcceleration() const;
    const float* getAcceleration() const { return m_afAcceleration; }
    // In g, in the person's frame (x forward, y up, z right).
    const double* getLoadVector() const { return m_adLoad; }
    // rad/s in the person's frame.
    const double* getAngularVelocity() const { return m_adAngularVelocity; }

private:
    int32_t m_iSteps = 0;
    bool m_bWasSeated = false;
    float m_afPreviousVelocity[3] = {0.0f, 0.0f, 0.0f};
    float m_afAcceleration[3] = {0.0f, 0.0f, 0.0f};
    float m_fMagnitude = 0.0f;
    double m_adLoad[3] = {0.0, 0.0, 0.0};
    double m_adAngularVelocity[3] = {0.0, 0.0, 0.0};
};

// The life a contact takes from a person on foot: the impulse of the
// contact, -(1/(1/m1 + 1/m2)) (n . dv), mapped from [minimum, destroy] onto
// [0, 1]. otherMass <= 0 counts as an immovable body.
float contactImpulseDamage(float ownMass, float otherMass, const float normal[3], const float relativeVelocity[3],
                           float impulseMinimumLevel, float impulseToDestroy);

} // namespace SimulationSystem
