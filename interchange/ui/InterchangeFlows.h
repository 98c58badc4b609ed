#pragma once

#include "platform/FileUtil.h"
#include "runtime/LumoMultiLexReader.h"
#include "widgets/ShowHelp.h"

#include <string>
#include <vector>

class QWidget;

namespace lex {

class TFormLexEditor;
struct TLexBand;

// One language of the editor to a translator's file (PO, TS or XLIFF by the
// name's extension). The user chooses the language and sequence among Bands'
// and how it goes out (plural forms, a reference language, the keys' locale,
// an existing translator's file to update); keys written unfinished are
// listed afterwards. The editor stays as it was, modified flag included. A
// file at FileName that is no longer Replacing is refused (EFileChanged);
// a lexicon file is never written over (told, then EAbort).
void ExportTranslations(TFormLexEditor& Editor, const std::vector<TLexBand*>& Bands,
                        const std::string& FileName, const TFileIdentity& Replacing,
                        const TShowHelp& ShowHelp, QWidget* Parent);

// A translator's file back into the editor as the values of a language and
// sequence the user chooses (proposed from the file's language), in one
// merge of the document, with or without unfinished entries and further
// plural forms as the user chooses. One message then tells what changed and
// what was left out (by state, plural forms, collisions, text the code page
// cannot hold); the rest is imported.
void ImportTranslations(TFormLexEditor& Editor, const std::string& FileName,
                        const TLexProgressEvent& OnProgress, const TShowHelp& ShowHelp,
                        QWidget* Parent);

} // namespace lex
