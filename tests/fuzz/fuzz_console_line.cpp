// Fuzz target of the console's line parser, which reads the lines typed on
// standard input. A line either parses or is refused with a reason; what
// parses writes back, every word quoted, as a line that parses to the same
// words; each word becomes a value of the type a command takes or text, and
// a bound command called with those values runs only when every type fits.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/ConsoleLine.h"

#include "FuzzCheck.h"

namespace
{
class CTarget
{
public:
    bool take(int number, const char* text)
    {
        check(text != nullptr);
        last = number;
        return true;
    }
    int last = 0;
};

std::string quoted(const std::string& word)
{
    return "\"" + word + "\"";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace console;
    const char* text = reinterpret_cast<const char*>(data);
    SConsoleLine line;
    std::string error;
    if (!parseLine(text, size, line, error))
    {
        check(!error.empty() && line.name.empty() && line.words.empty());
        return 0;
    }
    check(error.empty());
    if (line.name.empty())
    {
        check(line.words.empty());
        return 0;
    }

    // Written back with every word quoted, the line reads the same, unless a
    // word holds a quote (only a bare word can, and it cannot: the parser
    // refuses quotes inside words).
    std::string written = quoted(line.name);
    for (const std::string& word : line.words)
    {
        check(word.find('"') == std::string::npos);
        written += " " + quoted(word);
    }
    SConsoleLine again;
    if (written.size() <= MAX_LINE)
    {
        check(parseLine(written.data(), written.size(), again, error));
        check(again.name == line.name && again.words == line.words);
    }

    CTarget target;
    TCFunctor2<CTarget, bool, int, const char*> two(&target, &CTarget::take);
    TCFunctor1<CTarget, bool, int> one(&target, nullptr);
    std::vector<std::unique_ptr<IType>> values;
    for (size_t i = 0; i < line.words.size(); ++i)
    {
        const char* expected = i < 2 ? two.getArgumentTypeName(static_cast<int32_t>(i)) : typeName<float>();
        values.push_back(makeArgument(line.words[i], expected));
        check(values.back() != nullptr);
        int number = 0;
        float real = 0.0f;
        const std::string type = values.back()->getTypeName();
        if (type == "int")
            check(readInteger(line.words[i], number));
        else if (type == "float")
            check(readFloat(line.words[i], real) && real == real);
        else
            check(type == typeName<const char*>());
    }
    if (values.size() == 2)
    {
        const bool fits = dynamic_cast<const TCType<int>*>(values[0].get()) &&
                          dynamic_cast<const TCType<const char*>*>(values[1].get());
        check(two(values[0].get(), values[1].get()) == fits);
    }
    if (values.size() == 1)
        check(!one(values[0].get()));
    return 0;
}
