#include "core/shared.h"
#include "instruments/connection.h"
#include "instruments/pollloop.h"
#include "mainwindow/mainwindow.h"
#include "platform/dialogs.h"
#include "platform/pump.h"
#include "platform/serialport.h"
#include "support/language.h"
#include "support/messagebox.h"
#include "support/progress.h"
#include "support/utilities.h"
#include "views/readingdisplay.h"

#include <QAction>
#include <QProgressBar>
#include <QTimer>

using namespace Hoofdmodule;

namespace {
SerialPort &port() { return InstrumentConnection::current().MSComm1; }
} // namespace

QString mdiQLV2::checkPortText() { return Taaltekst(148) + SeriePoort + Taaltekst(149); }

void mdiQLV2::initCommPoort()
{
    LoggenActief = false;
    InstellenCommPoort();
    if (Antwoord == 2)
        setPanelText("Settings", &mdiQLV2::checkPortText);
    else
        setPanelText("Connect", [] { return Taaltekst(150); });
}

void mdiQLV2::InstellenCommPoort()
{
    if (port().isOpen()) {
        TonenMelding(Taaltekst(147), MsgBox::Exclamation, QStringLiteral("RS232"));
        Antwoord = 2;
        return;
    }
    port().setPortNumber(LeesPoortNummer(SeriePoort));
    port().setSettings(Baudrate + QStringLiteral(",N,8,1"));
    port().setDtr(true);
    port().setRts(false);
    Antwoord = 1;
}

void mdiQLV2::OpenCommPoort()
{
    if (!reopenPortQuietly()) {
        // A run that was logging ends here, with its stop record, and the indicators say so
        // before the box asks for attention.
        if (LoggenActief)
            StopVerbinding();
        setPanelText("Settings", &mdiQLV2::checkPortText);
        Antwoord = 2;
        TonenMelding(Taaltekst(152) + SeriePoort + QStringLiteral("' !"), MsgBox::Exclamation,
                     QStringLiteral("RS232"));
        return;
    }
    Antwoord = 1;
}

bool mdiQLV2::reopenPortQuietly()
{
    if (!port().isOpen() && !port().open())
        return false;
    port().setDtr(true);
    port().setRts(false);
    // The panel names the port in use, also after an earlier port's "Check ..." text.
    toonPoortPaneel();
    return true;
}

QString mdiQLV2::lineLostText() { return Taaltekst(596).replace(QLatin1Char('#'), SeriePoort); }

void mdiQLV2::lineLost()
{
    // Told only when the line was in use by polling or a run: a download, a capture or a
    // command to one controller tells it itself, and an idle line is for the status bar.
    const bool inUse = MetenActief || LoggenActief;
    m_lineGone = true;
    // A record that fell due before the loss, waiting for its cycle, holds the readings read
    // until then: it is written before the loss makes them count as failed reads. (Inside a
    // record's write no other record waits.)
    if (LoggenActief && m_recordPending && !RecordWriteRunning()) {
        takeRecord();
        VerwerkenLegeMeting(QString());
    }
    // The exchange under way is cut short and no reading counts as live any more.
    LineLost();
    // A run ends with its stop record, now rather than at a tick that finds the port closed;
    // never inside a record's write and its question.
    AfterRecordWrite(this, [this] {
        if (LoggenActief && !poortOpen())
            StopVerbinding();
        setPanelText("Settings", &mdiQLV2::checkPortText);
    });
    if (MetenActief)
        measuringOffWithoutPort();
    // Every rack shows the loss at once, the one in manual service too, and not only at the
    // next display frame.
    showMarkedChanges();
    for (qint16 slot = 1; slot <= MaxToestellen; ++slot)
        showNoLiveReading(slot);
    VernieuwenToestelVensters(0, false, true);
    setPanelText("Settings", &mdiQLV2::checkPortText);
    if (!inUse || Pump::ending())
        return;
    // Told from the event loop, not from inside the port's own report of the loss.
    QTimer::singleShot(0, this, [this] {
        if (!Pump::ending() && !poortOpen())
            TonenMelding(lineLostText(), MsgBox::Exclamation, QStringLiteral("RS232"));
    });
}

void mdiQLV2::measuringOffWithoutPort()
{
    StartStopMeten();
    // The slot the loop finished just now is marked as read; with no line it is as failing as
    // the others.
    showMarkedChanges();
    VernieuwenToestelVensters(0, false, true);
}

void mdiQLV2::SluitCommPoort()
{
    if (port().isOpen())
        port().close();
}

bool mdiQLV2::poortOpen() const { return port().isOpen(); }

bool mdiQLV2::CommConditiesOK() const { return InstrumentConnection::current().CommConditiesOK(); }

void mdiQLV2::WissenBuffersComm()
{
    if (!port().isOpen())
        return;
    // A poll's reply coming in (logging switched on mid-exchange) keeps its bytes.
    InstrumentConnection::current().clearInput();
    port().clearOutput();
}

QString mdiQLV2::ZoekSerielePoorten()
{
    // The ports the system lists (and the numbers bound to devices), each tried once: a probe
    // of all 255 numbers would take long and find nothing more.
    SerialPortTable::bindAdapters();
    const QList<int> numbers = SerialPortTable::presentNumbers();
    FrmVoortgang &progress = FrmVoortgang::instance();
    progress.VoortgangTekst = Taaltekst(401);
    progress.show();
    progress.ProgressBar->setRange(0, qMax(1, int(numbers.size())));
    progress.ProgressBar->setValue(0);
    QStringList found;
    int step = 0;
    for (int n : numbers) {
        progress.setWindowTitle(VerwijderAmpersand(Taaltekst(114), QString()) +
                                QStringLiteral(": Port ") + QString::number(n));
        progress.ProgressBar->setValue(++step);
        Pump::once();
        AfbrekenZoeken = progress.VoortgangOnderbroken;
        if (AfbrekenZoeken)
            break;
        SerialPort probe;
        probe.setPortNumber(n);
        if (probe.open()) {
            probe.close();
            found << QStringLiteral("COM%1").arg(n);
        }
    }
    FrmVoortgang::unload();
    // The configured port stays the one a later open uses.
    port().setPortNumber(LeesPoortNummer(SeriePoort));
    return found.join(QStringLiteral(", "));
}
