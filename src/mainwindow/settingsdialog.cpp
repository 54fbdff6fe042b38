/*
 * Builds and runs the settings dialog: log interval and schedule, serial port and baud rate,
 * language, and the grid of controllers. Opening it saves and suspends logging, measuring and the
 * busy flag, disables the main window and closes the port through SettingsDialogHooks; Form_Unload
 * restores them and runs once, whichever of OK, Cancel, close or the destructor comes first. Grid
 * edits go from DeviceDelegate to commitCell, which applies the row rules to m_rijen and refills
 * the grid from it. OK checks the port choice and the rows before changing anything, then opens
 * the port, takes over language and log options, moves rack window settings with controllers that
 * changed slot and writes the settings file.
 */
#include "mainwindow/settingsdialog.h"

#include "core/conversions.h"
#include "core/settingsfile.h"
#include "core/shared.h"
#include "core/windowsettings.h"
#include "instruments/pollloop.h"
#include "platform/datetimetext.h"
#include "platform/dialogs.h"
#include "platform/pump.h"
#include "platform/registry.h"
#include "support/datedialog.h"
#include "support/language.h"
#include "support/mainlink.h"
#include "support/messagebox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QSet>
#include <QWindow>
#include <climits>
#include <optional>

using namespace Hoofdmodule;

SettingsDialogHooks &settingsDialogHooks()
{
    // A function-local static: created on first use and shared by every caller, so hooks set once
    // hold for every dialog opened later.
    static SettingsDialogHooks hooks;
    return hooks;
}

namespace {

// The dialog now shown, if any; the QPointer turns null by itself when the dialog is deleted, and
// Form_Unload clears it earlier.
QPointer<frmInstellen> openDialog;

template <typename F, typename... A>
void call(const F &hook, A... args)
{
    // An unset hook is silently skipped; arguments are passed on by value.
    if (hook)
        hook(args...);
}

void setMainEnabled(bool enabled)
{
    const SettingsDialogHooks &h = settingsDialogHooks();
    // A set hook replaces the fallback entirely; without it the main window, if there is one, is
    // enabled or disabled directly.
    if (h.setMainEnabled) {
        h.setMainEnabled(enabled);
        return;
    }
    if (QWidget *main = MainLink::mainWindow())
        main->setEnabled(enabled);
}

// The hourglass for the length of a step, whatever way the step ends.
struct BusyCursor {
    // Each object pushes one override cursor and its destructor pops it, so a reset or a return
    // always restores the cursor.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Editor of the identification number and of the channel count: the number with leading zeros.
// Like a field masked for that many digits, it takes any digits and nothing else, and keeps
// what was typed: the grid's rules decide what becomes of it (an identification number of 0
// empties the cell, 9 channels become 4). Its arrows stay within lowest..highest.
class PaddedSpinBox : public QSpinBox {
public:
    PaddedSpinBox(int digits, int lowest, int highest, QWidget *parent)
        : QSpinBox(parent), m_digits(digits), m_lowest(lowest), m_highest(highest)
    {
        // top is ten to the power of digits, e.g. 1000 for three digits, giving a range of 0..999.
        int top = 1;
        for (int i = 0; i < digits; ++i)
            top *= 10;
        setRange(0, top - 1); // every number the digits make, so none is put back
    }

