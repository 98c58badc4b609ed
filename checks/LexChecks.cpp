#include "checks/LexChecks.h"

#include "checks/CheckText.h"
#include "editor/LexDocument.h"
#include "editor/LexKeyList.h"
#include "editor/LexLoader.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/TextCompare.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace lex {
namespace {

struct RuleName {
    TCheckRule Rule;
    std::string_view Name;
};

constexpr RuleName RuleNames[] = {
    {TCheckRule::Accelerator, "accelerator"},
    {TCheckRule::Placeholders, "placeholders"},
    {TCheckRule::Spaces, "spaces"},
    {TCheckRule::DoubleSpace, "double-space"},
    {TCheckRule::Newline, "newline"},
    {TCheckRule::Colon, "colon"},
    {TCheckRule::Ellipsis, "ellipsis"},
    {TCheckRule::Missing, "missing"},
    {TCheckRule::CaseDuplicate, "case-duplicate"},
    {TCheckRule::Encoding, "encoding"},
    {TCheckRule::Parent, "parent"},
};

// A decoded text is damaged where the converter put U+FFFD for bytes the
// code page does not define; only UTF-8 can hold that character itself.
bool Decodes(std::string_view Bytes, int CodePage, const std::u16string& Text) {
    if (Text.find(u'\xFFFD') == std::u16string::npos) return true;
    return CodePage == 65001 && Bytes.find("\xEF\xBF\xBD") != std::string_view::npos;
}

bool IsBlank(char16_t C) {
    return C == u' ' || C == u'\t' || C == u'\x3000';
}

// The text without trailing blanks and a trailing accelerator "(&F)".
std::u16string_view Ending(std::u16string_view Text) {
    while (!Text.empty() && IsBlank(Text.back()))
        Text.remove_suffix(1);
    if (Text.size() >= 4 && Text.back() == u')' && Text[Text.size() - 4] == u'(' &&
        Text[Text.size() - 3] == u'&')
        Text.remove_suffix(4);
    return Text;
}

bool EndsWithColon(std::u16string_view Text) {
    const std::u16string_view end = Ending(Text);
    return !end.empty() && (end.back() == u':' || end.back() == u'\xFF1A');
}

bool EndsWithEllipsis(std::u16string_view Text) {
    const std::u16string_view end = Ending(Text);
    return end.ends_with(u"...") || end.ends_with(u"\x2026");
}

std::string Plural(int Count, const char* Noun) {
    return std::to_string(Count) + " " + Noun + (Count == 1 ? "" : "s");
}

// The rules that compare a value with its source text (the key or the
// reference language's value).
class Comparison {
public:
    Comparison(std::u16string_view Source, std::u16string_view Value, std::string_view SourceName)
        : source_(Source), value_(Value), name_(SourceName) {}

    std::optional<std::string> Run(TCheckRule Rule) const {
        switch (Rule) {
        case TCheckRule::Accelerator:
            return Accelerators();
        case TCheckRule::Placeholders:
            return ComparePlaceholders(source_, value_, name_);
        case TCheckRule::Spaces:
            return Blanks();
        case TCheckRule::DoubleSpace:
            return Counts(CountDoubleSpaces, "double space");
        case TCheckRule::Newline:
            return LineBreaks();
        case TCheckRule::Colon:
            return Differ(EndsWithColon, "a final colon");
        case TCheckRule::Ellipsis:
            return Differ(EndsWithEllipsis, "a final ellipsis");
        default:
            return std::nullopt;
        }
    }

private:
    std::optional<std::string> Differ(bool (*Has)(std::u16string_view), const char* What) const {
        const bool inSource = Has(source_);
        if (inSource == Has(value_)) return std::nullopt;
        return inSource ? "the " + name_ + " has " + What + " and the value has none"
                        : "the value has " + std::string(What) + " and the " + name_ + " has none";
    }

    std::optional<std::string> Counts(int (*Count)(std::u16string_view), const char* Noun) const {
        const int inSource = Count(source_), inValue = Count(value_);
        if (inSource == inValue) return std::nullopt;
        return "the value has " + Plural(inValue, Noun) + " and the " + name_ + " " +
               std::to_string(inSource);
    }

