#include "app/CommandLine.h"

#include <cctype>
#include <string_view>

namespace lex {
namespace {

bool IsSwitch(std::string_view Arg, char Letter) {
    return Arg.size() == 2 && Arg[0] == '/' &&
           std::toupper(static_cast<unsigned char>(Arg[1])) == Letter;
}

} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& Args) {
    if (Args.size() < 2) return {};
    if (IsSwitch(Args[1], 'F')) return {TCommandLine::TKind::File, Args[0]};
    if (IsSwitch(Args[1], 'D')) return {TCommandLine::TKind::Table, Args[0]};
    return {};
}

} // namespace lex
