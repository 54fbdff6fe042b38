/*
 * Binds the main window to the rest of the program at start-up. KoppelHoofdvenster installs a
 * MainWindowHost as the WindowHost and gives the rack and graph collections makers that put each
 * new window into the work area. It also creates the single table and terminal windows, and fills
 * the poll, settings-dialog, controller-dialog, print and data-view hooks with lambdas that call
 * back into the window. Many lambdas capture the window by reference. When the window is
 * destroyed, the host, poll hooks, graph maker, main link and data views are reset so later calls
 * cannot reach it.
 */
#include "mainwindow/wiring.h"

#include "core/datafile.h"
#include "core/datafilecopies.h"
#include "core/datafilereader.h"
#include "core/safefile.h"
#include "core/services.h"
#include "core/settingsfile.h"
#include "core/shared.h"
#include "core/windowsettings.h"
#include "graph/graphwindow.h"
#include "instruments/connection.h"
#include "instruments/controllerdialog.h"
#include "instruments/decoders.h"
#include "instruments/pollloop.h"
#include "instruments/protocol.h"
#include "instruments/terminal.h"
#include "instruments/transport.h"
#include "mainwindow/datamenu.h"
#include "mainwindow/filemenu.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/graphwiring.h"
#include "mainwindow/losspanel.h"
#include "mainwindow/menucommands.h"
#include "mainwindow/settingsdialog.h"
#include "mainwindow/tableeditmenu.h"
#include "mainwindow/windowplacement.h"
#include "core/conversions.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/grid.h"
#include "platform/serialport.h"
#include "printing/printdialog.h"
#include "printing/printrun.h"
#include "support/helpwindow.h"
#include "support/language.h"
#include "support/mainlink.h"
#include "support/messagebox.h"
#include "support/utilities.h"
#include "support/wrappers.h"
#include "views/rack.h"
#include "views/readingdisplay.h"
#include "views/table.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QScreen>
#include <memory>
#include <optional>

using namespace Hoofdmodule;

namespace {

// Set once by KoppelHoofdvenster. QPointer reads null after the window is deleted, which is why
// the uses below check it first.
QPointer<frmTabel> tableWindow;
// The work-area frame around tableWindow. Its visibility, not the table widget's, is what is
// stored as TabelTonen.
QPointer<QMdiSubWindow> tableSubWindow;
QPointer<frmTerminal> terminalWindow;

// Builds the font from the stored family name and lets withFontSettings apply the remaining stored
// fields.
QFont fontOf(const FontSettings &f)
{
    return withFontSettings(QFont(f.name), f);
}

// The colour is passed in separately because a QFont holds none. Callers convert the label's or
// grid's text colour with QColorNaarKleur.
FontSettings settingsOf(const QFont &font, qint32 colour)
{
    FontSettings f;
    f.name = font.family();
    f.size = float(font.pointSizeF());
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikeThrough = font.strikeOut();
    f.colour = colour;
    return f;
}

// The WindowHost the settings code calls. collectWindowSettings reads every existing window's
// place, fonts and column widths into WindowSettings. The per-window Read methods apply them back,
// and each of those ends with place(), so the frame is placed after its content is set up.
class MainWindowHost : public WindowHost {
public:
    explicit MainWindowHost(mdiQLV2 &w) : m_w(w) {}

