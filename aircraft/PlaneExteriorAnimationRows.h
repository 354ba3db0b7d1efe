#pragma once
// The rows of the exterior shape animation over one record: mirrored draw
// arguments, cached values, the rows both argument sets share and the
// propeller step. Every value goes through CPlane::animationArg_push_back.
#include "aircraft/Plane.h"
#include "aircraft/PlaneExteriorAnimation.h"

#include "platform/physics/Aeroplane.h"

#include <cstdint>
#include <initializer_list>

namespace SimulationSystem
{
// Argument 10 is always shown.
constexpr int32_t kExteriorAlwaysArg = 10;
// Argument 1 of an aircraft below this shows kFocusValue while the player's
// view is on it.
constexpr double kFocusShown = 0.999;
constexpr double kFocusValue = 0.95;

class CExteriorRows
{
public:
    explicit CExteriorRows(SExteriorAnimationData& data) : m_Data(data) {}

    // The aeroplane's draw argument (0 without aeroplane).
    double arg(int32_t id) const { return m_Data.aeroplane ? m_Data.aeroplane->getDrawArgument(id) : 0.0; }
    void push(int32_t id, double value, uint16_t flags) const;
    // (id, A(id)) and (id, 1 - A(id)). Some two thousand a tick: the loops
    // over several ids run in one call.
    void mirror(int32_t id, uint16_t flags) const;
    void mirrorInverted(int32_t id, uint16_t flags) const { push(id, 1.0 - arg(id), flags); }
    void mirror(std::initializer_list<int32_t> ids, uint16_t flags) const;
    // first..last inclusive.
    void mirrorRange(int32_t first, int32_t last, uint16_t flags) const;
    // A cached value that has been read (above -0.5).
    void pushCached(int32_t id, double cached, uint16_t flags) const;

    // Rows that read nothing but the aeroplane's draw arguments (and, with
    // the frames set, the frame cache read from them), under a key of
    // their own: kept as the list holds them when the draw arguments did
    // not change since the list was filled before (the rows' output is the
    // same); else run.
    template <class Rows> void stretch(uint32_t key, bool frames, Rows&& rows) const
    {
        if (!m_Data.list || !m_Data.aeroplane)
        {
            rows();
            return;
        }
        const uint64_t revision = m_Data.aeroplane->getDrawArgumentsRevision();
        // Frames read at another revision are another input: not a stretch.
        if (frames && m_Data.caches.framesRevision != revision)
        {
            rows();
            return;
        }
        keepOrRun(key, revision, rows);
    }
    // Rows that read nothing but the draw-argument caches (the bomb-bay
    // doors among them) and the draw arguments, while the caches were last
    // refreshed at the aeroplane's present revision: kept as the list holds
    // them when no cache has changed since the list was filled before; else
    // run. Caches read at another revision are another input: run.
    template <class Rows> void cachedStretch(uint32_t key, Rows&& rows) const
    {
        if (!m_Data.list || !m_Data.aeroplane ||
            m_Data.caches.framesRevision != m_Data.aeroplane->getDrawArgumentsRevision())
        {
            rows();
            return;
        }
        keepOrRun(key, m_Data.caches.valuesRevision, rows);
    }
    uint32_t engineCount() const;

    // Rows 1 to 5 of both sets: argument 10, the engines' smoke and fire,
    // the coolers, the classic tanks and the fuel-system effects.
    void pushCommon(bool firstWar) const;
    // Argument 1 with the player's focus.
    void pushFocusArg() const;
    // 22000 + 100t, its cached 22001 + 100t + 10k and 22002 + 100t + 10m.
    void pushDamageGroups() const;
    // 22003 + 100t and 22005 + 100t + 10m (t, m 0..8), the doors 22004 + 100t.
    void pushDoorGroups() const;
    // The engine's propeller blur and phase for this step, the blur forced
    // off when one of its blades (arguments from firstBladeArg) is broken;
    // false for an engine whose airscrew has no blur table.
    bool stepPropeller(uint32_t engine, int32_t firstBladeArg, int32_t blades) const;
    // The extra arguments onto the aeroplane and the list (flags 2); without
    // aeroplane reported for the function and not applied.
    void applyExtraArgs(const char* function) const;

    SExteriorAnimationData& data() const { return m_Data; }

private:
    template <class Rows> void keepOrRun(uint32_t key, uint64_t revision, Rows& rows) const
    {
        TAnimationVals* list = m_Data.list;
        if (list->keepStretch(key, revision))
            return;
        const int start = list->size();
        rows();
        list->endStretch(key, revision, start);
    }

    SExteriorAnimationData& m_Data;
};
} // namespace SimulationSystem
