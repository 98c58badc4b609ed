#include "interchange/ui/FormTranslationLanguage_U.h"

#include "runtime/qt/QtText.h"
#include "widgets/DialogButtons.h"
#include "widgets/GuiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lex {

TFormTranslationLanguage::TFormTranslationLanguage(const char* Caption, TShowHelp Help,
                                                   const QString& HelpTopic, bool NewSequences,
                                                   QWidget* Parent)
    : QDialog(Parent) {
    setObjectName(QStringLiteral("FormTranslationLanguage"));
    setWindowTitle(TranslateGUIText(Caption));
    auto* page = new QWidget(this);
    auto* form = form_ = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    ComboBox_Language = new QComboBox(page);
    ComboBox_Language->setObjectName(QStringLiteral("ComboBox_Language"));
    ComboBox_Sequence = new QComboBox(page);
    ComboBox_Sequence->setObjectName(QStringLiteral("ComboBox_Sequence"));
    ComboBox_Sequence->setEditable(NewSequences);
    form->addRow(TranslateGUIText("Select a Language:"), ComboBox_Language);
    form->addRow(TranslateGUIText("Sequence:"), ComboBox_Sequence);

    const TDialogButtons buttons = LayOutDialog(
        *this, page, [this, help = std::move(Help), HelpTopic] { help(this, HelpTopic); },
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

void TFormTranslationLanguage::AddImportChoices() {
    CheckBox_Unfinished = new QCheckBox(TranslateGUIText("Import unfinished entries"), this);
    CheckBox_Unfinished->setObjectName(QStringLiteral("CheckBox_Unfinished"));
    CheckBox_Plurals =
        new QCheckBox(TranslateGUIText("Plural forms into the next sequences"), this);
    CheckBox_Plurals->setObjectName(QStringLiteral("CheckBox_Plurals"));
    form_->addRow(CheckBox_Unfinished);
    form_->addRow(CheckBox_Plurals);
}

void TFormTranslationLanguage::AddExportChoices(const QStringList& Sources) {
    CheckBox_Plurals =
        new QCheckBox(TranslateGUIText("Plural forms from the next sequences"), this);
    CheckBox_Plurals->setObjectName(QStringLiteral("CheckBox_Plurals"));
    form_->addRow(CheckBox_Plurals);
    ComboBox_Source = new QComboBox(this);
    ComboBox_Source->setObjectName(QStringLiteral("ComboBox_Source"));
    ComboBox_Source->addItem(TranslateGUIText("(none)"));
    ComboBox_Source->addItems(Sources);
    form_->addRow(TranslateGUIText("Source shown to translators:"), ComboBox_Source);
    Edit_SourceLanguage = new QLineEdit(QStringLiteral("en"), this);
    Edit_SourceLanguage->setObjectName(QStringLiteral("Edit_SourceLanguage"));
    form_->addRow(TranslateGUIText("Locale of the keys:"), Edit_SourceLanguage);
    auto* update = new QWidget(this);
    auto* row = new QHBoxLayout(update);
    row->setContentsMargins(0, 0, 0, 0);
    Edit_Update = new QLineEdit(update);
    Edit_Update->setObjectName(QStringLiteral("Edit_Update"));
    Button_Update = new QPushButton(TranslateGUIText("Browse..."), update);
    Button_Update->setObjectName(QStringLiteral("Button_Update"));
    row->addWidget(Edit_Update);
    row->addWidget(Button_Update);
    form_->addRow(TranslateGUIText("Update an existing translator's file:"), update);
    connect(Button_Update, &QPushButton::clicked, this, [this] {
        const QString name = QFileDialog::getOpenFileName(
            this, TranslateGUIText("Update an existing translator's file:"), Edit_Update->text(),
            QStringLiteral("*.po *.pot *.ts *.xlf *.xliff"));
        if (!name.isEmpty()) Edit_Update->setText(name);
    });
}

bool TFormTranslationLanguage::Unfinished() const {
    return CheckBox_Unfinished && CheckBox_Unfinished->isChecked();
}

bool TFormTranslationLanguage::Plurals() const {
    return CheckBox_Plurals && CheckBox_Plurals->isChecked();
}

int TFormTranslationLanguage::Source() const {
    return ComboBox_Source ? ComboBox_Source->currentIndex() - 1 : -1;
}

std::string TFormTranslationLanguage::SourceLanguage() const {
    const QString text = Edit_SourceLanguage ? Edit_SourceLanguage->text().trimmed() : QString();
    return text.isEmpty() ? std::string("en") : FromQString(text);
}

std::string TFormTranslationLanguage::UpdateFile() const {
    return Edit_Update ? QFile::encodeName(Edit_Update->text().trimmed()).toStdString()
                       : std::string();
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
