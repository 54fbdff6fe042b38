/*
 * Shows one tab and one grid per slot, all stacked in one cell of the same area, with only the
 * current tab's grid visible. Rows arrive either live through VulTabellenAan and
 * VulEnkeleTabelAan, or from data-file lines through fillFromFileLine, which runs between
 * beginFileLoad and endFileLoad. Both write row AantalRijen: catchUp first numbers any rows the
 * grid missed, and a fresh numbered row is appended after the row just written. Mouse, key and tab
 * events pick, copy, clear or delete rows, or emit signals asking for remarks, settings and menus.
 * Column widths are held in twips and fitColumns only ever widens them, so headers and the widest
 * sample texts fit.
 */
#include "views/table.h"

#include <QFontMetrics>

#include "core/conversions.h"
#include "core/shared.h"
#include "core/slots.h"
#include "platform/datetimetext.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/registry.h"
#include "printing/tableprint.h"
#include "support/language.h"
#include "views/rack.h"
#include "views/tableedits.h"
#include "core/services.h"
#include "core/datafile.h"
#include "core/windowsettings.h"
#include "support/utilities.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

using namespace Hoofdmodule;

namespace {
// The time-column mask passed to setRowTexts sets bits 1 and 2, the date and time columns that the
// renderer TabelTijdTekst draws from the stored moment.
constexpr quint32 TimeColumns = (1u << 1) | (1u << 2);

// The next quoted field of a data-file line from `pos` on; `pos` moves past its closing quote,
// or to the end when there is none. Commas are never looked at: fields are found by their
// quotes.
QStringView takeField(QStringView line, qsizetype &pos)
{
    // A plain loop: fields are a few characters long, too short for a library search to pay.
    const char16_t *text = line.utf16();
    const qsizetype size = line.size();
    qsizetype open = pos;
    // Example: the line "1.5","V" with pos 0 finds open 0 and close 4, returns 1.5 and sets pos to
    // 5. The next call finds 6 and 8, returns V and sets pos to 9.
    while (open < size && text[open] != u'"')
        ++open;
    // With no opening quote left, a null view comes back and pos sits at the end, so every later
    // call on this line also gives an empty field.
    if (open >= size) {
        pos = size;
        return QStringView();
    }
    qsizetype close = open + 1;
    while (close < size && text[close] != u'"')
        ++close;
    // An unclosed quote makes the field run to the end of the line.
    pos = close < size ? close + 1 : size;
    return QStringView(text + open + 1, close - open - 1);
}
// QString::trimmed() without its call when there is nothing to trim, as in nearly every
// reading.
QString trimmedText(const QString &text)
{
    // An already trimmed text is handed back as the same shared string, and no new one is built.
    if (text.isEmpty() || (!text.front().isSpace() && !text.back().isSpace()))
        return text;
    return text.trimmed();
}

// Makes rows up to `row` exist, each numbered; a fresh grid's first row has no number yet.
void catchUp(GridData &g, qint32 row)
{
    // The row already exists, so nothing is appended.
    if (g.rows() >= row + 1)
        return;
    const qint32 last = g.rows() - 1;
    // Row 0 is the header, so only a data row can take a number here. Example: a fresh grid has 2
    // rows and r is 4. Row 1 gets "1", and rows 2 to 4 are appended numbered, which gives 5 rows.
    if (last >= 1 && g.textMatrix(last, 0).isEmpty())
        g.setTextMatrix(last, 0, QString::number(last));
    while (g.rows() < row + 1)
        g.appendNumberedRow();
}
} // namespace

// The tab label is the slot's trimmed name. When that is blank, it is the trimmed type, a blank
// and the address text of Idno.
QString TabelToestelLabel(int slot)
{
    const ToestelGegevens &t = Toestel[slot];
    const QString name = t.Naam.trimmed();
    if (!name.isEmpty())
        return name;
    return t.Type.trimmed() + QLatin1Char(' ') + RackAdresTekst(t.Idno);
}

