/*
 * Turns a parsed configuration tree into the content of a mission, or into a single fault text
 * that names a line. Three entry points at the end build or receive the tree and hand it to a
 * one-use parser, which reads the options block first, then the object blocks with their nested
 * groups, and last checks the references between objects. Keys are dispatched by trying a chain of
 * readers on each variable, and while this goes on the parser collects every index and every
 * reference with its line. References may point forward, so they can be checked only when all
 * objects exist. The parser fills a local content that reaches the caller only after a complete
 * success.
 */
#include "platform/math/Angles.h"
#include "platform/mission/MissionFile.h"
#include "platform/mission/MissionLogic.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <strings.h>

namespace MissionManagerSpace
{
namespace
{
// Compared with case, unlike the keys inside a block, and also quoted in the fault texts, so a
// change here changes both the accepted format and the messages.
constexpr const char* kOptionsBlock = "Mission";

// Key names match without regard to case, so "misobjid" and "MisObjID" are the same key. Both
// arguments must be real strings, since strcasecmp does not accept null.
bool sameName(const char* a, const char* b) { return ::strcasecmp(a, b) == 0; }

// One read of one file: the first fault is kept and ends the read.
class CMissionParse
{
public:
    // Stores references to both arguments, so the name and the content must outlive the parser. An
    // instance serves one run: the indexes and links it collects are not cleared for a second one.
    CMissionParse(const std::string& name, MissionContent& out) : m_sName(name), m_Out(out) {}

    // Reads in a fixed order: the checks of the top level, the options, the objects, then the
    // links. Returns false at the first fault, with the text in error(); the content may then be
    // half filled.
    bool run(const CFGREADER& file)
    {
        // A syntax fault of the reader already has its own text, so it is passed on without a name
        // and line in front. It comes first because the tree behind it may be incomplete.
        if (file.HasError())
            return failText(file.GetError());
        // The body returns on its first pass, so a single variable at the top level is enough to
        // end the read.
        for (int i = 0; i < file.GetAllVars(); ++i)
        {
            const CFGVARIABLE* var = file.GetVar(i);
            return fail(var->uSrcLine, "'" + std::string(var->Name) + "' outside a block; options go in the '" +
                                           kOptionsBlock + "' block");
        }
        // The options block is looked for among all top-level blocks, so it may stand after the
        // objects in the file and still be read before them.
        const CFGREADER* options = nullptr;
        for (int i = 0; i < file.GetAllBlocks(); ++i)
        {
            const CFGREADER* block = file.GetBlock(i);
            if (std::strcmp(block->GetName(), kOptionsBlock) != 0)
                continue;
            // The first block is kept as a pointer rather than a flag, so that the fault can name
            // both lines.
            if (options)
                return fail(block->GetSrcLine(), std::string("a second '") + kOptionsBlock + "' block (the first is at line " +
                                                     std::to_string(options->GetSrcLine()) + ")");
            options = block;
        }
        if (!options)
            return fail(1, std::string("no '") + kOptionsBlock + "' block");
        if (!readOptions(*options))
            return false;
        // A second pass over the same blocks: whatever is not the options block has to be an
        // object. The null group marks an object of the top level.
        for (int i = 0; i < file.GetAllBlocks(); ++i)
        {
            const CFGREADER* block = file.GetBlock(i);
            if (block != options && !readObject(*block, nullptr))
                return false;
        }
        // Runs after the last object because a reference may name an object that stands further
        // down in the file.
        return resolveLinks();
    }

    // Has a meaning after run() returned false; before that it is empty.
    const std::string& error() const { return m_sError; }

private:
    // Returns false in every case, so that a caller can store the fault and leave in one
    // statement: "return fail(...)". The first fault is kept because callers stop at once, not
    // because this method guards the text.
    bool failText(const std::string& text)
    {
        m_sError = text;
        return false;
    }
    // Builds texts of the form "name:12: what", with the line of the variable or block at fault.
    bool fail(int line, const std::string& what)
    {
        return failText(m_sName + ":" + std::to_string(line) + ": " + what);
    }

    // A whole decimal number from lo to hi.
    bool whole(const CFGVARIABLE* var, int index, int64_t lo, int64_t hi, int64_t& out)
    {
        // The index counts from 0 and the message from 1: a "Date" with two values fails at index
        // 2 with "needs 3 values".
        if (index >= var->AllVals)
            return fail(var->uSrcLine, "'" + std::string(var->Name) + "' needs " + std::to_string(index + 1) + " values");
        const SCFGValue* value = var->apVal[index];
        // strtoll sets errno on overflow but does not clear it on success, so an old value left
        // here would make a good number look bad.
        errno = 0;
        char* end = nullptr;
        const long long number = std::strtoll(value->Text, &end, 10);
        // Four things are refused together: a value the reader did not class as an integer, one
        // too large for 64 bits, one with text left after the digits, and one out of range. For a
        // month (1 to 12), 13 fails the last test, and the bounds themselves pass.
        if (value->Type != CFGVAL_INT || errno != 0 || *end != 0 || number < lo || number > hi)
            return fail(var->uSrcLine, "'" + std::string(var->Name) + "' value " + std::to_string(index + 1) +
                                           " is not a whole number from " + std::to_string(lo) + " to " +
                                           std::to_string(hi));
        // Written only on success, so a caller's default survives a failed read.
        out = number;
        return true;
    }
    // Lets callers read straight into a narrower field. The cast checks nothing itself: lo and hi
    // must lie within T. For an int16_t the callers pass 0 to 32767, so 40000 is refused before it
    // could wrap round.
    template <class T> bool whole(const CFGVARIABLE* var, int index, int64_t lo, int64_t hi, T& out)
    {
        int64_t number = 0;
        // The int64_t variable selects the plain overload above, which is preferred to the
        // template; with another type here the template would call itself.
        if (!whole(var, index, lo, hi, number))
            return false;
        out = static_cast<T>(number);
        return true;
    }
    bool real(const CFGVARIABLE* var, int index, double& out)
    {
        if (index >= var->AllVals)
            return fail(var->uSrcLine, "'" + std::string(var->Name) + "' needs " + std::to_string(index + 1) + " values");
        const SCFGValue* value = var->apVal[index];
        // Cleared for the same reason as in whole(): strtod reports a range error through errno
        // and leaves it alone otherwise.
        errno = 0;
        char* end = nullptr;
        const double number = std::strtod(value->Text, &end);
        // An integer is accepted as a real, so "5" and "5.0" both read. Infinity and not-a-number
        // are refused here, which lets later range checks use plain comparisons.
        if ((value->Type != CFGVAL_INT && value->Type != CFGVAL_FLOAT) || errno != 0 || *end != 0 ||
            !std::isfinite(number))
            return fail(var->uSrcLine, "'" + std::string(var->Name) + "' value " + std::to_string(index + 1) +
                                           " is not a finite number");
        out = number;
        return true;
    }
    // Reads the first three values and multiplies each by scale. On a fault the earlier elements
    // of out are already written, so callers must use the array only when this returns true.
    bool vector3(const CFGVARIABLE* var, double out[3], double scale)
    {
        for (int k = 0; k < 3; ++k)
        {
            if (!real(var, k, out[k]))
                return false;
            // Positions pass a scale of 1 and stay as written; orientations pass radians per
            // degree, so 180 in the file becomes about 3.1416.
            out[k] *= scale;
        }
        return true;
    }
    // Takes the first value whatever its type, so an unquoted number is kept as its text. Further
    // values are ignored, and an empty text counts as a value; keys that need more check it
    // themselves.
    bool text(const CFGVARIABLE* var, std::string& out)
    {
        if (var->AllVals < 1)
            return fail(var->uSrcLine, "'" + std::string(var->Name) + "' needs a value");
        out = var->apVal[0]->Text;
        return true;
    }
    // A finite number of at least 0 (a radius, a speed, a durability); the
    // fault names the key as the caller spells it.
    bool atLeastZero(const CFGVARIABLE* var, const char* key, double& out)
    {
        if (!real(var, 0, out))
            return false;
        // fail() returns false, so the expression is true for a good number and otherwise stores
        // the fault and gives false. Zero passes.
        return out >= 0 || fail(var->uSrcLine, "'" + std::string(key) + "' is below 0");
    }

