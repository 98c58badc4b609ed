// The commands over lexicon files: convert, dump, translate, Chinese
// conversion, merge, export and the tree.
#include "chinese/PhraseConverter.h"
#include "cli/LexToolSupport.h"
#include "editor/LexDocument.h"
#include "editor/LexLoader.h"
#include "editor/NodeListLexReader.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/FileUtil.h"
#include "runtime/ChineseGbBig5.h"
#include "runtime/LexFiles.h"
#include "runtime/LumoMultiLex.h"

#include <cstdint>
#include <iostream>
#include <iterator>

namespace lex::cli {

namespace {

void Convert(const TArguments& A, std::istream&, std::ostream&, std::ostream&) {
    const auto reader = OpenLexicon(A, A.Positional[0]);
    WriteLexFile(*reader, A.Positional[1]);
}

void Dump(const TArguments& A, std::istream&, std::ostream& Out, std::ostream&) {
    const auto reader = OpenLexicon(A, A.Positional[0]);
    TReadScope scope(*reader);
    const int fields = reader->FieldCount();
    Out << "{\"fields\":[";
    for (int i = 0; i < fields; ++i) {
        if (i) Out << ',';
        WriteJsonString(Out, reader->FieldName(i));
    }
    Out << "],\"recordCount\":" << reader->RecordCount() << "}\n";
    // For people, --text decodes a display value with its record's code page
    // and everything else with the process's.
    const bool text = A.Has("text");
    const int codePageField = FindFieldIndex(*reader, CodePageField);
    const int displayField = FindFieldIndex(*reader, DisplayValueField);
    for (reader->First(); !reader->Eof(); reader->Next()) {
        Out << '[';
        for (int i = 0; i < fields; ++i) {
            if (i) Out << ',';
            if (reader->IsNull(i))
                Out << "null";
            else if (!text)
                WriteJsonString(Out, reader->FieldValue(i));
            else
                WriteJsonText(Out, reader->FieldValue(i),
                              i == displayField && codePageField >= 0
                                  ? TextCodePage(reader->FieldValue(codePageField))
                                  : ProcessCodePage());
        }
        Out << "]\n";
    }
}

void Translate(const TArguments& A, std::istream&, std::ostream& Out, std::ostream&) {
    const std::string& file = A.Positional[0];
    TLumoMultiStreamLex lexicon;
    lexicon.LexReaderID = LexFileReaderID(file, A.Option("reader-id"));
    lexicon.Dictionary.ReadData(ReadLexiconBytes(A, file));
    const std::string& key = A.Positional[1];
    const std::string& codePage = A.Positional[2];
    const std::string& seqNo = A.Positional[3];
    Out << (A.Has("words") ? lexicon.TranslateWords(key, codePage, seqNo)
                           : lexicon.Translate(key, codePage, seqNo));
}

void Chinese(const TArguments& A, std::istream& In, std::ostream& Out, std::ostream&) {
    const std::string& direction = A.Positional[0];
    if (direction != "gb2big5" && direction != "big52gb")
        throw EUsageError("direction must be gb2big5 or big52gb");
    const std::string text(std::istreambuf_iterator<char>(In), {});
    const bool toBig5 = direction == "gb2big5";
    if (A.Has("phrases")) {
        Out << (toBig5 ? PhraseGbToBig5(text) : PhraseBig5ToGb(text));
        return;
    }
    const TChineseGbBig5 converter;
    Out << (toBig5 ? converter.GbToBig5(text) : converter.Big5ToGb(text));
}

// The output is named by an option, as msgcat and lconvert do: the old
// "merge OUT IN..." form silently replaced a file meant as an input.
void Merge(const TArguments& A, std::istream&, std::ostream& Out, std::ostream& Err) {
    if (!A.Has("output"))
        throw EUsageError("the output is named with -o: lextool merge IN [IN...] -o OUT", false);
    const TOverwriteAnswer answer = ParseAnswer(A.Option("answer"));
    TLexDocument document(EditorOptions(A));
    const TScriptedAnswers answers(Err, answer, A.Has("strict"));
    OpenFile(document, A.Positional[0], answers.Answerer());
    for (size_t i = 1; i < A.Positional.size(); ++i)
        ImportFile(document, A.Positional[i], answers.Answerer());
    WriteCopy(document, false, {}, {}, A.Option("output"));
    Out << answers.Answered() << " overwrite questions answered\n";
}

void Export(const TArguments& A, std::istream&, std::ostream&, std::ostream& Err) {
    TLexDocument document(EditorOptions(A));
    const TScriptedAnswers answers(Err);
    OpenFile(document, A.Positional[0], answers.Answerer());
    std::vector<TLexBand*> filter;
    for (const std::string& codePage : SplitList(A.Option("languages")))
        filter.push_back(&LanguageBand(document, codePage, A.Positional[0]));
    const bool nodesOnly = A.Has("nodes");
    for (const std::string& key : SplitList(A.Option("nodes"))) {
        TTreeNode* node = document.FindNodeByKey(key);
        if (!node) throw Exception("no key \"" + key + "\" in " + A.Positional[0]);
        document.Tree().Select(node);
    }
    if (nodesOnly && document.Tree().SelectionCount() == 0)
        throw EUsageError("--nodes needs at least one key");
    WriteCopy(document, nodesOnly, filter, {}, A.Positional[1]);
}

void Tree(const TArguments& A, std::istream&, std::ostream& Out, std::ostream& Err) {
    TLexDocument document(EditorOptions(A));
    const TScriptedAnswers answers(Err);
    OpenFile(document, A.Positional[0], answers.Answerer());
    const TLexTree& tree = document.Tree();
    const bool text = A.Has("text");
    for (const TTreeNode* node = tree.FirstNode(); node; node = TLexTree::NextInTreeOrder(node)) {
        int depth = 0;
        for (const TTreeNode* up = node->Parent(); up; up = up->Parent())
            ++depth;
        Out << std::string(static_cast<size_t>(depth) * 2, ' ');
        if (text)
            WriteJsonText(Out, document.Key(node), ProcessCodePage());
        else
            WriteJsonString(Out, document.Key(node));
        for (int c = 1; c < tree.ColumnCount(); ++c) {
            const std::string_view value = tree.Value(node, c);
            if (value.empty()) continue;
            const TLexBand& band = *tree.Column(c)->Band;
            Out << ' ' << TLexDocument::BandCodePage(band) << '/' << tree.Column(c)->Caption << '=';
            if (text)
                WriteJsonText(Out, value, TLexDocument::TextCodePage(band));
            else
                WriteJsonString(Out, value);
        }
        Out << '\n';
    }
}

} // namespace

const std::vector<TCommand>& LexiconCommands() {
    static const std::vector<TCommand> commands = {
        {"convert",
         "lextool convert IN OUT [--reader-id ID]",
         {"reader-id"},
         {"lenient"},
         2,
         2,
         Convert,
         "Writes lexicon IN again in the format OUT's extension names (.lxb binary, .lxd form\n"
         "notation, anything else CSV style), replacing OUT atomically.\n"
         "  --reader-id ID  read IN with that reader (LumoBinary, LumoTextCSV, LumoTextDFM)\n"},
        {"dump",
         "lextool dump FILE [--reader-id ID] [--text]",
         {"reader-id"},
         {"text", "lenient"},
         1,
         1,
         Dump,
         "Prints JSON Lines: the field names and record count, then one array per record\n"
         "(null for a null field).\n"
         "  --reader-id ID  read with that reader instead of the one the extension names\n"
         "  --text          values as UTF-8 text for people (display values decoded with\n"
         "                  their record's code page); by default each byte is the code\n"
         "                  point of its number, pure ASCII, for scripts\n"},
        {"translate",
         "lextool translate FILE KEY CODEPAGE SEQNO [--reader-id ID] [--words]",
         {"reader-id"},
         {"words", "lenient"},
         4,
         4,
         Translate,
         "Loads FILE as a dictionary and prints the display value of KEY in CODEPAGE and\n"
         "SEQNO as raw bytes without a line end (the key itself when there is none).\n"
         "  --reader-id ID  read with that reader instead of the one the extension names\n"
         "  --words         translate word by word\n"},
        {"chinese",
         "lextool chinese gb2big5|big52gb [--phrases]  (standard input to standard output)",
         {},
         {"phrases"},
         1,
         1,
         Chinese,
         "Converts GB2312 text to Big5 or back, character by character through the\n"
         "converter's tables.\n"
         "  --phrases  convert by words with OpenCC (Simplified to Taiwan phrases and\n"
         "             back); a character the target cannot hold takes the tables' answer\n"},
        {"merge",
         "lextool merge IN [IN...] -o|--output OUT [--answer yes|no|cancel] [--strict] "
         "[--case-sensitive]",
         {"output", "answer"},
         {"strict", "case-sensitive", "lenient"},
         1,
         SIZE_MAX,
         Merge,
         "Opens the first IN as the editor does, merges every further IN into it and saves\n"
         "the result to OUT; prints how many overwrite questions it answered.\n"
         "  -o, --output OUT  the lexicon written (it may be one of the inputs)\n"
         "  --answer A        the answer when a value would overwrite a different one:\n"
         "                    yes (default), no, or cancel (overwrite all)\n"
         "  --strict          fail instead of answering, writing nothing\n"
         "  --case-sensitive  keys differing in case are different keys\n"},
        {"export",
         "lextool export IN OUT [--languages CP,CP...] [--nodes KEY,KEY...]",
         {"languages", "nodes"},
         {"lenient"},
         2,
         2,
         Export,
         "Writes IN again through the editor, as its Export commands do.\n"
         "  --languages CP,CP  only these languages (code pages)\n"
         "  --nodes KEY,KEY    only these keys with their subtrees and ancestors\n"},
        {"tree",
         "lextool tree FILE [--case-sensitive] [--text]",
         {},
         {"case-sensitive", "text", "lenient"},
         1,
         1,
         Tree,
         "Prints the tree an editor shows: a key a line, indented two spaces a level, then\n"
         "each non-empty cell as codepage/seq=value.\n"
         "  --case-sensitive  keys differing in case are different keys\n"
         "  --text            keys and values as UTF-8 text for people (values decoded with\n"
         "                    their language's code page); by default as in dump\n"},

    };
    return commands;
}

} // namespace lex::cli