// Column 1 gets the date text and any other column the time text. Both are absolute unless
// relative times are on and a valid reference exists.
QString TabelTijdTekst(const QDateTime &moment, int col)
{
    if (!RelatieveTijd || !TijdBasis.isValid()) {
        return col == 1 ? DateTimeText::formatDate(moment.date())
                        : DateTimeText::formatTime(moment.time());
    }
    // Whole seconds from the reference's second to the row's: the difference of what the two
    // rows show, also for times held to the millisecond.
    qint64 d = moment.toSecsSinceEpoch() - TijdBasis.toSecsSinceEpoch();
    const QString sign = d >= 0 ? QStringLiteral("+") : QStringLiteral("-");
    d = qAbs(d);
    // Example: a row 183845 s after the reference gives 2 days, so column 1 shows "+2". The rest,
    // 11045 s, gives "+03:04:05". A row 90 s before the reference shows "0" and "-00:01:30".
    const qint64 days = d / 86400;
    // A day count of nought carries no sign: "-0" and "+0" read as nonsense, and the time
    // column beside it says which side of the reference the row lies.
    if (col == 1)
        return days == 0 ? QStringLiteral("0") : sign + QString::number(days);
    const qint64 rest = d - 86400 * days;
    return sign + QStringLiteral("%1:%2:%3")
                      .arg(rest / 3600, 2, 10, QLatin1Char('0'))
                      .arg((rest % 3600) / 60, 2, 10, QLatin1Char('0'))
                      .arg(rest % 60, 2, 10, QLatin1Char('0'));
}

// Each slot gets a hidden, disabled tab and a grid in cell (0,0) of one grid layout. Only
// InstellenZichtbaarheidTabel picks which grid shows, and StelTabelIn opens the tabs of valid
// slots.
frmTabel::frmTabel(QWidget *parent) : QWidget(parent), m_tabs(new QTabBar(this))
{
    setAcceptDrops(true);
    setMouseTracking(true);
    setObjectName(QStringLiteral("tabel"));
    setProperty("Tag", QStringLiteral("tabel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(true);
    layout->addWidget(m_tabs);
    auto *area = new QWidget(this);
    auto *stack = new QGridLayout(area);
    stack->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(area, 1);
    for (int i = 0; i < AantalTabellen; ++i) {
        m_tabs->addTab(QString());
        m_tabs->setTabVisible(i, false);
        m_tabs->setTabEnabled(i, false);
        auto *grid = new Grid(area);
        grid->data().setCols(AantalKolommen);
        grid->data().setRows(2);
        grid->data().setTimeRenderer(&TabelTijdTekst);
        grid->hide();
        stack->addWidget(grid, 0, 0);
        // Each lambda captures its own index i, so every grid's handlers work on that grid's
        // table.
        connect(grid, &Grid::gridDoubleClicked, this, [this, i] { MSHFlexGrid_DblClick(i); });
        // A new font comes from the font dialog, Window > Font, pasted table settings or the
        // settings file: the texts it widens must still fit, the headers above all, which
        // are the widest texts of the date and time columns when times are shown relative.
        connect(&grid->data(), &GridData::appearanceChanged, this, [this, i] { fitColumns(i); });
        connect(grid, &Grid::gridMouseUp, this,
                [this, i](Qt::MouseButton button) { MSHFlexGrid_MouseUp(i, button); });
        // Return, Enter and Space act as a double click, but only while at least one row is
        // selected and logging is off.
        connect(grid, &Grid::gridKeyDown, this, [this, i](int key) {
            if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
                && Geselecteerd(i) >= 1 && !LoggenActief)
                MSHFlexGrid_DblClick(i);
        });
        m_grids[size_t(i)] = grid;
    }
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { InstellenZichtbaarheidTabel(); });
    // Tab index i stands for slot i+1. A negative index means the double click hit no tab.
    connect(m_tabs, &QTabBar::tabBarDoubleClicked, this, [this](int tab) {
        if (tab < 0)
            return;
        InstellenZichtbaarheidTabel();
        emit instellingenGevraagd(tab + 1);
    });
    // The filter turns Return, Enter and Space on the tab bar into a settings request; see
    // eventFilter.
    m_tabs->installEventFilter(this);
    setWindowTitle(Taaltekst(122));
    // After a language load, every grid gets its headers again and every title is rewritten.
    connect(&LanguageNotifier::instance(), &LanguageNotifier::languageLoaded, this,
            [this] {
                for (int i = 0; i < AantalTabellen; ++i)
                    InitieerTabel(i);
                LaadVensterTitel();
            });
}

int frmTabel::Tab() const
{
    return m_tabs->currentIndex();
}