    // Fills the description, season, countries, models and atmosphere. Keys may come in any order;
    // a repeated single-value key overwrites the earlier one, while "MultiplayerConfig", "Country"
    // and "Model" add to their lists.
    bool readOptions(const CFGREADER& block)
    {
        MissionDesc& desc = m_Out.desc;
        // Tells a mission that states its kind from one that leaves it out. The default kind is 0,
        // a valid one, so the field itself cannot show the difference.
        bool typed = false;
        for (int i = 0; i < block.GetAllVars(); ++i)
        {
            const CFGVARIABLE* var = block.GetVar(i);
            const char* name = var->Name;
            bool ok = true;
            if (sameName(name, "Version"))
            {
                // The number is checked and then dropped. The wide range lets a newer version get
                // through whole(), so that it is reported as newer rather than as out of range.
                int32_t version = 0;
                ok = whole(var, 0, 1, kMaxVersionRead, version);
                if (ok && version > MissionFileReader::kFormatVersion)
                    return fail(var->uSrcLine, "format version " + std::to_string(version) + " is newer than " +
                                                   std::to_string(MissionFileReader::kFormatVersion));
            }
            else if (sameName(name, "Type"))
            {
                // The range 0 to 4 has a hole: 3 passes whole() and has to be turned away
                // separately.
                ok = whole(var, 0, 0, 4, desc.type);
                if (ok && desc.type == 3)
                    return fail(var->uSrcLine, "'Type' 3 is no mission kind (0, 1, 2 or 4)");
                typed = ok;
            }
            else if (sameName(name, "Title"))
                ok = text(var, desc.title);
            else if (sameName(name, "Description"))
                ok = text(var, desc.description);
            else if (sameName(name, "PlayerConfig"))
                ok = text(var, desc.playerConfig);
            else if (sameName(name, "MultiplayerConfig"))
            {
                // Each value of the key becomes one entry, and a second such key adds to the same
                // list. With no values nothing is added and it is no fault.
                for (int k = 0; k < var->AllVals; ++k)
                    desc.multiplayerConfigs.emplace_back(var->apVal[k]->Text);
            }
            else if (sameName(name, "Map"))
                ok = text(var, desc.heightMap);
            else if (sameName(name, "Date"))
                ok = whole(var, 0, 1, 9999, desc.year) && whole(var, 1, 1, 12, desc.month) &&
                     whole(var, 2, 1, 31, desc.day);
            else if (sameName(name, "Time"))
                ok = whole(var, 0, 0, 23, desc.hour) && whole(var, 1, 0, 59, desc.minute) &&
                     whole(var, 2, 0, 59, desc.second);
            else if (sameName(name, "Season"))
            {
                // The text goes into the content before it is tested. That does no harm to the
                // caller, because a failed read discards the whole content. The comparison is with
                // case: "WI" is refused.
                ok = text(var, m_Out.seasonPrefix);
                const std::string& s = m_Out.seasonPrefix;
                if (ok && s != "wi" && s != "sp" && s != "su" && s != "au")
                    return fail(var->uSrcLine, "'Season' is '" + s + "', not one of wi, sp, su, au");
            }
            else if (sameName(name, "Country"))
            {
                // Two numbers are required, the country and its coalition. They are appended as a
                // pair in file order, and the limit is tested before the append, so the list can
                // reach kMaxCountries but not pass it.
                int16_t country = 0;
                int16_t coalition = 0;
                ok = whole(var, 0, 0, 32767, country) && whole(var, 1, 0, 4, coalition);
                if (ok && m_Out.countries.size() >= MissionFileReader::kMaxCountries)
                    return fail(var->uSrcLine, "more than " + std::to_string(MissionFileReader::kMaxCountries) +
                                                   " countries");
                if (ok)
                    m_Out.countries.emplace_back(country, coalition);
            }
            else if (sameName(name, "Model"))
            {
                // The count of values is tested before the second one is used below, because
                // apVal[1] is read directly without the check that text() makes for the first
                // value.
                MissionModel model;
                ok = whole(var, 0, 0, 255, model.kind);
                if (ok && var->AllVals < 2)
                    return fail(var->uSrcLine, "'Model' needs a kind and a file");
                if (ok && m_Out.models.size() >= MissionFileReader::kMaxModels)
                    return fail(var->uSrcLine, "more than " + std::to_string(MissionFileReader::kMaxModels) + " models");
                if (ok)
                {
                    model.fileName = var->apVal[1]->Text;
                    m_Out.models.push_back(std::move(model));
                }
            }
            // Other keys belong to later readers: an older one skips them.
            if (!ok)
                return false;
        }
        // Reported at the line of the block, since there is no variable to point to.
        if (!typed)
            return fail(block.GetSrcLine(), std::string("missing 'Type' in the '") + kOptionsBlock + "' block");
        // Inner blocks are read after the keys, whatever their place in the text. Those with
        // another name than "Atmosphere" are skipped without a fault, in the same way as unknown
        // keys.
        for (int i = 0; i < block.GetAllBlocks(); ++i)
        {
            const CFGREADER* inner = block.GetBlock(i);
            if (std::strcmp(inner->GetName(), "Atmosphere") == 0 && !readAtmosphere(*inner))
                return false;
        }
        return true;
    }

    // None of these keys is required: one that is absent leaves the default in place, and an
    // unknown one is skipped. "Wind" may be repeated, one key for each layer.
    bool readAtmosphere(const CFGREADER& block)
    {
        MAtmosphere& air = m_Out.atmosphere;
        for (int i = 0; i < block.GetAllVars(); ++i)
        {
            const CFGVARIABLE* var = block.GetVar(i);
            const char* name = var->Name;
            bool ok = true;
            if (sameName(name, "Precipitation"))
                ok = whole(var, 0, 0, 16, air.precipitationType) && whole(var, 1, 0, 100, air.precipitationLevel);
            else if (sameName(name, "Clouds"))
            {
                // Level and height are required, the configuration is optional: with two values
                // the cloudConfig already there is left as it is.
                ok = whole(var, 0, 0, 100000, air.cloudLevel) && whole(var, 1, 0, 100000, air.cloudHeight);
                if (ok && var->AllVals > 2)
                    air.cloudConfig = var->apVal[2]->Text;
            }
            else if (sameName(name, "SeaState"))
                ok = whole(var, 0, 0, 16, air.seaState);
            else if (sameName(name, "Wind"))
            {
                // The layer is built aside and added once all three numbers have read, so a faulty
                // key leaves no partial layer. Layers keep the order of the file and are not
                // sorted by height.
                MAtmosphere::SWindLayer layer{};
                ok = real(var, 0, layer.height) && real(var, 1, layer.direction) && real(var, 2, layer.speed);
                if (ok && air.windLayers.size() >= MissionFileReader::kMaxWindLayers)
                    return fail(var->uSrcLine, "more than " + std::to_string(MissionFileReader::kMaxWindLayers) +
                                                   " wind layers");
                if (ok)
                    air.windLayers.push_back(layer);
            }
            else if (sameName(name, "Turbulence"))
                ok = real(var, 0, air.turbulence);
            else if (sameName(name, "TempPressLevel"))
                ok = real(var, 0, air.tempPressLevel);
            else if (sameName(name, "Temperature"))
                ok = real(var, 0, air.temperature);
            else if (sameName(name, "Pressure"))
                ok = real(var, 0, air.pressure);
            else if (sameName(name, "Haze"))
                ok = real(var, 0, air.haze);
            if (!ok)
                return false;
        }
        return true;
    }

