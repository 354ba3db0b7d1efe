#pragma once
// Control values: the objects behind the named controls of an input buffer.
// A button (kind 3) holds one state byte per step, every other kind an axis
// value (a double). Game code reads and writes them through the item
// interface with a 16-byte state, or through the typed value; a control
// with a response curve is read through it.
#include "platform/core/ChangedStore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace inputinterface
{
class CResponseCurve;
template <class T>
class ControlValue;

// Kinds of controls, the registration's kind argument. Only buttons carry
// a state byte; every other kind is an axis.
enum EControlKind : int32_t
{
    CONTROL_STICK_AXIS = 1,  // stick, pedals, trimmers, head and sight axes
    CONTROL_BUTTON = 3,      // key or button
    CONTROL_CAMERA_AXIS = 4, // relative rotation of the free camera
    CONTROL_AXIS = 6,        // pointer axis of the interface
    CONTROL_LEVER_AXIS = 7,  // throttle-like levers and wheel brakes
};

// Bits of a button's state byte.
constexpr uint8_t BUTTON_RELEASES = 0x07;     // releases since the previous step (0..7)
constexpr uint8_t BUTTON_PRESSES = 0x38;      // presses since the previous step (0..7)
constexpr int BUTTON_PRESSES_SHIFT = 3;
constexpr uint8_t BUTTON_WAS_DOWN = 0x40;     // down at the previous step: events replay from a release
constexpr uint8_t BUTTON_DOWN = 0x80;         // down now

// The 16-byte value an item takes and gives: a button reads the state byte,
// an axis the value; the rest is zero.
struct SControlState
{
    double value = 0.0;
    uint8_t state = 0;
    uint8_t reserved[7] = {};
};
static_assert(sizeof(SControlState) == 16, "a control state is 16 bytes");

class IControlValue
{
public:
    virtual ~IControlValue() = default;

    int32_t getKind() const { return m_iKind; }
    const std::string& getName() const { return m_sName; }
    // The response curve, or null when the control has none.
    const CResponseCurve* getCurve() const { return m_pCurve.get(); }
    bool hasCurve() const { return m_pCurve != nullptr; }

    // Takes the state's field of the item's kind; true when taken.
    virtual bool set(const SControlState& state) = 0;
    // The current value as a state record.
    virtual SControlState get() const = 0;
    // Whether the current raw value is not zero.
    virtual bool isActive() const = 0;

    // How an axis follows its device: the movement time (s) and two more
    // parameters of the game's choosing, kept as given (-1 until set).
    void setMovementTime(double time, double second, double third)
    {
        m_Movement[0] = time;
        m_Movement[1] = second;
        m_Movement[2] = third;
    }
    double getMovementParameter(int32_t i) const { return i >= 0 && i < 3 ? m_Movement[i] : -1.0; }

protected:
    IControlValue(int32_t kind, std::string name, std::shared_ptr<const CResponseCurve> curve)
        : m_iKind(kind), m_pCurve(std::move(curve)), m_sName(std::move(name))
    {
    }
    // Items are copied only as their own class: an assignment through the
    // base would mix a button and an axis.
    IControlValue(const IControlValue&) = default;
    IControlValue& operator=(const IControlValue&) = default;

private:
    template <class T>
    friend class ControlValue;
    friend ControlValue<char>* asButton(IControlValue* item);
    friend ControlValue<double>* asAxis(IControlValue* item);

    // Which of the two value classes the item is; any other class derived
    // from this one stays OTHER.
    enum EValueClass : uint8_t
    {
        VALUE_OTHER = 0,
        VALUE_BUTTON = 1,
        VALUE_AXIS = 2,
    };

    int32_t m_iKind;

protected:
    // What a read of the item touches (the table pointer, the kind, the
    // value and the curve) lies in its first 40 bytes, the name and the
    // movement behind: a derived class's own member would lie past them,
    // some 90 bytes in, on a second line. So the value of each kind is kept
    // here for ControlValue: a button's byte in the room beside the kind,
    // an axis's double after it; the value class takes the next byte of
    // that room, so that telling a button from an axis reads the same line.
    char m_cButton = 0;

private:
    EValueClass m_eValueClass = VALUE_OTHER;

protected:
    double m_dAxis = 0.0;

private:
    std::shared_ptr<const CResponseCurve> m_pCurve; // shared with every control of the same file
    double m_Movement[3] = {-1.0, -1.0, -1.0};
    std::string m_sName;
};

// T is char for buttons, double for axes.
template <class T>
class ControlValue final : public IControlValue
{
public:
    ControlValue(int32_t kind, std::string name, std::shared_ptr<const CResponseCurve> curve)
        : IControlValue(kind, std::move(name), std::move(curve))
    {
        m_eValueClass = std::is_same_v<T, char> ? VALUE_BUTTON : VALUE_AXIS;
    }

    T getValue() const { return stored(); }
    // Set every tick by some writers, mostly to what it held: stored on a change.
    void setValue(T value) { core::storeChanged(stored(), value); }
    // The value through the response curve when there is one, else raw.
    double getCurvedValue() const { return hasCurve() ? curvedValue() : raw(); }

    bool set(const SControlState& state) override;
    SControlState get() const override;
    bool isActive() const override { return stored() != T(0); }

private:
    static_assert(std::is_same_v<T, char> || std::is_same_v<T, double>, "a control value is a button or an axis");
    // The value as a number for the curve: a button's state byte 0..255.
    double raw() const
    {
        if constexpr (std::is_same_v<T, char>)
            return static_cast<uint8_t>(stored());
        else
            return stored();
    }
    double curvedValue() const;
    // The base's member of this kind.
    T& stored()
    {
        if constexpr (std::is_same_v<T, char>)
            return m_cButton;
        else
            return m_dAxis;
    }
    const T& stored() const
    {
        if constexpr (std::is_same_v<T, char>)
            return m_cButton;
        else
            return m_dAxis;
    }
};

using ButtonValue = ControlValue<char>;
using AxisValue = ControlValue<double>;

// The item as a button or an axis; null for null or the other kind (or
// any other class derived from IControlValue). The value classes are
// final and each marks its items when made, so the mark tells the type.
inline ButtonValue* asButton(IControlValue* item)
{
    return item && item->m_eValueClass == IControlValue::VALUE_BUTTON ? static_cast<ButtonValue*>(item) : nullptr;
}
inline AxisValue* asAxis(IControlValue* item)
{
    return item && item->m_eValueClass == IControlValue::VALUE_AXIS ? static_cast<AxisValue*>(item) : nullptr;
}

// A press since the previous step; false for null.
inline bool isDown(const ButtonValue* button)
{
    return button && (static_cast<uint8_t>(button->getValue()) & BUTTON_PRESSES) != 0;
}
// A release since the previous step; false for null.
inline bool isUp(const ButtonValue* button)
{
    return button && (static_cast<uint8_t>(button->getValue()) & BUTTON_RELEASES) != 0;
}
// Held down now; false for null.
inline bool isPressed(const ButtonValue* button)
{
    return button && (static_cast<uint8_t>(button->getValue()) & BUTTON_DOWN) != 0;
}
} // namespace inputinterface