void frmTabel::setTab(int tab)
{
    // An out-of-range tab leaves the current one as it is, but visibility is still brought up to
    // date.
    if (tab >= 0 && tab < AantalTabellen)
        m_tabs->setCurrentIndex(tab);
    InstellenZichtbaarheidTabel();
}

void frmTabel::StelTabelIn(bool InstellenKolomBreedte)
{
    setWindowTitle(Taaltekst(122));
    // The control column takes the position KolomVanKanaal gives for channel 5. Relays and remarks
    // sit at the fixed columns 12 and 13.
    KolomRegeling = KolomVanKanaal(5);
    KolomRelais = 12;
    KolomOpmerking = 13;
    for (int i = 0; i < AantalTabellen; ++i) {
        // Tab i belongs to slot i+1. With InstellenKolomBreedte set, the slot's rows are also
        // wiped and its widths reset below.
        if (ToestelGeldig(i + 1)) {
            m_tabs->setTabVisible(i, true);
            m_tabs->setTabEnabled(i, true);
            m_tabs->setTabText(i, TabelToestelLabel(i + 1));
            if (InstellenKolomBreedte)
                WisTabelGegevens(i);
            InitieerTabel(i);
        } else {
            m_tabs->setTabVisible(i, false);
            m_tabs->setTabText(i, QString());
            m_tabs->setTabEnabled(i, false);
        }
    }
    // Widths are reset only after every grid has its headers, since fitColumns measures those
    // headers.
    for (int i = 0; i < AantalTabellen; ++i)
        if (InstellenKolomBreedte)
            StelNieuweKolomBreedteIn(i);
    // The current tab may have become unavailable: move to the first available one.
    if (!m_tabs->isTabVisible(m_tabs->currentIndex())) {
        for (int i = 0; i < AantalTabellen; ++i)
            if (m_tabs->isTabVisible(i)) {
                m_tabs->setCurrentIndex(i);
                break;
            }
    }
    InstellenZichtbaarheidTabel();
}

void frmTabel::InitieerTabel(int Mi)
{
    GridData &g = m_grids[size_t(Mi)]->data();
    auto head = [&g](int col, const QString &text, int align) {
        g.setTextMatrix(0, col, text);
        g.setColAlignment(col, align);
        g.setHeaderAlignment(col, align);
    };
    head(0, Taaltekst(123), GridAlign::RightCenter);
    head(1, Taaltekst(124), GridAlign::RightCenter);
    head(2, Taaltekst(125), GridAlign::RightCenter);
    QString unit = Taaltekst(201);
    // The unit header is language text 201 without its colon.
    unit.remove(QLatin1Char(':'));
    for (qint16 k = 1; k <= MaxKanalen; ++k) {
        const int v = KolomVanKanaal(k);
        head(v, QStringLiteral("CH%1").arg(k), GridAlign::RightCenter);
        head(v + 1, unit, GridAlign::LeftCenter);
    }
    head(KolomRegeling, Taaltekst(319), GridAlign::LeftCenter);
    head(KolomRelais, Taaltekst(317), GridAlign::LeftCenter);
    head(KolomOpmerking, Taaltekst(318), GridAlign::LeftCenter);
    fitColumns(Mi);
}

void frmTabel::fitColumns(int Mi)
{
    if (Mi < 0 || Mi >= AantalTabellen)
        return;
    Grid *grid = m_grids[size_t(Mi)];
    GridData &g = grid->data();
    const QFontMetrics metrics(g.font());
    const QHeaderView *header = grid->horizontalHeader();
    // The cell margin is the style's focus-frame margin plus one on each side, plus one more
    // pixel.
    const int cellMargin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
    const int dpi = qMax(1, grid->logicalDpiX());
    // A sample moment whose date and time fields are all two digits is used to measure the widest
    // text of the date and time columns, relative or not.
    const QDateTime widest(QDate(2026, 12, 28), QTime(23, 58, 58));
    for (int c = 0; c < AantalKolommen && c < g.cols(); ++c) {
        // A column of zero or negative width is left alone.
        const int twips = g.colWidth(c);
        if (twips <= 0)
            continue;
        int pixels = header->sectionSizeHint(c);
        QString widestCell;
        if (c == 0)
            widestCell = QStringLiteral("999999");
        else if (c == 1 || c == 2)
            widestCell = TabelTijdTekst(widest, c) + QStringLiteral("MM");
        else if (c >= KolomVanKanaal(1) && c < KolomRegeling && (c - KolomVanKanaal(1)) % 2 == 0)
            widestCell = QStringLiteral("-8888.8"); // what the usual width holds in the usual font
        if (!widestCell.isEmpty())
            pixels = qMax(pixels, metrics.horizontalAdvance(widestCell) + cellMargin);
        // Pixels become twips at 1440 per inch, rounded up. At 96 dpi that is 15 twips a pixel, so
        // 70 px needs 1050.
        const int needed = (pixels * 1440 + dpi - 1) / dpi;
        // Columns are only widened here, never narrowed.
        if (needed > twips)
            g.setColWidth(c, needed);
    }
}

