#include "interchange/LexInterchange.h"

#include "editor/LexDocument.h"
#include "editor/LexKeyList.h"
#include "editor/LexLoader.h"
#include "interchange/PluralForms.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/FileUtil.h"
#include "platform/TextCompare.h"
#include "runtime/RecordListLexReader.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <map>
#include <unordered_map>

namespace lex {
namespace {

const std::vector<std::string> RecordFields = {"LexKey", "CodePage", "SeqNo", "DisplayValue",
                                               "CatalogID"};

std::string Utf8(const std::u16string& Text) {
    return QString::fromStdU16String(Text).toStdString();
}

// The converter of a language given by number; a code page without one
// would silently fall back to the process's.
int RequireCodePage(std::string_view CodePage) {
    int number = 0;
    const char* end = CodePage.data() + CodePage.size();
    const auto [last, error] = std::from_chars(CodePage.data(), end, number);
    if (error != std::errc() || last != end || !IsCodePageAvailable(number))
        throw EConvertError("Code page " + std::string(CodePage) + " is not supported");
    return number;
}

// ".po, .ts or .xlf": the default extension of each format.
std::string ExpectedExtensions() {
    const std::vector<const TInterchangeFormat*> formats = InterchangeFormats();
    std::string text;
    for (size_t i = 0; i < formats.size(); ++i)
        text.append(i == 0                    ? "."
                    : i + 1 == formats.size() ? " or ."
                                              : ", .")
            .append(formats[i]->ExtensionList().front());
    return text;
}

const TInterchangeFormat& FormatFor(const std::string& FileName, const TInterchangeFormat* Format) {
    if (!Format) Format = InterchangeFormatOf(FileName);
    if (!Format)
        throw Exception("Cannot tell the format of " + FileName + " (" + ExpectedExtensions() +
                        " expected)");
    return *Format;
}

} // namespace

TLexColumn& LanguageColumn(const TLexDocument& Document, std::string_view CodePage,
                           std::string_view SeqNo) {
    const TLexTree& tree = Document.Tree();
    for (int i = 1; i < tree.BandCount(); ++i) {
        const TLexBand* band = tree.Band(i);
        if (Document.CompareLexText(TLexDocument::BandCodePage(*band), CodePage) != 0) continue;
        int position = 0;
        if (TLexColumn* column = Document.FindSequenceColumn(band, SeqNo, position)) return *column;
        throw Exception("no sequence " + std::string(SeqNo) + " in language " +
                        std::string(CodePage));
    }
    throw Exception("no language " + std::string(CodePage));
}

namespace {

// A node that only groups others: no value in any language; translators'
// files call it a context.
bool IsContext(const TLexTree& Tree, TTreeNode* Node) {
    if (!Node->FirstChild()) return false;
    for (int band = 1; band < Tree.BandCount(); ++band)
        for (int i = 0; i < Tree.Band(band)->ColumnCount(); ++i)
            if (!Tree.Value(Node, Tree.Band(band)->Column(i)->Index()).empty()) return false;
    return true;
}

// The columns of Column's band from Column on, by sequence number, while
// the sequences follow each other: the plural forms' places.
std::vector<const TLexColumn*> FormColumns(const TLexDocument& Document, const TLexColumn& Column,
                                           bool Plurals) {
    std::vector<const TLexColumn*> columns = {&Column};
    int seqNo = 0;
    const std::string& caption = Column.Caption;
    if (!Plurals || !IsDigits(caption) ||
        std::from_chars(caption.data(), caption.data() + caption.size(), seqNo).ec != std::errc())
        return columns;
    for (int next = seqNo + 1;; ++next) {
        int position = 0;
        const TLexColumn* column =
            Document.FindSequenceColumn(Column.Band, std::to_string(next), position);
        if (!column) return columns;
        columns.push_back(column);
    }
}

constexpr std::u16string_view SourcePrefix = u"Source: ";

bool LineBreaksDiffer(const std::u16string& Key, const std::u16string& Value) {
    const auto starts = [](const std::u16string& T) { return !T.empty() && T.front() == u'\n'; };
    const auto ends = [](const std::u16string& T) { return !T.empty() && T.back() == u'\n'; };
    return starts(Key) != starts(Value) || ends(Key) != ends(Value);
}

} // namespace

TTranslationCatalog ExportLanguage(TLexDocument& Document, const TLexColumn& Column,
                                   const TExportOptions& Options, TExportReport* Report) {
    Document.PostEdit();
    const std::string codePage = TLexDocument::BandCodePage(*Column.Band);
    RequireCodePage(codePage);
    const int valueCodePage = TLexDocument::TextCodePage(*Column.Band);
    const int keyCodePage = ProcessCodePage();
    TTranslationCatalog catalog;
    catalog.Language = Options.Language.empty() ? LocaleOfCodePage(codePage) : Options.Language;
    catalog.SourceLanguage = Options.SourceLanguage;
    const size_t pluralCount = static_cast<size_t>(PluralCount(PluralFormsOf(catalog.Language)));
    const std::vector<const TLexColumn*> forms = FormColumns(Document, Column, Options.Plurals);
    const int sourceCodePage =
        Options.Source ? TLexDocument::TextCodePage(*Options.Source->Band) : 0;
    const TLexTree& tree = Document.Tree();
    for (TTreeNode* node = tree.FirstNode(); node; node = TLexTree::NextInTreeOrder(node)) {
        if (IsContext(tree, node)) continue;
        TTranslationUnit& unit = catalog.Units.emplace_back();
        unit.Key = DecodeText(Document.Key(node), keyCodePage);
        unit.ParentKey = DecodeText(node->Data->ParentKey, keyCodePage);
        // Under a context the key goes out in that context (PO msgctxt).
        if (TTreeNode* parent = node->Parent(); parent && IsContext(tree, parent))
            unit.Context = unit.ParentKey;
        // The forms up to the last one with a value.
        size_t count = 0;
        for (size_t form = 0; form < forms.size() && form < std::max<size_t>(pluralCount, 1);
             ++form)
            if (!tree.Value(node, forms[form]->Index()).empty()) count = form + 1;
        unit.Plural = count > 1;
        for (size_t form = 0; form < count; ++form)
            unit.Values.push_back(
                DecodeText(tree.Value(node, forms[form]->Index()), valueCodePage));
        if (Options.Source) {
            const std::string_view source = tree.Value(node, Options.Source->Index());
            if (!source.empty())
                unit.ExtractedComments =
                    std::u16string(SourcePrefix) + DecodeText(source, sourceCodePage);
        }
        const bool breaksDiffer =
            std::any_of(unit.Values.begin(), unit.Values.end(), [&](const std::u16string& Value) {
                return !Value.empty() && LineBreaksDiffer(unit.Key, Value);
            });
        if (breaksDiffer) {
            unit.State = TReviewState::Unfinished;
            if (Report) Report->MarkedUnfinished.push_back(Utf8(unit.Key));
        }
    }
    return catalog;
}

TExportReport ExportLanguageToFile(TLexDocument& Document, const TLexColumn& Column,
                                   const std::string& FileName, const TInterchangeFormat* Format,
                                   const TExportOptions& Options, const TFileIdentity* Expected) {
    const TInterchangeFormat& format = FormatFor(FileName, Format);
    TExportReport report;
    TTranslationCatalog catalog = ExportLanguage(Document, Column, Options, &report);
    if (!Options.Update.empty())
        catalog = UpdateCatalog(ReadCatalogFile(Options.Update, &format), std::move(catalog));
    const std::string bytes = format.Write(catalog);
    WriteFileAtomically(
        FileName, [&bytes](TOutputStream& Stream) { Stream.Write(bytes); }, Expected);
    return report;
}

namespace {

// Extracted comments with the lexicon's "Source: " line in place of the
// file's.
std::u16string WithSource(const std::u16string& Comments, const std::u16string& Source) {
    std::u16string kept;
    for (size_t start = 0; start < Comments.size();) {
        const size_t end = std::min(Comments.find(u'\n', start), Comments.size());
        if (Comments.compare(start, SourcePrefix.size(), SourcePrefix) != 0)
            kept.append(Comments, start, end - start).append(u"\n");
        start = end + 1;
    }
    if (!Source.empty()) kept += Source;
    while (!kept.empty() && kept.back() == u'\n')
        kept.pop_back();
    return kept;
}

// The lexicon's entry written into the file's.
void UpdateUnit(TTranslationUnit& Entry, TTranslationUnit& Mine) {
    const bool revived = Entry.State == TReviewState::Obsolete;
    if (revived) {
        Entry.State = TReviewState::Unfinished;
        Entry.StateName = "fuzzy";
    }
    const bool translated = std::any_of(Mine.Values.begin(), Mine.Values.end(),
                                        [](const std::u16string& V) { return !V.empty(); });
    if (translated) {
        if (Entry.Values.size() < Mine.Values.size()) Entry.Values.resize(Mine.Values.size());
        bool changed = false;
        for (size_t form = 0; form < Mine.Values.size(); ++form) {
            if (Mine.Values[form].empty() || Entry.Values[form] == Mine.Values[form]) continue;
            Entry.Values[form] = std::move(Mine.Values[form]);
            changed = true;
        }
        if (changed || revived) Entry.State = Mine.State;
        if (Entry.State == TReviewState::Finished) Entry.StateName.clear();
        Entry.Plural = Entry.Plural || Mine.Plural;
    }
    const size_t at = Mine.ExtractedComments.find(SourcePrefix);
    if (at != std::u16string::npos ||
        Entry.ExtractedComments.find(SourcePrefix) != std::u16string::npos)
        Entry.ExtractedComments =
            WithSource(Entry.ExtractedComments,
                       at == std::u16string::npos ? u"" : Mine.ExtractedComments.substr(at));
}

} // namespace

TTranslationCatalog UpdateCatalog(TTranslationCatalog File, TTranslationCatalog Lexicon) {
    // The file's entries by key, each with its parent key.
    std::unordered_map<std::u16string, std::vector<size_t>> byKey;
    for (size_t i = 0; i < File.Units.size(); ++i)
        byKey[File.Units[i].Key].push_back(i);
    std::vector<bool> matched(File.Units.size(), false);
    std::vector<TTranslationUnit> added;
    for (TTranslationUnit& mine : Lexicon.Units) {
        const auto found = byKey.find(mine.Key);
        size_t match = File.Units.size();
        if (found != byKey.end()) {
            for (const size_t i : found->second) {
                if (matched[i]) continue;
                if (match == File.Units.size()) match = i;
                if (File.Units[i].ParentKey == mine.ParentKey) {
                    match = i;
                    break;
                }
            }
        }
        if (match == File.Units.size()) {
            added.push_back(std::move(mine));
            continue;
        }
        matched[match] = true;
        UpdateUnit(File.Units[match], mine);
    }
    for (size_t i = 0; i < File.Units.size(); ++i) {
        TTranslationUnit& entry = File.Units[i];
        if (matched[i] || entry.State == TReviewState::Obsolete) continue;
        entry.State = TReviewState::Obsolete;
        entry.StateName = "obsolete";
    }
    // New entries go before the obsolete ones, which a PO keeps at its end.
    const auto firstObsolete =
        std::stable_partition(File.Units.begin(), File.Units.end(), [](const TTranslationUnit& U) {
            return U.State != TReviewState::Obsolete;
        });
    File.Units.insert(firstObsolete, std::make_move_iterator(added.begin()),
                      std::make_move_iterator(added.end()));
    if (File.Language.empty()) File.Language = Lexicon.Language;
    if (File.SourceLanguage.empty()) File.SourceLanguage = Lexicon.SourceLanguage;
    return File;
}

std::string TImportReport::LeftOutText() const {
    std::string text;
    for (const auto& [state, count] : LeftOut)
        text.append(text.empty() ? "left out: " : ", ")
            .append(std::to_string(count))
            .append(" ")
            .append(state);
    return text;
}

namespace {

// One entry on its way into the document, encoded.
struct TPendingEntry {
    std::string Key;
    std::string ParentKey;
    std::vector<std::string> Values; // forms in order
    std::u16string Context;          // context and disambiguation, as the file tells entries apart
    int Line = 0;
};

std::u16string ContextOf(const TTranslationUnit& Unit) {
    return Unit.Context + u'\x04' + Unit.Disambiguation;
}

std::string ContextText(const std::u16string& Context) {
    const size_t at = Context.find(u'\x04');
    std::u16string text = Context.substr(0, at);
    const std::u16string second = Context.substr(at + 1);
    if (!second.empty()) text += (text.empty() ? u"" : u", ") + second;
    return text.empty() ? "no context" : "context \"" + Utf8(text) + "\"";
}

// "line 120: \"Go Up\" and \"Go up\" are one key ignoring case; the second was kept"
TImportProblem Collision(const TPendingEntry& First, const TPendingEntry& Second) {
    std::string message;
    if (First.Key != Second.Key)
        message = "\"" + First.Key + "\" and \"" + Second.Key + "\" are one key ignoring case";
    else
        message = "\"" + First.Key + "\" in " + ContextText(First.Context) + " and in " +
                  ContextText(Second.Context) + " are one key";
    return {Second.Key, Second.Line,
            message + "; the second was kept (line " + std::to_string(First.Line) + " left out)"};
}

// Whether an entry is left out for its state, counting it when it is.
bool LeftOutForState(const TTranslationUnit& Unit, const TImportOptions& Options,
                     TImportReport& Report) {
    if (Unit.State == TReviewState::Finished) return false;
    // An unfinished entry without a translation is only untranslated.
    const bool empty = std::all_of(Unit.Values.begin(), Unit.Values.end(),
                                   [](const std::u16string& V) { return V.empty(); });
    if (Unit.State != TReviewState::Obsolete && (Options.Unfinished || empty)) return false;
    ++Report.LeftOut[Unit.StateName.empty() ? "unfinished" : Unit.StateName];
    return true;
}

// The node and column of a cell, each null where the document lacks the
// key, the language or the sequence.
class TCellFinder {
public:
    TCellFinder(const TLexDocument& Document, std::string_view CodePage)
        : document_(Document), codePage_(CodePage) {}
    std::pair<TTreeNode*, const TLexColumn*> operator()(std::string_view Key,
                                                        const std::string& SeqNo) {
        auto [at, added] = columns_.try_emplace(SeqNo, nullptr);
        if (added) at->second = FindColumn(SeqNo);
        return {at->second ? document_.FindNodeByKey(Key) : nullptr, at->second};
    }

private:
    const TLexColumn* FindColumn(const std::string& SeqNo) const {
        const TLexTree& tree = document_.Tree();
        for (int i = 1; i < tree.BandCount(); ++i) {
            TLexBand* band = tree.Band(i);
            if (document_.CompareLexText(TLexDocument::BandCodePage(*band), codePage_) != 0)
                continue;
            int position = 0;
            return document_.FindSequenceColumn(band, SeqNo, position);
        }
        return nullptr;
    }

