#include "cli/LexTool.h"

#include "cli/LexToolSupport.h"
#include "formfiles/FormFileFormats.h"
#include "interchange/InterchangeFormats.h"
#include "platform/Exceptions.h"
#include "runtime/LexFiles.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <iostream>

namespace lex {
namespace {

using cli::EUsageError;
using cli::TArguments;
using cli::TCommand;

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

constexpr const char* LenientHelp =
    "  --lenient  read a damaged text lexicon as applications do instead of failing\n"
    "             with its first faulty line\n";

// `valued` lists the options that take a value, `flags` those that do not.
TArguments Parse(const std::vector<std::string>& Args, size_t First,
                 const std::vector<std::string>& Valued, const std::vector<std::string>& Flags) {
    TArguments parsed;
    for (size_t i = First; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        if (arg == "--help" || arg == "-h") {
            parsed.Help = true;
        } else if (arg.starts_with("--") || arg == "-o") {
            const std::string name = arg == "-o" ? "output" : arg.substr(2);
            if (std::find(Valued.begin(), Valued.end(), name) != Valued.end()) {
                if (i + 1 == Args.size()) throw EUsageError("option " + arg + " needs a value");
                parsed.Options[name] = Args[++i];
            } else if (std::find(Flags.begin(), Flags.end(), name) != Flags.end()) {
                parsed.Options[name] = "";
            } else {
                throw EUsageError("unknown option " + arg);
            }
        } else {
            parsed.Positional.push_back(arg);
        }
    }
    return parsed;
}

std::vector<TCommand> Commands() {
    std::vector<TCommand> all;
    for (const std::vector<TCommand>& area :
         {cli::LexiconCommands(), cli::FormCommands(), cli::DatabaseCommands(),
          cli::InterchangeCommands(), cli::CheckCommands()})
        all.insert(all.end(), area.begin(), area.end());
    return all;
}

void PrintHelp(std::ostream& Out) {
    Out << "Usage: lextool COMMAND [ARGS]\n\n"
           "Reads, writes, merges and converts lexicon files, and moves the strings of form "
           "files\ninto lexicons and keys back. Commands:\n";
    for (const TCommand& command : Commands())
        Out << "  " << command.Usage << '\n';
    Out << "\nThe extension of a file name picks its format (--reader-id ID overrides it when "
           "reading):\n";
    for (const TLexFormat* format : ListedLexFormats()) {
        std::string extensions;
        for (const std::string_view extension : format->ExtensionList())
            extensions.append(extensions.empty() ? "." : " .").append(extension);
        Out << "  " << std::left << std::setw(11) << extensions << std::setw(13) << format->ID
            << format->Description
            << (format == &DefaultLexFormat() ? ", also any other extension" : "") << '\n';
    }
    Out << "\nForm files (.dfm, .lfm) may be text, binary or resource-wrapped binary forms. The "
           "names\nof --skip-ident and --skip-class are comma-separated and replace the default "
           "lists;\nan empty LIST (\"\") skips nothing.\n";
    Out << "\nA text lexicon whose lines are damaged (a quoted value never closed, a record "
           "whose\nnumber of fields differs from the header's, bytes after the last record) "
           "makes a\ncommand that reads it fail, naming the first faulty line; --lenient reads it "
           "as\napplications do.\n";
    Out << "\nEach command explains itself with --help. Exit codes: 0 done, 1 failed, 2 usage.\n";
}

} // namespace

TLexToolModules::TLexToolModules() {
    RegisterInterchangeFormats();
    RegisterFormFileFormats();
}

int RunLexTool(const std::vector<std::string>& Args, std::istream& In, std::ostream& Out,
               std::ostream& Err) {
    if (Args.empty() || Args[0] == "--help" || Args[0] == "-h" || Args[0] == "help") {
        PrintHelp(Args.empty() ? Err : Out);
        return Args.empty() ? ExitUsage : 0;
    }
    const std::vector<TCommand> commands = Commands();
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const TCommand& C) { return Args[0] == C.Name; });
    if (command == commands.end()) {
        Err << "lextool: unknown command '" << Args[0] << "' (see lextool --help)\n";
        return ExitUsage;
    }
    try {
        const TArguments parsed = Parse(Args, 1, command->Valued, command->Flags);
        if (parsed.Help) {
            Out << "Usage: " << command->Usage << '\n';
            if (*command->Details) Out << '\n' << command->Details;
            if (std::ranges::find(command->Flags, "lenient") != command->Flags.end())
                Out << LenientHelp;
            return 0;
        }
        if (parsed.Positional.size() < command->MinArgs ||
            parsed.Positional.size() > command->MaxArgs)
            throw EUsageError("wrong number of arguments");
        command->Run(parsed, In, Out, Err);
        return 0;
    } catch (const EAbort&) {
        return ExitFailure; // the refusal has been reported already
    } catch (const EUsageError& e) {
        Err << "lextool " << command->Name << ": " << e.what() << '\n';
        if (e.ShowUsage) Err << "Usage: " << command->Usage << '\n';
        return ExitUsage;
    } catch (const std::exception& e) {
        Err << "lextool " << command->Name << ": " << e.what() << '\n';
        return ExitFailure;
    }
}

} // namespace lex