    void stepBy(int steps) override
    {
        // Arrows are clamped to lowest..highest: with 9 typed as channels, one step up gives
        // qBound(1, 10, 4) = 4; selecting all lets the next digits replace the number.
        setValue(qBound(m_lowest, value() + steps, m_highest));
        selectAll();
    }

protected:
    StepEnabled stepEnabled() const override
    {
        // Each arrow is enabled only while the value can still move that way, so at 4 channels the
        // up arrow is off.
        StepEnabled enabled = StepNone;
        if (value() > m_lowest)
            enabled |= StepDownEnabled;
        if (value() < m_highest)
            enabled |= StepUpEnabled;
        return enabled;
    }
    QValidator::State validate(QString &input, int &) const override
    {
        // Up to m_digits digits, the empty text included, are accepted; anything longer or with
        // another character is refused outright and never enters the field.
        if (input.size() > m_digits)
            return QValidator::Invalid;
        for (QChar c : input)
            if (!c.isDigit())
                return QValidator::Invalid;
        return QValidator::Acceptable;
    }
    int valueFromText(const QString &text) const override { return text.toInt(); }
    QString textFromValue(int value) const override
    {
        // Zero-padded to m_digits: 7 shows as "007" in the three-digit field.
        return QStringLiteral("%1").arg(value, m_digits, 10, QLatin1Char('0'));
    }

private:
    int m_digits;
    int m_lowest;
    int m_highest;
};

// The model list takes no typing: a typed letter would pick the first model that starts with it
// and commit it at once, identification number and channels included.
class NoTyping : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only keys that type a printable character other than Space are swallowed; arrows, Enter
        // and Escape carry no printable text and still pass.
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            if (!text.isEmpty() && text.at(0).isPrint() && key->key() != Qt::Key_Space)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The floating editors of the device grid. An edit never reaches the grid's items directly:
// it goes through the dialog's rules, which rewrite the grid.
class DeviceDelegate : public QStyledItemDelegate {
public:
    // The dialog is both the delegate's QObject parent and the receiver of every commit.
    explicit DeviceDelegate(frmInstellen *dialog) : QStyledItemDelegate(dialog), m_dialog(dialog) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        // Column 0 is the row number and gets no editor; the model list, a three-digit
        // identification number (arrows 1..999) and a one-digit channel count (arrows 1..4) serve
        // columns 1 to 3.
        switch (index.column()) {
        case 1: {
            auto *combo = new QComboBox(parent);
            combo->setObjectName(QStringLiteral("ComboController"));
            combo->addItems(ModelLijst());
            auto *noTyping = new NoTyping(combo);
            combo->installEventFilter(noTyping);
            // The filter goes on both the combo and its pop-up list, since keys reach whichever of
            // them has focus.
            combo->view()->installEventFilter(noTyping);
            // A controller of the model no longer offered keeps its code when clicked.
            if (index.data().toString().trimmed() == OudModel)
                combo->addItem(OudModel);
            // A choice commits and closes at once, so a model change reaches commitCell without
            // leaving the cell; the signals are emitted from a const method, hence the const_cast.
            connect(combo, &QComboBox::activated, this, [this, combo] {
                auto *self = const_cast<DeviceDelegate *>(this);
                emit self->commitData(combo);
                emit self->closeEditor(combo);
            });
            return combo;
        }
        case 2: {
            auto *spin = new PaddedSpinBox(3, 1, 999, parent);
            spin->setObjectName(QStringLiteral("MaskEdBoxIdno"));
            return spin;
        }
        case 3: {
            auto *spin = new PaddedSpinBox(1, 1, 4, parent);
            spin->setObjectName(QStringLiteral("MaskEdBoxKanalen"));
            return spin;
        }
        default:
            return nullptr;
        }
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data().toString();
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // The combo shows the model the cell names, at the index BepaalToestelType gives for
            // its text.
            combo->setCurrentIndex(BepaalToestelType(text));
            return;
        }
        if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
            // An empty cell proposes the row number, or 4 channels.
            const int value = !text.trimmed().isEmpty() ? text.toInt()
                              : index.column() == 2  ? index.row() + 1
                                                     : 4;
            // An empty identification cell in the third grid row (row index 2) thus proposes 3,
            // shown as "003".
            spin->setValue(value);
            spin->selectAll();
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *,
                      const QModelIndex &index) const override
    {
        QString text;
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            text = combo->currentText();
        else if (auto *spin = qobject_cast<QSpinBox *>(editor))
            text = QString::number(spin->value());
        // The model argument is not used: the text goes to the dialog with a 1-based row, and the
        // grid is refilled from the rules' result.
        m_dialog->commitCell(index.row() + 1, index.column(), text);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &) const override
    {
        // The editor covers the cell exactly.
        editor->setGeometry(option.rect);
    }

private:
    frmInstellen *m_dialog;
};

QString tijdstipTekst(const QDateTime &moment)
{
    // An invalid moment shows nothing; otherwise the locale's short weekday name comes before the
    // date and time in the program's own formats.
    if (!moment.isValid())
        return {};
    return QLocale().toString(moment.date(), QStringLiteral("ddd")) + u' ' +
           DateTimeText::formatDate(moment.date()) + u' ' + DateTimeText::formatTime(moment.time());
}

