/*
 * Fills a walking person's input table with pointers to control values, either the controller's
 * own members or controls obtained from the input buffer. createInputs binds the head rotation and
 * then calls the virtual registerControls, where a derived controller adds its slots. One table of
 * codes and names drives registration, removal and the public name list, so the three stay in
 * step. The registered buffer is remembered, and that pointer decides whether uninit has anything
 * to give back.
 */
#include "characters/BotControllers.h"

#include "characters/BotTypes.h"

#include "platform/common/CodeNames.h"
#include "platform/input/InputBuffer.h"

namespace SimulationSystem
{
namespace
{
// In order of registration.
constexpr SCodeName INPUT_CONTROLS[] = {
    {BC_CHANGE_ROOM, "BC_CHANGE_ROOM"},
    {BC_LEAVE, "BC_LEAVE"},
    {BC_TO_GET_INTO, "BC_TO_GET_INTO"},
    {BC_DOWN_DOWN, "BC_DOWN_DOWN"},
    {BC_DOWN_UP, "BC_DOWN_UP"},
    {BC_LIE, "BC_LIE"},
    {BC_RUN, "BC_RUN"},
    {BC_SIGNAL_GREETING, "BC_SIGNAL_GREETING"},
    {BC_SIGNAL_LAUNCH_A_ROCKET, "BC_SIGNAL_LAUNCH_A_ROCKET"},
    {BC_SIGNAL_DENOTE_ENEMY, "BC_SIGNAL_DENOTE_ENEMY"},
    {BC_SIGNAL_HAND_UP, "BC_SIGNAL_HAND_UP"},
    {BC_SIGNAL_ATTACK, "BC_SIGNAL_ATTACK"},
    {BC_SIGNAL_FLAP_TO_HEAD, "BC_SIGNAL_FLAP_TO_HEAD"},
    {BC_GO_FORWARD, "BC_GO_FORWARD"},
    {BC_GO_BACKWARD, "BC_GO_BACKWARD"},
    {BC_GO_LEFT_STRAFE, "BC_GO_LEFT_STRAFE"},
    {BC_GO_RIGHT_STRAFE, "BC_GO_RIGHT_STRAFE"},
    {BC_GO_LEFT, "BC_GO_LEFT"},
    {BC_GO_RIGHT, "BC_GO_RIGHT"},
    {BC_GUN0, "BC_GUN0"},
    {BC_GUN0 + 1, "BC_GUN1"},
    {BC_GUN0 + 2, "BC_GUN2"},
    {BC_GUN0 + 3, "BC_GUN3"},
    {BC_GUN0 + 4, "BC_GUN4"},
    {BC_GUN0 + 5, "BC_GUN5"},
    {BC_GUNFIRE, "BC_GUNFIRE"},
};
} // namespace

CBotController::CBotController(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CController(gid, owner, typeCode),
      m_HeadRoll(inputinterface::CONTROL_STICK_AXIS, "BC_HEAD_ROLL", nullptr),
      m_HeadYaw(inputinterface::CONTROL_STICK_AXIS, "BC_HEAD_YAW", nullptr),
      m_HeadPitch(inputinterface::CONTROL_STICK_AXIS, "BC_HEAD_PITCH", nullptr)
{
}

bool CBotController::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (initController(reader, attributes, BOT_INPUT_TABLE_SIZE))
        return true;
    // With a buffer present the failure had another cause and is passed on; only the missing
    // buffer is made good here.
    if (getInputBuffer())
        return false;
    // No input buffer: the table and this controller's own values still
    // serve; nothing is registered.
    inputItems().assign(BOT_INPUT_TABLE_SIZE, nullptr);
    // The table has to be sized first, because the binding indexes it directly.
    bindHeadRotation();
    return true;
}

void CBotController::bindHeadRotation()
{
    // The slots point at members of this controller, so the table must not be used after the
    // controller is gone.
    auto& items = inputItems();
    items[BC_HEAD_YAW] = &m_HeadYaw;
    items[BC_HEAD_PITCH] = &m_HeadPitch;
    items[BC_HEAD_ROLL] = &m_HeadRoll;
}

void CBotController::createInputs()
{
    bindHeadRotation();
    registerControls(getInputBuffer());
}

void CBotController::registerControls(inputinterface::InputBuffer*) {}

CBotInputController::CBotInputController(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CBotController(gid, owner, typeCode), m_HeadTranslation(inputinterface::CONTROL_STICK_AXIS, "BC_HEAD_TRANS", nullptr)
{
}

const std::vector<std::string>& CBotInputController::getControlNames()
{
    // Built once, on the first call, from the table registerControls walks, so adding a control
    // there updates both.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const SCodeName& c : INPUT_CONTROLS)
            out.emplace_back(c.name);
        return out;
    }();
    return names;
}

void CBotInputController::registerControls(inputinterface::InputBuffer* buffer)
{
    if (!buffer)
        return;
    // Set only for a real buffer; while it is null, uninit skips the unregistering.
    m_pRegisteredBuffer = buffer;
    auto& items = inputItems();
    items[BC_HEAD_TRANS_X] = &m_HeadTranslation;
    items[BC_HEAD_TRANS_Y] = &m_HeadTranslation;
    items[BC_HEAD_TRANS_Z] = &m_HeadTranslation;
    for (const SCodeName& c : INPUT_CONTROLS)
        items[c.code] = buffer->regControl(inputinterface::CONTROL_BUTTON, c.name);
}

bool CBotInputController::uninit()
{
    if (!m_pRegisteredBuffer)
    {
        // The base is still shut down here, although the result is false.
        CController::uninit();
        return false;
    }
    for (const SCodeName& c : INPUT_CONTROLS)
    {
        m_pRegisteredBuffer->unRegControl(c.name);
        // The slot held the pointer regControl returned, so it is cleared together with the
        // registration.
        inputItems()[c.code] = nullptr;
    }
    // Forgetting the buffer keeps a second uninit from unregistering the same names again.
    m_pRegisteredBuffer = nullptr;
    return CController::uninit();
}
} // namespace SimulationSystem
