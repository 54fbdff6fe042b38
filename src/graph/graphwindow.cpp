/*
 * Shows a chart window that draws each configured line either from the measurement table (normal
 * mode) or from live instrument channels sampled on a timer (recorder mode), beside two flat
 * alarm-limit series. Series 1 and 2 are the low and high limits, and line n is series n + 2. A
 * VensterStand (first measurement and point count) fixes which table rows the chart shows. When a
 * new measurement pushes the window on, the redraw is stored in m_verschuiving and run on a later
 * event-loop turn, or earlier by anything that reads the rows. A table of windows by number
 * creates windows on demand, feeds new measurements to those in use, and closes them; loading runs
 * Form_Load, and closing always ends in Form_Unload.
 */
#include "graph/graphwindow.h"

#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "core/unitconversion.h"
#include "graph/graphsettingsrules.h"
#include "instruments/cellreading.h"
#include "platform/chart.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/turns.h"
#include "support/language.h"
#include "support/messagebox.h"
#include "support/utilities.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QPointer>
#include <QDropEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

using namespace Hoofdmodule;

// The one table of chart windows, indexed by window number from 1 to MaxGrafieken; the free
// functions at the end of this file reach windows only through it.
GrafiekVensterTabel GrafiekVenster;

namespace {

constexpr int EersteLijnSerie = 3;
constexpr int PenTwips = 25;   // the old control's pen width
constexpr int MarkerGrootte = 200; // the old control's marker size

// A flag that is set while a scope runs.
struct Vlag {
    // Keeps a reference, so the flag must outlive the Vlag. The destructor clears the flag
    // whatever it held before, which is why its one use checks that the flag is false first.
    explicit Vlag(bool &v) : m_v(v) { m_v = true; }
    ~Vlag() { m_v = false; }
    bool &m_v;
};

// The windows whose move-on waits for its turn: one window a turn of the event loop, as the
// charts' replots go.
OnePerTurn &verschuivingen()
{
    // Created on first use and shared by every window; each entry is a callback that returns
    // whether the window did its move.
    static OnePerTurn rij;
    return rij;
}

// Keeps a window from input while it takes its sample (and prints a full page), and gives it
// back. A disabled window drops the focus it holds in its top-level window; when that one is
// activated again (the print's progress window closes), Qt hands the focus to the next widget in
// the chain, which in the work area is another child window: that one would become the active
// child, and stay it. The focus comes back to where it was, unless something else took it.
class BuitenGebruik {
public:
    // Focus is remembered only when it lies on this window or inside it; focus held elsewhere in
    // the top-level window is left alone.
    explicit BuitenGebruik(QWidget &venster) : m_venster(venster)
    {
        // The top-level window's focus widget: it is kept also while another window is active.
        if (QWidget *focus = venster.window()->focusWidget();
            focus && (focus == &venster || venster.isAncestorOf(focus)))
            m_focus = focus;
        // Disabled only after the focus widget is read, because a disabled window no longer holds
        // the focus.
        venster.setEnabled(false);
    }
    ~BuitenGebruik()
    {
        m_venster.setEnabled(true);
        // Focus is given back only when the top-level window has none, so a widget that took it
        // meanwhile keeps it; the QPointer is null if the remembered widget was deleted.
        if (m_focus && !m_venster.window()->focusWidget())
            m_focus->setFocus(Qt::OtherFocusReason);
    }
    // Each guard pairs exactly one disable with one enable, so copies are not allowed.
    BuitenGebruik(const BuitenGebruik &) = delete;
    BuitenGebruik &operator=(const BuitenGebruik &) = delete;

private:
    QWidget &m_venster;
    QPointer<QWidget> m_focus;
};

} // namespace

// Empty until set elsewhere; callers then fall back to a fixed answer. An answer of 1 lets the
// window apply its settings, and any other answer leaves them unapplied.
std::function<qint16(int graph)> &graphSettingsDialogHook()
{
    static std::function<qint16(int)> hook;
    return hook;
}

// A recorder window calls this once its rows are full, when its settings ask for a print; an empty
// hook means no print.
std::function<void(frmGrafiek &graph)> &graphDirectPrintHook()
{
    static std::function<void(frmGrafiek &)> hook;
    return hook;
}

// ---- window ----

frmGrafiek::frmGrafiek(qint16 nummer, QWidget *parent)
    : QWidget(parent), m_nummer(nummer), m_chart(new Chart(this)),
      m_scrollBar(new QScrollBar(Qt::Horizontal, this))
{
    // The widget deletes itself when closed, so code that must survive a close holds it through a
    // QPointer, as the dialog handlers and LaadNieuweGrafiek do.
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    setMouseTracking(true);
    // The Tag names the window by number: window 3 gets "grafiek3", and Form_Unload resets it to
    // "grafiek0".
    setProperty("Tag", QStringLiteral("grafiek%1").arg(nummer));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_chart, 1);
    layout->addWidget(m_scrollBar);
    resize(500, 350);

    connect(m_chart, &Chart::pointSelected, this, &frmGrafiek::puntGekozen);
    connect(m_chart, &Chart::selectionCleared, this, &frmGrafiek::selectieGewist);
    // A double click opens the settings dialog for this window; without a hook the answer is 2, so
    // nothing is re-initialised.
    connect(m_chart, &Chart::doubleClicked, this, [this] {
        GekozenNummer = m_nummer;
        auto &dialoog = graphSettingsDialogHook();
        // The window may be closed while its dialog waits.
        const QPointer<frmGrafiek> zelf = this;
        const qint16 antwoord = dialoog ? dialoog(m_nummer) : qint16(2);
        if (!zelf)
            return;
        ZetAntwoord(antwoord);
        if (antwoord == 1)
            HerInitialiseerGrafiek();
    });
    connect(m_chart, &Chart::mouseReleased, this,
            [this](Qt::MouseButton button, const QPoint &position) {
                // Any mouse release gives this window the focus; a right button also asks for the
                // context menu at the click's global position.
                setFocus();
                if (button == Qt::RightButton)
                    emit menuGevraagd(m_chart->mapToGlobal(position));
            });
    // Only the user's move arrives here: the program sets the bar with its signals blocked.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &frmGrafiek::scrollBarBewogen);
    // Every language load rewrites the texts this window builds itself.
    connect(&LanguageNotifier::instance(), &LanguageNotifier::languageLoaded, this,
            &frmGrafiek::LaadStrings);
}

