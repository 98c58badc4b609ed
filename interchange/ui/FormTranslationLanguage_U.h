#pragma once

#include "ui_FormTranslationLanguage_U.h"
#include "widgets/ShowHelp.h"

#include <QDialog>
#include <QStringList>
#include <string>
#include <vector>

namespace lex {

// "Export Language" and "Import Translations": which language (a code page)
// and sequence a translator's file is made from or goes into, and how. The
// caller lists the languages; an import may also name a sequence the
// language does not have yet, which the import adds. The choices of an
// import or an export show once the caller adds them.
class TFormTranslationLanguage : public QDialog, public Ui::FormTranslationLanguage {
    Q_OBJECT
public:
    // Caption as the dialog's title, Help opening HelpTopic; NewSequences
    // makes the sequence box take typed names.
    TFormTranslationLanguage(const char* Caption, TShowHelp Help, const QString& HelpTopic,
                             bool NewSequences, QWidget* Parent = nullptr);

    // A language shown as Text, with the sequences it offers.
    void AddLanguage(const QString& Text, const std::string& CodePage,
                     const QStringList& Sequences);
    // Shows the language of CodePage, when listed.
    void SelectCodePage(const std::string& CodePage);

    // An import's choices: unfinished entries as values, plural forms into
    // the sequences after the chosen one. Both start off, since either may
    // put a guess or a form where a finished value stood.
    void AddImportChoices();
    // An export's choices: plural forms from the following sequences, a
    // reference language shown to translators (Sources as listed, "none"
    // first), the keys' locale, and a translator's file to update.
    void AddExportChoices(const QStringList& Sources);

    std::string CodePage() const;
    std::string SeqNo() const;
    bool Unfinished() const;
    bool Plurals() const;
    // The row of Sources chosen, or -1 for none.
    int Source() const;
    std::string SourceLanguage() const;
    // The translator's file to update, as the file system names it; empty
    // for a new file.
    std::string UpdateFile() const;

private:
    void ShowSequences();
    void ShowRows(int First, int Last);

    std::vector<QStringList> sequences_; // by language row
};

} // namespace lex
