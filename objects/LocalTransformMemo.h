#pragma once
// What a body's local transform was last made of, compared bit for bit (see
// CBitMemo): its pose, its centre of mass and, for a body on a site, that
// site's transform. The pose comes first, with a flag for the site, in one
// stretch of 56 bytes; a body off a site reads and keeps only that stretch,
// a body on one also compares the site's transform where the site holds it.
#include <cstdint>
#include <cstring>

namespace SimulationSystem
{
class CLocalTransformMemo
{
public:
    // True when the inputs are bit for bit those kept; else they are kept
    // (the transform is to be made again) and the answer is false.
    // siteTransform (16 values) and siteOrientation (4) are null together,
    // for a body on no site.
    bool holds(const double position[3], const float orientation[4], const float centreOfMass[3],
               const double* siteTransform, const float* siteOrientation)
    {
        SPose pose;
        std::memcpy(pose.position, position, sizeof pose.position);
        std::memcpy(pose.orientation, orientation, sizeof pose.orientation);
        std::memcpy(pose.centreOfMass, centreOfMass, sizeof pose.centreOfMass);
        pose.site = siteTransform ? kOnSite : kOffSite;
        const bool same = std::memcmp(&m_Pose, &pose, sizeof pose) == 0 &&
                          (!siteTransform || (std::memcmp(m_SiteTransform, siteTransform, sizeof m_SiteTransform) == 0 &&
                                              std::memcmp(m_SiteOrientation, siteOrientation, sizeof m_SiteOrientation) == 0));
        if (same)
            return true;
        m_Pose = pose;
        // Off a site the kept site values are never compared: the flag
        // differs from any body on one.
        if (siteTransform)
        {
            std::memcpy(m_SiteTransform, siteTransform, sizeof m_SiteTransform);
            std::memcpy(m_SiteOrientation, siteOrientation, sizeof m_SiteOrientation);
        }
        return false;
    }

private:
    static constexpr uint32_t kOffSite = 0;
    static constexpr uint32_t kOnSite = 1;
    static constexpr uint32_t kNothingKept = 2; // no inputs give it
    struct SPose
    {
        double position[3];
        float orientation[4];
        float centreOfMass[3];
        uint32_t site;
    };
    static_assert(sizeof(SPose) == 3 * sizeof(double) + 8 * sizeof(float), "no padding");

    SPose m_Pose{{0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0}, kNothingKept};
    float m_SiteOrientation[4] = {0, 0, 0, 0};
    double m_SiteTransform[16] = {};
};
} // namespace SimulationSystem
