#pragma once
// The UI script: what a movie file of this kit holds (see README.md for the
// format). A script is a list of steps that the movie plays one advance at a
// time.
#include "platform/uikit/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace uikit
{
struct SScriptStep
{
    enum EKind
    {
        STEP_CONNECTOR, // build root.cppConnector with its invoke method
        STEP_OBJECT,    // build an empty object at a path
        STEP_RETURN,    // what the connector answers for one UI function
        STEP_ARRAY,     // stage an array member the game reads
        STEP_CALL,      // raise a UI call
        STEP_FRAMES,    // let advances pass
        STEP_WAIT,      // until the game invokes a UI function
        STEP_POLL,      // raise a call each advance until its reply is final
        STEP_KEY,       // a key event, as if the player pressed it
        STEP_EXPECT,    // the game has invoked a UI function; else the script ends
        STEP_WITHIN,    // a wait of at most a count of advances, then on regardless
    };

    EKind eKind = STEP_CALL;
    int iLine = 0;
    // Object path, UI function or call name, by kind.
    std::string sName;
    // Array member (STEP_ARRAY) or the call polled (STEP_POLL).
    std::string sMember;
    // Argument text of a call, or the keys a wait matches.
    std::string sText;
    std::vector<Scaleform::GFx::Value> values;
    // Frames to wait (at most, for STEP_WITHIN), or the key code.
    uint32_t uCount = 0;
    bool bDown = false;

    // Steps that only build the movie; the leading ones run when the movie
    // instance is made.
    bool isBuildStep() const { return eKind == STEP_CONNECTOR || eKind == STEP_OBJECT || eKind == STEP_RETURN || eKind == STEP_ARRAY; }
};

struct SScript
{
    std::vector<SScriptStep> steps;
    // Lines the load skipped, each "line N: ..." (a step cut off by the end
    // of the file, which has no line end after it).
    std::vector<std::string> warnings;
};

// The first line of every script that is not blank or a comment.
inline constexpr const char* SCRIPT_HEADER = "uiscript 1";

// Parses a script; false with "line N: ..." in error on the first fault. A
// last step without its line end is taken for cut: it is skipped and named
// in the script's warnings.
bool parseScript(const std::string& text, SScript& script, std::string& error);
// One typed value: "i:-3", "u:7", "n:2.5", "b:1", "s:text" (URI-escaped,
// so "%20" is a blank), "null", "undefined"; anything else is a text as it
// stands. False for a malformed number.
bool parseValue(const std::string& token, Scaleform::GFx::Value& value);
} // namespace uikit
