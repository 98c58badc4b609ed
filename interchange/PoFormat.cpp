#include "interchange/PoFormat.h"

#include "interchange/MemoryFile.h"
#include "interchange/PluralForms.h"
#include "interchange/PoReader.h"
#include "platform/Exceptions.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <gettext-po.h>
#include <memory>
#include <optional>
#include <unordered_map>

// The library keeps the partial catalogue of a file with syntax errors when
// it returns; that is its leak, not ours, so the sanitizers' leak checker is
// told to look away from it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEX_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(LEX_ASAN)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgettextpo\n";
}
#endif

namespace lex {
namespace {

constexpr std::string_view ParentPrefix = "parent key: \"";

// The library reports through plain functions without a context pointer;
// one read runs at a time on a thread, so the thread holds the collector.
struct PoErrors {
    std::string Message;
    size_t Line = 0;
};
thread_local PoErrors* currentErrors = nullptr;

void Record(int Severity, size_t Line, const char* Text) {
    if (Severity == PO_SEVERITY_WARNING || !currentErrors) return;
    if (currentErrors->Message.empty()) {
        currentErrors->Message = Text ? Text : "syntax error";
        while (!currentErrors->Message.empty() && currentErrors->Message.back() == '\n')
            currentErrors->Message.pop_back();
        currentErrors->Line = Line == static_cast<size_t>(-1) ? 0 : Line;
    }
    // A fatal error must not return to the library.
    if (Severity == PO_SEVERITY_FATAL_ERROR)
        throw EParserError(FormatText(
            SParserError, {currentErrors->Message, std::to_string(currentErrors->Line)}));
}

void XError(int Severity, po_message_t, const char*, size_t Line, size_t, int, const char* Text) {
    Record(Severity, Line, Text);
}

void XError2(int Severity, po_message_t, const char*, size_t Line, size_t, int, const char* Text,
             po_message_t, const char*, size_t, size_t, int, const char*) {
    Record(Severity, Line, Text);
}

const po_xerror_handler Handler = {XError, XError2};

struct PoFileCloser {
    void operator()(po_file_t File) const { po_file_free(File); }
};
using PoFile = std::unique_ptr<std::remove_pointer_t<po_file_t>, PoFileCloser>;

struct IteratorCloser {
    void operator()(po_message_iterator_t Iterator) const { po_message_iterator_free(Iterator); }
};
using PoIterator = std::unique_ptr<std::remove_pointer_t<po_message_iterator_t>, IteratorCloser>;

struct FreeDeleter {
    void operator()(char* Text) const { free(Text); }
};

[[noreturn]] void ThrowAtLine(const std::string& Message, int Line) {
    throw EParserError(FormatText(SParserError, {Message, std::to_string(Line)}));
}

// The line of every message's msgid in file order, obsolete ones included,
// as the library delivers the messages; it does not tell them itself.
std::vector<int> MessageLines(std::string_view Bytes) {
    std::vector<int> lines;
    int line = 1;
    for (size_t start = 0; start < Bytes.size(); ++line) {
        const size_t end = std::min(Bytes.find('\n', start), Bytes.size());
        std::string_view text = Bytes.substr(start, end - start);
        start = end + 1;
        const auto skipBlanks = [&text] {
            while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
                text.remove_prefix(1);
        };
        skipBlanks();
        if (text.starts_with("#~")) {
            text.remove_prefix(2);
            skipBlanks();
        }
        if (text.starts_with("msgid") && text.size() > 5 && (text[5] == ' ' || text[5] == '\t'))
            lines.push_back(line);
    }
    return lines;
}

// "charset=X" of the header's Content-Type; empty when none.
std::string HeaderCharset(const char* Header) {
    if (!Header) return {};
    std::unique_ptr<char, FreeDeleter> type(po_header_field(Header, "Content-Type"));
    if (!type) return {};
    const std::string text(type.get());
    const size_t at = text.find("charset=");
    if (at == std::string::npos) return {};
    const size_t begin = at + 8;
    size_t end = begin;
    while (end < text.size() && text[end] != ';' && text[end] != ' ')
        ++end;
    return text.substr(begin, end - begin);
}

// A locale name as a header holds it: letters, digits and "_-.@" alone, so
// that no value can break the header it goes into.
std::string LocaleText(std::string_view Text) {
    std::string name;
    for (const char c : Text)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
            c == '@')
            name += c;
    return name;
}

std::string HeaderField(const char* Header, const char* Field) {
    if (!Header) return {};
    std::unique_ptr<char, FreeDeleter> value(po_header_field(Header, Field));
    return value ? std::string(value.get()) : std::string();
}

class TextDecoder {
public:
    explicit TextDecoder(const std::string& Charset) {
        // "CHARSET" is the placeholder of an untouched template.
        const bool utf8 = Charset.empty() || Charset == "CHARSET";
        decoder_ = QStringDecoder(utf8 ? "UTF-8" : Charset.c_str());
        if (!decoder_.isValid()) ThrowAtLine("unknown charset \"" + Charset + "\"", 1);
    }
    std::u16string operator()(const char* Text, int Line) {
        if (!Text) return {};
        decoder_.resetState();
        const QString text = decoder_.decode(QByteArrayView(Text));
        if (decoder_.hasError()) ThrowAtLine("text not valid in the file's charset", Line);
        return text.toStdU16String();
    }

private:
    QStringDecoder decoder_;
};

// 'parent key: "..."' with the escapes of PO strings, so any key fits one line.
int HexDigit(char16_t C) {
    if (C >= u'0' && C <= u'9') return C - u'0';
    if (C >= u'a' && C <= u'f') return C - u'a' + 10;
    if (C >= u'A' && C <= u'F') return C - u'A' + 10;
    return -1;
}

std::optional<std::u16string> ParentKeyOf(const std::u16string& Comments) {
    const std::u16string prefix(ParentPrefix.begin(), ParentPrefix.end());
    size_t at = 0;
    while (Comments.compare(at, prefix.size(), prefix) != 0) {
        at = Comments.find(u'\n', at);
        if (at == std::u16string::npos) return std::nullopt;
        ++at;
    }
    std::u16string key;
    for (size_t i = at + prefix.size(); i < Comments.size() && Comments[i] != u'"'; ++i) {
        if (Comments[i] != u'\\' || i + 1 == Comments.size()) {
            key += Comments[i];
            continue;
        }
        const char16_t escaped = Comments[++i];
        const int high = i + 2 < Comments.size() ? HexDigit(Comments[i + 1]) : -1;
        const int low = i + 2 < Comments.size() ? HexDigit(Comments[i + 2]) : -1;
        if (escaped == u'n') {
            key += u'\n';
        } else if (escaped == u'r') {
            key += u'\r';
        } else if (escaped == u't') {
            key += u'\t';
        } else if (escaped == u'x' && high >= 0 && low >= 0) {
            key += static_cast<char16_t>(high * 16 + low);
            i += 2;
        } else {
            key += escaped;
        }
    }
    return key;
}

std::string EscapeParentKey(const std::u16string& Key) {
    static const char hex[] = "0123456789abcdef";
    std::u16string text;
    for (const char16_t c : Key) {
        if (c == u'\\' || c == u'"') {
            text += u'\\';
            text += c;
        } else if (c == u'\n') {
            text += u"\\n";
        } else if (c == u'\r') {
            text += u"\\r";
        } else if (c == u'\t') {
            text += u"\\t";
        } else if (c < 0x20) {
            text += u"\\x";
            text += static_cast<char16_t>(hex[c >> 4]);
            text += static_cast<char16_t>(hex[c & 0xF]);
        } else {
            text += c;
        }
    }
    return std::string(ParentPrefix) + QString::fromStdU16String(text).toStdString() + '"';
}

// The parent key line of our own extracted comments taken out of them.
std::u16string WithoutParentKey(const std::u16string& Comments) {
    const std::u16string prefix(ParentPrefix.begin(), ParentPrefix.end());
    std::u16string rest;
    for (size_t start = 0; start < Comments.size();) {
        const size_t end = std::min(Comments.find(u'\n', start), Comments.size());
        if (Comments.compare(start, prefix.size(), prefix) != 0)
            rest.append(Comments, start, end + 1 - start);
        start = end + 1;
    }
    while (!rest.empty() && rest.back() == u'\n')
        rest.pop_back();
    return rest;
}

std::u16string TrimEnd(std::u16string Text) {
    while (!Text.empty() && Text.back() == u'\n')
        Text.pop_back();
    return Text;
}

// What the library holds of a message, as our own reader gives it.
TPoMessage FromLibrary(po_message_t Message, int Line) {
    const auto optional = [](const char* Text) {
        return Text ? std::optional<std::string>(Text) : std::nullopt;
    };
    TPoMessage message;
    message.Line = Line;
    message.Id = po_message_msgid(Message);
    message.Context = optional(po_message_msgctxt(Message));
    message.PluralId = optional(po_message_msgid_plural(Message));
    if (message.PluralId) {
        for (int form = 0; const char* text = po_message_msgstr_plural(Message, form); ++form)
            message.Strings.emplace_back(text);
    } else {
        message.Strings.emplace_back(po_message_msgstr(Message));
    }
    message.Obsolete = po_message_is_obsolete(Message);
    message.Fuzzy = po_message_is_fuzzy(Message);
    message.Comments = po_message_comments(Message);
    message.ExtractedComments = po_message_extracted_comments(Message);
    for (const char* const* format = po_format_list(); *format; ++format)
        if (po_message_is_format(Message, *format)) message.Formats.emplace_back(*format);
    for (int i = 0; const po_filepos_t position = po_message_filepos(Message, i); ++i)
        message.References.emplace_back(po_filepos_file(position), po_filepos_start_line(position));
    message.PreviousId = optional(po_message_prev_msgid(Message));
    message.PreviousContext = optional(po_message_prev_msgctxt(Message));
    message.PreviousPluralId = optional(po_message_prev_msgid_plural(Message));
    return message;
}

template <typename Decoder>
TTranslationUnit UnitOf(const TPoMessage& Message, Decoder& Decode) {
    const int line = Message.Line;
    const auto decode = [&](const std::optional<std::string>& Text) {
        return Text ? Decode(Text->c_str(), line) : std::u16string();
    };
    TTranslationUnit unit;
    unit.Line = line;
    unit.Key = Decode(Message.Id.c_str(), line);
    unit.Plural = Message.PluralId.has_value();
    unit.PluralKey = decode(Message.PluralId);
    for (const std::string& text : Message.Strings)
        unit.Values.push_back(Decode(text.c_str(), line));
    if (Message.Obsolete) {
        unit.State = TReviewState::Obsolete;
        unit.StateName = "obsolete";
    } else if (Message.Fuzzy) {
        unit.State = TReviewState::Unfinished;
        unit.StateName = "fuzzy";
    }
    unit.Context = decode(Message.Context);
    const std::u16string extracted = Decode(Message.ExtractedComments.c_str(), line);
    // Our own files name the parent where it is not the context.
    const std::optional<std::u16string> parentKey = ParentKeyOf(extracted);
    unit.ParentKey = parentKey ? *parentKey : unit.Context;
    if (parentKey) unit.Context.clear();
    unit.ExtractedComments = WithoutParentKey(extracted);
    unit.Comments = TrimEnd(Decode(Message.Comments.c_str(), line));
    unit.Flags = Message.Formats;
    for (const auto& [file, at] : Message.References) {
        std::u16string reference = Decode(file.c_str(), line);
        if (at != static_cast<size_t>(-1))
            reference += u':' + QString::number(static_cast<qulonglong>(at)).toStdU16String();
        unit.References.push_back(std::move(reference));
    }
    unit.PreviousKey = decode(Message.PreviousId);
    unit.PreviousContext = decode(Message.PreviousContext);
    unit.PreviousPluralKey = decode(Message.PreviousPluralId);
    return unit;
}

// Text our reader has checked to be UTF-8.
struct Utf8Decoder {
    std::u16string operator()(const char* Text, int) const {
        return QString::fromUtf8(Text).toStdU16String();
    }
};

// UTF-8 for the library, which takes C strings: a NUL would cut the text.
std::string Utf8(const std::u16string& Text, const std::u16string& Key) {
    if (Text.find(u'\0') != std::u16string::npos)
        throw EConvertError("\"" + QString::fromStdU16String(Key).toStdString() +
                            "\": a PO file cannot hold a NUL character");
    return QString::fromStdU16String(Text).toStdString();
}

// The header entry: a file's own with what we write set (its language, our
// charset, plural forms where it has none), or a new one.
std::string HeaderText(const TTranslationCatalog& Catalog, bool Plural) {
    if (Catalog.Header.empty()) {
        std::string text = "Project-Id-Version: \n"
                           "PO-Revision-Date: \n"
                           "Last-Translator: \n"
                           "Language-Team: \n"
                           "Language: " +
                           LocaleText(Catalog.Language) +
                           "\n"
                           "MIME-Version: 1.0\n"
                           "Content-Type: text/plain; charset=UTF-8\n"
                           "Content-Transfer-Encoding: 8bit\n";
        if (Plural) text += "Plural-Forms: " + PluralFormsOf(Catalog.Language) + "\n";
        return text + "X-Generator: Lex Manager\n";
    }
    std::string text = Utf8(Catalog.Header, {});
    const auto set = [&text](const char* Field, const std::string& Value) {
        std::unique_ptr<char, FreeDeleter> changed(
            po_header_set_field(text.c_str(), Field, Value.c_str()));
        if (changed) text = changed.get();
    };
    // The file's own spelling stays where it already says UTF-8.
    const QString charset = QString::fromStdString(HeaderCharset(text.c_str()));
    if (charset.compare(u"UTF-8", Qt::CaseInsensitive) != 0)
        set("Content-Type", "text/plain; charset=UTF-8");
    if (!Catalog.Language.empty()) set("Language", LocaleText(Catalog.Language));
    if (Plural && HeaderField(text.c_str(), "Plural-Forms").empty())
        set("Plural-Forms", PluralFormsOf(Catalog.Language));
    return text;
}

// The context an entry is written with: its own, or a number where gettext
// would otherwise take two entries for one (or an entry for the header).
std::optional<std::string> WrittenContext(const std::string& Key, const std::string& Context,
                                          std::unordered_map<std::string, int>& Seen) {
    const int occurrence = ++Seen[Context + '\x04' + Key];
    if (!Context.empty() && occurrence == 1) return Context;
    if ((Key.empty() && Context.empty()) || occurrence > 1)
        return Context + std::to_string(occurrence);
    return std::nullopt;
}

po_message_t WriteMessage(const TTranslationUnit& Unit, std::unordered_map<std::string, int>& Seen,
                          int PluralCount) {
    const std::string key = Utf8(Unit.Key, Unit.Key);
    const std::string context = Utf8(Unit.Context, Unit.Key);
    const po_message_t message = po_message_create();
    const std::optional<std::string> written = WrittenContext(key, context, Seen);
    if (written) po_message_set_msgctxt(message, written->c_str());
    po_message_set_msgid(message, key.c_str());
    if (Unit.Plural) {
        const std::u16string& pluralKey = Unit.PluralKey.empty() ? Unit.Key : Unit.PluralKey;
        po_message_set_msgid_plural(message, Utf8(pluralKey, Unit.Key).c_str());
        const int forms = std::max(PluralCount, static_cast<int>(Unit.Values.size()));
        for (int form = 0; form < forms; ++form) {
            const size_t at = static_cast<size_t>(form);
            const std::string value =
                at < Unit.Values.size() ? Utf8(Unit.Values[at], Unit.Key) : "";
            po_message_set_msgstr_plural(message, form, value.c_str());
        }
    } else {
        const std::string value = Unit.Values.empty() ? "" : Utf8(Unit.Values[0], Unit.Key);
        po_message_set_msgstr(message, value.c_str());
    }
    std::string extracted = Utf8(Unit.ExtractedComments, Unit.Key);
    if (Utf8(Unit.ParentKey, Unit.Key) != written.value_or(""))
        extracted += (extracted.empty() ? "" : "\n") + EscapeParentKey(Unit.ParentKey);
    if (!extracted.empty()) po_message_set_extracted_comments(message, extracted.c_str());
    if (!Unit.Comments.empty())
        po_message_set_comments(message, Utf8(Unit.Comments, Unit.Key).c_str());
    for (const std::string& flag : Unit.Flags)
        po_message_set_format(message, flag.c_str(), 1);
    for (const std::u16string& reference : Unit.References) {
        const std::string text = Utf8(reference, Unit.Key);
        const size_t colon = text.rfind(':');
        const bool numbered = colon != std::string::npos && colon + 1 < text.size() &&
                              text.find_first_not_of("0123456789", colon + 1) == std::string::npos;
        po_message_add_filepos(message, (numbered ? text.substr(0, colon) : text).c_str(),
                               numbered ? std::stoul(text.substr(colon + 1)) : size_t(-1));
    }
    if (!Unit.PreviousKey.empty())
        po_message_set_prev_msgid(message, Utf8(Unit.PreviousKey, Unit.Key).c_str());
    if (!Unit.PreviousContext.empty())
        po_message_set_prev_msgctxt(message, Utf8(Unit.PreviousContext, Unit.Key).c_str());
    if (!Unit.PreviousPluralKey.empty())
        po_message_set_prev_msgid_plural(message, Utf8(Unit.PreviousPluralKey, Unit.Key).c_str());
    po_message_set_fuzzy(message, Unit.State == TReviewState::Unfinished);
    po_message_set_obsolete(message, Unit.State == TReviewState::Obsolete);
    return message;
}

// A PO string: escaped, and split after each line break inside it as
// msgcat writes such texts.
void AppendPoString(std::string& Out, std::string_view Prefix, std::string_view Keyword,
                    std::string_view Text) {
    Out.append(Prefix).append(Keyword).append(" ");
    const size_t inner = Text.find('\n');
    const bool split = inner != std::string_view::npos && inner + 1 < Text.size();
    if (split) Out.append("\"\"\n").append(Prefix);
    Out += '"';
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        switch (c) {
        case '\\':
            Out += "\\\\";
            break;
        case '"':
            Out += "\\\"";
            break;
        case '\t':
            Out += "\\t";
            break;
        case '\r':
            Out += "\\r";
            break;
        case '\a':
            Out += "\\a";
            break;
        case '\b':
            Out += "\\b";
            break;
        case '\f':
            Out += "\\f";
            break;
        case '\v':
            Out += "\\v";
            break;
        case '\n':
            Out += "\\n";
            if (split && i + 1 < Text.size()) Out.append("\"\n").append(Prefix).append("\"");
            break;
        default:
            Out += c;
        }
    }
    Out += "\"\n";
}

