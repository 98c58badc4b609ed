#pragma once

#include "editor/LexDocument.h"
#include "editor/LexLoader.h"
#include "platform/CodePageCatalog.h"
#include "runtime/LexFiles.h"
#include "support/DocumentState.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

namespace lex::test {

// The registries and the code-page list, plus scripted answers to message
// boxes and to the overwrite question of loads and merges; every box and
// question shown is recorded as "caption|text".
class DocumentTest : public RuntimeTest {
protected:
    DocumentTest() { InitializeCodePageList(); }
    ~DocumentTest() override { FinalizeCodePageList(); }

    void Load(TLexDocument& Doc, std::vector<std::string> Fields, std::vector<TLexRecord> Records) {
        TRecordListLexReader reader(std::move(Fields), std::move(Records));
        LoadFromReader(Doc, reader, Answerer(Doc));
    }
    void Merge(TLexDocument& Doc, std::vector<std::string> Fields,
               std::vector<TLexRecord> Records) {
        TRecordListLexReader reader(std::move(Fields), std::move(Records));
        MergeFromReader(Doc, reader, Answerer(Doc));
    }

    // The overwrite question as a window asks it, answered from
    // `overwrites`, Overwrite once those are used up.
    TOverwriteAnswerer Answerer(const TLexDocument& Doc) {
        return [this, &Doc](const TOverwriteQuestion& Question) {
            const TOverwriteMessage message = OverwriteMessage(Doc, Question);
            shown_.push_back(message.Caption + "|" + message.Text);
            if (overwrites_.empty()) return TOverwriteAnswer::Overwrite;
            const TOverwriteAnswer answer = overwrites_.front();
            overwrites_.pop_front();
            return answer;
        };
    }

    // "key[cp/seq=value ...](children)" for every node in order.
    static std::string Outline(const TLexDocument& Doc, const TTreeNode* First = nullptr) {
        const TLexTree& tree = Doc.Tree();
        std::string out;
        for (const TTreeNode* n = First ? First : tree.FirstNode(); n; n = n->NextSibling()) {
            if (!out.empty()) out += ' ';
            out += Doc.Key(n);
            std::string cells;
            for (int c = 1; c < tree.ColumnCount(); ++c) {
                const std::string_view value = tree.Value(n, c);
                if (value.empty()) continue;
                cells += (cells.empty() ? "" : " ") +
                         TLexDocument::BandCodePage(*tree.Column(c)->Band) + "/" +
                         tree.Column(c)->Caption + "=" + std::string(value);
            }
            if (!cells.empty()) out += "[" + cells + "]";
            if (n->FirstChild()) out += "(" + Outline(Doc, n->FirstChild()) + ")";
        }
        return out;
    }

    static std::vector<std::string> Captions(const TLexBand* Band) {
        std::vector<std::string> captions;
        for (int i = 0; i < Band->ColumnCount(); ++i)
            captions.push_back(Band->Column(i)->Caption);
        return captions;
    }

    ScriptedMessageBoxes boxes_;
    std::deque<int>& answers_ = boxes_.Answers;
    std::vector<std::string>& shown_ = boxes_.Shown;
    std::deque<TOverwriteAnswer> overwrites_;
};

} // namespace lex::test