    // Blanks inside the line breaks at either end, which are the newline
    // rule's: "Usage: %s... \n" keeps its blank before the line break.
    std::optional<std::string> Blanks() const {
        const std::u16string_view source = WithoutEndLineBreaks(source_);
        const std::u16string_view value = WithoutEndLineBreaks(value_);
        const auto front = [](std::u16string_view Text) {
            return !Text.empty() && IsBlank(Text.front());
        };
        const auto back = [](std::u16string_view Text) {
            return !Text.empty() && IsBlank(Text.back());
        };
        if (front(source) == front(value) && back(source) == back(value)) return std::nullopt;
        return "leading or trailing blanks differ from the " + name_ + "'s";
    }

    std::optional<std::string> Accelerators() const {
        const TAccelerators source = FindAccelerators(source_), value = FindAccelerators(value_);
        if (source.Count == value.Count) return std::nullopt;
        if (value.Count == 0 && value.Broken > 0)
            return "the value's \"&\" marks no letter or digit where the " + name_ +
                   " has an accelerator";
        if (source.Count == 0 || value.Count == 0)
            return Differ([](std::u16string_view Text) { return FindAccelerators(Text).Count > 0; },
                          "an accelerator");
        return Counts([](std::u16string_view Text) { return FindAccelerators(Text).Count; },
                      "accelerator");
    }

    // A leading or trailing line break on one side only is what msgfmt
    // --check refuses; a different number moves text to other lines.
    std::optional<std::string> LineBreaks() const {
        if (StartsWithLineBreak(source_) != StartsWithLineBreak(value_))
            return StartsWithLineBreak(source_)
                       ? "the " + name_ + " begins with a line break and the value does not"
                       : "the value begins with a line break and the " + name_ + " does not";
        if (EndsWithLineBreak(source_) != EndsWithLineBreak(value_))
            return EndsWithLineBreak(source_)
                       ? "the " + name_ + " ends with a line break and the value does not"
                       : "the value ends with a line break and the " + name_ + " does not";
        return Counts(CountLineBreaks, "line break");
    }

    std::u16string_view source_, value_;
    std::string name_;
};

class Checker {
public:
    Checker(TLexDocument& Document, const std::vector<TCheckRule>& Rules,
            const std::optional<TCheckReference>& Reference)
        : document_(Document), tree_(Document.Tree()), reference_(Reference) {
        for (const TCheckRule rule : Rules)
            on_[static_cast<int>(rule)] = true;
    }

    std::vector<TCheckFinding> Run() {
        const int columns = tree_.ColumnCount();
        codePages_.resize(columns);
        textCodePages_.resize(columns);
        sequenceOf_.resize(columns);
        texts_.resize(columns);
        std::map<std::string_view, int> sequences;
        for (int c = 1; c < columns; ++c) {
            codePages_[c] = TLexDocument::BandCodePage(*tree_.Column(c)->Band);
            textCodePages_[c] = TLexDocument::TextCodePage(*tree_.Column(c)->Band);
            sequenceOf_[c] =
                sequences.emplace(tree_.Column(c)->Caption, static_cast<int>(sequences.size()))
                    .first->second;
        }
        filled_.resize(sequences.size());
        SourceColumns();
        const bool duplicates = On(TCheckRule::CaseDuplicate) && document_.Options().CaseSensitive;
        TLexKeyList keysIgnoringCase(tree_, false);
        const int keyCodePage = ProcessCodePage();
        for (TTreeNode* node = tree_.FirstNode(); node; node = TLexTree::NextInTreeOrder(node)) {
            const std::string_view key = document_.Key(node);
            DecodeTextTo(key, keyCodePage, texts_[0]);
            if (On(TCheckRule::Encoding) && !Decodes(key, keyCodePage, texts_[0]))
                Add(TCheckRule::Encoding, node, 0,
                    "the key does not decode in code page " + std::to_string(keyCodePage));
            if (duplicates) {
                const TTreeNode* first = keysIgnoringCase.FindOrAdd(key, [node] { return node; });
                if (first != node)
                    Add(TCheckRule::CaseDuplicate, node, 0,
                        "the key differs only in case from \"" + std::string(document_.Key(first)) +
                            "\"");
            }
            if (!reference_) CheckSourceText(node, 0);
            CheckValues(node);
        }
        return std::move(findings_);
    }

private:
    bool On(TCheckRule Rule) const { return on_[static_cast<int>(Rule)]; }

