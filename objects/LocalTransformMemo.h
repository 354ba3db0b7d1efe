#pragma once
// What a body's local transform was last made of, compared bit for bit (see
// CBitMemo): its pose, its centre of mass and, for a body on a site, that
// site's stamp (SAttachSite::m_uStamp, which moves whenever the site's
// transform takes other values). All of it in one record of 64 bytes, one
// line where the body keeps it on one.
#include <cstdint>
#include <cstring>

namespace SimulationSystem
{
class CLocalTransformMemo
{
public:
    // True when the inputs are bit for bit those kept; else they are kept
    // (the transform is to be made again) and the answer is false.
    // siteStamp is 0 for a body on no site (no site's stamp is 0).
    bool holds(const double position[3], const float orientation[4], const float centreOfMass[3], uint64_t siteStamp)
    {
        SInputs inputs;
        std::memcpy(inputs.position, position, sizeof inputs.position);
        std::memcpy(inputs.orientation, orientation, sizeof inputs.orientation);
        std::memcpy(inputs.centreOfMass, centreOfMass, sizeof inputs.centreOfMass);
        inputs.kept = kKept;
        inputs.siteStamp = siteStamp;
        if (std::memcmp(&m_Kept, &inputs, sizeof inputs) == 0)
            return true;
        m_Kept = inputs;
        return false;
    }

private:
    static constexpr uint32_t kNothingKept = 0; // no inputs give it
    static constexpr uint32_t kKept = 1;
    struct SInputs
    {
        double position[3];
        float orientation[4];
        float centreOfMass[3];
        uint32_t kept;
        uint64_t siteStamp;
    };
    static_assert(sizeof(SInputs) == 64, "one line, no padding");

    SInputs m_Kept{{0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0}, kNothingKept, 0};
};
} // namespace SimulationSystem
