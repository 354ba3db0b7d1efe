/*
 * Turns a mission's content into a configuration tree and gives it out as text or as a file. Both
 * entry points build one writer over the content and run it once: it notes which objects some
 * group lists, writes the options block, then each object no group lists, with members nested
 * inside their group's block by recursion. The set of written objects, shared by the whole run,
 * catches loops, repeats and objects never reached. Faults are not thrown: the first message is
 * kept, and a kept message makes the run fail.
 */
#include "platform/math/Angles.h"
#include "platform/mission/MissionFileWriter.h"

#include "platform/mission/MissionLogic.h"

#include "platform/common/CfgReader.h"

#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>

namespace MissionManagerSpace
{
namespace
{
// The configuration syntax nests blocks at most this deep.
constexpr int kMaxDepth = 64;

std::string number(double value)
{
    // The longest finite result has 24 characters, such as -1.7976931348623157e+308, so 40 leaves
    // room for the terminator.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// Holds the state of one write and is good for a single run: the set of written objects is not
// emptied, so a second run would report its first object as written twice. It borrows the content,
// which must outlive it and stay unchanged meanwhile.
class CMissionWrite
{
public:
    // Indexes the whole content before anything is written, since a group may stand before or
    // after its members in the list.
    explicit CMissionWrite(const MissionContent& content) : m_Content(content)
    {
        for (const auto& object : content.objects)
        {
            // If two objects share an id, the later one takes the entry. A group naming that id
            // then gets the later object, and the earlier one ends up reported by run as not
            // reached.
            m_ById[object->getId()] = object.get();
            if (const auto* group = dynamic_cast<const MGroup*>(object.get()))
                for (int32_t member : group->getMembers())
                    m_Members.insert(member);
        }
    }

    // The file as a configuration tree; false with the error.
    bool run(CFGREADER& file, std::string& error)
    {
        // An error in the options does not return at once. It stays in m_sError, so the first
        // object's write comes back false and the loop below ends there.
        writeOptions(*file.AddBlock("Mission", ""));
        // Members are left to their group, or they would go out twice. With group 1 holding 2 and
        // 3, only 1 is started here, and 2 and 3 follow inside its block.
        for (const auto& object : m_Content.objects)
            if (!m_Members.count(object->getId()) && !writeObject(file, *object, 0))
                break;
        // Groups that only hold each other are reached from no block.
        for (const auto& object : m_Content.objects)
            if (!m_Written.count(object.get()))
                fail("object " + std::to_string(object->getId()) + " is in no group the file reaches");
        // After a break above, the check also meets the objects not yet written, but fail keeps
        // the earlier message, so the caller sees the first cause. On success this empties the
        // caller's error text.
        error = m_sError;
        return m_sError.empty();
    }

private:
    // One variable with its values; a value the syntax cannot hold (a line
    // break or another control character) ends the write.
    void value(CFGREADER& block, const char* key, std::initializer_list<std::string> values)
    {
        // The vector is named outright so that the call goes to the overload below and not back to
        // this one.
        value(block, key, std::vector<std::string>(values));
    }
    // A refused value does not stop the loop or the caller; it only records the message, which
    // writeObject and run look at when they finish.
    void value(CFGREADER& block, const char* key, const std::vector<std::string>& values)
    {
        CFGVARIABLE* var = block.AddVar(key);
        for (const std::string& text : values)
            if (!block.AddValue(var, text.c_str()))
                fail(std::string("'") + key + "' holds a control character, which a mission file cannot hold");
    }

    void flag(CFGREADER& block, const char* key, bool on) { value(block, key, {on ? "1" : "0"}); }

    // Reads three doubles from v and divides each by scale. A scale of 1.0 leaves positions as
    // they are; with kRadiansPerDegree, an angle of about 1.5708 radians becomes 90 degrees.
    void vector3(CFGREADER& block, const char* key, const double* v, double scale)
    {
        value(block, key, {number(v[0] / scale), number(v[1] / scale), number(v[2] / scale)});
    }

    void writeOptions(CFGREADER& block)
    {
        const MissionDesc& desc = m_Content.desc;
        // The number comes from the reader's own constant, so raising it there changes what new
        // files carry.
        value(block, "Version", {std::to_string(MissionFileReader::kFormatVersion)});
        value(block, "Type", {std::to_string(desc.type)});
        value(block, "Title", {desc.title});
        value(block, "Description", {desc.description});
        value(block, "PlayerConfig", {desc.playerConfig});
        for (const std::string& config : desc.multiplayerConfigs)
            value(block, "MultiplayerConfig", {config});
        // An empty height map leaves the key out, whereas an empty title or description is still
        // written as an empty value.
        if (!desc.heightMap.empty())
            value(block, "Map", {desc.heightMap});
        value(block, "Date", {std::to_string(desc.year), std::to_string(desc.month), std::to_string(desc.day)});
        value(block, "Time", {std::to_string(desc.hour), std::to_string(desc.minute), std::to_string(desc.second)});
        value(block, "Season", {m_Content.seasonPrefix});
        for (const auto& [country, coalition] : m_Content.countries)
            value(block, "Country", {std::to_string(country), std::to_string(coalition)});
        // The kind goes first and the file name second, the reverse of the order in MissionModel.
        for (const MissionModel& model : m_Content.models)
            value(block, "Model", {std::to_string(model.kind), model.fileName});
        const MAtmosphere& air = m_Content.atmosphere;
        CFGREADER& atmosphere = *block.AddBlock("Atmosphere", "");
        value(atmosphere, "Precipitation", {std::to_string(air.precipitationType), std::to_string(air.precipitationLevel)});
        value(atmosphere, "Clouds", {std::to_string(air.cloudLevel), std::to_string(air.cloudHeight), air.cloudConfig});
        value(atmosphere, "SeaState", {std::to_string(air.seaState)});
        // One line per layer; the three values carry no names, so their order alone tells them
        // apart.
        for (const MAtmosphere::SWindLayer& wind : air.windLayers)
            value(atmosphere, "Wind", {number(wind.height), number(wind.direction), number(wind.speed)});
        value(atmosphere, "Turbulence", {number(air.turbulence)});
        value(atmosphere, "TempPressLevel", {number(air.tempPressLevel)});
        value(atmosphere, "Temperature", {number(air.temperature)});
        value(atmosphere, "Pressure", {number(air.pressure)});
        value(atmosphere, "Haze", {number(air.haze)});
    }

    // Writes one object as a block under parent and, for a group, calls itself for the members
    // with that block as their parent. False means the write as a whole has an error, perhaps one
    // from before this object, and callers stop on it.
    bool writeObject(CFGREADER& parent, const MissionObject& object, int depth)
    {
        // Depth is 0 for an object directly in the file, so 0 to 62 pass and 63 fails, which gives
        // 63 levels of objects. The one level left of the 64 is room for the inner blocks an
        // airfield adds.
        if (depth >= kMaxDepth - 1)
            return fail("groups nest deeper than " + std::to_string(kMaxDepth - 1) + " levels");
        // The object is marked before its members are visited, which is what ends a loop: if group
        // 1 holds 2, 2 holds 3 and 3 holds 2 again, the second visit to 2 fails here. An object
        // listed by two groups fails the same way.
        if (!m_Written.insert(&object).second)
            return fail("object " + std::to_string(object.getId()) + " is written twice (a group holds it again)");
        CFGREADER& block = *parent.AddBlock(MissionStuff::getObjectTypeName(object.getType()), "");
        value(block, "Index", {std::to_string(object.getId())});
        value(block, "Name", {object.getName()});
        if (!object.getScript().empty())
            value(block, "Script", {object.getScript()});
        vector3(block, "Position", object.getPosition(), 1.0);
        vector3(block, "Orientation", object.getOrientation(), Math::kRadiansPerDegree);
        // From here on most casts stand by themselves, because one object can match several: a
        // waypoint takes both the MCUObject part and its own. A class's own settings reach the
        // file only through a branch here.
        if (const auto* placed = dynamic_cast<const CommonMissionObject*>(&object))
        {
            value(block, "Model", {placed->getModelFilename()});
            value(block, "Skin", {placed->getSkin()});
            value(block, "Desc", {placed->getDesc()});
            value(block, "Country", {std::to_string(placed->getCountry())});
        }
        if (const auto* damage = dynamic_cast<const MDamageSettings*>(&object))
        {
            flag(block, "DamageThreshold", damage->getDamageThreshold());
            value(block, "DamageReport", {std::to_string(damage->getDamageReport())});
        }
        if (const auto* damageable = dynamic_cast<const MDamageableStatic*>(&object))
        {
            value(block, "Durability", {number(damageable->getAverageDurability())});
            flag(block, "DeleteAfterDeath", damageable->getDeleteAfterDeath());
        }
        if (const auto* call = dynamic_cast<const MCallSign*>(&object))
        {
            value(block, "Callsign", {std::to_string(call->getCallSign())});
            value(block, "Callnum", {std::to_string(call->getCallNum())});
        }
        if (const auto* craft = dynamic_cast<const MCraftObject*>(&object))
            writeCraft(block, *craft);
        if (const auto* airfield = dynamic_cast<const MAirfield*>(&object))
            writeAirfield(block, *airfield);
        if (const auto* flagObject = dynamic_cast<const MFlag*>(&object))
        {
            value(block, "StartHeight", {number(flagObject->getStartHeight())});
            value(block, "SpeedFactor", {number(flagObject->getSpeedFactor())});
            value(block, "BlockThreshold", {number(flagObject->getBlockThreshold())});
            value(block, "Radius", {number(flagObject->getRadius())});
            value(block, "FlagType", {std::to_string(flagObject->getFlagType())});
            flag(block, "CountPlanes", flagObject->getCountPlanes());
            flag(block, "CountVehicles", flagObject->getCountVehicles());
        }
        if (const auto* area = dynamic_cast<const MCU_TR_InfluenceArea*>(&object))
        {
            value(block, "Country", {std::to_string(area->getCountry())});
            for (const auto& point : area->getBoundary())
                value(block, "Boundary", {number(point[0]), number(point[1])});
        }
        // Links are ids and go out one per line in index order, without a check that the mission
        // has such an object; only group members are checked for that.
        if (const auto* logic = dynamic_cast<const MCUObject*>(&object))
        {
            flag(block, "Enabled", logic->getEnabled());
            for (int32_t i = 0; i < logic->getObjectCount(); ++i)
                value(block, "Objects", {std::to_string(logic->getObjectByIndex(i))});
            for (int32_t i = 0; i < logic->getTargetCount(); ++i)
                value(block, "Targets", {std::to_string(logic->getTargetByIndex(i))});
        }
        if (const auto* entity = dynamic_cast<const MCU_TR_Entity*>(&object))
        {
            value(block, "MisObjID", {std::to_string(entity->getMisObjID())});
            for (const MCU_TR_Entity::SEvent& event : entity->getEvents())
                value(block, "OnEvent", {std::to_string(event.kind), std::to_string(event.target)});
            for (const MCUOnReport& report : entity->getOnReports().getReports())
                value(block, "OnReport",
                      {std::to_string(report.kind), std::to_string(report.command), std::to_string(report.target)});
        }
        if (const auto* trigger = dynamic_cast<const MCU_TR_ComplexTrigger*>(&object))
        {
            flag(block, "Cylinder", trigger->getCylinder());
            value(block, "Radius", {number(trigger->getRadius())});
            flag(block, "CheckVehicles", trigger->getCheckVehicles());
            flag(block, "CheckPlanes", trigger->getCheckPlanes());
            // Each of the 21 lowest filter bits gets its own key from the name table, whose entry
            // n must stand for bit n. A filter of 5 (binary 101) writes 1 for entries 0 and 2 and
            // 0 for the other 19.
            for (int32_t bit = 0; bit < 21; ++bit)
                flag(block, MCU_TR_ComplexTrigger::kEventsFilterNames[bit], (trigger->getEventsFilter() >> bit) & 1u);
            for (int32_t country : trigger->getCountries())
                value(block, "Country", {std::to_string(country)});
            for (const std::string& script : trigger->getObjectScripts())
                value(block, "ObjectScript", {script});
            for (const std::string& name : trigger->getObjectNames())
                value(block, "ObjectName", {name});
            for (const MCU_TR_Entity::SEvent& event : trigger->getEvents())
                value(block, "OnEvent", {std::to_string(event.kind), std::to_string(event.target)});
        }
        if (const auto* poi = dynamic_cast<const MCU_TR_AI_Poi*>(&object))
        {
            value(block, "Country", {std::to_string(poi->getCountry())});
            flag(block, "AttractVehicles", poi->getAttractVehicles());
            flag(block, "AttractPlanes", poi->getAttractPlanes());
            flag(block, "AttackGround", poi->getAttackGround());
            flag(block, "AttackAir", poi->getAttackAir());
            flag(block, "AttackGroundTargets", poi->getAttackGroundTargets());
            value(block, "Priority", {std::to_string(poi->getPriority())});
            value(block, "Radius", {number(poi->getRadius())});
            value(block, "POIType", {std::to_string(static_cast<int32_t>(poi->getPOIType()))});
        }
        // This time may have a fraction, while the attack area command below writes a whole number
        // under the same key.
        if (const auto* timer = dynamic_cast<const MCU_Timer*>(&object))
        {
            value(block, "Time", {number(timer->getTime())});
            value(block, "Random", {std::to_string(timer->getRandom())});
        }
        // The three classes are siblings, so one pointer serves whichever cast matches. It points
        // into the object and is used only within this call.
        const CoalitionVector* coalitions = nullptr;
        if (const auto* subtitle = dynamic_cast<const MCU_TR_Subtitle*>(&object))
            coalitions = &subtitle->getCoalitions();
        else if (const auto* icon = dynamic_cast<const MCU_Icon*>(&object))
            coalitions = &icon->getCoalitions();
        else if (const auto* camera = dynamic_cast<const MCU_TR_CameraOperator*>(&object))
            coalitions = &camera->getCoalitions();
        // An empty list writes no key. Otherwise all coalitions share one line: 1 and 2 become one
        // variable with two values, unlike the trigger's countries, which take a line each.
        if (coalitions && !coalitions->getCoalitions().empty())
        {
            std::vector<std::string> list;
            for (COALITION coalition : coalitions->getCoalitions())
                list.push_back(std::to_string(coalition));
            value(block, "Coalitions", list);
        }
        if (const auto* waypoint = dynamic_cast<const MCU_Waypoint*>(&object))
        {
            value(block, "Area", {number(waypoint->getArea())});
            value(block, "Speed", {number(waypoint->getSpeed())});
            value(block, "Priority", {std::to_string(waypoint->getPriority())});
        }
        if (const auto* formation = dynamic_cast<const MCU_CMD_Formation*>(&object))
        {
            value(block, "FormationType", {std::to_string(formation->getFormationType())});
            value(block, "FormationDensity", {std::to_string(formation->getFormationDensity())});
        }
        if (const auto* takeOff = dynamic_cast<const MCU_CMD_TakeOff*>(&object))
            value(block, "NoTaxiTakeoff", {std::to_string(takeOff->getNoTaxiTakeoff())});
        // The third key is AttackGTargets here but AttackGroundTargets for the point of interest,
        // so the two branches cannot share their code.
        if (const auto* attack = dynamic_cast<const MCU_CMD_AttackArea*>(&object))
        {
            value(block, "AttackAir", {std::to_string(attack->getAttackAir() ? 1 : 0)});
            value(block, "AttackGround", {std::to_string(attack->getAttackGround() ? 1 : 0)});
            value(block, "AttackGTargets", {std::to_string(attack->getAttackGroundTargets() ? 1 : 0)});
            value(block, "AttackArea", {number(attack->getArea())});
            value(block, "Time", {std::to_string(attack->getTime())});
            value(block, "Priority", {std::to_string(attack->getPriority())});
        }
        if (const auto* command = dynamic_cast<const MCU_Command*>(&object))
        {
            value(block, "Command", {std::to_string(command->getCommand())});
            value(block, "Argument", {std::to_string(command->getArgument())});
        }
        // Members come last, so a group's own settings stand ahead of the nested blocks. They
        // follow the order of the group's list, not that of the content.
        if (const auto* group = dynamic_cast<const MGroup*>(&object))
            for (int32_t member : group->getMembers())
            {
                const auto found = m_ById.find(member);
                if (found == m_ById.end())
                    return fail("group " + std::to_string(object.getId()) + " holds object " + std::to_string(member) +
                                ", which the mission does not have");
                // The message is already recorded at this point, so only false has to travel up
                // through the groups.
                if (!writeObject(block, *found->second, depth + 1))
                    return false;
            }
        // Looks at the shared error because the value calls above return nothing to their caller.
        return m_sError.empty();
    }

    void writeAirfield(CFGREADER& block, const MAirfield& airfield)
    {
        flag(block, "ReturnPlanes", airfield.getReturnPlanes());
        flag(block, "Hydrodrome", airfield.getHydrodrome());
        writeServices(block, airfield);
        if (airfield.checkVPP())
        {
            CFGREADER& chart = *block.AddBlock("Chart", "");
            for (const MAirfield::VPPPoint& point : airfield.getVPP())
                value(chart, "Point", {std::to_string(point.type), number(point.x), number(point.y), number(point.z)});
        }
        for (const PlaneDesc& p : airfield.getPlanes())
        {
            // Whatever is not OT_VEHICLE is written as a plane. The entry is an inner block of the
            // airfield, not a mission object, so it has no Index and plays no part in the written
            // set.
            CFGREADER& plane = *block.AddBlock(p.Type == OT_VEHICLE ? "Vehicle" : "Plane", "");
            value(plane, "Script", {p.Script});
            value(plane, "Model", {p.Model});
            value(plane, "Name", {p.Name});
            value(plane, "Skin", {p.Skin});
            // The first pair spells out its type so that the compiler can deduce the list's
            // element type; the bare braces after it convert to that. Another whole-number field
            // needs just one more pair.
            for (const auto& [key, v] : {std::pair<const char*, int32_t>{"SetIndex", p.SetIndex},
                                         {"Number", p.Number}, {"AILevel", p.AILevel}, {"StartInAir", p.StartInAir},
                                         {"Engageable", p.Engageable}, {"Vulnerable", p.Vulnerable},
                                         {"LimitAmmo", p.LimitAmmo}, {"AIRTBDecision", p.AIRTBDecision},
                                         {"Renewable", p.Renewable}, {"PayloadId", p.PayloadId},
                                         {"WMMask", p.WMMask}, {"RouteTime", p.RouteTime}, {"RenewTime", p.RenewTime},
                                         {"Callsign", p.Callsign}, {"Callnum", p.Callnum}, {"Spotter", p.Spotter},
                                         {"BeaconChannel", p.BeaconChannel}})
                value(plane, key, {std::to_string(v)});
            value(plane, "Fuel", {number(p.Fuel)});
            value(plane, "Altitude", {number(p.Altitude)});
            value(plane, "TCode", {p.TCode});
            value(plane, "TCodeColor", {p.TCodeColor});
            value(plane, "AvMods", {p.AvMods});
            value(plane, "AvSkins", {p.AvSkins});
            value(plane, "AvPayloads", {p.AvPayloads});
        }
    }

    // Shared by airfields and vehicles, which both pass themselves as MServices, so a key changed
    // here changes in both kinds of block.
    void writeServices(CFGREADER& block, const MServices& services)
    {
        flag(block, "RepairFriendlies", services.getRepairFriendlies());
        flag(block, "RehealFriendlies", services.getRehealFriendlies());
        flag(block, "RearmFriendlies", services.getRearmFriendlies());
        flag(block, "RefuelFriendlies", services.getRefuelFriendlies());
        value(block, "RepairTime", {number(services.getRepairTime())});
        value(block, "RehealTime", {number(services.getRehealTime())});
        value(block, "RearmTime", {number(services.getRearmTime())});
        value(block, "RefuelTime", {number(services.getRefuelTime())});
        value(block, "MaintenanceRadius", {std::to_string(services.getMaintenanceRadius())});
    }

    // Writes what all craft share first, then the parts that only a plane, a vehicle or a train
    // has.
    void writeCraft(CFGREADER& block, const MCraftObject& craft)
    {
        value(block, "AILevel", {std::to_string(craft.getAILevel())});
        flag(block, "CoopStart", craft.getCoopStart());
        value(block, "NumberInFormation", {std::to_string(craft.getNumberInFormation())});
        value(block, "Spotter", {std::to_string(craft.getSpotter())});
        value(block, "BeaconChannel", {std::to_string(craft.getBeaconChannel())});
        flag(block, "Vulnerable", craft.getVulnerable());
        flag(block, "Engageable", craft.getEngageable());
        flag(block, "LimitAmmo", craft.getLimitAmmo());
        flag(block, "DeleteAfterDeath", craft.getDeleteAfterDeath());
        value(block, "PayloadId", {std::to_string(craft.getPayloadId())});
        value(block, "WMMask", {std::to_string(craft.getWMMask())});
        value(block, "Fuel", {number(craft.getFuel())});
        value(block, "TCode", {craft.getTCode()});
        value(block, "TCodeColor", {craft.getTCodeColor()});
        if (const auto* plane = dynamic_cast<const MPlane*>(&craft))
        {
            value(block, "StartInAir", {std::to_string(plane->getStartInAir())});
            value(block, "RouteTime", {std::to_string(plane->getRouteTime())});
            flag(block, "AiRTBDecision", plane->getAiRTBDecision());
        }
        if (const auto* vehicle = dynamic_cast<const MVehicle*>(&craft))
            writeServices(block, *vehicle);
        // One line per carriage, so the file keeps the order of the train's list.
        if (const auto* train = dynamic_cast<const MTrain*>(&craft))
            for (const std::string& carriage : train->getCarriages())
                value(block, "Carriage", {carriage});
    }

    // Returns false in every case, so that a caller can record the error and leave in one
    // statement. Only the first message is kept, since later ones may just follow from it.
    bool fail(const std::string& what)
    {
        if (m_sError.empty())
            m_sError = what;
        return false;
    }

    const MissionContent& m_Content;
    std::map<int32_t, const MissionObject*> m_ById;
    std::set<int32_t> m_Members;
    // Keyed by address and not by id, so two objects that share an id are told apart.
    std::set<const MissionObject*> m_Written;
    // Doubles as the success flag of the whole write: empty means no fault so far.
    std::string m_sError;
};
} // namespace

// The text is set only on success; on failure the caller's string keeps what it had. The error is
// overwritten either way.
bool MissionFileWriter::writeText(const MissionContent& content, std::string& text, std::string& error)
{
    CFGREADER file;
    if (!CMissionWrite(content).run(file, error))
        return false;
    text = file.ToText();
    return true;
}

// Builds the whole tree before the path is touched, so a fault in the content leaves a file
// already there as it was.
bool MissionFileWriter::writeFile(const std::string& path, const MissionContent& content, std::string& error)
{
    CFGREADER file;
    if (!CMissionWrite(content).run(file, error))
        return false;
    if (!file.Write(path.c_str()))
    {
        // The run succeeded and left the error empty, so the message about the path is set
        // directly here.
        error = path + ": cannot write file";
        return false;
    }
    return true;
}
} // namespace MissionManagerSpace
