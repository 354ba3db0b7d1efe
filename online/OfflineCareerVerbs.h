#pragma once
// What the offline service answers from the career data beside the career
// verbs themselves: the offline user's pilot profile, and the menus' career
// verbs ("SCG/..."), which become the career processor's verbs over the same
// database. Offline, a career's pilot is the id of the profile it belongs
// to, and its settings are kept in the career configuration under
// "career.<id>.settings".
#include <string>

namespace NetConsoleSpace
{
// True for the menus' career verbs the offline service answers:
// "SCG/GETCAREERS", "SCG/STARTCAREER", "SCG/DELETECAREER",
// "SCG/GETCAREERSETTINGS" and "SCG/SETCAREERSETTINGS".
bool isMenuCareerVerb(const std::string& verb);
// The verb's answer (key/value text) for its key/value body; the career
// database must be open (a reply "STATUS" 10000 otherwise).
std::string answerMenuCareerVerb(const std::string& verb, const std::string& body);

// The answer to "MASTER/GETPERSONAGES" offline: the one pilot profile of
// the account (made and kept with the career data on first use, named
// after the login), as the current profile.
std::string offlinePersonages(const std::string& accountKey, const std::string& login);
} // namespace NetConsoleSpace
