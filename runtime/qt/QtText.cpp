#include "runtime/qt/QtText.h"

#include "platform/CodePage.h"

namespace lex {

QString ToQString(std::string_view Bytes, int CodePage) {
    const std::u16string text = DecodeText(Bytes, CodePage);
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

QString ToQString(std::string_view Bytes) {
    return ToQString(Bytes, ProcessCodePage());
}

std::string FromQString(const QString& Text, int CodePage) {
    return EncodeText(std::u16string_view(reinterpret_cast<const char16_t*>(Text.utf16()),
                                          static_cast<size_t>(Text.size())),
                      CodePage);
}

std::string FromQString(const QString& Text) {
    return FromQString(Text, ProcessCodePage());
}

} // namespace lex