void AppendCommentLines(std::string& Out, std::string_view Mark, const std::string& Text) {
    if (Text.empty()) return;
    for (size_t start = 0; start <= Text.size();) {
        const size_t end = std::min(Text.find('\n', start), Text.size());
        const std::string_view line = std::string_view(Text).substr(start, end - start);
        Out.append(Mark);
        if (!line.empty()) Out.append(" ").append(line);
        Out += '\n';
        start = end + 1;
    }
}

void AppendComments(std::string& Out, const TTranslationUnit& Unit,
                    const std::optional<std::string>& Context) {
    std::string extracted = Utf8(Unit.ExtractedComments, Unit.Key);
    if (Utf8(Unit.ParentKey, Unit.Key) != Context.value_or(""))
        extracted += (extracted.empty() ? "" : "\n") + EscapeParentKey(Unit.ParentKey);
    AppendCommentLines(Out, "#", Utf8(Unit.Comments, Unit.Key));
    AppendCommentLines(Out, "#.", extracted);
    if (!Unit.References.empty()) {
        Out += "#:";
        for (const std::u16string& reference : Unit.References)
            Out.append(" ").append(Utf8(reference, Unit.Key));
        Out += '\n';
    }
    std::string flags = Unit.State == TReviewState::Unfinished ? "fuzzy" : "";
    for (const std::string& flag : Unit.Flags)
        flags.append(flags.empty() ? "" : ", ").append(flag);
    if (!flags.empty()) Out.append("#, ").append(flags).append("\n");
    const std::string_view previous = Unit.State == TReviewState::Obsolete ? "#~| " : "#| ";
    if (!Unit.PreviousContext.empty())
        AppendPoString(Out, previous, "msgctxt", Utf8(Unit.PreviousContext, Unit.Key));
    if (!Unit.PreviousKey.empty())
        AppendPoString(Out, previous, "msgid", Utf8(Unit.PreviousKey, Unit.Key));
    if (!Unit.PreviousPluralKey.empty())
        AppendPoString(Out, previous, "msgid_plural", Utf8(Unit.PreviousPluralKey, Unit.Key));
}