void frmTabel::selectStoredTab()
{
    bool ok = false;
    // A stored value that is not a number, out of range, or on a hidden tab leaves the current tab
    // unchanged.
    const int tab = Registry::read(RegisterNaam, QStringLiteral("Table"), QStringLiteral("Tab"),
                                   QStringLiteral("0")).toInt(&ok);
    if (ok && tab >= 0 && tab < m_tabs->count() && m_tabs->isTabVisible(tab))
        setTab(tab);
}

void frmTabel::StelNieuweKolomBreedteIn(int Mi)
{
    GridData &g = m_grids[size_t(Mi)]->data();
    // These are the default widths in twips, then widened by fitColumns where the current font
    // needs more.
    g.setColWidth(0, 600);
    g.setColWidth(1, 1000);
    g.setColWidth(2, 1000);
    for (qint16 k = 1; k <= MaxKanalen; ++k) {
        g.setColWidth(KolomVanKanaal(k), 800);
        g.setColWidth(KolomVanKanaal(k) + 1, 600);
    }
    g.setColWidth(KolomRegeling, 3000);
    g.setColWidth(KolomRelais, 1500);
    fitColumns(Mi);
}

GridData &frmTabel::gridData(int i) { return m_grids[size_t(i)]->data(); }

void frmTabel::WisTabelGegevens(int i)
{
    if (i < 0 || i >= AantalTabellen)
        return;
    GridData &g = m_grids[size_t(i)]->data();
    // Going to one row drops every data row before the texts are cleared. Two rows leave the
    // header and one empty data row.
    g.setRows(1);
    g.clearTexts();
    g.setRows(2);
    g.setCols(AantalKolommen);
    // The current cell counts as the table's own place again, so live rows will move it on.
    noteTableCursor(i);
    InitieerTabel(i);
}

// Info counts only as "Stop" or not. With Tnr 0 every slot gets it, otherwise every other slot
// gets a Stop row holding just the row number and times.
void frmTabel::VulTabellenAan(const QString &Info, qint16 Tnr)
{
    static const QString stop = QStringLiteral("Stop");
    for (int slot = 1; slot <= MaxToestellen; ++slot) {
        if (Tnr == 0 || slot == Tnr)
            VulEnkeleTabelAan(slot, Info);
        else
            VulEnkeleTabelAan(slot, stop);
    }
}

// ToestelGeldig is called again only when the slot's Idno or Type differs from those cached with
// its last result.
bool frmTabel::slotValid(int slot)
{
    KnownSlot &k = m_knownSlots[size_t(slot)];
    const ToestelGegevens &t = Toestel[slot];
    if (!k.known || k.idno != t.Idno || k.type != t.Type) {
        // The key is taken after the check, which may correct the address.
        k.valid = ToestelGeldig(slot);
        k.type = t.Type;
        k.idno = t.Idno;
        k.known = true;
    }
    return k.valid;
}

// This records where the table itself put the current cell, so a later move by the user can be
// told apart from it.
void frmTabel::noteTableCursor(int i)
{
    const GridData &g = m_grids[size_t(i)]->data();
    m_tableCursor[size_t(i)] = {g.row(), g.col()};
}

bool frmTabel::cursorIsTables(int i) const
{
    const GridData &g = m_grids[size_t(i)]->data();
    const TableCursor &c = m_tableCursor[size_t(i)];
    // This holds only while the current cell is still the recorded one and the selection is that
    // single cell, not a range.
    return g.row() == c.row && g.rowSel() == c.row && g.col() == c.col && g.colSel() == c.col;
}

