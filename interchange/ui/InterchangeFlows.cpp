#include "interchange/ui/InterchangeFlows.h"

#include "editor/view/FormLexEditor_U.h"
#include "editor/view/WaitCursor.h"
#include "interchange/LexInterchange.h"
#include "interchange/ui/FormTranslationLanguage_U.h"
#include "platform/CodePage.h"
#include "platform/CodePageCatalog.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "runtime/FileFormats.h"
#include "runtime/qt/QtText.h"
#include "widgets/GuiText.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace lex {
namespace {

// At most this many entries are named in the message of an import; the
// count of the others follows.
constexpr size_t ListedProblems = 20;

QString LanguageText(const TLexBand& Band) {
    return ToQString(Band.Caption) + QStringLiteral(" (") +
           ToQString(TLexDocument::BandCodePage(Band)) + QLatin1Char(')');
}

QStringList SequencesOf(const TLexBand& Band) {
    QStringList sequences;
    for (int i = 0; i < Band.ColumnCount(); ++i)
        sequences << ToQString(Band.Column(i)->Caption);
    return sequences;
}

unsigned CodePageNumber(std::string_view CodePage) {
    unsigned number = 0;
    std::from_chars(CodePage.data(), CodePage.data() + CodePage.size(), number);
    return number;
}

// The code page a file's language is written in: one of the document's
// languages first, else the catalogue's. Of the catalogue's, the lowest
// number is the common one ("936" before "54936"). Empty when none fits.
std::string ProposedCodePage(const TLexDocument& Document, const std::string& Locale) {
    std::vector<std::string> codePages;
    for (int i = 1; i < Document.Tree().BandCount(); ++i)
        codePages.push_back(TLexDocument::BandCodePage(*Document.Tree().Band(i)));
    const size_t own = codePages.size();
    if (CodePageList)
        for (const TCodePageList::TEntry& entry : *CodePageList)
            codePages.push_back(entry.Name);
    std::stable_sort(
        codePages.begin() + static_cast<std::ptrdiff_t>(own), codePages.end(),
        [](const auto& A, const auto& B) { return CodePageNumber(A) < CodePageNumber(B); });
    return CodePageOfLocale(codePages, Locale);
}

// Entries named with their lines, at most ListedProblems of them.
QStringList ProblemLines(const std::string& ShownName,
                         const std::vector<TImportProblem>& Problems) {
    QStringList lines;
    for (size_t i = 0; i < std::min(Problems.size(), ListedProblems); ++i)
        lines << QString::fromStdString(DescribeProblem(ShownName, Problems[i]));
    if (Problems.size() > ListedProblems)
        lines << TranslateGUIText("...and %s more")
                     .replace(QStringLiteral("%s"),
                              QString::number(Problems.size() - ListedProblems));
    return lines;
}

QString Filled(const char* Text, const QString& Arg) {
    return TranslateGUIText(Text).replace(QStringLiteral("%s"), Arg);
}

// One message for the whole import: what it changed, then everything it
// left or decided on its own, so that nothing is left out silently.
void ReportImport(const std::string& FileName, const TImportReport& Report, QWidget* Parent) {
    const std::string shownName = std::filesystem::path(FileName).filename().string();
    QStringList lines;
    lines << Filled("Values changed: %s", QString::number(Report.ValuesChanged))
          << Filled("Keys added: %s", QString::number(Report.KeysAdded));
    bool warn = false;
    if (!Report.LeftOut.empty()) {
        // The states are the file's own words ("fuzzy", "obsolete").
        lines << QString::fromStdString(Report.LeftOutText());
        warn = true;
    }
    if (Report.PluralsCut > 0) {
        lines << Filled("Entries with plural forms, only the first form taken: %s",
                        QString::number(Report.PluralsCut));
        warn = true;
    }
    if (!Report.Collisions.empty()) {
        lines << TranslateGUIText("These entries became one key; the later was kept:")
              << ProblemLines(shownName, Report.Collisions);
        warn = true;
    }
    if (!Report.Problems.empty()) {
        lines << Filled("These entries were not imported; the rest was: %s", QString())
              << ProblemLines(shownName, Report.Problems);
        warn = true;
    }
    GuiMessageBoxFmt(Parent, "Import finished.%s", warn ? "Warning" : "Import Translations",
                     MB_OK | (warn ? MB_ICONWARNING : MB_ICONINFORMATION),
                     QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
}

} // namespace

void ExportTranslations(TFormLexEditor& Editor, const std::vector<TLexBand*>& Bands,
                        const std::string& FileName, const TFileIdentity& Replacing,
                        const TShowHelp& ShowHelp, QWidget* Parent) {
    TLexDocument& doc = Editor.Document();
    // A translator's file written there would replace a lexicon.
    if (FileFormatOf(TFileKind::Lexicon, FileName) ||
        (!doc.FileName().empty() && SameFile(FileName, doc.FileName()))) {
        GuiMessageBoxFmt(Parent, "A translator's file is never written over a lexicon: %s", "Error",
                         MB_OK | MB_ICONERROR, FileNameText(FileName));
        throw EAbort();
    }
    if (std::none_of(Bands.begin(), Bands.end(),
                     [](const TLexBand* Band) { return Band->ColumnCount() > 0; }))
        return;
    TFormTranslationLanguage dialog("Export Language", ShowHelp, QStringLiteral("file#translators"),
                                    false, Parent);
    for (const TLexBand* band : Bands)
        if (band->ColumnCount() > 0)
            dialog.AddLanguage(LanguageText(*band), TLexDocument::BandCodePage(*band),
                               SequencesOf(*band));
    // Any language of the lexicon may show translators what a key means.
    std::vector<const TLexColumn*> sources;
    QStringList sourceTexts;
    for (int i = 1; i < doc.Tree().BandCount(); ++i) {
        const TLexBand& band = *doc.Tree().Band(i);
        for (int j = 0; j < band.ColumnCount(); ++j) {
            sources.push_back(band.Column(j));
            sourceTexts << LanguageText(band) + QStringLiteral(" / ") +
                               ToQString(band.Column(j)->Caption);
        }
    }
    dialog.AddExportChoices(sourceTexts);
    if (dialog.exec() != QDialog::Accepted) return;
    const TLexColumn& column = LanguageColumn(doc, dialog.CodePage(), dialog.SeqNo());
    TExportOptions options;
    options.Plurals = dialog.Plurals();
    options.SourceLanguage = dialog.SourceLanguage();
    options.Update = dialog.UpdateFile();
    if (dialog.Source() >= 0 && sources[static_cast<size_t>(dialog.Source())] != &column)
        options.Source = sources[static_cast<size_t>(dialog.Source())];
    if (!options.Update.empty() && FileFormatOf(TFileKind::Lexicon, options.Update)) {
        GuiMessageBoxFmt(Parent, "Not a translator's file: %s", "Error", MB_OK | MB_ICONERROR,
                         FileNameText(options.Update));
        throw EAbort();
    }
    TExportReport report;
    {
        TWaitCursor wait;
        report = ExportLanguageToFile(doc, column, FileName, nullptr, options, &Replacing);
    }
    if (report.MarkedUnfinished.empty()) return;
    QStringList keys;
    for (size_t i = 0; i < std::min(report.MarkedUnfinished.size(), ListedProblems); ++i)
        keys << QLatin1Char('"') + QString::fromStdString(report.MarkedUnfinished[i]) +
                    QLatin1Char('"');
    if (report.MarkedUnfinished.size() > ListedProblems)
        keys << Filled("...and %s more",
                       QString::number(report.MarkedUnfinished.size() - ListedProblems));
    GuiMessageBoxFmt(Parent,
                     "Key and value differ in a line break at the start or end, which gettext "
                     "refuses in a finished entry; these were written as unfinished: %s",
                     "Warning", MB_OK | MB_ICONWARNING,
                     QLatin1Char('\n') + keys.join(QLatin1Char('\n')));
}

void ImportTranslations(TFormLexEditor& Editor, const std::string& FileName,
                        const TLexProgressEvent& OnProgress, const TShowHelp& ShowHelp,
                        QWidget* Parent) {
    TLexDocument& doc = Editor.Document();
    const TTranslationCatalog catalog = ReadCatalogFile(FileName);
    TFormTranslationLanguage dialog("Import Translations", ShowHelp,
                                    QStringLiteral("file#translators"), true, Parent);
    std::vector<std::string> listed;
    for (int i = 1; i < doc.Tree().BandCount(); ++i) {
        const TLexBand& band = *doc.Tree().Band(i);
        const QStringList sequences = SequencesOf(band);
        listed.push_back(TLexDocument::BandCodePage(band));
        dialog.AddLanguage(LanguageText(band), listed.back(),
                           sequences.isEmpty() ? QStringList{QStringLiteral("0")} : sequences);
    }
    if (CodePageList)
        for (const TCodePageList::TEntry& entry : *CodePageList) {
            if (std::find(listed.begin(), listed.end(), entry.Name) != listed.end()) continue;
            QString text = ToQString(entry.Name);
            if (entry.Node) text += QLatin1Char(' ') + ToQString(entry.Node->Description);
            dialog.AddLanguage(text, entry.Name, {QStringLiteral("0")});
        }
    dialog.SelectCodePage(ProposedCodePage(doc, catalog.Language));
    dialog.AddImportChoices();
    if (dialog.exec() != QDialog::Accepted) return;
    TImportOptions options;
    options.Unfinished = dialog.Unfinished();
    options.Plurals = dialog.Plurals();
    TImportReport report;
    {
        TWaitCursor wait;
        report = ImportCatalog(doc, catalog, dialog.CodePage(), dialog.SeqNo(), options,
                               Editor.AskOverwrite(), OnProgress);
    }
    ReportImport(FileName, report, Parent);
}

} // namespace lex