    const TLexDocument& document_;
    std::string codePage_;
    std::map<std::string, const TLexColumn*> columns_;
};

// Counts the cells a merge of Records changes: those empty before that get
// a value, and those whose value differs after.
class TChangeCounter {
public:
    TChangeCounter(const TLexDocument& Document, std::string_view CodePage,
                   const std::vector<TLexRecord>& Records)
        : tree_(Document.Tree()) {
        TCellFinder find(Document, CodePage);
        cells_.reserve(Records.size());
        for (const TLexRecord& record : Records) {
            const auto [node, column] = find(*record[0], *record[2]);
            const std::string_view before =
                node ? tree_.Value(node, column->Index()) : std::string_view();
            if (!before.empty())
                cells_.push_back({node, column, std::string(before)});
            else if (!record[3]->empty())
                ++filled_;
        }
    }
    // After the merge.
    int Changed() const {
        int changed = filled_;
        for (const TCell& cell : cells_)
            changed += tree_.Value(cell.Node, cell.Column->Index()) != cell.Before;
        return changed;
    }

private:
    struct TCell {
        TTreeNode* Node;
        const TLexColumn* Column;
        std::string Before;
    };
    const TLexTree& tree_;
    std::vector<TCell> cells_;
    int filled_ = 0;
};

} // namespace

namespace {

// Where an import goes, worked out once.
struct TImportTarget {
    std::string CodePage;
    std::string SeqNo;
    int ValueCodePage = 0;
    int KeyCodePage = 0;
    int FirstSeqNo = 0;
    bool Numbered = false;
    bool CaseSensitive = false;
    bool Fresh = false; // into an empty document the file is the lexicon: every entry comes
};

TImportTarget ImportTargetOf(TLexDocument& Document, std::string_view CodePage,
                             std::string_view SeqNo) {
    TImportTarget target;
    target.CodePage = CodePage;
    target.SeqNo = SeqNo;
    target.ValueCodePage = RequireCodePage(CodePage);
    target.KeyCodePage = ProcessCodePage();
    target.Numbered =
        IsDigits(SeqNo) &&
        std::from_chars(SeqNo.data(), SeqNo.data() + SeqNo.size(), target.FirstSeqNo).ec ==
            std::errc();
    Document.PostEdit();
    target.CaseSensitive = Document.Options().CaseSensitive;
    target.Fresh = Document.Tree().FirstNode() == nullptr;
    return target;
}

// The catalogue's entries that are imported, encoded, one per key.
std::vector<TPendingEntry> PendingEntries(const TTranslationCatalog& Catalog,
                                          const TImportTarget& Target,
                                          const TImportOptions& Options, TImportReport& Report) {
    std::vector<TPendingEntry> entries;
    entries.reserve(Catalog.Units.size());
    std::unordered_map<std::string, size_t> byKey; // equality key, entry
    byKey.reserve(Catalog.Units.size());
    for (const TTranslationUnit& unit : Catalog.Units) {
        if (LeftOutForState(unit, Options, Report)) continue;
        TPendingEntry entry;
        entry.Line = unit.Line;
        entry.Context = ContextOf(unit);
        try {
            entry.Key = EncodeText(unit.Key, Target.KeyCodePage);
            entry.ParentKey = EncodeText(unit.ParentKey, Target.KeyCodePage);
            for (const std::u16string& value : unit.Values)
                entry.Values.push_back(EncodeText(value, Target.ValueCodePage));
        } catch (const EConvertError& e) {
            Report.Problems.push_back({Utf8(unit.Key), unit.Line, e.what()});
            continue;
        }
        if (entry.Values.size() > 1 && !(Options.Plurals && Target.Numbered)) {
            ++Report.PluralsCut;
            entry.Values.resize(1);
        }
        const auto [at, added] =
            byKey.try_emplace(AnsiEqualityKey(entry.Key, Target.CaseSensitive), entries.size());
        if (added) {
            entries.push_back(std::move(entry));
            continue;
        }
        Report.Collisions.push_back(Collision(entries[at->second], entry));
        entries[at->second] = std::move(entry);
    }
    return entries;
}

// The records of the entries, merged into the document as one step.
void MergeEntries(TLexDocument& Document, std::vector<TPendingEntry> Entries,
                  const TImportTarget& Target, const TOverwriteAnswerer& Answer,
                  const TLexProgressEvent& OnProgress, TImportReport& Report) {
    std::vector<TLexRecord> records;
    records.reserve(Entries.size());
    for (TPendingEntry& entry : Entries) {
        bool anyValue = false;
        for (size_t form = 0; form < entry.Values.size(); ++form) {
            if (entry.Values[form].empty()) continue;
            anyValue = true;
            records.push_back({entry.Key, Target.CodePage,
                               form == 0 ? Target.SeqNo : std::to_string(Target.FirstSeqNo + form),
                               std::move(entry.Values[form]), entry.ParentKey});
        }
        // An empty translation would ask to clear a value; it only names a
        // key, and only a new lexicon takes keys without values.
        if (!anyValue && Target.Fresh)
            records.push_back({std::move(entry.Key), Target.CodePage, Target.SeqNo, std::string(),
                               std::move(entry.ParentKey)});
    }
    Entries = {};
    const TChangeCounter changes(Document, Target.CodePage, records);
    const int nodesBefore = Document.NodeCount();
    TRecordListLexReader reader(RecordFields, std::move(records));
    MergeFromReader(Document, reader, Answer, OnProgress);
    Report.KeysAdded = Document.NodeCount() - nodesBefore;
    Report.ValuesChanged = changes.Changed();
}

} // namespace

TImportReport ImportCatalog(TLexDocument& Document, const TTranslationCatalog& Catalog,
                            std::string_view CodePage, std::string_view SeqNo,
                            const TImportOptions& Options, const TOverwriteAnswerer& Answer,
                            const TLexProgressEvent& OnProgress) {
    const TImportTarget target = ImportTargetOf(Document, CodePage, SeqNo);
    TImportReport report;
    MergeEntries(Document, PendingEntries(Catalog, target, Options, report), target, Answer,
                 OnProgress, report);
    return report;
}

std::vector<TImportProblem> ImportCatalog(TLexDocument& Document,
                                          const TTranslationCatalog& Catalog,
                                          std::string_view CodePage, std::string_view SeqNo,
                                          const TOverwriteAnswerer& Answer,
                                          const TLexProgressEvent& OnProgress) {
    return ImportCatalog(Document, Catalog, CodePage, SeqNo, {}, Answer, OnProgress).Problems;
}

TTranslationCatalog ReadCatalogFile(const std::string& FileName, const TInterchangeFormat* Format) {
    const TInterchangeFormat& format = FormatFor(FileName, Format);
    try {
        return format.Read(ReadFileBytes(FileName));
    } catch (const EParserError& e) {
        throw EParserError(FileName + ": " + e.what());
    }
}

std::vector<TImportProblem>
ImportLanguageFromFile(TLexDocument& Document, const std::string& FileName,
                       std::string_view CodePage, std::string_view SeqNo,
                       const TOverwriteAnswerer& Answer, const TInterchangeFormat* Format,
                       const TLexProgressEvent& OnProgress) {
    return ImportCatalog(Document, ReadCatalogFile(FileName, Format), CodePage, SeqNo, Answer,
                         OnProgress);
}

TImportReport ImportLanguageFromFile(TLexDocument& Document, const std::string& FileName,
                                     std::string_view CodePage, std::string_view SeqNo,
                                     const TImportOptions& Options,
                                     const TOverwriteAnswerer& Answer,
                                     const TInterchangeFormat* Format,
                                     const TLexProgressEvent& OnProgress) {
    // The file's catalogue goes as soon as its entries are encoded: a large
    // file is not held twice.
    TTranslationCatalog catalog = ReadCatalogFile(FileName, Format);
    const TImportTarget target = ImportTargetOf(Document, CodePage, SeqNo);
    TImportReport report;
    std::vector<TPendingEntry> entries = PendingEntries(catalog, target, Options, report);
    catalog = {};
    MergeEntries(Document, std::move(entries), target, Answer, OnProgress, report);
    return report;
}

std::string DescribeProblem(const std::string& FileName, const TImportProblem& Problem) {
    return FileName + ":" + std::to_string(Problem.Line) + ": \"" + Problem.Key +
           "\": " + Problem.Message;
}

} // namespace lex
