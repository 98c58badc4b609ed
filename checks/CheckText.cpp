#include "checks/CheckText.h"

#include <algorithm>
#include <unicode/uchar.h>

namespace lex {
namespace {

constexpr size_t None = std::u16string_view::npos;

bool IsDigit(char16_t C) {
    return C >= u'0' && C <= u'9';
}

bool IsLineBreak(char16_t C) {
    return C == u'\n' || C == u'\r';
}

// Placeholders are ASCII by their syntax.
std::string Ascii(std::u16string_view Text) {
    std::string out;
    for (const char16_t c : Text)
        out += static_cast<char>(c);
    return out;
}

// A width or a precision: digits, or "*" taking an argument of its own.
void SkipWidth(std::u16string_view Text, size_t& I, std::string& Stars) {
    if (I < Text.size() && Text[I] == u'*') {
        Stars += '*';
        ++I;
        return;
    }
    while (I < Text.size() && IsDigit(Text[I]))
        ++I;
}

// A C conversion from I on: flags, width, precision, length and the letter,
// as "ld" (with "*" before for each argument width and precision take).
// The blank flag is left out, so "100% done" holds no "% d".
std::optional<std::string> ReadPrintfSpec(std::u16string_view Text, size_t I, size_t& End) {
    while (I < Text.size() && std::u16string_view(u"-+#0'").find(Text[I]) != None)
        ++I;
    std::string conversion;
    SkipWidth(Text, I, conversion);
    if (I < Text.size() && Text[I] == u'.') SkipWidth(Text, ++I, conversion);
    for (int n = 0;
         n < 2 && I < Text.size() && std::u16string_view(u"hlLqjzt").find(Text[I]) != None; ++n)
        conversion += static_cast<char>(Text[I++]);
    if (I >= Text.size() || std::u16string_view(u"diouxXeEfFgGaAcCsSpnm").find(Text[I]) == None)
        return std::nullopt;
    char letter = static_cast<char>(Text[I]);
    if (letter == 'i') letter = 'd'; // the same conversion
    if (std::string_view("XEFGA").find(letter) != std::string_view::npos) letter += 'a' - 'A';
    End = I + 1;
    return conversion + letter;
}

// Delphi's Format after "%n:": ["-"] [width] ["." precision] and a letter
// in either case.
std::optional<std::string> ReadDelphiSpec(std::u16string_view Text, size_t I, size_t& End) {
    if (I < Text.size() && Text[I] == u'-') ++I;
    std::string conversion;
    SkipWidth(Text, I, conversion);
    if (I < Text.size() && Text[I] == u'.') SkipWidth(Text, ++I, conversion);
    if (I >= Text.size() || Text[I] > 0x7F) return std::nullopt;
    const char letter = static_cast<char>(Text[I] | 0x20);
    if (std::string_view("deufgnmpsx").find(letter) == std::string_view::npos) return std::nullopt;
    End = I + 1;
    return conversion + letter;
}

int ReadNumber(std::u16string_view Text, size_t& I) {
    int number = 0;
    for (; I < Text.size() && IsDigit(Text[I]); ++I)
        number = std::min(number * 10 + (Text[I] - u'0'), 1'000'000);
    return number;
}

// Qt's "%1" to "%99" (and "%L1") from Digits, the first digit.
bool ReadQtMarker(std::u16string_view Text, size_t Digits, TPlaceholder& Found, size_t& End) {
    int number = Text[Digits] - u'0';
    End = Digits + 1;
    if (End < Text.size() && IsDigit(Text[End])) number = number * 10 + (Text[End++] - u'0');
    if (number == 0) return false;
    Found.Qt = true;
    Found.Argument = number;
    return true;
}

// The placeholder starting at the "%" at I with a digit after it.
bool ReadNumbered(std::u16string_view Text, size_t I, int Next, TPlaceholder& Found, size_t& End) {
    size_t after = I + 1;
    const int number = ReadNumber(Text, after);
    std::optional<std::string> conversion;
    if (after < Text.size() && Text[after] == u'$' && number > 0) {
        conversion = ReadPrintfSpec(Text, after + 1, End);
        Found.Argument = number - 1;
    } else if (after < Text.size() && Text[after] == u':') {
        conversion = ReadDelphiSpec(Text, after + 1, End);
        Found.Argument = number;
    }
    if (!conversion) {
        // A width, as "%10s"; else Qt's marker.
        conversion = ReadPrintfSpec(Text, I + 1, End);
        if (!conversion) return ReadQtMarker(Text, I + 1, Found, End);
        Found.Argument =
            Next + static_cast<int>(std::count(conversion->begin(), conversion->end(), '*'));
    }
    Found.Conversion = std::move(*conversion);
    return true;
}

// "&nbsp;", "&#39;": rich text's character references, no accelerators.
size_t EntityLength(std::u16string_view Text) {
    size_t end = Text.size() > 1 && Text[1] == u'#' ? 2 : 1;
    const size_t first = end;
    while (end < Text.size() && end < first + 8 && Text[end] < 0x80 && u_isalnum(Text[end]))
        ++end;
    return end > first && end < Text.size() && Text[end] == u';' ? end + 1 : 0;
}

} // namespace

TAccelerators FindAccelerators(std::u16string_view Text) {
    TAccelerators found;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != u'&') continue;
        if (i + 1 < Text.size() && Text[i + 1] == u'&') {
            ++i;
            continue;
        }
        if (const size_t entity = EntityLength(Text.substr(i))) {
            i += entity - 1;
            continue;
        }
        if (i + 1 < Text.size() && u_isalnum(Text[i + 1]))
            ++found.Count;
        else
            ++found.Broken;
    }
    return found;
}

