// Translators' files from the main window: the file types, the language
// questions and the import's report, on real widgets.
#include "app/FormExport_U.h"
#include "editor/view/FormLexEditor_U.h"
#include "editor/view/LexTreeModel.h"
#include "interchange/LexInterchange.h"
#include "interchange/ui/FormTranslationLanguage_U.h"
#include "interchange/ui/InterchangeFlows.h"
#include "platform/Exceptions.h"
#include "platform/FileUtil.h"
#include "support/DocumentState.h"
#include "support/MainWindowTest.h"
#include "support/WhenModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace lex::test {
namespace {

// Plays the language question: records what it proposes, then picks the
// code page and sequence (typed, for an import's new sequence).
void PlayLanguageDialog(const std::string& CodePage, const QString& SeqNo,
                        std::string* Proposed = nullptr,
                        std::function<void(TFormTranslationLanguage&)> Choose = {}) {
    WhenModal<TFormTranslationLanguage>([=](TFormTranslationLanguage& Dialog) {
        if (Proposed) *Proposed = Dialog.CodePage();
        if (Choose) Choose(Dialog);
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
    // second language (936) whose values are plain ASCII; Extra rows after.
    TFormLexEditor& OpenSample(const std::string& Extra = {}) {
        const std::string path = dir_ / "sample.lxc";
        std::ofstream out(path, std::ios::binary);
        out << "\"LexKey\",\"CodePage\",\"SeqNo\",\"DisplayValue\",\"CatalogID\",\r\n"
               "\"File\",\"1252\",\"0\",\"Fichier\",,\r\n"
               "\"File\",\"936\",\"0\",\"WenJian\",,\r\n"
               "\"&Open\",\"1252\",\"0\",\"Ouvrir\",\"File\",\r\n"
               "\"&Open\",\"936\",\"0\",\"&DaKai\",\"File\",\r\n"
               "\"Save\",\"1252\",\"0\",\"Enregistrer\",\"File\",\r\n"
               "\"Save\",\"936\",\"0\",\"BaoCun\",\"File\",\r\n"
            << Extra;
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
        ASSERT_EQ(boxes_.Shown.size(), 1u);
        EXPECT_EQ(boxes_.Shown[0],
                  "Import Translations|Import finished.\nValues changed: 3\nKeys added: 0");
        boxes_.Shown.clear();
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
        EXPECT_EQ(boxes_.Shown[1].rfind("Warning|Import finished.\nValues changed: ", 0), 0u)
            << boxes_.Shown[1];
        EXPECT_NE(boxes_.Shown[1].find("\nThese entries were not imported; the rest was: \n"
                                       "in.po:12: \"Close\": "),
                  std::string::npos)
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

// The import's choices start off: a fuzzy guess stays out and only a plural
// message's first form is taken, both told in the summary. Checked, the
// guess arrives and the second form goes into the next sequence. Either way
// two keys that are one ignoring case are named, the later kept.
TEST_F(TranslatorsFilesWindowTest, ImportTakesUnfinishedEntriesAndPluralFormsOnlyWhenChosen) {
    const std::string file = dir_ / "choices.po";
    std::ofstream(file, std::ios::binary) << "msgid \"\"\n"
                                             "msgstr \"\"\n"
                                             "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                             "\"Plural-Forms: nplurals=2; plural=(n > 1);\\n\"\n"
                                             "\n"
                                             "#, fuzzy\n"
                                             "msgid \"Save\"\n"
                                             "msgstr \"Sauver\"\n"
                                             "\n"
                                             "msgid \"%d file\"\n"
                                             "msgid_plural \"%d files\"\n"
                                             "msgstr[0] \"%d fichier\"\n"
                                             "msgstr[1] \"%d fichiers\"\n"
                                             "\n"
                                             "msgid \"Go Up\"\n"
                                             "msgstr \"Monter\"\n"
                                             "\n"
                                             "msgid \"Go up\"\n"
                                             "msgstr \"Remonter\"\n";
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        TFormLexEditor& editor = OpenSample("\"Other\",\"1252\",\"1\",\"Autre\",,\r\n");
        boxes_.Shown.clear();
        boxes_.Answers = {IDYES};
        bool startedOff = false;
        PlayOpenDialog(file);
        PlayLanguageDialog("1252", QStringLiteral("0"), nullptr,
                           [&](TFormTranslationLanguage& Dialog) {
                               startedOff = !Dialog.CheckBox_Unfinished->isChecked() &&
                                            !Dialog.CheckBox_Plurals->isChecked();
                               // Only the import's choices are offered.
                               EXPECT_TRUE(Dialog.CheckBox_Unfinished->isVisibleTo(&Dialog));
                               EXPECT_FALSE(Dialog.Edit_Update->isVisibleTo(&Dialog));
                               Dialog.CheckBox_Unfinished->setChecked(chosen);
                               Dialog.CheckBox_Plurals->setChecked(chosen);
                           });
        window_->Action_Import->trigger();
        EXPECT_TRUE(startedOff);
        EXPECT_EQ(Value("Save", "1252", "0"), chosen ? "Sauver" : "Enregistrer");
        EXPECT_EQ(Value("%d file", "1252", "0"), "%d fichier");
        EXPECT_EQ(Value("%d file", "1252", "1"), chosen ? "%d fichiers" : "");
        ASSERT_FALSE(boxes_.Shown.empty());
        const std::string& summary = boxes_.Shown.back();
        EXPECT_EQ(summary.find("left out: 1 fuzzy") != std::string::npos, !chosen) << summary;
        EXPECT_EQ(summary.find("only the first form taken: 1") != std::string::npos, !chosen)
            << summary;
        EXPECT_NE(summary.find("These entries became one key; the later was kept:\n"
                               "choices.po:18: "),
                  std::string::npos)
            << summary;
        EXPECT_EQ(Value("Go Up", "1252", "0"), "Remonter");
        SetModified(editor.Document(), false);
        window_->SubWindowOf(editor)->close();
        Settle();
    }
}

// The export's choices reach the file: plural forms from the next sequence,
// the reference language as a comment for translators, the keys' locale and
// an existing translator's file whose own comment stays. A key whose value
// gains a final line break is written unfinished and named afterwards.
TEST_F(TranslatorsFilesWindowTest, ExportWritesTheChosenPluralsSourceAndUpdatedFile) {
    OpenSample("\"One file\",\"1252\",\"0\",\"Un fichier\",,\r\n"
               "\"One file\",\"1252\",\"1\",\"Des fichiers\",,\r\n"
               "\"One file\",\"936\",\"0\",\"Ge WenJian\",,\r\n"
               "\"Line\",\"1252\",\"0\",\"Ligne%n\",,\r\n");
    const std::string theirs = dir_ / "theirs.po";
    std::ofstream(theirs, std::ios::binary) << "msgid \"\"\n"
                                               "msgstr \"\"\n"
                                               "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                               "\n"
                                               "# the translator's own note\n"
                                               "msgid \"Save\"\n"
                                               "msgstr \"Sauver\"\n";
    const std::string file = dir_ / "out.po";
    boxes_.Shown.clear();
    PlayExportDialog(file);
    PlayLanguageDialog("1252", QStringLiteral("0"), nullptr, [&](TFormTranslationLanguage& Dialog) {
        EXPECT_FALSE(Dialog.CheckBox_Plurals->isChecked());
        EXPECT_FALSE(Dialog.CheckBox_Unfinished->isVisibleTo(&Dialog));
        EXPECT_TRUE(Dialog.Edit_Update->isVisibleTo(&Dialog));
        EXPECT_EQ(Dialog.Edit_SourceLanguage->text(), QStringLiteral("en"));
        Dialog.CheckBox_Plurals->setChecked(true);
        Dialog.ComboBox_Source->setCurrentIndex(
            Dialog.ComboBox_Source->findText(QStringLiteral("936"), Qt::MatchContains));
        Dialog.Edit_Update->setText(QString::fromStdString(theirs));
    });
    window_->Action_Export->trigger();
    const std::string written = ReadFileBytes(file);
    for (const char* part : {"# the translator's own note\n", "msgstr \"Enregistrer\"",
                             "#. Source: BaoCun", "msgid_plural", "msgstr[1] \"Des fichiers\""})
        EXPECT_NE(written.find(part), std::string::npos) << part << "\n" << written;
    EXPECT_EQ(ReadFileBytes(theirs).find("Enregistrer"), std::string::npos);
    ASSERT_EQ(boxes_.Shown.size(), 1u);
    EXPECT_EQ(boxes_.Shown[0].rfind("Warning|", 0), 0u) << boxes_.Shown[0];
    EXPECT_NE(boxes_.Shown[0].find("written as unfinished: \n\"Line\""), std::string::npos)
        << boxes_.Shown[0];
}

// A translator's file never replaces a lexicon: neither the editor's own file
// nor a lexicon named as the file to update is taken, and nothing is written.
TEST_F(TranslatorsFilesWindowTest, ExportRefusesToWriteOverOrUpdateALexicon) {
    TFormLexEditor& editor = OpenSample();
    const std::string lexicon = editor.Document().FileName();
    const std::string before = ReadFileBytes(lexicon);
    TLexTree& tree = editor.Document().Tree();
    std::vector<TLexBand*> bands;
    for (int i = 1; i < tree.BandCount(); ++i)
        bands.push_back(tree.Band(i));
    boxes_.Shown.clear();
    EXPECT_THROW(ExportTranslations(editor, bands, lexicon, {}, {}, window_.get()), EAbort);
    ASSERT_EQ(boxes_.Shown.size(), 1u);
    EXPECT_NE(boxes_.Shown[0].find("never written over a lexicon"), std::string::npos)
        << boxes_.Shown[0];

    const std::string file = dir_ / "out.po";
    boxes_.Shown.clear();
    PlayExportDialog(file);
    PlayLanguageDialog("1252", QStringLiteral("0"), nullptr, [&](TFormTranslationLanguage& Dialog) {
        Dialog.Edit_Update->setText(QString::fromStdString(lexicon));
    });
    window_->Action_Export->trigger();
    ASSERT_EQ(boxes_.Shown.size(), 1u);
    EXPECT_EQ(boxes_.Shown[0].rfind("Error|Not a translator's file: ", 0), 0u) << boxes_.Shown[0];
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(ReadFileBytes(lexicon), before);
}

} // namespace
} // namespace lex::test
