#pragma once
// The briefing variables a language's briefing template reads
// ("briefparams"): a cite and a dismissal line, the messages for the
// player's change of rank and the change of weather, the date and time.
//
// The messages come from the language's briefing configuration
// ("<tvd>i18n\<language>\briefing.cfg"):
//
//     Career  { Rank { Was = 3+; Now = 4+; Country = 102; Text = "Promoted!"; } }
//     Weathers { W { Was = 0; Now = 2; Text = "Rain is coming."; } }
//     Keywords { Keyword { Name = "month:7"; Text = "July"; } }
//
// and the cites from "<tvd>i18n\<language>\cites.cfg":
//
//     Cite { Text = "..."; Source = "..."; }
//     Dismiss { Text = "Dismissed."; }
//
// A message entry fits a change when it goes the same way (up, down or
// none) and its "Was" and "Now" are the old and new value ("3+": 3 or
// more); of the entries with the first fitting entry's "Was" and "Now",
// one is taken at random (rand() modulo their count).
#include "missiongen/base/PropertyNode.h"
#include "missiongen/base/WidePropertyNode.h"

#include <cstdint>
#include <string>

namespace MissionGeneratorSpace
{
// "$career_message" from "$prevplayerrank" to "$playerrank" among the
// entries of the country (its id in decimal); " " with a log line when
// none fits; nothing without either rank.
void chooseCareerMessage(const WidePropertyNode& career, const PropertyNode& parameters, uint32_t countryId,
                         WidePropertyNode& variables);
// "$weather_message" from "$prevwtype" to "$wtype" (a type of 4 or more
// counts as 0); nothing without either.
void chooseWeatherMessage(const WidePropertyNode& weathers, const PropertyNode& parameters,
                          WidePropertyNode& variables);
// "$cite_text" and "$cite_source" of a random "Cite", "$dismiss_text" of a
// random other entry; log lines for what is missing.
void chooseCiteMessages(const WidePropertyNode& cites, WidePropertyNode& variables);
// "$month" (the keyword "month:<n>", "martobr" when there is none; kept
// without keywords), "$day", "$nmonth", "$year" from the date
// "DD.MM.YYYY"; "$hour" ("%2.2d"), "$hour12", "$ampm", "$minutes"
// ("%2.2d"), "$seconds" and "$daytime" (minutes since midnight) from the
// time "HH:MM:SS". A date without two dots or a time without two colons
// counts as all zeros.
void setDateVariables(const std::string& date, const std::string& time, WidePropertyNode& variables,
                      const WidePropertyNode* keywords);
// The fallbacks when the configuration has no cites, career or weather
// messages, or the parameters no date and time.
void addDefaultCite(WidePropertyNode& variables);
void addDefaultDate(WidePropertyNode& variables);
} // namespace MissionGeneratorSpace
