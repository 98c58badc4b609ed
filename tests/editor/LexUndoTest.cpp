#include "editor/LexSearch.h"
#include "editor/NodeListLexReader.h"
#include "support/DocumentSupport.h"
#include "support/UndoHistory.h"

#include <functional>
#include <set>

namespace lex {
namespace {

using test::StandardFields;

// Public: the table of commands below reaches the fixture from its lambdas.
class UndoTest : public test::DocumentTest {
public:
    using test::DocumentTest::Merge;
    using test::DocumentTest::overwrites_;
    UndoTest() {
        Load(Doc, StandardFields,
             {{"File", "936", "0", "\xCE\xC4\xBC\xFE"},
              {"File", "950", "0", ""},
              {"Open", "1252", "0", "open", "File"},
              {"Save", "1252", "0", "save", "File"},
              {"Edit", "1252", "1", "edit"}});
    }
    TTreeNode* Node(std::string_view Key) { return Doc.FindNodeByKey(Key); }
    void Edit(TTreeNode* Node, int Column, std::string Text) {
        Doc.Tree().SetFocusedNode(Node);
        Doc.Tree().SetFocusedColumn(Column);
        Doc.Tree().ShowEditor();
        Doc.Tree().SetEditText(std::move(Text));
        Doc.PostEdit();
    }
    // What a save writes, with the languages and sequences and the counts.
    std::string State() {
        std::string state = Outline(Doc) + " |";
        for (const TLexRecord& record : test::ReadAll(*CreateNodeListReader(Doc, false, {}))) {
            for (const auto& field : record)
                state += " " + field.value_or("<null>");
            state += ";";
        }
        for (int b = 1; b < Doc.Tree().BandCount(); ++b)
            for (const std::string& caption : Captions(Doc.Tree().Band(b)))
                state += " " + TLexDocument::BandCodePage(*Doc.Tree().Band(b)) + "/" + caption;
        state += " n=" + std::to_string(Doc.NodeCount());
        state += Doc.Band936() ? " 936" : "";
        state += Doc.Band950() ? " 950" : "";
        return state;
    }

    // Every node is found under its key, and keys no node has are not
    // found: the document's key index against a walk over the tree.
    void ExpectKeysIndexed() {
        std::set<std::string, std::less<>> keys;
        for (TTreeNode* node = Doc.Tree().FirstNode(); node;
             node = TLexTree::NextInTreeOrder(node)) {
            EXPECT_EQ(Doc.FindNodeByKey(Doc.Key(node)), node) << Doc.Key(node);
            keys.emplace(Doc.Key(node));
        }
        for (const char* key : {"File", "Open", "Close", "Datei", "LexKey1", "Menu"})
            EXPECT_TRUE(keys.contains(key) || !Doc.FindNodeByKey(key)) << key;
    }