    // Which column each value is compared with: 0 the key, -1 none.
    void SourceColumns() {
        const int columns = tree_.ColumnCount();
        sourceOf_.assign(columns, 0);
        isSource_.assign(columns, false);
        if (!reference_) return;
        const TLexBand* band = nullptr;
        for (int b = 1; b < tree_.BandCount() && !band; ++b)
            if (TLexDocument::BandCodePage(*tree_.Band(b)) == reference_->CodePage)
                band = tree_.Band(b);
        if (!band) throw Exception("the lexicon has no language " + reference_->CodePage);
        int position = 0;
        if (!reference_->SeqNo.empty()) {
            const TLexColumn* column =
                document_.FindSequenceColumn(band, reference_->SeqNo, position);
            if (!column)
                throw Exception("the language " + reference_->CodePage + " has no sequence " +
                                reference_->SeqNo);
            sourceOf_.assign(columns, column->Index());
            isSource_[column->Index()] = true;
            sourceOf_[column->Index()] = -1;
            return;
        }
        for (int c = 1; c < columns; ++c) {
            const TLexColumn* column =
                document_.FindSequenceColumn(band, tree_.Column(c)->Caption, position);
            sourceOf_[c] = column && column->Index() != c ? column->Index() : -1;
            isSource_[c] = tree_.Column(c)->Band == band;
        }
    }

    void Add(TCheckRule Rule, TTreeNode* Node, int Column, std::string Message) {
        TCheckFinding& finding = findings_.emplace_back();
        finding.Rule = Rule;
        finding.Key = document_.Key(Node);
        if (Column > 0) {
            finding.CodePage = codePages_[Column];
            finding.SeqNo = tree_.Column(Column)->Caption;
        }
        finding.Message = std::move(Message);
        finding.Node = Node;
        finding.ColumnIndex = Column;
    }

    // What is wrong in a source text alone: a text has one accelerator at most.
    void CheckSourceText(TTreeNode* Node, int Column) {
        const int count = FindAccelerators(texts_[Column]).Count;
        if (On(TCheckRule::Accelerator) && count > 1)
            Add(TCheckRule::Accelerator, Node, Column,
                std::string(Column == 0 ? "the key" : "the value") + " has " +
                    Plural(count, "accelerator"));
    }

    void CheckValues(TTreeNode* Node) {
        const int columns = tree_.ColumnCount();
        // Per sequence: whether some language has a value, and some has none.
        std::fill(filled_.begin(), filled_.end(), std::pair<bool, bool>());
        for (int c = 1; c < columns; ++c) {
            const std::string_view value = tree_.Value(Node, c);
            auto& [some, none] = filled_[sequenceOf_[c]];
            (value.empty() ? none : some) = true;
            texts_[c].clear();
            if (value.empty()) continue;
            DecodeTextTo(value, textCodePages_[c], texts_[c]);
            if (On(TCheckRule::Encoding) && !Decodes(value, textCodePages_[c], texts_[c]))
                Add(TCheckRule::Encoding, Node, c,
                    "the value does not decode in code page " + std::to_string(textCodePages_[c]));
            if (isSource_[c]) CheckSourceText(Node, c);
        }
        const std::string_view sourceName = reference_ ? "reference" : "key";
        for (int c = 1; c < columns; ++c) {
            const int source = sourceOf_[c];
            if (texts_[c].empty() || source < 0 || (source > 0 && texts_[source].empty())) continue;
            const Comparison comparison(texts_[source], texts_[c], sourceName);
            for (const TCheckRule rule : ComparedRules)
                if (On(rule))
                    if (std::optional<std::string> message = comparison.Run(rule))
                        Add(rule, Node, c, std::move(*message));
        }
        if (!On(TCheckRule::Missing)) return;
        for (int c = 1; c < columns; ++c) {
            const auto& [some, none] = filled_[sequenceOf_[c]];
            if (some && none && tree_.Value(Node, c).empty())
                Add(TCheckRule::Missing, Node, c,
                    "no value, while other languages have one in this sequence");
        }
    }

