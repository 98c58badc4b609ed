// The commands over translators' files: one language of a lexicon out to
// gettext PO, Qt TS or XLIFF, and a translator's file back in.
#include "cli/LexToolSupport.h"
#include "editor/LexDocument.h"
#include "editor/LexLoader.h"
#include "editor/NodeListLexReader.h"
#include "interchange/LexInterchange.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/FileUtil.h"

#include <ostream>

namespace lex::cli {

namespace {

// LEXICON CODEPAGE SEQNO OUT
void InterchangeExport(const TInterchangeFormat& Format, const TArguments& A, std::ostream& Err) {
    const std::string& lexicon = A.Positional[0];
    const std::string& output = A.Positional[3];
    // A lexicon there is a slip of the command line that would replace a
    // lexicon with a translator's file.
    if (SameFile(output, lexicon)) throw EUsageError("OUT is LEXICON itself: " + output);
    if (FileFormatOf(TFileKind::Lexicon, output))
        throw EUsageError("OUT names a lexicon file: " + output);
    TLexDocument document(EditorOptions(A));
    const TScriptedAnswers answers(Err);
    OpenFile(document, lexicon, answers.Answerer());
    const TLexColumn& column = LanguageColumn(document, A.Positional[1], A.Positional[2]);
    TExportOptions options;
    options.Language = A.Option("language");
    if (A.Has("source-language")) options.SourceLanguage = A.Option("source-language");
    options.Plurals = A.Has("plurals");
    options.Update = A.Option("update");
    if (A.Has("source")) {
        // CODEPAGE[:SEQNO], sequence 0 when none is named.
        const std::string source = A.Option("source");
        const size_t colon = source.find(':');
        options.Source =
            &LanguageColumn(document, source.substr(0, colon),
                            colon == std::string::npos ? "0" : source.substr(colon + 1));
    }
    const TExportReport report = ExportLanguageToFile(document, column, output, &Format, options);
    for (const std::string& key : report.MarkedUnfinished) {
        Err << "\"" << key
            << "\": key and value differ in a line break at the start or end, which gettext "
               "refuses in a finished entry; written as unfinished\n";
    }
}

// Answers the import's overwrite questions: the translations coming back
// win in the chosen sequence (--answer no keeps the lexicon's), each
// overwritten value listed; a plural form never replaces a value unless
// --answer yes, and one left makes the exit code 1.
class ImportAnswers {
public:
    ImportAnswers(const TArguments& A, std::ostream& Err)
        : err_(Err), seqNo_(A.Positional[2]), answer_(ParseAnswer(A.Option("answer"))),
          pluralAnswered_(A.Has("answer") && answer_ != TOverwriteAnswer::Keep) {}

