#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lex {

// Whether a translator counts an entry as done. Only finished entries are
// values a program may show: the others are guesses, placeholders or left
// overs that translators' tools keep out of compiled catalogues.
enum class TReviewState {
    Finished,
    Unfinished,     // PO fuzzy, TS unfinished, XLIFF new / needs-review-*
    Untranslatable, // XLIFF translate="no"
    Obsolete,       // PO #~, TS obsolete / vanished, lconvert's obsolete units
};

// An XLIFF inline code (<ph>, <bpt>, <ept>, <it>) as the file wrote it: the
// entry's texts hold only its text, and a file updated gets the element
// back where that text stands.
struct TInlineCode {
    std::u16string Element;                                            // "ph"
    std::vector<std::pair<std::u16string, std::u16string>> Attributes; // as written, in order
    std::u16string Text;
};

// One entry of a translator's file, in Unicode: the key (the source text),
// its translations and the key of its parent in the lexicon's tree, with
// what the translator's tools keep around it.
struct TTranslationUnit {
    std::u16string Key;
    // The translation, or its plural forms in order; an empty text is no
    // translation.
    std::vector<std::u16string> Values;
    // The parent key in the lexicon: our own files name it, in others the
    // entry's context stands for it.
    std::u16string ParentKey;
    // PO msgctxt, TS context name, XLIFF group or resname: two entries with
    // one key and different contexts are different messages.
    std::u16string Context;
    // TS <comment> and XLIFF's disambiguating note: a second context.
    std::u16string Disambiguation;
    bool Plural = false;      // msgid_plural, numerus="yes", a plural group
    std::u16string PluralKey; // msgid_plural
    TReviewState State = TReviewState::Finished;
    std::string StateName;            // as the file says it: "fuzzy", "unfinished", "new", ...
    std::u16string Comments;          // the translator's (PO "# ", TS translatorcomment)
    std::u16string ExtractedComments; // from the source (PO "#.", TS extracomment, XLIFF note)
    std::vector<std::string> Flags;   // "c-format", ...
    std::vector<std::u16string> References; // "file:line"
    std::u16string PreviousKey;             // PO "#| msgid", TS oldsource
    std::u16string PreviousContext;         // PO "#| msgctxt"
    std::u16string PreviousPluralKey;       // PO "#| msgid_plural"
    std::vector<TInlineCode> Codes;         // the source's and the target's
    int Line = 0; // where the entry starts in its file, for reports; 0 unknown
};

// What every format reads and writes: one language of a lexicon.
struct TTranslationCatalog {
    std::string SourceLanguage; // locale names such as "zh_CN"; empty when unknown
    std::string Language;
    std::vector<TTranslationUnit> Units;
    // A PO file's header entry and the comments above it, kept when the
    // file is updated; empty for a new file.
    std::u16string Header;
    std::u16string HeaderComments;
};

} // namespace lex
