#include "editor/view/LexTreeModel.h"

#include "editor/LexSearch.h"
#include "editor_view/ViewSupport.h"
#include "platform/CodePage.h"
#include "runtime/qt/QtText.h"

#include <QMimeData>
#include <QSignalSpy>
#include <functional>

namespace lex {
namespace {

using test::Cell;
using test::StandardFields;

class LexTreeModelTest : public test::DocumentTest {
protected:
    LexTreeModelTest() { Load(doc_, StandardFields, test::MenuRecords()); }
    ~LexTreeModelTest() override {
        EXPECT_TRUE(log_.Messages().isEmpty()) << log_.Messages().join('\n').toStdString();
    }

    TTreeNode* Node(std::string_view Key) { return doc_.FindNodeByKey(Key); }
    QModelIndex Index(std::string_view Key, int Column = 0) {
        return model_.IndexOf(Node(Key), Column);
    }
    int ColumnOf(std::string_view CodePage, std::string_view SeqNo) {
        for (int i = 1; i < doc_.Tree().ColumnCount(); ++i) {
            const TLexColumn* column = doc_.Tree().Column(i);
            if (TLexDocument::BandCodePage(*column->Band) == CodePage && column->Caption == SeqNo)
                return i;
        }
        return -1;
    }

    TLexDocument doc_;
    test::ModelTesterLog log_;
    TLexTreeModel model_{doc_};
    QAbstractItemModelTester tester_{&model_,
                                     QAbstractItemModelTester::FailureReportingMode::Warning};
};

TEST_F(LexTreeModelTest, ShapeFollowsTheTreeAndTheBands) {
    EXPECT_EQ(model_.rowCount(), 2);
    EXPECT_EQ(model_.columnCount(), 5); // key, 936/0, 950/0, 1252/0, 1252/1
    const QModelIndex file = Index("File");
    EXPECT_EQ(file.row(), 0);
    EXPECT_EQ(model_.rowCount(file), 2);
    EXPECT_EQ(model_.rowCount(file.siblingAtColumn(1)), 0); // only the first column has children
    const QModelIndex save = model_.index(1, 3, file);
    EXPECT_EQ(model_.NodeOf(save), Node("Save"));
    EXPECT_EQ(model_.parent(save), file);
    EXPECT_FALSE(model_.parent(file).isValid());
    EXPECT_FALSE(model_.index(2, 0).isValid());
    EXPECT_FALSE(model_.index(0, 5).isValid());
    EXPECT_EQ(Cell(model_, Node("Save"), ColumnOf("1252", "0")), "Speichern");

    QStringList captions;
    for (int i = 0; i < model_.columnCount(); ++i)
        captions << model_.headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(captions,
              QStringList({ToQString(doc_.Tree().Column(0)->Caption), "0", "0", "0", "1"}));
    EXPECT_EQ(captions[0], "LexKey");
    EXPECT_TRUE(model_.flags(file) & Qt::ItemIsEditable);
    EXPECT_TRUE(model_.flags(file) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(model_.flags({}) & Qt::ItemIsDropEnabled); // the top level takes drops
}

TEST_F(LexTreeModelTest, ASelectedRowShowsTheNodesSelectedImage) {
    const auto image = [&](std::string_view Key, QIcon::Mode Mode) {
        return model_.data(Index(Key), Qt::DecorationRole)
            .value<QIcon>()
            .pixmap(16, Mode)
            .toImage();
    };
    EXPECT_FALSE(image("Edit", QIcon::Normal).isNull());
    EXPECT_NE(image("Edit", QIcon::Normal), image("Edit", QIcon::Selected)); // images 34 and 35
    EXPECT_EQ(image("Edit", QIcon::Selected), image("File", QIcon::Selected));
    Node("Edit")->SelectedIndex = Node("Edit")->ImageIndex;
    EXPECT_EQ(image("Edit", QIcon::Normal), image("Edit", QIcon::Selected));
    Node("Edit")->ImageIndex = -1; // no image
    EXPECT_TRUE(model_.data(Index("Edit"), Qt::DecorationRole).isNull());
}

TEST_F(LexTreeModelTest, CellsDecodeWithTheirLanguagesCodePage) {
    Merge(doc_, StandardFields,
          {{"Chinese", "936", "0", "\xD6\xD0\xCE\xC4"},
           {"Chinese", "950", "0", "\xA4\xA4\xA4\xE5"},
           {"Chinese", "1252", "0", "\xE9"},
           {"Chinese", "abc", "0", "\xE9"},     // no number: the process's code page
           {"Chinese", "99999", "0", "\xE9"}}); // no converter: the same
    const TTreeNode* node = Node("Chinese");
    const QString chinese = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(Cell(model_, node, ColumnOf("936", "0")), chinese);
    EXPECT_EQ(Cell(model_, node, ColumnOf("950", "0")), chinese);
    EXPECT_EQ(Cell(model_, node, ColumnOf("1252", "0")), QString(QChar(0xE9)));
    const QString process = ToQString("\xE9", ProcessCodePage());
    EXPECT_EQ(Cell(model_, node, ColumnOf("abc", "0")), process);
    EXPECT_EQ(Cell(model_, node, ColumnOf("99999", "0")), process);
    EXPECT_EQ(model_.CodePageOf(0), ProcessCodePage());
}

TEST_F(LexTreeModelTest, EditsEncodeBackOrAreRefusedWithNothingStored) {
    SetModified(doc_, false);
    QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);
    const QString chinese = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87");
    const int gb = ColumnOf("936", "0");
    ASSERT_TRUE(model_.setData(Index("Edit", gb), chinese));
    EXPECT_EQ(doc_.Tree().Value(Node("Edit"), gb), "\xD6\xD0\xCE\xC4");
    EXPECT_TRUE(doc_.Modified());
    EXPECT_FALSE(doc_.Tree().Editing());
    EXPECT_EQ(changed.count(), 1);

    SetModified(doc_, false);
    const int western = ColumnOf("1252", "0");
    EXPECT_FALSE(model_.setData(Index("Edit", western), "x" + chinese));
    EXPECT_EQ(shown_.back(), "Error|Character U+4E2D cannot be written in code page 1252");
    EXPECT_EQ(doc_.Tree().Value(Node("Edit"), western), "Bearbeiten");
    EXPECT_FALSE(doc_.Modified());
    EXPECT_FALSE(doc_.Tree().Editing());

    // Storing the same text is no change.
    EXPECT_TRUE(model_.setData(Index("Edit", western), "Bearbeiten"));
    EXPECT_FALSE(doc_.Modified());
}

TEST_F(LexTreeModelTest, KeyEditsRunTheKeyCheck) {
    EXPECT_FALSE(model_.setData(Index("Edit"), "file")); // File exists, case aside
    EXPECT_EQ(shown_.back(), "Error|LexKey already exists!");
    EXPECT_EQ(doc_.Key(Node("Edit")), "Edit");
    EXPECT_FALSE(doc_.Tree().Editing()); // the edit opened for the call is gone again
    EXPECT_FALSE(doc_.Modified());

    ASSERT_TRUE(model_.setData(Index("File"), "FILE"));
    EXPECT_EQ(Cell(model_, Node("FILE"), 0), "FILE");
    EXPECT_EQ(Node("Open")->Data->ParentKey, "FILE");
    EXPECT_TRUE(doc_.Modified());
}

TEST_F(LexTreeModelTest, DocumentOperationsKeepTheModelConsistent) {
    const QPersistentModelIndex open = Index("Open", 1);
    const QPersistentModelIndex edit = Index("Edit");

    doc_.Tree().SetFocusedNode(Node("Open"));
    TTreeNode* sibling = doc_.NewNode(); // under File, after Save
    doc_.PostEdit();
    EXPECT_EQ(model_.IndexOf(sibling).row(), 2);
    EXPECT_EQ(model_.rowCount(Index("File")), 3);
    TTreeNode* child = doc_.NewSubNode(); // under the new node
    doc_.PostEdit();
    EXPECT_EQ(model_.parent(model_.IndexOf(child)), model_.IndexOf(sibling));

    // Edit moves under Open: the persistent index follows it.
    doc_.Tree().ClearSelection();
    doc_.Tree().Select(Node("Edit"));
    doc_.Drop(Node("Open"));
    EXPECT_EQ(model_.NodeOf(edit), Node("Edit"));
    EXPECT_EQ(edit.parent(), Index("Open"));
    EXPECT_EQ(model_.rowCount(), 1);

    doc_.DeleteNode(Node("Open")); // with Edit below it
    EXPECT_FALSE(open.isValid());
    EXPECT_FALSE(edit.isValid());
    EXPECT_EQ(model_.rowCount(Index("File")), 2);

    // A new sequence and a deleted language reshape the columns.
    doc_.AddSequenceColumn(doc_.Band936(), "1");
    EXPECT_EQ(model_.columnCount(), 6);
    EXPECT_EQ(model_.headerData(2, Qt::Horizontal).toString(), "1");
    doc_.DeleteLanguageBand(doc_.Band950());
    EXPECT_EQ(model_.columnCount(), 5);
    EXPECT_EQ(Cell(model_, Node("File"), ColumnOf("1252", "1")), "&Datei");

    Merge(doc_, StandardFields, {{"New", "1252", "0", "neu", "Save"}});
    EXPECT_EQ(Cell(model_, Node("New"), ColumnOf("1252", "0")), "neu");
    EXPECT_EQ(model_.parent(Index("New")), Index("Save"));

    // Pooled nodes come back as other nodes: no stale row tables.
    doc_.DeleteNode(Node("Save"));
    Merge(doc_, StandardFields, {{"A", "1252", "0", "a"}, {"B", "1252", "0", "b", "A"}});
    EXPECT_EQ(model_.rowCount(Index("A")), 1);
    EXPECT_EQ(model_.NodeOf(model_.index(0, 0, Index("A"))), Node("B"));
    EXPECT_EQ(model_.rowCount(Index("B")), 0);
}

TEST_F(LexTreeModelTest, DropsMoveTheSelectedNodesOntoTheTarget) {
    Merge(doc_, StandardFields, {{"View", "1252", "0", "v"}, {"Help", "1252", "0", "h"}});
    auto select = [&](std::initializer_list<const char*> Keys) {
        doc_.Tree().ClearSelection();
        for (const char* key : Keys)
            doc_.Tree().Select(Node(key));
    };
    std::unique_ptr<QMimeData> data(model_.mimeData({Index("Edit")}));

    struct Refusal {
        std::vector<const char*> Selected;
        const char* Target;
    };
    for (const Refusal& refusal : {Refusal{{"Open"}, "File"},     // its own parent
                                   Refusal{{"File"}, "File"},     // itself
                                   Refusal{{"File"}, "Save"},     // below it
                                   Refusal{{"Edit"}, nullptr}}) { // already at the top
        doc_.Tree().ClearSelection();
        for (const char* key : refusal.Selected)
            doc_.Tree().Select(Node(key));
        const QModelIndex target = refusal.Target ? Index(refusal.Target) : QModelIndex();
        EXPECT_FALSE(model_.canDropMimeData(data.get(), Qt::MoveAction, -1, -1, target))
            << refusal.Target;
        EXPECT_FALSE(model_.dropMimeData(data.get(), Qt::MoveAction, -1, -1, target));
    }
    EXPECT_EQ(Outline(doc_), "File[936/0=\xCE\xC4\xBC\xFE 950/0=\xC0\xC9\xAE\xD7 1252/0=Datei "
                             "1252/1=&Datei](Open[936/0=\xB4\xF2\xBF\xAA] Save[1252/0=Speichern]) "
                             "Edit[1252/0=Bearbeiten] View[1252/0=v] Help[1252/0=h]");

    // A drag out of another editor names another document.
    TLexDocument other;
    TLexTreeModel otherModel(other);
    std::unique_ptr<QMimeData> foreign(otherModel.mimeData({}));
    select({"Help", "Edit"});
    EXPECT_FALSE(model_.canDropMimeData(foreign.get(), Qt::MoveAction, -1, -1, Index("View")));

    SetModified(doc_, false);
    ASSERT_TRUE(model_.dropMimeData(data.get(), Qt::MoveAction, -1, -1, Index("View")));
    EXPECT_TRUE(doc_.Modified());
    const QModelIndex view = Index("View");
    ASSERT_EQ(model_.rowCount(view), 2);
    EXPECT_EQ(model_.NodeOf(model_.index(0, 0, view)), Node("Edit")); // reverse selection order
    EXPECT_EQ(model_.NodeOf(model_.index(1, 0, view)), Node("Help"));
    EXPECT_EQ(Node("Help")->Data->ParentKey, "View");

    select({"Open"}); // onto the empty space below the rows: to the top level
    ASSERT_TRUE(model_.dropMimeData(data.get(), Qt::MoveAction, -1, -1, {}));
    EXPECT_EQ(model_.NodeOf(model_.index(2, 0)), Node("Open"));
    EXPECT_EQ(Node("Open")->Data->ParentKey, "");
}

// The rows of a parent as "key key(child child)".
std::string Rows(const TLexTreeModel& Model, const QModelIndex& Parent = {}) {
    std::string out;
    for (int row = 0; row < Model.rowCount(Parent); ++row) {
        const QModelIndex index = Model.index(row, 0, Parent);
        out += (out.empty() ? "" : " ") + std::string(Model.Document().Key(Model.NodeOf(index)));
        if (Model.rowCount(index) > 0) out += "(" + Rows(Model, index) + ")";
    }
    return out;
}

// Under Qt's model tester: every row the filter shows or hides is told.
TEST_F(LexTreeModelTest, TheUntranslatedFilterShowsWhatNeedsWorkAndWhatTheUserTouches) {
    const TLexColumn* western = doc_.Tree().Column(ColumnOf("1252", "0"));
    model_.SetUntranslatedFilter(western); // Open has only Chinese
    EXPECT_EQ(Rows(model_), "File(Open)");
    EXPECT_FALSE(Index("Save").isValid());

    const struct {
        const char* Name;
        std::function<void()> Change;
        const char* Rows;
    } steps[] = {
        {"translated, it stays",
         [&] { doc_.SetNodeValue(Node("Open"), western->Index(), "Offen"); }, "File(Open)"},
        {"a new node joins",
         [&] {
             doc_.Tree().SetFocusedNode(Node("Open"));
             doc_.NewNode();
             doc_.PostEdit();
         },
         "File(Open LexKey1)"},
        {"a node focused is shown in place", [&] { Locate(doc_, u"speichern"); },
         "File(Open Save LexKey1)"},
        {"and its parent too",
         [&] {
             doc_.Tree().SetFocusedNode(Node("Edit"));
             doc_.NewSubNode();
             doc_.PostEdit();
         },
         "File(Open Save LexKey1) Edit(LexKey2)"},
        {"a shown node moves as it is",
         [&] { doc_.Tree().MoveNode(Node("LexKey2"), nullptr, false); },
         "File(Open Save LexKey1) Edit LexKey2"},
        {"under a parent it shows", [&] { doc_.Tree().MoveNode(Node("Open"), Node("Edit"), true); },
         "File(Save LexKey1) Edit(Open) LexKey2"},
        {"a deletion goes", [&] { doc_.DeleteNode(Node("File")); }, "Edit(Open) LexKey2"},
        {"a batch works it out again",
         [&] { test::DocumentTest::Load(doc_, StandardFields, test::MenuRecords()); },
         "File(Open)"},
        {"a hidden node moves unseen", [&] { doc_.Tree().MoveNode(Node("Save"), nullptr, false); },
         "File(Open)"},
    };
    for (const auto& step : steps) {
        step.Change();
        EXPECT_EQ(Rows(model_), step.Rows) << step.Name;
    }

    model_.SetUntranslatedFilter(nullptr);
    EXPECT_EQ(Rows(model_), "File(Open) Edit Save");
    model_.SetUntranslatedFilter(doc_.Tree().Column(ColumnOf("936", "0")));
    EXPECT_EQ(Rows(model_), "Edit Save");
    doc_.DeleteSequenceColumn(doc_.Band936()->Column(0)); // its column goes: so does the filter
    EXPECT_EQ(model_.UntranslatedFilter(), nullptr);
    EXPECT_EQ(Rows(model_), "File(Open) Edit Save");
}

} // namespace
} // namespace lex