    // Only windows that exist are read. A missing rack, graph, table or terminal leaves its values
    // in WindowSettings as they were.
    void collectWindowSettings() override
    {
        WindowSettings::mainWindow = placementOfMain(m_w);
        // Slots run from 1 to MaxToestellen inclusive, matching the 1-based indexing of
        // WindowSettings::rack.
        for (int d = 1; d <= MaxToestellen; ++d) {
            FormRack *rack = RackVenster.bestaand(d);
            if (!rack)
                continue;
            RackWindowSettings &s = WindowSettings::rack[size_t(d)];
            s.visible = rack->Zichtbaar();
            if (QMdiSubWindow *sub = subWindowOf(rack))
                s.placement = placementOfChild(sub);
            // Each rack has four channel labels, and the font and text colour of each are stored
            // separately.
            for (int k = 0; k < 4; ++k) {
                QLabel *label = rack->LabelKanaal(k);
                s.channelLabelFonts[size_t(k)] = settingsOf(
                    label->font(), QColorNaarKleur(label->palette().color(QPalette::WindowText)));
            }
        }
        // Skipped when the table was never made or has been deleted.
        if (tableSubWindow) {
            WindowSettings::table.TabelTonen = tableSubWindow->isVisible();
            WindowSettings::table.placement = placementOfChild(tableSubWindow);
        }
        if (terminalWindow) {
            terminalWindow->InstellingenBewaren(WindowSettings::terminal);
            WindowSettings::terminal.placement = placementOfChild(subWindowOf(terminalWindow));
        }
        // Graph numbers for which inGebruik gives null are skipped, and their stored settings stay
        // untouched.
        for (int n = 1; n <= MaxGrafieken; ++n)
            if (frmGrafiek *graph = GrafiekVenster.inGebruik(n)) {
                GraphSettings &s = WindowSettings::graph[size_t(n)];
                if (QMdiSubWindow *sub = subWindowOf(graph)) {
                    s.visible = sub->isVisible();
                    s.placement = placementOfChild(sub);
                }
            }
        // For each of the AantalTabellen grids, the font, colour and all TabelKolommen column
        // widths are stored.
        if (tableWindow)
            for (int i = 0; i < frmTabel::AantalTabellen; ++i) {
                const GridData &g = tableWindow->MSHFlexGrid(i)->data();
                TableGridSettings &stored = WindowSettings::table.grids[size_t(i)];
                stored.font = settingsOf(g.font(), QColorNaarKleur(g.foreColor()));
                for (int c = 0; c < TabelKolommen; ++c)
                    stored.columnWidths[size_t(c)] = g.colWidth(c);
            }
    }
    // Only rack and table frames are hidden here; graphs and the terminal are left as they are.
    void hideWindows() override
    {
        for (int d = 1; d <= MaxToestellen; ++d)
            if (FormRack *rack = RackVenster.bestaand(d))
                if (QMdiSubWindow *sub = subWindowOf(rack))
                    sub->hide();
        if (tableSubWindow)
            tableSubWindow->hide();
    }
    void mainWindowRead() override
    {
        const WindowPlacement &p = WindowSettings::mainWindow;
        // Leaving the maximised or minimised state first makes setGeometry set the normal place.
        // The stored state is then put back by applyState.
        m_w.setWindowState(m_w.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        m_w.setGeometry(pixels(p));
        applyState(&m_w, p.state);
    }
    void deviceRead(int slot) override
    {
        // The protocol is set for the slot even when the slot turns out to be invalid. Only valid
        // slots get their rack window restored.
        InstellenToestelProtocol(qint16(slot));
        if (!ToestelGeldig(slot))
            return;
        FormRack *rack = RackVenster[slot];
        const RackWindowSettings &s = WindowSettings::rack[size_t(slot)];
        for (int k = 0; k < 4; ++k) {
            QLabel *label = rack->LabelKanaal(k);
            label->setFont(fontOf(s.channelLabelFonts[size_t(k)]));
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, KleurNaarQColor(s.channelLabelFonts[size_t(k)].colour));
            label->setPalette(palette);
        }
        // Controls and caption are set up before the fonts take effect on screen. The placement
        // comes last, as the comment below explains.
        rack->FormInstellenControls();
        rack->LaadVensterTitel();
        // Last: setting the controls up puts the window in its normal state.
        place(subWindowOf(rack), s.placement, s.visible);
    }
    void graphRead(int graph) override
    {
        frmGrafiek *window = GrafiekVenster[graph];
        if (!window)
            return;
        // The graph is loaded before its frame is placed and possibly shown.
        window->Form_Load();
        const GraphSettings &s = WindowSettings::graph[size_t(graph)];
        place(subWindowOf(window), s.placement, s.visible);
    }
    void terminalRead() override
    {
        if (!terminalWindow)
            return;
        const TerminalSettings &t = WindowSettings::terminal;
        terminalWindow->InstellingenToepassen(t);
        // The terminal is shown only when its menu item was checked.
        place(subWindowOf(terminalWindow), t.placement, t.menuChecked);
    }
    void tableRead() override
    {
        if (!tableWindow)
            return;
        // For each grid, the stored widths are set first and fitColumns then adjusts that grid's
        // columns, before StelTabelIn rebuilds the table.
        for (int i = 0; i < frmTabel::AantalTabellen; ++i) {
            Grid &grid = *tableWindow->MSHFlexGrid(i);
            GridData &g = grid.data();
            const TableGridSettings &stored = WindowSettings::table.grids[size_t(i)];
            g.setFont(fontOf(stored.font));
            g.setForeColor(KleurNaarQColor(stored.font.colour));
            for (int c = 0; c < TabelKolommen; ++c)
                g.setColWidth(c, stored.columnWidths[size_t(c)]);
            tableWindow->fitColumns(i);
        }
        tableWindow->StelTabelIn(false);
        // The stored tab is selected only when the table is going to be shown.
        if (WindowSettings::table.TabelTonen)
            tableWindow->selectStoredTab();
        place(tableSubWindow, WindowSettings::table.placement, WindowSettings::table.TabelTonen);
    }
    void saveButtonEnabled() override { ActiverenKnopBewaren(); }
    void titleChanged() override { m_w.ZetTitel(); }
    QDialog::DialogCode generalSettingsDialog() override { return frmInstellen::TonenEnWachten(); }
    void reloadTexts() override { m_w.LaadStrings(); }
    void tileWindows() override { mnuWindowTileHorizontal_Click(m_w); }
    // Without a screen, 1280 by 1024 pixels is assumed. At 15 twips per pixel that gives 19200 by
    // 15360 twips.
    QSizeF screenTwips() const override
    {
        const QScreen *screen = m_w.screen();
        const QSize s = screen ? screen->availableSize() : QSize(1280, 1024);
        return QSizeF(s.width() * TwipsPerPixel, s.height() * TwipsPerPixel);
    }
    QSizeF mainClientTwips() const override
    {
        // Before the window is on screen its work area has no size yet: judge by the size the
        // main window is about to take.
        if (!m_w.isVisible()) {
            const WindowPlacement &p = WindowSettings::mainWindow;
            // When maximised, the work area is taken as the whole available screen. Otherwise the
            // stored normal width and height are used; they are already in twips.
            return p.state == 2 ? screenTwips() : QSizeF(p.width, p.height);
        }
        const QSize s = m_w.mdiArea()->size();
        return QSizeF(s.width() * TwipsPerPixel, s.height() * TwipsPerPixel);
    }
    int message(const QString &text, int flags, const QString &title) override
    {
        return TonenMelding(text, flags, title);
    }

private:
    mdiQLV2 &m_w;
};

// The serial port of the current instrument connection. The lost and opened signals of this port
// drive the main window below.
SerialPort &port() { return InstrumentConnection::current().MSComm1; }

void startHelp(const QString &topic)
{
    ToonHelp(topic);
}


// Fills the poll loop's hooks with calls into the main window, the rack and graph collections, the
// table and the data log.
void installPollHooks(mdiQLV2 &w)
{
    PollHooks &h = pollHooks();
    h.portOpen = [&w] { return w.poortOpen(); };
    h.openPort = [&w] { w.OpenCommPoort(); };
    h.clearPortBuffers = [&w] { w.WissenBuffersComm(); };
    h.runSettingsDialog = [] { frmInstellen::TonenEnWachten(1); };
    h.newDataFileName = [] { NieuweBestandsnaam(); };
    h.loadDataFile = [] { LaadMeetbestand(); };
    h.addRecentFile = [](const QString &name) {
        // A data file named on the command line that is not there does not go on the list.
        if (BestandOpCommando && !QFileInfo::exists(VervangDatum(name)))
            return;
        // updateFileMenu is empty until KoppelHoofdvenster sets it, and again after the data views
        // are reset, so it is checked before the call.
        if (dataViews().updateFileMenu)
            dataViews().updateFileMenu(name);
    };
    h.prepareRackWindows = [] {
        for (int d = 1; d <= MaxToestellen; ++d) {
            FormRack *rack = RackVenster[d];
            if (rack && rack->Zichtbaar())
                rack->LaadStrings();
        }
    };
    // Turning measuring on checks the Measure button, enables the logger button and Connect panel,
    // and disables receive and transfer. Turning it off does the reverse.
    h.measuringIndicators = [&w](bool on) {
        w.toolButton("tbrMeasure")->setChecked(on);
        w.toolButton("tbrLogger")->setEnabled(on);
        w.toolButton("tbrReceive")->setEnabled(!on);
        w.toolButton("tbrTransfer")->setEnabled(!on);
        if (QLabel *p = w.panel("Connect"))
            p->setEnabled(on);
        w.menuItem("mnuDataMeasure")->setChecked(on);
        // Keeps the menu's enabled items (and so their shortcuts) in step with measuring.
        w.mnuData_Click();
        // Every slot's reading display is refreshed with leeg false, unlike views.tonenMeting,
        // which passes true.
        for (int d = 1; d <= MaxToestellen; ++d) {
            qint16 slot = qint16(d);
            bool leeg = false;
            TonenMeting(slot, leeg);
        }
    };
    h.refreshLamps = [](int slot, bool busy, bool all) {
        markLampsChanged(qint16(slot), busy, all);
    };
    h.measuringShown = [&w] {
        // A pause that ends after the line was lost (while a dialog or a command to one
        // controller held polling) does not show measuring on: nothing would poll, and Measure
        // would only switch it off.
        if (MetenActief && w.lineGone() && !w.poortOpen())
            w.measuringOffWithoutPort();
        w.InstellenKnopMeten();
    };
    h.showReading = [](int slot) { markReadingChanged(qint16(slot)); };
    // Starting is skipped when the timer is already active, so a running timer is left alone
    // rather than restarted.
    h.setLogTimerEnabled = [&w](bool on) {
        if (!on)
            w.TimerOpvragen.stop();
        else if (!w.TimerOpvragen.isActive())
            w.startLogTimer();
    };
    h.startStopLogging = [&w] { w.StartStopVerbinding(); };
    h.recordDue = [&w] { return w.recordDue(); };
    h.takeRecord = [&w] { w.takeRecord(); };
    h.cycleEnded = [&w] { w.cycleEnded(); };
    // The loop has waited for a quiet line itself, without holding up the event loop.
    h.sendPoll = [](int slot) { SendPoll(qint16(slot)); };
    h.readReply = [](int slot) { return tryReadReading(qint16(slot)); };
    h.writeRecord = [](const QString &info, int tnr) {
        return DataLog::instance().SchrijfMeting(info, tnr);
    };
    h.appendTableRow = [](const QString &info, int tnr) {
        if (tableWindow)
            tableWindow->VulTabellenAan(info, qint16(tnr));
    };
    h.feedGraphs = [](qint32 rows) { GrafiekVenster.VulGrafiekenAan(rows); };
    h.sampleRecorders = [](qint32 rows) { GrafiekVenster.BemonsterRecorders(rows); };
    h.recordersRunning = [] { return GrafiekVenster.RecordersActief(); };
}

// Hooks for the general settings dialog and for the controller dialog. Neither set is reset when
// the window is destroyed.
void installSettingsDialogHooks(mdiQLV2 &w)
{
    SettingsDialogHooks &h = settingsDialogHooks();
    h.portOpen = [&w] { return w.poortOpen(); };
    h.closePort = [&w] { w.SluitCommPoort(); };
    h.scanPorts = [&w] {
        QStringList names;
        // ZoekSerielePoorten gives a comma-separated list. Names are trimmed and empty entries
        // dropped, so "COM1, ,COM3" becomes COM1 and COM3.
        for (const QString &n : w.ZoekSerielePoorten().split(QLatin1Char(',')))
            if (!n.trimmed().isEmpty())
                names << n.trimmed();
        return names;
    };
    h.portDevice = [](const QString &name) {
        const int n = LeesPoortNummer(name);
        // A name without a positive port number gives an empty device path.
        return n > 0 ? SerialPortTable::devicePath(n) : QString();
    };
    h.initPort = [&w] { w.initCommPoort(); };
    h.openPort = [&w] {
        w.OpenCommPoort();
        return w.poortOpen();
    };
    h.closeFiles = [] { DataLog::instance().close(); };
    h.reopenDataFile = [] { DataLog::instance().reopen(); };
    h.wakeLogTimer = [&w] { w.wakeLogTimer(); };
    h.mainTexts = [&w] { w.LaadStrings(); };
    h.rackWindow = [](int slot, bool shown) { showRack(slot, shown); };
    h.deviceProtocol = [](int slot) { InstellenToestelProtocol(qint16(slot)); };
    // bronnen[s] names the slot whose fonts rack s takes: its own slot leaves it as is, 0 gives
    // the default fonts, and any other slot copies that rack's fonts. All fonts are read before
    // any change, so with bronnen[1]=2 and bronnen[2]=1 the two racks swap fonts.
    h.rackFonts = [](const ApparaatBronnen &bronnen) {
        std::array<std::optional<FormRack::Lettertypen>, MaxToestellen + 1> lettertypen;
        for (int d = 1; d <= MaxToestellen; ++d)
            if (FormRack *rack = RackVenster.bestaand(d))
                lettertypen[size_t(d)] = rack->HuidigeLettertypen();
        for (int s = 1; s <= MaxToestellen; ++s) {
            const int bron = bronnen[size_t(s)];
            FormRack *rack = RackVenster.bestaand(s);
            // Also skipped when the rack does not exist or the slot is not valid.
            if (bron == s || !rack || !ToestelGeldig(s))
                continue;
            // A source slot that has no rack leaves this rack's fonts as they were, but the rack
            // is still resized.
            if (bron == 0)
                rack->StandaardLettertypen();
            else if (const auto &l = lettertypen[size_t(bron)])
                rack->ZetLettertypen(*l);
            rack->Form_Resize(); // the value size follows the window
        }
    };
    // Grid s-1 belongs to slot s.
    h.tableWindow = [](const std::array<bool, MaxToestellen + 1> &eigenRijen) {
        if (!tableWindow)
            return;
        // Rows logged for another controller are not shown under this one's name; the data
        // file keeps them, and a grid refills from the next record on.
        for (int s = 1; s <= MaxToestellen; ++s)
            if (ToestelGeldig(s) && !eigenRijen[size_t(s)])
                tableWindow->WisTabelGegevens(s - 1);
        tableWindow->StelTabelIn(false);
    };
    h.saveButton = [] { ActiverenKnopBewaren(); };
    h.startHelp = startHelp;

    ControllerDialogHooks &c = controllerDialogHooks();
    // The edited slot's lamp lights and every other rack's lamp shows it is not being polled.
    c.markRack = [](int slot, bool editing) {
        VernieuwenToestelVensters(qint16(slot), editing, editing);
    };
    c.rackEditEnded = [](int slot) {
        if (FormRack *rack = RackVenster.bestaand(slot); rack && rack->Zichtbaar()) {
            rack->WissenVensterMetingen();
            rack->LaadVensterTitel();
        }
    };
    c.rackCaption = [](int slot) {
        if (FormRack *rack = RackVenster.bestaand(slot); rack && rack->Zichtbaar())
            rack->LaadVensterTitel();
    };
    c.tableCaption = [] {
        if (tableWindow)
            tableWindow->LaadVensterTitel();
    };
    c.startHelp = startHelp;
}

// Print dialogs open help through startHelp, and the print run writes its status to the Message
// panel.
void installPrintHooks(mdiQLV2 &w)
{
    Printerkode::printDialogHooks().startHelp = [](const QString &command) { startHelp(command); };
    Printerkode::printRunHooks().statusMelding = [&w](std::function<QString()> text) {
        w.setPanelText(QStringLiteral("Message"), std::move(text));
    };
}

// A wait for a data file that another program holds (a record's, or a command's: an accept,
// a copy, the first edit) is told in the status bar from about 2 s on, naming the file, until
// it can be had, together with the count of records not written meanwhile.
void showDataFileWaits(mdiQLV2 &w)
{
    // The records not written meanwhile are counted in the loss panel beside it.
    const auto show = [&w](const QString &name, bool waiting) {
        // A single space, not an empty text, is what clears the panel here, matching the other
        // places that blank it.
        if (waiting)
            w.setPanelText("Message", [name] { return lockWaitStatus(name); });
        else
            w.setPanelText("Message", QStringLiteral(" "));
    };
    // The data log's record waits and SafeFile's waits both report through the same show, so
    // either kind appears in the Message panel.
    QObject::connect(&DataLog::instance(), &DataLog::lockWaitChanged, &w, show);
    SafeFile::setLockWaitWatcher(show);
}

} // namespace

