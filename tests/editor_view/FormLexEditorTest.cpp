#include "editor/LexSearch.h"
#include "editor/NodeListLexReader.h"
#include "editor/view/BandedHeaderView.h"
#include "editor/view/FormLexEditor_U.h"
#include "editor/view/LexItemDelegate.h"
#include "editor/view/LexTreeModel.h"
#include "editor/view/LexTreeView.h"
#include "editor/view/PopupMemoEdit.h"
#include "editor/view/RowIndicator.h"
#include "editor_view/ViewSupport.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>

namespace lex {
namespace {

// Interface texts in a code page other than the file system's UTF-8.
const bool ForcedCodePage = setenv("LEXMANAGER_CODEPAGE", "1252", 1) == 0;

using test::StandardFields;

class FormLexEditorTest : public test::DocumentTest {
protected:
    FormLexEditorTest() {
        Load(doc_, StandardFields, test::MenuRecords());
        form_.resize(900, 400);
        form_.show();
    }

    TTreeNode* Node(std::string_view Key) { return doc_.FindNodeByKey(Key); }
    QModelIndex Index(std::string_view Key, int Column = 0) {
        return model_.IndexOf(Node(Key), Column);
    }
    std::vector<std::string> SelectedKeys() {
        std::vector<std::string> keys;
        for (int i = 0; i < doc_.Tree().SelectionCount(); ++i)
            keys.emplace_back(doc_.Key(doc_.Tree().SelectedNode(i)));
        return keys;
    }
    // The grid's open editor, or none.
    QLineEdit* Editor() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* editor = qobject_cast<QLineEdit*>(grid_.CurrentEditor());
        EXPECT_EQ(view_.viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly).size(),
                  editor ? 1 : 0);
        return editor;
    }
    // Opens the grid's editor on a cell the way a user does.
    QLineEdit* EditCell(const QModelIndex& Cell) {
        view_.setCurrentIndex(Cell);
        view_.edit(Cell);
        return Editor();
    }

    // Each language band's caption is drawn over exactly its sections,
    // which stand together in band order, each wide enough to be seen.
    void ExpectBandsOverTheirColumns() {
        QApplication::processEvents();
        auto& header = static_cast<TBandedHeaderView&>(*view_.header());
        const QImage image = header.grab().toImage();
        int section = 1;
        for (int b = 1; b < doc_.Tree().BandCount(); ++b) {
            const TLexBand& band = *doc_.Tree().Band(b);
            SCOPED_TRACE(band.Caption);
            const int first = section;
            for (int position = 0; position < std::max(band.ColumnCount(), 1); ++position) {
                EXPECT_EQ(model_.BandAt(section), &band);
                EXPECT_EQ(model_.ColumnAt(section),
                          band.ColumnCount() > 0 ? band.Column(position) : nullptr);
                EXPECT_GE(header.sectionSize(section), 20);
                EXPECT_EQ(header.BandRect(section), header.BandRect(first));
                ++section;
            }
            const int last = section - 1;
            const QRect caption = header.BandRect(first);
            EXPECT_EQ(caption.left(), header.sectionViewportPosition(first));
            EXPECT_EQ(caption.right(),
                      header.sectionViewportPosition(last) + header.sectionSize(last) - 1);
            EXPECT_EQ(caption.bottom(), header.height() / 2 - 1);
            EXPECT_TRUE(HasText(image, caption.intersected(image.rect())));
        }
        EXPECT_EQ(section, model_.columnCount());
    }
    // Whether something is drawn inside a header cell besides its frame:
    // pixels of more colours than the cell's background and borders.
    static bool HasText(const QImage& Image, const QRect& Cell) {
        QSet<QRgb> colours;
        const QRect inside = Cell.adjusted(4, 3, -4, -3);
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                colours.insert(Image.pixel(x, y));
        return colours.size() > 2;
    }

    TFormLexEditor form_{TLexEditorOptions{}};
    TLexDocument& doc_ = form_.Document();
    QTreeView& view_ = *form_.TreeView();
    TLexTreeView& grid_ = static_cast<TLexTreeView&>(view_);
    TLexTreeModel& model_ = *form_.Model();
    static constexpr int Western = 3; // 1252/0: key, 936/0, 950/0, 1252/0, 1252/1
};

