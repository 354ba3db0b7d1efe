/*
 * Turns the text of aeroplane type files into checked SAeroplaneType records and keeps the
 * accepted ones in a registry numbered from 1. Tables pair the keys of plain float fields with a
 * member and a range, and one template reads them all; small readers handle vectors, word choices,
 * blur tables and part names. Parsing fills a local record and hands it over only after the last
 * check, and the registry replaces its list in the same way, so a failed read leaves the earlier
 * data in place. Failures travel up as false plus an error text that names the file and, where
 * known, the line.
 */
#include "platform/physics/AeroplaneType.h"

#include "platform/core/Print.h"

#include "platform/common/CfgReader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace Kestrin
{
namespace
{
// The error texts in parseAeroplaneType spell these limits out as literal numbers, so a changed
// limit needs its text changed as well.
constexpr int kMaxEngines = 4;
constexpr int kMaxWheels = 8;
constexpr int kMaxContacts = 16;
constexpr size_t kMaxSirens = 2;
constexpr int kMaxItems = 64;
// The count includes the opening 0, which leaves room for seven positions above it.
constexpr int kMaxNotches = 8;

// One float of a record: its key, where it goes, and its allowed range.
template <class T>
struct SField
{
    // The key doubles as the name shown in the range error.
    const char* key;
    // A pointer to member lets one loop in readFields serve every record type; the table says
    // which float of the record to fill.
    float T::*member;
    // Both ends are allowed values.
    float low, high;
};

// Wing area, span, chord and the movement times have a low bound above zero, so a file cannot set
// them to nothing. The rate terms cm_q, cl_p and cn_r stop at 0 from below, which keeps them from
// driving the rotation they are meant to damp. Limits between two fields, such as fuel against
// fuel_capacity, cannot be put here and are checked in parseAeroplaneType.
const SField<SAeroplaneType> kTypeFields[] = {
    {"empty_mass", &SAeroplaneType::emptyMass, 1, 1e6f},
    {"content_type", &SAeroplaneType::contentType, 0, 255},
    {"fuel_capacity", &SAeroplaneType::fuelCapacity, 0, 1e6f},
    {"fuel", &SAeroplaneType::fuel, 0, 1e6f},
    {"injection_fluid", &SAeroplaneType::injectionFluid, 0, 1e4f},
    {"oxygen_system", &SAeroplaneType::oxygenSystem, 0, 1},
    {"wing_area", &SAeroplaneType::wingArea, 0.1f, 1e4f},
    {"wing_span", &SAeroplaneType::wingSpan, 0.1f, 1e3f},
    {"chord", &SAeroplaneType::chord, 0.05f, 100},
    {"cl0", &SAeroplaneType::cl0, -2, 2},
    {"cl_alpha", &SAeroplaneType::clAlpha, 0.1f, 20},
    {"cl_max", &SAeroplaneType::clMax, 0.1f, 5},
    {"stall_fall", &SAeroplaneType::stallFall, 0, 100},
    {"cl_flaps", &SAeroplaneType::clFlaps, 0, 3},
    {"stall_flaps", &SAeroplaneType::stallFlaps, -0.5f, 0.5f},
    {"cd0", &SAeroplaneType::cd0, 0, 2},
    {"k", &SAeroplaneType::k, 0, 2},
    {"cd_flaps", &SAeroplaneType::cdFlaps, 0, 2},
    {"cd_gear", &SAeroplaneType::cdGear, 0, 2},
    {"cd_air_brakes", &SAeroplaneType::cdAirBrakes, 0, 2},
    {"cy_beta", &SAeroplaneType::cyBeta, -10, 10},
    {"cy_rudder", &SAeroplaneType::cyRudder, -10, 10},
    {"cm0", &SAeroplaneType::cm0, -2, 2},
    {"cm_alpha", &SAeroplaneType::cmAlpha, -20, 20},
    {"cm_q", &SAeroplaneType::cmQ, -200, 0},
    {"cm_elevator", &SAeroplaneType::cmElevator, -20, 20},
    {"cm_flaps", &SAeroplaneType::cmFlaps, -2, 2},
    {"cl_beta", &SAeroplaneType::clBeta, -10, 10},
    {"cl_p", &SAeroplaneType::clP, -50, 0},
    {"cl_r", &SAeroplaneType::clR, -10, 10},
    {"cl_aileron", &SAeroplaneType::clAileron, -10, 10},
    {"cn_beta", &SAeroplaneType::cnBeta, -10, 10},
    {"cn_r", &SAeroplaneType::cnR, -50, 0},
    {"cn_rudder", &SAeroplaneType::cnRudder, -10, 10},
    {"cn_aileron", &SAeroplaneType::cnAileron, -10, 10},
    {"elevator_max", &SAeroplaneType::elevatorMax, 0, 1.5f},
    {"stall_pitch", &SAeroplaneType::stallPitch, 0, 2},
    {"elevator_stall", &SAeroplaneType::elevatorStall, 0, 1},
    {"fin_stall", &SAeroplaneType::finStall, 0, 1},
    {"surface_time", &SAeroplaneType::surfaceTime, 0.01f, 60},
    {"trimmer_time", &SAeroplaneType::trimmerTime, 0.01f, 600},
    {"flaps_time", &SAeroplaneType::flapsTime, 0.01f, 600},
    {"gear_time", &SAeroplaneType::gearTime, 0.01f, 600},
    {"air_brakes_time", &SAeroplaneType::airBrakesTime, 0.01f, 600},
    {"canopy_time", &SAeroplaneType::canopyTime, 0.01f, 600},
    {"brake_time", &SAeroplaneType::brakeTime, 0.01f, 60},
};

// The defaults of prop_inertia and slipstream are -1, which stands for a derived value and lies
// outside the ranges here. A file gets the derived value by leaving the key out; writing -1 is an
// error.
const SField<SEngineSpec> kEngineFields[] = {
    {"power", &SEngineSpec::power, 0, 1e8f},
    {"thrust", &SEngineSpec::thrust, 0, 1e7f},
    {"rpm_idle", &SEngineSpec::rpmIdle, 0, 1e5f},
    {"rpm_max", &SEngineSpec::rpmMax, 1, 1e5f},
    {"rpm_lag", &SEngineSpec::rpmLag, 0.01f, 100},
    {"start_time", &SEngineSpec::startTime, 0, 100},
    {"crank_rpm", &SEngineSpec::crankRpm, 0, 1e5f},
    {"prop_diameter", &SEngineSpec::propDiameter, 0, 20},
    {"prop_efficiency", &SEngineSpec::propEfficiency, 0, 1},
    {"static_thrust", &SEngineSpec::staticThrust, 0, 1e7f},
    {"fuel_flow", &SEngineSpec::fuelFlow, 0, 1000},
    {"manifold_max", &SEngineSpec::manifoldMax, 0, 1e7f},
    {"oil_temp_max", &SEngineSpec::oilTempMax, 0, 2000},
    {"water_temp_max", &SEngineSpec::waterTempMax, 0, 2000},
    {"prop_pitch", &SEngineSpec::propPitch, 0, 20},
    {"prop_inertia", &SEngineSpec::propInertia, 0, 1e4f},
    {"engine_inertia", &SEngineSpec::engineInertia, 0, 1e4f},
    {"friction", &SEngineSpec::friction, 0, 1},
    {"slipstream", &SEngineSpec::slipstream, 0, 1},
};

// The largest steering angle, 1.6 rad, is just over a right angle. The flags castor and
// retractable and the position are no single floats, so the wheel branch of parseAeroplaneType
// reads them itself.
const SField<SWheelSpec> kWheelFields[] = {
    {"radius", &SWheelSpec::radius, 0.01f, 10},
    {"travel", &SWheelSpec::travel, 0.001f, 10},
    {"stiffness", &SWheelSpec::stiffness, 1, 1e9f},
    {"damping", &SWheelSpec::damping, 0, 1e9f},
    {"rolling", &SWheelSpec::rolling, 0, 1},
    {"grip", &SWheelSpec::grip, 0, 5},
    {"brake", &SWheelSpec::brake, 0, 1},
    {"steering", &SWheelSpec::steering, 0, 1.6f},
    {"sink_limit", &SWheelSpec::sinkLimit, 0, 100},
    {"side_limit", &SWheelSpec::sideLimit, 0, 1e8f},
};

// That blur_low lies below blur_high is checked once both are read, since either may come from its
// default.
const SField<SImpellerSpec> kSirenFields[] = {
    {"blades", &SImpellerSpec::blades, 1, 255},
    {"rpm_per_speed", &SImpellerSpec::rpmPerSpeed, 0, 1000},
    {"lag", &SImpellerSpec::lag, 0.01f, 100},
    {"blur_low", &SImpellerSpec::blurLow, 0, 1e5f},
    {"blur_high", &SImpellerSpec::blurHigh, 0, 1e5f},
};

// The position and the part are read apart from this table, by readPosition and readContactPart.
const SField<SContactPointSpec> kContactFields[] = {
    {"stiffness", &SContactPointSpec::stiffness, 1, 1e9f},
    {"damping", &SContactPointSpec::damping, 0, 1e9f},
    {"friction", &SContactPointSpec::friction, 0, 5},
    {"strike_limit", &SContactPointSpec::strikeLimit, 0, 100},
};

// Sets the error; false, for returning at once.
bool fail(std::string& error, std::string text)
{
    error = std::move(text);
    return false;
}

// Where a key's fault lies: at the top level (where is the file alone) the
// file and the key's line; in a block, where already names the block's line.
std::string keyWhere(const std::string& where, const CFGREADER& reader, const char* key)
{
    // A key that was left out has no line to name, so the error then carries the file alone. This
    // happens when a default breaks a rule or a required key is missing.
    const CFGVARIABLE* var = reader.GetVar(key, 0);
    // The ": " that blockWhere puts after the line number marks a block's location. Changing that
    // separator there would make this add a second line number to errors inside blocks.
    if (!var || var->uSrcLine == 0 || where.find(": ") != std::string::npos)
        return where;
    return where + ":" + std::to_string(var->uSrcLine);
}

// Reads the fields of a record from a reader; false and error on a value
// out of range.
template <class T, size_t N>
bool readFields(const CFGREADER& reader, const SField<T> (&fields)[N], T& out, const std::string& where,
                std::string& error)
{
    for (const SField<T>& field : fields)
    {
        // A key not given keeps its default, which may stand outside the
        // range (a derived value).
        if (!reader.GetVar(field.key))
            continue;
        // The number is checked in a local first, so one out of range never reaches the record.
        // Fields read before the faulty one do stay written, which is harmless to callers that
        // drop the whole record on false.
        float value = out.*field.member;
        reader.GetVarFloat(value, field.key, value);
        // The finite test must stand beside the range test: NaN compares false with both bounds
        // and would otherwise pass.
        if (!std::isfinite(value) || value < field.low || value > field.high)
            return fail(error, keyWhere(where, reader, field.key) + ": " + field.key + " must lie in " +
                                   std::to_string(field.low) + " .. " + std::to_string(field.high));
        out.*field.member = value;
    }
    return true;
}

// A key's three values, each finite and passing the check (else the fault
// names what they must be); a key not given keeps what out holds.
template <class T, class Check>
bool readThree(const CFGREADER& reader, const char* key, T out[3], Check valid, const char* fault,
               const std::string& where, std::string& error)
{
    const CFGVARIABLE* var = reader.GetVar(key);
    if (!var)
        return true;
    // The exact count is settled before the values are indexed, so the loop below cannot run past
    // the end of the list.
    if (var->AllVals != 3)
        return fail(error, keyWhere(where, reader, key) + ": " + key + " takes three values");
    for (int i = 0; i < 3; ++i)
    {
        const float v = var->apVal[i]->F;
        // The check runs value by value, so a bad third value leaves the first two already stored
        // in out; the parser's local record is then thrown away.
        if (!std::isfinite(v) || !valid(v))
            return fail(error, keyWhere(where, reader, key) + ": " + key + " " + fault);
        out[i] = static_cast<T>(v);
    }
    return true;
}

// A position of three values, each finite and within 1 km of the origin.
bool readPosition(const CFGREADER& reader, const char* key, double out[3], const std::string& where,
                  std::string& error)
{
    // The bound holds for each axis by itself, not for the distance: 1000, 1000, 1000 is accepted.
    return readThree(reader, key, out, [](float v) { return std::fabs(v) <= 1000; }, "must lie within 1000 m",
                     where, error);
}

// A contact point's "part": one of the type's items by name (any case).
bool readContactPart(const CFGREADER& reader, const std::vector<std::string>& items, SContactPointSpec& contact,
                     const std::string& where, std::string& error)
{
    if (!reader.GetVar("part"))
        return true;
    // The name is kept as the contact block spells it, which may differ in case from the item, so
    // whatever matches it against the items later has to ignore case too.
    contact.part = reader.GetVarString("part", "");
    for (const std::string& item : items)
        if (strcasecmp(item.c_str(), contact.part.c_str()) == 0)
            return true;
    return fail(error, keyWhere(where, reader, "part") + ": part \"" + contact.part + "\" is not an item");
}

// An engine's "prop_blur = h, t1, t2, t3, t4": the dither period (s, above
// 0 and at most 10) and four rising RPM thresholds from 0 to 100000.
bool readPropBlur(const CFGREADER& reader, const std::string& where, SEngineSpec& engine, std::string& error)
{
    const CFGVARIABLE* var = reader.GetVar("prop_blur");
    if (!var)
        return true;
    if (var->AllVals != 5)
        return fail(error, keyWhere(where, reader, "prop_blur") + ": prop_blur takes five values");
    // The table is built in a local, and the engine gets it together with hasPropBlur only when
    // all five values are valid.
    SAirscrewBlurData blur;
    blur.period = var->apVal[0]->F;
    for (int i = 0; i < 4; ++i)
        blur.speeds[i] = var->apVal[i + 1]->F;
    bool valid = std::isfinite(blur.period) && blur.period > 0 && blur.period <= 10;
    // Each threshold must be strictly above the one before it: 300, 600, 900, 1200 passes, while
    // 300, 600, 600, 1200 stops at the third. The first has no predecessor and is held to the
    // range alone.
    for (int i = 0; i < 4 && valid; ++i)
        valid = std::isfinite(blur.speeds[i]) && blur.speeds[i] >= 0 && blur.speeds[i] <= 100000 &&
                (i == 0 || blur.speeds[i] > blur.speeds[i - 1]);
    if (!valid)
        return fail(error, keyWhere(where, reader, "prop_blur") +
                               ": prop_blur must be a period in 0 .. 10 s and four rising speeds in 0 .. 100000");
    engine.hasPropBlur = true;
    engine.propBlur = blur;
    return true;
}

// The low bound is the caller's: 1 for moments of inertia, which must be positive, and -1e9 for
// products, which may have either sign.
bool readVector3(const CFGREADER& reader, const char* key, float out[3], float low, const std::string& where,
                 std::string& error)
{
    return readThree(reader, key, out, [low](float v) { return v >= low && v <= 1e9; }, "out of range", where,
                     error);
}

// A key of one of two words, each standing for a value; first when not given.
template <class T>
bool readChoice(const CFGREADER& block, const char* key, const char* first, T firstValue, const char* second,
                T secondValue, T& out, const std::string& where, std::string& error)
{
    // A missing key comes back as the first word and so takes the first value, whatever out held
    // before.
    const char* word = block.GetVarString(key, first);
    if (strcasecmp(word, first) == 0)
        out = firstValue;
    else if (strcasecmp(word, second) == 0)
        out = secondValue;
    else
        return fail(error, where + ": " + key + " must be " + first + " or " + second);
    return true;
}

// Builds, for example, a.cfg:40: wheel "left". The readers put this in front of their own fault
// text.
std::string blockWhere(const std::string& file, const CFGREADER& block)
{
    return file + ":" + std::to_string(block.GetSrcLine()) + ": " + block.GetName() + " \"" + block.GetParam() + "\"";
}
} // namespace

// The order of the steps matters: top-level fields come first, then the items, then the blocks,
// since a contact block is checked against the item list. The name is used only in error texts and
// must not be null, as a std::string is made from it.
bool parseAeroplaneType(const char* text, size_t length, const char* name, SAeroplaneType& out, std::string& error)
{
    CFGREADER reader;
    if (!reader.ParseText(text, length, name))
        return fail(error, reader.GetError());
    const std::string file = name;
    // Starts with the defaults of the record, so a file needs to give only what differs, apart
    // from class_name.
    SAeroplaneType type;
    type.className = reader.GetVarString("class_name", "");
    if (type.className.empty() || type.className.size() > 63)
        return fail(error, keyWhere(file, reader, "class_name") + ": class_name must be 1 to 63 characters");
    if (!readFields(reader, kTypeFields, type, file, error) ||
        !readVector3(reader, "inertia", type.inertia, 1, file, error) ||
        !readVector3(reader, "inertia_products", type.products, -1e9f, file, error) ||
        !readPosition(reader, "cog", type.centreOfGravity, file, error))
        return false;
    // The tensor must stay positive definite: each product below the
    // geometric mean of its two moments, with margin.
    const float* I = type.inertia;
    const float* P = type.products;
    // Scaled by its two moments, each product is at most 0.5 in size, so the two in any row add up
    // to no more than the diagonal's 1. With moments 1000 and 2000 about x and y the geometric
    // mean is about 1414, so an xy product of 700 passes and 710 fails.
    if (std::fabs(P[0]) > 0.5f * std::sqrt(I[0] * I[1]) || std::fabs(P[1]) > 0.5f * std::sqrt(I[1] * I[2]) ||
        std::fabs(P[2]) > 0.5f * std::sqrt(I[2] * I[0]))
        return fail(error, keyWhere(file, reader, "inertia_products") + ": inertia_products too large for the moments");
    // The default fuel counts as well: a file that sets fuel_capacity to 100 and leaves fuel out
    // still has 150 kg of fuel and is refused.
    if (type.fuel > type.fuelCapacity)
        return fail(error, keyWhere(file, reader, "fuel") + ": fuel exceeds fuel_capacity");
    if (const CFGVARIABLE* notches = reader.GetVar("flaps_notches"))
    {
        // The default notches 0 and 1 go first, so the list in the file replaces them instead of
        // adding to them.
        type.flapsNotches.clear();
        // Starting below 0 lets a first notch of 0 count as rising.
        float last = -1;
        for (int i = 0; i < notches->AllVals; ++i)
        {
            const float v = notches->apVal[i]->F;
            // Written as a negated comparison so that NaN is refused too. For 0, 0.4, 0.4 the
            // third value does not exceed the last one and fails.
            if (!(v > last) || v > 1 || i >= kMaxNotches)
                return fail(error, keyWhere(file, reader, "flaps_notches") +
                                       ": flaps_notches must rise within 0 .. 1 (at most 8)");
            type.flapsNotches.push_back(v);
            last = v;
        }
        // Also catches an empty list and a first notch between -1 and 0, which the loop lets
        // through.
        if (type.flapsNotches.empty() || type.flapsNotches.front() != 0)
            return fail(error, keyWhere(file, reader, "flaps_notches") + ": flaps_notches must start at 0");
    }
    // Items may be spread over several "item" variables, each with several values, so all
    // variables are walked by index. They are gathered before any block is read, so a contact may
    // name an item that stands further down in the file.
    for (int i = 0; i < reader.GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = reader.GetVar(i);
        if (strcasecmp(var->Name, "item") != 0)
            continue;
        for (int v = 0; v < var->AllVals; ++v)
            type.items.emplace_back(var->apVal[v]->Text);
    }
    if (type.items.size() > kMaxItems)
        return fail(error, file + ": more than 64 items");
    for (int b = 0; b < reader.GetAllBlocks(); ++b)
    {
        const CFGREADER& block = *reader.GetBlock(b);
        const std::string where = blockWhere(file, block);
        if (strcasecmp(block.GetName(), "engine") == 0)
        {
            SEngineSpec engine;
            engine.name = block.GetParam();
            // The word, the table fields and the position are joined by ||, so the first fault
            // stops the reading and its error text is not overwritten.
            if (!readChoice(block, "kind", "piston", ENGINE_PISTON, "jet", ENGINE_JET, engine.kind, where, error) ||
                !readFields(block, kEngineFields, engine, where, error) ||
                !readPosition(block, "position", engine.position, where, error))
                return false;
            // Needed after the ranges, since each speed alone can be valid: rpm_max = 500 with no
            // rpm_idle fails against the default idle of 600.
            if (engine.rpmIdle >= engine.rpmMax)
                return fail(error, where + ": rpm_idle must lie below rpm_max");
            engine.propPitchSwitchable = block.GetVarBoolean("prop_pitch_switchable", false);
            engine.radiatorsAutoAndHand = block.GetVarBoolean("radiators_auto_and_hand", false);
            engine.intakeManifoldInjector = block.GetVarBoolean("intake_manifold_injector", false);
            engine.rotary = block.GetVarBoolean("rotary", false);
            engine.blipSwitch = block.GetVarBoolean("blip_switch", false);
            if (!readChoice<int32_t>(block, "prop_rotation", "right", 1, "left", -1, engine.rotation, where, error) ||
                !readPropBlur(block, where, engine, error))
                return false;
            type.engines.push_back(engine);
        }
        else if (strcasecmp(block.GetName(), "wheel") == 0)
        {
            SWheelSpec wheel;
            wheel.name = block.GetParam();
            wheel.castor = block.GetVarBoolean("castor", false);
            wheel.retractable = block.GetVarBoolean("retractable", true);
            if (!readFields(block, kWheelFields, wheel, where, error) ||
                !readPosition(block, "position", wheel.position, where, error))
                return false;
            type.wheels.push_back(wheel);
        }
        else if (strcasecmp(block.GetName(), "contact") == 0)
        {
            SContactPointSpec contact;
            contact.name = block.GetParam();
            if (!readFields(block, kContactFields, contact, where, error) ||
                !readPosition(block, "position", contact.position, where, error) ||
                !readContactPart(block, type.items, contact, where, error))
                return false;
            type.contacts.push_back(contact);
        }
        else if (strcasecmp(block.GetName(), "siren") == 0)
        {
            SImpellerSpec siren;
            siren.name = block.GetParam();
            if (!readFields(block, kSirenFields, siren, where, error))
                return false;
            if (siren.blurLow >= siren.blurHigh)
                return fail(error, where + ": blur_low must lie below blur_high");
            type.sirens.push_back(siren);
        }
        else
            return fail(error, where + ": unknown block");
    }
    // The counts are checked once all blocks are read, so a fault inside a surplus block is
    // reported before the surplus itself.
    if (type.sirens.size() > kMaxSirens)
        return fail(error, file + ": at most 2 sirens");
    if (type.engines.size() > kMaxEngines || type.wheels.size() > kMaxWheels || type.contacts.size() > kMaxContacts)
        return fail(error, file + ": at most 4 engines, 8 wheels and 16 contact points");
    // The only write to out, reached when every check has passed.
    out = std::move(type);
    return true;
}

// The registry is built on the first call and is the same object for every caller after that.
CAeroplaneTypes& CAeroplaneTypes::instance()
{
    static CAeroplaneTypes types;
    return types;
}

// While the registry is empty each call tries the default folder again, so files put in place
// later are picked up without a restart. Types added through addType count as well and keep the
// folder from being read.
CAeroplaneTypes& CAeroplaneTypes::loaded()
{
    CAeroplaneTypes& types = instance();
    if (types.getTypesTotal() == 0)
    {
        // Copied before the read, because loadTypes overwrites the kept error. The comparison
        // below then stays quiet when the same failure repeats.
        const std::string before = types.m_sLoadError;
        std::string error;
        if (!types.loadTypes(kDefaultFolder, error) && error != before)
            CGPrintf("Aircraft types not loaded: %s\n", error.c_str());
    }
    return types;
}

// On success the kept error is emptied, while the caller's error string is left as it was passed.
bool CAeroplaneTypes::loadTypes(const char* folder, std::string& error)
{
    const bool read = readTypes(folder, error);
    m_sLoadError = read ? std::string() : error;
    return read;
}

bool CAeroplaneTypes::readTypes(const char* folder, std::string& error)
{
    // A null folder means the working directory.
    const std::string base = folder ? folder : ".";
    CFGREADER list((base + "/Planes.cfg").c_str(), true, true);
    if (list.HasError())
        return fail(error, list.GetError());
    // Types collect in a local list, so a fault in the last file leaves the registry as it was.
    std::vector<std::shared_ptr<const SAeroplaneType>> read;
    for (int i = 0; i < list.GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = list.GetVar(i);
        // Entries of another name, or without exactly one value, are passed over and take no type
        // number.
        if (strcasecmp(var->Name, "plane") != 0 || var->AllVals != 1)
            continue;
        const std::string path = base + "/" + var->apVal[0]->Text;
        std::string text;
        if (FILE* f = std::fopen(path.c_str(), "rb"))
        {
            char chunk[4096];
            size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
                text.append(chunk, n);
            std::fclose(f);
        }
        else
            return fail(error, path + ": cannot open file");
        SAeroplaneType type;
        if (!parseAeroplaneType(text.data(), text.size(), path.c_str(), type, error))
            return false;
        // Class names must differ by more than case, because getTypeNumber ignores case and would
        // never reach the second of two equal names.
        for (const std::shared_ptr<const SAeroplaneType>& other : read)
            if (strcasecmp(other->className.c_str(), type.className.c_str()) == 0)
                return fail(error, path + ": class_name " + type.className + " is listed twice");
        read.push_back(std::make_shared<const SAeroplaneType>(std::move(type)));
    }
    // Replaces the whole list, types from addType included, so numbers handed out earlier may now
    // stand for other types. Records still held through a shared pointer live on.
    m_Types = std::move(read);
    return true;
}

// Stores a copy of the record without checking its ranges. With three types present the new one
// gets number 4, which equals the new total.
int32_t CAeroplaneTypes::addType(const SAeroplaneType& type)
{
    if (getTypeNumber(type.className.c_str()) != 0)
        return 0;
    m_Types.push_back(std::make_shared<const SAeroplaneType>(type));
    return getTypesTotal();
}

int32_t CAeroplaneTypes::getTypeNumber(const char* className) const
{
    if (!className)
        return 0;
    // Position i in the list is type number i + 1, which leaves 0 free to mean not found.
    for (size_t i = 0; i < m_Types.size(); ++i)
        if (strcasecmp(m_Types[i]->className.c_str(), className) == 0)
            return static_cast<int32_t>(i + 1);
    return 0;
}

// The plain pointer holds no share in the record, so it may dangle after clear or a new load; use
// getSharedType to keep a record.
const SAeroplaneType* CAeroplaneTypes::getType(int32_t number) const
{
    const std::shared_ptr<const SAeroplaneType>* type = find(number);
    return type ? type->get() : nullptr;
}

std::shared_ptr<const SAeroplaneType> CAeroplaneTypes::getSharedType(int32_t number) const
{
    const std::shared_ptr<const SAeroplaneType>* type = find(number);
    return type ? *type : nullptr;
}

// Points at an element of m_Types, so the result must be used before the list changes; both
// callers do so at once.
const std::shared_ptr<const SAeroplaneType>* CAeroplaneTypes::find(int32_t number) const
{
    // With three types, 0 and 4 give null and 3 gives index 2. The test also keeps a negative
    // number from turning into a huge index in the cast.
    if (number < 1 || number > getTypesTotal())
        return nullptr;
    return &m_Types[static_cast<size_t>(number - 1)];
}
} // namespace Kestrin