// One entry, in the order gettext writes its parts.
void AppendMessage(std::string& Out, const TTranslationUnit& Unit,
                   std::unordered_map<std::string, int>& Seen, int PluralCount) {
    const std::string key = Utf8(Unit.Key, Unit.Key);
    const std::optional<std::string> context =
        WrittenContext(key, Utf8(Unit.Context, Unit.Key), Seen);
    AppendComments(Out, Unit, context);
    const std::string_view prefix = Unit.State == TReviewState::Obsolete ? "#~ " : "";
    if (context) AppendPoString(Out, prefix, "msgctxt", *context);
    AppendPoString(Out, prefix, "msgid", key);
    if (!Unit.Plural) {
        AppendPoString(Out, prefix, "msgstr",
                       Unit.Values.empty() ? "" : Utf8(Unit.Values[0], Unit.Key));
        return;
    }
    const std::u16string& pluralKey = Unit.PluralKey.empty() ? Unit.Key : Unit.PluralKey;
    AppendPoString(Out, prefix, "msgid_plural", Utf8(pluralKey, Unit.Key));
    const size_t forms = std::max(static_cast<size_t>(PluralCount), Unit.Values.size());
    for (size_t form = 0; form < forms; ++form)
        AppendPoString(Out, prefix, "msgstr[" + std::to_string(form) + "]",
                       form < Unit.Values.size() ? Utf8(Unit.Values[form], Unit.Key) : "");
}

} // namespace

