/*
 * Writes one textual property into a mission object. saveProperty builds a short-lived CSaver,
 * which parses the text once into the number forms it needs; saveListEntry then claims properties
 * by the name of their node, and what it leaves goes by property id through the switch in save.
 * The target's class is found by dynamic_cast, and a known property that does not fit the class is
 * dropped silently. Several properties write to the last element of a list in the object, so the
 * order of calls matters: the property that appends the element must come before those that fill
 * it.
 */
#include "missiongen/objects/PropertySaver.h"

#include "missiongen/base/PropertyIds.h"
#include "missiongen/base/PropertyNode.h"
#include "missiongen/base/TextNumbers.h"
#include "platform/mission/MissionLogic.h"
#include "platform/mission/MissionObject.h"
#include "platform/win/DebugOutput.h"

#include <cstdlib>

namespace MissionGeneratorSpace
{
using namespace MissionManagerSpace;

namespace
{
// Degrees to radians as the saver has always converted: pi/180 rounded to
// single precision, used as a double.
constexpr double kDegreesToRadians = 0.01745329238474369;

// Null when the object is not a T. A class derived from T matches too, so a list of classes given
// to first must name a derived class before its base if the two need different treatment.
template <class T>
T* as(MissionObject* object)
{
    return dynamic_cast<T*>(object);
}

// Hands the first of the classes that the object is to apply; false when
// it is none of them.
template <class... Classes, class Apply>
bool first(MissionObject* object, Apply&& apply)
{
    // The fold over || stops at the first class that matches, so apply runs at most once even for
    // an object that fits several of the classes. Calls of first joined by || work the same way: a
    // later one runs only if the earlier ones found no class.
    return ((as<Classes>(object) ? (apply(*as<Classes>(object)), true) : false) || ...);
}

// The value with every double quote removed.
std::string unquoted(const std::string& value)
{
    // Quotes inside the text go as well as those around it: "Red "A"" with its outer quotes
    // becomes Red A. Only Model, Name, Script and Desc pass through here; other texts are stored
    // as they came.
    std::string out;
    for (char c : value)
        if (c != '"')
            out += c;
    return out;
}

// A text of at least 8 characters with two separators: its three numbers.
bool readTriple(const std::string& value, char separator, int32_t out[3])
{
    // Without a first separator, b takes over npos from a, so a single test covers both. The
    // length limit admits "12:30:00" and "1.9.1942" with their 8 characters but refuses "8:30:00"
    // with 7. On false, out is left unwritten.
    const size_t a = value.find(separator);
    const size_t b = a == std::string::npos ? a : value.find(separator, a + 1);
    if (value.size() < 8 || b == std::string::npos)
        return false;
    // The parts are not cut out of the text: each readInt starts at its own offset and has to stop
    // by itself at the next separator. "12:30:05" has separators at 2 and 5, so reading starts at
    // 0, 3 and 6.
    out[0] = readInt(value.c_str());
    out[1] = readInt(value.c_str() + a + 1);
    out[2] = readInt(value.c_str() + b + 1);
    return true;
}

// Carries one value to one object. The name, value and node texts are held by reference, so a
// CSaver must not outlive the strings it was built from; saveProperty keeps it on the stack for a
// single call.
class CSaver
{
public:
    // Each number form is computed whatever the property turns out to be, so the cases in save can
    // pick one without parsing. A text with no leading number gives 0 from atof, not an error.
    CSaver(MissionObject* target, const std::string& name, const std::string& value, const std::string& node)
        : o(target), m_name(name), v(value), m_node(node), i(readInt(value.c_str())), b(i != 0),
          r(std::atof(value.c_str())), f(static_cast<float>(r))
    {
    }

    // True means the node's name has claimed the property and save must not be called for it.
    bool saveListEntry();
    void save(PropertyId id);

private:
    // An airfield in a node named exactly "Plane": its properties go to the
    // airfield's last plane entry.
    bool inPlaneNode() const { return m_node == "Plane" && as<MAirfield>(o); }
    // The pointer leads into the airfield's vector and is invalid after the next push_back, so it
    // is fetched afresh for each property. Null means either that this is no "Plane" node of an
    // airfield or that no "SetIndex" has opened an entry yet; callers drop the value in both
    // cases.
    PlaneDesc* planeEntry() const
    {
        if (!inPlaneNode())
            return nullptr;
        std::vector<PlaneDesc>& planes = as<MAirfield>(o)->getPlanes();
        return planes.empty() ? nullptr : &planes.back();
    }
    // The event that the latest "Type" property of an "OnEvent" node appended, see saveEventKind;
    // null while the list is empty or for an object without events.
    MCUOnEvent* lastEvent() const
    {
        auto* translator = as<MCU_TRanslatorWithEvents>(o);
        if (!translator || translator->getOnEvents().getEvents().empty())
            return nullptr;
        return &translator->getOnEvents().getEvents().back();
    }
    // Counterpart of lastEvent for the reports of an MCU_TR_Entity, filled by "TarId" and "CmdId".
    MCUOnReport* lastReport() const
    {
        auto* entity = as<MCU_TR_Entity>(o);
        if (!entity || entity->getOnReports().getReports().empty())
            return nullptr;
        return &entity->getOnReports().getReports().back();
    }
    // False when the text is no id list; the callers then leave the object untouched.
    bool list(IdList& ids) const { return PropertyNode::parseIdList(v, ids); }

