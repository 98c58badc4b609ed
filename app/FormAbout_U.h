#pragma once

#include "ui_FormAbout_U.h"

#include <QDialog>
#include <QLabel>

namespace lex {

// The web addresses the about box shows.
inline constexpr const char* AboutHomeLink = "https://lexmanager.example.org/";
inline constexpr const char* AboutSupportLink = "https://lexmanager.example.org/support";

// A label drawn as a link (blue, underlined, hand cursor) whose click asks the
// desktop to open its own text.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(const QString& Url, QWidget* Parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override;
};

// The about box: product name, what it does, version, notices, links,
// declared in FormAbout_U.ui.
class TFormAbout : public QDialog, public Ui::FormAbout {
    Q_OBJECT
public:
    // Takes the font of Parent's window.
    explicit TFormAbout(QWidget* Parent = nullptr);

    TLinkLabel* Label_Home;
    TLinkLabel* Label_Support;
};

} // namespace lex
