#include "checks/CheckText.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads accelerators, placeholders, line breaks and spaces in two texts made
// of the input (UTF-16 units, split at its middle) and compares them: any
// text must agree with itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    const std::u16string_view whole(text);
    const std::u16string_view source = whole.substr(0, whole.size() / 2);
    const std::u16string_view value = whole.substr(whole.size() / 2);
    for (const std::u16string_view each : {source, value}) {
        const lex::TAccelerators accelerators = lex::FindAccelerators(each);
        if (accelerators.Count < 0 || accelerators.Broken < 0) __builtin_trap();
        for (const lex::TPlaceholder& placeholder : lex::FindPlaceholders(each))
            if (placeholder.Text.empty() || placeholder.Argument < 0) __builtin_trap();
        if (lex::ComparePlaceholders(each, each, "key")) __builtin_trap();
        if (lex::CountLineBreaks(lex::WithoutEndLineBreaks(each)) > lex::CountLineBreaks(each))
            __builtin_trap();
        lex::CountDoubleSpaces(each);
    }
    lex::ComparePlaceholders(source, value, "key");
    return 0;
}
