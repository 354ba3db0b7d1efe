// Tokens per second of the main script lexer over a large generated source:
// a script unit with functions, control statements, numbers, strings and
// comments, repeated with fresh names up to about a megabyte. The counter
// "idHash" (a hash of the delivered token ids) must be equal between runs.
#include "script/Lexer.h"
#include "script/TokenGrammars.h"
#include "script/Tokens.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Receives each token the tokenizer matches and keeps only a count and a running hash of the ids,
// so that the timed loop stores no tokens.
class CCountingHandler : public CTokenHandler
{
public:
    bool tokenMatched(const CTState* state, void*) override
    {
        const int32_t id = state->id();
        // Ids from ETN_COUNT up are neither counted nor hashed, yet the match is still accepted.
        if (id < ETN_COUNT)
        {
            ++m_iTokens;
            // Xor before multiply makes the hash depend on order: the same ids delivered in
            // another sequence give another value.
            m_iHash = (m_iHash ^ uint32_t(id)) * 16777619u;
        }
        return true;
    }
    int32_t tokenId(const std::string& name) override { return scriptTokenId(name); }

    uint64_t m_iTokens = 0;
    uint32_t m_iHash = 0x811C9DC5u;
};

// The size is tested before each unit, so the text ends on a whole unit and overshoots minimumSize
// by less than one; 0 gives an empty string.
std::string generatedSource(size_t minimumSize)
{
    std::string source;
    for (int unit = 0; source.size() < minimumSize; ++unit)
    {
        const std::string n = std::to_string(unit);
        // Doubled backslashes leave the escapes for the lexer to read: it sees \t, \" and \x41 as
        // written in a script.
        source += "// unit " + n + ": a plane's update step\n"
                  "export auto OnUpdate" + n + "(dt, scale = 1.5e-3f, ...)\n"
                  "{\n"
                  "    /* integrate the speed\n"
                  "       and clamp it */\n"
                  "    if (dt >= 0.02 && !paused" + n + " || (count % 3) == 1)\n"
                  "    {\n"
                  "        speed" + n + " += dt * 9.81f;\n"
                  "        mask = (mask << 2) >> 1 ^ ~flags | 0x1F;\n"
                  "    }\n"
                  "    else\n"
                  "        speed" + n + " = plane->next.value[" + n + "];\n"
                  "    for (i = 0; i <= 10; ++i) { total -= .5; }\n"
                  "    names = { \"alpha\", \"beta\\t\\\"quoted\\\"\", 'c', '\\x41' };\n"
                  "    return static_cast<float>(total) / count;\n"
                  "}\n";
    }
    return source;
}

void BM_MainLexer(benchmark::State& state)
{
    const std::string source = generatedSource(size_t(state.range(0)));
    CCountingHandler handler;
    CTokenizer tokenizer(&handler, tokenGrammarText(TG_MAIN));
    for (auto _ : state)
    {
        // Starting afresh each pass makes both values those of one pass, whatever the iteration
        // count; the totals below multiply by iterations for that reason.
        handler.m_iTokens = 0;
        handler.m_iHash = 0x811C9DC5u;
        tokenizer.restart();
        for (char c : source)
            tokenizer.feedChar(c, nullptr);
        // The loop over the string stops before its terminator, so the closing zero is fed by
        // hand.
        tokenizer.feedChar('\0', nullptr);
        benchmark::DoNotOptimize(handler.m_iHash);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(handler.m_iTokens));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
    state.counters["tokens"] = double(handler.m_iTokens);
    // A double holds every 32-bit value exactly, so no hash bits are lost.
    state.counters["idHash"] = double(handler.m_iHash);
}
BENCHMARK(BM_MainLexer)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
} // namespace