void frmGrafiek::LaadStrings()
{
    // The legend changes and footnote changes below are grouped under one Chart::Hold.
    const Chart::Hold hold(*m_chart);
    grensLegendes();
    if (!m_chart->isFootnoteVisible())
        return;
    // The footnote names a limit, or a line's mean, in the program's words.
    if (m_geselecteerdeSerie >= 1 && m_geselecteerdeSerie < EersteLijnSerie) {
        m_puntTekst = grensPuntTekst(m_geselecteerdeSerie, m_geselecteerdPunt);
        toonVoetnoot();
    } else {
        // For a line's point only the statistics part is rebuilt; m_puntTekst keeps the words it
        // was made with.
        BepaalMinMaxima();
    }
}

QString frmGrafiek::grensPuntTekst(int serie, int punt) const
{
    // Series 1 (low limit) takes text 222 and series 2 takes text 221, the same texts
    // grensLegendes uses, followed by the point's value and a space.
    return Taaltekst(serie == 1 ? 222 : 221) + QStringLiteral(": ")
           + VoetnootGetal(m_chart->value(serie, punt)) + QLatin1Char(' ');
}

frmGrafiek::~frmGrafiek() = default;

GraphSettings &frmGrafiek::instellingen() const
{
    // The window number is clamped to 0..MaxGrafieken before it indexes the settings, so an
    // out-of-range number reads a border entry.
    return WindowSettings::graph[size_t(qBound(0, int(m_nummer), MaxGrafieken))];
}

qint32 frmGrafiek::aantalRijenGrafiek() const
{
    // The visible row count is the setting MaxGrafiekZichtbaar, passed through GeldigAantalPunten.
    return GeldigAantalPunten(instellingen().MaxGrafiekZichtbaar);
}

// Inside a work area the window sits in a QMdiSubWindow, and that frame is what gets shown, closed
// or minimized; a free-standing window is its own container.
QWidget *frmGrafiek::container() const
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return const_cast<frmGrafiek *>(this);
}

// Returns true once the window is set up and filled; false makes LaadNieuweGrafiek close it again.
bool frmGrafiek::Form_Load()
{
    GraphSettings &g = instellingen();
    // An empty caption gets a default built from the window number and the mode.
    if (g.caption.isEmpty())
        g.caption = StandaardGrafiekTitel(m_nummer, g.XYrecorder);
    setWindowTitle(g.caption);
    m_geselecteerdeSerie = m_geselecteerdPunt = 0;
    StelNieuweGrafiekIn();
    UitschakelenMarkers();
    // A new graph's settings go through the dialog first; a refusal, or the window going away
    // during the dialog, ends the load.
    if (g.NieuweGrafiek) {
        GekozenNummer = m_nummer;
        auto &dialoog = graphSettingsDialogHook();
        // The user may close this window while its dialog waits: it is gone afterwards.
        const QPointer<frmGrafiek> zelf = this;
        // Without a dialog hook, a new graph is accepted with its settings as they stand.
        const qint16 antwoord = dialoog ? dialoog(m_nummer) : qint16(1);
        if (!zelf) {
            // A window deleted during the dialog records the answer 2 and reports a failed load.
            ZetAntwoord(2);
            return false;
        }
        ZetAntwoord(antwoord);
        // A window unloaded during the dialog but not yet deleted is caught by m_ontladen.
        if (antwoord != 1 || m_ontladen)
            return false;
        // Cleared only after acceptance, so a refused new graph still counts as new.
        instellingen().NieuweGrafiek = false;
        HerInitialiseerGrafiek();
        // A normal graph is filled from the table rows already present; a recorder starts empty.
        if (!instellingen().XYrecorder)
            HerladenGrafiek();
    } else {
        HerInitialiseerGrafiek();
    }
    LadenGrafiek();
    // From here on resizeEvent counts size changes as settings changes.
    m_geladen = true;
    ZetAntwoord(1);
    return true;
}

// ---- line table ----

qint16 frmGrafiek::LeesGrafiekLijnRef(int lijn, int index) const
{
    return instellingen().LeesGrafiekLijnRef(lijn, index);
}

void frmGrafiek::SchrijfGrafiekLijnRef(int lijn, int index, qint16 waarde)
{
    instellingen().SchrijfGrafiekLijnRef(lijn, index, waarde);
}

frmGrafiek::Bron frmGrafiek::bron(int lijn) const
{
    // Columns 1 and 2 of a line's reference row hold its slot and its channel.
    const int slot = LeesGrafiekLijnRef(lijn, 1);
    const int kanaal = LeesGrafiekLijnRef(lijn, 2);
    // A slot or channel outside the tables is no source at all.
    if (slot < 1 || slot > MaxToestellen || kanaal < 1 || kanaal > MaxKanalen)
        return {};
    return {slot, kanaal};
}

PrintableGraph::Lijn frmGrafiek::LezenGrafiekIndexen(qint16 nr) const
{
    const Bron b = bron(nr);
    // A line without a source yields the empty Bron's slot and channel.
    return {qint16(b.slot), qint16(b.kanaal)};
}

int frmGrafiek::BepaalStatistiekVlag(int lijn) const
{
    // Columns 3, 4 and 5 switch on the minimum, maximum and mean; for example, values 1, 0, 1 give
    // Minimum | Mean.
    return (LeesGrafiekLijnRef(lijn, 3) != 0 ? Chart::Minimum : 0)
           | (LeesGrafiekLijnRef(lijn, 4) != 0 ? Chart::Maximum : 0)
           | (LeesGrafiekLijnRef(lijn, 5) != 0 ? Chart::Mean : 0);
}

GridData *frmGrafiek::tabelGrid(int slot) const
{
    // Instrument slots count from 1 and the table's grids from 0; the result is null when there is
    // no table or the slot is out of range.
    TableSink *tabel = dataViews().tabel;
    if (!tabel || slot < 1 || slot > MaxToestellen)
        return nullptr;
    return &tabel->gridData(slot - 1);
}

QString frmGrafiek::kanaalNaam(const Bron &b) const
{
    // Empty for an invalid source; otherwise the channel's name without surrounding spaces.
    return b.geldig() ? Toestel[b.slot].Kanaal[size_t(b.kanaal)].Naam.trimmed() : QString();
}

QString frmGrafiek::lijnLegende(int lijn, const Bron &b) const
{
    // For example, unit "V" and channel "In1" give "V (In1)"; a unit not yet found gives " (In1)".
    return m_eenheid[size_t(lijn)] + QStringLiteral(" (") + kanaalNaam(b) + QLatin1Char(')');
}

QString frmGrafiek::GrafiekEenheid(int lijn) const
{
    // A line outside 1..MaxGrafiekLijnen has no unit.
    return lijn >= 1 && lijn <= MaxGrafiekLijnen ? m_eenheid[size_t(lijn)] : QString();
}

// ---- chart set-up ----

