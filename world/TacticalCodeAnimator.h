#pragma once
// The tactical code of aircraft, turrets, ships and platforms: up to four
// painted characters, each in one of eight colours, shown on the model
// through animation arguments. A mixin base of the controlled body that
// shows it. The owner's top body publishes the packed code in commands
// 20016 and 20017 so that every peer can show it; the model's character
// configuration (the first visual image's ".mgm" name with "txt" for its
// last three characters) says which argument shows which character and
// which characters its texture holds for the owner's country. A character
// the texture lacks is shown blank.
#include "objects/AnimationVal.h"
#include "objects/PhysicsBody.h"
#include "objects/QuickVector.h"

#include "platform/common/SmartPtr.h"

#include <cstdint>

class CFGREADER;

namespace SimulationSystem
{
class CControlled;

// Commands of the top body: code1 << 16 | code0 and code3 << 16 | code2.
constexpr int32_t CMD_TACTICAL_CODE_LOW = 20016;
constexpr int32_t CMD_TACTICAL_CODE_HIGH = 20017;

class CTacticalCodeAnimator
{
public:
    static constexpr int kMaxChars = 4;

    CTacticalCodeAnimator() = default;
    virtual ~CTacticalCodeAnimator() = default;

    // Binds the owner and reads the character configuration; true.
    virtual bool init(const CFGREADER* config, CControlled* owner);
    // Forgets the owner; true.
    virtual bool release();
    // A network copy: the codes from the top body's commands into the map.
    virtual void update(CPhysicsBody::TArgTable& map);
    // The owning peer: the stored codes into the list.
    virtual void collectArgValues(TAnimationVals& list);
    // The characters and their colour digits ("0" to "7"); what this body
    // does not show continues on its child bodies that show a code.
    virtual void setCode(const char* characters, const char* colours);
    // The model's character configuration, or an empty handle.
    virtual SSmartPtr<CFGREADER> loadCharacterConfig();

    // (character - 32) << 3 | colour.
    uint16_t getCode(int i) const { return m_Codes[i]; }
    int32_t getArgumentId(int i) const { return m_ArgIds[i]; }
    int32_t getCharCount() const { return m_iCharCount; }
    bool isAvailable(int32_t characterIndex) const;
    // The argument value of a code: code / 1024 plus 0.5 (shown) or nothing
    // (blank), plus half a step.
    float argumentValue(uint16_t code) const;

private:
    // Codes of the first characters into the top body's commands.
    void publish();
    // Characters the texture holds for the country.
    void readCharacterList(const CFGREADER& config, int16_t country);

    CControlled* m_pOwner = nullptr; // not owned
    uint16_t m_Codes[kMaxChars] = {0, 0, 0, 0};
    int32_t m_ArgIds[kMaxChars] = {0, 0, 0, 0};
    int32_t m_iCharCount = 0;
    CQuickVector<uint8_t, 16> m_Available; // sorted, no duplicates
    SSmartPtr<CFGREADER> m_pCharacterConfig;
};
} // namespace SimulationSystem