    TLexDocument Doc;
    test::UndoHistory History{Doc};
};

TEST_F(UndoTest, EachCommandIsOneStepThatUndoesAndRedoesExactly) {
    struct Case {
        const char* Name;
        std::function<void(UndoTest&)> Run;
    };
    const Case cases[] = {
        {"Edit Cell", [](UndoTest& T) { T.Edit(T.Node("Open"), 3, "OPEN"); }},
        {"Rename Key", [](UndoTest& T) { T.Edit(T.Node("File"), 0, "Datei"); }},
        {"New Node", [](UndoTest& T) { T.Doc.NewNode(); }},
        {"New Sub Node",
         [](UndoTest& T) {
             T.Doc.Tree().SetFocusedNode(T.Node("Save"));
             T.Doc.NewSubNode();
         }},
        {"Delete Node",
         [](UndoTest& T) {
             T.Doc.Tree().Select(T.Node("Open"));
             T.Doc.Tree().Select(T.Node("File"));
             T.Doc.Tree().Select(T.Node("Edit"));
             T.Doc.DeleteNodes();
         }},
        {"Delete Node", [](UndoTest& T) { T.Doc.DeleteNode(T.Node("Open")); }},
        {"Move Node",
         [](UndoTest& T) {
             T.Doc.Tree().Select(T.Node("Open"));
             T.Doc.Drop(T.Node("Edit"));
         }},
        {"Move Node",
         [](UndoTest& T) {
             T.Doc.Tree().Select(T.Node("Open"));
             T.Doc.Drop(nullptr);
         }},
        {"Translate To Big5",
         [](UndoTest& T) {
             T.Doc.ConvertNodeChinese(T.Node("File"), T.Doc.Band936(), T.Doc.Band950());
         }},
        {"Add New Language", [](UndoTest& T) { T.Doc.AddLanguage("1250"); }},
        {"New Sequence", [](UndoTest& T) { T.Doc.AddSequenceColumn(T.Doc.Band936(), "2"); }},
        {"Delete Sequence",
         [](UndoTest& T) { T.Doc.DeleteSequenceColumn(T.Doc.Band936()->Column(0)); }},
        {"Delete Language", [](UndoTest& T) { T.Doc.DeleteLanguageBand(T.Doc.Band936()); }},
        {"Delete Language", [](UndoTest& T) { T.Doc.DeleteLanguageBand(T.Doc.Band950()); }},
        {"Replace",
         [](UndoTest& T) {
             std::vector<TLexBand*> bands;
             for (int b = 0; b < T.Doc.Tree().BandCount(); ++b)
                 bands.push_back(T.Doc.Tree().Band(b));
             ReplaceText(T.Doc, {u"E", u"é", bands, false, false});
         }},
        {"Import",
         [](UndoTest& T) {
             T.overwrites_ = {TOverwriteAnswer::Overwrite};
             T.Merge(T.Doc, StandardFields,
                     {{"Open", "1252", "0", "opened"},
                      {"Close", "1252", "0", "close", "File"},
                      {"Edit", "1253", "0", "edit", "Menu"}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(Doc, StandardFields, // drops the steps of the case before
             {{"File", "936", "0", "\xCE\xC4\xBC\xFE"},
              {"File", "950", "0", ""},
              {"Open", "1252", "0", "open", "File"},
              {"Save", "1252", "0", "save", "File"},
              {"Edit", "1252", "1", "edit"}});
        const std::string before = State();
        c.Run(*this);
        Doc.PostEdit();
        const std::string after = State();
        ExpectKeysIndexed();
        ASSERT_NE(after, before);
        ASSERT_GE(History.Steps.size(), 1u);
        EXPECT_EQ(History.Steps[0]->Name(), c.Name);
        // A new node's editor is a step of its own once it is ended.
        while (History.Index > 0)
            History.Undo();
        EXPECT_EQ(State(), before);
        ExpectKeysIndexed();
        EXPECT_FALSE(Doc.Modified());
        while (History.Index < static_cast<int>(History.Steps.size()))
            History.Redo();
        EXPECT_EQ(State(), after);
        EXPECT_TRUE(Doc.Modified());
        History.Undo();
        History.Redo(); // twice over the same changes
        EXPECT_EQ(State(), after);
        ExpectKeysIndexed();
    }
}

TEST_F(UndoTest, ScopesJoinSeveralCommandsIntoOneStep) {
    {
        const TLexDocument::TUndoScope step(Doc, "Grab Data From Dictionary");
        Doc.SetNodeKey(Node("Open"), "Opened");
        Doc.SetNodeValue(Node("Edit"), 3, "EDIT");
        Doc.AppendNode("New");
        Doc.SetNodeValue(Node("New"), 3, "new");
    }
    ASSERT_EQ(History.Steps.size(), 1u);
    EXPECT_EQ(History.Steps[0]->Name(), "Grab Data From Dictionary");
    History.Undo();
    EXPECT_EQ(Outline(Doc), "File[936/0=\xCE\xC4\xBC\xFE](Open[1252/0=open] Save[1252/0=save]) "
                            "Edit[1252/1=edit]");
    EXPECT_EQ(Doc.NodeCount(), 4);
}

TEST_F(UndoTest, UndoingToTheSaveClearsModifiedUntilTheSaveIsOutOfReach) {
    test::TempDir dir;
    Edit(Node("Open"), 3, "one");
    SaveAs(Doc, dir / "saved.lxt");
    EXPECT_FALSE(Doc.Modified());
    Edit(Node("Open"), 3, "two");
    EXPECT_TRUE(Doc.Modified());
    History.Undo();
    EXPECT_FALSE(Doc.Modified());
    History.Undo();
    EXPECT_TRUE(Doc.Modified());
    History.Redo();
    EXPECT_FALSE(Doc.Modified());

    History.Undo();
    Edit(Node("Open"), 3, "three"); // drops the redo tail and the save with it
    EXPECT_EQ(History.Steps.size(), 1u);
    History.Undo();
    EXPECT_TRUE(Doc.Modified());
    EXPECT_EQ(Doc.Tree().Value(Node("Open"), 3), "open");
}

TEST_F(UndoTest, PointersToNodesTheUndoTakesAwayAreLetGo) {
    Doc.Tree().SetFocusedNode(Node("Save"));
    TTreeNode* added = Doc.NewSubNode();
    Doc.PostEdit();
    TLexDocumentTestAccess::SetHits(
        Doc, {{added, {Doc.Tree().Column(0)}}, {Node("Edit"), {Doc.Tree().Column(0)}}}, 1, 0);
    Doc.Tree().SetFocusedNode(added);
    Doc.Tree().Select(added);
    History.Undo(); // its editor ended unchanged: no step of its own
    EXPECT_EQ(Doc.Tree().FocusedNode(), nullptr);
    EXPECT_EQ(Doc.Tree().SelectionCount(), 0);
    ASSERT_EQ(Doc.Hits().Nodes().size(), 1u);
    EXPECT_EQ(Doc.Hits().Nodes()[0].Node, Node("Edit"));
    EXPECT_EQ(Doc.Hits().Index(), 0);
    EXPECT_EQ(Node("Save")->Count(), 0);

    // A new step drops the undone one, which frees the node it held.
    Doc.Tree().SetFocusedNode(Node("Edit"));
    Doc.DeleteNodes();
    EXPECT_EQ(History.Steps.size(), 1u);
    History.Undo();
    EXPECT_EQ(Outline(Doc), "File[936/0=\xCE\xC4\xBC\xFE](Open[1252/0=open] Save[1252/0=save]) "
                            "Edit[1252/1=edit]");
}

TEST_F(UndoTest, WithoutAHistoryNothingIsRecorded) {
    Doc.SetUndoHistory(nullptr);
    Doc.DeleteNode(Node("File"));
    EXPECT_EQ(Doc.Tree().RecordingStep(), nullptr);
    EXPECT_TRUE(History.Steps.empty());
    EXPECT_EQ(Doc.NodeCount(), 1);
}

} // namespace
} // namespace lex
