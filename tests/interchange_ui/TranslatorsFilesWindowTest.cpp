// Translators' files from the main window: the file types, the language
// questions and the import's report, on real widgets.
#include "app/FormExport_U.h"
#include "editor/view/FormLexEditor_U.h"
#include "editor/view/LexTreeModel.h"
#include "interchange/LexInterchange.h"
#include "interchange/ui/FormTranslationLanguage_U.h"
#include "platform/FileUtil.h"
#include "support/DocumentState.h"
#include "support/MainWindowTest.h"
#include "support/WhenModal.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTreeView>
#include <fstream>
#include <gtest/gtest.h>

namespace lex::test {
namespace {

// Plays the language question: records what it proposes, then picks the
// code page and sequence (typed, for an import's new sequence).
void PlayLanguageDialog(const std::string& CodePage, const QString& SeqNo,
                        std::string* Proposed = nullptr) {
    WhenModal<TFormTranslationLanguage>([=](TFormTranslationLanguage& Dialog) {
        if (Proposed) *Proposed = Dialog.CodePage();
        Dialog.SelectCodePage(CodePage);
        if (Dialog.ComboBox_Sequence->isEditable())
            Dialog.ComboBox_Sequence->setEditText(SeqNo);
        else
            Dialog.ComboBox_Sequence->setCurrentText(SeqNo);
        Dialog.accept();
    });
}

class TranslatorsFilesWindowTest : public MainWindowTest {
protected:
    TranslatorsFilesWindowTest() { Start(); }

    // "File" with "&Open" and "Save" under it, in French (1252) and in a
    // second language (936) whose values are plain ASCII.
    TFormLexEditor& OpenSample() {
        const std::string path = dir_ / "sample.lxc";
        std::ofstream out(path, std::ios::binary);
        out << "\"LexKey\",\"CodePage\",\"SeqNo\",\"DisplayValue\",\"CatalogID\",\r\n"
               "\"File\",\"1252\",\"0\",\"Fichier\",,\r\n"
               "\"File\",\"936\",\"0\",\"WenJian\",,\r\n"
               "\"&Open\",\"1252\",\"0\",\"Ouvrir\",\"File\",\r\n"
               "\"&Open\",\"936\",\"0\",\"&DaKai\",\"File\",\r\n"
               "\"Save\",\"1252\",\"0\",\"Enregistrer\",\"File\",\r\n"
               "\"Save\",\"936\",\"0\",\"BaoCun\",\"File\",\r\n";
        out.close();
        window_->OpenLexiconFile(path);
        Settle();
        window_->ApplicationEvents1Idle();
        return *window_->ActiveEditor();
    }