    TOverwriteAnswerer Answerer() {
        return [this](const TOverwriteQuestion& Question) {
            const bool plural = Question.Column.Caption != seqNo_;
            const TOverwriteAnswer answer =
                plural && !pluralAnswered_ ? TOverwriteAnswer::Keep : answer_;
            const bool kept = answer == TOverwriteAnswer::Keep;
            if (kept && plural) ++pluralsLeft_;
            const int codePage = TLexDocument::TextCodePage(*Question.Column.Band);
            err_ << (kept ? "kept " : "overwritten ");
            WriteJsonText(err_, Question.OldKey, ProcessCodePage());
            err_ << ' ' << TLexDocument::BandCodePage(*Question.Column.Band) << '/'
                 << Question.Column.Caption << ": ";
            WriteJsonText(err_, Question.OldValue, codePage);
            err_ << (kept ? ", not " : " by ");
            WriteJsonText(err_, Question.NewValue, codePage);
            err_ << (kept && plural ? " (a plural form; --answer yes overwrites)\n" : "\n");
            // Every question is answered and listed; none is skipped.
            return answer == TOverwriteAnswer::OverwriteAll ? TOverwriteAnswer::Overwrite : answer;
        };
    }
    int PluralsLeft() const { return pluralsLeft_; }

private:
    std::ostream& err_;
    std::string seqNo_;
    TOverwriteAnswer answer_;
    bool pluralAnswered_;
    int pluralsLeft_ = 0;
};

TImportOptions ImportOptionsOf(const TArguments& A) {
    TImportOptions options;
    if (A.Has("fuzzy")) {
        const std::string fuzzy = A.Option("fuzzy");
        if (fuzzy != "import" && fuzzy != "skip")
            throw EUsageError("--fuzzy must be import or skip");
        options.Unfinished = fuzzy == "import";
    }
    options.Plurals = A.Has("plurals");
    return options;
}

// What the import did, on standard output; what it left, on standard error.
// Returns whether anything makes the exit code 1.
bool ReportImport(const TImportReport& Report, const std::string& Input, int PluralsLeft,
                  std::ostream& Out, std::ostream& Err) {
    for (const TImportProblem& collision : Report.Collisions)
        Err << DescribeProblem(Input, collision) << '\n';
    for (const TImportProblem& problem : Report.Problems)
        Err << DescribeProblem(Input, problem) << '\n';
    if (!Report.LeftOut.empty())
        Err << Report.LeftOutText() << " (--fuzzy import takes the unfinished ones)\n";
    if (Report.PluralsCut > 0)
        Err << Report.PluralsCut
            << " entries with plural forms: the first form taken (--plurals takes the others)\n";
    Out << Report.ValuesChanged << " values changed, " << Report.KeysAdded << " keys added\n";
    if (!Report.Problems.empty())
        Err << "lextool: " << Report.Problems.size() << " entries not imported\n";
    if (PluralsLeft > 0)
        Err << "lextool: " << PluralsLeft << " plural forms not written over other values\n";
    return !Report.Problems.empty() || PluralsLeft > 0;
}

// LEXICON CODEPAGE SEQNO IN OUT. Entries the code page cannot hold are
// reported one a line and make the exit code 1; the rest is written.
void InterchangeImport(const TInterchangeFormat& Format, const TArguments& A, std::ostream& Out,
                       std::ostream& Err) {
    const std::string& input = A.Positional[3];
    const std::string& output = A.Positional[4];
    // A translator's file there is a swapped command line, which would
    // otherwise replace the translator's work with a lexicon.
    if (InterchangeFormatOf(output) || output == input)
        throw EUsageError("OUT names a translator's file: " + output);
    if (!IsDigits(A.Positional[1]))
        throw EUsageError("CODEPAGE must be a number, not \"" + A.Positional[1] + "\"");
    const TImportOptions options = ImportOptionsOf(A);
    TLexDocument document(EditorOptions(A));
    const TScriptedAnswers answers(Err);
    OpenFile(document, A.Positional[0], answers.Answerer());
    ImportAnswers importAnswers(A, Err);
    const TImportReport report =
        ImportLanguageFromFile(document, input, A.Positional[1], A.Positional[2], options,
                               importAnswers.Answerer(), &Format);
    if (A.Has("strict") && !report.Collisions.empty()) {
        for (const TImportProblem& collision : report.Collisions)
            Err << DescribeProblem(input, collision) << '\n';
        Err << "lextool: --strict: " << report.Collisions.size()
            << " entries meet another as one key; nothing written\n";
        throw EAbort();
    }
    WriteCopy(document, false, {}, {}, output);
    if (ReportImport(report, input, importAnswers.PluralsLeft(), Out, Err)) throw EAbort();
}

constexpr const char* ExportDetails =
    "Writes the values of one language (CODEPAGE, sequence SEQNO) of LEXICON for a\n"
    "translator: one entry per key, decoded from the code page, its parent key kept\n"
    "so that the import rebuilds the tree. Keys without a value in any language that\n"
    "are parents of others are contexts and go out as none. OUT is replaced\n"
    "atomically; a lexicon file or LEXICON itself is refused (exit 2). A value that\n"
    "differs from its key in a line break at the start or end is written unfinished\n"
    "(PO fuzzy), so that msgfmt --check passes, and named on standard error.\n"
    "  --language LOCALE         the catalogue's language (default: the code page's)\n"
    "  --source-language LOCALE  the keys' language (default: en)\n"
    "  --plurals                 the sequences after SEQNO go out as plural forms of\n"
    "                            the keys with a value in SEQNO+1 (PO msgid_plural\n"
    "                            with the language's Plural-Forms, TS numerus, an\n"
    "                            XLIFF plural group)\n"
    "  --update FILE             write into the translator's FILE as msgmerge updates\n"
    "                            a PO: its header, comments, flags, references,\n"
    "                            previous texts, states and order stay; the\n"
    "                            lexicon's translations replace the file's; keys the\n"
    "                            file lacks are added; entries whose keys left the\n"
    "                            lexicon become obsolete (OUT may be FILE)\n"
    "  --source CODEPAGE[:SEQNO] the value of that language for each key, as\n"
    "                            \"Source: ...\" where translators see it (PO #.,\n"
    "                            TS extracomment, XLIFF note)\n";

constexpr const char* ImportDetails =
    "Takes a translator's file IN back into LEXICON as the values of CODEPAGE and\n"
    "SEQNO and writes the result to OUT (a lexicon file). Keys match as a merge\n"
    "matches them; an entry's context (PO msgctxt, TS context, XLIFF group) is its\n"
    "parent key. Prints how many values changed and keys were added; lists on\n"
    "standard error each value it overwrote and what it left out:\n"
    "- entries not finished (fuzzy, unfinished, new, needs-review, translate=\"no\")\n"
    "  are guesses and left out unless --fuzzy import; obsolete ones always are;\n"
    "- an entry without a translation adds no key to a lexicon that has keys (an\n"
    "  old file brings no deleted key back); into an empty lexicon every entry\n"
    "  comes;\n"
    "- entries that become one key (equal ignoring case, or differing only in\n"
    "  context) are listed with their lines, the later kept;\n"
    "- an entry whose text the code page cannot hold is listed and left out, and\n"
    "  the exit code is 1 (the rest is written).\n"
    "  --fuzzy import|skip  take unfinished entries as values (default: skip)\n"
    "  --plurals            plural forms after the first into sequences SEQNO+1, ...;\n"
    "                       a form never replaces another value unless --answer yes\n"
    "                       (each one left is listed and the exit code is 1)\n"
    "  --answer yes|no|cancel  a translation that differs from the lexicon's value:\n"
    "                       yes (default) takes it, no keeps the lexicon's\n"
    "  --strict             entries meeting as one key fail the import, writing\n"
    "                       nothing\n"
    "  --case-sensitive     keys that differ in case are different keys\n";

TCommand ExportCommand(const TInterchangeFormat& Format) {
    const std::string name = std::string(Format.ID) + "-export";
    return {name,
            "lextool " + name +
                " LEXICON CODEPAGE SEQNO OUT [--language LOCALE] [--source-language LOCALE] "
                "[--plurals] [--update FILE] [--source CODEPAGE[:SEQNO]]",
            {"language", "source-language", "update", "source"},
            {"plurals", "lenient"},
            4,
            4,
            [&Format](const TArguments& A, std::istream&, std::ostream&, std::ostream& Err) {
                InterchangeExport(Format, A, Err);
            },
            ExportDetails};
}

TCommand ImportCommand(const TInterchangeFormat& Format) {
    const std::string name = std::string(Format.ID) + "-import";
    return {name,
            "lextool " + name +
                " LEXICON CODEPAGE SEQNO IN OUT [--fuzzy import|skip] [--plurals] "
                "[--answer yes|no|cancel] [--strict] [--case-sensitive]",
            {"fuzzy", "answer"},
            {"plurals", "strict", "case-sensitive", "lenient"},
            5,
            5,
            [&Format](const TArguments& A, std::istream&, std::ostream& Out, std::ostream& Err) {
                InterchangeImport(Format, A, Out, Err);
            },
            ImportDetails};
}

} // namespace

std::vector<TCommand> InterchangeCommands() {
    const std::vector<const TInterchangeFormat*> formats = InterchangeFormats();
    std::vector<TCommand> commands;
    for (const TInterchangeFormat* format : formats)
        commands.push_back(ExportCommand(*format));
    for (const TInterchangeFormat* format : formats)
        commands.push_back(ImportCommand(*format));
    return commands;
}

} // namespace lex::cli