std::vector<TPlaceholder> FindPlaceholders(std::u16string_view Text) {
    std::vector<TPlaceholder> found;
    int next = 0; // the argument an unnumbered conversion takes
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != u'%') continue;
        if (i + 1 < Text.size() && Text[i + 1] == u'%') {
            ++i;
            continue;
        }
        TPlaceholder placeholder;
        size_t end = 0;
        bool read = false;
        if (i + 1 < Text.size() && IsDigit(Text[i + 1])) {
            read = ReadNumbered(Text, i, next, placeholder, end);
        } else if (i + 2 < Text.size() && Text[i + 1] == u'L' && IsDigit(Text[i + 2])) {
            read = ReadQtMarker(Text, i + 2, placeholder, end);
        } else if (std::optional<std::string> conversion = ReadPrintfSpec(Text, i + 1, end)) {
            placeholder.Argument =
                next + static_cast<int>(std::count(conversion->begin(), conversion->end(), '*'));
            placeholder.Conversion = std::move(*conversion);
            read = true;
        }
        if (!read) continue;
        if (!placeholder.Qt) next = placeholder.Argument + 1;
        placeholder.Text = Ascii(Text.substr(i, end - i));
        found.push_back(std::move(placeholder));
        i = end - 1;
    }
    return found;
}

std::optional<std::string> ComparePlaceholders(std::u16string_view Source,
                                               std::u16string_view Value,
                                               std::string_view SourceName) {
    const std::vector<TPlaceholder> source = FindPlaceholders(Source);
    const std::vector<TPlaceholder> value = FindPlaceholders(Value);
    const auto holds = [](const std::vector<TPlaceholder>& In, const TPlaceholder& P) {
        return std::any_of(In.begin(), In.end(),
                           [&P](const TPlaceholder& Q) { return Q.SameUse(P); });
    };
    const std::string sourceName(SourceName);
    for (const TPlaceholder& p : source) {
        if (holds(value, p)) continue;
        for (const TPlaceholder& q : value)
            if (q.Qt == p.Qt && q.Argument == p.Argument)
                return "the value has " + q.Text + " where the " + sourceName + " has " + p.Text;
        return "the value lacks the " + sourceName + "'s " + p.Text;
    }
    for (const TPlaceholder& q : value)
        if (!holds(source, q))
            return "the value has " + q.Text + ", which the " + sourceName + " lacks";
    return std::nullopt;
}

int CountLineBreaks(std::u16string_view Text) {
    int count = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (!IsLineBreak(Text[i])) continue;
        ++count;
        if (Text[i] == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') ++i;
    }
    return count;
}

bool StartsWithLineBreak(std::u16string_view Text) {
    return !Text.empty() && IsLineBreak(Text.front());
}

bool EndsWithLineBreak(std::u16string_view Text) {
    return !Text.empty() && IsLineBreak(Text.back());
}

std::u16string_view WithoutEndLineBreaks(std::u16string_view Text) {
    while (StartsWithLineBreak(Text))
        Text.remove_prefix(1);
    while (EndsWithLineBreak(Text))
        Text.remove_suffix(1);
    return Text;
}

int CountDoubleSpaces(std::u16string_view Text) {
    int count = 0;
    for (size_t i = 0; i + 1 < Text.size(); ++i) {
        if (Text[i] != u' ' || Text[i + 1] != u' ') continue;
        ++count;
        while (i + 1 < Text.size() && Text[i + 1] == u' ')
            ++i;
    }
    return count;
}

} // namespace lex