TEST_F(FormLexEditorTest, SelectionReachesTheDocumentInTheOrderItWasMade) {
    QItemSelectionModel& selection = *view_.selectionModel();
    const auto rows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    view_.expandAll();
    selection.select(Index("Save"), rows);
    selection.select(Index("File"), rows);
    selection.select(Index("Edit"), rows);
    EXPECT_EQ(SelectedKeys(), (std::vector<std::string>{"Save", "File", "Edit"}));
    selection.select(Index("File"), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    EXPECT_EQ(SelectedKeys(), (std::vector<std::string>{"Save", "Edit"}));

    selection.setCurrentIndex(Index("Open", Western), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(doc_.Tree().FocusedNode(), Node("Open"));
    EXPECT_EQ(doc_.Tree().FocusedColumn(), Western);

    selection.clearSelection();
    EXPECT_EQ(doc_.Tree().SelectionCount(), 0);
}

TEST_F(FormLexEditorTest, TheGridFollowsTheDocumentsFocusAndSelection) {
    view_.collapseAll();
    Find(doc_, u"speichern"); // the value of Save, under the collapsed File
    EXPECT_EQ(view_.currentIndex(), Index("Save", Western));
    EXPECT_TRUE(view_.isExpanded(Index("File")));
    const QModelIndexList rows = view_.selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], Index("Save"));
    EXPECT_EQ(view_.selectionModel()->selectedIndexes().size(), model_.columnCount());

    // The grid's answer to the document's selection does not echo back.
    EXPECT_EQ(SelectedKeys(), std::vector<std::string>{"Save"});

    doc_.Tree().ClearSelection();
    EXPECT_FALSE(view_.selectionModel()->hasSelection());
}

TEST_F(FormLexEditorTest, TheGridsEditorIsTheDocumentsEdit) {
    QLineEdit* editor = EditCell(Index("Edit"));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(doc_.Tree().Editing());
    EXPECT_EQ(doc_.Tree().FocusedNode(), Node("Edit"));
    editor->setText("Bearbeiten");
    EXPECT_EQ(doc_.Tree().EditText(), "Bearbeiten"); // typed text reaches the document

    // A duplicate key is refused and the editor stays open.
    editor->setText("FILE");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(shown_.back(), "Error|LexKey already exists!");
    EXPECT_EQ(Editor(), editor);
    EXPECT_TRUE(doc_.Tree().Editing());

    // Escape drops it.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_FALSE(doc_.Tree().Editing());
    EXPECT_EQ(doc_.Key(Node("Edit")), "Edit");
    EXPECT_FALSE(doc_.Modified());

    editor = EditCell(Index("Edit"));
    editor->setText("Edit2");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_FALSE(doc_.Tree().Editing());
    EXPECT_EQ(doc_.Key(doc_.Tree().LastNode()), "Edit2");
    EXPECT_TRUE(doc_.Modified());
    EXPECT_EQ(view_.currentIndex(), Index("Edit2", 1)); // Enter moves on to the next cell

    // Tab stores and edits the next cell; after a row's last, the next row's first.
    editor = EditCell(Index("File", 4));
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(TLexItemDelegate::EditorIndex(Editor()), Index("Edit2", 0));
    QTest::keyClick(Editor(), Qt::Key_Escape);

    // The document's own edit opens the grid's editor.
    doc_.NewNode();
    editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "LexKey1");
    EXPECT_EQ(view_.currentIndex(), model_.IndexOf(doc_.Tree().LastNode(), 0));
    doc_.PostEdit();
    EXPECT_EQ(Editor(), nullptr);
}

TEST_F(FormLexEditorTest, ARefusedKeyHoldsItsCellWhenTheUserClicksAway) {
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    QLineEdit* editor = EditCell(Index("Edit"));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "FILE");
    ASSERT_TRUE(editor->hasFocus());
    const QPoint elsewhere = view_.visualRect(Index("File", Western)).center();
    QTest::mouseClick(view_.viewport(), Qt::LeftButton, {}, elsewhere);
    QApplication::processEvents(); // the focus comes back to the editor
    EXPECT_EQ(shown_, std::vector<std::string>{"Error|LexKey already exists!"});
    ASSERT_EQ(Editor(), editor);
    EXPECT_EQ(editor->text(), "FILE");
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(view_.currentIndex(), Index("Edit"));
    EXPECT_TRUE(doc_.Tree().Editing());
    EXPECT_EQ(doc_.Key(Node("Edit")), "Edit");

    // Once the text is one the key check takes, the click stores it and lands.
    QTest::keyClicks(editor, "2");
    QTest::mouseClick(view_.viewport(), Qt::LeftButton, {}, elsewhere);
    EXPECT_EQ(shown_.size(), 1u);
    EXPECT_EQ(doc_.Key(doc_.Tree().LastNode()), "FILE2");
    EXPECT_TRUE(doc_.Modified());
    EXPECT_EQ(view_.currentIndex(), Index("File", Western));
    EXPECT_EQ(TLexItemDelegate::EditorIndex(Editor()), Index("File", Western)); // immediate edit
}

