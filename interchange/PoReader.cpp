#include "interchange/PoReader.h"

#include <algorithm>
#include <cctype>
#include <gettext-po.h>
#include <unordered_set>

namespace lex {
namespace {

// Thrown inside the parser for anything it leaves to the library.
struct NotMine {};

bool IsBlank(char C) {
    return C == ' ' || C == '\t' || C == '\r' || C == '\f' || C == '\v';
}

std::string_view TrimBlanks(std::string_view Text) {
    while (!Text.empty() && IsBlank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && IsBlank(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

bool ValidUtf8(std::string_view Text) {
    for (size_t i = 0; i < Text.size();) {
        const auto c = static_cast<unsigned char>(Text[i]);
        size_t length = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
        if (length == 0 || i + length > Text.size()) return false;
        if (length == 2 && c < 0xC2) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(Text[i + k]) & 0xC0) != 0x80) return false;
        if (length == 3) {
            const auto next = static_cast<unsigned char>(Text[i + 1]);
            if ((c == 0xE0 && next < 0xA0) || (c == 0xED && next >= 0xA0)) return false;
        }
        if (length == 4) {
            const auto next = static_cast<unsigned char>(Text[i + 1]);
            if ((c == 0xF0 && next < 0x90) || c > 0xF4 || (c == 0xF4 && next >= 0x90)) return false;
        }
        i += length;
    }
    return true;
}

// A quoted string at the start of Text, unescaped onto Out.
void AppendString(std::string_view Text, std::string& Out) {
    Text = TrimBlanks(Text);
    if (Text.size() < 2 || Text.front() != '"' || Text.back() != '"') throw NotMine();
    for (size_t i = 1; i + 1 < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '"') throw NotMine();
        if (c != '\\') {
            Out += c;
            continue;
        }
        if (++i >= Text.size() - 1) throw NotMine(); // the closing quote escaped
        switch (Text[i]) {
        case 'n':
            Out += '\n';
            break;
        case 't':
            Out += '\t';
            break;
        case 'r':
            Out += '\r';
            break;
        case '"':
            Out += '"';
            break;
        case '\\':
            Out += '\\';
            break;
        case 'a':
            Out += '\a';
            break;
        case 'b':
            Out += '\b';
            break;
        case 'f':
            Out += '\f';
            break;
        case 'v':
            Out += '\v';
            break;
        default:
            throw NotMine(); // octal, hex and the rest: the library's rules
        }
    }
}

class PoParser {
public:
    PoParser(std::string_view Bytes, const std::function<void(TPoMessage&&)>& Take)
        : bytes_(Bytes), take_(Take) {
        for (const char* const* format = po_format_list(); *format; ++format)
            formats_.insert(*format);
    }

    TPoFile Parse() {
        identities_.reserve(bytes_.size() / 100);
        int lineNumber = 0;
        for (size_t start = 0; start < bytes_.size();) {
            const size_t end = std::min(bytes_.find('\n', start), bytes_.size());
            ++lineNumber;
            Line(bytes_.substr(start, end - start), lineNumber);
            start = end + 1;
        }
        Finish();
        return std::move(file_);
    }

private:
    void Line(std::string_view Text, int Number) {
        if (!Text.empty() && Text.back() == '\r') throw NotMine();
        if (TrimBlanks(Text).empty()) {
            if (sawKeyword_) Finish();
            return;
        }
        if (Text.starts_with("#~")) {
            Text.remove_prefix(2);
            if (Text.starts_with("|")) return Previous(Text.substr(1));
            return Keyword(TrimBlanks(Text), Number, true);
        }
        if (Text.front() == '#') return Comment(Text.substr(1));
        Keyword(Text, Number, false);
    }

    // A comment ends the message before it once its strings are read; one
    // between its keywords is the library's to judge.
    void StartComment() {
        if (sawString_)
            Finish();
        else if (sawKeyword_)
            throw NotMine();
    }

    void Comment(std::string_view Text) {
        if (Text.starts_with("|")) return Previous(Text.substr(1));
        StartComment();
        if (Text.starts_with(".")) return AppendLine(Text.substr(1), message_.ExtractedComments);
        if (Text.starts_with(":")) return ReadReferences(Text.substr(1));
        if (Text.starts_with(",")) return ReadFlags(Text.substr(1));
        if (!Text.empty() && Text.front() != ' ' && Text.front() != '\t') {
            if (Text.front() == '~' || Text.front() == '=' || Text.front() == '<' ||
                Text.front() == '>' || Text.front() == '#')
                throw NotMine();
        }
        AppendLine(Text, message_.Comments);
    }