    // Reads one object block and, for a group, calls itself for each block inside. The group
    // argument is the one that directly holds this object, or null at the top level. Objects of
    // all depths go into one flat list, a group before its members; the nesting is kept as member
    // ids in the groups.
    bool readObject(const CFGREADER& block, MGroup* group)
    {
        const int line = block.GetSrcLine();
        const std::string kind = block.GetName();
        const ObjectType type = MissionStuff::getObjectTypeByName(kind);
        // An unknown class ends the read, while an unknown key does not: skipping an object would
        // leave references to it with no target.
        if (type == OT_INVALID)
            return fail(line, "unknown object class '" + kind + "'");
        // The list holds groups and nested objects too, so the limit covers the whole mission and
        // not one level of it.
        if (m_Out.objects.size() >= MissionFileReader::kMaxObjects)
            return fail(line, "more than " + std::to_string(MissionFileReader::kMaxObjects) + " objects");
        std::unique_ptr<MissionObject> object = MissionStuff::createObject(type);
        // Kept with the object so that its place in the file is still known once the parser is
        // gone.
        object->setSourceLine(line);
        // These two casts decide which shared keys the object accepts. A null result closes those
        // branches, and such a key is then tried by the class readers and skipped if they do not
        // know it either.
        auto* placed = dynamic_cast<CommonMissionObject*>(object.get());
        auto* logic = dynamic_cast<MCUObject*>(object.get());
        // Needed beside the id itself, to catch both a block without "Index" and one that has it
        // twice.
        bool indexed = false;
        for (int i = 0; i < block.GetAllVars(); ++i)
        {
            const CFGVARIABLE* var = block.GetVar(i);
            const char* name = var->Name;
            std::string value;
            // Stays true for a key that no branch knows, which is how unknown keys are skipped. If
            // text() fails in a condition such as that of "Name", the chain goes on to the later
            // branches; none of them takes that key, so ok stays false and the check at the end of
            // the loop stops the read.
            bool ok = true;
            if (sameName(name, "Index"))
            {
                int32_t id = 0;
                // Starts at 1 because 0 serves elsewhere as "no object", for instance as the
                // target of an event.
                ok = whole(var, 0, 1, INT32_MAX, id);
                if (ok && indexed)
                    return fail(var->uSrcLine, "a second 'Index' in '" + kind + "'");
                if (ok)
                {
                    auto [at, added] = m_IdLines.emplace(id, var->uSrcLine);
                    if (!added)
                        return fail(var->uSrcLine, "object index " + std::to_string(id) +
                                                       " is already used at line " + std::to_string(at->second));
                    // The setter does no check of its own as far as this code relies on it: range
                    // and uniqueness were settled just above.
                    object->setIdUnchecked(id);
                    indexed = true;
                }
            }
            else if (sameName(name, "Name") && (ok = text(var, value)))
                object->setName(value);
            else if (sameName(name, "Script") && (ok = text(var, value)))
                object->setScript(value);
            else if (sameName(name, "Position"))
            {
                // Filled by vector3() and handed on only on success, which is why it needs no
                // initial values.
                double position[3];
                ok = vector3(var, position, 1.0);
                if (ok)
                    object->setPosition(position);
            }
            else if (sameName(name, "Orientation"))
            {
                double angles[3];
                ok = vector3(var, angles, Math::kRadiansPerDegree);
                if (ok)
                    object->setOrientation(angles);
            }
            else if (placed && sameName(name, "Desc") && (ok = text(var, value)))
                placed->setDesc(value);
            else if (placed && sameName(name, "Model") && (ok = text(var, value)))
                placed->setModelFilename(value);
            else if (placed && sameName(name, "Skin") && (ok = text(var, value)))
                placed->setSkin(value);
            else if (placed && sameName(name, "Country"))
            {
                int16_t country = 0;
                ok = whole(var, 0, 0, 32767, country);
                if (ok)
                    placed->setCountry(country);
            }
            else if (readPlacedKey(var, object.get(), ok) || readEntityKey(var, object.get(), ok) ||
                     readScenarioKey(var, object.get(), ok))
            {
                // a key of the object's own class
            }
            else if (logic && sameName(name, "Enabled"))
            {
                int32_t enabled = 0;
                ok = whole(var, 0, 0, 1, enabled);
                if (ok)
                    logic->setEnabled(enabled != 0);
            }
            else if (logic && (sameName(name, "Objects") || sameName(name, "Targets")))
            {
                // The two keys differ only in the list that receives the ids, so they share the
                // loop. The key may be repeated, and each occurrence adds to its list.
                const bool targets = sameName(name, "Targets");
                for (int k = 0; ok && k < var->AllVals; ++k)
                {
                    int32_t id = 0;
                    ok = whole(var, k, 1, INT32_MAX, id);
                    // Objects and targets count together. With the limit at N, an object that has
                    // N - 1 links takes one more and the next is refused.
                    if (ok && logic->getObjectCount() + logic->getTargetCount() >=
                                  static_cast<int32_t>(MissionFileReader::kMaxLinks))
                        return fail(var->uSrcLine, "more than " + std::to_string(MissionFileReader::kMaxLinks) +
                                                       " links in one object");
                    if (ok)
                    {
                        // The id goes to the object unchecked, since its target may not have been
                        // read yet. The entry in m_Links carries the line and key that
                        // resolveLinks() needs to name the fault later.
                        targets ? logic->addTarget(id) : logic->addObject(id);
                        m_Links.push_back({id, var->uSrcLine, name});
                    }
                }
            }
            if (!ok)
                return false;
        }
        // The checks from here on need the whole block, because keys may come in any order. They
        // are reported at the line of the block itself.
        if (!indexed)
            return fail(line, "missing 'Index' in '" + kind + "'");
        if (MissionStuff::isPlacedType(type) && object->getScript().empty())
            return fail(line, "missing 'Script' in '" + kind + "' (the configuration of its game object)");
        // Zero means that the key was absent, as readEntityKey() accepts ids from 1 up. Without
        // this check the entity would reach the mission with no object behind it, since
        // resolveLinks() visits just those entities whose key was read.
        if (type == OT_MCU_TR_ENTITY && static_cast<const MCU_TR_Entity&>(*object).getMisObjID() == 0)
            return fail(line, "missing 'MisObjID' in '" + kind + "' (the placed object it stands for)");
        // Taken before the object is moved into the list, while the local pointer still holds it.
        // The address stays good afterwards: the list moves its owning pointers when it grows, not
        // the objects they own.
        auto* ownGroup = dynamic_cast<MGroup*>(object.get());
        // The group records the id, not a pointer, so the id has to be set by now; the check for a
        // missing "Index" above makes sure of it.
        if (group)
            group->addMember(object->getId());
        m_Out.objects.push_back(std::move(object));
        for (int i = 0; i < block.GetAllBlocks(); ++i)
        {
            const CFGREADER* inner = block.GetBlock(i);
            if (auto* airfield = dynamic_cast<MAirfield*>(m_Out.objects.back().get()))
            {
                if (!readAirfieldBlock(*inner, *airfield))
                    return false;
                continue;
            }
            if (!ownGroup)
                return fail(inner->GetSrcLine(), "'" + std::string(inner->GetName()) + "' inside '" + kind +
                                                     "'; only a 'Group' holds objects");
            // Depth first: the members of an inner group are all read before the next block of
            // this one.
            if (!readObject(*inner, ownGroup))
                return false;
        }
        return true;
    }

    // Strictly 0 or 1; words such as "true" are refused by whole(), as is 2.
    bool flag(const CFGVARIABLE* var, bool& out)
    {
        int32_t value = 0;
        if (!whole(var, 0, 0, 1, value))
            return false;
        out = value != 0;
        return true;
    }
    // A text of at most limit characters (a fixed field of the craft).
    bool shortText(const CFGVARIABLE* var, size_t limit, std::string& out)
    {
        if (!text(var, out))
            return false;
        // size() counts bytes, so a letter that takes several bytes in the text's encoding uses up
        // several of the limit. A text of exactly limit bytes passes.
        if (out.size() > limit)
            return fail(var->uSrcLine, "'" + std::string(var->Name) + "' is longer than " + std::to_string(limit) +
                                           " characters");
        return true;
    }