TEST_F(FormLexEditorTest, ANodeMadeVisibleIsExpandedToAndScrolledTo) {
    std::vector<TLexRecord> items;
    for (int i = 0; i < 60; ++i)
        items.push_back({"Item" + std::to_string(i), "1252", "0", "x", "Open"});
    Merge(doc_, StandardFields, std::move(items));
    form_.resize(600, 200);
    view_.collapseAll();
    doc_.Tree().SetFocusedNode(Node("Edit"));
    QApplication::processEvents();

    doc_.Tree().MakeVisible(Node("Item59")); // as Find, Locate and a merge do
    EXPECT_TRUE(view_.isExpanded(Index("File")));
    EXPECT_TRUE(view_.isExpanded(Index("Open")));
    EXPECT_TRUE(view_.viewport()->rect().contains(view_.visualRect(Index("Item59"))));
    EXPECT_EQ(doc_.Tree().FocusedNode(), Node("Edit")); // the focus is not moved
}

TEST_F(FormLexEditorTest, PostEditStoresTheOpenEditorOrRefusesIt) {
    QLineEdit* editor = EditCell(Index("Edit", Western));
    editor->setText(QString::fromUtf8("Bearbeiten \xE2\x82\xAC")); // the euro sign is in 1252
    form_.PostEdit();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(doc_.Tree().Value(Node("Edit"), Western), "Bearbeiten \x80");

    editor = EditCell(Index("Edit", Western));
    editor->setText(QString::fromUtf8("\xE4\xB8\xAD")); // a Chinese character is not
    EXPECT_THROW(form_.PostEdit(), EAbort);
    EXPECT_EQ(shown_.back(), "Error|Character U+4E2D cannot be written in code page 1252");
    EXPECT_EQ(Editor(), editor);
    EXPECT_EQ(doc_.Tree().Value(Node("Edit"), Western), "Bearbeiten \x80");
}