void frmGrafiek::InitScrollBar()
{
    // Signals are blocked, so resetting the bar to 1..1 never reaches scrollBarBewogen and never
    // triggers a redraw.
    const QSignalBlocker blocker(m_scrollBar);
    m_scrollBar->setMinimum(1);
    m_scrollBar->setMaximum(1);
    m_scrollBar->setValue(1);
    m_scrollBar->setSingleStep(1);
    m_scrollBar->setPageStep(1);
    // A recorder does not scroll: its bar is disabled and hidden.
    const bool recorder = instellingen().XYrecorder;
    m_scrollBar->setEnabled(!recorder);
    m_scrollBar->setVisible(!recorder);
}

void frmGrafiek::StelNieuweGrafiekIn()
{
    // A fresh chart drops the window position and any move-on still waiting.
    m_stand = VensterStand();
    m_verschuiving.reset();
    const Chart::Hold hold(*m_chart);
    // The series' look.
    InitScrollBar();
    m_chart->setRowCount(aantalRijenGrafiek());
    // HerInitialiseerGrafiek later replaces this grey with white.
    m_chart->setBackgroundColour(QColor(192, 192, 192));
    // Every series gets its pen; only the line series are emptied and lose their markers and
    // statistics, while the limit series keep their values.
    for (int s = 1; s <= Chart::SeriesCount; ++s) {
        m_chart->setPenWidth(s, Chart::penPixels(PenTwips));
        m_chart->setPenColour(s, KleurNaarQColor(instellingen().GrafiekKleur(s)));
        if (s >= EersteLijnSerie) {
            m_chart->setMarkers(s, false);
            m_chart->setStatistics(s, 0);
            m_chart->clearSeries(s);
        }
    }
    for (int r = 1; r <= m_chart->rowCount(); ++r)
        m_chart->setRowLabel(r, QString());
    m_chart->setLegendVisible(true);
    // The time axis.
    m_chart->setLabelStep(LabelStap(instellingen().MaxGrafiekZichtbaar,
                                    instellingen().AantalTijdVerdelingen));
}

void frmGrafiek::WisGrafiekGegevens()
{
    const Chart::Hold hold(*m_chart);
    // Resets the position and empties the line series and labels.
    m_stand = VensterStand();
    m_verschuiving.reset();
    InitScrollBar();
    m_chart->setRowCount(aantalRijenGrafiek());
    for (int s = EersteLijnSerie; s <= Chart::SeriesCount; ++s)
        m_chart->clearSeries(s);
    for (int r = 1; r <= m_chart->rowCount(); ++r)
        m_chart->setRowLabel(r, QString());
    // Each line's unit search starts again at row 1; the units already found are kept.
    m_eenheidGezocht.fill(0);
    // The point the footnote told of is gone with the data.
    puntLoslaten();
}

void frmGrafiek::ReInitGrafiekData()
{
    // Clears the data, then applies the settings to the empty chart.
    m_stand.EersteMeting = 1;
    WisGrafiekGegevens();
    HerInitialiseerGrafiek();
}

void frmGrafiek::InstellenAlarmen()
{
    const GraphSettings &g = instellingen();
    const Chart::Hold hold(*m_chart);
    const double nan = qQNaN();
    // Each limit is a flat series holding its value on every row; a limit that is switched off
    // gets NaN on every row and its series is hidden.
    for (int r = 1; r <= m_chart->rowCount(); ++r) {
        m_chart->setValue(1, r, g.AlarmLaag ? g.AlarmLaagWaarde : nan);
        m_chart->setValue(2, r, g.AlarmHoog ? g.AlarmHoogWaarde : nan);
    }
    // The limit series never show statistics.
    m_chart->setStatistics(2, 0);
    m_chart->setSeriesVisible(2, g.AlarmHoog);
    m_chart->setStatistics(1, 0);
    m_chart->setSeriesVisible(1, g.AlarmLaag);
    grensLegendes();
}

void frmGrafiek::grensLegendes()
{
    const GraphSettings &g = instellingen();
    // Legend 2 is the high limit (text 221) and legend 1 the low limit (text 222); a limit that is
    // switched off has an empty legend.
    m_chart->setLegendText(2, g.AlarmHoog ? Taaltekst(221) : QString());
    m_chart->setLegendText(1, g.AlarmLaag ? Taaltekst(222) : QString());
}

// Applies the current settings to a chart that keeps its data: rows, labels, colours, line
// sources, axes, legend and limits, then redraws.
void frmGrafiek::HerInitialiseerGrafiek()
{
    const GraphSettings &g = instellingen();
    const Chart::Hold hold(*m_chart);
    const qint32 max = aantalRijenGrafiek();
    m_chart->setRowCount(max);
    m_chart->setLabelStep(LabelStap(g.MaxGrafiekZichtbaar, g.AantalTijdVerdelingen));
    // Rows are relabelled later, on the redraw.
    if (!g.XYrecorder) // the labelled rows may have changed with the step
        for (qint32 r = 1; r <= max; ++r)
            m_chart->setRowLabel(r, QString());
    m_chart->setBackgroundColour(Qt::white);
    setWindowTitle(g.caption);
    if (g.XYrecorder) {
        m_stand.AantalPunten = 0;
        // The next sample is due one interval from now; for example, an interval of 5 at monotonic
        // time 10000 ms gives 15000. An interval of 0 or less counts as 1 second.
        m_volgendeRecorderMs =
            Clock::current().monotonicMs() + qint64(qMax(1, g.RecorderTussentijd)) * 1000;
        m_scrollBar->hide();
        m_scrollBar->setEnabled(false);
        emit recorderGestart();
    } else {
        // A smaller row count cuts the point count: 300 points in a chart with 200 rows leave 200.
        if (m_stand.AantalPunten > max)
            m_stand.AantalPunten = max;
        m_scrollBar->setEnabled(true);
        m_scrollBar->show();
    }
    for (int s = 1; s <= Chart::SeriesCount; ++s)
        m_chart->setPenColour(s, KleurNaarQColor(g.GrafiekKleur(s)));
    for (int n = 1; n <= MaxGrafiekLijnen; ++n) {
        const Bron b = bron(n);
        // A line given another source finds its unit again.
        if (m_eenheidBron[size_t(n)].slot != b.slot || m_eenheidBron[size_t(n)].kanaal != b.kanaal) {
            m_eenheid[size_t(n)].clear();
            m_eenheidGezocht[size_t(n)] = 0;
            m_eenheidBron[size_t(n)] = b;
        }
        // Line n is drawn as series n + 2.
        const int serie = n + 2;
        m_chart->setStatistics(serie, BepaalStatistiekVlag(n));
        m_chart->setSeriesVisible(serie, b.geldig());
        m_chart->setLegendText(serie, b.geldig() ? lijnLegende(n, b) : QString());
        if (!b.geldig())
            m_chart->clearSeries(serie);
    }
    m_chart->setXAxisTitle(g.TitelTijdsas.trimmed());
    m_chart->setYAxisTitle(g.TitelWaardenas.trimmed());
    // With a fixed scale, the divisions and subdivisions are never fewer than 1.
    if (g.AutomatischeSchaal)
        m_chart->setValueAxisAutomatic();
    else
        m_chart->setValueAxisFixed(g.GrafiekMinimum, g.GrafiekMaximum,
                                   qMax<int>(1, g.AantalWaardenVerdelingen),
                                   qMax<int>(1, g.AantalWaardenOnderverdelingen));
    m_chart->setLegendVisible(g.LegendeKeuze);
    // The limits and the redraw come after the row count is final, because both fill every row.
    InstellenAlarmen();
    HertekenGrafiek();
}