    // The keys of damageable statics, airfields and craft; true when the
    // key is one of them (ok then tells whether it read).
    bool readPlacedKey(const CFGVARIABLE* var, MissionObject* object, bool& ok)
    {
        // The return value and ok answer different questions. True with ok false means "my key,
        // but a bad value": readObject() then tries no other reader and stops. False with ok
        // untouched means "not my key" and lets the next reader try.
        const char* name = var->Name;
        // Damage settings and call signs are tested as interfaces of their own, so their keys work
        // for any class that has them, whatever branch below would take its other keys.
        auto* damage = dynamic_cast<MDamageSettings*>(object);
        auto* call = dynamic_cast<MCallSign*>(object);
        int32_t number = 0;
        if (damage && sameName(name, "DamageThreshold"))
        {
            bool threshold = false;
            if ((ok = flag(var, threshold)))
                damage->setDamageThreshold(threshold);
        }
        else if (damage && sameName(name, "DamageReport"))
        {
            if ((ok = whole(var, 0, 0, 100, number)))
                damage->setDamageReport(number);
        }
        else if (sameName(name, "Durability") && dynamic_cast<MDamageableStatic*>(object))
        {
            double durability = 0;
            if ((ok = atLeastZero(var, "Durability", durability)))
                dynamic_cast<MDamageableStatic*>(object)->setAverageDurability(static_cast<float>(durability));
        }
        else if (sameName(name, "DeleteAfterDeath") && dynamic_cast<MDamageableStatic*>(object))
        {
            bool remove = false;
            if ((ok = flag(var, remove)))
                dynamic_cast<MDamageableStatic*>(object)->setDeleteAfterDeath(remove);
        }
        else if (call && (sameName(name, "Callsign") || sameName(name, "Callnum")))
        {
            // The upper bound is the largest int16_t, so the narrowing inside whole() loses
            // nothing.
            int16_t value = 0;
            if ((ok = whole(var, 0, 0, 32767, value)))
                sameName(name, "Callsign") ? call->setCallSign(value) : call->setCallNum(value);
        }
        else if (auto* train = dynamic_cast<MTrain*>(object); train && sameName(name, "Carriage"))
        {
            std::string path;
            if (!(ok = text(var, path)))
                return true;
            // These two faults return false along with ok = false. The caller then tries its
            // remaining readers, but none of them knows "Carriage", so ok is still false when the
            // loop tests it and the read ends.
            if (path.empty())
                return ok = fail(var->uSrcLine, "'Carriage' is empty (the configuration of a car)");
            if (train->getCarriages().size() >= MissionFileReader::kMaxCarriages)
                return ok = fail(var->uSrcLine, "more than " + std::to_string(MissionFileReader::kMaxCarriages) +
                                                    " carriages in one train");
            // One key adds one car, so the cars stand in the order of the file and the same path
            // may be repeated.
            train->getCarriages().push_back(path);
        }
        else if (auto* vehicle = dynamic_cast<MVehicle*>(object); vehicle && readServicesKey(var, *vehicle, ok))
            return true;
        else if (auto* craft = dynamic_cast<MCraftObject*>(object))
            return readCraftKey(var, *craft, dynamic_cast<MPlane*>(object), ok);
        else if (auto* airfield = dynamic_cast<MAirfield*>(object))
            return readAirfieldKey(var, *airfield, ok);
        else if (auto* flagObject = dynamic_cast<MFlag*>(object))
            return readFlagKey(var, *flagObject, ok);
        else if (auto* area = dynamic_cast<MCU_TR_InfluenceArea*>(object))
        {
            if (sameName(name, "Country"))
            {
                // An influence area's other keys return false, so "Enabled", "Objects" and the
                // like still reach the shared branches of readObject().
                int16_t country = 0;
                if ((ok = whole(var, 0, 0, 32767, country)))
                    area->setCountry(country);
            }
            else if (sameName(name, "Boundary"))
            {
                // Each "Boundary" key adds one corner, so the order of the keys in the file is the
                // order of the points in the outline.
                double x = 0, z = 0;
                if ((ok = real(var, 0, x) && real(var, 1, z)))
                    area->addBoundaryPoint(x, z);
            }
            else
                return false;
        }
        else
            return false;
        return true;
    }

    // The capture settings of a flag; true when the key is one of them.
    bool readFlagKey(const CFGVARIABLE* var, MFlag& target, bool& ok)
    {
        const char* name = var->Name;
        double value = 0;
        int32_t number = 0;
        if (sameName(name, "StartHeight") || sameName(name, "SpeedFactor") || sameName(name, "BlockThreshold") ||
            sameName(name, "Radius"))
        {
            // One read serves all four numbers. A bad value returns true here, since the key was
            // recognised, and no setter is called.
            if (!(ok = real(var, 0, value)))
                return true;
            // A height outside 0 to 1 is pulled to the nearer end rather than refused: 1.4 is
            // stored as 1 and -0.2 as 0. The other three numbers are passed on as read.
            if (sameName(name, "StartHeight"))
                target.setStartHeight(static_cast<float>(std::clamp(value, 0.0, 1.0)));
            else if (sameName(name, "SpeedFactor"))
                target.setSpeedFactor(static_cast<float>(value));
            else if (sameName(name, "BlockThreshold"))
                target.setBlockThreshold(static_cast<float>(value));
            else
                target.setRadius(value);
        }
        else if (sameName(name, "FlagType"))
        {
            if ((ok = whole(var, 0, 0, 2, number)))
                target.setFlagType(number);
        }
        else if (sameName(name, "CountPlanes") || sameName(name, "CountVehicles"))
        {
            bool on = false;
            if ((ok = flag(var, on)))
                sameName(name, "CountPlanes") ? target.setCountPlanes(on) : target.setCountVehicles(on);
        }
        else
            return false;
        return true;
    }

    // The services an airfield or a vehicle offers friendlies; true when
    // the key is one of them.
    bool readServicesKey(const CFGVARIABLE* var, MServices& services, bool& ok)
    {
        using TTime = void (MServices::*)(float);
        // Each row joins a key to the setter it calls, so a new switch needs one more row and no
        // new branch. The setters are those of MServices itself, which lets airfields and vehicles
        // share the table.
        static const std::pair<const char*, void (MServices::*)(bool)> kFlags[] = {
            {"RearmFriendlies", &MServices::setRearmFriendlies},   {"RefuelFriendlies", &MServices::setRefuelFriendlies},
            {"RehealFriendlies", &MServices::setRehealFriendlies}, {"RepairFriendlies", &MServices::setRepairFriendlies},
        };
        // The map is walked from end to end and not searched with find(), because find() compares
        // with case and would miss "repairtime".
        static const std::map<std::string, TTime> times = {
            {"RepairTime", &MServices::setRepairTime},
            {"RehealTime", &MServices::setRehealTime},
            {"RearmTime", &MServices::setRearmTime},
            {"RefuelTime", &MServices::setRefuelTime},
        };
        // The table argument selects the template overload for tables, not the reader of a flag
        // object's capture settings, which has the same name but three parameters.
        if (readFlagKey(var, services, kFlags, ok))
            return true;
        for (const auto& [key, setter] : times)
            if (sameName(var->Name, key.c_str()))
            {
                // Read as a double and narrowed to float for the setter; whole and fractional
                // numbers are both accepted.
                double value = 0;
                if ((ok = real(var, 0, value)))
                    (services.*setter)(static_cast<float>(value));
                return true;
            }
        if (!sameName(var->Name, "MaintenanceRadius"))
            return false;
        // This one is a whole number: 250 reads, while 250.5 is a fault.
        int32_t radius = 0;
        if ((ok = whole(var, 0, 0, INT32_MAX, radius)))
            services.setMaintenanceRadius(radius);
        return true;
    }

