#pragma once
// The weapon modifications a platform vehicle shows: every "weaponmode"
// block of the owner's configuration whose number is above 0 and whose
// "planemodarg" is above 0 maps that mode to an animation argument; the
// mission spawner applies the vehicle's modification mask, and each
// argument of a chosen mode is shown at 1.
#include "objects/AnimationVal.h"

#include <cstdint>
#include <map>
#include <vector>

class CFGREADER;

namespace SimulationSystem
{
class CGameObject;

class CWeaponModAnimator
{
public:
    virtual ~CWeaponModAnimator() = default;
    // Keeps the owner and reads the modes of its configuration (a repeated
    // mode takes the later argument).
    virtual void init(const CFGREADER* config, CGameObject* owner);
    // Appends, in ascending mode order, the argument of every mode whose
    // bit (mode mod 32) the mask sets; the list is not emptied first. The
    // number appended.
    virtual int32_t applyWeaponMods(uint32_t mask);
    // Forgets the owner: nothing is shown any more.
    virtual void release() { m_pModOwner = nullptr; }
    // Every active argument at 1.0, flags 3, while there is an owner.
    virtual void collectArgValues(TAnimationVals& list);

    const std::map<int32_t, int32_t>& getModeArguments() const { return m_ModeArgs; }
    const std::vector<int32_t>& getActiveArguments() const { return m_ActiveArgs; }

private:
    std::map<int32_t, int32_t> m_ModeArgs; // mode -> argument
    std::vector<int32_t> m_ActiveArgs;
    CGameObject* m_pModOwner = nullptr; // not owned
};
} // namespace SimulationSystem