TEST_F(FormLexEditorTest, OnlyAModifiedMemoReplacesTheText) {
    auto* editor = qobject_cast<TPopupMemoEdit*>(EditCell(Index("Edit", Western)));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->PopupBorderStyle(), 2);

    QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->DroppedDown());
    EXPECT_EQ(editor->Memo()->toPlainText(), "Bearbeiten");
    editor->CloseUp(true); // unmodified: nothing happens
    EXPECT_EQ(Editor(), editor);
    EXPECT_FALSE(doc_.Modified());

    QTest::keyClick(editor, Qt::Key_F4);
    QTest::keyClicks(editor->Memo(), "typed");
    QTest::keyClick(editor->Memo(), Qt::Key_Escape); // dropped
    EXPECT_FALSE(editor->DroppedDown());
    EXPECT_EQ(editor->text(), "Bearbeiten");

    QTest::keyClick(editor, Qt::Key_F4);
    editor->Memo()->moveCursor(QTextCursor::End);
    QTest::keyClick(editor->Memo(), Qt::Key_Return);
    QTest::keyClicks(editor->Memo(), "line 2");
    QTest::keyClick(editor->Memo(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(doc_.Tree().Value(Node("Edit"), Western), "Bearbeiten\nline 2");
    EXPECT_TRUE(doc_.Modified());
    EXPECT_EQ(Editor(), nullptr);

    form_.SetEditorStyle(TEditorStyle::Panel);
    editor = qobject_cast<TPopupMemoEdit*>(EditCell(Index("Edit", Western)));
    EXPECT_EQ(editor->PopupBorderStyle(), 3);
    EXPECT_EQ(editor->Popup()->frameShape(), QFrame::Panel);
    // Key cells edit in a plain editor.
    EXPECT_EQ(qobject_cast<TPopupMemoEdit*>(EditCell(Index("Edit"))), nullptr);
}

TEST_F(FormLexEditorTest, AClickEditsAtOnceOnlyWithImmediateEdit) {
    const QRect cell = view_.visualRect(Index("Edit", Western));
    QTest::mouseClick(view_.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(TLexItemDelegate::EditorIndex(Editor()), Index("Edit", Western));
    QTest::keyClick(Editor(), Qt::Key_Escape);

    form_.SetImmediateEdit(false);
    QTest::mouseClick(view_.viewport(), Qt::LeftButton, {},
                      view_.visualRect(Index("File")).center());
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(doc_.Tree().FocusedNode(), Node("File"));
}

TEST_F(FormLexEditorTest, ADropLandsOnTheRowUnderThePointer) {
    view_.expandAll();
    view_.selectionModel()->select(Index("Edit"),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    std::unique_ptr<QMimeData> data(model_.mimeData({}));
    // Near a row's top edge: still onto that row, never between two rows.
    const QPoint point = view_.visualRect(Index("Save")).topLeft() + QPoint(10, 1);
    auto send = [&](QDropEvent&& Event) {
        Event.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(view_.viewport(), &Event);
        return Event.isAccepted();
    };
    EXPECT_TRUE(send(QDragEnterEvent(point, Qt::MoveAction, data.get(), Qt::LeftButton, {})));
    EXPECT_TRUE(send(QDragMoveEvent(point, Qt::MoveAction, data.get(), Qt::LeftButton, {})));
    EXPECT_EQ(doc_.Tree().FocusedNode(), Node("Save")); // the focus follows the pointer
    EXPECT_TRUE(send(QDropEvent(point, Qt::MoveAction, data.get(), Qt::LeftButton, {})));
    EXPECT_EQ(Node("Edit")->Parent(), Node("Save"));
    EXPECT_EQ(Node("Edit")->Data->ParentKey, "Save");
    EXPECT_TRUE(doc_.Modified());

    // Onto its own parent: refused.
    const QPoint onParent = view_.visualRect(Index("Save")).center();
    EXPECT_TRUE(send(QDragEnterEvent(onParent, Qt::MoveAction, data.get(), Qt::LeftButton, {})));
    EXPECT_FALSE(send(QDragMoveEvent(onParent, Qt::MoveAction, data.get(), Qt::LeftButton, {})));
}

TEST_F(FormLexEditorTest, TheTitleDecodesAFileNameAsTheFileSystemDoes) {
    ASSERT_TRUE(ForcedCodePage);
    ASSERT_EQ(ProcessCodePage(), 1252);
    doc_.SetUntitledCaption("W\xF6rterbuch 1"); // interface text, in 1252
    form_.RefreshCaption();
    EXPECT_EQ(form_.windowTitle(), QString::fromUtf8("W\xC3\xB6rterbuch 1"));

    const test::TempDir dir;
    const std::string path = dir / "Lexikon-\xC3\xA4\xE4\xB8\xAD.lxc"; // UTF-8 on disk
    SaveAs(doc_, path);
    form_.RefreshCaption();
    EXPECT_EQ(form_.windowTitle(), QString::fromUtf8(path.c_str()));
}

TEST_F(FormLexEditorTest, ClosingAModifiedEditorAsksFirst) {
    doc_.SetUntitledCaption("Lexicon 1");
    SetModified(doc_, true);
    answers_ = {IDCANCEL};
    EXPECT_FALSE(form_.close());
    EXPECT_EQ(shown_.back(), "Confirm|\"Lexicon 1\": Data modified, Save?");
    // A file is named without its folder, in the interface's code page.
    const test::TempDir dir;
    SaveAs(doc_, dir / "W\xC3\xB6rter.lxc");
    SetModified(doc_, true);
    answers_ = {IDCANCEL};
    EXPECT_FALSE(form_.close());
    EXPECT_EQ(shown_.back(), "Confirm|\"W\xF6rter.lxc\": Data modified, Save?");

    int saves = 0;
    form_.OnSaveEditor = [&](TFormLexEditor& Editor) {
        EXPECT_EQ(&Editor, &form_);
        ++saves; // a save that failed: still modified
    };
    answers_ = {IDYES};
    EXPECT_FALSE(form_.close());
    EXPECT_EQ(saves, 1);

    form_.OnSaveEditor = [&](TFormLexEditor& Editor) { SetModified(Editor.Document(), false); };
    answers_ = {IDYES};
    EXPECT_TRUE(form_.close());
}

// On a key cell the tree's own keys work the tree, whether or not a click
// edits at once; any other key typed there renames the node.
TEST_F(FormLexEditorTest, TreeKeysOnAKeyCellExpandCollapseAndMove) {
    Merge(doc_, StandardFields, {{"Deep", "1252", "0", "d", "Open"}});
    for (const bool immediate : {true, false}) {
        SCOPED_TRACE(immediate);
        form_.SetImmediateEdit(immediate);
        view_.collapseAll();
        view_.setFocus();
        view_.setCurrentIndex(Index("File"));
        const auto press = [&](Qt::Key Key, const char* Text) {
            QKeyEvent event(QEvent::KeyPress, Key, Qt::NoModifier, QString::fromLatin1(Text));
            QApplication::sendEvent(&view_, &event);
            EXPECT_EQ(Editor(), nullptr) << Text;
        };
        press(Qt::Key_Asterisk, "*");
        // The window keeps what it opened across the document's batches.
        Merge(doc_, StandardFields, {{"Deep", "1252", "0", immediate ? "e" : "f", "Open"}});
        EXPECT_TRUE(view_.isExpanded(Index("File")) && view_.isExpanded(Index("Open")));
        view_.setCurrentIndex(Index("File"));
        press(Qt::Key_Minus, "-");
        EXPECT_FALSE(view_.isExpanded(Index("File")));
        press(Qt::Key_Plus, "+");
        EXPECT_TRUE(view_.isExpanded(Index("File")));
        press(Qt::Key_Left, "");
        EXPECT_FALSE(view_.isExpanded(Index("File")));
        press(Qt::Key_Right, "");
        EXPECT_TRUE(view_.isExpanded(Index("File")));
        EXPECT_EQ(view_.currentIndex(), Index("File"));
        press(Qt::Key_Down, "");
        EXPECT_EQ(view_.currentIndex(), Index("Open"));
        press(Qt::Key_Right, ""); // open already: on to the next cell
        EXPECT_EQ(view_.currentIndex(), Index("Open", 1));
        // A value may start with those characters: there they are typed.
        QTest::keyClick(&view_, Qt::Key_Minus);
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(Editor()->text(), "-");
        QTest::keyClick(Editor(), Qt::Key_Escape);
    }
    view_.setCurrentIndex(Index("Edit"));
    QTest::keyClicks(&view_, "X");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text(), "X");
}

TEST_F(FormLexEditorTest, AUsersResizeOfTheKeyColumnIsReported) {
    std::vector<int> reported;
    QObject::connect(&form_, &TFormLexEditor::KeyColumnResized,
                     [&](int Width) { reported.push_back(Width); });
    form_.SetKeyColumnWidth(90); // the window's own: not reported
    QHeaderView& header = *view_.header();
    EXPECT_EQ(header.sectionSize(0), 90);
    const int edge = header.sectionViewportPosition(0) + header.sectionSize(0) - 1;
    QTest::mouseDClick(header.viewport(), Qt::LeftButton, {}, QPoint(edge, 5));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], header.sectionSize(0));
    EXPECT_EQ(doc_.Tree().Column(0)->Width, header.sectionSize(0));
}

