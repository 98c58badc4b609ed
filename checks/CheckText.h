#pragma once

// What the checks read in one text: accelerators, placeholders, line breaks
// and spaces, each as translators' tools read them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lex {

// "&F" marks F when F is a letter or a digit; "&&" is an ampersand, and so
// are rich text's "&amp;", "&nbsp;", "&#39;". Any other "&" (before a
// blank, a bracket as in "(&)", or at the end) marks nothing and is counted
// as broken.
struct TAccelerators {
    int Count = 0;
    int Broken = 0;
};
TAccelerators FindAccelerators(std::u16string_view Text);

// One placeholder: the argument it takes and how it formats it. C printf
// ("%s", "%2$d", "%-5.2f"), Delphi's Format ("%0:s", "%1:d") and Qt's arg()
// markers ("%1", "%L2") are told apart by their syntax.
struct TPlaceholder {
    bool Qt = false;
    int Argument = 0;       // from 0; a Qt marker's own number
    std::string Conversion; // "d", "ls", "*d"; empty for Qt markers
    std::string Text;       // as written

    bool SameUse(const TPlaceholder& Other) const {
        return Qt == Other.Qt && Argument == Other.Argument && Conversion == Other.Conversion;
    }
};
std::vector<TPlaceholder> FindPlaceholders(std::u16string_view Text);

// What differs between the placeholders of Source and Value ("the value
// lacks %d"), or nothing. Arguments may stand in any order and be used more
// than once; each argument the source formats must be formatted the same way
// and the value may take no other. SourceName is "key" or "reference".
std::optional<std::string> ComparePlaceholders(std::u16string_view Source,
                                               std::u16string_view Value,
                                               std::string_view SourceName);

// "\r\n", "\n" and "\r" are one line break each.
int CountLineBreaks(std::u16string_view Text);
bool StartsWithLineBreak(std::u16string_view Text);
bool EndsWithLineBreak(std::u16string_view Text);
std::u16string_view WithoutEndLineBreaks(std::u16string_view Text);

// Runs of two or more spaces.
int CountDoubleSpaces(std::u16string_view Text);

} // namespace lex
