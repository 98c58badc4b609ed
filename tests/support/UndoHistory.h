#pragma once

#include "editor/LexDocument.h"

#include <memory>
#include <vector>

namespace lex::test {

// The window's undo stack in miniature, with its clean index: a push drops
// the steps undone before it, and the save with them if it was among them.
class UndoHistory final : public ILexUndoHistory {
public:
    explicit UndoHistory(TLexDocument& Doc) : doc_(Doc) { Doc.SetUndoHistory(this); }
    ~UndoHistory() override {
        Steps.clear(); // before the document they refer to
        doc_.SetUndoHistory(nullptr);
    }
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    void Push(std::unique_ptr<TLexUndoStep> Step) override {
        if (Clean > Index) Clean = -1;
        Steps.resize(static_cast<size_t>(Index));
        Steps.push_back(std::move(Step));
        ++Index;
    }
    void Saved() override { Clean = Index; }
    void Clear() override {
        Steps.clear();
        Index = Clean = 0;
    }
    void Undo() {
        doc_.Undo(*Steps[static_cast<size_t>(--Index)]);
        doc_.MarkModified(Index != Clean);
    }
    void Redo() {
        doc_.Redo(*Steps[static_cast<size_t>(Index++)]);
        doc_.MarkModified(Index != Clean);
    }

    std::vector<std::unique_ptr<TLexUndoStep>> Steps;
    int Index = 0;
    int Clean = 0;

private:
    TLexDocument& doc_;
};

} // namespace lex::test
