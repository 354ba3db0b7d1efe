#pragma once
// The pilot's orders to the gunners of the turrets his aircraft carries:
// the order codes, the controls that give them and their radio texts, the
// command message a turret's AI controller receives, and the interfaces
// through which the aircraft reaches those controllers.
#include <cstdint>
#include <cstring>

namespace SimulationSystem
{
namespace GunnerOrder
{
constexpr int32_t kCeaseFire = 10000;
constexpr int32_t kFireAtWill = 10001;
constexpr int32_t kAttackBalloons = 10002;
constexpr int32_t kAttackGround = 10003;
constexpr int32_t kShortDistance = 10004;
constexpr int32_t kMediumDistance = 10005;
constexpr int32_t kNormalDistance = 10006;
constexpr int32_t kCeaseHeavyFire = 10008;
constexpr int32_t kReturnFire = 10009;
} // namespace GunnerOrder

// The aircraft type whose cockpit shows the order given.
constexpr int32_t kGunnerIndicatorPlaneType = 27;
// Radio texts go to the other players aboard the aircraft.
constexpr int32_t kChatToCrew = 4;

// One row of the order controls, in the order they are examined.
struct SGunnerOrderControl
{
    int32_t control;
    int32_t code;
    const char* radioKey; // null: no radio text
    int32_t indicator;    // -1: none
};
constexpr SGunnerOrderControl kGunnerOrderControls[] = {
    {268, GunnerOrder::kFireAtWill, "tp_gun_fireatwill", 2},  // "AI_TURRET_ACT_BY_YOURSELF"
    {267, GunnerOrder::kCeaseFire, "tp_gun_ceasefire", 0},    // "AI_TURRET_CEASE_FIRE"
    {274, GunnerOrder::kCeaseHeavyFire, nullptr, -1},         // "AI_TURRET_CEASE_HEAVY_FIRE"
    {275, GunnerOrder::kReturnFire, "tp_gun_retfire", 1},     // "AI_TURRET_BACK_FIRE"
    {269, GunnerOrder::kAttackBalloons, nullptr, -1},         // "AI_TURRET_ATTACK_BALLOONS"
    {270, GunnerOrder::kAttackGround, "tp_gun_gndfire", -1},  // "AI_TURRET_ATTACK_GROUND"
    {271, GunnerOrder::kShortDistance, "tp_gun_rngshort", -1}, // "AI_TURRET_SHORT_DISTANCE"
    {272, GunnerOrder::kMediumDistance, "tp_gun_rnglong", -1}, // "AI_TURRET_MEDIUM_DISTANCE"
    {273, GunnerOrder::kNormalDistance, "tp_gun_rngmed", -1},  // "AI_TURRET_NORMAL_DISTANCE"
};

// The command message: 32-bit 0, the order code, byte 1, then zeros.
struct SGunnerCommand
{
    int32_t zero = 0;
    int32_t code = 0;
    uint8_t flag = 1;
    uint8_t rest[23] = {};
};
static_assert(sizeof(SGunnerCommand) == 32);

// A turret's AI controller as the orders reach it.
class IGunnerOrderController
{
public:
    virtual ~IGunnerOrderController() = default;
    // The type code of the body it serves now.
    virtual int32_t getServedType() const = 0;
    virtual void handleCommand(const SGunnerCommand& command) = 0;
};

// A vehicle turret, as the aircraft it hangs on sees it: its controllers.
class IGunnerOrderTurret
{
public:
    virtual ~IGunnerOrderTurret() = default;
    virtual int32_t getGunnerControllerCount() const = 0;
    virtual IGunnerOrderController* getGunnerController(int32_t index) = 0;
};
} // namespace SimulationSystem