    // The settings of an airfield; true when the key is one of them.
    bool readAirfieldKey(const CFGVARIABLE* var, MAirfield& airfield, bool& ok)
    {
        static const std::pair<const char*, void (MAirfield::*)(bool)> kFlags[] = {
            {"Hydrodrome", &MAirfield::setHydrodrome},
            {"ReturnPlanes", &MAirfield::setReturnPlanes},
        };
        // The airfield's own switches come first, then the services it shares with vehicles. The
        // second reader runs only if the first did not know the key, so a bad value found by the
        // first is not looked at again.
        return readFlagKey(var, airfield, kFlags, ok) || readServicesKey(var, airfield, ok);
    }

    // An airfield's "Chart" (its points) or one of its "Plane" entries.
    bool readAirfieldBlock(const CFGREADER& block, MAirfield& airfield)
    {
        // Block names are compared with case here, as for object classes, while the keys inside
        // are not.
        const std::string kind = block.GetName();
        if (kind == "Chart")
        {
            for (int i = 0; i < block.GetAllVars(); ++i)
            {
                const CFGVARIABLE* var = block.GetVar(i);
                // Other keys in a chart are skipped without a fault.
                if (!sameName(var->Name, "Point"))
                    continue;
                MAirfield::VPPPoint point;
                // Type, x and y are required. The fourth value is read only if it is there, so a
                // three-value point keeps the z that a new VPPPoint starts with. The fault text
                // was stored by whichever read failed.
                if (!whole(var, 0, 0, 255, point.type) || !real(var, 1, point.x) || !real(var, 2, point.y) ||
                    (var->AllVals > 3 && !real(var, 3, point.z)))
                    return false;
                airfield.addVPP(point);
            }
            return true;
        }
        // Unlike an unknown key, an unknown block inside an airfield is a fault, as the block
        // might hold objects that would otherwise vanish silently.
        if (kind != "Plane" && kind != "Vehicle")
            return fail(block.GetSrcLine(),
                        "'" + kind + "' inside 'Airfield'; only 'Chart', 'Plane' and 'Vehicle' go there");
        // Both kinds of block fill the same description and go into the same list of the airfield;
        // the type given here is what tells them apart.
        PlaneDesc plane(kind == "Plane" ? OT_PLANE : OT_VEHICLE);
        using TInt = int32_t PlaneDesc::*;
        using TByte = uint8_t PlaneDesc::*;
        using TText = std::string PlaneDesc::*;
        // The three tables hold pointers to members, one table for each field type, because
        // whole() and text() write straight into the field. A key must stand in the table of its
        // field's type.
        static const std::map<std::string, TInt> ints = {
            {"SetIndex", &PlaneDesc::SetIndex},   {"Number", &PlaneDesc::Number},       {"AILevel", &PlaneDesc::AILevel},
            {"StartInAir", &PlaneDesc::StartInAir}, {"PayloadId", &PlaneDesc::PayloadId}, {"WMMask", &PlaneDesc::WMMask},
            {"RouteTime", &PlaneDesc::RouteTime}, {"RenewTime", &PlaneDesc::RenewTime}, {"Spotter", &PlaneDesc::Spotter},
            {"BeaconChannel", &PlaneDesc::BeaconChannel},
        };
        static const std::map<std::string, TByte> flags = {
            {"Engageable", &PlaneDesc::Engageable},       {"Vulnerable", &PlaneDesc::Vulnerable},
            {"LimitAmmo", &PlaneDesc::LimitAmmo},         {"AIRTBDecision", &PlaneDesc::AIRTBDecision},
            {"Renewable", &PlaneDesc::Renewable},
        };
        static const std::map<std::string, TText> texts = {
            {"Script", &PlaneDesc::Script},     {"Name", &PlaneDesc::Name},       {"Skin", &PlaneDesc::Skin},
            {"TCode", &PlaneDesc::TCode},       {"TCodeColor", &PlaneDesc::TCodeColor}, {"AvMods", &PlaneDesc::AvMods},
            {"AvSkins", &PlaneDesc::AvSkins}, {"AvPayloads", &PlaneDesc::AvPayloads}, {"Model", &PlaneDesc::Model},
        };
        for (int i = 0; i < block.GetAllVars(); ++i)
        {
            const CFGVARIABLE* var = block.GetVar(i);
            const std::string name = var->Name;
            bool ok = true;
            // Compares in a loop for the same reason as the service times: a lookup in the map
            // would be sensitive to case. The returned pointer stays good because the tables are
            // static.
            auto match = [&](const auto& table) {
                for (const auto& entry : table)
                    if (sameName(name.c_str(), entry.first.c_str()))
                        return &entry;
                // The cast gives the null the same type as &entry, which the lambda needs for its
                // two returns to agree on one result type.
                return static_cast<decltype(&*table.begin())>(nullptr);
            };
            // The tables are tried in turn, and a null falls through to the next. A key found in
            // none of them leaves ok true and is skipped. Flags pass through the range 0 to 1
            // although they are stored as uint8_t.
            if (const auto* entry = match(ints))
                ok = whole(var, 0, INT32_MIN, INT32_MAX, plane.*(entry->second));
            else if (const auto* entry = match(flags))
                ok = whole(var, 0, 0, 1, plane.*(entry->second));
            else if (const auto* entry = match(texts))
                ok = text(var, plane.*(entry->second));
            else if (sameName(name.c_str(), "Callsign") || sameName(name.c_str(), "Callnum"))
                ok = whole(var, 0, 0, 255, sameName(name.c_str(), "Callsign") ? plane.Callsign : plane.Callnum);
            else if (sameName(name.c_str(), "Fuel") || sameName(name.c_str(), "Altitude"))
            {
                // Both keys are real numbers but are stored differently, "Fuel" as a float and
                // "Altitude" as a double, so they cannot share a table of members.
                double value = 0;
                ok = real(var, 0, value);
                if (sameName(name.c_str(), "Fuel"))
                    plane.Fuel = static_cast<float>(value);
                else
                    plane.Altitude = value;
            }
            if (!ok)
                return false;
        }
        // Tested after the loop, since the key may stand anywhere in the block. An empty text
        // counts as missing.
        if (plane.Script.empty())
            return fail(block.GetSrcLine(), "missing 'Script' in '" + kind + "' (the configuration of the aircraft)");
        airfield.addPlane(plane);
        return true;
    }

    // A key of a table of flags (0 or 1), or of whole numbers with their
    // ranges: the value goes to the object through the key's setter. True
    // when the key is one of the table's.
    template <class T, size_t N>
    bool readFlagKey(const CFGVARIABLE* var, T& object, const std::pair<const char*, void (T::*)(bool)> (&table)[N],
                     bool& ok)
    {
        // The table is taken by reference to an array, so its length N is deduced and a new row
        // needs no count to be changed. T must be the same for the object and the setters, which
        // is why a base class and a derived one each need a table of their own.
        for (const auto& [key, setter] : table)
            if (sameName(var->Name, key))
            {
                // On a bad value the setter is not called, but the key still counts as found.
                bool on = false;
                if ((ok = flag(var, on)))
                    (object.*setter)(on);
                return true;
            }
        return false;
    }
    // A row of a table for readWholeKey(). Both bounds are included and must fit into int32_t, the
    // type the number is read into and handed to the setter as.
    template <class T> struct SWholeKey
    {
        const char* key;
        int64_t lo, hi;
        void (T::*setter)(int32_t);
    };
    template <class T, size_t N>
    bool readWholeKey(const CFGVARIABLE* var, T& object, const SWholeKey<T> (&table)[N], bool& ok)
    {
        for (const SWholeKey<T>& entry : table)
            if (sameName(var->Name, entry.key))
            {
                // The row's own range is what the fault text names. With "NumberInFormation" from
                // -1 to 127, the value 128 is refused with both bounds in the message.
                int32_t number = 0;
                if ((ok = whole(var, 0, entry.lo, entry.hi, number)))
                    (object.*entry.setter)(number);
                return true;
            }
        return false;
    }