void frmGrafiek::InstellenGrafiekEenheid(int lijn)
{
    // A line's unit is looked up only while it is empty; once found it stays until
    // HerInitialiseerGrafiek sees the line's source change.
    if (lijn < 1 || lijn > MaxGrafiekLijnen || !m_eenheid[size_t(lijn)].isEmpty())
        return;
    const Bron b = bron(lijn);
    // The source is recorded even when it is invalid, so a later change of source is still
    // noticed.
    m_eenheidBron[size_t(lijn)] = b;
    if (!b.geldig() || !ToestelGeldig(b.slot))
        return;
    if (instellingen().XYrecorder) {
        // A recorder takes the unit straight from the instrument channel.
        m_eenheid[size_t(lijn)] = Toestel[b.slot].Kanaal[size_t(b.kanaal)].Eenheid.trimmed();
        return;
    }
    const GridData *grid = tabelGrid(b.slot);
    if (!grid)
        return;
    // Rows looked at before hold no unit: the search goes on from where it stopped.
    const int kolom = (b.kanaal - 1) * 2 + 4;
    qint32 &gezocht = m_eenheidGezocht[size_t(lijn)];
    for (qint32 r = qMax(1, gezocht + 1); r < grid->rows(); ++r) {
        // The row is recorded before it is read, so an empty row is never read again and the next
        // search starts after it.
        gezocht = r;
        const QString eenheid = grid->textMatrix(r, kolom).trimmed();
        if (!eenheid.isEmpty()) {
            m_eenheid[size_t(lijn)] = eenheid;
            return;
        }
    }
}

// Acts only while the line has no unit: it searches on, shows the series and sets its legend. The
// legend is written only when its text changed.
void frmGrafiek::ControleGrafiekEenheid(int lijn)
{
    if (lijn < 1 || lijn > MaxGrafiekLijnen || !m_eenheid[size_t(lijn)].isEmpty())
        return;
    InstellenGrafiekEenheid(lijn);
    const Bron b = bron(lijn);
    const QString legende = lijnLegende(lijn, b);
    m_chart->setSeriesVisible(lijn + 2, true);
    if (m_chart->legendText(lijn + 2) != legende)
        m_chart->setLegendText(lijn + 2, legende);
}

// ---- points ----

const GridData *frmGrafiek::rijBron(int lijn, qint32 meting, Bron &b) const
{
    // Returns null when the line has no usable source, the channel is above the instrument's
    // channel count, or the measurement has no row in the grid. b holds the source in every case.
    b = bron(lijn);
    if (!b.geldig() || !ToestelGeldig(b.slot) || b.kanaal > Toestel[b.slot].Kanalen)
        return nullptr;
    const GridData *grid = tabelGrid(b.slot);
    if (!grid || meting < 1 || meting >= grid->rows())
        return nullptr;
    return grid;
}

bool frmGrafiek::gelabeldeRij(qint32 rij) const
{
    // A normal-mode row is labelled only where the time axis shows its label: the labels come
    // from the table's date and time, and writing them for every row would cost more than the
    // values themselves. A recorder keeps every sample's time.
    return instellingen().XYrecorder || (rij - 1) % m_chart->labelStep() == 0;
}

double frmGrafiek::omgerekend(int lijn, const QString &waarde, const QString &eenheid)
{
    Factor &f = m_factor[size_t(lijn)];
    // The conversion factor is cached per line and recomputed only when the cell's unit or the
    // line's unit differs from the cached pair. Cells that repeat one unit reuse a single factor.
    if (!f.bekend || f.eenheid != eenheid || f.lijnEenheid != m_eenheid[size_t(lijn)]) {
        f.eenheid = eenheid;
        f.lijnEenheid = m_eenheid[size_t(lijn)];
        f.factor = OmrekenFactor(f.lijnEenheid, eenheid);
        f.bekend = true;
    }
    return OmrekenenMetFactor(waarde, f.factor);
}

void frmGrafiek::labelRij(qint32 rij, qint32 meting, const GridData &grid)
{
    bool geen = false;
    // Columns 0, 1 and 2 of the measurement's row feed RijLabel; when it reports no label through
    // geen, the row keeps its old label.
    const QString label = RijLabel(instellingen().LabelKeuze, grid.textMatrix(meting, 0),
                                   grid.textMatrix(meting, 1), grid.textMatrix(meting, 2), &geen);
    if (!geen)
        m_chart->setRowLabel(rij, label);
}

void frmGrafiek::VulGrafiekRij(qint32 rij, qint32 meting)
{
    // Writes one chart row from one table measurement for every line that has a source.
    if (rij < 1 || rij > m_chart->rowCount())
        return;
    // Starts as "already labelled" for rows that need no label, so only the first line that finds
    // its row writes the label.
    bool gelabeld = !gelabeldeRij(rij);
    for (int n = 1; n <= MaxGrafiekLijnen; ++n) {
        if (!bron(n).geldig())
            continue;
        ControleGrafiekEenheid(n);
        Bron b;
        const GridData *grid = rijBron(n, meting, b);
        if (!grid)
            continue;
        // Channel k's value sits in column (k - 1) * 2 + 3 with its unit beside it: channel 2 uses
        // columns 5 and 6.
        const int kolom = (b.kanaal - 1) * 2 + 3;
        const QString waarde = grid->textMatrix(meting, kolom).trimmed();
        double punt = qQNaN();
        // A cell that does not read as a number is drawn as NaN.
        if (ReadingOf(waarde, b.slot) == CellReading::Number)
            punt = omgerekend(n, waarde, grid->textMatrix(meting, kolom + 1));
        m_chart->setValue(n + 2, rij, punt);
        if (!gelabeld) {
            gelabeld = true;
            labelRij(rij, meting, *grid);
        }
    }
}