TEST_F(FormLexEditorTest, ExpansionOutlivesTheDocumentsBatches) {
    Merge(doc_, StandardFields, {{"Deep", "1252", "0", "d", "Open"}});
    view_.collapseAll();
    view_.expand(Index("File"));
    view_.expand(Index("Open"));
    doc_.Tree().ClearSelection();
    doc_.Tree().Select(Node("Edit"));
    doc_.Tree().Select(Node("Save"));
    doc_.DeleteNodes(); // a batch: the model resets
    EXPECT_TRUE(view_.isExpanded(Index("File")));
    EXPECT_TRUE(view_.isExpanded(Index("Open")));

    doc_.AddSequenceColumn(doc_.Band950(), "1"); // a new column: a reset too
    EXPECT_TRUE(view_.isExpanded(Index("Open")));
    EXPECT_EQ(view_.currentIndex().isValid(), doc_.Tree().FocusedNode() != nullptr);
}

TEST_F(FormLexEditorTest, TheHeaderShowsBandsOverColumns) {
    auto* header = static_cast<TBandedHeaderView*>(view_.header());
    const TLexBand* western = doc_.Tree().Column(Western)->Band;
    EXPECT_EQ(header->sectionSize(Western), 100); // 1252 has two columns in 200 pixels
    EXPECT_EQ(header->sectionSize(1), 200);
    EXPECT_EQ(header->sectionSize(0), doc_.Tree().Column(0)->Width);
    EXPECT_FALSE(header->sectionsMovable());
    ExpectBandsOverTheirColumns();

    // A drag on the divider is the user's width, and goes back into the column.
    const int divider = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    const int y = header->height() * 3 / 4;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(divider, y));
    QTest::mouseMove(header->viewport(), QPoint(divider - 50, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(divider - 50, y));
    EXPECT_EQ(doc_.Tree().Column(1)->Width, 150);
    ExpectBandsOverTheirColumns();

    // The context menu notes the language under the pointer.
    QMenu menu;
    form_.SetPopupMenu(&menu);
    emit view_.customContextMenuRequested(QPoint(header->sectionViewportPosition(Western) + 5, 5));
    EXPECT_EQ(form_.PopupBand(), western);
    EXPECT_EQ(form_.PopupColumn(), doc_.Tree().Column(Western));
    menu.close();
    emit view_.customContextMenuRequested(QPoint(5, 5)); // over the keys
    EXPECT_EQ(form_.PopupBand(), nullptr);
    EXPECT_EQ(form_.PopupColumn(), nullptr);
    menu.close();
}

