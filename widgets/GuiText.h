#pragma once

#include <QString>
#include <string>
#include <string_view>

class QWidget;

namespace lex {

// The interface language of the tool's own texts. The application's data
// module is one and installs itself while it exists; the dialogs below the
// program reach it only through this.
class TGuiLanguage {
public:
    // Text in the interface language, or Text itself when there is none.
    virtual std::string TranslateGUI(std::string_view Text) = 0;
    virtual const std::string& CodePage() const = 0;
    virtual const std::string& SeqNo() const = 0;

protected:
    ~TGuiLanguage() = default;
};

// Installs Language (null for none) and returns the one installed before.
TGuiLanguage* SetGuiLanguage(TGuiLanguage* Language);

// An interface text in the interface language: the installed language's
// translation decoded with its code page, or the text itself while none is
// installed (tests, early start-up).
QString TranslateGUIText(std::string_view Text);

// A file name as the user reads it. Names are bytes of the file system and
// decode with its encoding, never with the interface code page.
QString FileNameText(std::string_view FileName);

// Text as bytes of a message box, which reads them in the interface code
// page; a character that code page cannot hold shows as '?'.
std::string MessageBoxBytes(const QString& Text);

// The tool's own message boxes: Text and Caption translated through
// "Lex_GUI", then Text's "%s" filled with Arg (a file name, say).
int GuiMessageBox(QWidget* Owner, std::string_view Text, std::string_view Caption, unsigned Flags);
int GuiMessageBoxFmt(QWidget* Owner, std::string_view Text, std::string_view Caption,
                     unsigned Flags, const QString& Arg);

// Centres a top-level window on the screen it is on (the primary screen
// before it is shown).
void CentreOnScreen(QWidget& Window);

} // namespace lex