const QString &frmTabel::rowNumberText(qint32 row)
{
    // Every slot fills the same row in turn, so the number text is made once per row and shared.
    if (m_rowNumberFor != row) {
        m_rowNumberText = QString::number(row);
        m_rowNumberFor = row;
    }
    return m_rowNumberText;
}

void frmTabel::VulEnkeleTabelAan(int Mi, const QString &Info)
{
    if (Mi < 1 || Mi > MaxToestellen || !slotValid(Mi))
        return;
    // AantalRijen is the row being written. Below 1 there is no row to fill.
    const qint32 r = AantalRijen;
    if (r < 1)
        return;
    Grid *grid = m_grids[size_t(Mi - 1)];
    GridData &g = grid->data();
    // The user's place stays while records come: rows selected to be copied, a cell chosen and
    // a view scrolled back to older rows are left where they are. Only a view that shows the
    // end of the table moves on to the new row, and with it the current cell when it is still
    // where the table put it.
    const bool follow = grid->showsEnd();
    const bool cursorFollows = follow && cursorIsTables(Mi - 1);
    // A grid that missed records (its slot became valid later) gets numbered empty rows first.
    catchUp(g, r);

    // Cells not set stay empty, so a Stop row carries only its number and times.
    std::array<QString, AantalKolommen> cells;
    cells[0] = rowNumberText(r);
    if (Info != QLatin1String("Stop")) {
        const ToestelGegevens &t = Toestel[Mi];
        static const QString blank = QStringLiteral(" ");
        QString control;
        bool failed = false;
        for (qint16 k = 1; k <= MaxKanalen; ++k) {
            const int v = KolomVanKanaal(k);
            // Channels beyond the slot's count, or all channels of an inactive slot, hold one
            // blank in both value and unit.
            if (k > t.Kanalen || !t.Actief) {
                cells[size_t(v)] = blank;
                cells[size_t(v + 1)] = blank;
            } else if (t.FoutTeller != 0) {
                cells[size_t(v)] = blank;
                cells[size_t(v + 1)] = blank;
                control = Taaltekst(294);
                failed = true;
            } else {
                const KanaalGegevens &c = t.Kanaal[size_t(k)];
                cells[size_t(v)] = trimmedText(c.Waarde);
                cells[size_t(v + 1)] = trimmedText(c.Eenheid);
                // Statuses are joined with one blank, and no blank is added while the control text
                // is still empty. Example: "<" and "ALARM" give "< ALARM".
                if (!trimmedText(control).isEmpty())
                    control += QLatin1Char(' ') + trimmedText(c.Status);
                else
                    control = trimmedText(c.Status);
            }
        }
        cells[size_t(KolomRegeling)] = trimmedText(control);
        cells[size_t(KolomRelais)] = failed ? QString() : trimmedText(t.Relais);
        cells[size_t(KolomOpmerking)] = QString();
    }
    g.setRowTexts(r, MeetTijdstip, cells, TimeColumns);
    if (cursorFollows) {
        g.setRow(r);
        noteTableCursor(Mi - 1);
    }
    // When r was the last row, one empty numbered row is kept after it.
    if (g.rows() == r + 1)
        g.appendNumberedRow();
    if (follow)
        grid->setTopRow(r);
}

// The fields taken for this slot are cut from the front of Info, so the next slot's call starts at
// its own fields.
void frmTabel::VulEnkeleTabelAanUitBestand(int y, QString &Info)
{
    qsizetype pos = 0;
    fillFromFileLine(y, Info, pos, DecimaalTeken());
    Info.remove(0, pos);
}

