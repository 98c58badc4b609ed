#include "platform/MessageBox.h"

#include <cstdio>

namespace lex {
namespace {

TMessageBoxHook& InstalledHook() {
    static TMessageBoxHook hook;
    return hook;
}

} // namespace

TMessageBoxHook SetMessageBoxHook(TMessageBoxHook Hook) {
    TMessageBoxHook previous = std::move(InstalledHook());
    InstalledHook() = std::move(Hook);
    return previous;
}

int DefaultMessageBoxAnswer(unsigned Flags) {
    static const int buttons[][3] = {
        {IDOK, IDOK, IDOK},            // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},    // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},  // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},       // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},           // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL}, // MB_RETRYCANCEL
    };
    const unsigned kind = Flags & 0x0F;
    const unsigned button = (Flags >> 8) & 0x0F;
    if (kind > MB_RETRYCANCEL) return IDOK;
    return buttons[kind][button > 2 ? 0 : button];
}

int ShowMessageBox(TWindowHandle Owner, const std::string& Text, const std::string& Caption,
                   unsigned Flags) {
    if (const TMessageBoxHook& hook = InstalledHook()) return hook(Owner, Text, Caption, Flags);
    std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Text.c_str());
    return DefaultMessageBoxAnswer(Flags);
}

} // namespace lex
