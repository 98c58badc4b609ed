#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lex {

// One message of a PO file as gettext's own library delivers it, in the
// file's bytes: texts unescaped, comments one line each with a line end.
struct TPoMessage {
    std::optional<std::string> Context;
    std::string Id;
    std::optional<std::string> PluralId;
    std::vector<std::string> Strings; // msgstr, or msgstr[0], msgstr[1], ...
    std::string Comments;
    std::string ExtractedComments;
    std::vector<std::pair<std::string, size_t>> References; // file, line or npos
    std::vector<std::string> Formats;                       // "c-format", possible or sure
    std::optional<std::string> PreviousContext, PreviousId, PreviousPluralId;
    bool Fuzzy = false;
    bool Obsolete = false;
    int Line = 0; // of its msgid
};

struct TPoFile {
    bool HasHeader = false;
    std::string Header; // the header entry's msgstr
    std::string HeaderComments;
    std::vector<TPoMessage> Messages; // the header entry not among them
};

// Reads a PO file in one pass over its bytes, without gettext's library,
// which reads a million messages several times slower. It takes the files
// we meet: UTF-8 (or a template's CHARSET), one domain. Anything else, and
// any error, gives none: the caller reads with the library, which knows
// every rule and says what is wrong.
std::optional<TPoFile> ParsePoFast(std::string_view Bytes);
// The same handing each message to Take as it is read, so that a large
// file's messages are never all held at once; the file it gives holds only
// the header. After none, Take has seen messages of a file the library must
// read again.
std::optional<TPoFile> ParsePoFast(std::string_view Bytes,
                                   const std::function<void(TPoMessage&&)>& Take);

} // namespace lex
