#include "platform/mission/MissionFileWriter.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <set>

namespace MissionManagerSpace
{
namespace
{
constexpr double kDegrees = 3.14159265358979323846 / 180.0;
// The configuration syntax nests blocks at most this deep.
constexpr int kMaxDepth = 64;

std::string number(double value)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

class CMissionWrite
{
public:
    explicit CMissionWrite(const MissionContent& content) : m_Content(content)
    {
        for (const auto& object : content.objects)
        {
            m_ById[object->getId()] = object.get();
            if (const auto* group = dynamic_cast<const MGroup*>(object.get()))
                for (int32_t member : group->getMembers())
                    m_Members.insert(member);
        }
    }

    bool run(std::string& text, std::string& error)
    {
        writeOptions();
        for (const auto& object : m_Content.objects)
            if (!m_Members.count(object->getId()) && !writeObject(*object, 0))
                break;
        // Groups that only hold each other are reached from no block.
        for (const auto& object : m_Content.objects)
            if (!m_Written.count(object.get()))
                fail("object " + std::to_string(object->getId()) + " is in no group the file reaches");
        if (!m_sError.empty())
        {
            error = m_sError;
            return false;
        }
        text = std::move(m_sText);
        return true;
    }

private:
    void line(int depth, const std::string& what) { m_sText += std::string(4 * depth, ' ') + what + "\n"; }

    // A quoted text, its quotes doubled; control characters end the write.
    std::string quoted(const std::string& key, const std::string& value)
    {
        std::string out = "\"";
        for (char c : value)
        {
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                m_sError = "'" + key + "' holds a control character, which a mission file cannot hold";
            out += c;
            if (c == '"')
                out += c;
        }
        return out + "\"";
    }

    void text(int depth, const char* key, const std::string& value)
    {
        line(depth, std::string(key) + " = " + quoted(key, value));
    }

    void value(int depth, const char* key, const std::string& values) { line(depth, std::string(key) + " = " + values); }

    void vector3(int depth, const char* key, const double* v, double scale)
    {
        value(depth, key, number(v[0] / scale) + ", " + number(v[1] / scale) + ", " + number(v[2] / scale));
    }

    void writeOptions()
    {
        const MissionDesc& desc = m_Content.desc;
        line(0, "Mission");
        line(0, "{");
        value(1, "Version", std::to_string(MissionFileReader::kFormatVersion));
        value(1, "Type", std::to_string(desc.type));
        text(1, "Title", desc.title);
        text(1, "Description", desc.description);
        text(1, "PlayerConfig", desc.playerConfig);
        for (const std::string& config : desc.multiplayerConfigs)
            text(1, "MultiplayerConfig", config);
        if (!desc.heightMap.empty())
            text(1, "Map", desc.heightMap);
        value(1, "Date", std::to_string(desc.year) + ", " + std::to_string(desc.month) + ", " + std::to_string(desc.day));
        value(1, "Time",
              std::to_string(desc.hour) + ", " + std::to_string(desc.minute) + ", " + std::to_string(desc.second));
        value(1, "Season", m_Content.seasonPrefix);
        for (const auto& [country, coalition] : m_Content.countries)
            value(1, "Country", std::to_string(country) + ", " + std::to_string(coalition));
        for (const MissionModel& model : m_Content.models)
            value(1, "Model", std::to_string(model.kind) + ", " + quoted("Model", model.fileName));
        const MAtmosphere& air = m_Content.atmosphere;
        line(1, "Atmosphere");
        line(1, "{");
        value(2, "Precipitation", std::to_string(air.precipitationType) + ", " + std::to_string(air.precipitationLevel));
        value(2, "Clouds", std::to_string(air.cloudLevel) + ", " + std::to_string(air.cloudHeight) + ", " +
                               quoted("Clouds", air.cloudConfig));
        value(2, "SeaState", std::to_string(air.seaState));
        for (const MAtmosphere::SWindLayer& wind : air.windLayers)
            value(2, "Wind", number(wind.height) + ", " + number(wind.direction) + ", " + number(wind.speed));
        value(2, "Turbulence", number(air.turbulence));
        value(2, "TempPressLevel", number(air.tempPressLevel));
        value(2, "Temperature", number(air.temperature));
        value(2, "Pressure", number(air.pressure));
        value(2, "Haze", number(air.haze));
        line(1, "}");
        line(0, "}");
    }

