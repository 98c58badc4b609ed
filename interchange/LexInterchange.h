#pragma once

#include "editor/LexLoader.h"
#include "interchange/InterchangeFormats.h"
#include "runtime/LumoMultiLexReader.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lex {

class TLexDocument;
struct TFileIdentity;
struct TLexColumn;

// The column of sequence SeqNo in the band of CodePage; Exception naming
// what the document lacks otherwise.
TLexColumn& LanguageColumn(const TLexDocument& Document, std::string_view CodePage,
                           std::string_view SeqNo);

// How a language goes out to translators.
struct TExportOptions {
    std::string Language = {};         // the catalogue's locale; empty: the code page's
    std::string SourceLanguage = "en"; // the keys' locale
    // The sequences after the column's (a number) go out as the plural
    // forms of the keys that have a value in the next one.
    bool Plurals = false;
    // A reference language's value, for translators of lexicons whose keys
    // are identifiers: "Source: …" among each entry's extracted comments.
    const TLexColumn* Source = nullptr;
    // A translator's file to update rather than a new one (see UpdateCatalog).
    std::string Update = {};
};

// What an export changed on the way out: keys whose value differs from the
// key in a line break at the start or end, which gettext refuses in a
// finished entry, written as unfinished (UTF-8).
struct TExportReport {
    std::vector<std::string> MarkedUnfinished;
};

// Every key of the document in tree order, each with its value in Column
// (decoded from the language's code page) and its parent key: what a
// translator receives. A key without a value in any language that is some
// key's parent is a context, not a message, and stays out.
TTranslationCatalog ExportLanguage(TLexDocument& Document, const TLexColumn& Column,
                                   const TExportOptions& Options = {},
                                   TExportReport* Report = nullptr);
// The same written to FileName, atomically, in Format or, when none is
// given, the one the file's extension names. With Expected, a file that is
// no longer so is refused (EFileChanged) and left as it is.
TExportReport ExportLanguageToFile(TLexDocument& Document, const TLexColumn& Column,
                                   const std::string& FileName,
                                   const TInterchangeFormat* Format = nullptr,
                                   const TExportOptions& Options = {},
                                   const TFileIdentity* Expected = nullptr);

// The lexicon's catalogue written into a translator's file's, the way
// msgmerge updates a PO: the file's header, order, comments, flags,
// references, previous texts and states stay; a translation the lexicon
// has replaces the file's (finished when it differs); keys the file lacks
// are added; the file's entries whose keys left the lexicon become
// obsolete, and an obsolete one whose key came back is alive again. Entries
// match by key and, where the file holds a key in several contexts, by
// context as parent key.
TTranslationCatalog UpdateCatalog(TTranslationCatalog File, TTranslationCatalog Lexicon);

// An entry that was not imported: its key (UTF-8), its line and why.
struct TImportProblem {
    std::string Key;
    int Line = 0;
    std::string Message;
};

// How a translator's work is taken back.
struct TImportOptions {
    // Entries not finished (fuzzy, unfinished, needs review, translate="no")
    // are guesses: by default they are left out. Obsolete ones always are.
    bool Unfinished = false;
    // Plural forms after the first go into the sequences after SeqNo (a
    // number); without, only the first form is taken.
    bool Plurals = false;
};

// What an import did and what it left.
struct TImportReport {
    std::vector<TImportProblem> Problems;   // text the code page cannot hold: left out
    std::vector<TImportProblem> Collisions; // entries that became one key: the later kept
    std::map<std::string, int> LeftOut;     // by state, as the file names it ("fuzzy")
    int PluralsCut = 0;                     // entries whose further forms were not taken
    int ValuesChanged = 0;                  // cells that now hold another value
    int KeysAdded = 0;                      // nodes the document did not have, parents too
    // "left out: 12 fuzzy, 3 obsolete"; empty when nothing was.
    std::string LeftOutText() const;
};

// Takes a translator's work back as the values of CodePage and SeqNo. Keys
// match as a merge matches them, Answer deciding before a value is
// overwritten; an entry's context is its parent key. Into a document with
// keys, a key the document lacks comes only with a translation (an old
// file's untranslated entries bring no deleted key back); into an empty
// one every entry comes. Entries of the file that become one key (their
// keys equal ignoring case, or only their contexts differ) are reported,
// the later one kept. An entry whose text the code page cannot hold is left
// out and reported; the rest is imported, as one merge.
TImportReport ImportCatalog(TLexDocument& Document, const TTranslationCatalog& Catalog,
                            std::string_view CodePage, std::string_view SeqNo,
                            const TImportOptions& Options, const TOverwriteAnswerer& Answer,
                            const TLexProgressEvent& OnProgress = {});
// The same with the default options, giving only the problems.
std::vector<TImportProblem> ImportCatalog(TLexDocument& Document,
                                          const TTranslationCatalog& Catalog,
                                          std::string_view CodePage, std::string_view SeqNo,
                                          const TOverwriteAnswerer& Answer,
                                          const TLexProgressEvent& OnProgress = {});
// A translator's file read whole, in Format or the one its extension names;
// a parse error names the file.
TTranslationCatalog ReadCatalogFile(const std::string& FileName,
                                    const TInterchangeFormat* Format = nullptr);
std::vector<TImportProblem>
ImportLanguageFromFile(TLexDocument& Document, const std::string& FileName,
                       std::string_view CodePage, std::string_view SeqNo,
                       const TOverwriteAnswerer& Answer, const TInterchangeFormat* Format = nullptr,
                       const TLexProgressEvent& OnProgress = {});
TImportReport ImportLanguageFromFile(TLexDocument& Document, const std::string& FileName,
                                     std::string_view CodePage, std::string_view SeqNo,
                                     const TImportOptions& Options,
                                     const TOverwriteAnswerer& Answer,
                                     const TInterchangeFormat* Format = nullptr,
                                     const TLexProgressEvent& OnProgress = {});

// "file.po:12: \"Open\": Character U+4E00 cannot be written in code page 1252"
std::string DescribeProblem(const std::string& FileName, const TImportProblem& Problem);

} // namespace lex
