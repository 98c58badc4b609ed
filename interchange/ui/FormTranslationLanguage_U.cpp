#include "interchange/ui/FormTranslationLanguage_U.h"

#include "runtime/qt/QtText.h"
#include "widgets/DialogButtons.h"
#include "widgets/GuiText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lex {

namespace {

// Rows of the form: the language and sequence, then the choices.
enum TRow { LanguageRow, SequenceRow, UnfinishedRow, PluralsRow, SourceRow, LocaleRow, UpdateRow };

} // namespace

TFormTranslationLanguage::TFormTranslationLanguage(const char* Caption, TShowHelp Help,
                                                   const QString& HelpTopic, bool NewSequences,
                                                   QWidget* Parent)
    : QDialog(Parent) {
    setupUi(this);
    setWindowTitle(TranslateGUIText(Caption));
    for (QLabel* label : Page->findChildren<QLabel*>())
        label->setText(TranslateGUIText(FromQString(label->text())));
    for (QAbstractButton* button : Page->findChildren<QAbstractButton*>())
        button->setText(TranslateGUIText(FromQString(button->text())));
    for (int row = UnfinishedRow; row <= UpdateRow; ++row)
        Layout_Form->setRowVisible(row, false);
    ComboBox_Sequence->setEditable(NewSequences);

    const TDialogButtons buttons = LayOutDialog(
        *this, Page, [this, help = std::move(Help), HelpTopic] { help(this, HelpTopic); },
        [](const char* Text) { return TranslateGUIText(Text); });
    const auto updateOk = [this, ok = buttons.OK] {
        ok->setEnabled(ComboBox_Language->currentIndex() >= 0 &&
                       !ComboBox_Sequence->currentText().trimmed().isEmpty());
    };
    connect(ComboBox_Language, &QComboBox::currentIndexChanged, this, [this, updateOk] {
        ShowSequences();
        updateOk();
    });
    connect(ComboBox_Sequence, &QComboBox::currentTextChanged, this, updateOk);
    connect(Button_Update, &QPushButton::clicked, this, [this] {
        const QString name =
            QFileDialog::getOpenFileName(this, Label_Update->text(), Edit_Update->text(),
                                         QStringLiteral("*.po *.pot *.ts *.xlf *.xliff"));
        if (!name.isEmpty()) Edit_Update->setText(name);
    });
}

void TFormTranslationLanguage::AddLanguage(const QString& Text, const std::string& CodePage,
                                           const QStringList& Sequences) {
    sequences_.push_back(Sequences);
    ComboBox_Language->addItem(Text, ToQString(CodePage));
}

void TFormTranslationLanguage::SelectCodePage(const std::string& CodePage) {
    const int row = ComboBox_Language->findData(ToQString(CodePage));
    if (row >= 0) ComboBox_Language->setCurrentIndex(row);
}

void TFormTranslationLanguage::ShowRows(int First, int Last) {
    for (int row = First; row <= Last; ++row)
        Layout_Form->setRowVisible(row, true);
    adjustSize();
}

void TFormTranslationLanguage::AddImportChoices() {
    ShowRows(UnfinishedRow, PluralsRow);
}

void TFormTranslationLanguage::AddExportChoices(const QStringList& Sources) {
    CheckBox_Plurals->setText(TranslateGUIText("Plural forms from the next sequences"));
    ComboBox_Source->addItem(TranslateGUIText("(none)"));
    ComboBox_Source->addItems(Sources);
    ShowRows(PluralsRow, UpdateRow);
}

// A choice the flow did not add stays hidden at its default: off, none,
// "en", no file.
bool TFormTranslationLanguage::Unfinished() const {
    return CheckBox_Unfinished->isChecked();
}

bool TFormTranslationLanguage::Plurals() const {
    return CheckBox_Plurals->isChecked();
}

int TFormTranslationLanguage::Source() const {
    return ComboBox_Source->currentIndex() - 1;
}

std::string TFormTranslationLanguage::SourceLanguage() const {
    const QString text = Edit_SourceLanguage->text().trimmed();
    return text.isEmpty() ? std::string("en") : FromQString(text);
}

std::string TFormTranslationLanguage::UpdateFile() const {
    return QFile::encodeName(Edit_Update->text().trimmed()).toStdString();
}

std::string TFormTranslationLanguage::CodePage() const {
    return FromQString(ComboBox_Language->currentData().toString());
}

std::string TFormTranslationLanguage::SeqNo() const {
    return FromQString(ComboBox_Sequence->currentText().trimmed());
}

void TFormTranslationLanguage::ShowSequences() {
    const int row = ComboBox_Language->currentIndex();
    ComboBox_Sequence->clear();
    if (row >= 0) ComboBox_Sequence->addItems(sequences_[static_cast<size_t>(row)]);
}

} // namespace lex