    bool writeObject(const MissionObject& object, int depth)
    {
        if (depth >= kMaxDepth - 1)
            return fail("groups nest deeper than " + std::to_string(kMaxDepth - 1) + " levels");
        if (!m_Written.insert(&object).second)
            return fail("object " + std::to_string(object.getId()) + " is written twice (a group holds it again)");
        line(depth, MissionStuff::getObjectTypeName(object.getType()));
        line(depth, "{");
        const int in = depth + 1;
        value(in, "Index", std::to_string(object.getId()));
        text(in, "Name", object.getName());
        if (!object.getScript().empty())
            text(in, "Script", object.getScript());
        vector3(in, "Position", object.getPosition(), 1.0);
        vector3(in, "Orientation", object.getOrientation(), kDegrees);
        if (const auto* placed = dynamic_cast<const CommonMissionObject*>(&object))
        {
            text(in, "Model", placed->getModelFilename());
            text(in, "Skin", placed->getSkin());
            text(in, "Desc", placed->getDesc());
            value(in, "Country", std::to_string(placed->getCountry()));
        }
        if (const auto* damage = dynamic_cast<const MDamageSettings*>(&object))
        {
            value(in, "DamageThreshold", damage->getDamageThreshold() ? "1" : "0");
            value(in, "DamageReport", std::to_string(damage->getDamageReport()));
        }
        if (const auto* call = dynamic_cast<const MCallSign*>(&object))
        {
            value(in, "Callsign", std::to_string(call->getCallSign()));
            value(in, "Callnum", std::to_string(call->getCallNum()));
        }
        if (const auto* craft = dynamic_cast<const MCraftObject*>(&object))
            writeCraft(in, *craft);
        if (const auto* logic = dynamic_cast<const MCUObject*>(&object))
        {
            value(in, "Enabled", logic->getEnabled() ? "1" : "0");
            for (int32_t i = 0; i < logic->getObjectCount(); ++i)
                value(in, "Objects", std::to_string(logic->getObjectByIndex(i)));
            for (int32_t i = 0; i < logic->getTargetCount(); ++i)
                value(in, "Targets", std::to_string(logic->getTargetByIndex(i)));
        }
        if (const auto* entity = dynamic_cast<const MCU_TR_Entity*>(&object))
            value(in, "MisObjID", std::to_string(entity->getMisObjID()));
        if (const auto* group = dynamic_cast<const MGroup*>(&object))
            for (int32_t member : group->getMembers())
            {
                const auto found = m_ById.find(member);
                if (found == m_ById.end())
                    return fail("group " + std::to_string(object.getId()) + " holds object " + std::to_string(member) +
                                ", which the mission does not have");
                if (!writeObject(*found->second, in))
                    return false;
            }
        line(depth, "}");
        return m_sError.empty();
    }

    void writeCraft(int in, const MCraftObject& craft)
    {
        value(in, "AILevel", std::to_string(craft.getAILevel()));
        value(in, "CoopStart", craft.getCoopStart() ? "1" : "0");
        value(in, "NumberInFormation", std::to_string(craft.getNumberInFormation()));
        value(in, "Spotter", std::to_string(craft.getSpotter()));
        value(in, "BeaconChannel", std::to_string(craft.getBeaconChannel()));
        value(in, "Vulnerable", craft.getVulnerable() ? "1" : "0");
        value(in, "Engageable", craft.getEngageable() ? "1" : "0");
        value(in, "LimitAmmo", craft.getLimitAmmo() ? "1" : "0");
        value(in, "DeleteAfterDeath", craft.getDeleteAfterDeath() ? "1" : "0");
        value(in, "PayloadId", std::to_string(craft.getPayloadId()));
        value(in, "WMMask", std::to_string(craft.getWMMask()));
        value(in, "Fuel", number(craft.getFuel()));
        text(in, "TCode", craft.getTCode());
        text(in, "TCodeColor", craft.getTCodeColor());
        if (const auto* plane = dynamic_cast<const MPlane*>(&craft))
            value(in, "StartInAir", std::to_string(plane->getStartInAir()));
    }

    bool fail(const std::string& what)
    {
        if (m_sError.empty())
            m_sError = what;
        return false;
    }

    const MissionContent& m_Content;
    std::map<int32_t, const MissionObject*> m_ById;
    std::set<int32_t> m_Members;
    std::set<const MissionObject*> m_Written;
    std::string m_sText;
    std::string m_sError;
};
} // namespace

bool MissionFileWriter::writeText(const MissionContent& content, std::string& text, std::string& error)
{
    return CMissionWrite(content).run(text, error);
}

bool MissionFileWriter::writeFile(const std::string& path, const MissionContent& content, std::string& error)
{
    std::string text;
    if (!writeText(content, text, error))
        return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file)
    {
        error = path + ": cannot write file";
        return false;
    }
    return true;
}
} // namespace MissionManagerSpace