TTranslationCatalog ReadPoWithLibrary(std::string_view Bytes) {
    const TMemoryFile file(Bytes);
    PoErrors errors;
    currentErrors = &errors;
    PoFile po;
    try {
        po.reset(po_file_read(file.Path().c_str(), &Handler));
    } catch (...) {
        currentErrors = nullptr;
        throw;
    }
    currentErrors = nullptr;
    if (!errors.Message.empty()) ThrowAtLine(errors.Message, static_cast<int>(errors.Line));
    if (!po) throw EReadError("Cannot read the PO file");

    const std::vector<int> lines = MessageLines(Bytes);
    TTranslationCatalog catalog;
    size_t index = 0;
    for (const char* const* domain = po_file_domains(po.get()); *domain; ++domain) {
        const char* header = po_file_domain_header(po.get(), *domain);
        TextDecoder decode(HeaderCharset(header));
        if (catalog.Language.empty())
            catalog.Language = LocaleText(HeaderField(header, "Language"));
        const PoIterator messages(po_message_iterator(po.get(), *domain));
        while (const po_message_t message = po_next_message(messages.get())) {
            const int line = index < lines.size() ? lines[index] : 0;
            ++index;
            if (*po_message_msgid(message) == '\0' && !po_message_msgctxt(message) &&
                !po_message_is_obsolete(message)) {
                if (catalog.Header.empty()) {
                    catalog.Header = decode(po_message_msgstr(message), line);
                    catalog.HeaderComments = TrimEnd(decode(po_message_comments(message), line));
                }
                continue;
            }
            catalog.Units.push_back(UnitOf(FromLibrary(message, line), decode));
        }
    }
    return catalog;
}

