#include "database/ui/FormOpenDB_U.h"

#include "database/DBSchema.h"
#include "database/SQLConnection.h"
#include "runtime/qt/QtText.h"
#include "widgets/DialogButtons.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <exception>

namespace lex {
namespace {

constexpr int TableRole = Qt::UserRole;

// The memos only show text: they look like the page under them.
void GrayBackground(QPlainTextEdit& Memo) {
    QPalette gray = Memo.palette();
    gray.setColor(QPalette::Base, gray.color(QPalette::Window));
    Memo.setPalette(gray);
}

QString Latin1(std::string_view Text) {
    return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
}

// Where the settings lead, so that the user sees which database the tables
// come from even when the section is empty and the embedded one is used.
QString ConnectionText(const TDBSettings& Settings) {
    try {
        const TConnectionTarget target = ResolveConnection(Settings);
        QString where = target.DatabaseName;
        if (!target.HostName.isEmpty()) {
            QString server = target.HostName;
            if (target.Port >= 0) server += u':' + QString::number(target.Port);
            where = server + u'/' + where;
        }
        return (target.Embedded ? QStringLiteral("Embedded") : target.Driver) +
               QStringLiteral(": ") + where;
    } catch (const std::exception&) {
        // Listing the tables reports what is wrong.
        return ToQString(ParamValue(Settings.Params, "DriverName"));
    }
}

} // namespace

TFormOpenDB::TFormOpenDB(const TDBSource& Source, QWidget* Parent)
    : QDialog(Parent), showHelp_(Source.ShowHelp) {
    if (Parent) setFont(Parent->window()->font());
    setupUi(this);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    for (QPlainTextEdit* memo : {Memo_Params, Memo1, Memo_Portable})
        GrayBackground(*memo);
    QStringList script;
    for (const std::string_view line : DefaultSchemaScript)
        script << Latin1(line);
    Memo1->setPlainText(script.join(u'\n'));
    Memo_Portable->setPlainText(Latin1(PortableSchemaScript));

    const TDialogButtons buttons = LayOutDialog(*this, PageControl1, [this] {
        if (showHelp_) showHelp_(this, QStringLiteral("database#selecttable"));
    });
    BitBtn_OK = buttons.OK;
    BitBtn_Cancel = buttons.Cancel;
    BitBtn_Help = buttons.Help;
    connect(CheckListBox_Tables, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* Item) { CheckListBox_TablesClickCheck(Item); });
    // A typed name and a checked table exclude each other.
    connect(Edit_NewTable, &QLineEdit::textEdited, this, [this](const QString& Text) {
        if (!Text.isEmpty())
            for (int i = 0; i < CheckListBox_Tables->count(); ++i)
                CheckListBox_Tables->item(i)->setCheckState(Qt::Unchecked);
        UpdateOkButton();
    });

    setFixedSize(QSize(472, 344).expandedTo(minimumSizeHint()));

    const TDBSettings settings = Source.ReadSettings();
    QStringList params;
    for (const std::string& line : settings.Params)
        params << ToQString(line);
    Memo_Params->setPlainText(params.join(u'\n'));
    ComboBox_Connection->addItem(ConnectionText(settings));
    ListTables(Source, settings);
}

void TFormOpenDB::ListTables(const TDBSource& Source, const TDBSettings& Settings) {
    TSQLConnection& connection = *Source.EditConnection;
    ConfigureConnection(connection, Settings);
    std::vector<std::string> names;
    try {
        names = connection.TableNames();
    } catch (const std::exception& error) {
        connection.Close();
        // The dialog opens all the same; only Cancel leaves it.
        Source.ShowError(parentWidget(), error.what());
        return;
    }
    connection.Close();
    for (const std::string& name : names) {
        auto* item = new QListWidgetItem(ToQString(name), CheckListBox_Tables);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(TableRole, QByteArray::fromStdString(name));
    }
}

int TFormOpenDB::CheckedTableIndex() const {
    for (int i = 0; i < CheckListBox_Tables->count(); ++i)
        if (CheckListBox_Tables->item(i)->checkState() == Qt::Checked) return i;
    return -1;
}

std::string TFormOpenDB::CheckedTable() const {
    const int index = CheckedTableIndex();
    if (index < 0) return {};
    return CheckListBox_Tables->item(index)->data(TableRole).toByteArray().toStdString();
}

std::string TFormOpenDB::ChosenTable() const {
    const std::string checked = CheckedTable();
    return checked.empty() ? Edit_NewTable->text().trimmed().toStdString() : checked;
}

void TFormOpenDB::OfferNewTable() {
    Label_NewTable->setEnabled(true);
    Edit_NewTable->setEnabled(true);
}

void TFormOpenDB::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    BitBtn_Help->setEnabled(static_cast<bool>(showHelp_));
    UpdateOkButton();
}

// One table at most: a check clears every other entry.
void TFormOpenDB::CheckListBox_TablesClickCheck(QListWidgetItem* Item) {
    if (checking_) return;
    checking_ = true;
    for (int i = 0; i < CheckListBox_Tables->count(); ++i)
        if (QListWidgetItem* other = CheckListBox_Tables->item(i); other != Item)
            other->setCheckState(Qt::Unchecked);
    checking_ = false;
    if (Item->checkState() == Qt::Checked) Edit_NewTable->clear();
    UpdateOkButton();
}

void TFormOpenDB::UpdateOkButton() {
    BitBtn_OK->setEnabled(!ChosenTable().empty());
}

} // namespace lex
