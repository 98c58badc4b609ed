// The consistency checks of a lexicon, for build pipelines.
#include "checks/LexChecks.h"
#include "cli/LexToolSupport.h"
#include "editor/LexDocument.h"
#include "editor/LexLoader.h"
#include "platform/Exceptions.h"
#include "runtime/LexFiles.h"

#include <ostream>

namespace lex::cli {

namespace {

std::vector<TCheckRule> RulesOption(const TArguments& A) {
    if (!A.Has("rules")) return AllCheckRules();
    std::vector<TCheckRule> rules;
    for (const std::string& name : SplitList(A.Option("rules"))) {
        const std::optional<TCheckRule> rule = FindCheckRule(name);
        if (!rule) throw EUsageError("unknown rule \"" + name + "\"");
        rules.push_back(*rule);
    }
    return rules;
}

// One finding a line: the rule, the key as JSON, the language and sequence,
// what is wrong. Findings make the exit code 1.
void Check(const TArguments& A, std::istream&, std::ostream& Out, std::ostream& Err) {
    std::vector<TCheckRule> rules = RulesOption(A);
    const std::string& file = A.Positional[0];
    const TLexEditorOptions options = EditorOptions(A);
    TLexDocument document(options);
    std::vector<TCheckFinding> findings;
    // A loaded document has made every parent a key: the file's records tell.
    const auto parent = std::find(rules.begin(), rules.end(), TCheckRule::Parent);
    if (parent != rules.end()) {
        rules.erase(parent);
        findings = CheckParentKeys(*OpenLexicon(A, file), options.CaseSensitive);
    }
    {
        const TScriptedAnswers answers(Err);
        OpenFile(document, file, answers.Answerer());
    }
    std::optional<TCheckReference> reference;
    if (A.Has("reference")) {
        reference = ParseCheckReference(A.Option("reference"));
        if (!reference)
            throw EUsageError("--reference takes CODEPAGE or CODEPAGE:SEQNO, not \"" +
                              A.Option("reference") + "\"");
    }
    for (TCheckFinding& finding : CheckLexicon(document, rules, reference))
        findings.push_back(std::move(finding));
    for (const TCheckFinding& finding : findings) {
        Out << CheckRuleName(finding.Rule) << ' ';
        WriteJsonString(Out, finding.Key);
        if (!finding.CodePage.empty()) Out << ' ' << finding.CodePage << '/' << finding.SeqNo;
        Out << ": " << finding.Message << '\n';
    }
    if (!findings.empty()) throw EAbort();
}

} // namespace

const std::vector<TCommand>& CheckCommands() {
    static const std::vector<TCommand> commands = {
        {"check",
         "lextool check LEXICON [--rules RULE,RULE...] [--reference CODEPAGE[:SEQNO]] "
         "[--case-sensitive]",
         {"rules", "reference"},
         {"case-sensitive", "lenient"},
         1,
         1,
         Check,
         "Checks every value against its key and every language against the others and\n"
         "prints one finding a line: the rule, the key, the language/sequence and what is\n"
         "wrong. Exits 1 when there is any finding.\n"
         "Rules that compare a value with its key (or reference):\n"
         "  accelerator     \"&\" accelerators differ in number, or one is broken (\"(&)\");\n"
         "                  a text with two is reported too (\"&&\" and \"&nbsp;\" are none)\n"
         "  placeholders    printf (%s, %2$d), Delphi (%0:s) or Qt (%1) placeholders\n"
         "                  differ in argument or conversion; their order may change\n"
         "  spaces          leading or trailing blanks differ\n"
         "  double-space    runs of two spaces differ in number\n"
         "  newline         a line break at the start or end on one side only (what\n"
         "                  msgfmt --check refuses), or line breaks differ in number\n"
         "  colon           a final colon on one side only\n"
         "  ellipsis        a final ellipsis on one side only\n"
         "Rules over the lexicon:\n"
         "  missing         a value in some languages of a sequence and not in others\n"
         "  case-duplicate  keys equal but for case (with --case-sensitive)\n"
         "  encoding        text that does not decode in its code page\n"
         "  parent          a parent key that names no key\n"
         "Options:\n"
         "  --rules RULE,...  only these rules (default: all)\n"
         "  --reference CODEPAGE[:SEQNO]\n"
         "                    compare each value with that language's value in the same\n"
         "                    sequence (or in SEQNO) instead of the key, for lexicons\n"
         "                    whose keys are identifiers; values whose reference is\n"
         "                    empty are not compared\n"
         "  --case-sensitive  the lexicon's keys are case-sensitive: keys equal but for\n"
         "                    case are reported (case-duplicate)\n"},
    };
    return commands;
}

} // namespace lex::cli
