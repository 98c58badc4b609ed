// The Check Lexicon panel from the main window: its findings lead to their
// cells, and say so once the cell or the editor has gone.
#include "checks/ui/CheckPanel.h"

#include "editor/view/FormLexEditor_U.h"
#include "editor/view/LexTreeModel.h"
#include "interchange/LexInterchange.h"
#include "support/DocumentState.h"
#include "support/MainWindowTest.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTreeView>
#include <fstream>
#include <gtest/gtest.h>

namespace lex::test {
namespace {

class CheckPanelTest : public MainWindowTest {
protected:
    CheckPanelTest() { Start(); }

    // "&Open" under "File": its French value lacks the accelerator.
    TFormLexEditor& OpenSample(std::string Records = "\"File\",\"1252\",\"0\",\"Fichier\",,\r\n"
                                                     "\"&Open\",\"1252\",\"0\",\"Ouvrir\","
                                                     "\"File\",\r\n") {
        const std::string path = dir_ / "sample.lxc";
        std::ofstream(path, std::ios::binary)
            << "\"LexKey\",\"CodePage\",\"SeqNo\",\"DisplayValue\",\"CatalogID\",\r\n" + Records;
        window_->OpenLexiconFile(path);
        Settle();
        window_->ApplicationEvents1Idle();
        return *window_->ActiveEditor();
    }
};

// A finding opens its cell, its parent expanded; once its key or its editor
// is gone, a double click says so instead.
TEST_F(CheckPanelTest, CheckLexiconListsFindingsThatFocusTheirCell) {
    for (TFormLexEditor* each : window_->Editors()) // the start-up lexicon
        window_->SubWindowOf(*each)->close();
    Settle();
    window_->ApplicationEvents1Idle();
    EXPECT_FALSE(window_->Action_CheckLex->isEnabled());
    TFormLexEditor& editor = OpenSample();
    EXPECT_TRUE(window_->Action_CheckLex->isEnabled());
    editor.TreeView()->collapseAll();
    window_->Action_CheckLex->trigger();
    auto* panel = window_->findChild<TCheckPanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    QAbstractItemModel* findings = panel->TreeView_Findings->model();
    const auto cell = [&](int Row, int Column) {
        return findings->index(Row, Column).data().toString().toStdString();
    };
    int row = -1;
    for (int r = 0; r < findings->rowCount(); ++r)
        if (cell(r, 0) == "&Open" && cell(r, 1).ends_with("(1252)") && cell(r, 2) == "0" &&
            cell(r, 3) == "accelerator")
            row = r;
    ASSERT_GE(row, 0);

    const QModelIndex finding = findings->index(row, 0);
    emit panel->TreeView_Findings->activated(finding);
    TLexDocument& doc = editor.Document();
    TTreeNode* node = doc.FindNodeByKey("&Open");
    const QModelIndex target =
        editor.Model()->IndexOf(node, LanguageColumn(doc, "1252", "0").Index());
    EXPECT_EQ(editor.TreeView()->currentIndex(), target);
    EXPECT_TRUE(editor.TreeView()->isExpanded(target.parent()));
    EXPECT_EQ(doc.Tree().FocusedNode(), node);
    EXPECT_TRUE(boxes_.Shown.empty()) << boxes_.Shown.front();

    boxes_.Answers = {IDYES};
    doc.DeleteNodes();
    ASSERT_EQ(doc.FindNodeByKey("&Open"), nullptr);
    boxes_.Shown.clear();
    emit panel->TreeView_Findings->activated(finding);
    EXPECT_EQ(boxes_.Shown,
              std::vector<std::string>{"Warning|Key \"&Open\" is no longer in the lexicon."});

    SetModified(doc, false);
    window_->SubWindowOf(editor)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    boxes_.Shown.clear();
    emit panel->TreeView_Findings->activated(finding);
    EXPECT_EQ(boxes_.Shown,
              std::vector<std::string>{"Warning|The editor of these findings has been closed."});
}

// With a language chosen as the reference, values are checked against its
// value: 文件 lacks the accelerator of "&Datei", which the key "File" lacks too.
TEST_F(CheckPanelTest, AReferenceLanguageChecksValuesAgainstItsValue) {
    OpenSample("\"File\",\"1252\",\"0\",\"&Datei\",,\r\n"
               "\"File\",\"936\",\"0\",\"\xCE\xC4\xBC\xFE\",,\r\n");
    boxes_.Answers = {IDOK, IDOK};
    window_->Action_CheckLex->trigger();
    auto* panel = window_->findChild<TCheckPanel*>();
    ASSERT_NE(panel, nullptr);
    const auto findings = [&] {
        std::vector<std::string> listed;
        QAbstractItemModel* model = panel->TreeView_Findings->model();
        for (int r = 0; r < model->rowCount(); ++r)
            listed.push_back(model->index(r, 1).data().toString().section(u'(', -1).toStdString() +
                             " " + model->index(r, 3).data().toString().toStdString());
        return listed;
    };
    EXPECT_EQ(findings(), std::vector<std::string>{"1252) accelerator"});

    const int german = panel->ComboBox_Reference->findData(QStringLiteral("1252"));
    ASSERT_GT(german, 0);
    panel->ComboBox_Reference->setCurrentIndex(german);
    emit panel->ComboBox_Reference->activated(german);
    EXPECT_EQ(findings(), std::vector<std::string>{"936) accelerator"});
    EXPECT_EQ(panel->ComboBox_Reference->currentIndex(), german); // kept when checked again
}

} // namespace
} // namespace lex::test