TEST_F(FormLexEditorTest, EveryBandStaysInViewAfterALanguageIsDeleted) {
    // A new lexicon's languages, a merge that adds 1250 after them, and the
    // Big5 band deleted the way the main window does: its columns last
    // first, then the band. The reset that removes a section once gave the
    // section taking its place a width of 0, which went into that column.
    Merge(doc_, StandardFields, {{"Edit", "1250", "0", "Upravit"}});
    const TLexBand* central = doc_.Tree().Band(doc_.Tree().BandCount() - 1);
    TLexBand* big5 = doc_.Band950();
    for (int i = big5->ColumnCount() - 1; i >= 0; --i)
        doc_.DeleteSequenceColumn(big5->Column(i));
    doc_.DeleteLanguageBand(big5);
    QApplication::processEvents();

    ASSERT_EQ(doc_.Tree().BandCount(), 4); // keys, 936, 1252, 1250
    EXPECT_EQ(central->Column(0)->Width, 200);
    ExpectBandsOverTheirColumns();
    const QModelIndex cell = model_.IndexOf(Node("Edit"), central->Column(0)->Index());
    EXPECT_EQ(cell.data().toString(), "Upravit");
    EXPECT_EQ(view_.visualRect(cell).width(), 200);
}

TEST_F(FormLexEditorTest, HalfwayThroughABatchTheGridDrawsAnEmptyGrid) {
    // A load reports progress, and the gauge's repaint may draw the grid
    // while bands and nodes are freed: nothing freed may be reached then.
    view_.expandAll();
    {
        const TLexTreeUpdate batch(doc_.Tree());
        doc_.DeleteLanguageBand(doc_.Band950());
        doc_.DeleteNode(Node("File"));
        EXPECT_EQ(model_.columnCount(), 0);
        EXPECT_NO_THROW(form_.grab());
    }
    EXPECT_EQ(model_.rowCount(), 1);
    ExpectBandsOverTheirColumns();
}

