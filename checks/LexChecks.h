#pragma once

#include "runtime/LumoMultiLexReader.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lex {

class TLexDocument;
class TTreeNode;

// The consistency checks a lexicon needs before it ships: each value
// against its key (or a reference language's value), each language against
// the others, and the keys themselves.
enum class TCheckRule {
    Accelerator,   // accelerators differ in number, one is broken ("(&)") or doubled
    Placeholders,  // printf, Delphi or Qt placeholders differ in argument or conversion
    Spaces,        // leading or trailing blanks differ
    DoubleSpace,   // runs of two spaces differ in number
    Newline,       // a leading or trailing line break differs, or their number
    Colon,         // a final colon in one and not in the other
    Ellipsis,      // a final ellipsis in one and not in the other
    Missing,       // a value in some languages of a sequence and not in others
    CaseDuplicate, // two keys that differ only in case, in a case-sensitive lexicon
    Encoding,      // text that does not decode in its code page
    Parent,        // a parent key that names no key
};

const std::vector<TCheckRule>& AllCheckRules();
std::string_view CheckRuleName(TCheckRule Rule); // "accelerator", "case-duplicate", ...
std::optional<TCheckRule> FindCheckRule(std::string_view Name);

// What each value is checked against when not its key: the value of the
// language CodePage in the same sequence, or in SeqNo when one is given.
// For lexicons whose keys are identifiers rather than source text.
struct TCheckReference {
    std::string CodePage;
    std::string SeqNo; // empty: the sequence of the value checked
};
// "1252" or "1252:0"; nothing when Text is neither.
std::optional<TCheckReference> ParseCheckReference(std::string_view Text);

struct TCheckFinding {
    TCheckRule Rule{};
    std::string Key;
    std::string CodePage; // empty for a finding about the key itself
    std::string SeqNo;
    std::string Message;       // English
    TTreeNode* Node = nullptr; // where the finding is in a document, for focusing it
    int ColumnIndex = 0;       // the value's column; 0 the key
};

// Every finding of Rules in the document, node after node in tree order. The
// parent rule finds nothing there: a document's tree has made every parent a
// key, so a lexicon's parents are checked on its records (CheckParentKeys).
// With a Reference, values are compared with the reference language's (the
// reference's own cells and values whose reference is empty with nothing);
// a language or sequence the document lacks throws an Exception.
std::vector<TCheckFinding> CheckLexicon(TLexDocument& Document,
                                        const std::vector<TCheckRule>& Rules,
                                        const std::optional<TCheckReference>& Reference = {});

// The parent rule over records: a CatalogID that no record has as its
// LexKey. A loaded document has made such parents keys already, so a file
// is checked from its records.
std::vector<TCheckFinding> CheckParentKeys(ILexReader& Records, bool CaseSensitive);

} // namespace lex