void frmGrafiek::wisRijenVanaf(qint32 eerste)
{
    const qint32 max = m_chart->rowCount();
    // From row 1 or below, the line series are emptied whole; from a later row, each row up to the
    // end is set to null. For example, zero points gives eerste 1, which empties the series.
    if (eerste <= 1) {
        for (int s = EersteLijnSerie; s <= Chart::SeriesCount; ++s)
            m_chart->clearSeries(s);
    } else {
        for (int s = EersteLijnSerie; s <= Chart::SeriesCount; ++s)
            for (qint32 r = eerste; r <= max; ++r)
                m_chart->setNull(s, r);
    }
    for (qint32 r = qMax(1, eerste); r <= max; ++r)
        m_chart->setRowLabel(r, QString());
}

void frmGrafiek::HertekenGrafiek()
{
    // A negative point count draws nothing.
    if (m_stand.AantalPunten < 0)
        return;
    // Every row is drawn from the window's position: a move-on waiting for its turn is done.
    m_verschuiving.reset();
    const Chart::Hold hold(*m_chart);
    // For example, 150 points in a chart with 100 rows draw 100 rows.
    const qint32 punten = qMin(m_stand.AantalPunten, m_chart->rowCount());
    // A recorder's rows are not read from the table.
    if (!instellingen().XYrecorder)
        for (qint32 r = 1; r <= punten; ++r)
            VulGrafiekRij(r, m_stand.EersteMeting + r - 1);
    wisRijenVanaf(punten + 1);
    puntVolgen();
    BepaalMinMaxima();
}

void frmGrafiek::schuifOp(const VensterStand &oud)
{
    // Rows still shown after the move keep their points, moved left; only the rest is read
    // from the table again. What is drawn is what a full redraw draws.
    const qint32 max = m_chart->rowCount();
    const qint32 punten = qMin(m_stand.AantalPunten, max);
    // For example, old first 1 with 100 points and new first 2 with 100 rows: d = 1 and behouden =
    // 99. Rows 1..99 take the old rows 2..100, and only row 100 is read.
    const qint32 d = m_stand.EersteMeting - oud.EersteMeting;
    const qint32 behouden = d < 0 ? 0 : qMax(0, qMin(punten, qMin(oud.AantalPunten, max) - d));
    // A move backwards, or a move past every shown row, keeps nothing and redraws in full.
    if (behouden == 0) {
        HertekenGrafiek();
        return;
    }
    const Chart::Hold hold(*m_chart);
    for (int s = EersteLijnSerie; s <= Chart::SeriesCount; ++s)
        for (qint32 r = 1; r <= behouden; ++r)
            m_chart->setValue(s, r, m_chart->value(s, r + d));
    // Label positions depend on the row, not the measurement, so the labelled rows among those
    // kept are rewritten from the table.
    for (qint32 r = 1; r <= behouden; ++r) {
        if (!gelabeldeRij(r))
            continue;
        const qint32 meting = m_stand.EersteMeting + r - 1;
        // Like VulGrafiekRij, the first line that has a row for the measurement gives the label.
        for (int n = 1; n <= MaxGrafiekLijnen; ++n) {
            Bron b;
            if (const GridData *grid = rijBron(n, meting, b)) {
                labelRij(r, meting, *grid);
                break;
            }
        }
    }
    for (qint32 r = behouden + 1; r <= punten; ++r)
        VulGrafiekRij(r, m_stand.EersteMeting + r - 1);
    wisRijenVanaf(punten + 1);
    puntVolgen();
    BepaalMinMaxima();
}

void frmGrafiek::VulGrafiekAan(qint32 nr)
{
    // An automatic print pumps events: a record arriving meanwhile must not feed the window
    // in the middle of its own sample.
    if (m_inVoeding || m_ontladen)
        return;
    const Vlag bezig(m_inVoeding);
    const GraphSettings &g = instellingen();
    // A recorder ignores nr and samples only when RecorderMoment finds the next sample due.
    if (g.XYrecorder) {
        if (RecorderMoment(m_volgendeRecorderMs, Clock::current().monotonicMs(),
                           g.RecorderTussentijd))
            VoegRecorderPuntToe();
        return;
    }
    // The rows take the measurements in their order: an earlier move-on comes first.
    verschuivingAfmaken();
    const Chart::Hold hold(*m_chart);
    const VensterStand oud = m_stand;
    // When the window moves on, the redraw is stored with the positions before and after it. The
    // queue runs it on a later turn, or any reader of the rows finishes it first.
    if (VerschuifVenster(m_stand, m_chart->rowCount(), nr)) {
        const VensterStand verschoven = m_stand;
        // The point count grows by one in both branches and is at least 1.
        m_stand.AantalPunten = qMax(1, m_stand.AantalPunten + 1);
        m_verschuiving = Verschuiving{oud, verschoven};
        // A window whose rows something else already brought up, or that was closed, takes
        // no turn.
        verschuivingen().add(this, [this] {
            if (isOntladen() || !verschuivingWacht())
                return false;
            verschuivingAfmaken();
            return true;
        });
    } else {
        m_stand.AantalPunten = qMax(1, m_stand.AantalPunten + 1);
        // Without a move, only the new row is written: with first 1 and 4 points, row 5 gets
        // measurement 5.
        VulGrafiekRij(m_stand.AantalPunten, m_stand.EersteMeting + m_stand.AantalPunten - 1);
    }
    AanpassenScrollBar();
}

void frmGrafiek::verschuivingAfmaken()
{
    if (!m_verschuiving)
        return;
    const Verschuiving v = *m_verschuiving;
    // Reset before the work, so the call BepaalMinMaxima makes back into here during schuifOp
    // returns at once.
    m_verschuiving.reset();
    const Chart::Hold hold(*m_chart);
    // The move's redraw sees the window as the move left it, before the newest measurement
    // came in: its statistics cover the rows kept.
    const VensterStand nu = m_stand;
    m_stand = v.verschoven;
    schuifOp(v.oud);
    m_stand = nu;
    // After the move, the newest measurement's row is written for the current position.
    VulGrafiekRij(m_stand.AantalPunten, m_stand.EersteMeting + m_stand.AantalPunten - 1);
}

void frmGrafiek::bijgewerkt() const
{
    // The rows are the window's picture of its position, brought up to date where read.
    const_cast<frmGrafiek *>(this)->verschuivingAfmaken();
}