    // Reads the keys common to all craft, then those for planes. The plane argument is the same
    // object as craft, or null if it is no plane; keys such as "RouteTime" then count as unknown
    // and are skipped.
    bool readCraftKey(const CFGVARIABLE* var, MCraftObject& craft, MPlane* plane, bool& ok)
    {
        static const SWholeKey<MCraftObject> kWholes[] = {
            {"AILevel", 0, 255, &MCraftObject::setAILevel},
            {"NumberInFormation", -1, 127, &MCraftObject::setNumberInFormation},
            {"Spotter", -1, INT32_MAX, &MCraftObject::setSpotter},
            {"BeaconChannel", 0, 255, &MCraftObject::setBeaconChannel},
            {"PayloadId", 0, 127, &MCraftObject::setPayloadId},
        };
        static const std::pair<const char*, void (MCraftObject::*)(bool)> kFlags[] = {
            {"CoopStart", &MCraftObject::setCoopStart},     {"Vulnerable", &MCraftObject::setVulnerable},
            {"Engageable", &MCraftObject::setEngageable},   {"LimitAmmo", &MCraftObject::setLimitAmmo},
            {"DeleteAfterDeath", &MCraftObject::setDeleteAfterDeath},
        };
        // At most one table handles the key: the || stops at the first that knows it, so ok
        // belongs to that one.
        if (readWholeKey(var, craft, kWholes, ok) || readFlagKey(var, craft, kFlags, ok))
            return true;
        const char* name = var->Name;
        bool boolean = false;
        int32_t number = 0;
        if (sameName(name, "WMMask"))
        {
            // Unsigned, so that all 32 bits can be set: 4294967295 is accepted, which an int32_t
            // could not hold.
            uint32_t mask = 0;
            if ((ok = whole(var, 0, 0, UINT32_MAX, mask)))
                craft.setWMMask(mask);
        }
        else if (sameName(name, "Fuel"))
        {
            double fuel = 0;
            ok = real(var, 0, fuel);
            // The bounds pass: 0 and 1 are both accepted, 1.2 is refused. The "1" in the message
            // is the position of the value, not the number that was read.
            if (ok && (fuel < 0 || fuel > 1))
                ok = fail(var->uSrcLine, "'Fuel' value 1 is not from 0 to 1");
            if (ok)
                craft.setFuel(fuel);
        }
        else if (sameName(name, "TCode") || sameName(name, "TCodeColor"))
        {
            // Both codes share one limit and one reader; the setter is chosen only after the text
            // has passed.
            std::string value;
            if ((ok = shortText(var, kMaxCodeText, value)))
                sameName(name, "TCode") ? craft.setTCode(value) : craft.setTCodeColor(value);
        }
        else if (plane && sameName(name, "StartInAir"))
        {
            if ((ok = whole(var, 0, 0, 2, number)))
                plane->setStartInAir(number);
        }
        else if (plane && sameName(name, "RouteTime"))
        {
            if ((ok = whole(var, 0, 0, INT32_MAX, number)))
                plane->setRouteTime(number);
        }
        else if (plane && sameName(name, "AiRTBDecision"))
        {
            // The flag is read into a local first, so the plane keeps its default if the value is
            // bad.
            if ((ok = flag(var, boolean)))
                plane->setAiRTBDecision(boolean);
        }
        else
            return false;
        return true;
    }

    bool readEntityKey(const CFGVARIABLE* var, MissionObject* object, bool& ok)
    {
        auto* entity = dynamic_cast<MCU_TR_Entity*>(object);
        if (!entity || !sameName(var->Name, "MisObjID"))
            return false;
        int32_t id = 0;
        if ((ok = whole(var, 0, 1, INT32_MAX, id)))
        {
            // The id is noted twice for two checks: m_Links has it tested for existence like any
            // reference, and m_Entities has it tested for being a placed object and then joined to
            // its entity.
            entity->setMisObjID(id);
            m_Entities.push_back({entity, var->uSrcLine});
            m_Links.push_back({id, var->uSrcLine, var->Name});
        }
        return true;
    }

    // The keys of the scenario's own logic: an entity's events, a timer's
    // time, a command's kind and argument. True when the key is one of them.
    bool readScenarioKey(const CFGVARIABLE* var, MissionObject* object, bool& ok)
    {
        // The order of the tests matters. Some classes hand every key to their own reader and
        // return its answer, so a test placed below them is not reached for such an object; keys
        // shared by several classes therefore stand above.
        const char* name = var->Name;
        if (auto* entity = dynamic_cast<MCU_TR_Entity*>(object); entity && sameName(name, "OnEvent"))
        {
            int32_t kind = 0, target = 0;
            // Target 0: an event that fires nothing (one a builder left unfinished).
            if ((ok = whole(var, 0, 0, kMaxScenarioKind, kind) && whole(var, 1, 0, INT32_MAX, target)))
            {
                // Events share the limit with the two link lists of the same object, so the sum of
                // all three is tested before another is added.
                if (entity->getEvents().size() + entity->getObjectCount() + entity->getTargetCount() >=
                    MissionFileReader::kMaxLinks)
                    return ok = fail(var->uSrcLine, "more than " + std::to_string(MissionFileReader::kMaxLinks) +
                                                        " links in one object");
                entity->addEvent(kind, target);
                // A zero target stays in the event but makes no link; resolveLinks() would look
                // for an object 0, which cannot exist, and refuse the mission.
                if (target != 0)
                    m_Links.push_back({target, var->uSrcLine, name});
            }
            return true;
        }
        if (auto* entity = dynamic_cast<MCU_TR_Entity*>(object); entity && sameName(name, "OnReport"))
        {
            int32_t kind = 0, command = 0, target = 0;
            if ((ok = whole(var, 0, 0, INT32_MAX, kind) && whole(var, 1, 0, INT32_MAX, command) &&
                      whole(var, 2, 0, INT32_MAX, target)))
            {
                // Reports have a count of their own and are not added to the other links of the
                // entity.
                if (entity->getOnReports().getReports().size() >= MissionFileReader::kMaxLinks)
                    return ok = fail(var->uSrcLine, "more than " + std::to_string(MissionFileReader::kMaxLinks) +
                                                        " reports in one object");
                entity->getOnReports().addNew(kind, command, target);
                // Command and target are both references, and either may be 0 for none. A report
                // with command 12 and target 0 leaves one link to check, not two.
                for (int32_t id : {command, target})
                    if (id != 0)
                        m_Links.push_back({id, var->uSrcLine, name});
            }
            return true;
        }
        if (auto* timer = dynamic_cast<MCU_Timer*>(object); timer && sameName(name, "Random"))
        {
            int32_t percent = 0;
            // The range is that of a uint8_t, so the cast to it keeps the number as it is.
            if ((ok = whole(var, 0, 0, 255, percent)))
                timer->setRandom(static_cast<uint8_t>(percent));
            return true;
        }
        if (CoalitionVector* coalitions = coalitionsOf(object); coalitions && sameName(name, "Coalitions"))
        {
            // Reads at most 256 values, as many as there are different coalitions from 0 to 255;
            // further ones are not looked at. The loop stops at the first bad value, and those
            // before it have already been added.
            for (int k = 0; ok && k < var->AllVals && k < 256; ++k)
            {
                int32_t coalition = 0;
                if ((ok = whole(var, k, 0, 255, coalition)))
                    coalitions->addCoalition(coalition);
            }
            return true;
        }
        // Its answer is final for a complex trigger. A key it does not know returns false, and
        // readObject() then tries the keys common to all logic objects.
        if (auto* trigger = dynamic_cast<MCU_TR_ComplexTrigger*>(object))
            return readComplexTriggerKey(var, *trigger, ok);
        if (auto* poi = dynamic_cast<MCU_TR_AI_Poi*>(object))
            return readPoiKey(var, *poi, ok);
        if (auto* timer = dynamic_cast<MCU_Timer*>(object); timer && sameName(name, "Time"))
        {
            double seconds = 0;
            // The read stands first in the condition, so the range is not tested after a failed
            // read and the first fault text is not overwritten. The bound is spelled out in the
            // message, so it has to be changed together with kMaxTimerSeconds.
            if ((ok = real(var, 0, seconds)) && (seconds < 0 || seconds > kMaxTimerSeconds))
                ok = fail(var->uSrcLine, "'Time' is not from 0 to 1000000000 seconds");
            if (ok)
                timer->setTime(seconds);
            return true;
        }
        if (auto* waypoint = dynamic_cast<MCU_Waypoint*>(object))
            return readWaypointKey(var, *waypoint, ok);
        if (auto* formation = dynamic_cast<MCU_CMD_Formation*>(object))
            return readFormationKey(var, *formation, ok);
        // Only this one key is taken here; with another key a take-off command goes on to the
        // tests below, whereas formations and area attacks return from their own readers.
        if (auto* takeOff = dynamic_cast<MCU_CMD_TakeOff*>(object); takeOff && sameName(name, "NoTaxiTakeoff"))
        {
            int32_t number = 0;
            if ((ok = whole(var, 0, 0, 1, number)))
                takeOff->setNoTaxiTakeoff(number);
            return true;
        }
        if (auto* attack = dynamic_cast<MCU_CMD_AttackArea*>(object))
            return readAttackAreaKey(var, *attack, ok);
        if (auto* command = dynamic_cast<MCU_Command*>(object))
        {
            // "Argument" may be any int32_t, negative ones included, while the kind is held to the
            // scenario message kinds.
            static const SWholeKey<MCU_Command> kWholes[] = {
                {"Command", 0, kMaxScenarioKind, &MCU_Command::setCommand},
                {"Argument", INT32_MIN, INT32_MAX, &MCU_Command::setArgument},
            };
            return readWholeKey(var, *command, kWholes, ok);
        }
        return false;
    }

