#include "cli/LexToolSupport.h"

#include "editor/LexDocument.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/FileUtil.h"
#include "runtime/LexFiles.h"

#include <algorithm>
#include <ostream>

namespace lex::cli {

namespace {
// A JSON string of Text: with BytesAsCodePoints every byte from 0x7F up is
// the code point of its number; otherwise Text is UTF-8 and such bytes stay.
void WriteJson(std::ostream& Out, std::string_view Text, bool BytesAsCodePoints) {
    static const char hex[] = "0123456789abcdef";
    std::string json = "\"";
    for (const char c : Text) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '"') {
            json += "\\\"";
        } else if (b == '\\') {
            json += "\\\\";
        } else if (b < 0x20 || (BytesAsCodePoints && b >= 0x7F)) {
            json += "\\u00";
            json += hex[b >> 4];
            json += hex[b & 0xF];
        } else {
            json += c;
        }
    }
    json += '"';
    Out << json;
}
} // namespace

void WriteJsonString(std::ostream& Out, std::string_view Bytes) {
    WriteJson(Out, Bytes, true);
}

void WriteJsonText(std::ostream& Out, std::string_view Bytes, int CodePage) {
    WriteJson(Out, EncodeText(DecodeText(Bytes, CodePage), 65001), false);
}

std::vector<std::string> SplitList(const std::string& Text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start < Text.size()) {
        const size_t comma = std::min(Text.find(',', start), Text.size());
        std::string item = Text.substr(start, comma - start);
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        items.push_back(std::move(item));
        start = comma + 1;
    }
    return items;
}

TScriptedAnswers::TScriptedAnswers(std::ostream& Err, TOverwriteAnswer Answer, bool Strict)
    : answerer_([this, Answer, Strict](const TOverwriteQuestion& Question) {
          if (Strict) {
              const TLexColumn& column = Question.Column;
              throw Exception(FormatText("--strict: a value would overwrite another: key \"%s\", "
                                         "%s/%s: \"%s\" over \"%s\"",
                                         {Question.NewKey, TLexDocument::BandCodePage(*column.Band),
                                          column.Caption, Question.NewValue, Question.OldValue}));
          }
          ++answered_;
          return Answer;
      }),
      previous_(SetMessageBoxHook([&Err](TWindowHandle, const std::string& Text,
                                         const std::string& Caption, unsigned Flags) {
          Err << Caption << ": " << Text << '\n';
          return DefaultMessageBoxAnswer(Flags);
      })) {}

TOverwriteAnswer ParseAnswer(const std::string& Text) {
    if (Text.empty() || Text == "yes") return TOverwriteAnswer::Overwrite;
    if (Text == "no") return TOverwriteAnswer::Keep;
    if (Text == "cancel") return TOverwriteAnswer::OverwriteAll;
    throw EUsageError("--answer must be yes, no or cancel");
}

TLexEditorOptions EditorOptions(const TArguments& A) {
    TLexEditorOptions options;
    options.CaseSensitive = A.Has("case-sensitive");
    options.Lenient = A.Has("lenient");
    return options;
}

std::string ReadLexiconBytes(const TArguments& A, const std::string& FileName) {
    std::string bytes = ReadFileBytes(FileName);
    if (A.Has("lenient")) return bytes;
    const std::string damage =
        LexFileDamage(bytes, LexFileReaderID(FileName, A.Option("reader-id")));
    if (!damage.empty()) throw LexFileError(FileName, damage);
    return bytes;
}

std::unique_ptr<TCustomStreamLexReader> OpenLexicon(const TArguments& A,
                                                    const std::string& FileName) {
    return LexFileReaderClass(FileName, A.Option("reader-id"))(ReadLexiconBytes(A, FileName));
}

TLexBand& LanguageBand(TLexDocument& Document, const std::string& CodePage,
                       const std::string& FileName) {
    const TLexTree& tree = Document.Tree();
    for (int i = 1; i < tree.BandCount(); ++i)
        if (Document.CompareLexText(TLexDocument::BandCodePage(*tree.Band(i)), CodePage) == 0)
            return *tree.Band(i);
    throw Exception("no language " + CodePage + " in " + FileName);
}

} // namespace lex::cli