QString taalNaam(const TaalTabel &tabel)
{
    // The list shows each language by the text of its table row with index 500; a table without
    // that row gives an empty entry.
    for (int i = 0; i < tabel.count; ++i)
        if (tabel.rows[i].index == 500)
            return QString::fromUtf16(tabel.rows[i].text);
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------

IntervalSpinBox::IntervalSpinBox(QWidget *parent) : QSpinBox(parent)
{
    // One beyond either end, so that the step past the end can wrap.
    setRange(0, EenDag + 1);
    setAccelerated(true);
    // The text is read when the field is left (or Enter is pressed), as it then stands.
    setKeyboardTracking(false);
}

void IntervalSpinBox::ZetMasker(const QString &scheiding)
{
    // The mask is built for the separator passed in; Form_Load passes Tijdscheidingsteken, the
    // separator the text is also shown and read with.
    lineEdit()->setInputMask(TijdInvoerMasker(scheiding));
}

QString IntervalSpinBox::textFromValue(int value) const
{
    // Shown through BegrensTijdsinterval, the same bound the valueChanged handler and OK apply, so
    // text and stored interval agree.
    return TijdsintervalTekst(BegrensTijdsinterval(value), Tijdscheidingsteken);
}

int IntervalSpinBox::valueFromText(const QString &text) const
{
    // Read with the same separator the text was shown with.
    return LeesTijdsinterval(text, Tijdscheidingsteken);
}

QValidator::State IntervalSpinBox::validate(QString &input, int &) const
{
    // The mask keeps digits in their places; whatever they make is read as it stands ("10" is
    // ten hours, a text that is no time of day one day), never put back to the last value.
    for (QChar c : input)
        if (!c.isDigit() && c != u'_' && !Tijdscheidingsteken.contains(c))
            return QValidator::Invalid;
    return QValidator::Acceptable;
}

// ---------------------------------------------------------------------------------------------

frmInstellen::frmInstellen(QWidget *transientParent)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // The dialog has no widget parent; Tonen makes the main window its transient parent instead.
    Q_UNUSED(transientParent);
    MainLink::ensureResources();
    setObjectName(QStringLiteral("frmInstellen"));
    // Closing does not delete the dialog; OK and Cancel call deleteLater after Form_Unload.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowIcon(QIcon(QStringLiteral(":/icons/program.png")));

    SSTab = new QTabWidget(this);
    SSTab->setObjectName(QStringLiteral("SSTab"));

    // Tab 0: log interval, start-up behaviour and schedule.
    auto *log = new QWidget;
    LblConnectionIntervalOfTime = new QLabel(log);
    TextTijdsinterval = new IntervalSpinBox(log);
    TextTijdsinterval->setObjectName(QStringLiteral("TextTijdsinterval"));
    CheckLoadFile = new QCheckBox(log);
    CheckLoadFile->setObjectName(QStringLiteral("CheckLoadFile"));
    CheckLogStartup = new QCheckBox(log);
    CheckLogStartup->setObjectName(QStringLiteral("CheckLogStartup"));
    CheckStartTijdstip = new QCheckBox(log);
    CheckStartTijdstip->setObjectName(QStringLiteral("CheckStartTijdstip"));
    CheckStopTijdstip = new QCheckBox(log);
    CheckStopTijdstip->setObjectName(QStringLiteral("CheckStopTijdstip"));
    CommandStartTijdstip = new QPushButton(QStringLiteral("..."), log);
    CommandStartTijdstip->setObjectName(QStringLiteral("CommandStartTijdstip"));
    CommandStopTijdstip = new QPushButton(QStringLiteral("..."), log);
    CommandStopTijdstip->setObjectName(QStringLiteral("CommandStopTijdstip"));
    LabelStartTijdstip = new QLabel(log);
    LabelStartTijdstip->setObjectName(QStringLiteral("LabelStartTijdstip"));
    LabelStopTijdstip = new QLabel(log);
    LabelStopTijdstip->setObjectName(QStringLiteral("LabelStopTijdstip"));
    // Row 1 is an 8-pixel gap below the interval; column 3 and row 6 take the spare room so the
    // fields stay at the top left.
    auto *logGrid = new QGridLayout(log);
    logGrid->addWidget(LblConnectionIntervalOfTime, 0, 0);
    logGrid->addWidget(TextTijdsinterval, 0, 1, 1, 2, Qt::AlignLeft);
    logGrid->setRowMinimumHeight(1, 8);
    logGrid->addWidget(CheckLoadFile, 2, 0, 1, 4);
    logGrid->addWidget(CheckLogStartup, 3, 0, 1, 4);
    logGrid->addWidget(CheckStartTijdstip, 4, 0);
    logGrid->addWidget(CommandStartTijdstip, 4, 1);
    logGrid->addWidget(LabelStartTijdstip, 4, 2, 1, 2);
    logGrid->addWidget(CheckStopTijdstip, 5, 0);
    logGrid->addWidget(CommandStopTijdstip, 5, 1);
    logGrid->addWidget(LabelStopTijdstip, 5, 2, 1, 2);
    logGrid->setColumnStretch(3, 1);
    logGrid->setRowStretch(6, 1);

    // Tab 1: port and baud rate.
    auto *connection = new QWidget;
    lblCommPoort = new QLabel(connection);
    cboCommPoort = new QComboBox(connection);
    cboCommPoort->setObjectName(QStringLiteral("cboCommPoort"));
    cboCommPoort->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cboCommPoort->setMinimumContentsLength(8);
    CommandScan = new QPushButton(connection);
    CommandScan->setObjectName(QStringLiteral("CommandScan"));
    lblBaudrate = new QLabel(connection);
    cboBaudrate = new QComboBox(connection);
    cboBaudrate->setObjectName(QStringLiteral("cboBaudrate"));
    auto *connGrid = new QGridLayout(connection);
    connGrid->addWidget(lblCommPoort, 0, 0);
    connGrid->addWidget(cboCommPoort, 0, 1);
    connGrid->addWidget(CommandScan, 0, 2);
    connGrid->addWidget(lblBaudrate, 1, 0);
    connGrid->addWidget(cboBaudrate, 1, 1);
    connGrid->setColumnStretch(3, 1);
    connGrid->setRowStretch(2, 1);

    // Tab 2: language.
    auto *language = new QWidget;
    LabelTaal = new QLabel(language);
    ComboTaal = new QComboBox(language);
    ComboTaal->setObjectName(QStringLiteral("ComboTaal"));
    auto *langGrid = new QGridLayout(language);
    langGrid->addWidget(LabelTaal, 0, 0);
    langGrid->addWidget(ComboTaal, 1, 0);
    langGrid->setColumnStretch(1, 1);
    langGrid->setRowStretch(2, 1);

    // Tab 3: the controllers.
    auto *devices = new QWidget;
    // Four columns: row number, model, identification number and channels; the rows come from
    // m_rijen through vulGrid.
    MSHFlexGridController = new QTableWidget(0, 4, devices);
    MSHFlexGridController->setObjectName(QStringLiteral("MSHFlexGridController"));
    MSHFlexGridController->verticalHeader()->hide();
    MSHFlexGridController->setItemDelegate(new DeviceDelegate(this));
    // Several rows can be selected for emptying with Delete or Backspace; a typed key on a cell
    // starts its editor.
    MSHFlexGridController->setSelectionMode(QAbstractItemView::ExtendedSelection);
    MSHFlexGridController->setEditTriggers(QAbstractItemView::SelectedClicked |
                                           QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed |
                                           QAbstractItemView::DoubleClicked);
    MSHFlexGridController->horizontalHeader()->setStretchLastSection(true);
    // The dialog filters the grid's keys to catch Delete and Backspace between edits.
    MSHFlexGridController->installEventFilter(this);
    connect(MSHFlexGridController, &QTableWidget::clicked, this, [this](const QModelIndex &index) {
        // One row: its cell's editor opens. Several: whole rows, ready to be emptied.
        QSet<int> rows;
        for (const QModelIndex &i : MSHFlexGridController->selectionModel()->selectedIndexes())
            rows.insert(i.row());
        // A click in column 0 only selects; it never opens an editor.
        if (rows.size() <= 1 && index.column() > 0)
            MSHFlexGridController->edit(index);
    });
    auto *devLayout = new QVBoxLayout(devices);
    devLayout->addWidget(MSHFlexGridController);

    // The tab texts are set in LaadTekstenInstellen, so they follow the language.
    SSTab->addTab(log, QString());
    SSTab->addTab(connection, QString());
    SSTab->addTab(language, QString());
    SSTab->addTab(devices, QString());

    OKButton = new QPushButton(this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CommandHelp = new QPushButton(this);
    CommandHelp->setObjectName(QStringLiteral("CommandHelp"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(CommandHelp);
    auto *main = new QVBoxLayout(this);
    main->addWidget(SSTab);
    main->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &frmInstellen::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmInstellen::CancelButton_Click);
    connect(CommandHelp, &QPushButton::clicked, this, &frmInstellen::CommandHelp_Click);
    connect(CommandScan, &QPushButton::clicked, this, &frmInstellen::CommandScan_Click);
    connect(CommandStartTijdstip, &QPushButton::clicked, this,
            &frmInstellen::CommandStartTijdstip_Click);
    connect(CommandStopTijdstip, &QPushButton::clicked, this,
            &frmInstellen::CommandStopTijdstip_Click);
    // activated fires only on the user's choice, not on setCurrentIndex in Form_Load, so filling
    // the list starts no language trial.
    connect(ComboTaal, &QComboBox::activated, this, &frmInstellen::ComboTaal_Click);
    // setChecked in Form_Load emits no clicked, so Form_Load calls InstellenTijdstipVakken itself.
    connect(CheckLogStartup, &QCheckBox::clicked, this, [this] { InstellenTijdstipVakken(); });
    connect(TextTijdsinterval, &QSpinBox::valueChanged, this, [this](int value) {
        const qint32 s = BegrensTijdsinterval(value);
        // A value outside the bound is put back through setValue, which runs this handler again
        // with the bounded value; that second run stores it.
        if (s != value) {
            TextTijdsinterval->setValue(s);
            return;
        }
        // While PlaatsTijdsinterval fills the field, m_vullen keeps the value out of MeetInterval;
        // a user's change goes there at once, and Cancel puts back m_interval.
        if (!m_vullen)
            MeetInterval = s;
    });

    // Form_Load runs from the constructor, so the program is suspended as soon as the dialog
    // exists, before it is shown.
    Form_Load();
}

frmInstellen::~frmInstellen()
{
    // A dialog destroyed without OK or Cancel still restores the program; m_ontladen keeps
    // Form_Unload from running twice.
    if (!m_ontladen)
        Form_Unload();
}

frmInstellen *frmInstellen::geopend() { return openDialog; }

frmInstellen *frmInstellen::Tonen(int tab)
{
    // A second request raises the dialog already open, and its tab argument is not used.
    if (openDialog) {
        openDialog->raise();
        openDialog->activateWindow();
        return openDialog;
    }
    QWidget *main = MainLink::mainWindow();
    auto *dialog = new frmInstellen(main);
    openDialog = dialog;
    // No widget parent: the main window is disabled while the dialog is open.
    dialog->winId();
    if (main && main->windowHandle() && dialog->windowHandle())
        dialog->windowHandle()->setTransientParent(main->windowHandle());
    // A negative tab keeps the one Form_Load chose from the registry.
    if (tab >= 0)
        dialog->SSTab->setCurrentIndex(tab);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

QDialog::DialogCode frmInstellen::TonenEnWachten(int tab)
{
    QPointer<frmInstellen> dialog = Tonen(tab);
    // Only an OK that was taken closes the dialog with accepted(); every other way out is a
    // Cancel. The dialog deletes itself as it closes, so its answer is caught on the way.
    QDialog::DialogCode answer = QDialog::Rejected;
    const QMetaObject::Connection taken =
        connect(dialog.data(), &QDialog::accepted, [&answer] { answer = QDialog::Accepted; });
    // Events are pumped until the dialog is deleted or Form_Unload has set Afsluiten.
    Pump::until([&] { return !dialog || dialog->Afsluiten; });
    if (dialog && !dialog->Afsluiten)
        dialog->CancelButton_Click(); // the program is ending
    // The lambda holds answer by reference and has no context object, so its connection must end
    // before this frame returns.
    disconnect(taken);
    return answer;
}

void frmInstellen::Form_Load()
{
    const SettingsDialogHooks &h = settingsDialogHooks();
    call(h.closeFiles);
    // The current measuring, logging and busy states are saved before they are overwritten, so
    // Form_Unload can restore them.
    BewaardMeten = MetenActief;
    Afsluiten = false;
    setMainEnabled(false);
    BewaardLoggen = LoggenActief;
    BewaardBezig = Bezig;
    LoggenActief = false;
    Bezig = true;
    ZetMetenActief(false);
    // The port is closed only if the hook says it is open; with no portOpen hook it is left alone.
    if (h.portOpen && h.portOpen())
        call(h.closePort);

    // Copies for Cancel: the interval and the schedule times are written to the program's
    // variables while the dialog is open, by the spin box handler and the time buttons.
    m_interval = MeetInterval;
    m_startTijd = StartTijd;
    m_stopTijd = StopTijd;

    LaadTekstenInstellen();
    InitCboCommPoort();
    InitCboBaudrate();
    TextTijdsinterval->ZetMasker(Tijdscheidingsteken);
    PlaatsTijdsinterval(MeetInterval);
    CheckLogStartup->setChecked(StartLoggen);
    CheckLoadFile->setChecked(LaadBestand);
    CheckStartTijdstip->setChecked(StartLoggenOpTijd);
    CheckStopTijdstip->setChecked(StopLoggenOpTijd);
    InstellenTijdstipVakken();

    BewaardeTaal = TaalIndex;
    ComboTaal->clear();
    // The order must match the numbering of TaalIndex: the list is selected by TaalIndex here and
    // OK stores the selected index back into it.
    ComboTaal->addItems({taalNaam(TaalEngels()), taalNaam(TaalFrans()), taalNaam(TaalNederlands())});
    ComboTaal->setCurrentIndex(BewaardeTaal);

    // m_rijen is the working copy of the controllers; Toestel changes only on OK.
    m_rijen = VulApparaatRijen(Toestel);
    vulGrid();

    const QString tab = Registry::read(RegisterNaam, QStringLiteral("Settings"),
                                       QStringLiteral("TabConfiguration"), QStringLiteral("1"));
    bool ok = false;
    const int index = tab.trimmed().toInt(&ok);
    // The last tab used, stored on OK; a value that is no number or lies outside 0..3 opens tab 1.
    SSTab->setCurrentIndex(ok && index >= 0 && index < SSTab->count() ? index : 1);
}

void frmInstellen::Form_Unload()
{
    // Runs once: OK, Cancel, close and the destructor all lead here.
    if (m_ontladen)
        return;
    m_ontladen = true;
    const SettingsDialogHooks &h = settingsDialogHooks();
    setMainEnabled(true);
    LoggenActief = BewaardLoggen;
    Bezig = BewaardBezig;
    // The main window's texts are refreshed, as a language may have been tried in the dialog.
    call(h.mainTexts);
    ZetMetenActief(BewaardMeten);
    call(h.closeFiles);
    // Logging goes on where it stood: it needs its data file open again.
    if (LoggenActief)
        call(h.reopenDataFile);
    // A schedule set here starts and stops logging at its times.
    call(h.wakeLogTimer);
    // Afsluiten is what TonenEnWachten waits for.
    Afsluiten = true;
    // Cleared only if it still points here, so a dialog opened later is not forgotten.
    if (openDialog == this)
        openDialog = nullptr;
}

void frmInstellen::LaadTekstenInstellen()
{
    QString pad = InstellingenBestandsnaam;
    // A path longer than 52 characters becomes "..." plus its last 49, 52 in all; with no settings
    // file the plain title text is shown.
    if (pad.size() > 52)
        pad = QStringLiteral("...") + pad.right(49);
    setWindowTitle(pad.isEmpty() ? Taaltekst(127) : pad);
    SSTab->setTabText(0, Taaltekst(138));
    SSTab->setTabText(1, Taaltekst(128));
    SSTab->setTabText(2, Taaltekst(242));
    SSTab->setTabText(3, Taaltekst(270));
    lblCommPoort->setText(Taaltekst(130) + u':');
    lblBaudrate->setText(Taaltekst(131) + u':');
    LblConnectionIntervalOfTime->setText(Taaltekst(134) + u':');
    OKButton->setText(Taaltekst(140));
    CancelButton->setText(Taaltekst(141));
    CommandHelp->setText(Taaltekst(227));
    CommandScan->setText(Taaltekst(400));
    MSHFlexGridController->setHorizontalHeaderLabels(
        {Taaltekst(123), Taaltekst(129), Taaltekst(250), Taaltekst(135)});
    LabelTaal->setText(Taaltekst(241));
    CheckLoadFile->setText(Taaltekst(271));
    CheckLogStartup->setText(Taaltekst(272));
    CheckStartTijdstip->setText(Taaltekst(273));
    CheckStopTijdstip->setText(Taaltekst(274));
    // Column widths that fit the headings of every language.
    QHeaderView *header = MSHFlexGridController->horizontalHeader();
    const QFontMetrics fm(header->font());
    const int marge = 24;
    // Each column is as wide as its heading plus 24 pixels, but at least 40 for the number column
    // and 80 for the others.
    MSHFlexGridController->setColumnWidth(0, qMax(40, fm.horizontalAdvance(Taaltekst(123)) + marge));
    for (int c = 1; c <= 3; ++c) {
        // Headings are read back from the items set just above, so setHorizontalHeaderLabels must
        // come first.
        const QString heading = MSHFlexGridController->horizontalHeaderItem(c)->text();
        MSHFlexGridController->setColumnWidth(c, qMax(80, fm.horizontalAdvance(heading) + marge));
    }
}

void frmInstellen::InitCboCommPoort()
{
    const SettingsDialogHooks &h = settingsDialogHooks();
    cboCommPoort->clear();
    // With no scanPorts hook the list stays empty, and OK then refuses until a port is chosen.
    const QStringList ports = h.scanPorts ? h.scanPorts() : QStringList();
    for (const QString &port : ports) {
        const QString name = port.trimmed();
        if (name.isEmpty())
            continue;
        const QString device = h.portDevice ? h.portDevice(name) : QString();
        // The number alone says little once adapters come and go: show what it stands for.
        cboCommPoort->addItem(device.isEmpty() ? name
                                               : QStringLiteral("%1  (%2)").arg(name, device),
                              name);
    }
    // The bare name is each item's data; a configured port that was not found leaves no item
    // selected (index -1).
    cboCommPoort->setCurrentIndex(cboCommPoort->findData(SeriePoort));
}

void frmInstellen::InitCboBaudrate()
{
    cboBaudrate->clear();
    cboBaudrate->addItems(BaudLijst());
    cboBaudrate->setCurrentIndex(BepaalBaudIndex(Baudrate));
}

void frmInstellen::PlaatsTijdsinterval(qint32 seconden)
{
    // m_vullen is raised only around this setValue, so the handler leaves MeetInterval alone for
    // it.
    m_vullen = true;
    TextTijdsinterval->setValue(BegrensTijdsinterval(seconden));
    m_vullen = false;
}

void frmInstellen::InstellenTijdstipVakken()
{
    // Logging at start-up and the schedule exclude each other: with the start-up box checked the
    // schedule fields are disabled and their times hidden, though their check states stay.
    const bool atStart = CheckLogStartup->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{CheckStartTijdstip, CommandStartTijdstip,
                                                       CheckStopTijdstip, CommandStopTijdstip})
        w->setEnabled(!atStart);
    LabelStartTijdstip->setText(atStart ? QString() : tijdstipTekst(StartTijd));
    LabelStopTijdstip->setText(atStart ? QString() : tijdstipTekst(StopTijd));
}

void frmInstellen::vulGrid()
{
    QTableWidget *grid = MSHFlexGridController;
    grid->setRowCount(int(m_rijen.size()));
    for (int r = 0; r < m_rijen.size(); ++r) {
        const ApparaatRij &rij = m_rijen[r];
        const QStringList texts = {QString::number(r + 1), rij.type, rij.idno, rij.kanalen};
        for (int c = 0; c < 4; ++c) {
            // Items are created only where missing and then reused, so refilling after each edit
            // changes only their texts; column 0 is never editable and only the model column is
            // not centred.
            QTableWidgetItem *item = grid->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                if (c > 0)
                    flags |= Qt::ItemIsEditable;
                item->setFlags(flags);
                if (c != 1)
                    item->setTextAlignment(Qt::AlignCenter);
                grid->setItem(r, c, item);
            }
            item->setText(texts[c]);
        }
    }
}

void frmInstellen::commitCell(int rij, int kolom, const QString &tekst)
{
    // rij is 1-based, the delegate adds 1; column 0 changes nothing and skips the refill.
    switch (kolom) {
    case 1:
        KiesModel(m_rijen, rij, tekst);
        break;
    case 2:
        ZetIdno(m_rijen, rij, tekst);
        break;
    case 3:
        ZetKanalen(m_rijen, rij, tekst);
        break;
    default:
        return;
    }
    // The grid is refilled from m_rijen, so it shows what the rule made of the entry rather than
    // the entry itself.
    vulGrid();
}

void frmInstellen::VerwijderSelectie()
{
    const QModelIndexList selected = MSHFlexGridController->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    int first = INT_MAX, last = -1;
    for (const QModelIndex &i : selected) {
        first = qMin(first, i.row());
        last = qMax(last, i.row());
    }
    const int answer = DialogProvider::current().messageBox(
        this, Taaltekst(285), MsgBox::YesNo | MsgBox::Question, windowTitle());
    if (answer != MsgBox::Yes)
        return;
    // WisRijen gets the 1-based first and last selected rows: for selected row indexes 1 and 4 it
    // gets 2 and 5.
    WisRijen(m_rijen, first + 1, last + 1);
    vulGrid();
}

bool frmInstellen::eventFilter(QObject *watched, QEvent *event)
{
    // An open editor takes the keys itself; these reach the grid only between edits.
    if (watched == MSHFlexGridController && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            VerwijderSelectie();
            // The key is consumed, so the grid never starts an edit for it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmInstellen::refuse(int tab, QWidget *focus)
{
    // Shows the tab holding the problem and puts the focus on its field; the dialog stays open.
    SSTab->setCurrentIndex(tab);
    if (focus)
        focus->setFocus();
}

void frmInstellen::OKButton_Click()
{
    // Once the dialog is unloaded, another OK does nothing.
    if (m_ontladen)
        return;
    // An editor still open holds the last entry.
    if (QWidget *editor = MSHFlexGridController->focusWidget();
        editor && editor != MSHFlexGridController)
        MSHFlexGridController->setFocus();
    const SettingsDialogHooks &h = settingsDialogHooks();
    // Held in an optional so each refusal can drop the cursor before its message box; any other
    // way out drops it in the destructor.
    std::optional<BusyCursor> busy(std::in_place);

    // Everything is checked before anything changes: a refused OK leaves the program as it was.
    if (cboCommPoort->currentIndex() < 0) {
        busy.reset();
        TonenMelding(Taaltekst(143) + u'!', MsgBox::OkOnly | MsgBox::Exclamation, Taaltekst(127));
        refuse(1, cboCommPoort);
        return;
    }
    // Only the first problem found is reported; controle.rij is 1-based, hence the -1 when its
    // cell is selected.
    const ApparaatControle controle = ControleerApparaten(m_rijen);
    switch (controle.soort) {
    case ApparaatControle::OngeldigNummer:
        busy.reset();
        TonenMelding(Taaltekst(501).replace(QStringLiteral("##"), QString::number(controle.rij)),
                     MsgBox::OkOnly | MsgBox::Exclamation, Taaltekst(127));
        refuse(3, MSHFlexGridController);
        MSHFlexGridController->setCurrentCell(controle.rij - 1, 2);
        return;
    case ApparaatControle::DubbelNummer:
        busy.reset();
        DialogProvider::current().messageBox(
            this, Taaltekst(311).replace(QStringLiteral("###"), AdresTekstVan(controle.idno)),
            MsgBox::OkOnly | MsgBox::Critical, windowTitle());
        refuse(3, MSHFlexGridController);
        MSHFlexGridController->setCurrentCell(controle.rij - 1, 2);
        return;
    case ApparaatControle::GeenApparaat:
        busy.reset();
        TonenMelding(Taaltekst(142), MsgBox::OkOnly | MsgBox::Exclamation, Taaltekst(127));
        refuse(3, MSHFlexGridController);
        return;
    case ApparaatControle::Goed:
        break;
    }

    // The port last: it must open with the chosen settings, or nothing is taken over.
    const QString oudePoort = SeriePoort;
    const QString oudeBaudrate = Baudrate;
    // The port name is the item's data, not its shown text with the device; with no baud rate
    // chosen, 2400 is used.
    SeriePoort = cboCommPoort->currentData().toString();
    Baudrate = cboBaudrate->currentIndex() < 0 ? QStringLiteral("2400") : cboBaudrate->currentText();
    // SeriePoort and Baudrate are set first so the port set-up reads the new choice; with no
    // openPort hook the port counts as opened.
    call(h.initPort);
    const bool open = h.openPort ? h.openPort() : true;
    if (!open) {
        // The failure was reported by the port set-up. Measuring stays suspended: polling a
        // closed port would mark every controller failed.
        SeriePoort = oudePoort;
        Baudrate = oudeBaudrate;
        busy.reset();
        refuse(1, cboCommPoort);
        return;
    }

    // No language chosen counts as index 0.
    qint16 taal = qint16(qMax(0, ComboTaal->currentIndex()));
    TaalIndex = taal;
    if (h.saveButton)
        h.saveButton();
    else
        WindowHost::current().saveButtonEnabled();
    LaadTaal(TaalIndex);

    StartLoggen = CheckLogStartup->isChecked();
    LaadBestand = CheckLoadFile->isChecked();
    StartLoggenOpTijd = CheckStartTijdstip->isChecked();
    StopLoggenOpTijd = CheckStopTijdstip->isChecked();
    // interpretText reads a text still being typed (keyboard tracking is off) before the value is
    // taken.
    TextTijdsinterval->interpretText();
    MeetInterval = BegrensTijdsinterval(TextTijdsinterval->value());
    Registry::write(RegisterNaam, QStringLiteral("Settings"), QStringLiteral("TabConfiguration"),
                    QString::number(SSTab->currentIndex()));

    // Controllers take their rack window's placement and fonts along to their new slot.
    WindowHost::current().collectWindowSettings();
    // A copy, because slots are overwritten in place below: when two controllers swap slots, each
    // takes the other's old settings from the copy.
    const auto oudRek = WindowSettings::rack;
    const ToestelTabel oudeToestellen = Toestel;
    const ApparaatBronnen bronnen = PasApparatenToe(m_rijen, Toestel);
    for (int s = 1; s <= MaxToestellen; ++s) {
        // bronnen[s] is the old slot of the controller now in slot s; a value of 0 or less moves
        // nothing.
        const int bron = bronnen[size_t(s)];
        if (bron > 0 && bron != s)
            WindowSettings::rack[size_t(s)] = oudRek[size_t(bron)];
    }
    for (int s = 1; s <= MaxToestellen; ++s) {
        const bool used = !Toestel[s].Type.isEmpty();
        if (used)
            call(h.deviceProtocol, s);
        // Every slot's rack window is told whether the slot is used; only used slots get their
        // protocol set.
        call(h.rackWindow, s, used);
    }
    // A controller that moved takes its rack window's place and label fonts to its new slot,
    // shown as every used slot's window is.
    for (int s = 1; s <= MaxToestellen; ++s) {
        const int bron = bronnen[size_t(s)];
        if (bron > 0 && bron != s) {
            WindowSettings::rack[size_t(s)].visible = true;
            WindowHost::current().deviceRead(s);
        }
    }
    call(h.rackFonts, bronnen);
    call(h.tableWindow, EigenTabelRijen(bronnen, oudeToestellen, Toestel));

    // Without the hook the settings go straight to the file named by InstellingenBestandsnaam.
    if (h.writeSettings)
        h.writeSettings(InstellingenBestandsnaam);
    else
        SchrijfInstellingen(InstellingenBestandsnaam);
    // The cursor is restored before Form_Unload enables the main window again.
    busy.reset();
    Form_Unload();
    hide();
    // An opener that did not wait for the answer learns of the OK here.
    setResult(Accepted);
    emit accepted();
    // deleteLater lets this handler return first; TonenEnWachten finds Afsluiten set and has its
    // answer from accepted().
    deleteLater();
}

void frmInstellen::CancelButton_Click()
{
    // Once the dialog is unloaded, Cancel, reject and close do nothing more.
    if (m_ontladen)
        return;
    const SettingsDialogHooks &h = settingsDialogHooks();
    // What the dialog changed before OK goes back.
    MeetInterval = m_interval;
    StartTijd = m_startTijd;
    StopTijd = m_stopTijd;
    // An empty port name becomes COM1 before the port is set up again.
    if (SeriePoort.isEmpty())
        SeriePoort = QStringLiteral("COM1");
    qint16 taal = TaalIndex;
    // Loads the language in force, dropping any trial choice from the list.
    LaadTaal(taal);
    // The port as configured, whatever a scan left set.
    call(h.initPort);
    // Its result is not used: Cancel closes the dialog either way.
    if (h.openPort)
        h.openPort();
    Form_Unload();
    hide();
    deleteLater();
}

// Escape goes through Cancel, so it puts settings back just as the button does.
void frmInstellen::reject() { CancelButton_Click(); }

void frmInstellen::closeEvent(QCloseEvent *event)
{
    // A close by the title bar becomes Cancel; once unloaded, the close goes ahead.
    if (!m_ontladen) {
        event->ignore();
        CancelButton_Click();
        return;
    }
    QDialog::closeEvent(event);
}

void frmInstellen::CommandScan_Click()
{
    cboCommPoort->clear();
    hide();
    // After a rescan the selection returns to SeriePoort, the configured port, not to a port
    // picked in the list before the scan.
    InitCboCommPoort();
    show();
}

void frmInstellen::CommandHelp_Click()
{
    // Help opens on the settings page of the help file HelpCommando names, if a startHelp hook is
    // set.
    call(settingsDialogHooks().startHelp, HelpCommando() + QStringLiteral("::/Settings.htm"));
}

void frmInstellen::CommandStartTijdstip_Click()
{
    DialogInputTijdstip dialog(this);
    dialog.Tijdstip = StartTijd;
    dialog.setWindowTitle(Taaltekst(325));
    dialog.Toon();
    // An invalid answer keeps StartTijd; a stop time that is unset or not later moves to one
    // second after the start, so start 10:00:00 and stop 09:30:00 give stop 10:00:01.
    if (dialog.Tijdstip.isValid())
        StartTijd = dialog.Tijdstip;
    if (!StopTijd.isValid() || StopTijd <= StartTijd)
        StopTijd = StartTijd.addSecs(1);
    InstellenTijdstipVakken();
}

void frmInstellen::CommandStopTijdstip_Click()
{
    DialogInputTijdstip dialog(this);
    dialog.Tijdstip = StopTijd;
    dialog.setWindowTitle(Taaltekst(326));
    // The stop may not come before one second after the start; without a valid start an invalid
    // minimum is passed.
    dialog.setMinimum(StartTijd.isValid() ? StartTijd.addSecs(1) : QDateTime());
    dialog.Toon();
    if (dialog.Tijdstip.isValid())
        StopTijd = dialog.Tijdstip;
    InstellenTijdstipVakken();
}

void frmInstellen::ComboTaal_Click(int index)
{
    // A trial: TaalIndex changes only with OK, Cancel loads it again.
    BewaardeTaal = qint16(index);
    // The dialog's and the main window's texts are reloaded so the trial shows at once.
    LaadTaal(BewaardeTaal);
    LaadTekstenInstellen();
    call(settingsDialogHooks().mainTexts);
}
