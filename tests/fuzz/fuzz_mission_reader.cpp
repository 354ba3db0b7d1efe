// Fuzz target of the mission file reader. Any input either reads as a
// mission whose objects, links and entities hold together, or fails with one error
// naming the file and a line, with nothing kept.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/mission/MissionFile.h"

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace MissionManagerSpace;
    MissionContent content;
    content.desc.title = "untouched";
    std::string error;
    if (!MissionFileReader::readText(reinterpret_cast<const char*>(data), size, "fuzz.mission", content, error))
    {
        check(error.rfind("fuzz.mission:", 0) == 0);
        check(error.size() > 14 && error[13] >= '0' && error[13] <= '9');
        check(content.desc.title == "untouched" && content.objects.empty());
        return 0;
    }
    check(error.empty());
    check(content.objects.size() <= MissionFileReader::kMaxObjects);
    std::set<int32_t> ids;
    for (const auto& object : content.objects)
    {
        check(object && object->getId() >= 1);
        check(ids.insert(object->getId()).second);
        check(MissionStuff::getObjectTypeName(object->getType())[0] != 0);
        if (MissionStuff::isPlacedType(object->getType()))
            check(!object->getScript().empty());
    }
    for (const auto& object : content.objects)
    {
        if (const auto* logic = dynamic_cast<const MCUObject*>(object.get()))
        {
            for (int32_t i = 0; i < logic->getObjectCount(); ++i)
                check(ids.count(logic->getObjectByIndex(i)) == 1);
            for (int32_t i = 0; i < logic->getTargetCount(); ++i)
                check(ids.count(logic->getTargetByIndex(i)) == 1);
        }
        // An entity stands for one placed object, which names it back.
        if (const auto* entity = dynamic_cast<const MCU_TR_Entity*>(object.get()))
        {
            const CommonMissionObject* placed = entity->getMissionObjectPointer();
            check(placed && placed->getId() == entity->getMisObjID() && placed->getLinkTrId() == entity->getId());
            check(MissionStuff::isPlacedType(placed->getType()));
        }
        if (const auto* craft = dynamic_cast<const MCraftObject*>(object.get()))
            check(craft->getFuel() >= 0 && craft->getFuel() <= 1 && craft->getTCode().size() <= 15);
        if (const auto* group = dynamic_cast<const MGroup*>(object.get()))
            for (int32_t member : group->getMembers())
                check(ids.count(member) == 1);
    }
    return 0;
}