    // An area attack's targets (air, ground area, ground targets), its
    // radius (metres), its time (seconds, 0 without limit) and priority;
    // true when the key is one of them.
    bool readAttackAreaKey(const CFGVARIABLE* var, MCU_CMD_AttackArea& attack, bool& ok)
    {
        const char* name = var->Name;
        static const std::pair<const char*, void (MCU_CMD_AttackArea::*)(bool)> kFlags[] = {
            {"AttackAir", &MCU_CMD_AttackArea::setAttackAir},
            {"AttackGround", &MCU_CMD_AttackArea::setAttackGround},
            {"AttackGTargets", &MCU_CMD_AttackArea::setAttackGroundTargets},
        };
        // The three switches are tried first; what remains are the numbers, which need different
        // types.
        if (readFlagKey(var, attack, kFlags, ok))
            return true;
        uint32_t number = 0;
        double metres = 0;
        if (sameName(name, "AttackArea"))
        {
            // Written as a real number of at least 0, while "Time" and "Priority" below are whole
            // and unsigned, so a time of 1.5 is refused.
            if ((ok = atLeastZero(var, "AttackArea", metres)))
                attack.setArea(metres);
            return true;
        }
        if (sameName(name, "Time") || sameName(name, "Priority"))
        {
            if ((ok = whole(var, 0, 0, UINT32_MAX, number)))
                (sameName(name, "Time") ? attack.setTime(number) : attack.setPriority(number));
            return true;
        }
        return false;
    }

    // A waypoint's area (its arrival radius, metres), speed (km/h) and
    // priority; true when the key is one of them.
    bool readWaypointKey(const CFGVARIABLE* var, MCU_Waypoint& waypoint, bool& ok)
    {
        const char* name = var->Name;
        if (sameName(name, "Priority"))
        {
            // Unsigned over the full 32 bits, so a negative priority is a fault.
            uint32_t priority = 0;
            if ((ok = whole(var, 0, 0, UINT32_MAX, priority)))
                waypoint.setPriority(priority);
            return true;
        }
        // Leaves early for foreign keys, so that from here on the key is known to be one of two
        // and both can share the read.
        if (!sameName(name, "Area") && !sameName(name, "Speed"))
            return false;
        double value = 0;
        // Passes the name as the file spells it, so a fault about "SPEED" quotes "SPEED".
        ok = atLeastZero(var, name, value);
        if (ok && sameName(name, "Area"))
            waypoint.setArea(value);
        else if (ok)
            waypoint.setSpeed(value);
        return true;
    }

    // A formation command's order and density; true when the key is one of them.
    bool readFormationKey(const CFGVARIABLE* var, MCU_CMD_Formation& formation, bool& ok)
    {
        // Both bounds of a row are accepted: a density of 2 is stored, 3 is a fault.
        static const SWholeKey<MCU_CMD_Formation> kWholes[] = {
            {"FormationType", 0, 255, &MCU_CMD_Formation::setFormationType},
            {"FormationDensity", 0, 2, &MCU_CMD_Formation::setFormationDensity},
        };
        return readWholeKey(var, formation, kWholes, ok);
    }

    // The coalitions that see a subtitle, an icon or a camera operator.
    static CoalitionVector* coalitionsOf(MissionObject* object)
    {
        // The pointer leads into the object itself, so coalitions added through it are stored
        // there. Null for all other classes, which makes the caller leave the key "Coalitions"
        // alone.
        if (auto* subtitle = dynamic_cast<MCU_TR_Subtitle*>(object))
            return &subtitle->getCoalitions();
        if (auto* icon = dynamic_cast<MCU_Icon*>(object))
            return &icon->getCoalitions();
        if (auto* camera = dynamic_cast<MCU_TR_CameraOperator*>(object))
            return &camera->getCoalitions();
        return nullptr;
    }

    // The zone, filters and events of a complex trigger; true when the key
    // is one of them.
    bool readComplexTriggerKey(const CFGVARIABLE* var, MCU_TR_ComplexTrigger& trigger, bool& ok)
    {
        const char* name = var->Name;
        static const std::pair<const char*, void (MCU_TR_ComplexTrigger::*)(bool)> kFlags[] = {
            {"Cylinder", &MCU_TR_ComplexTrigger::setCylinder},
            {"CheckVehicles", &MCU_TR_ComplexTrigger::setCheckVehicles},
            {"CheckPlanes", &MCU_TR_ComplexTrigger::setCheckPlanes},
        };
        bool on = false;
        if (sameName(name, "OnEvent"))
        {
            // Unlike an entity's event, this one needs a real target: the range starts at 1, so
            // each event that reads also leaves a link to check.
            int32_t code = 0, target = 0;
            if ((ok = whole(var, 0, 0, kMaxScenarioKind, code) && whole(var, 1, 1, INT32_MAX, target)))
            {
                if (trigger.getEvents().size() + trigger.getObjectCount() + trigger.getTargetCount() >=
                    MissionFileReader::kMaxLinks)
                    return ok = fail(var->uSrcLine, "more than " + std::to_string(MissionFileReader::kMaxLinks) +
                                                        " links in one object");
                trigger.addEvent(code, target);
                m_Links.push_back({target, var->uSrcLine, name});
            }
            return true;
        }
        // The position of a name in the table is its bit in the filter, so the order of
        // kEventsFilterNames must not change by itself, and this bound must not exceed its length.
        for (int32_t bit = 0; bit < 21; ++bit)
            if (sameName(name, MCU_TR_ComplexTrigger::kEventsFilterNames[bit]))
            {
                if ((ok = flag(var, on)))
                {
                    // One key changes one bit and leaves the rest. For the third name the bit is 2
                    // and the mask 4: a filter of 1 becomes 5 when switched on and goes back to 1
                    // when switched off. Events without a key keep their default.
                    const uint32_t mask = 1u << bit;
                    trigger.setEventsFilter(on ? trigger.getEventsFilter() | mask : trigger.getEventsFilter() & ~mask);
                }
                return true;
            }
        std::string value;
        if (sameName(name, "Radius"))
        {
            double radius = 0;
            if ((ok = atLeastZero(var, "Radius", radius)))
                trigger.setRadius(radius);
        }
        else if (readFlagKey(var, trigger, kFlags, ok))
            return true;
        else if (sameName(name, "Country"))
        {
            // One key may list several countries, and repeated keys add to the same list. The loop
            // ends at the first bad value.
            int32_t country = 0;
            for (int k = 0; ok && k < var->AllVals; ++k)
                if ((ok = whole(var, k, 0, 32767, country)))
                    trigger.addCountry(country);
        }
        else if (sameName(name, "ObjectScript") || sameName(name, "ObjectName"))
        {
            // Each key adds one entry to its list, so several scripts or names take several keys.
            if ((ok = text(var, value)))
                sameName(name, "ObjectScript") ? trigger.addObjectScript(value) : trigger.addObjectName(value);
        }
        else
            return false;
        return true;
    }

