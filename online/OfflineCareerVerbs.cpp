/*
 * Answers the menu's "SCG/" career verbs and the personage list from the local career processor. A
 * menu verb's body is parsed into a record, its keys are renamed to the ones the processor uses,
 * and one or more "CAREER/" verbs run through a shared helper. Replies go back as record text with
 * a "STATUS", where 1 means success. Per-career settings live in the processor's configuration
 * under a key built from the career's id, so reading or writing them first confirms that the
 * career exists.
 */
#include "online/OfflineCareerVerbs.h"

#include "online/career/CareerProcessor.h"

#include "platform/common/VarKeys.h"
#include "platform/common/VarValues.h"

#include <vector>

namespace NetConsoleSpace
{
namespace
{
constexpr int kStatusUnknownVerb = 10000;
constexpr size_t kReplyCapacity = 261120;
constexpr size_t kSecondCapacity = 32768;
constexpr const char* kProfileText = "offline.profile.";

using varkeys::textOf;

int status(const SUVarValues& record)
{
    // A record without "STATUS" reads as 0, so the empty record of a verb that gave no reply
    // counts as a failure in every test against 1.
    return varkeys::intOr(record, "STATUS", 0);
}

// One career verb of the processor; an empty record when it gave no reply.
SUVarValues runCareerVerb(const char* verb, const SUVarValues& body)
{
    // Both buffers start zeroed and the reply is read up to its first zero; the second one is only
    // handed over, its content isn't used here.
    std::vector<char> out(kReplyCapacity, 0);
    std::vector<char> second(kSecondCapacity, 0);
    const std::string request = body.getString();
    if (!CareerProcessor::doAction(verb, request.c_str(), out.data(), static_cast<int>(out.size()), second.data(),
                                   static_cast<int>(second.size())))
        return SUVarValues();
    return SUVarValues(std::string(out.data()));
}

std::string settingsKey(const std::string& careerId)
{
    // Id "7" gives "career.7.settings"; reading and storing must both build the key here or they
    // would miss each other.
    return "career." + careerId + ".settings";
}

// The career's id as the processor writes it, when that career exists;
// empty otherwise.
std::string existingCareer(const SUVarValues& body)
{
    SUVarValues query;
    query["careerId"] = textOf(body, "careerId");
    const SUVarValues state = runCareerVerb("CAREER/GETSTATE", query);
    return status(state) == 1 ? textOf(state, "careerId") : std::string();
}

std::string careers(const SUVarValues& body)
{
    const SUVarValues all = runCareerVerb("CAREER/GETCAREERS", SUVarValues());
    // A failed listing is passed on as it came, so the menu sees the processor's own status.
    if (status(all) != 1)
        return all.getString();
    const std::string personage = textOf(body, "personageId");
    const SUVarValuesTable rows(textOf(all, "careers"));
    SUVarValuesTable own;
    // Without a "personageId" every career is listed; otherwise only rows whose "pilotName" equals
    // it, the field startCareer fills from the same id. Index -1 appends a row.
    for (int i = 0; i < rows.size(); ++i)
        if (personage.empty() || textOf(*rows.getRow(i), "pilotName") == personage)
            own[-1] = *rows.getRow(i);
    SUVarValues answer;
    answer["STATUS"] = 1;
    answer["careerCount"] = own.size();
    answer["careers"] = own.getString();
    return answer.getString();
}

std::string startCareer(const SUVarValues& body)
{
    SUVarValues request;
    request["pilotName"] = textOf(body, "personageId");
    request["squadronId"] = textOf(body, "squadId");
    request["date"] = textOf(body, "startYear");
    return runCareerVerb("CAREER/MAKENEWCAREER", request).getString();
}

std::string notFound()
{
    SUVarValues answer;
    answer["STATUS"] = CareerProcessor::kStatusNotFound;
    return answer.getString();
}

// The career's settings text into the configuration; the processor's reply.
SUVarValues storeSettings(const std::string& careerId, const std::string& list)
{
    // Records nest as text: the key and list form one record, whose text becomes the "config"
    // value of the update.
    SUVarValues config;
    config[settingsKey(careerId)] = list;
    SUVarValues update;
    update["config"] = config.getString();
    return runCareerVerb("CAREER/UPDATECONFIG", update);
}

std::string deleteCareer(const SUVarValues& body)
{
    // The id must be looked up before the delete, because afterwards "CAREER/GETSTATE" would no
    // longer find the career and its settings key would be unknown.
    const std::string id = existingCareer(body);
    SUVarValues request;
    request["careerId"] = textOf(body, "careerId");
    const SUVarValues answer = runCareerVerb("CAREER/DELETECAREER", request);
    if (status(answer) == 1 && !id.empty())
        storeSettings(id, ""); // the settings go with their career
    return answer.getString();
}

std::string careerSettings(const SUVarValues& body)
{
    const std::string id = existingCareer(body);
    if (id.empty())
        return notFound();
    const SUVarValues config(textOf(runCareerVerb("CAREER/GETCONFIG", SUVarValues()), "config"));
    SUVarValues answer;
    answer["STATUS"] = 1;
    answer["careerId"] = id;
    answer["list"] = textOf(config, settingsKey(id).c_str());
    return answer.getString();
}

std::string setCareerSettings(const SUVarValues& body)
{
    const std::string id = existingCareer(body);
    // An unknown career gets the not-found status and nothing is written, so no settings are
    // stored for a career that doesn't exist.
    return id.empty() ? notFound() : storeSettings(id, textOf(body, "list")).getString();
}
} // namespace

bool isMenuCareerVerb(const std::string& verb)
{
    return verb == "SCG/GETCAREERS" || verb == "SCG/STARTCAREER" || verb == "SCG/DELETECAREER" ||
           verb == "SCG/GETCAREERSETTINGS" || verb == "SCG/SETCAREERSETTINGS";
}

std::string answerMenuCareerVerb(const std::string& verb, const std::string& bodyText)
{
    const SUVarValues body(bodyText);
    if (!CareerProcessor::isOpen())
    {
        // With the processor closed, every menu verb gets status 10000 and no career verb is run.
        SUVarValues answer;
        answer["STATUS"] = kStatusUnknownVerb;
        return answer.getString();
    }
    if (verb == "SCG/GETCAREERS")
        return careers(body);
    if (verb == "SCG/STARTCAREER")
        return startCareer(body);
    if (verb == "SCG/DELETECAREER")
        return deleteCareer(body);
    if (verb == "SCG/GETCAREERSETTINGS")
        return careerSettings(body);
    // Any verb not matched above ends up here and would write settings, so callers must first
    // check it with isMenuCareerVerb.
    return setCareerSettings(body);
}

std::string offlinePersonages(const std::string& accountKey, const std::string& login)
{
    SUVarValues profile(CareerProcessor::loadText(kProfileText + accountKey));
    // The first login under an account key creates its profile, with the login as both id and
    // nickname. A stored id is kept, even when a later login differs.
    if (textOf(profile, "id").empty() && !login.empty())
    {
        profile["id"] = login;
        profile["nickName"] = login;
        CareerProcessor::storeText(kProfileText + accountKey, profile.getString());
    }
    SUVarValues answer;
    answer["STATUS"] = 1;
    // No stored profile and no login is still a success, with a count of 0 and no current
    // personage.
    if (textOf(profile, "id").empty())
    {
        answer["personageCount"] = 0;
        answer["personages"] = "";
        return answer.getString();
    }
    SUVarValuesTable list;
    list[-1] = profile;
    answer["personageCount"] = 1;
    answer["personages"] = list.getString();
    answer["currentPersonageId"] = textOf(profile, "id");
    answer["currentPersonageNick"] = textOf(profile, "nickName");
    return answer.getString();
}
} // namespace NetConsoleSpace