    std::string Value(const std::string& Key, const std::string& CodePage,
                      const std::string& SeqNo) {
        TLexDocument& doc = window_->ActiveEditor()->Document();
        const TTreeNode* node = doc.FindNodeByKey(Key);
        if (!node) return "(no key)";
        return std::string(doc.Tree().Value(node, LanguageColumn(doc, CodePage, SeqNo).Index()));
    }
};

// Each format goes out from a two-language editor (the language asked, the
// editor left unmodified) and comes back into a new sequence, where the
// import proposes the file's language.
TEST_F(TranslatorsFilesWindowTest, ALanguageGoesOutAndComesBackIntoAnotherSequence) {
    for (const char* name : {"out.po", "out.ts", "out.xlf"}) {
        SCOPED_TRACE(name);
        TFormLexEditor& editor = OpenSample();
        const std::string file = dir_ / name;
        PlayExportDialog(file);
        PlayLanguageDialog("1252", QStringLiteral("0"));
        window_->Action_Export->trigger();
        const std::string written = ReadFileBytes(file);
        EXPECT_NE(written.find("Enregistrer"), std::string::npos) << written;
        EXPECT_EQ(written.find("BaoCun"), std::string::npos) << written;
        EXPECT_FALSE(editor.Document().Modified());

        QStringList types;
        std::string proposed;
        PlayOpenDialog(file, &types);
        PlayLanguageDialog("1252", QStringLiteral("1"), &proposed);
        window_->Action_Import->trigger();
        EXPECT_TRUE(types.contains(QStringLiteral("gettext PO (*.po *.pot)")))
            << types.join(u',').toStdString();
        EXPECT_EQ(proposed, "1252");
        for (const char* key : {"File", "&Open", "Save"})
            EXPECT_EQ(Value(key, "1252", "1"), Value(key, "1252", "0")) << key;
        EXPECT_EQ(window_->ActiveEditor()->Document().FindNodeByKey("Save")->Parent(),
                  window_->ActiveEditor()->Document().FindNodeByKey("File"));
        EXPECT_TRUE(editor.Document().Modified());
        EXPECT_TRUE(boxes_.Shown.empty()) << boxes_.Shown.front();
        SetModified(editor.Document(), false);
        window_->SubWindowOf(editor)->close();
        Settle();
    }
}

// The merge's question comes for a value that differs, and its answer holds;
// an entry the code page cannot hold is named with its line in one message
// and the rest arrives. A language the document lacks is proposed from the
// catalogue of code pages.
// An export onto an existing file asks first; No leaves the dialog open and
// the file alone. A file another program changes after the user agreed (here
// while the language is asked) is refused and kept as that program left it.
TEST_F(TranslatorsFilesWindowTest, AnExportAsksBeforeReplacingAFileAndKeepsOneChangedSince) {
    enum class Then { Decline, Agree, ChangedMeanwhile };
    for (const Then then : {Then::Decline, Then::Agree, Then::ChangedMeanwhile}) {
        SCOPED_TRACE(static_cast<int>(then));
        OpenSample();
        const std::string file = dir_ / "theirs.po";
        WriteFileAtomically(file, [](TOutputStream& Out) { Out.Write("theirs"); });
        boxes_.Shown.clear();
        boxes_.Answers = {then == Then::Decline ? IDNO : IDYES};
        bool stayedOpen = false;
        WhenModal<TFormExport>([&](TFormExport& Dialog) {
            Dialog.Edit_FileName->setText(QString::fromStdString(file));
            Dialog.accept();
            stayedOpen = Dialog.isVisible();
            if (stayedOpen) Dialog.reject();
        });
        if (then != Then::Decline)
            WhenModal<TFormTranslationLanguage>([&](TFormTranslationLanguage& Dialog) {
                if (then == Then::ChangedMeanwhile)
                    WriteFileAtomically(file,
                                        [](TOutputStream& Out) { Out.Write("theirs, later"); });
                Dialog.accept();
            });
        window_->Action_Export->trigger();
        Settle();

        ASSERT_GE(boxes_.Shown.size(), 1u);
        EXPECT_EQ(boxes_.Shown[0], "Confirm|File \"" + file + "\" already exists. Replace it?");
        EXPECT_EQ(stayedOpen, then == Then::Decline);
        const std::string onDisk = ReadFileBytes(file);
        switch (then) {
        case Then::Decline:
            EXPECT_EQ(onDisk, "theirs");
            EXPECT_EQ(boxes_.Shown.size(), 1u);
            break;
        case Then::Agree:
            EXPECT_NE(onDisk.find("Enregistrer"), std::string::npos) << onDisk;
            EXPECT_EQ(boxes_.Shown.size(), 1u);
            break;
        case Then::ChangedMeanwhile:
            EXPECT_EQ(onDisk, "theirs, later");
            ASSERT_EQ(boxes_.Shown.size(), 2u);
            EXPECT_NE(boxes_.Shown[1].find("was changed by another program"), std::string::npos)
                << boxes_.Shown[1];
            break;
        }
    }
}

TEST_F(TranslatorsFilesWindowTest, ImportAsksBeforeOverwritingAndReportsWhatItLeftOut) {
    const std::string file = dir_ / "in.po";
    std::ofstream(file, std::ios::binary) << "msgid \"\"\n"
                                             "msgstr \"\"\n"
                                             "\"Language: zh_TW\\n\"\n"
                                             "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                             "\n"
                                             "msgid \"&Open\"\n"
                                             "msgstr \"Ouvrir...\"\n"
                                             "\n"
                                             "msgid \"Save\"\n"
                                             "msgstr \"Enregistrer\"\n"
                                             "\n"
                                             "msgid \"Close\"\n"
                                             "msgstr \"\xE4\xB8\xAD\"\n"
                                             "\n"
                                             "msgid \"New\"\n"
                                             "msgstr \"Nouveau\"\n";
    const struct {
        int Answer;
        const char* Open;
    } cases[] = {{IDYES, "Ouvrir..."}, {IDNO, "Ouvrir"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Open);
        TFormLexEditor& editor = OpenSample();
        boxes_.Shown.clear();
        boxes_.Answers = {c.Answer};
        std::string proposed;
        PlayOpenDialog(file);
        PlayLanguageDialog("1252", QStringLiteral("0"), &proposed);
        window_->Action_Import->trigger();
        EXPECT_EQ(proposed, "950");
        ASSERT_EQ(boxes_.Shown.size(), 2u);
        EXPECT_EQ(boxes_.Shown[0].rfind("Confirm|Value Already Exists!", 0), 0u) << boxes_.Shown[0];
        EXPECT_NE(boxes_.Shown[0].find("Ouvrir..."), std::string::npos) << boxes_.Shown[0];
        EXPECT_EQ(boxes_.Shown[1].rfind("Warning|These entries were not imported; the rest was: \n"
                                        "in.po:12: \"Close\": ",
                                        0),
                  0u)
            << boxes_.Shown[1];
        EXPECT_EQ(Value("&Open", "1252", "0"), c.Open);
        EXPECT_EQ(Value("Save", "1252", "0"), "Enregistrer");
        EXPECT_EQ(Value("New", "1252", "0"), "Nouveau");
        EXPECT_EQ(editor.Document().FindNodeByKey("Close"), nullptr);
        SetModified(editor.Document(), false);
        window_->SubWindowOf(editor)->close();
        Settle();
    }
}

} // namespace
} // namespace lex::test