void frmGrafiek::VoegRecorderPuntToe()
{
    // Samples are taken only while measuring is active.
    if (!MetenActief)
        return;
    const GraphSettings &g = instellingen();
    // The window stays disabled through the sample and any print that follows.
    const BuitenGebruik buiten(*this);
    {
        const Chart::Hold hold(*m_chart);
        const qint32 max = m_chart->rowCount();
        bool labelsVerschoven = false;
        for (int n = 1; n <= MaxGrafiekLijnen; ++n) {
            const int serie = n + 2;
            const Bron b = bron(n);
            if (!b.geldig()) {
                VernieuwPuntInfo(serie);
                continue;
            }
            ControleGrafiekEenheid(n);
            // Every row moves one to the left: row 1's value is dropped and the newest sample goes
            // into the last row.
            for (qint32 r = 2; r <= max; ++r)
                m_chart->setValue(serie, r - 1, m_chart->value(serie, r));
            double punt = qQNaN();
            // The sample is NaN when the instrument is invalid or inactive, the channel is above
            // its count, the channel has no value, or the value is not a number.
            if (ToestelGeldig(b.slot) && Toestel[b.slot].Actief
                && b.kanaal <= Toestel[b.slot].Kanalen) {
                const KanaalGegevens &k = Toestel[b.slot].Kanaal[size_t(b.kanaal)];
                const QString waarde = k.Waarde.trimmed();
                if (!k.GeenWaarde && ReadingOf(waarde, b.slot) == CellReading::Number)
                    punt = omgerekend(n, waarde, k.Eenheid);
            }
            m_chart->setValue(serie, max, punt);
            // Labels shift once per sample, together with the first line that has a source; when
            // no line has one, the labels stay put.
            if (!labelsVerschoven) {
                labelsVerschoven = true;
                for (qint32 r = 2; r <= max; ++r)
                    m_chart->setRowLabel(r - 1, m_chart->rowLabel(r));
                m_chart->setRowLabel(max, RecorderLabel(g.LabelKeuze, Clock::current().now(),
                                                        m_stand.AantalPunten));
            }
            VernieuwPuntInfo(serie);
        }
        // A selected line's statistics follow each new sample.
        if (m_geselecteerdeSerie >= EersteLijnSerie && m_chart->isFootnoteVisible())
            BepaalMinMaxima();
    }
    ++m_stand.AantalPunten;
    // When the count reaches the row count, the print hook runs, if printing is asked for, and the
    // count starts again: with 100 rows, the 100th sample prints.
    if (m_stand.AantalPunten >= m_chart->rowCount()) {
        if (g.AfdrukkenRecorder && graphDirectPrintHook())
            graphDirectPrintHook()(*this);
        m_stand.AantalPunten = 0;
    }
}

// ---- scrolling ----

void frmGrafiek::AanpassenScrollBar()
{
    const QSignalBlocker blocker(m_scrollBar);
    // The bar's range and value follow from the first measurement shown and the table's total row
    // count.
    const ScrollBarStand stand = AanpassenScrollBarStand(m_stand.EersteMeting, AantalRijen);
    m_scrollBar->setRange(stand.minimum, stand.maximum);
    m_scrollBar->setValue(stand.waarde);
    // With at least ScrollBereik table rows, the page is scaled to the bar's range: R =
    // ScrollBereik, 4R rows and 100 chart rows give a page of 25. 64-bit arithmetic keeps the
    // product from overflowing, and the page is at least 1.
    const qint64 pagina = AantalRijen >= ScrollBereik
                              ? qint64(m_chart->rowCount()) * ScrollBereik / AantalRijen
                              : m_chart->rowCount();
    m_scrollBar->setPageStep(int(qMax<qint64>(1, pagina)));
}

void frmGrafiek::scrollBarBewogen(int waarde)
{
    // A user move sets the position from the bar and redraws in full, which also drops any waiting
    // move-on.
    m_stand = ScrollStand(waarde, m_chart->rowCount(), AantalRijen);
    HertekenGrafiek();
}

void frmGrafiek::LadenGrafiek()
{
    // A recorder has no table rows to load.
    if (instellingen().XYrecorder)
        return;
    // Another file's rows: the point the footnote told of is not among them.
    puntLoslaten();
    m_stand = LadenGrafiekStand(m_chart->rowCount(), AantalRijen);
    HertekenGrafiek();
    AanpassenScrollBar();
}

void frmGrafiek::HerladenGrafiek()
{
    ReInitGrafiekData();
    // Nothing is replayed when the table is empty or the window is a recorder.
    if (AantalRijen <= 0 || instellingen().XYrecorder)
        return;
    // Feeding measurements 1..N one by one leaves the window where this arithmetic does; the
    // rows are then drawn once instead of at every move.
    VensterStand stand = m_stand;
    const qint32 max = m_chart->rowCount();
    for (qint32 nr = 1; nr <= AantalRijen; ++nr)
        VolgendePunt(stand, max, AantalRijen);
    m_stand = stand;
    HertekenGrafiek();
    AanpassenScrollBar();
}

// ---- statistics and point inspection ----

void frmGrafiek::BepaalMinMaxima()
{
    // Nothing is computed while loading is in progress.
    if (LadenBezig)
        return;
    // A waiting move-on is finished first, so the statistics see the current rows.
    verschuivingAfmaken();
    const QString voor = m_statistiekTekst;
    m_statistiekTekst.clear();
    if (m_geselecteerdeSerie >= EersteLijnSerie && m_geselecteerdeSerie <= Chart::SeriesCount) {
        // The selected series n + 2 belongs to line n.
        const int lijn = m_geselecteerdeSerie - 2;
        // A recorder's samples sit at the right end: all its rows count.
        const qint32 rijen = instellingen().XYrecorder
                                 ? m_chart->rowCount()
                                 : qMin(m_stand.AantalPunten, m_chart->rowCount());
        std::vector<double> waarden(size_t(qMax(0, rijen)));
        for (qint32 r = 1; r <= rijen; ++r)
            waarden[size_t(r - 1)] = m_chart->value(m_geselecteerdeSerie, r);
        m_statistiekTekst = StatistiekTekst(waarden, BepaalStatistiekVlag(lijn),
                                            m_eenheid[size_t(lijn)], Taaltekst(191));
    }
    // The footnote is rewritten only when the statistics text changed.
    if (m_statistiekTekst != voor)
        toonVoetnoot();
}

void frmGrafiek::toonVoetnoot()
{
    // The footnote is the point text followed by the statistics text.
    m_chart->setFootnote(m_puntTekst + m_statistiekTekst);
}

// Hides markers and the footnote and empties both texts; the selection fields are cleared by
// puntLoslaten, not here.
void frmGrafiek::UitschakelenMarkers()
{
    const Chart::Hold hold(*m_chart);
    for (int s = EersteLijnSerie; s <= Chart::SeriesCount; ++s)
        if (m_chart->markersVisible(s))
            m_chart->setMarkers(s, false);
    m_puntTekst.clear();
    m_statistiekTekst.clear();
    m_chart->setFootnote(QString());
    m_chart->setFootnoteVisible(false);
}

