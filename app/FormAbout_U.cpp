#include "app/FormAbout_U.h"

#include "app/HelpWindow.h"
#include "widgets/GuiText.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

#ifndef LEX_MANAGER_VERSION
#define LEX_MANAGER_VERSION "0.0"
#endif

namespace lex {

TLinkLabel::TLinkLabel(const QString& Url, QWidget* Parent) : QLabel(Url, Parent) {
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    setPalette(palette);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* Event) {
    QLabel::mouseReleaseEvent(Event);
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        QDesktopServices::openUrl(QUrl(text()));
}

TFormAbout::TFormAbout(QWidget* Parent) : QDialog(Parent) {
    InitDialogResources();
    if (Parent) setFont(Parent->window()->font());
    setupUi(this);
    QString caption = TranslateGUIText("About...");
    while (caption.endsWith(QLatin1Char('.')))
        caption.chop(1);
    setWindowTitle(caption);
    // Product content: the box translates it itself, the eye only its OK.
    for (QLabel* label :
         {Label_ProductName, Label_LongName, Label_Purpose, Label_Company, Label_Copyright})
        label->setText(TranslateGUIText(label->text().toStdString()));
    BitBtn_OK->setText(TranslateGUIText("OK"));
    QFont big = font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    Label_ProductName->setFont(big);
    Label_Version->setText(QStringLiteral("Version %1").arg(QStringLiteral(LEX_MANAGER_VERSION)));
    Label_Home = new TLinkLabel(QString::fromLatin1(AboutHomeLink), this);
    Label_Home->setObjectName(QStringLiteral("Label_Home"));
    Label_Support = new TLinkLabel(QString::fromLatin1(AboutSupportLink), this);
    Label_Support->setObjectName(QStringLiteral("Label_Support"));
    Layout_Links->addWidget(Label_Home, 0, 1);
    Layout_Links->addWidget(Label_Support, 1, 1);

    setFixedSize(QSize(417, 362).expandedTo(minimumSizeHint()));
    CentreOnScreen(*this);
}

} // namespace lex