    static constexpr TCheckRule ComparedRules[] = {
        TCheckRule::Accelerator, TCheckRule::Placeholders, TCheckRule::Spaces,
        TCheckRule::DoubleSpace, TCheckRule::Newline,      TCheckRule::Colon,
        TCheckRule::Ellipsis};

    TLexDocument& document_;
    const TLexTree& tree_;
    const std::optional<TCheckReference>& reference_;
    bool on_[std::size(RuleNames)] = {};
    std::vector<std::string> codePages_;
    std::vector<int> textCodePages_;
    std::vector<int> sequenceOf_; // a number per column caption
    std::vector<int> sourceOf_;
    std::vector<bool> isSource_;
    std::vector<std::pair<bool, bool>> filled_;
    std::vector<std::u16string> texts_; // the node's key and values decoded
    std::vector<TCheckFinding> findings_;
};

} // namespace

const std::vector<TCheckRule>& AllCheckRules() {
    static const std::vector<TCheckRule> rules = [] {
        std::vector<TCheckRule> all;
        for (const RuleName& entry : RuleNames)
            all.push_back(entry.Rule);
        return all;
    }();
    return rules;
}

std::string_view CheckRuleName(TCheckRule Rule) {
    for (const RuleName& entry : RuleNames)
        if (entry.Rule == Rule) return entry.Name;
    return {};
}

std::optional<TCheckRule> FindCheckRule(std::string_view Name) {
    for (const RuleName& entry : RuleNames)
        if (entry.Name == Name) return entry.Rule;
    return std::nullopt;
}

std::optional<TCheckReference> ParseCheckReference(std::string_view Text) {
    const auto number = [](std::string_view Digits) {
        return !Digits.empty() && Digits.size() <= 9 &&
               std::all_of(Digits.begin(), Digits.end(),
                           [](char C) { return C >= '0' && C <= '9'; });
    };
    const size_t colon = Text.find(':');
    TCheckReference reference;
    reference.CodePage = Text.substr(0, colon);
    if (colon != std::string_view::npos) reference.SeqNo = Text.substr(colon + 1);
    if (!number(reference.CodePage) ||
        (colon != std::string_view::npos && !number(reference.SeqNo)))
        return std::nullopt;
    return reference;
}

std::vector<TCheckFinding> CheckLexicon(TLexDocument& Document,
                                        const std::vector<TCheckRule>& Rules,
                                        const std::optional<TCheckReference>& Reference) {
    Document.PostEdit();
    return Checker(Document, Rules, Reference).Run();
}

std::vector<TCheckFinding> CheckParentKeys(ILexReader& Records, bool CaseSensitive) {
    const TRecordFields fields = LocateRecordFields(Records);
    const int keyField = fields.Index[0], parentField = fields.Index[4];
    std::vector<TCheckFinding> findings;
    if (keyField < 0 || parentField < 0) return findings;
    // Records of one key stand together as a rule: each key and parent is
    // taken once per run.
    std::unordered_set<std::string> known;                    // equality keys of the keys
    std::vector<std::pair<std::string, std::string>> parents; // key, parent
    std::string lastKey, lastParent;
    bool first = true;
    {
        TReadScope scope(Records);
        for (Records.First(); !Records.Eof(); Records.Next()) {
            const std::string_view key = Records.FieldValue(keyField);
            const std::string_view parent = Records.FieldValue(parentField);
            if (!first && key == lastKey && parent == lastParent) continue;
            first = false;
            if (key != lastKey) known.insert(AnsiEqualityKey(key, CaseSensitive));
            lastKey = key;
            lastParent = parent;
            if (!parent.empty()) parents.emplace_back(lastKey, lastParent);
        }
    }
    std::unordered_set<std::string> reported;
    for (const auto& [key, parent] : parents) {
        if (known.count(AnsiEqualityKey(parent, CaseSensitive)) || !reported.insert(key).second)
            continue;
        TCheckFinding& finding = findings.emplace_back();
        finding.Rule = TCheckRule::Parent;
        finding.Key = key;
        finding.Message = "the parent key \"" + parent + "\" names no key";
    }
    return findings;
}

} // namespace lex
