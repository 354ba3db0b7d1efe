#pragma once
// MissionGeneratorSpace::TemplateParser: reads a mission template (".mt")
// into a MissionTemplate, one statement per line:
//
//     blocks_set; tanks; t1(blocks\tank1.Group); t2(blocks\!x100z200.Group);
//     phase; attack|1; random(1000,5000); tanks;
//     check; attack|1; coalition(1);
//     tlink; attack|1(out_1); escort(in_1);
//     action; attack|1(Tank,Model); set(Model,"t34"); if($a==1);
//
// A line is cut in statement mode: words end at ';', tab, CR or LF, spaces
// belong only inside parentheses (a space elsewhere ends the statement), and
// the first word must be a keyword (other lines are skipped silently). Call
// words "name(params)" have their parameters cut in list mode (',' outside
// brackets and quotes ends a word). Statement failures are logged, each
// followed by "[parser]:error: <template>:<line>: statement not read", and
// the statement dropped; the pass always goes on to the end, or to
// "gui_helper", and counts them (getFailedStatements).
//
// The rules the statements name come from the RuleFactory; the rule library
// "actions.cfg" of the base folder supplies "import_rules", and the
// blocks-folder configuration (blocks "blocksfolder <folder>" of variables
// name = file) one block set per folder, named base folder + folder.
#include "missiongen/base/Lexems.h"
#include "missiongen/base/PropertyNode.h"
#include "missiongen/template/MissionTemplate.h"
#include "missiongen/template/RuleFamilies.h"
#include "platform/common/Packages.h"

#include <memory>
#include <string>

class CFGREADER;

namespace MissionGeneratorSpace
{
// Splits "name(params)" at the first '(' and the first ')'. False with no
// '(' (silently), with no ')' ("[parser]:error: unmatched '('") or with a ')'
// before the '(' ("[parser]:error: ')' before '('"). Parentheses do not
// nest: "f(g(x))" gives "f" and "g(x".
bool splitCall(const std::string& word, std::string& name, std::string& parameters);

class TemplateParser
{
public:
    // Opens the template and reads base folder + "actions.cfg" as the rule
    // library. blocksFolders may be null; it and rules must outlive parse.
    TemplateParser(const std::string& path, const CFGREADER* blocksFolders, const std::string& baseFolder,
                   RuleFactory& rules);
    ~TemplateParser();
    TemplateParser(const TemplateParser&) = delete;
    TemplateParser& operator=(const TemplateParser&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    const PropertyNode* getRuleLibrary() const { return m_ruleLibrary.get(); }

    // The template object of the whole file; null when the template is not
    // open. parameters (may be null) stays the caller's.
    std::unique_ptr<MissionTemplate> parse(PropertyNode* parameters);
    // Releases the template file and the rule library.
    void close();
    // The statements the last parse could not read.
    int32_t getFailedStatements() const { return m_iFailedStatements; }
    const std::string& getPath() const { return m_sPath; }

    // The statement handlers: one statement (its keyword already taken) each.
    bool parseBlockSet(LexemList& statement);
    bool parsePhase(LexemList& statement);
    bool parseCheck(LexemList& statement);
    bool parseLink(LexemList& statement, int32_t kind);
    bool parseUnlink(LexemList& statement, int32_t kind);
    bool parseCase(LexemList& statement);
    bool parseSwitch(LexemList& statement);
    bool parseAction(LexemList& statement);

private:
    void readBlocksFolders();
    bool importRules(const std::string& ruleName, const std::string& phaseName, const std::string& objectName);

    std::string m_sPath;
    int32_t m_iFailedStatements = 0;
    std::unique_ptr<CPackageFile> m_file;
    const CFGREADER* m_pBlocksFolders;
    std::string m_sBaseFolder;
    RuleFactory& m_rules;
    PropertyNode* m_pParameters = nullptr;
    std::unique_ptr<PropertyNode> m_ruleLibrary;
    MissionTemplate* m_pTemplate = nullptr; // while parse runs
};
} // namespace MissionGeneratorSpace
