#pragma once

// What the subcommands of lextool share: their arguments and errors, the
// command table's rows, and helpers that several commands use.
#include "editor/LexLoader.h"
#include "platform/MessageBox.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lex {

class TCustomStreamLexReader;
class TLexDocument;
struct TLexBand;
struct TLexEditorOptions;

namespace cli {

// Reported with the command's usage line, unless the message shows the
// right form itself.
struct EUsageError : std::runtime_error {
    explicit EUsageError(const std::string& Message, bool ShowUsage = true)
        : std::runtime_error(Message), ShowUsage(ShowUsage) {}
    bool ShowUsage;
};

// Positional arguments and --name [value] options of one subcommand.
struct TArguments {
    std::vector<std::string> Positional;
    std::map<std::string, std::string> Options; // flags map to ""
    bool Help = false;

    bool Has(const std::string& Name) const { return Options.count(Name) != 0; }
    std::string Option(const std::string& Name) const {
        const auto it = Options.find(Name);
        return it == Options.end() ? std::string() : it->second;
    }
};

struct TCommand {
    std::string Name;
    std::string Usage;
    std::vector<std::string> Valued;
    std::vector<std::string> Flags;
    size_t MinArgs;
    size_t MaxArgs;
    std::function<void(const TArguments&, std::istream&, std::ostream&, std::ostream&)> Run;
    // What the command does and what each option means, for --help.
    const char* Details = "";
};

// The commands of each area, in the order the help lists them.
const std::vector<TCommand>& LexiconCommands();
const std::vector<TCommand>& FormCommands();
// One export and one import command per translators' format registered.
std::vector<TCommand> InterchangeCommands();
const std::vector<TCommand>& CheckCommands();
const std::vector<TCommand>& DatabaseCommands();

// --answer yes|no|cancel; yes when empty.
TOverwriteAnswer ParseAnswer(const std::string& Text);

// The editor options a command's --case-sensitive and --lenient ask for.
TLexEditorOptions EditorOptions(const TArguments& A);

// The bytes of lexicon FileName, to be read with --reader-id's reader or the
// one its extension names. Unless --lenient, a text lexicon whose structure
// is damaged is refused with its first faulty line, before anything is done.
std::string ReadLexiconBytes(const TArguments& A, const std::string& FileName);
// Its reader.
std::unique_ptr<TCustomStreamLexReader> OpenLexicon(const TArguments& A,
                                                    const std::string& FileName);

// Each byte becomes the code point of the same number, so any value prints
// as pure-ASCII JSON and reads back byte for byte.
void WriteJsonString(std::ostream& Out, std::string_view Bytes);

// Splits "a,b,c" (blanks around the items dropped); an empty text gives no
// item.
std::vector<std::string> SplitList(const std::string& Text);

// Answers the document's questions from the command line: the overwrite
// question (Answerer) with `answer`, while any message the document shows
// (a refusal) goes to standard error. With strict, the overwrite question is
// an error instead.
class TScriptedAnswers {
public:
    explicit TScriptedAnswers(std::ostream& Err,
                              TOverwriteAnswer Answer = TOverwriteAnswer::Overwrite,
                              bool Strict = false);
    ~TScriptedAnswers() { SetMessageBoxHook(std::move(previous_)); }
    TScriptedAnswers(const TScriptedAnswers&) = delete;
    TScriptedAnswers& operator=(const TScriptedAnswers&) = delete;
    const TOverwriteAnswerer& Answerer() const { return answerer_; }
    // How many overwrite questions were answered.
    int Answered() const { return answered_; }

private:
    int answered_ = 0;
    TOverwriteAnswerer answerer_;
    TMessageBoxHook previous_;
};

// A lexicon text as UTF-8 for people: decoded from its code page, quoted
// as a JSON string.
void WriteJsonText(std::ostream& Out, std::string_view Bytes, int CodePage);

// The band of CodePage in the lexicon read from FileName, which names it in
// the error when there is none.
TLexBand& LanguageBand(TLexDocument& Document, const std::string& CodePage,
                       const std::string& FileName);

} // namespace cli
} // namespace lex