void frmGrafiek::puntGekozen(int serie, int punt)
{
    // Point choices are ignored while logging is active.
    if (LoggenActief)
        return;
    verschuivingAfmaken();
    const Chart::Hold hold(*m_chart);
    UitschakelenMarkers();
    m_geselecteerdeSerie = serie;
    m_geselecteerdPunt = punt;
    // A limit point shows only its value: no statistics and no marker.
    if (serie < EersteLijnSerie) {
        m_chart->setFootnoteVisible(true);
        m_puntTekst = grensPuntTekst(serie, punt);
        toonVoetnoot();
        return;
    }
    if (instellingen().XYrecorder) {
        ToonPuntInfo(serie, punt);
    } else {
        const int lijn = serie - 2;
        // The chosen row maps back to a measurement: with first 51, point 3 is measurement 53.
        const qint32 meting = m_stand.EersteMeting + punt - 1;
        m_geselecteerdeMeting = meting;
        const Bron b = bron(lijn);
        QString datum, tijd;
        // Date and time come from columns 1 and 2; they stay empty when the row is not in the
        // grid.
        if (const GridData *grid = tabelGrid(b.slot); grid && meting < grid->rows()) {
            datum = grid->textMatrix(meting, 1);
            tijd = grid->textMatrix(meting, 2);
        }
        m_chart->setFootnoteVisible(true);
        m_puntTekst = kanaalNaam(b) + QStringLiteral(": No.") + QString::number(meting)
                      + QLatin1Char('(') + datum + QLatin1Char(' ') + tijd + QStringLiteral("): ")
                      + VoetnootGetal(m_chart->value(serie, punt)) + m_eenheid[size_t(lijn)];
        toonVoetnoot();
        BepaalMinMaxima();
    }
    m_chart->setMarkers(serie, true, QColor(0, 0, 125), Chart::markerPixels(MarkerGrootte));
}

// For a recorder, the footnote names the point's row label in place of a measurement number.
void frmGrafiek::ToonPuntInfo(int serie, int punt)
{
    if (serie < EersteLijnSerie || serie > Chart::SeriesCount)
        return;
    const int lijn = serie - 2;
    m_chart->setFootnoteVisible(true);
    m_puntTekst = kanaalNaam(bron(lijn)) + QStringLiteral(": ") + m_chart->rowLabel(punt)
                  + QStringLiteral(": ") + VoetnootGetal(m_chart->value(serie, punt))
                  + m_eenheid[size_t(lijn)];
    toonVoetnoot();
    BepaalMinMaxima();
}

void frmGrafiek::VernieuwPuntInfo(int serie)
{
    // Refreshes the footnote only for a recorder whose selected series is the one just sampled.
    if (m_chart->isFootnoteVisible() && instellingen().XYrecorder
        && serie == m_geselecteerdeSerie)
        ToonPuntInfo(m_geselecteerdeSerie, m_geselecteerdPunt);
}

// Clearing the chart's selection hides the markers and the footnote but keeps the selection
// fields.
void frmGrafiek::selectieGewist() { UitschakelenMarkers(); }

void frmGrafiek::puntLoslaten()
{
    UitschakelenMarkers();
    // Clearing the selected measurement stops puntVolgen from following it.
    m_geselecteerdeSerie = m_geselecteerdPunt = 0;
    m_geselecteerdeMeting = 0;
}

void frmGrafiek::puntVolgen()
{
    // The footnote of a line's point tells one measurement: while the window shows it, the
    // selection follows its row; when the window no longer shows it, the footnote goes.
    if (instellingen().XYrecorder || m_geselecteerdeSerie < EersteLijnSerie
        || m_geselecteerdeMeting < 1)
        return;
    // For example, measurement 53 with first 52 gives row 2, and the selection moves to that row.
    // With first 60 the row would be -6, so the selection is dropped.
    const qint32 rij = m_geselecteerdeMeting - m_stand.EersteMeting + 1;
    if (rij < 1 || rij > qMin(m_stand.AantalPunten, m_chart->rowCount()))
        puntLoslaten();
    else
        m_geselecteerdPunt = rij;
}

// ---- colours ----

void frmGrafiek::ZetDiagramKleur(int serie, qint32 kleur)
{
    // The colour is stored in the settings and applied to the chart at once.
    instellingen().ZetDiagramKleur(serie, kleur);
    m_chart->setPenColour(serie, KleurNaarQColor(kleur));
}

// The colour components are read back from the stored settings, not from the chart.
int frmGrafiek::LeesDiagramRood(int serie) const { return RoodDeel(instellingen().GrafiekKleur(serie)); }
int frmGrafiek::LeesDiagramGroen(int serie) const { return GroenDeel(instellingen().GrafiekKleur(serie)); }
int frmGrafiek::LeesDiagramBlauw(int serie) const { return BlauwDeel(instellingen().GrafiekKleur(serie)); }

// ---- printable graph ----

qint16 frmGrafiek::GrafiekIndex() const { return m_ontladen ? 0 : instellingen().GrafiekIndex; }
QString frmGrafiek::caption() const { return windowTitle(); }
bool frmGrafiek::XYrecorder() const { return instellingen().XYrecorder; }
qint32 frmGrafiek::RecorderTussentijd() const { return instellingen().RecorderTussentijd; }
// The chart's row count is returned as qint16.
qint16 frmGrafiek::MaxGrafiekZichtbaar() const { return qint16(m_chart->rowCount()); }
bool frmGrafiek::AlarmHoog() const { return instellingen().AlarmHoog; }
bool frmGrafiek::AlarmLaag() const { return instellingen().AlarmLaag; }
double frmGrafiek::AlarmHoogWaarde() const { return instellingen().AlarmHoogWaarde; }
double frmGrafiek::AlarmLaagWaarde() const { return instellingen().AlarmLaagWaarde; }
QColor frmGrafiek::seriesColour(int serie) const { return m_chart->penColour(serie); }
QString frmGrafiek::legendText(int serie) const { return m_chart->legendText(serie); }
double frmGrafiek::chartValue(int serie, int punt) const
{
    // Each row reader finishes a waiting move-on first, so it sees current values.
    bijgewerkt();
    return m_chart->value(serie, punt);
}

bool frmGrafiek::isNull(int serie, int punt) const
{
    bijgewerkt();
    return m_chart->isNull(serie, punt);
}

QString frmGrafiek::rowLabel(int punt) const
{
    bijgewerkt();
    return m_chart->rowLabel(punt);
}

// The chart carries no title of its own: the caption is the window's, not the chart's.
QString frmGrafiek::chartTitle() const { return m_chart->title(); }
bool frmGrafiek::legendShown() const { return m_chart->isLegendVisible(); }