    // The settings of an AI point of interest; true when the key is one of them.
    bool readPoiKey(const CFGVARIABLE* var, MCU_TR_AI_Poi& poi, bool& ok)
    {
        const char* name = var->Name;
        static const std::pair<const char*, void (MCU_TR_AI_Poi::*)(bool)> kFlags[] = {
            {"AttractVehicles", &MCU_TR_AI_Poi::setAttractVehicles},
            {"AttractPlanes", &MCU_TR_AI_Poi::setAttractPlanes},
            {"AttackGround", &MCU_TR_AI_Poi::setAttackGround},
            {"AttackAir", &MCU_TR_AI_Poi::setAttackAir},
            {"AttackGroundTargets", &MCU_TR_AI_Poi::setAttackGroundTargets},
        };
        // Handles the switches, including two named like those of an area attack; the tables are
        // separate because the setters belong to different classes.
        if (readFlagKey(var, poi, kFlags, ok))
            return true;
        if (sameName(name, "Country"))
        {
            int16_t country = 0;
            if ((ok = whole(var, 0, 0, 32767, country)))
                poi.setCountry(country);
        }
        else if (sameName(name, "Priority"))
        {
            uint32_t priority = 0;
            if ((ok = whole(var, 0, 0, UINT32_MAX, priority)))
                poi.setPriority(priority);
        }
        else if (sameName(name, "POIType"))
        {
            // The number is cast to the enumeration without a test against its named values: any
            // number from 0 up is stored.
            int32_t type = 0;
            if ((ok = whole(var, 0, 0, INT32_MAX, type)))
                poi.setPOIType(static_cast<AIPOI_TYPE>(type));
        }
        else if (sameName(name, "Radius"))
        {
            double radius = 0;
            if ((ok = atLeastZero(var, "Radius", radius)))
                poi.setRadius(radius);
        }
        else
            return false;
        return true;
    }

    // Works in two passes: first every noted id must belong to some object, then each entity is
    // joined to the object it stands for. Groups need no check here, as their members were added
    // from objects already read.
    bool resolveLinks()
    {
        // m_IdLines holds the index of every object read, so it serves as the list of known ids.
        // An object may refer to itself, and the first missing id in reading order is the one
        // reported.
        for (const SLink& link : m_Links)
            if (!m_IdLines.count(link.id))
                return fail(link.line, "'" + link.key + "' names object " + std::to_string(link.id) +
                                           ", which the mission does not have");
        // Ids are unique by now, so no entry replaces another.
        std::map<int32_t, MissionObject*> byId;
        for (const auto& object : m_Out.objects)
            byId[object->getId()] = object.get();
        // Each entity stands for one placed object, and each placed object
        // has at most one entity.
        std::map<int32_t, int> taken;
        for (const SEntityLink& link : m_Entities)
        {
            // The id was noted in m_Links as well, so the pass above has proved that it exists and
            // the lookup below does not add an empty entry. The cast then sorts out groups and
            // logic objects, which exist but are not placed.
            const int32_t id = link.entity->getMisObjID();
            auto* placed = dynamic_cast<CommonMissionObject*>(byId[id]);
            if (!placed)
                return fail(link.line, "'MisObjID' names object " + std::to_string(id) + ", which is no placed object");
            // Keyed by the placed object's id, with the line of the entity that took it first. It
            // also catches an entity that carries "MisObjID" twice, because both entries then read
            // the same final id.
            auto [at, added] = taken.emplace(id, link.line);
            if (!added)
                return fail(link.line, "object " + std::to_string(id) + " already has an entity (at line " +
                                           std::to_string(at->second) + ")");
            // Ties both sides: the entity gets a pointer to the placed object, the placed object
            // gets the entity's id. The pointer survives the later move of the content, since the
            // objects stay where they are on the heap.
            link.entity->setMissionObjectPointer(placed);
            placed->setLinkTrId(link.entity->getId());
        }
        return true;
    }

    // A reference waiting for its check. The key is copied as the file spells it, for the fault
    // text.
    struct SLink
    {
        int32_t id;
        int line;
        std::string key;
    };
    // The pointer does not own the entity. It is noted while the object is still being read, and
    // stays good because the object itself does not move when it enters the list.
    struct SEntityLink
    {
        MCU_TR_Entity* entity;
        int line;
    };
    // Scenario message kinds are 0 to 79; a timer waits at most this long.
    static constexpr int64_t kMaxScenarioKind = 79;
    // One billion seconds, more than 31 years. The bound itself is accepted.
    static constexpr double kMaxTimerSeconds = 1e9;
    // The tactical code and its colours fill fields of 16 bytes.
    static constexpr size_t kMaxCodeText = 15;
    // Versions are read up to this before the newer-version check.
    static constexpr int64_t kMaxVersionRead = INT32_MAX;

    // A reference, not a copy: the string given to the constructor must live until the last fault
    // text has been built.
    const std::string& m_sName;
    // Belongs to the caller and is filled piece by piece, so after a fault it holds whatever had
    // been read up to then.
    MissionContent& m_Out;
    std::string m_sError;
    std::map<int32_t, int> m_IdLines; // mission id: line of its 'Index'
    // Filled while objects are read and used once, in resolveLinks(); the order is that of
    // reading, which decides which of several missing objects is reported.
    std::vector<SLink> m_Links;
    std::vector<SEntityLink> m_Entities;
};
} // namespace

// Reads into a local content, so on a fault out keeps what it held before and only error changes.
// On success out is replaced as a whole and error is emptied.
bool MissionFileReader::read(const CFGREADER& file, const std::string& name, MissionContent& out, std::string& error)
{
    MissionContent content;
    CMissionParse parse(name, content);
    if (!parse.run(file))
    {
        error = parse.error();
        return false;
    }
    // Moves the lists and the owning pointers. The objects stay at their addresses, so the
    // pointers set from entities to placed objects remain right.
    out = std::move(content);
    error.clear();
    return true;
}

// The path also serves as the name in front of fault texts. There is no separate check for a file
// that cannot be opened: what the reader reports is picked up at the start of run().
bool MissionFileReader::readFile(const std::string& path, MissionContent& out, std::string& error)
{
    CFGREADER file(path.c_str(), true, true);
    return read(file, path, out, error);
}

// For a mission already in memory. The name is used for messages, and the text passes through the
// same checks as a file.
bool MissionFileReader::readText(const char* text, size_t size, const std::string& name, MissionContent& out,
                                 std::string& error)
{
    CFGREADER file("", false, true);
    file.ParseText(text, size, name.c_str());
    return read(file, name, out, error);
}
} // namespace MissionManagerSpace