void frmTabel::fillFromFileLine(int y, QStringView line, qsizetype &pos, QStringView decimal)
{
    if (y < 1 || y > MaxToestellen || !slotValid(y))
        return;
    const qint32 r = AantalRijen;
    Grid *grid = m_grids[size_t(y - 1)];
    grid->setVisible(false);
    // With no row to write, pos is still moved on by 11 fields so the next slot reads from the
    // right place.
    if (r < 1) {
        for (int f = 0; f < 11; ++f)
            takeField(line, pos);
        return;
    }
    GridData &g = grid->data();
    catchUp(g, r);
    static constexpr char16_t blank[] = u" ";
    const bool pointKept = decimal == u".";
    // Each cell is a view into the line, into changed, or into the static blank. All of these must
    // live until setRowTexts has run.
    std::array<QStringView, AantalKolommen> cells;
    // Values whose decimal point changes need a text of their own; nearly all do not.
    std::array<QString, MaxKanalen> changed;
    cells[0] = rowNumberText(r);
    for (qint16 k = 1; k <= MaxKanalen; ++k) {
        const int v = KolomVanKanaal(k);
        QStringView value = takeField(line, pos);
        // Example: with decimal "," the value 1.5 becomes 1,5. A one-character separator uses the
        // cheaper char replace.
        if (!pointKept && value.contains(u'.')) {
            QString &text = changed[size_t(k - 1)];
            text = value.toString();
            if (decimal.size() == 1)
                text.replace(QLatin1Char('.'), decimal.front());
            else
                text.replace(QLatin1Char('.'), decimal.toString());
            // The view now points at the converted text in changed, which outlives the loop.
            value = text;
        }
        const QStringView unit = takeField(line, pos);
        // Empty value and unit cells hold one blank, as in rows logged live.
        cells[size_t(v)] = value.isEmpty() ? QStringView(blank) : value;
        cells[size_t(v + 1)] = unit.isEmpty() ? QStringView(blank) : unit;
    }
    cells[size_t(KolomRegeling)] = takeField(line, pos).trimmed();
    cells[size_t(KolomRelais)] = takeField(line, pos).trimmed();
    cells[size_t(KolomOpmerking)] = takeField(line, pos).trimmed();
    g.setRowTexts(r, GridStore::wallMs(MeetTijdstip), cells, TimeColumns);
    // Unlike a live fill, a file load always moves the current cell to the new row and scrolls to
    // it.
    g.setRow(r);
    noteTableCursor(y - 1);
    if (g.rows() == r + 1)
        g.appendNumberedRow();
    grid->setTopRow(r);
}

void frmTabel::beginFileLoad()
{
    for (Grid *grid : m_grids)
        grid->data().beginFill();
}

void frmTabel::endFileLoad()
{
    for (Grid *grid : m_grids)
        grid->data().endFill();
}

void frmTabel::LaadVensterTitel()
{
    setWindowTitle(Taaltekst(122));
    // When the table is hosted in an MDI subwindow, that frame gets the same title.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->setWindowTitle(windowTitle());
    for (int slot = 1; slot <= MaxToestellen; ++slot)
        if (m_tabs->isTabVisible(slot - 1))
            m_tabs->setTabText(slot - 1, TabelToestelLabel(slot));
}

void frmTabel::InstellenZichtbaarheidTabel()
{
    const int current = m_tabs->currentIndex();
    for (int i = 0; i < AantalTabellen; ++i) {
        Grid *grid = m_grids[size_t(i)];
        const bool shown = i == current && ToestelGeldig(i + 1);
        // show and hide are called only on a change, so unchanged grids are left untouched.
        if (shown && grid->isHidden())
            grid->show();
        else if (!shown && !grid->isHidden())
            grid->hide();
    }
}

void frmTabel::MSHFlexGrid_DblClick(int Index)
{
    if (Index < 0 || Index >= AantalTabellen)
        return;
    Grid *grid = m_grids[size_t(Index)];
    GridData &g = grid->data();
    const qint32 row = grid->mouseRow();
    const int col = grid->mouseCol();
    // A double click on a header cell selects that column's header and passes -1 as its width.
    if (row == 0 && col >= 0) {
        g.setSelection(0, col, 0, col);
        g.setColWidth(col, -1);
        return;
    }
    if (row > 0 && col == KolomOpmerking && !LoggenActief) {
        // Read-only data takes no remark: the editor is not offered, as Edit > Info is not.
        if (!AlleenLezen && !g.textMatrix(row, 1).trimmed().isEmpty()
            && !g.textMatrix(row, 2).trimmed().isEmpty())
            emit opmerkingGevraagd(Index, row);
        return;
    }
    // Anywhere else a double click offers the font dialog. A chosen font marks the settings
    // changed and is announced.
    if (auto font = DialogProvider::current().chooseFont(this, g.font(), QString())) {
        g.setFont(*font);
        Hoofdmodule::markSettingsChanged();
        emit instellingenGewijzigd();
    }
}