TTranslationCatalog ReadPo(std::string_view Bytes) {
    // Each message becomes an entry as it is read, and is gone after.
    TTranslationCatalog catalog;
    catalog.Units.reserve(Bytes.size() / 100); // most messages take more, so little moving
    Utf8Decoder decode;
    const std::optional<TPoFile> file = ParsePoFast(
        Bytes, [&](TPoMessage&& Message) { catalog.Units.push_back(UnitOf(Message, decode)); });
    if (!file) return ReadPoWithLibrary(Bytes);
    if (file->HasHeader) {
        catalog.Language = LocaleText(HeaderField(file->Header.c_str(), "Language"));
        catalog.Header = decode(file->Header.c_str(), 0);
        catalog.HeaderComments = TrimEnd(decode(file->HeaderComments.c_str(), 0));
    }
    return catalog;
}

std::string WritePoWithLibrary(const TTranslationCatalog& Catalog) {
    const PoFile po(po_file_create());
    {
        const PoIterator messages(po_message_iterator(po.get(), nullptr));
        const bool plural = std::any_of(Catalog.Units.begin(), Catalog.Units.end(),
                                        [](const TTranslationUnit& U) { return U.Plural; });
        const std::string headerText = HeaderText(Catalog, plural);
        const std::string pluralForms = HeaderField(headerText.c_str(), "Plural-Forms");
        const po_message_t header = po_message_create();
        po_message_set_msgid(header, "");
        if (!Catalog.HeaderComments.empty())
            po_message_set_comments(header, Utf8(Catalog.HeaderComments, {}).c_str());
        po_message_set_msgstr(header, headerText.c_str());
        po_message_insert(messages.get(), header);

        // gettext tells entries apart by context and msgid, and the empty
        // msgid without context is the header's; a numbered context keeps
        // such keys apart.
        std::unordered_map<std::string, int> seen;
        for (const TTranslationUnit& unit : Catalog.Units)
            po_message_insert(messages.get(),
                              WriteMessage(unit, seen, plural ? PluralCount(pluralForms) : 1));
    }
    const TMemoryFile file;
    PoErrors errors;
    currentErrors = &errors;
    try {
        po_file_write(po.get(), file.Path().c_str(), &Handler);
    } catch (...) {
        currentErrors = nullptr;
        throw;
    }
    currentErrors = nullptr;
    if (!errors.Message.empty()) throw EWriteError("Cannot write the PO file: " + errors.Message);
    return file.Contents();
}

std::string WritePo(const TTranslationCatalog& Catalog) {
    const bool plural = std::any_of(Catalog.Units.begin(), Catalog.Units.end(),
                                    [](const TTranslationUnit& U) { return U.Plural; });
    const std::string header = HeaderText(Catalog, plural);
    const int pluralCount = plural ? PluralCount(HeaderField(header.c_str(), "Plural-Forms")) : 1;
    std::string out;
    out.reserve(Catalog.Units.size() * 64);
    AppendCommentLines(out, "#", Utf8(Catalog.HeaderComments, {}));
    out += "msgid \"\"\n";
    AppendPoString(out, "", "msgstr", header);
    std::unordered_map<std::string, int> seen;
    seen.reserve(Catalog.Units.size());
    for (const TTranslationUnit& unit : Catalog.Units) {
        out += '\n';
        AppendMessage(out, unit, seen, pluralCount);
    }
    return out;
}

} // namespace lex