// Null before KoppelHoofdvenster has run and after the table is deleted.
frmTabel *TabelVenster() { return tableWindow; }

frmTerminal *TerminalVenster() { return terminalWindow; }

// Controls, texts and caption are refreshed even when the rack is being hidden. A rack without a
// work-area frame is only refreshed.
void showRack(int slot, bool shown)
{
    FormRack *rack = RackVenster[slot];
    if (!rack)
        return;
    rack->FormInstellenControls();
    rack->LaadStrings();
    rack->LaadVensterTitel();
    if (QMdiSubWindow *sub = subWindowOf(rack))
        sub->setVisible(shown);
}

// Gives the data views access to the main window's buttons, menus and child windows. Each action
// is looked up by name and skipped when absent.
void KoppelDataDiensten(mdiQLV2 &w)
{
    DataViews &views = dataViews();
    views.antwoord = &w.Antwoord;
    views.toolButtonEnabled = [&w](const QString &key, bool enabled) {
        if (QAction *b = w.toolButton(key))
            b->setEnabled(enabled);
    };
    views.menuItemEnabled = [&w](const QString &name, bool enabled) {
        if (QAction *a = w.menuItem(name))
            a->setEnabled(enabled);
    };
    views.recentFilesMenu = [&w](const QStringList &names) {
        if (QAction *sep = w.menuItem(QStringLiteral("SeparatorRecentFiles")))
            sep->setVisible(!names.isEmpty());
        // A long path is shown shortened in the middle; its tooltip holds it whole.
        QMenu *fileMenu = w.menu(QStringLiteral("mnuFile"));
        fileMenu->setToolTipsVisible(true);
        // There are four recent-file entries, mnuRecentFile0 to mnuRecentFile3. With two names,
        // entries 2 and 3 are emptied and hidden.
        for (int i = 0; i < 4; ++i) {
            QAction *entry = w.menuItem(QStringLiteral("mnuRecentFile%1").arg(i));
            if (!entry)
                continue;
            const bool used = i < names.size();
            entry->setText(used ? recentFileCaption(names[i], *fileMenu) : QString());
            entry->setToolTip(used ? names[i] : QString());
            // The action's data also holds the full name, so a shortened caption does not matter
            // when the entry is used.
            entry->setData(used ? names[i] : QString());
            entry->setVisible(used);
        }
    };
    views.activeWindow = [&w]() -> QWidget * {
        QMdiSubWindow *active = w.mdiArea()->currentSubWindow();
        return active ? active->widget() : nullptr;
    };
    // Child windows the user sees, minimised ones included; hidden ones do not count.
    views.ActieveVensters = [&w] {
        int n = 0;
        // Windows whose Tag property is empty are not counted either.
        for (QMdiSubWindow *sub : w.mdiArea()->subWindowList())
            if (!sub->isHidden() && !sub->widget()->property("Tag").toString().isEmpty())
                ++n;
        return n;
    };
    // Nothing may reach a window that is gone.
    QObject::connect(&w, &QObject::destroyed, [] { dataViews() = DataViews(); });
}