qint32 frmTabel::Geselecteerd(int Mi, qint32 m) const
{
    if (Mi < 0 || Mi >= AantalTabellen)
        return 0;
    const GridData &g = m_grids[size_t(Mi)]->data();
    if (g.row() == 0)
        return 0;
    // With m > 0 the result is m when that row lies in the selection, otherwise 0. Without m it is
    // the count of selected rows: current row 5 and rowSel 3 give 3. A current row of 0 always
    // gives 0.
    if (m > 0)
        return m >= g.selectedRowFirst() && m <= g.selectedRowLast() ? m : 0;
    return qAbs(g.rowSel() - g.row()) + 1;
}

void frmTabel::DeselecteerAlles(int Mi)
{
    if (Mi < 0 || Mi >= AantalTabellen)
        return;
    GridData &g = m_grids[size_t(Mi)]->data();
    g.setSelection(g.row(), g.col(), g.row(), g.col());
}

qint32 frmTabel::BepBestandskolom(qint32 j)
{
    // The number, date and time columns (0 to 2) all map to data-file column 1, and any later
    // column j maps to j-2.
    return j <= 2 ? 1 : j - 2;
}

void frmTabel::MSHFlexGrid_MouseUp(int Index, Qt::MouseButton Button)
{
    if (Index < 0 || Index >= AantalTabellen)
        return;
    if (Button == Qt::LeftButton) {
        const bool selected = Geselecteerd(Index) >= 1;
        if (selected && Tab() >= 0) {
            GridData &g = m_grids[size_t(Tab())]->data();
            // The selected columns are snapped with SnapNaarParen before the selection is set
            // again.
            const auto [c1, c2] = SnapNaarParen(g.selectedColFirst(), g.selectedColLast());
            g.setSelection(g.selectedRowFirst(), c1, g.selectedRowLast(), c2);
        }
        // Each hook is called only when it is set. Copying is enabled exactly when rows are
        // selected.
        if (dataViews().toolButtonEnabled)
            dataViews().toolButtonEnabled(QStringLiteral("tbrCopy"), selected);
        if (dataViews().menuItemEnabled)
            dataViews().menuItemEnabled(QStringLiteral("mnuEditCopy"), selected);
    } else if (Button == Qt::RightButton) {
        emit bewerkMenuBijwerken();
        // The edit menu is brought up to date on every right click, but shown only when logging is
        // off and the file is writable.
        if (!LoggenActief && !AlleenLezen)
            emit bewerkMenuGevraagd(QCursor::pos());
    }
}

void frmTabel::WissenSelectie()
{
    const int t = Tab();
    if (t < 0 || Geselecteerd(t) == 0 || !BewerkingToegestaan(true))
        return;
    const GridData &g = m_grids[size_t(t)]->data();
    // The view repaints only when WisCellen reports a change.
    if (WisCellen(t, g.selectedRowFirst(), g.selectedRowLast(), g.selectedColFirst(),
                  g.selectedColLast()))
        update();
}

void frmTabel::ToonLijnSelectie()
{
    const int t = Tab();
    if (t < 0)
        return;
    const GridData &current = m_grids[size_t(t)]->data();
    const qint32 row = current.row();
    const qint32 rowSel = current.rowSel();
    for (int i = 0; i < AantalTabellen; ++i) {
        if (!ToestelGeldig(i + 1))
            continue;
        GridData &g = m_grids[size_t(i)]->data();
        // The current tab's row range is selected from column 1 to the last column in every valid
        // slot's grid, so the same records show selected on every tab.
        g.setSelection(row, 1, rowSel, g.cols() - 1);
    }
}

