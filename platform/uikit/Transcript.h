#pragma once
// The transcript of what the game does to its movies: every UI function it
// invokes, every array element and variable it writes, the keys it passes,
// and the calls the movies raise, one line each, in order. Off until a test
// (or a run that wants it) switches it on; every movie of the process writes
// into the one transcript, each line tagged with its movie's file name.
//
// Line forms ("[name] " first):
//   call NAME ARGS           a UI call the movie raised
//   invoke NAME TEXT         a UI function the game invoked
//   array PATH[i] = v v ...  elements i, i+1, ... the game wrote in a row
//   size PATH N              the game set an array's size
//   reset PATH               the game emptied an array by path
//   clear PATH               the game emptied a cached array
//   set PATH = v             the game set a variable
//   key CODE down|up MODS    a key event reached the movie
//   char CODE                a character event reached the movie
//   mouse KIND X Y B D       a mouse event reached the movie
// Values show as "i:3", "n:2.5", "s:text" (see Value::describe); a run of
// equal values as "v*count". Line feeds inside texts show as "\n" and
// backslashes as "\\".
#include <mutex>
#include <string>
#include <vector>

namespace Scaleform::GFx
{
class Value;
}

namespace uikit
{
class CTranscript
{
public:
    void enable(bool on);
    bool isEnabled() const;
    void clear();

    // Appends one line (text escaped as above).
    void add(const std::string& movie, const std::string& line);
    // An element write: joins the previous line when it wrote the element
    // just before this one of the same array.
    void addElement(const std::string& movie, const void* array, const std::string& path, unsigned index,
                    const Scaleform::GFx::Value& value);

    std::vector<std::string> lines() const;
    // All lines, each ending in a line feed.
    std::string text() const;
    bool writeFile(const std::string& path) const;

    static std::string escape(const std::string& text);

private:
    struct SRun
    {
        const void* array = nullptr;
        unsigned next = 0;
        std::vector<std::string> values;
        std::string head;
    };

    void flushRun();

    mutable std::mutex m_mutex;
    bool m_bEnabled = false;
    std::vector<std::string> m_lines;
    SRun m_run;
};

// The process's transcript.
CTranscript& transcript();
} // namespace uikit