    static void AppendLine(std::string_view Text, std::string& Out) {
        if (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
        Out.append(Text).append("\n");
    }

    void ReadReferences(std::string_view Text) {
        size_t at = 0;
        while (at < Text.size()) {
            while (at < Text.size() && IsBlank(Text[at]))
                ++at;
            size_t end = at;
            while (end < Text.size() && !IsBlank(Text[end]))
                ++end;
            if (end == at) break;
            const std::string_view token = Text.substr(at, end - at);
            if (token.find('\xE2') != std::string_view::npos) throw NotMine(); // isolated names
            const size_t colon = token.rfind(':');
            const std::string_view number =
                colon == std::string_view::npos ? std::string_view() : token.substr(colon + 1);
            if (!number.empty() && std::all_of(number.begin(), number.end(),
                                               [](char C) { return C >= '0' && C <= '9'; })) {
                if (number.size() > 9) throw NotMine();
                message_.References.emplace_back(
                    std::string(token.substr(0, colon)),
                    static_cast<size_t>(std::stoul(std::string(number))));
            } else {
                message_.References.emplace_back(std::string(token), static_cast<size_t>(-1));
            }
            at = end;
        }
    }

    void ReadFlags(std::string_view Text) {
        size_t at = 0;
        while (at <= Text.size()) {
            const size_t comma = std::min(Text.find(',', at), Text.size());
            std::string_view flag = TrimBlanks(Text.substr(at, comma - at));
            at = comma + 1;
            if (flag.empty()) continue;
            if (flag == "fuzzy") {
                message_.Fuzzy = true;
                continue;
            }
            if (flag.starts_with("possible-")) flag.remove_prefix(9);
            // As the library: the formats it knows, and nothing of the rest.
            if (formats_.count(std::string(flag))) message_.Formats.emplace_back(flag);
        }
    }

    void Previous(std::string_view Text) {
        StartComment();
        Text = TrimBlanks(Text);
        if (Text.starts_with("\"")) {
            if (!previous_) throw NotMine();
            return AppendString(Text, *previous_);
        }
        const auto take = [&](std::string_view Keyword, std::optional<std::string>& Target) {
            if (!Text.starts_with(Keyword) || Text.size() == Keyword.size() ||
                !IsBlank(Text[Keyword.size()]))
                return false;
            if (Target) throw NotMine();
            Target.emplace();
            previous_ = &*Target;
            AppendString(Text.substr(Keyword.size()), *previous_);
            return true;
        };
        if (take("msgctxt", message_.PreviousContext) ||
            take("msgid_plural", message_.PreviousPluralId) || take("msgid", message_.PreviousId))
            return;
        throw NotMine();
    }

    void Keyword(std::string_view Text, int Number, bool Obsolete) {
        if (Text.starts_with("\"")) {
            if (!current_) throw NotMine();
            if (Obsolete != message_.Obsolete) throw NotMine();
            return AppendString(Text, *current_);
        }
        const size_t end = std::min(Text.find_first_of(" \t"), Text.size());
        const std::string_view keyword = Text.substr(0, end);
        const std::string_view rest = Text.substr(end);
        if (keyword == "msgctxt" || keyword == "msgid") {
            if (sawString_)
                Finish();
            else if (sawId_ || (keyword == "msgctxt" && message_.Context))
                throw NotMine();
            if (sawKeyword_ && Obsolete != message_.Obsolete) throw NotMine();
            message_.Obsolete = Obsolete;
            sawKeyword_ = true;
            if (keyword == "msgctxt") {
                if (message_.Context) throw NotMine();
                message_.Context.emplace();
                current_ = &*message_.Context;
            } else {
                sawId_ = true;
                message_.Line = Number;
                current_ = &message_.Id;
            }
            return AppendString(rest, *current_);
        }
        if (!sawId_ || Obsolete != message_.Obsolete) throw NotMine();
        if (keyword == "msgid_plural") {
            if (message_.PluralId || sawString_) throw NotMine();
            message_.PluralId.emplace();
            current_ = &*message_.PluralId;
            return AppendString(rest, *current_);
        }
        const bool plural = keyword.starts_with("msgstr[");
        if (keyword != "msgstr" && !plural) throw NotMine();
        if (plural != message_.PluralId.has_value()) throw NotMine();
        if (plural) {
            const std::string expected = "msgstr[" + std::to_string(message_.Strings.size()) + "]";
            if (keyword != expected) throw NotMine();
        } else if (!message_.Strings.empty()) {
            throw NotMine();
        }
        sawString_ = true;
        current_ = &message_.Strings.emplace_back();
        AppendString(rest, *current_);
    }

    void Finish() {
        if (!sawKeyword_) {
            if (!message_.Comments.empty() || !message_.ExtractedComments.empty() ||
                !message_.References.empty() || message_.Fuzzy || !message_.Formats.empty() ||
                message_.PreviousId || message_.PreviousContext)
                throw NotMine(); // comments without a message: the library's rules
            return;
        }
        if (!sawString_) throw NotMine();
        for (const std::string* text : {&message_.Id, &message_.Strings.front()})
            if (!ValidUtf8(*text)) throw NotMine();
        for (const std::string& text : message_.Strings)
            if (!ValidUtf8(text) || text.find('\0') != std::string::npos) throw NotMine();
        if (!ValidUtf8(message_.Comments) || !ValidUtf8(message_.ExtractedComments) ||
            (message_.Context && !ValidUtf8(*message_.Context)) ||
            (message_.PluralId && !ValidUtf8(*message_.PluralId)))
            throw NotMine();
        const bool header = message_.Id.empty() && !message_.Context && !message_.Obsolete;
        if (header) {
            if (file_.HasHeader || taken_ > 0) throw NotMine();
            if (message_.PluralId) throw NotMine();
            file_.HasHeader = true;
            file_.Header = message_.Strings.front();
            file_.HeaderComments = message_.Comments;
            CheckCharset(file_.Header);
        } else {
            // A repeated hash is a duplicate (or, once in ages, two texts
            // of one hash): the library decides, and names a duplicate.
            const std::hash<std::string> hash;
            const size_t context = message_.Context ? hash(*message_.Context) * 31 + 1 : 0;
            if (!message_.Obsolete &&
                !identities_.insert(hash(message_.Id) ^ (context * 0x9E3779B97F4A7C15ull)).second)
                throw NotMine();
            take_(std::move(message_));
            ++taken_;
        }
        message_ = TPoMessage();
        current_ = previous_ = nullptr;
        sawKeyword_ = sawId_ = sawString_ = false;
    }

    // Only UTF-8 is read here; the library converts other charsets.
    static void CheckCharset(std::string_view Header) {
        const size_t at = Header.find("charset=");
        if (at == std::string_view::npos) return;
        size_t end = at + 8;
        while (end < Header.size() && Header[end] != ';' && Header[end] != ' ' &&
               Header[end] != '\n')
            ++end;
        std::string charset(Header.substr(at + 8, end - at - 8));
        std::transform(charset.begin(), charset.end(), charset.begin(),
                       [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
        if (charset != "UTF-8" && charset != "CHARSET") throw NotMine();
    }

    std::string_view bytes_;
    const std::function<void(TPoMessage&&)>& take_;
    size_t taken_ = 0;
    std::unordered_set<std::string> formats_;
    std::unordered_set<size_t> identities_;
    TPoFile file_;
    TPoMessage message_;
    std::string* current_ = nullptr;
    std::string* previous_ = nullptr;
    bool sawKeyword_ = false, sawId_ = false, sawString_ = false;
};

} // namespace

std::optional<TPoFile> ParsePoFast(std::string_view Bytes,
                                   const std::function<void(TPoMessage&&)>& Take) {
    if (Bytes.find('\0') != std::string_view::npos || Bytes.starts_with("\xEF\xBB\xBF"))
        return std::nullopt;
    try {
        return PoParser(Bytes, Take).Parse();
    } catch (const NotMine&) {
        return std::nullopt;
    }
}

std::optional<TPoFile> ParsePoFast(std::string_view Bytes) {
    std::vector<TPoMessage> messages;
    std::optional<TPoFile> file = ParsePoFast(
        Bytes, [&messages](TPoMessage&& Message) { messages.push_back(std::move(Message)); });
    if (file) file->Messages = std::move(messages);
    return file;
}

} // namespace lex