void frmGrafiek::renderChart(QPainter &painter, const QRectF &target, bool title, bool legend) const
{
    if (target.width() <= 0 || target.height() <= 0)
        return;
    bijgewerkt();
    // The chart is laid out as wide as on screen and as high as the target's shape asks, then
    // scaled onto the target: text and lines keep their size relative to the chart.
    const double breedte = m_chart->width() > 50 ? m_chart->width() : 640;
    const double schaal = target.width() / breedte;
    const QRectF scherm(0, 0, breedte, target.height() / schaal);
    // The painter's transform is saved and restored around the render, so the caller's painter is
    // left as it was.
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(schaal, schaal);
    Chart::RenderOptions options;
    options.title = title;
    options.legend = legend;
    m_chart->render(painter, scherm, options);
    painter.restore();
}

// ---- events ----

void frmGrafiek::SluitDoorCode()
{
    // m_doorCode makes closeEvent skip the question.
    m_doorCode = true;
    container()->close();
    if (!m_ontladen) // a window outside a work area that refused to close
        Form_Unload();
}

void frmGrafiek::closeEvent(QCloseEvent *event)
{
    // A close by the user asks first: No minimizes the window instead of closing it, and Cancel,
    // or any answer other than Yes, leaves it open.
    if (!m_doorCode && !m_ontladen) {
        const qint16 antwoord = TonenMelding(Taaltekst(345), MsgBox::YesNoCancel | MsgBox::Question,
                                             windowTitle());
        if (antwoord == MsgBox::No) {
            event->ignore();
            container()->showMinimized();
            return;
        }
        if (antwoord != MsgBox::Yes) {
            event->ignore();
            return;
        }
    }
    event->accept();
    // Every accepted close ends in Form_Unload.
    Form_Unload();
}

void frmGrafiek::Form_Unload()
{
    // Runs once; later calls return at once.
    if (m_ontladen)
        return;
    m_ontladen = true;
    Hoofdmodule::markSettingsChanged();
    GraphSettings &g = instellingen();
    // The graph's slot is freed only while the settings still point at this window, and the graph
    // count never goes below 0.
    if (g.GrafiekIndex == m_nummer) {
        g.GrafiekIndex = 0;
        AantalGrafieken = qint16(qMax(0, AantalGrafieken - 1));
    }
    setProperty("Tag", QStringLiteral("grafiek0"));
    emit ontladen(m_nummer);
}

void frmGrafiek::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Window sizes are part of the saved settings.
    if (m_geladen && isVisible() && !container()->isMinimized())
        Hoofdmodule::markSettingsChanged();
}

void frmGrafiek::mouseMoveEvent(QMouseEvent *event)
{
    // With mouse tracking on, every mouse move over the window counts as a settings change, even
    // without a button held.
    Hoofdmodule::markSettingsChanged();
    QWidget::mouseMoveEvent(event);
}

void frmGrafiek::dragEnterEvent(QDragEnterEvent *event)
{
    // Any drag that carries URLs is accepted.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void frmGrafiek::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // Of a drop, only the first URL counts, and only when it is a local file.
    if (!urls.isEmpty() && urls.first().isLocalFile())
        emit bestandGesleept(urls.first().toLocalFile());
}

bool frmGrafiek::event(QEvent *event)
{
    // Every activation of the window is reported before Qt handles the event.
    if (event->type() == QEvent::WindowActivate)
        emit geactiveerd();
    return QWidget::event(event);
}

// ---- the table of windows ----

frmGrafiek *GrafiekVensterTabel::operator[](int nummer)
{
    // Creates a new window when the slot is empty, deleted or unloaded; m_maker, when set,
    // receives each new window.
    if (nummer < 1 || nummer > MaxGrafieken)
        return nullptr;
    QPointer<frmGrafiek> &entry = m_windows[size_t(nummer)];
    if (!entry || entry->isOntladen()) {
        entry = new frmGrafiek(qint16(nummer));
        if (m_maker)
            m_maker(entry);
    }
    return entry;
}

// Never creates a window: it returns null for an empty slot or an unloaded window.
frmGrafiek *GrafiekVensterTabel::bestaand(int nummer) const
{
    if (nummer < 1 || nummer > MaxGrafieken)
        return nullptr;
    frmGrafiek *w = m_windows[size_t(nummer)];
    return w && !w->isOntladen() ? w : nullptr;
}

frmGrafiek *GrafiekVensterTabel::inGebruik(int nummer) const
{
    frmGrafiek *w = bestaand(nummer);
    // A window is in use only when its settings index equals its own number.
    return w && w->GrafiekIndex() == nummer ? w : nullptr;
}

void GrafiekVensterTabel::Ontladen()
{
    // Closes every existing window by code, so no question is asked.
    for (int n = 1; n <= MaxGrafieken; ++n)
        if (frmGrafiek *w = bestaand(n))
            w->SluitDoorCode();
}

// New measurements go to every window in use; BemonsterRecorders feeds only recorders.
void GrafiekVensterTabel::VulGrafiekenAan(qint32 nr)
{
    for (int n = 1; n <= MaxGrafieken; ++n)
        if (frmGrafiek *w = inGebruik(n))
            w->VulGrafiekAan(nr);
}

void GrafiekVensterTabel::BemonsterRecorders(qint32 nr)
{
    for (int n = 1; n <= MaxGrafieken; ++n)
        if (frmGrafiek *w = inGebruik(n); w && w->XYrecorder())
            w->VulGrafiekAan(nr);
}

bool GrafiekVensterTabel::RecordersActief() const
{
    for (int n = 1; n <= MaxGrafieken; ++n)
        if (frmGrafiek *w = inGebruik(n); w && w->XYrecorder())
            return true;
    return false;
}

frmGrafiek *LaadNieuweGrafiek(int nummer)
{
    // The load waits for the settings dialog, and the user may close the window meanwhile.
    QPointer<frmGrafiek> w = GrafiekVenster[nummer];
    w->container()->show();
    const bool geladen = w->Form_Load();
    // Form_Load may delete the window during its dialog; the QPointer is then null.
    if (!w)
        return nullptr;
    // A load that ends with false closes the window again by code.
    if (!geladen) {
        w->SluitDoorCode();
        return nullptr;
    }
    return w;
}

frmGrafiek *NieuweGrafiek(bool recorder)
{
    // A number of 0 means no new graph; settings are marked changed only when a window loads.
    const int nummer = NeemNieuweGrafiek(recorder);
    frmGrafiek *w = nummer ? LaadNieuweGrafiek(nummer) : nullptr;
    if (w)
        Hoofdmodule::markSettingsChanged();
    return w;
}