int frmTabel::VerwijderSelectie()
{
    const int t = Tab();
    if (t < 0)
        return 0;
    const qint32 n = Geselecteerd(t);
    // 0 is returned when nothing is asked. Otherwise the user's answer is returned, and deletion
    // happens only on Yes.
    if (n < 1 || !BewerkingToegestaan(true) || !QFileInfo::exists(Meetbestandsnaam))
        return 0;
    const QString text = Taaltekst(251) + QString::number(n) + QStringLiteral("\r\n")
                         + Taaltekst(421);
    const int answer = WindowHost::current().message(
        text, MsgBox::YesNo | MsgBox::Exclamation, VerwijderAmpersand(Taaltekst(422), QString()));
    if (answer != MsgBox::Yes)
        return answer;
    VerwijderSelectiesUitMeetbestand(t);
    const TableEditHooks &hooks = tableEditHooks();
    // Graphs in use are redrawn after a deletion, except XY recorders and only when the redraw
    // hook exists.
    if (AantalGrafieken > 0 && hooks.hertekenGrafiek)
        for (int graph = 1; graph <= MaxGrafieken; ++graph)
            if (GrafiekInGebruik(graph) && !(hooks.isXYRecorder && hooks.isXYRecorder(graph)))
                hooks.hertekenGrafiek(graph);
    update();
    return answer;
}

void frmTabel::VerwijderSelectiesUitMeetbestand(int Mi)
{
    if (Mi < 0 || Mi >= AantalTabellen)
        return;
    const GridData &g = m_grids[size_t(Mi)]->data();
    VerwijderRijen(Mi, g.selectedRowFirst(), g.selectedRowLast());
}

void frmTabel::VernieuwTijden()
{
    for (Grid *grid : m_grids)
        grid->data().refreshTimes();
}

void frmTabel::PrintTabel(PrintDevice &printer, int Mi, bool AfdrukkenSelectie)
{
    if (Mi >= 0 && Mi < AantalTabellen)
        Printerkode::PrintTabel(printer, *this, Mi, AfdrukkenSelectie);
}

QString KopieerCellen(const GridData &grid)
{
    QString tekst;
    for (qint32 r = grid.selectedRowFirst(); r <= grid.selectedRowLast(); ++r) {
        for (int c = grid.selectedColFirst(); c <= grid.selectedColLast(); ++c) {
            if (c > grid.selectedColFirst())
                tekst += QLatin1Char('\t');
            const QString cel = grid.textMatrix(r, c);
            // An empty cell is copied as one blank. Example: a selection of "1","" over "a","b"
            // gives 1, tab, blank, CRLF, then a, tab, b, CRLF.
            tekst += cel.isEmpty() ? QStringLiteral(" ") : cel;
        }
        tekst += QStringLiteral("\r\n");
    }
    return tekst;
}

void frmTabel::CopyElementen(int Mi)
{
    if (Mi < 0 || Mi >= AantalTabellen)
        return;
    // The wait cursor covers building the text of a possibly large selection.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Setting the clipboard cannot fail in a way the system reports.
    QGuiApplication::clipboard()->setText(KopieerCellen(m_grids[size_t(Mi)]->data()));
    QApplication::restoreOverrideCursor();
}

QWidget *frmTabel::container() const
{
    // The MDI frame is what gets hidden when the table sits inside one, otherwise the table
    // itself.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return const_cast<frmTabel *>(this);
}

void frmTabel::BewaarTab() const
{
    Registry::write(RegisterNaam, QStringLiteral("Table"), QStringLiteral("Tab"),
                    QString::number(Tab()));
}

void frmTabel::closeEvent(QCloseEvent *event)
{
    BewaarTab();
    // Without m_allowClose, closing only hides the window: the close is refused, the frame hidden,
    // and the settings marked changed.
    if (m_allowClose) {
        event->accept();
        return;
    }
    Hoofdmodule::markSettingsChanged();
    emit instellingenGewijzigd();
    event->ignore();
    container()->hide();
}

bool frmTabel::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        // geactiveerd is emitted at most once per activation, and only while some slot is valid.
        for (int slot = 1; slot <= MaxToestellen; ++slot)
            if (ToestelGeldig(slot)) {
                emit geactiveerd();
                break;
            }
    }
    return QWidget::event(event);
}

bool frmTabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tabs && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            InstellenZichtbaarheidTabel();
            if (Tab() >= 0)
                emit instellingenGevraagd(Tab() + 1);
            // The key is consumed, so the tab bar does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmTabel::mouseMoveEvent(QMouseEvent *event)
{
    // With mouse tracking on, every mouse move over the table marks the settings changed.
    Hoofdmodule::markSettingsChanged();
    QWidget::mouseMoveEvent(event);
}

void frmTabel::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void frmTabel::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first dropped URL counts, and only when it is a local file.
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        event->acceptProposedAction();
        emit bestandGesleept(urls.first().toLocalFile());
    }
}