    void saveCountry();
    void saveCoalitions();
    void saveZoneCoalitions(bool planes);
    void saveLinks(bool objects);
    void saveText(PropertyId id);
    void saveEventKind();
    void saveTime();
    void saveAxis(bool orientation, int axis);
    void saveFilterBit(PropertyId id);

    MissionObject* o;
    const std::string& m_name;
    const std::string& v;
    const std::string& m_node;
    // Members are initialized in the order declared here: b is computed from i and f from r, so i
    // must stay ahead of b and r ahead of f.
    const int32_t i;
    const bool b;
    const double r;
    const float f;
};

// Handles nodes whose properties are entries of a list rather than named fields. Once the node's
// name matches, the result is true even if the object has the wrong class or the value is
// unusable, so such a property ends here without a log line.
bool CSaver::saveListEntry()
{
    if (m_node == "Boundary")
    {
        // The value holds both coordinates: "100.5,200" adds the point 100.5, 200. The first
        // number is already in r, since atof stops at the comma; a value without a comma adds
        // nothing.
        const size_t comma = v.find(',');
        if (comma != std::string::npos)
            if (auto* area = as<MCU_TR_InfluenceArea>(o))
                area->addBoundaryPoint(r, std::atof(v.c_str() + comma + 1));
    }
    else if (m_node == "Carriages")
    {
        if (auto* train = as<MTrain>(o))
            train->getCarriages().push_back(v);
    }
    else if (m_node == "Damaged")
    {
        // The property's name is itself a number here, the index of the damage level: name "3"
        // with value "0.5" calls setDamageLevel(3, 0.5f).
        if (auto* statics = as<MDamageableStatic>(o))
            statics->setDamageLevel(readInt(m_name.c_str()), f);
    }
    else if (m_node == "Point")
    {
        auto* airfield = as<MAirfield>(o);
        if (!airfield)
            return true;
        std::vector<MAirfield::VPPPoint>& chart = airfield->getVPP();
        // "Type" opens a new chart point with zero coordinates, and X, Y and Z go to the last one.
        // Coordinates that come before the first "Type" are dropped; later on, they would change
        // the previous point.
        if (m_name == "Type")
            chart.push_back({0, 0, 0, i});
        else if (!chart.empty() && m_name == "X")
            chart.back().x = r;
        else if (!chart.empty() && m_name == "Y")
            chart.back().y = r;
        else if (!chart.empty() && m_name == "Z")
            chart.back().z = r;
    }
    else
        return false;
    return true;
}

void CSaver::saveCountry()
{
    // Negative values leave the object's country as it is; 0 is accepted.
    if (i < 0)
        return;
    const bool set = first<MPlane, MVehicle, MAerostat, MDamageableStatic>(o, [&](auto& x) { x.setCountry(i); }) ||
                     first<MCU_CMD_Behaviour, MCU_TR_InfluenceArea, MCU_TR_AI_Poi, MFlag>(
                         o, [&](auto& x) { x.setCountry(i); });
    // A complex trigger keeps a list, so each "Country" property adds one more, where the classes
    // above hold a single country that a later property overwrites.
    if (!set)
        if (auto* trigger = as<MCU_TR_ComplexTrigger>(o))
            trigger->getCountries().push_back(i);
}

// Replaces the whole list, unlike the "Coalition" property, which adds one id to it. A "Coalition"
// saved earlier is therefore lost when "Coalitions" follows.
void CSaver::saveCoalitions()
{
    IdList ids;
    if (v.size() < 3 || !list(ids))
        return;
    CoalitionVector* coalitions = nullptr;
    // The type picks the class and the cast confirms it; if either fails, coalitions stays null
    // and nothing is written.
    switch (o->getType())
    {
    case OT_MCU_TR_CAMERAOPERATOR:
        if (auto* camera = as<MCU_TR_CameraOperator>(o))
            coalitions = &camera->getCoalitions();
        break;
    case OT_MCU_TR_SUBTITLE:
        if (auto* subtitle = as<MCU_TR_Subtitle>(o))
            coalitions = &subtitle->getCoalitions();
        break;
    case OT_MCU_ICON:
        if (auto* icon = as<MCU_Icon>(o))
            coalitions = &icon->getCoalitions();
        break;
    default:
        break;
    }
    if (!coalitions)
        return;
    // Cleared only now, after the text has parsed and the class is known, so a bad value cannot
    // empty an existing list.
    coalitions->clear();
    for (int32_t id : ids)
        coalitions->addCoalition(id);
}

void CSaver::saveZoneCoalitions(bool planes)
{
    IdList ids;
    if (v.empty() || !list(ids))
        return;
    // Adds to the zone's list without clearing it, so repeated properties accumulate. The flag
    // selects the list for planes or the one for vehicles.
    for (int32_t id : ids)
        first<MCU_CheckZone, MCU_Proximity>(o, [&](auto& zone) {
            (planes ? zone.getPlaneCoalitions() : zone.getVehicleCoalitions()).addCoalition(id);
        });
}

void CSaver::saveLinks(bool objects)
{
    auto* unit = as<MCUObject>(o);
    IdList ids;
    if (v.size() < 3 || !unit || !list(ids))
        return;
    // Links are appended to those the unit has: "Objects" through addObject, "Targets" through
    // addTarget. Ids are passed on as read, with no check here that such an object exists.
    for (int32_t id : ids)
        objects ? unit->addObject(id, false) : unit->addTarget(id);
}

// "Model", "Name" and "Script": the last plane entry's text in a "Plane"
// node of an airfield, else the object's own.
void CSaver::saveText(PropertyId id)
{
    const std::string text = unquoted(v);
    // The return is taken even when the airfield has no entry yet. Without it, the text of a plane
    // would overwrite the airfield's own model, name or script.
    if (inPlaneNode())
    {
        if (PlaneDesc* entry = planeEntry())
            (id == PropertyId::Model ? entry->Model : id == PropertyId::Name ? entry->Name : entry->Script) = text;
        return;
    }
    if (id == PropertyId::Model)
        first<CommonMissionObject>(o, [&](auto& x) { x.setModelFilename(text); });
    else if (id == PropertyId::Name)
        o->setName(text);
    else
        o->setScript(text);
}

// "Type" has a different meaning per class. A flag, a point of interest or a damage command takes
// it as its own kind, whatever the node; only for other objects does the node's name decide
// whether it opens a new event or report.
void CSaver::saveEventKind()
{
    const bool set = first<MFlag>(o, [&](auto& x) { x.setFlagType(i); }) ||
                     first<MCU_TR_AI_Poi>(o, [&](auto& x) { x.setPOIType(static_cast<AIPOI_TYPE>(i)); }) ||
                     first<MCU_CMD_Damage>(o, [&](auto& x) { x.setDamageType(i != 0); });
    if (set)
        return;
    // The new element starts with zeros beside its type. "TarId", and "CmdId" for a report, then
    // write to the last element, so "Type" has to come first; otherwise they would change the
    // element before it, or nothing at all.
    if (m_node == "OnEvent")
        first<MCU_TRanslatorWithEvents>(o, [&](auto& x) { x.getOnEvents().addNew(i, 0); });
    else if (m_node == "OnReport")
        first<MCU_TR_Entity>(o, [&](auto& x) { x.getOnReports().addNew(i, 0, 0); });
}

// "Time" is a real number for a timer, an integer for a plane or an attack command, and a clock
// text for MCU_DateTime. For an MPlane this property sets the route time; "RouteTime" reaches only
// plane entries of an airfield.
void CSaver::saveTime()
{
    int32_t parts[3];
    (void)(first<MCU_Timer>(o, [&](auto& x) { x.setTime(r); }) ||
        first<MPlane>(o, [&](auto& x) { x.setRouteTime(static_cast<int32_t>(static_cast<uint32_t>(i))); }) ||
        first<MCU_CMD_AttackArea>(o, [&](auto& x) { x.setTime(static_cast<uint32_t>(i)); }) ||
        first<MCU_DateTime>(o, [&](auto& x) {
            // A clock text that readTriple refuses leaves the time as it was, and parts is not
            // read.
            if (readTriple(v, ':', parts))
                x.setTime(MTime{parts[0], parts[1], parts[2]});
        }));
}

// Sets one component of the position or orientation. The setters take all three, so the current
// ones are copied and a single one replaced; XPos, YPos and ZPos can thus arrive in any order
// without undoing each other.
void CSaver::saveAxis(bool orientation, int axis)
{
    double values[3];
    const double* now = orientation ? o->getOrientation() : o->getPosition();
    std::copy(now, now + 3, values);
    if (orientation)
    {
        // The value comes in degrees and the object keeps radians: 90 becomes about 1.5707963.
        // Conversion must come before the validation, which works on the radians.
        double angle = r * kDegreesToRadians;
        validateAngleInRadiands(angle);
        values[axis] = angle;
        o->setOrientation(values);
    }
    else
    {
        values[axis] = r;
        o->setPosition(values);
    }
}

void CSaver::saveFilterBit(PropertyId id)
{
    auto* trigger = as<MCU_TR_ComplexTrigger>(o);
    if (!trigger)
        return;
    // The bit's number is the distance of the id from EventsFilterSpawned: that id itself gives 1,
    // the third one after it 8. The filter ids must therefore stay consecutive, in the order of
    // the mask's bits, and number no more than 32.
    const uint32_t bit = 1u << (static_cast<int32_t>(id) - static_cast<int32_t>(PropertyId::EventsFilterSpawned));
    // Changes its own bit only. With a mask of 5 and a bit of 8, a nonzero value gives 13, and a
    // later 0 gives 5 again.
    trigger->setEventsFilter(i != 0 ? trigger->getEventsFilter() | bit : trigger->getEventsFilter() & ~bit);
}

// One case per property; the classes named in a case are those that accept it. For any other
// object the case does nothing and logs nothing.
void CSaver::save(PropertyId id)
{
    using P = PropertyId;
    // These forms wrap instead of clamping: -1 becomes 4294967295 in u and 255 in u8, and 300
    // becomes 44 in u8.
    const auto u = static_cast<uint32_t>(i);
    const auto u8 = static_cast<uint8_t>(i);
    const auto i16 = static_cast<int16_t>(i);
    switch (id)
    {
    case P::ActionType:
        first<MCU_CMD_Effect>(o, [&](auto& x) { x.setActionType(i); });
        break;
    case P::AILevel:
        // The object's own setter is tried first, the last plane entry second. An airfield is none
        // of the listed classes, so its value falls through to the entry; AiRTBDecision,
        // Engageable and LimitAmmo follow the same pattern.
        if (!first<MAerostat, MCU_CMD_Behaviour, MPlane, MVehicle>(o, [&](auto& x) { x.setAILevel(i); }))
            if (PlaneDesc* entry = planeEntry())
                entry->AILevel = i;
        break;
    case P::AiRTBDecision:
        if (!first<MPlane>(o, [&](auto& x) { x.setAiRTBDecision(b); }))
            if (PlaneDesc* entry = planeEntry())
                entry->AIRTBDecision = b;
        break;
    case P::Altitude:
        // Only plane entries take an altitude; for every other target planeEntry gives null and
        // the value is dropped.
        if (PlaneDesc* entry = planeEntry())
            entry->Altitude = r;
        break;
    case P::AnimationName:
        first<MCU_CMD_PlayAnimation>(o, [&](auto& x) { x.setAnimationName(v); });
        break;
    case P::Area:
        first<MCU_Waypoint>(o, [&](auto& x) { x.setArea(r); });
        break;
    case P::AttackAir:
        first<MCU_CMD_AttackArea, MCU_TR_AI_Poi>(o, [&](auto& x) { x.setAttackAir(b); });
        break;
    case P::AttackArea:
        first<MCU_CMD_AttackArea>(o, [&](auto& x) { x.setArea(r); });
        break;
    case P::AttackGround:
        first<MCU_CMD_AttackArea, MCU_TR_AI_Poi>(o, [&](auto& x) { x.setAttackGround(b); });
        break;
    case P::AttackGroup:
        first<MCU_CMD_Attack>(o, [&](auto& x) { x.setAttackGroup(b); });
        break;
    case P::AttackGTargets:
        first<MCU_CMD_AttackArea, MCU_TR_AI_Poi>(o, [&](auto& x) { x.setAttackGroundTargets(b); });
        break;
    case P::AttractPlanes:
        first<MCU_TR_AI_Poi>(o, [&](auto& x) { x.setAttractPlanes(b); });
        break;
    case P::AttractVehicles:
        first<MCU_TR_AI_Poi>(o, [&](auto& x) { x.setAttractVehicles(b); });
        break;
    // Media and icon objects take the colour part as 32 bits, a subtitle only its low 8: 300 stays
    // 300 for an icon and becomes 44 in a subtitle. Green and red work alike.
    case P::BColor:
        (void)(first<MCU_TR_Media, MCU_Icon>(o, [&](auto& x) { x.setB(u); }) ||
            first<MCU_TR_Subtitle>(o, [&](auto& x) { x.getSubtitleInfo().b = u8; }));
        break;
    case P::GColor:
        (void)(first<MCU_TR_Media, MCU_Icon>(o, [&](auto& x) { x.setG(u); }) ||
            first<MCU_TR_Subtitle>(o, [&](auto& x) { x.getSubtitleInfo().g = u8; }));
        break;
    case P::RColor:
        (void)(first<MCU_TR_Media, MCU_Icon>(o, [&](auto& x) { x.setR(u); }) ||
            first<MCU_TR_Subtitle>(o, [&](auto& x) { x.getSubtitleInfo().r = u8; }));
        break;
    case P::BlockThreshold:
        first<MFlag>(o, [&](auto& x) { x.setBlockThreshold(f); });
        break;
    case P::CameraType:
        first<MCU_TR_CameraOperator>(o, [&](auto& x) { x.setCameratype(i); });
        break;
    case P::CheckVehicles:
        first<MCU_TR_ComplexTrigger>(o, [&](auto& x) { x.setCheckVehicles(b); });
        break;
    case P::CheckPlanes:
        first<MCU_TR_ComplexTrigger>(o, [&](auto& x) { x.setCheckPlanes(b); });
        break;
    case P::Closer:
        first<MCU_CheckZone, MCU_Proximity>(o, [&](auto& x) { x.setCloser(b); });
        break;
    case P::CmdId:
        if (m_node == "OnReport")
            if (MCUOnReport* report = lastReport())
                report->command = i;
        break;
    // Subtitles, icons and camera operators hold a list that grows with each "Coalition"; a
    // mission objective holds a single one, and the last value wins.
    case P::Coalition:
        (void)(first<MCU_TR_Subtitle, MCU_Icon, MCU_TR_CameraOperator>(o, [&](auto& x) { x.getCoalitions().addCoalition(i); }) ||
            first<MCU_TR_MissionObjective>(o, [&](auto& x) { x.setCoalition(i); }));
        break;
    case P::Coalitions:
        saveCoalitions();
        break;
    case P::Color:
        first<MCU_CMD_Flare>(o, [&](auto& x) { x.setColor(i); });
        break;
    case P::Config:
        first<MCU_TR_Media, MCU_DateTime>(o, [&](auto& x) { x.setConfig(v); });
        break;
    case P::ConfigIsFile:
        first<MCU_TR_AnimationOperator>(o, [&](auto& x) { x.setConfigIsFile(b); });
        break;
    case P::CoopStart:
        first<MPlane>(o, [&](auto& x) { x.setCoopStart(b); });
        break;
    case P::Counter:
        first<MCU_Counter>(o, [&](auto& x) { x.setCounter(u); });
        break;
    case P::CountPlanes:
        first<MFlag>(o, [&](auto& x) { x.setCountPlanes(b); });
        break;
    case P::Country:
        saveCountry();
        break;
    case P::CountVehicles:
        first<MFlag>(o, [&](auto& x) { x.setCountVehicles(b); });
        break;
    case P::CoverGroup:
        first<MCU_CMD_Cover>(o, [&](auto& x) { x.setCoverGroup(b); });
        break;
    case P::Cylinder:
        first<MCU_CheckZone, MCU_TR_ComplexTrigger>(o, [&](auto& x) { x.setCylinder(b); });
        break;
    case P::Damage:
        first<MCU_CMD_Damage>(o, [&](auto& x) { x.setDamageLevel(i); });
        break;
    case P::LockView:
        first<MCU_CMD_Damage>(o, [&](auto& x) { x.setDamageLevel(b ? 1 : 0); });
        break;
    case P::DamageReport:
        first<MAerostat, MDamageableStatic, MPlane, MVehicle, MCU_TR_ComplexTrigger>(
            o, [&](auto& x) { x.setDamageReport(static_cast<int32_t>(u)); });
        break;
    case P::DamageThreshold:
        first<MAerostat, MDamageableStatic, MPlane, MVehicle, MCU_TR_ComplexTrigger>(
            o, [&](auto& x) { x.setDamageThreshold(b); });
        break;
    case P::Date:
    {
        int32_t parts[3];
        // The text runs day, month, year, and MDate is built from the last part to the first:
        // "19.11.1942" gives MDate{1942, 11, 19}. A text that readTriple refuses leaves the date
        // unchanged.
        if (auto* unit = as<MCU_DateTime>(o); unit && readTriple(v, '.', parts))
            unit->setDate(MDate{parts[2], parts[1], parts[0]});
        break;
    }
    case P::DateTimeType:
        first<MCU_DateTime>(o, [&](auto& x) { x.setDateTimeType(i); });
        break;
    case P::DeleteAfterDeath:
        first<MAerostat, MDamageableStatic, MPlane, MVehicle>(o, [&](auto& x) { x.setDeleteAfterDeath(b); });
        break;
    case P::Desc:
        first<CommonMissionObject>(o, [&](auto& x) { x.setDesc(unquoted(v)); });
        break;
    case P::Distance:
        first<MCU_Proximity>(o, [&](auto& x) { x.setDistance(u); });
        break;
    case P::Dropcount:
        first<MCU_Counter>(o, [&](auto& x) { x.setDropcount(b); });
        break;
    case P::Durability:
        first<MDamageableStatic>(o, [&](auto& x) { x.setAverageDurability(f); });
        break;
    case P::Duration:
        first<MCU_TR_Subtitle>(o, [&](auto& x) { x.getSubtitleInfo().duration = f; });
        break;
    case P::Enabled:
        first<MCUObject>(o, [&](auto& x) { x.setEnabled(b); });
        break;
    case P::Engageable:
        if (!first<MAerostat, MCU_CMD_Behaviour, MPlane, MVehicle>(o, [&](auto& x) { x.setEngageable(b); }))
            if (PlaneDesc* entry = planeEntry())
                entry->Engageable = b;
        break;
    case P::ExpandTime:
        first<MCU_TR_Media>(o, [&](auto& x) { x.setExpandTime(f); });
        break;
    case P::FadeTime:
        first<MCU_TR_Media>(o, [&](auto& x) { x.setFadeTime(f); });
        break;
    case P::Filter:
        first<MCU_CMD_Behaviour>(o, [&](auto& x) { x.setFilter(u); });
        break;
    case P::FirstId:
        first<MCU_TR_CameraOperator>(o, [&](auto& x) { x.setFirstid(i); });
        break;
    case P::SecondId:
        first<MCU_TR_CameraOperator>(o, [&](auto& x) { x.setSecondid(i); });
        break;
    case P::FloatParam:
        first<MCU_CMD_Behaviour>(o, [&](auto& x) { x.setFloatParam(f); });
        break;
    case P::FontSize:
        first<MCU_TR_Subtitle>(o, [&](auto& x) { x.getSubtitleInfo().fontSize = i16; });
        break;
    case P::FormationDensity:
        first<MCU_CMD_Formation>(o, [&](auto& x) { x.setFormationDensity(i); });
        break;
    case P::FormationType:
        first<MCU_CMD_Formation>(o, [&](auto& x) { x.setFormationType(i); });
        break;
    case P::FOV:
        (void)(first<MCU_CameraPoint>(o, [&](auto& x) { x.setFOV(r); }) ||
            first<MCU_TR_CameraOperator>(o, [&](auto& x) { x.setFov(r); }));
        break;
    case P::Fuel:
        // Inside a "Plane" node the fuel belongs to the entry and is dropped if there is none.
        // Elsewhere a plane takes the double and an aerostat the float.
        if (inPlaneNode())
        {
            if (PlaneDesc* entry = planeEntry())
                entry->Fuel = f;
        }
        else
            (void)(first<MPlane>(o, [&](auto& x) { x.setFuel(r); }) ||
                   first<MAerostat>(o, [&](auto& x) { x.setFuel(f); }));
        break;
    case P::HAlign:
        first<MCU_TR_Subtitle>(o, [&](auto& x) { x.getSubtitleInfo().hAlign = i16; });
        break;
    case P::VAlign:
        first<MCU_TR_Subtitle>(o, [&](auto& x) { x.getSubtitleInfo().vAlign = i16; });
        break;
    case P::IconId:
        first<MCU_Icon>(o, [&](auto& x) { x.setIconId(i); });
        break;
    case P::IconType:
        first<MCU_TR_MissionObjective>(o, [&](auto& x) { x.setIconType(i); });
        break;
    case P::Index:
        // Values of 1 and below, negative ones included, leave the object with the id it already
        // has.
        if (i > 1)
            o->setIdUnchecked(i);
        break;
    case P::LCDesc:
        first<MCU_Icon, MCU_TR_MissionObjective>(o, [&](auto& x) { x.setLCDescId(i); });
        break;
    case P::LCName:
        first<MCU_Icon, MCU_TR_MissionObjective>(o, [&](auto& x) { x.setLCNameId(i); });
        break;
    case P::LCText:
        (void)(first<MCU_TR_Subtitle>(o, [&](auto& x) { x.getSubtitleInfo().textId = i; }) ||
            first<MCU_H_PresetDescription>(o, [&](auto& x) { x.setLCTextId(i); }));
        break;
    case P::LineType:
        first<MCU_Icon>(o, [&](auto& x) { x.setLineType(i); });
        break;
    case P::LimitAmmo:
        if (!first<MAerostat, MCU_CMD_Behaviour, MPlane, MVehicle>(o, [&](auto& x) { x.setLimitAmmo(b); }))
            if (PlaneDesc* entry = planeEntry())
                entry->LimitAmmo = b;
        break;
    case P::LinkTrId:
        o->setLinkedTranslatorId(i);
        break;
    case P::MaintenanceRadius:
        first<MAirfield, MVehicle>(o, [&](auto& x) { x.setMaintenanceRadius(i); });
        break;
    case P::MediaType:
        first<MCU_TR_Media>(o, [&](auto& x) { x.setMediaType(i); });
        break;
    case P::MisObjID:
        first<MCU_TR_Entity>(o, [&](auto& x) { x.setMissionObjectID(i); });
        break;
    case P::Model:
    case P::Name:
    case P::Script:
        saveText(id);
        break;
    case P::NextMissionName:
        first<MCU_TR_NextMission>(o, [&](auto& x) { x.setNextMissionName(v); });
        break;
    case P::Number:
        if (PlaneDesc* entry = planeEntry())
            entry->Number = i;
        break;
    case P::NumberInFormation:
        first<MPlane, MVehicle>(o, [&](auto& x) { x.setNumberInFormation(i); });
        break;
    case P::Objects:
    case P::Targets:
        saveLinks(id == P::Objects);
        break;
    case P::ObjectScript:
        first<MCU_TR_ComplexTrigger>(o, [&](auto& x) { x.getObjectScripts().push_back(v); });
        break;
    case P::ObjectName:
        first<MCU_TR_ComplexTrigger>(o, [&](auto& x) { x.getObjectNames().push_back(v); });
        break;
    case P::Opacity:
        first<MCU_TR_Media>(o, [&](auto& x) { x.setOpacity(u); });
        break;
    case P::PayloadId:
        if (first<MPlane, MAerostat>(o, [&](auto& x) { x.setPayloadId(i); }))
            break;
        // An airfield stops here whether or not it has a plane entry, so only other objects go on
        // to the vehicle test.
        if (as<MAirfield>(o))
        {
            if (PlaneDesc* entry = planeEntry())
                entry->PayloadId = i;
            break;
        }
        first<MVehicle>(o, [&](auto& x) { x.setPayloadId(static_cast<int32_t>(u)); });
        break;
    case P::PlaneCoalitions:
    case P::VehicleCoalitions:
        saveZoneCoalitions(id == P::PlaneCoalitions);
        break;
    case P::PresetType:
        first<MCU_H_PresetDescription>(o, [&](auto& x) { x.setPresetType(i); });
        break;
    case P::Priority:
        first<MCU_CMD_Attack, MCU_CMD_AttackArea, MCU_CMD_ForceComplete, MCU_CMD_Cover, MCU_TR_AI_Poi, MCU_Waypoint>(
            o, [&](auto& x) { x.setPriority(u); });
        break;
    // For an aerostat the radius is the observation radius; the other classes have a plain one.
    case P::Radius:
        (void)(first<MAerostat>(o, [&](auto& x) { x.setObservationRadius(r); }) ||
            first<MFlag, MCU_TR_AI_Poi, MCU_TR_ComplexTrigger>(o, [&](auto& x) { x.setRadius(r); }));
        break;
    case P::Random:
        first<MCU_Timer>(o, [&](auto& x) { x.setRandom(u8); });
        break;
    case P::RearmFriendlies:
        first<MAirfield, MVehicle>(o, [&](auto& x) { x.setRearmFriendlies(b); });
        break;
    case P::RearmTime:
        first<MAirfield, MVehicle>(o, [&](auto& x) { x.setRearmTime(f); });
        break;
    case P::RefuelFriendlies:
        first<MAirfield, MVehicle>(o, [&](auto& x) { x.setRefuelFriendlies(b); });
        break;
    case P::RefuelTime:
        first<MAirfield, MVehicle>(o, [&](auto& x) { x.setRefuelTime(f); });
        break;
    case P::RepairFriendlies:
        first<MAirfield, MVehicle>(o, [&](auto& x) { x.setRepairFriendlies(b); });
        break;
    case P::RehealFriendlies:
        first<MAirfield, MVehicle>(o, [&](auto& x) { x.setRehealFriendlies(b); });
        break;
    case P::RepairTime:
        first<MAirfield, MVehicle>(o, [&](auto& x) { x.setRepairTime(f); });
        break;
    case P::RehealTime:
        first<MAirfield, MVehicle>(o, [&](auto& x) { x.setRehealTime(f); });
        break;
    case P::Renewable:
        if (PlaneDesc* entry = planeEntry())
            entry->Renewable = b;
        break;
    case P::RenewTime:
        if (PlaneDesc* entry = planeEntry())
            entry->RenewTime = i;
        break;
    case P::ReturnPlanes:
        first<MAirfield>(o, [&](auto& x) { x.setReturnPlanes(b); });
        break;
    case P::RouteTime:
        if (PlaneDesc* entry = planeEntry())
            entry->RouteTime = i;
        break;
    case P::SetIndex:
        if (inPlaneNode())
        {
            // "SetIndex" opens a new plane entry, and the entry's other properties go to the last
            // one. SetIndex 0, Number 4, SetIndex 1, Number 2 gives two entries with 4 and 2; a
            // Number ahead of its SetIndex would land in the entry before. Fields that no property
            // follows up keep the defaults of PlaneDesc.
            PlaneDesc entry;
            entry.SetIndex = i;
            as<MAirfield>(o)->getPlanes().push_back(entry);
        }
        break;
    case P::Skin:
        if (inPlaneNode())
        {
            // The skin text is stored with any quotes it has, unlike the model, name and script of
            // the same entry.
            if (PlaneDesc* entry = planeEntry())
                entry->Skin = v;
        }
        else
            first<CommonMissionObject>(o, [&](auto& x) { x.setSkin(v); });
        break;
    case P::SoundConfig:
        first<MCU_TR_AnimationOperator>(o, [&](auto& x) { x.setSoundConfig(v); });
        break;
    case P::SoundName:
        first<MCU_CMD_PlaySound>(o, [&](auto& x) { x.setSoundName(v); });
        break;
    case P::SpawnAtMe:
        first<MCU_Spawner>(o, [&](auto& x) { x.setSpawnAtMe(b); });
        break;
    case P::Speed:
        first<MCU_TR_CameraOperator, MCU_TR_AnimationOperator, MCU_Waypoint, MCU_CameraPoint>(
            o, [&](auto& x) { x.setSpeed(r); });
        break;
    case P::SpeedFactor:
        first<MFlag>(o, [&](auto& x) { x.setSpeedFactor(f); });
        break;
    case P::StartHeight:
        first<MFlag>(o, [&](auto& x) { x.setStartHeight(f); });
        break;
    case P::StartInAir:
        // The aerostat knows only yes or no, while the plane and the plane entry keep the number:
        // 2 is true for an aerostat and stays 2 for the others. For the plane it is narrowed to 8
        // bits.
        if (first<MAerostat>(o, [&](auto& x) { x.setStartInAir(i != 0); }) ||
            first<MPlane>(o, [&](auto& x) { x.setStartInAir(static_cast<int8_t>(i)); }))
            break;
        if (PlaneDesc* entry = planeEntry())
            entry->StartInAir = i;
        break;
    case P::Succeeded:
        first<MCU_TR_MissionEnd>(o, [&](auto& x) { x.setSucceeded(b); });
        break;
    case P::Success:
        first<MCU_TR_MissionObjective>(o, [&](auto& x) { x.setSuccess(b); });
        break;
    case P::TarId:
        // The node's name selects the list, since an object may have both events and reports. In a
        // node of another name the value is dropped.
        if (m_node == "OnEvent")
        {
            if (MCUOnEvent* event = lastEvent())
                event->target = i;
        }
        else if (m_node == "OnReport")
        {
            if (MCUOnReport* report = lastReport())
                report->target = i;
        }
        break;
    case P::TaskType:
        first<MCU_TR_MissionObjective>(o, [&](auto& x) { x.setTaskType(i); });
        break;
    case P::Time:
        saveTime();
        break;
    case P::TotalTime:
        first<MCU_TR_Media>(o, [&](auto& x) { x.setTotalTime(f); });
        break;
    case P::Type:
        saveEventKind();
        break;
    case P::Volume:
        first<MCU_CMD_PlaySound>(o, [&](auto& x) { x.setVolume(f); });
        break;
    case P::Vulnerable:
        if (as<MAirfield>(o))
        {
            if (PlaneDesc* entry = planeEntry())
                entry->Vulnerable = b;
        }
        else
            first<MAerostat, MCU_CMD_Behaviour, MPlane, MVehicle>(o, [&](auto& x) { x.setVulnerable(b); });
        break;
    case P::XOri:
    case P::YOri:
    case P::ZOri:
        // Maps the id to the component index: X is 0, Y is 1 and Z is 2, in both the orientation
        // and the position array.
        saveAxis(true, id == P::XOri ? 0 : id == P::YOri ? 1 : 2);
        break;
    case P::XPos:
    case P::YPos:
    case P::ZPos:
        saveAxis(false, id == P::XPos ? 0 : id == P::YPos ? 1 : 2);
        break;
    case P::Zone:
        first<MCU_CheckZone>(o, [&](auto& x) { x.setZone(r); });
        break;
    case P::Hydrodrome:
        first<MAirfield>(o, [&](auto& x) { x.setHydrodrome(b); });
        break;
    case P::Callsign:
        first<MPlane, MAirfield, MVehicle>(o, [&](auto& x) { x.setCallSign(u8); });
        break;
    case P::Callnum:
        first<MPlane, MVehicle, MAirfield>(o, [&](auto& x) { x.setCallNum(u8); });
        break;
    case P::Spotter:
        first<MVehicle>(o, [&](auto& x) { x.setSpotter(i); });
        break;
    case P::BeaconChannel:
        first<MVehicle>(o, [&](auto& x) { x.setBeaconChannel(static_cast<int32_t>(u)); });
        break;
    case P::WMMask:
        // A plane and a vehicle each take it; no object is both.
        first<MPlane>(o, [&](auto& x) { x.setWMMask(u); });
        first<MVehicle>(o, [&](auto& x) { x.setWMMask(u); });
        break;
    case P::EventsFilter:
        // Replaces the whole mask, so single filter properties saved before it are lost, while
        // those that follow adjust the new mask.
        first<MCU_TR_ComplexTrigger>(o, [&](auto& x) { x.setEventsFilter(u); });
        break;
    case P::NoTaxiTakeoff:
        first<MCU_CMD_TakeOff>(o, [&](auto& x) { x.setNoTaxiTakeoff(i); });
        break;
    case P::EmergencyOrdnanceDrop:
        first<MCU_CMD_ForceComplete>(o, [&](auto& x) { x.setEmergencyOrdnanceDrop(b); });
        break;
    case P::ParamIndex:
        first<MCUModifierAddValObject>(o, [&](auto& x) { x.setParamIndex(i); });
        break;
    case P::Data0:
        first<MCUModifierAddValObject>(o, [&](auto& x) {
            // The four values can only be set together, so the array is copied, its first element
            // changed and the whole written back; the other three keep their values.
            std::array<float, 4> data = x.getData();
            data[0] = static_cast<float>(i);
            x.setData(data);
        });
        break;
    case P::TCode:
        first<MPlane, MShip, MVehicle>(o, [&](auto& x) { x.setTCode(v); });
        break;
    case P::TCodeColor:
        first<MPlane, MShip, MVehicle>(o, [&](auto& x) { x.setTCodeColor(v); });
        break;
    default:
        // The single event filters have no cases of their own and are caught by range, which
        // relies on their ids lying together in PropertyId. Any other id without a case is ignored
        // silently.
        if (id >= P::EventsFilterSpawned && id <= P::EventsFilterParatrooperLandedAlive)
            saveFilterBit(id);
        break;
    }
}
} // namespace

void saveProperty(MissionObject* target, const std::string& name, const std::string& value, const std::string& node)
{
    if (!target)
        return;
    CSaver saver(target, name, value, node);
    // Must run before the id lookup: in a "Damaged" node the names are numbers, which would
    // otherwise be looked up as property names.
    if (saver.saveListEntry())
        return;
    const std::optional<PropertyId> id = findPropertyId(name);
    // These four ids name list nodes, which saveListEntry recognizes by the node's name. As the
    // name of a plain property they have no case in save, so they are reported like an unknown
    // name.
    if (!id || *id == PropertyId::Boundary || *id == PropertyId::Carriages || *id == PropertyId::Damaged ||
        *id == PropertyId::Point)
    {
        // The line is the only trace of a property without a saver; the caller gets no result and
        // goes on with the next property.
        const std::string line = "error: no saver for property: FieldName = " + name + ", SubPropertyName = " + node +
                                 ", FieldValue = " + value + "\n";
        OutputDebugStringA(line.c_str());
        return;
    }
    saver.save(*id);
}
} // namespace MissionGeneratorSpace
