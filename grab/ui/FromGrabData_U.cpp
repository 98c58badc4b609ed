#include "grab/ui/FromGrabData_U.h"

#include "database/ui/DBFlows.h"
#include "editor/LexDocument.h"
#include "editor/LexLoader.h"
#include "editor/view/FormLexEditor_U.h"
#include "editor/view/WaitCursor.h"
#include "grab/LexGrab.h"
#include "runtime/LumoMultiDBLexReader.h"
#include "runtime/LumoMultiLex.h"
#include "runtime/qt/QtText.h"
#include "widgets/DialogButtons.h"
#include "widgets/LanguageItems.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <string>

namespace lex {
namespace {

constexpr int BandRole = Qt::UserRole;

} // namespace

TFormGrabData::TFormGrabData(const TDBSource& Source, TChooseLexiconFile ChooseFile,
                             QWidget* Parent)
    : QDialog(Parent), source_(Source), chooseFile_(std::move(ChooseFile)) {
    if (Parent) setFont(Parent->window()->font());
    setupUi(this);
    UseFixedPitch(*ComboBox_CodePage, font().pointSize());

    const TDialogButtons buttons = LayOutDialog(*this, PageControl1, [this] {
        if (source_.ShowHelp) source_.ShowHelp(this, QStringLiteral("data#grab"));
    });
    BitBtn_OK = buttons.OK;
    BitBtn_Cancel = buttons.Cancel;
    BitBtn_Help = buttons.Help;
    connect(SpeedButton_File, &QToolButton::clicked, this, [this] { SpeedButton_FileClick(); });
    connect(SpeedButton_Table, &QToolButton::clicked, this, [this] { SpeedButton_TableClick(); });
    for (QRadioButton* radio : {RadioButton_File, RadioButton_Table})
        connect(radio, &QRadioButton::toggled, this, [this] { RadioButton_FileClick(); });
    for (QRadioButton* radio : {RadioButton_LexKey, RadioButton_DisplayValue})
        connect(radio, &QRadioButton::toggled, this, [this] { RadioButton_LexKeyClick(); });
    for (QLineEdit* edit : {Edit_File, Edit_Table})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    connect(ComboBox_CodePage, &QComboBox::currentIndexChanged, this, [this] { UpdateOkButton(); });

    setFixedSize(QSize(420, 260).expandedTo(minimumSizeHint()));
}

void TFormGrabData::SetLanguages(const TLexTree& Tree) {
    ComboBox_CodePage->clear();
    for (int i = 1; i < Tree.BandCount(); ++i)
        ComboBox_CodePage->addItem(LanguageItemText(*Tree.Band(i)),
                                   QVariant::fromValue(reinterpret_cast<quintptr>(Tree.Band(i))));
    ComboBox_CodePage->setCurrentIndex(-1);
    UpdateOkButton();
}

TLexBand* TFormGrabData::ChosenBand() const {
    const int index = ComboBox_CodePage->currentIndex();
    if (index < 0) return nullptr;
    return reinterpret_cast<TLexBand*>(
        ComboBox_CodePage->itemData(index, BandRole).value<quintptr>());
}

std::string TFormGrabData::FileName() const {
    return QFile::encodeName(Edit_File->text()).toStdString();
}

std::string TFormGrabData::TableName() const {
    return FromQString(Edit_Table->text());
}

void TFormGrabData::UpdateOkButton() {
    const bool source = RadioButton_File->isChecked() ? !Edit_File->text().isEmpty()
                                                      : !Edit_Table->text().isEmpty();
    const bool compare = RadioButton_LexKey->isChecked() || ComboBox_CodePage->currentIndex() >= 0;
    BitBtn_OK->setEnabled(source && compare);
}

void TFormGrabData::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    BitBtn_Help->setEnabled(static_cast<bool>(source_.ShowHelp));
    UpdateOkButton();
}

void TFormGrabData::SpeedButton_FileClick() {
    QString fileName = Edit_File->text();
    if (chooseFile_ && chooseFile_(this, fileName)) Edit_File->setText(fileName);
}

void TFormGrabData::SpeedButton_TableClick() {
    TFormOpenDB dialog(source_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const std::string table = dialog.CheckedTable();
    if (!table.empty()) Edit_Table->setText(ToQString(table));
}

void TFormGrabData::RadioButton_FileClick() {
    UpdateOkButton();
    const bool file = RadioButton_File->isChecked();
    Edit_File->setEnabled(file);
    SpeedButton_File->setEnabled(file);
    Edit_Table->setEnabled(!file);
    SpeedButton_Table->setEnabled(!file);
}

void TFormGrabData::RadioButton_LexKeyClick() {
    ComboBox_CodePage->setEnabled(!RadioButton_LexKey->isChecked());
    UpdateOkButton();
}

namespace {

TGrabCounts Grab(TLexDocument& Document, ILexReader& Reader, TLexBand* Band,
                 const TLexProgressEvent& OnProgress) {
    return Band ? GrabByDisplayValue(Document, Reader, *Band, OnProgress)
                : GrabByKey(Document, Reader, OnProgress);
}

} // namespace

void GrabData(TFormLexEditor& Editor, const TLexProgressEvent& OnProgress, const TDBSource& Source,
              const TChooseLexiconFile& ChooseFile) {
    Editor.PostEdit();
    TLexDocument& document = Editor.Document();
    TFormGrabData dialog(Source, ChooseFile, Editor.window());
    dialog.SetLanguages(document.Tree());
    if (dialog.exec() != QDialog::Accepted) return;
    TLexBand* band = dialog.RadioButton_LexKey->isChecked() ? nullptr : dialog.ChosenBand();
    if (!band && !dialog.RadioButton_LexKey->isChecked()) return;

    TGrabCounts counts;
    {
        TWaitCursor wait;
        if (dialog.RadioButton_File->isChecked()) {
            UseFileReader(document, dialog.FileName(), [&](ILexReader& Reader) {
                counts = Grab(document, Reader, band, OnProgress);
            });
        } else {
            TImportTable import(Editor, Source, dialog.TableName());
            TDBLexReader reader(import.DataSet());
            counts = Grab(document, reader, band, OnProgress);
        }
    }
    if (counts.KeyConflicts > 0) {
        const TLexEditorOptions& options = document.Options();
        const std::string count = std::to_string(counts.KeyConflicts);
        LexMessageBoxFmt(&Editor, "Keys passed over because other nodes already have them: %s",
                         "Warning", MB_OK | MB_ICONWARNING, options.CodePage, {count}, {},
                         options.SeqNo, GUILexName);
    }
}

} // namespace lex