void KoppelHoofdvenster(mdiQLV2 &w)
{
    // Static so the host outlives this call; the destroyed handler below resets it. Calling this
    // again replaces the previous host.
    static std::unique_ptr<MainWindowHost> host;
    host = std::make_unique<MainWindowHost>(w);
    WindowHost::install(host.get());
    QObject::connect(&w, &QObject::destroyed, [] {
        WindowHost::install(nullptr);
        host.reset();
        pollHooks() = PollHooks();
        GrafiekVenster.setMaker(nullptr);
        MainLink::setMainWindow(nullptr);
    });
    MainLink::setMainWindow(&w);
    MainLink::setBlankMessagePanel([&w] { w.setPanelText("Message", " "); });

    // Each rack window the collection makes is put into the work area hidden. Its size is the
    // design size in twips divided by 15, plus 8 by 30 pixels.
    RackVenster.setMaker([&w](FormRack *rack) {
        QMdiSubWindow *sub = kindVenster(w, rack);
        // Closing only hides the frame, so the rack and its settings survive and it can be shown
        // again.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->resize(FormRack::DesignWidth / 15 + 8, FormRack::DesignHeight / 15 + 30);
        sub->hide();
        QObject::connect(rack, &FormRack::instellingenGewijzigd, &w, [] { ActiverenKnopBewaren(); });
        QObject::connect(rack, &FormRack::instellingenGevraagd, &w,
                         [](int slot, int kanaal) { FormSettingsController::Tonen(slot, kanaal); });
        QObject::connect(rack, &FormRack::bestandGesleept, &w,
                         [&w](const QString &path) { w.MDIForm_OLEDragDrop({path}); });
    });

    // Graph windows are put into the work area at 500 by 350 pixels and hidden.
    // KoppelGrafiekVenster then connects the rest of their commands.
    GrafiekVenster.setMaker([&w](frmGrafiek *graph) {
        QMdiSubWindow *sub = kindVenster(w, graph);
        sub->resize(500, 350);
        sub->hide();
        QObject::connect(graph, &frmGrafiek::bestandGesleept, &w,
                         [&w](const QString &path) { w.MDIForm_OLEDragDrop({path}); });
        // Starting a recorder starts the log timer when it is not already running.
        QObject::connect(graph, &frmGrafiek::recorderGestart, &w, [&w] {
            if (!w.TimerOpvragen.isActive())
                w.startLogTimer();
        });
        QObject::connect(graph, &frmGrafiek::ontladen, &w, [&w](int number) {
            // Settings copied from a graph that is gone can no longer be pasted.
            if (w.Rs == number && w.KopieerSetGraph)
                w.KopieerSetGraph = false;
            ActiverenKnopBewaren();
        });
        KoppelGrafiekVenster(w, graph);
    });

    // The table and terminal are made once here, hidden, and kept when their frames are closed.
    tableWindow = new frmTabel;
    tableSubWindow = kindVenster(w, tableWindow);
    tableSubWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    tableSubWindow->resize(700, 400);
    tableSubWindow->hide();
    QObject::connect(tableWindow, &frmTabel::instellingenGevraagd, &w,
                     [](int slot) { FormSettingsController::Tonen(slot); });
    QObject::connect(tableWindow, &frmTabel::bestandGesleept, &w,
                     [&w](const QString &path) { w.MDIForm_OLEDragDrop({path}); });

    terminalWindow = new frmTerminal;
    QMdiSubWindow *terminalSub = kindVenster(w, terminalWindow);
    terminalSub->setAttribute(Qt::WA_DeleteOnClose, false);
    terminalSub->resize(500, 300);
    terminalSub->hide();
    // The terminal follows the current instrument connection.
    terminalWindow->VolgVerbinding(InstrumentConnection::current());
    QObject::connect(terminalWindow, &frmTerminal::menuAangevinkt, &w, [&w](bool checked) {
        if (QAction *a = w.menuItem("mnuExtraTerminal"))
            a->setChecked(checked);
    });

    // The data views get their window access first. The remaining fields refer to the table and
    // the graph collection set up above.
    KoppelDataDiensten(w);
    DataViews &views = dataViews();
    views.tabel = tableWindow;
    views.stopVerbinding = [&w] { w.StopVerbinding(); };
    views.updateFileMenu = [](const QString &name) {
        if (!name.isEmpty())
            UpdateFileMenu(name);
        VulRecenteBestanden();
    };
    views.tonenMeting = [](qint16 slot) {
        bool leeg = true;
        TonenMeting(slot, leeg);
    };
    views.wisGrafiekGegevens = [](int graph) {
        if (frmGrafiek *window = GrafiekVenster.inGebruik(graph))
            window->WisGrafiekGegevens();
    };
    views.ladenGrafiek = [](int graph) {
        if (frmGrafiek *window = GrafiekVenster.inGebruik(graph))
            window->LadenGrafiek();
    };
    // A reload starts from no windows: the new file brings its own rack and graph windows back.
    w.setBeforeReload([] {
        RackVenster.Ontladen();
        GrafiekVenster.Ontladen();
    });
    // Returns true unless HerstelNieuwBestand reports that the user cancelled.
    w.setSettleWorkingCopy([] {
        bool cancelled = false;
        HerstelNieuwBestand(currentDataFile(), cancelled, false);
        return !cancelled;
    });

    installPollHooks(w);
    installSettingsDialogHooks(w);
    installPrintHooks(w);
    KoppelDataMenu(w);
    KoppelBestandsmenu(w);
    KoppelMenuCommandos(w);
    KoppelTabelBewerkingen(w, tableWindow);
    KoppelGrafieken(w);

    QObject::connect(&w.TimerOpvragen, &QTimer::timeout, &w, [&w] { w.TimerOpvragen_Timer(); });
    QObject::connect(&w.TimerControleTeller, &QTimer::timeout, &w,
                     [&w] { w.TimerControleTeller_Timer(); });
    // The main window filters the events of the Settings and Connect status panels.
    for (const char *key : {"Settings", "Connect"})
        if (QLabel *p = w.panel(key))
            p->installEventFilter(&w);

    KoppelVerliesPaneel(w);
    // A moved data file is reported in the Message panel, with where it went and how many records
    // were lost.
    QObject::connect(&DataLog::instance(), &DataLog::dataFileMoved, &w,
                     [&w](const QString &name, const QString &movedTo, int loss) {
                         w.setPanelText("Message", [name, movedTo, loss] {
                             return dataFileMovedStatus(name, movedTo, NameLoss(loss));
                         });
                     });
    showDataFileWaits(w);
    QObject::connect(&DataLog::instance(), &DataLog::loggingSwitchedOff, &w,
                     [&w] { w.PlaatsAanduidingenCOM(); });
    // LoggenActief is read before lineLost, so the state from before the loss decides whether
    // VerliesLijnTijdensLoggen runs.
    QObject::connect(&port(), &SerialPort::lost, &w, [&w] {
        const bool logging = LoggenActief;
        w.lineLost();
        if (logging)
            VerliesLijnTijdensLoggen();
    });
    QObject::connect(&port(), &SerialPort::opened, &w, [&w] { w.portOpened(); });
}
