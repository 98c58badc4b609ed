#include "editor/LexTranslation.h"

#include "editor/LexSearch.h"
#include "support/DocumentSupport.h"
#include "support/UndoHistory.h"

namespace lex {
namespace {

using test::StandardFields;

// Root holds A (936 only) and B (936 and both western sequences); C has a
// western value only; D holds E (936 only). Root and D, made as the parents
// named, have no values.
class TranslationTest : public test::DocumentTest {
protected:
    TranslationTest() {
        Load(doc_, StandardFields,
             {{"A", "936", "0", "x", "Root"},
              {"B", "936", "0", "x", "Root"},
              {"B", "1252", "0", "y", "Root"},
              {"B", "1252", "1", "alt", "Root"},
              {"C", "1252", "0", "z"},
              {"E", "936", "0", "x", "D"}});
        zh_ = doc_.Band936()->Column(0);
        western_ = WesternBand()->Column(0);
        western1_ = WesternBand()->Column(1);
    }
    TLexBand* WesternBand() {
        for (int b = 1; b < doc_.Tree().BandCount(); ++b)
            if (TLexDocument::BandCodePage(*doc_.Tree().Band(b)) == "1252")
                return doc_.Tree().Band(b);
        return nullptr;
    }
    std::string Focused() {
        const TTreeNode* node = doc_.Tree().FocusedNode();
        return node
                   ? std::string(doc_.Key(node)) + ":" + std::to_string(doc_.Tree().FocusedColumn())
                   : "";
    }
    // The shown nodes as "parent(children)".
    std::string Shown(const TShownChildren& Shown, const TTreeNode* Parent = nullptr) {
        const auto it = Shown.find(Parent);
        if (it == Shown.end()) return "";
        std::string out;
        for (const TTreeNode* node : it->second) {
            out += (out.empty() ? "" : " ") + std::string(doc_.Key(node));
            if (const std::string below = this->Shown(Shown, node); !below.empty())
                out += "(" + below + ")";
        }
        return out;
    }
    TLexDocument doc_;
    TLexColumn* zh_ = nullptr;
    TLexColumn* western_ = nullptr;
    TLexColumn* western1_ = nullptr; // another sequence of the same language
};

TEST_F(TranslationTest, UntranslatedCellsNeedAValueInAnotherLanguage) {
    const struct {
        const TLexColumn* Column;
        TTranslationCount Count;
        const char* Shown;
    } cases[] = {
        {western_, {2, 4}, "Root(A) D(E)"},
        {zh_, {3, 4}, "C"},
        // C's western value is the same language: nothing to translate.
        {western1_, {1, 3}, "Root(A) D(E)"},
    };
    for (const auto& c : cases) {
        const TLexColumn& column = *c.Column;
        EXPECT_EQ(doc_.TranslationCount(column), c.Count) << c.Shown;
        EXPECT_EQ(Shown(UntranslatedNodes(doc_.Tree(), column)), c.Shown);
    }
    TLexDocument empty;
    empty.AddDefaultLanguages();
    EXPECT_TRUE(UntranslatedNodes(empty.Tree(), *empty.Band936()->Column(0)).empty());
}

TEST_F(TranslationTest, NextAndPreviousUntranslatedGoRound) {
    const struct {
        bool Forward;
        const char* Focused;
        TSearchResult Result;
    } steps[] = {
        {true, "A:2", TSearchResult::Found}, // from no focus: the first
        {true, "E:2", TSearchResult::Found},    {true, "A:2", TSearchResult::Wrapped},
        {false, "E:2", TSearchResult::Wrapped}, {false, "A:2", TSearchResult::Found},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(FindUntranslated(doc_, *western_, step.Forward), step.Result) << step.Focused;
        EXPECT_EQ(Focused(), step.Focused);
        EXPECT_EQ(doc_.Tree().SelectionCount(), 1);
    }
    // The only one, focused: found again after going round. None: nothing moves.
    doc_.Tree().SetFocusedNode(doc_.FindNodeByKey("C"));
    EXPECT_EQ(FindUntranslated(doc_, *zh_, true), TSearchResult::Wrapped);
    EXPECT_EQ(Focused(), "C:1");
    doc_.SetNodeValue(doc_.FindNodeByKey("C"), zh_->Index(), "w");
    EXPECT_EQ(FindUntranslated(doc_, *zh_, false), TSearchResult::NotFound);
    EXPECT_EQ(Focused(), "C:1");
}

// After every kind of change the kept count equals a count made afresh.
TEST_F(TranslationTest, CountsFollowEditsDeletionsAndUndo) {
    test::UndoHistory history(doc_);
    const auto node = [this](const char* Key) { return doc_.FindNodeByKey(Key); };
    const struct {
        const char* Name;
        std::function<void()> Change;
    } changes[] = {
        {"translate A", [&] { doc_.SetNodeValue(node("A"), western_->Index(), "t"); }},
        {"empty B's Chinese", [&] { doc_.SetNodeValue(node("B"), zh_->Index(), ""); }},
        {"empty C", [&] { doc_.SetNodeValue(node("C"), western_->Index(), ""); }},
        {"new node", [&] { doc_.NewNode(); }},
        {"delete D and E", [&] { doc_.DeleteNode(node("D")); }},
        {"undo", [&] { history.Undo(); }},
        {"undo", [&] { history.Undo(); }},
        {"redo", [&] { history.Redo(); }},
        {"new sequence", [&] { doc_.AddSequenceColumn(doc_.Band936(), "1"); }},
        {"replace",
         [&] {
             ReplaceText(doc_, {u"x", u"", {doc_.Band936()}, false, true});
         }},
    };
    for (const auto& c : changes) {
        doc_.TranslationCount(*western_); // counted before the change, kept through it
        c.Change();
        doc_.PostEdit();
        TTranslationCounter fresh(doc_.Tree());
        EXPECT_EQ(doc_.TranslationCount(*western_), fresh.Count(*western_)) << c.Name;
    }
    // No Chinese is left: A's and B's western values have nothing to answer.
    EXPECT_EQ(doc_.TranslationCount(*western_), (TTranslationCount{2, 2}));
}

} // namespace
} // namespace lex
