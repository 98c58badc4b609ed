#include "platform/Exceptions.h"

namespace lex {

std::string FormatText(std::string_view Pattern, std::span<const std::string_view> Args) {
    std::string result;
    result.reserve(Pattern.size() + 32);
    size_t next = 0;
    for (size_t i = 0; i < Pattern.size(); ++i) {
        const char c = Pattern[i];
        if (c != '%' || i + 1 == Pattern.size()) {
            result += c;
            continue;
        }
        const char kind = Pattern[++i];
        if (kind == '%') {
            result += '%';
        } else if (kind == 's' || kind == 'd') {
            if (next == Args.size())
                throw EConvertError("Format '" + std::string(Pattern) +
                                    "' invalid or incompatible with argument");
            result += Args[next++];
        } else {
            result += '%';
            result += kind;
        }
    }
    return result;
}

} // namespace lex
