/*
 * Builds a mission template from a text file in one forward pass. The constructor opens the file
 * and loads the rule library; parse then adds the configured block folders, cuts each line into
 * words and hands it to the handler of its keyword. The handlers split call words, get rule
 * objects from the factory and store the results in the template that m_pTemplate points to, which
 * is set only while parse runs. A handler that fails returns false, and parse counts it, logs the
 * line and goes on.
 */
#include "missiongen/template/TemplateParser.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/Keywords.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/reader/ParameterReader.h"
#include "platform/common/CfgReader.h"

#include <cstring>
#include <new>
#include <vector>

namespace MissionGeneratorSpace
{
namespace
{
constexpr const char* kRuleLibraryFile = "actions.cfg";
constexpr const char* kBlocksFolderBlock = "blocksfolder";
constexpr const char* kImportRules = "import_rules";

// The words of a text cut in list mode (every word kept).
Words listWords(const std::string& text)
{
    // The cut works on a writable, terminated copy, so the caller's text stays unchanged.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    std::unique_ptr<LexemList> list = parseLexems(buffer.data(), true, true);
    // A failed cut gives an empty list, which callers cannot tell from a text without words.
    return list ? list->lexems() : Words();
}

std::string nextWord(LexemList& statement)
{
    // The result of popLexem is not looked at here, so callers first make sure a word is left,
    // through startsStatement's minimum or hasLexems.
    std::string word;
    statement.popLexem(word);
    return word;
}

// The start of every statement handler: false while no template is read,
// and false with the usage line logged when the statement has fewer words.
bool startsStatement(const MissionTemplate* target, const LexemList& statement, size_t least, const char* usage)
{
    // The handlers are public and may be called outside parse, when there is no template to fill.
    if (!target)
        return false;
    // Only a minimum is tested; surplus words do not make a statement fail here.
    if (statement.count() >= least)
        return true;
    mgen_Log("%s", usage);
    return false;
}

// Takes the next word of the statement as a call word; logs the failure
// text when it is none.
bool takeCall(LexemList& statement, std::string& name, std::string& parameters, const char* failure)
{
    // splitCall may already have logged a line about the parentheses; the failure text then
    // follows it and names the statement's part.
    if (splitCall(nextWord(statement), name, parameters))
        return true;
    mgen_Log("%s", failure);
    return false;
}

// Adds the text between the parentheses of each call word as a condition
// expression; false, with the failure logged, at the first word that is no call.
bool addConditions(ActionRule& rule, const Words& calls)
{
    // An empty list succeeds and leaves the rule without conditions. On failure the earlier
    // expressions are already in the rule, so the caller must drop the whole rule.
    for (const std::string& call : calls)
    {
        std::string name;
        std::string expression;
        if (!splitCall(call, name, expression))
        {
            mgen_Log("[parser]:error: failed to get condition params\n");
            return false;
        }
        rule.addCondition(expression);
    }
    return true;
}

// Whether a phase's generation rule leaves no room for a micro-placement.
bool placesItself(int32_t generationKind)
{
    // For these kinds parsePhase creates no micro-placement, even when the statement names one.
    switch (generationKind)
    {
    case KW_RANDOM_AT_RANGE:
    case KW_RANDOM_IN_RADIUS:
    case KW_FRACTAL:
    case KW_AHEAD:
    case KW_AZIMUTH:
    case KW_LINE:
    case KW_SERVER_SETPOS:
    case KW_SERVER_TARGETPOS:
        return true;
    default:
        return false;
    }
}
} // namespace

bool splitCall(const std::string& word, std::string& name, std::string& parameters)
{
    const size_t open = word.find('(');
    if (open == std::string::npos)
        return false;
    const size_t close = word.find(')');
    if (close == std::string::npos)
    {
        mgen_Log("[parser]:error: unmatched '('\n");
        return false;
    }
    // This test also keeps the length below from wrapping around. "a)b(c)" is refused here,
    // because the first ')' counts even though a later one would match.
    if (close < open)
    {
        mgen_Log("[parser]:error: ')' before '('\n");
        return false;
    }
    // "attack|1(out_1)" has '(' at 8 and ')' at 14, which gives "attack|1" and the five characters
    // "out_1". Empty parentheses give empty parameters, and text after the ')' is ignored. The
    // outputs are written only on success.
    name = word.substr(0, open);
    parameters = word.substr(open + 1, close - open - 1);
    return true;
}

TemplateParser::TemplateParser(const std::string& path, const CFGREADER* blocksFolders,
                               const std::string& baseFolder, RuleFactory& rules)
    : m_pBlocksFolders(blocksFolders), m_sBaseFolder(baseFolder), m_rules(rules)
{
    m_sPath = path;
    m_file.reset(PACKMAN->open(path));
    if (!m_file)
    {
        mgen_Log("[parser]:error: failed to open file '%s'.\n", path.c_str());
        // Without a template the library is not read either; isOpen then tells false and parse
        // returns null.
        return;
    }
    ParameterFile library;
    // A library that cannot be read does not stop the parser: importRules tests for the missing
    // tree when a statement asks for it.
    openParameterFile(library, m_sBaseFolder + kRuleLibraryFile);
    m_ruleLibrary = readParameterTree(library);
}

TemplateParser::~TemplateParser()
{
    close();
}

void TemplateParser::close()
{
    // With the file gone, a later parse returns null. The path and the failure count stay
    // readable, and a template already returned belongs to the caller. Closing twice does no harm.
    m_file.reset();
    m_ruleLibrary.reset();
    m_sBaseFolder.clear();
}

std::unique_ptr<MissionTemplate> TemplateParser::parse(PropertyNode* parameters)
{
    if (!m_file)
        return nullptr;
    std::unique_ptr<MissionTemplate> result(new (std::nothrow) MissionTemplate());
    if (!result)
    {
        mgen_Log("[parser]:error: failed to allocate template object\n");
        return nullptr;
    }
    // The handlers work through this borrowed pointer while result keeps the ownership.
    m_pTemplate = result.get();
    m_pParameters = parameters;
    // The folder sets must be in the template before the first statement is read, so that a phase
    // can name one of them.
    readBlocksFolders();

    std::vector<char> line(kParameterLineBuffer);
    bool ended = false;
    m_iFailedStatements = 0;
    // The number goes up for skipped lines too, so the logged position matches the line in the
    // file.
    for (int32_t number = 1; !ended && !m_file->eof(); ++number)
    {
        if (m_file->getString(line.data(), kParameterLineBuffer) == -1)
            break;
        std::unique_ptr<LexemList> statement = parseLexems(line.data(), false, false);
        if (!statement)
            continue;
        bool read = true;
        // Order in the template matters: a phase needs its block set, and a check or link its
        // phases, from earlier lines. Unlink, case, switch and action statements store names
        // without looking them up, so they may come before the phases they name.
        switch (statement->keyword())
        {
        case KW_BLOCKS_SET:
            read = parseBlockSet(*statement);
            break;
        case KW_PHASE:
            read = parsePhase(*statement);
            break;
        case KW_CHECK:
            read = parseCheck(*statement);
            break;
        case KW_TLINK:
            read = parseLink(*statement, PHASE_LINK_T);
            break;
        case KW_OLINK:
            read = parseLink(*statement, PHASE_LINK_O);
            break;
        case KW_UNLINK_NONPLAYER_INPUT:
            read = parseUnlink(*statement, UNLINK_INPUT);
            break;
        case KW_UNLINK_NONPLAYER_OUTPUT:
            read = parseUnlink(*statement, UNLINK_OUTPUT);
            break;
        case KW_CASE:
            read = parseCase(*statement);
            break;
        case KW_SWITCH:
            read = parseSwitch(*statement);
            break;
        case KW_ACTION:
            read = parseAction(*statement);
            break;
        case KW_GUI_HELPER:
            // Lines after this keyword are not read at all.
            ended = true;
            break;
        default:
            // A known keyword without a handler here only gives a warning; read stays true, so it
            // does not count as a failed statement.
            mgen_Log("[parser]:warning: skipped unknown token\n");
            break;
        }
        if (!read)
        {
            // The handler said what; this says where.
            ++m_iFailedStatements;
            mgen_Log("[parser]:error: %s:%d: statement not read\n", m_sPath.c_str(), number);
        }
    }
    if (parameters)
        result->setParameters(parameters);
    // From here on the handlers refuse to work, as startsStatement finds no template.
    m_pTemplate = nullptr;
    return result;
}

void TemplateParser::readBlocksFolders()
{
    if (!m_pBlocksFolders)
        return;
    for (int i = 0; i < m_pBlocksFolders->GetAllBlocks(); ++i)
    {
        const CFGREADER* block = m_pBlocksFolders->GetBlock(i);
        if (!block || std::strcmp(block->GetName(), kBlocksFolderBlock) != 0)
            continue;
        // With base folder "data\" and parameter "tanks" the set is named "data\tanks", and a
        // variable t1 = a.Group becomes block t1 with path "data\tanks\a.Group". A phase must use
        // that full set name.
        const std::string folder = m_sBaseFolder + block->GetParam();
        auto set = std::make_unique<BlockSet>(folder);
        for (int v = 0; v < block->GetAllVars(); ++v)
        {
            const CFGVARIABLE* var = block->GetVar(v);
            // A variable without a value still makes a block, whose path ends at the backslash.
            const char* value = var->AllVals > 0 && var->apVal[0] ? var->apVal[0]->Text : "";
            // These blocks are handed to the set itself, while those of a blocks_set statement are
            // handed to the template.
            set->addOwnedBlock(std::make_unique<Block>(var->Name, folder + "\\" + value));
        }
        m_pTemplate->addBlockSet(std::move(set));
    }
}

bool TemplateParser::parseBlockSet(LexemList& statement)
{
    if (!startsStatement(m_pTemplate, statement, 2, "[parser]:error: expected blocks_set; name; block0(path); ...;\n"))
        return false;
    auto set = std::make_unique<BlockSet>(nextWord(statement));
    while (statement.hasLexems())
    {
        std::string name;
        std::string path;
        if (!splitCall(nextWord(statement), name, path))
        {
            mgen_Log("[parser]:error: incorrect use of 'blocks_set'\n");
            return false;
        }
        // Each block enters the template at once, so when a later word fails, the earlier blocks
        // stay there although their set is dropped.
        set->addBlock(m_pTemplate->addBlock(std::make_unique<Block>(name, path)));
    }
    m_pTemplate->addBlockSet(std::move(set));
    return true;
}

bool TemplateParser::parsePhase(LexemList& statement)
{
    if (!startsStatement(
            m_pTemplate, statement, 3,
            "[parser]:error: expected phase; name; generation(params); block_set_name; [genrule]; [folder]\n"))
        return false;
    // The three required words are taken in order before the optional ones. Everything built from
    // them stays local until addPhase, so a failed statement leaves no trace in the template.
    const std::string phaseName = nextWord(statement);
    const std::string generationWord = nextWord(statement);
    std::string setName = nextWord(statement);
    std::string generationName;
    std::string parameters;
    if (!splitCall(generationWord, generationName, parameters))
    {
        mgen_Log("[parser]:error: failed to get generation parameters for phase '%s'\n", phaseName.c_str());
        return false;
    }
    const Words words = listWords(parameters);
    const int32_t generationKind = findKeyword(generationName);
    // An unknown rule name is not tested apart: the factory answers with null for it, and the
    // phase is dropped.
    std::unique_ptr<Generation> generation = m_rules.createGeneration(generationKind, words);
    if (!generation)
        return false;

    std::unique_ptr<GeoMicro> micro;
    if (statement.hasLexems())
    {
        // The word is taken even when the rule has no use for it; otherwise it would be read as
        // the folder below. A waypoint rule gets it as a setting, a rule that places itself
        // ignores it, and the others get a micro-placement from it.
        const int32_t genrule = findKeyword(nextWord(statement));
        if (generationKind == KW_SERVER_WAYPOINT)
            generation->setGenrule(genrule);
        else if (!placesItself(generationKind))
            micro = m_rules.createMicroPlacement(genrule);
    }
    std::string folder;
    if (statement.hasLexems())
    {
        // A folder word replaces the block set name of the third word; an empty one leaves that
        // name in force.
        folder = nextWord(statement);
        if (!folder.empty())
            setName = folder;
    }
    // The search sees only sets added so far. The phase keeps a plain pointer to the set.
    BlockSet* set = m_pTemplate->findBlockSet(setName);
    if (!set)
    {
        mgen_Log("[parser]:error: unknown block set '%s'\n", setName.c_str());
        return false;
    }
    auto phase = std::make_unique<Phase>(phaseName, std::move(generation), set);
    phase->setMicroPlacement(std::move(micro));
    // The first two parameters are also kept as text: "random(1000,5000)" stores "1000" and
    // "5000", and missing ones become empty strings.
    phase->setGenerationArguments(words.size() > 0 ? words[0] : std::string(),
                                  words.size() > 1 ? words[1] : std::string());
    phase->setFolder(folder);
    m_pTemplate->addPhase(std::move(phase));
    return true;
}

bool TemplateParser::parseCheck(LexemList& statement)
{
    if (!startsStatement(m_pTemplate, statement, 2, "[parser]:error: expected check; phase_name; condition(params);\n"))
        return false;
    const std::string phaseName = nextWord(statement);
    std::string conditionName;
    std::string parameters;
    if (!splitCall(nextWord(statement), conditionName, parameters))
    {
        mgen_Log("[parser]:error: failed to get parameters for condition on '%s'\n", phaseName.c_str());
        return false;
    }
    Phase* phase = m_pTemplate->findPhase(phaseName);
    if (!phase)
    {
        mgen_Log("[parser]:error: failed to find phase '%s'\n", phaseName.c_str());
        return false;
    }
    Words words = listWords(parameters);
    if (m_pParameters)
    {
        // A "$name" word that names a parameter stands for its value.
        for (std::string& word : words)
            if (!word.empty() && word.front() == '$')
                if (const Property* value = m_pParameters->findProperty(word))
                    word = value->value;
    }
    std::unique_ptr<Condition> condition = m_rules.createCondition(*phase, findKeyword(conditionName), words);
    if (!condition)
        return false;
    // The template takes the ownership first, and the phase's rule then gets only the pointer that
    // addCheck returns.
    phase->addCondition(m_pTemplate->addCheck(std::move(condition)));
    return true;
}

bool TemplateParser::parseLink(LexemList& statement, int32_t kind)
{
    if (!startsStatement(m_pTemplate, statement, 2,
                         "[parser]:error: expected link; in_phase(gate); out_phase(gate);\n"))
        return false;
    // The first word is the out side and the second the in side: "attack|1(out_1); escort(in_1)"
    // makes attack|1 the out phase and escort the in phase.
    const std::string outWord = nextWord(statement);
    const std::string inWord = nextWord(statement);
    std::string inName;
    std::string inParameters;
    std::string outName;
    std::string outParameters;
    if (!splitCall(inWord, inName, inParameters) || !splitCall(outWord, outName, outParameters))
    {
        mgen_Log("[parser]:error: failed to get parameters for link '%s - %s'\n", outWord.c_str(), inWord.c_str());
        return false;
    }
    Phase* inPhase = m_pTemplate->findPhase(inName);
    if (!inPhase)
    {
        mgen_Log("[parser]:error: no such in phase '%s'\n", inName.c_str());
        return false;
    }
    Phase* outPhase = m_pTemplate->findPhase(outName);
    if (!outPhase)
    {
        mgen_Log("[parser]:error: no such out phase '%s'\n", outName.c_str());
        return false;
    }
    const Words inGates = listWords(inParameters);
    const Words outGates = listWords(outParameters);
    // When either side names no gate, no link is made, yet the statement counts as read.
    if (!inGates.empty() && !outGates.empty())
        m_pTemplate->addLink(std::make_unique<PhaseLink>(inPhase, outPhase, inGates, outGates, kind));
    return true;
}

bool TemplateParser::parseUnlink(LexemList& statement, int32_t kind)
{
    if (!startsStatement(m_pTemplate, statement, 1, "[parser]:error: expected parse_unlink_nonplayer; phase(gate);\n"))
        return false;
    std::string phaseName;
    std::string parameters;
    if (!takeCall(statement, phaseName, parameters, "[parser]:error: failed to get parameters for unlink\n"))
        return false;
    // The phase is kept by name only, so a misspelt one is not noticed here.
    auto unlink = std::make_unique<Unlink>(kind, phaseName);
    for (const std::string& gate : listWords(parameters))
        unlink->addGate(gate);
    m_pTemplate->addUnlink(std::move(unlink));
    return true;
}

bool TemplateParser::parseCase(LexemList& statement)
{
    if (!startsStatement(m_pTemplate, statement, 1, "[parser]:error: expected case; caseN(phase0, phase1, ...);\n"))
        return false;
    std::string name;
    std::string parameters;
    if (!takeCall(statement, name, parameters, "[parser]:error: failed to get parameters for case\n"))
        return false;
    // The phase names are stored as written, in their order, without checking that such phases
    // exist.
    m_pTemplate->addCase(std::make_unique<Case>(name, listWords(parameters)));
    return true;
}

bool TemplateParser::parseSwitch(LexemList& statement)
{
    if (!startsStatement(
            m_pTemplate, statement, 4,
            "[parser]:error: expected switch; num; preliminary_check; plane_type; switchN(case0. case1, ...);\n"))
        return false;
    // The three numbers must be taken in this order before the call word. Each temporary string
    // lives until its readInt call has returned.
    const int32_t number = readInt(nextWord(statement).c_str());
    const int32_t check = readInt(nextWord(statement).c_str());
    const int32_t planeType = readInt(nextWord(statement).c_str());
    std::string name;
    std::string parameters;
    if (!takeCall(statement, name, parameters, "[parser]:error: failed to get parameters for switch\n"))
        return false;
    m_pTemplate->addSwitch(std::make_unique<Switch>(name, number, check, planeType, listWords(parameters)));
    return true;
}

bool TemplateParser::parseAction(LexemList& statement)
{
    if (!startsStatement(
            m_pTemplate, statement, 2,
            "[parser]:error: expected action; phase(object,property); action(params); [ condition(expr); ]\n"))
        return false;
    std::string phaseName;
    std::string objectText;
    if (!takeCall(statement, phaseName, objectText, "[parser]:error: failed to get action phase params\n"))
        return false;
    // "Tank,Model" gives "Tank"; without a comma, find returns npos and substr takes the whole
    // text. What follows the comma is not used.
    const std::string objectName = objectText.substr(0, objectText.find(','));
    std::string actionName;
    std::string parameters;
    if (!takeCall(statement, actionName, parameters, "[parser]:error: failed to get action params\n"))
        return false;
    const int32_t actionKind = findKeyword(actionName);
    // This test comes before the one for import_rules, so that name too must be in the keyword
    // table to get any further.
    if (actionKind == KW_EMPTY)
        return false;
    // The parameters go on uncut as one rule name, and condition words that follow in the
    // statement are not read.
    if (actionName == kImportRules)
        return importRules(parameters, phaseName, objectName);

    std::unique_ptr<Action> action = m_rules.createAction(actionKind, listWords(parameters));
    if (!action)
    {
        mgen_Log("[parser]:error: failed to create action '%s'\n", actionName.c_str());
        return false;
    }
    auto rule = std::make_unique<ActionRule>(std::move(action), phaseName, objectName);
    // All the words left are taken as conditions. "if($a==1)" adds "$a==1"; the name before the
    // parenthesis is not looked at. The rule enters the template only when every word could be
    // split.
    if (!addConditions(*rule, statement.lexems()))
        return false;
    m_pTemplate->addRule(std::move(rule));
    return true;
}

bool TemplateParser::importRules(const std::string& ruleName, const std::string& phaseName,
                                 const std::string& objectName)
{
    // The only place where a missing library counts as an error.
    if (!m_ruleLibrary)
    {
        mgen_Log("[parser]:error: import_rules requires actions.cfg, but it was not found\n");
        return false;
    }
    const PropertyNode* definition = m_ruleLibrary->findNamedChild(ruleName, "Action");
    if (!definition)
    {
        mgen_Log("[parser]:error: no such rule name '%s'\n", ruleName.c_str());
        return false;
    }
    for (const auto& child : definition->children())
    {
        const Property* actionText = child->findProperty("Action");
        const Property* conditionText = child->findProperty("Condition");
        // Children of another name, or without both properties, are passed over without a log
        // line.
        if (child->name() != "Add" || !actionText || !conditionText)
            continue;
        std::string actionName;
        std::string parameters;
        if (!splitCall(actionText->value, actionName, parameters))
        {
            mgen_Log("[parser]:error: failed to get action params\n");
            // A bad entry ends the import, here and at the two returns below. Rules added from
            // earlier entries stay in the template, although the statement counts as failed.
            return false;
        }
        std::unique_ptr<Action> action = m_rules.createAction(findKeyword(actionName), listWords(parameters));
        if (!action)
        {
            mgen_Log("[parser]:error: failed to create action '%s'\n", actionName.c_str());
            return false;
        }
        auto rule = std::make_unique<ActionRule>(std::move(action), phaseName, objectName);
        if (!addConditions(*rule, listWords(conditionText->value)))
            return false;
        // Each entry becomes a rule of its own, with the phase and object of the importing
        // statement, as if it had been written there as an action.
        m_pTemplate->addRule(std::move(rule));
    }
    return true;
}
} // namespace MissionGeneratorSpace
