#include "support/MainWindowTest.h"

#include "app/FormExport_U.h"
#include "app/LexFileDialog.h"
#include "app/LumoOption.h"
#include "support/DocumentState.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lex::test {

extern const bool ForcedCodePage = setenv("LEXMANAGER_CODEPAGE", "1252", 1) == 0;

MainWindowTest::MainWindowTest(const std::string& Options)
    : modules_(OptionsFile(Options)), dm_(nullptr, LumoOption->CodePage, LumoOption->SeqNo) {
    // The data module's dialogs outlive a test; each starts untouched.
    LexSaveDialog() = {};
    LexOpenDialog() = {};
    ExchangeSaveDialog() = TLexSaveDialog(ExchangeFileFilter());
    ExchangeOpenDialog() = TLexOpenDialog(ExchangeFileFilter());
}

MainWindowTest::~MainWindowTest() {
    if (window_) {
        for (TFormLexEditor* editor : window_->Editors())
            SetModified(editor->Document(), false);
        window_.reset();
    }
    Settle();
}

std::string MainWindowTest::OptionsFile(const std::string& Options) {
    const std::string path = dir_ / "LexManager.ini";
    if (!Options.empty()) std::ofstream(path) << Options;
    return path;
}

TFormLexMain& MainWindowTest::Start(TCommandLine CommandLine) {
    window_ = std::make_unique<TFormLexMain>(std::move(CommandLine));
    window_->resize(900, 700);
    window_->show();
    QApplication::setActiveWindow(window_.get());
    Settle();
    window_->ApplicationEvents1Idle();
    return *window_;
}

TFormLexEditor& MainWindowTest::Editor() {
    TFormLexEditor* editor = window_->ActiveEditor();
    EXPECT_NE(editor, nullptr);
    return *editor;
}

std::string Text(const QString& Value) {
    return Value.toStdString();
}

namespace {

// Types Path into the dialog's name box (selectFile() leaves a focused box
// alone) and presses OK through QFileDialog's own checks of the name.
void Accept(QFileDialog& Dialog, const std::string& Path, const char* What) {
    const std::filesystem::path path(Path);
    Dialog.setDirectory(QString::fromStdString(path.parent_path().string()));
    Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
        ->setText(QString::fromStdString(path.filename().string()));
    static_cast<QDialog&>(Dialog).accept();
    if (Dialog.isVisible()) {
        ADD_FAILURE() << "the " << What << " dialog kept " << Path;
        Dialog.reject();
    }
}

} // namespace

void PlaySaveDialog(int Pick, const std::string& Typed, int* Preselected) {
    WhenModal<QFileDialog>([=](QFileDialog& Dialog) {
        const QStringList filters = Dialog.nameFilters();
        *Preselected = static_cast<int>(filters.indexOf(Dialog.selectedNameFilter())) + 1;
        if (Pick > 0) {
            Dialog.selectNameFilter(filters[Pick - 1]);
            emit Dialog.filterSelected(filters[Pick - 1]);
        }
        Accept(Dialog, Typed, "save");
    });
}

void PlayOpenDialog(const std::string& Path, QStringList* Types) {
    WhenModal<QFileDialog>([=](QFileDialog& Dialog) {
        if (Types) *Types = Dialog.nameFilters();
        Accept(Dialog, Path, "open");
    });
}

void CancelSaveDialog() {
    WhenModal<QFileDialog>([](QFileDialog& Dialog) { Dialog.reject(); });
}

void PlayExportDialog(const std::string& FileName) {
    WhenModal<TFormExport>([=](TFormExport& Dialog) {
        Dialog.Edit_FileName->setText(QString::fromStdString(FileName));
        Dialog.accept();
    });
}

} // namespace lex::test