TEST_F(FormLexEditorTest, ALanguageWithoutSequencesStaysReachable) {
    // Delete Sequence on the Big5 band's only column, as the main window does.
    TLexBand* big5 = doc_.Band950();
    doc_.DeleteSequenceColumn(big5->Column(0));
    ASSERT_EQ(big5->ColumnCount(), 0);
    auto* header = static_cast<TBandedHeaderView*>(view_.header());
    ASSERT_EQ(model_.BandAt(2), big5); // keys, 936/0, the empty Big5, 1252/0, 1252/1
    EXPECT_EQ(model_.ColumnAt(2), nullptr);
    ExpectBandsOverTheirColumns();
    EXPECT_GE(header->sectionSize(2),
              header->fontMetrics().horizontalAdvance(model_.BandCaption(*big5)));
    EXPECT_FALSE(model_.flags(model_.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_EQ(model_.index(0, 2).data(), QVariant());

    // Its context menu names it, for New Sequence and Delete Language.
    QMenu menu;
    form_.SetPopupMenu(&menu);
    emit header->customContextMenuRequested(QPoint(header->sectionViewportPosition(2) + 3, 3));
    EXPECT_EQ(form_.PopupBand(), big5);
    EXPECT_EQ(form_.PopupColumn(), nullptr);
    menu.close();

    // New Sequence brings a column back in the band's place.
    doc_.AddSequenceColumn(big5, "0");
    doc_.SpreadBandColumns(big5);
    ASSERT_EQ(model_.ColumnAt(2), big5->Column(0));
    ExpectBandsOverTheirColumns();
    QLineEdit* editor = EditCell(model_.index(Index("Edit").row(), 2));
    ASSERT_NE(editor, nullptr);
    editor->setText(QString::fromUtf8("\xE7\xB7\xA8")); // a Big5 character
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(doc_.Tree().Value(Node("Edit"), big5->Column(0)->Index()), "\xBD\x73");

    // Delete Language on an emptied band, as the main window does with the
    // band the menu names: its place goes with it.
    TLexBand* western = doc_.Tree().Column(Western)->Band;
    for (int i = western->ColumnCount() - 1; i >= 0; --i)
        doc_.DeleteSequenceColumn(western->Column(i));
    const int place = model_.columnCount() - 1;
    ASSERT_EQ(model_.BandAt(place), western);
    emit header->customContextMenuRequested(QPoint(header->sectionViewportPosition(place) + 3, 3));
    menu.close();
    ASSERT_EQ(form_.PopupBand(), western);
    doc_.DeleteLanguageBand(form_.PopupBand());
    EXPECT_EQ(model_.columnCount(), doc_.Tree().ColumnCount());
    ExpectBandsOverTheirColumns();
}

TEST_F(FormLexEditorTest, TheKeyColumnStaysWhenTheGridScrollsSideways) {
    form_.resize(420, 200);
    QApplication::processEvents();
    QScrollBar& sideways = *grid_.SidewaysBar();
    QHeaderView& header = *view_.header();
    ASSERT_TRUE(sideways.isVisible());
    EXPECT_EQ(grid_.FixedSections(), 1);
    const int keyWidth = header.sectionSize(0);
    // Cells and header share one origin: a section's x is its cells' x.
    EXPECT_EQ(header.mapToGlobal(QPoint()).x(), view_.viewport()->mapToGlobal(QPoint()).x());

    // At every position the first language shown starts where the keys end,
    // its header section above it; those scrolled past are not drawn at all.
    for (int step = 0; step <= sideways.maximum(); ++step) {
        sideways.setValue(step);
        QApplication::processEvents();
        const int first = 1 + step;
        SCOPED_TRACE(first);
        EXPECT_EQ(view_.visualRect(Index("Edit")).right(), keyWidth - 1);
        EXPECT_EQ(header.sectionViewportPosition(0), 0);
        const QRect cell = view_.visualRect(Index("Edit", first));
        EXPECT_EQ(cell.left(), keyWidth);
        EXPECT_EQ(header.sectionViewportPosition(first), cell.left());
        EXPECT_EQ(header.sectionSize(first), cell.width());
        for (int column = 1; column < first; ++column)
            EXPECT_TRUE(view_.visualRect(Index("Edit", column)).isEmpty());
    }

    // A sideways turn of the wheel scrolls by columns too.
    const QPoint centre = view_.viewport()->rect().center();
    QWheelEvent wheel(centre, view_.viewport()->mapToGlobal(centre), {}, {-120, 0}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    sideways.setValue(0);
    QCoreApplication::sendEvent(view_.viewport(), &wheel);
    EXPECT_GT(sideways.value(), 0);

    // The cursor keys scroll to the cell they reach, either way.
    view_.setCurrentIndex(Index("Edit", 1));
    EXPECT_EQ(sideways.value(), 0);
    for (int column = 1; column < model_.columnCount() - 1; ++column)
        QTest::keyClick(&view_, Qt::Key_Right);
    const QRect last = view_.visualRect(Index("Edit", model_.columnCount() - 1));
    EXPECT_GE(last.left(), keyWidth);
    EXPECT_LE(last.right(), view_.viewport()->width());
    EXPECT_GT(sideways.value(), 0);
    for (int column = model_.columnCount() - 1; column > 1; --column)
        QTest::keyClick(&view_, Qt::Key_Left);
    EXPECT_EQ(sideways.value(), 0);
    EXPECT_EQ(view_.visualRect(Index("Edit", 1)).left(), keyWidth);

    // A key is edited in place with the languages scrolled; Enter moves on
    // to the first language, which scrolls back into view beside the keys.
    const int offset = sideways.value();
    QLineEdit* editor = EditCell(Index("Edit"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(sideways.value(), offset);
    editor->setText("Edit2");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(doc_.Key(Node("Edit2")), "Edit2");
    EXPECT_EQ(view_.currentIndex(), Index("Edit2", 1));
    EXPECT_EQ(view_.visualRect(view_.currentIndex()).left(), keyWidth);

    // The menu over the keys offers no language.
    QMenu menu;
    form_.SetPopupMenu(&menu);
    emit view_.customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(form_.PopupColumn(), nullptr);
    menu.close();

    // Scrolled to the end, the last band goes: fewer columns to scroll,
    // and what is left still starts beside the keys.
    sideways.setValue(sideways.maximum());
    TLexBand* western = doc_.Tree().Column(Western)->Band;
    for (int i = western->ColumnCount() - 1; i >= 0; --i)
        doc_.DeleteSequenceColumn(western->Column(i));
    doc_.DeleteLanguageBand(western);
    QApplication::processEvents();
    const int first = 1 + sideways.value();
    ASSERT_LT(first, model_.columnCount());
    EXPECT_EQ(view_.visualRect(Index("Edit2", first)).left(), keyWidth);
    EXPECT_EQ(header.sectionViewportPosition(first), keyWidth);
}

TEST_F(FormLexEditorTest, TheRowIndicatorMarksTheFocusedRow) {
    auto* strip = form_.findChild<TRowIndicator*>();
    ASSERT_NE(strip, nullptr);
    // Whether the strip is marked level with the middle of the key's row.
    const auto marked = [&](std::string_view Key) {
        const QRect row = view_.visualRect(Index(Key));
        const int y = strip->mapFromGlobal(view_.viewport()->mapToGlobal(row.center())).y();
        const QImage image = strip->grab().toImage();
        const QColor background = strip->palette().color(QPalette::Button);
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background) return true;
        return false;
    };
    view_.setCurrentIndex(Index("Edit", Western));
    QApplication::processEvents();
    EXPECT_TRUE(marked("Edit"));
    EXPECT_FALSE(marked("File"));
    doc_.Tree().SetFocusedNode(Node("File")); // the document moves the focus
    QApplication::processEvents();
    EXPECT_TRUE(marked("File"));
    EXPECT_FALSE(marked("Edit"));
}

TEST_F(FormLexEditorTest, ALargeFlatLexiconScrollsAndEditsQuickly) {
    // Rows are found by position without walking their siblings: with a
    // walk, showing the last of these rows would take minutes.
    constexpr int count = 100000;
    std::vector<TLexRecord> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i)
        records.push_back({"Key" + std::to_string(i), "1252", "0", "Value"});
    Load(doc_, StandardFields, std::move(records));

    const QModelIndex last = model_.index(count - 1, 1);
    view_.scrollTo(last);
    view_.setCurrentIndex(last);
    QApplication::processEvents();
    form_.grab();
    QLineEdit* editor = EditCell(last);
    ASSERT_NE(editor, nullptr);
    editor->setText("changed");
    form_.PostEdit();
    EXPECT_EQ(doc_.Tree().Value(doc_.Tree().LastNode(), 1), "changed");
}

// The window's stack holds the document's steps; its clean point is the
// last save, and an undo that takes nodes away leaves the grid consistent.
TEST_F(FormLexEditorTest, UndoingBackToTheSaveLeavesTheDocumentUnmodified) {
    test::TempDir dir;
    QUndoStack& steps = *form_.UndoStack();
    EXPECT_EQ(steps.count(), 0); // a load is no step
    ASSERT_TRUE(model_.setData(Index("File"), QStringLiteral("Datei")));
    EXPECT_EQ(steps.undoText().toStdString(), "Rename Key");
    SaveAs(doc_, dir / "saved.lxt");
    EXPECT_TRUE(steps.isClean());
    ASSERT_TRUE(model_.setData(Index("Datei"), QStringLiteral("Fichier")));
    EXPECT_TRUE(doc_.Modified());
    steps.undo();
    EXPECT_FALSE(doc_.Modified());
    steps.undo();
    EXPECT_TRUE(doc_.Modified());
    EXPECT_NE(Node("File"), nullptr);
    steps.redo();
    EXPECT_FALSE(doc_.Modified());

    const int rows = model_.rowCount();
    TTreeNode* gone = Node("Datei");
    view_.setCurrentIndex(Index("Datei"));
    doc_.DeleteNodes();
    EXPECT_EQ(model_.rowCount(), rows - 1);
    steps.undo();
    EXPECT_EQ(model_.rowCount(), rows);
    EXPECT_TRUE(Index("Datei").isValid());
    steps.redo();
    EXPECT_NE(model_.NodeOf(view_.currentIndex()), gone); // the grid holds no deleted node
    EXPECT_NE(doc_.Tree().FocusedNode(), gone);
    EXPECT_EQ(model_.rowCount(), rows - 1);
}

} // namespace
} // namespace lex
