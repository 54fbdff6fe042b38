/*
 * Reads and writes the program's settings file: bracketed section headers, each followed by lines
 * of the form Key=value. InstellingenTekst builds the text section by section through Writer, and
 * SchrijfInstellingen puts it in place. It first asks before overwriting a file remembered as
 * damaged. LeesInstellingen reads the bytes, hides the windows and runs SettingsReader over the
 * lines that Reader splits out. Most sections are read by position, in the order the writer put
 * their lines, while graph blocks are matched by key name. The values land in shared globals and
 * WindowSettings, the window host is told after each section, and damage found on reading is
 * reported and kept in SettingsFileState.
 */
#include "core/settingsfile.h"

#include "core/conversions.h"
#include "core/datafile.h"
#include "core/datafileparse.h"
#include "core/defaults.h"
#include "core/safefile.h"
#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/datetimetext.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "support/language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <unistd.h>

using namespace Hoofdmodule;

namespace {

// The date that stands for no date: InstellingDatum writes a moment on it as its time alone, and
// LeesInstellingDatum returns an invalid moment for this date and any earlier one.
const QDate zeroDate(1899, 12, 30);

// std::to_chars without a precision gives the shortest text that reads back to the same value, so
// 0.1f is written "0.1" and not "0.100000001". Fixed notation is used for zero and for magnitudes
// from 1e-5 up to below 1e15, scientific notation otherwise, so 1e20 is written "1e+20".
template <typename T> QString shortestNumber(T value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Either notation, for the magnitudes chosen above, needs a few dozen characters at most, so
    // to_chars does not run out of room and its error code goes unchecked.
    char buffer[512];
    const double magnitude = std::fabs(double(value));
    const auto format = (magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e15))
                            ? std::chars_format::fixed
                            : std::chars_format::scientific;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // The point becomes the default locale's decimal point, so 2.5 is written "2,5" under a locale
    // that uses a comma.
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text;
}

QString yesNo(bool value) { return BooleanTekst(value); }

// Lines of the file being written.
class Writer {
public:
    void line(const QString &text) { m_lines.append(text); }
    // The key text carries its own "=", so the value is appended with no separator.
    void key(const QString &key, const QString &value) { m_lines.append(key + value); }
    void key(const QString &key, bool value) { m_lines.append(key + yesNo(value)); }
    void key(const QString &key, qint32 value) { m_lines.append(key + QString::number(value)); }
    void key(const QString &key, float value) { m_lines.append(key + InstellingGetal(value)); }
    void key(const QString &key, double value) { m_lines.append(key + InstellingGetal(value)); }

    // Every line, the last one too, gets CR LF. LeesInstellingenUitTekst relies on this: a file
    // whose last byte is not a line end is taken as cut short.
    QByteArray bytes() const
    {
        QString text;
        for (const QString &l : m_lines) {
            text += l;
            text += QStringLiteral("\r\n");
        }
        return FileText::encodeFile(text);
    }

private:
    QStringList m_lines;
};

// The five lines are read back by position in this same order (state, top, left, height, width) by
// LeesVensterPositie, so the two functions must change together.
void SchrijfVensterPositie(Writer &w, const WindowPlacement &p)
{
    w.key(QStringLiteral("State="), qint32(p.state));
    w.key(QStringLiteral("Top="), p.top);
    w.key(QStringLiteral("Left="), p.left);
    w.key(QStringLiteral("Height="), p.height);
    w.key(QStringLiteral("Width="), p.width);
}

// The short form, used for the terminal, leaves out the name and colour lines, writing 5 lines
// instead of 7. LeesLettertype must be given the same flag, or every later line of the section is
// read one or two places off.
void SchrijfLettertype(Writer &w, const FontSettings &f, bool shortForm)
{
    if (!shortForm)
        w.key(QStringLiteral("Fontname="), f.name);
    w.key(QStringLiteral("FontSize="), f.size);
    w.key(QStringLiteral("FontBold="), f.bold);
    w.key(QStringLiteral("FontItalic="), f.italic);
    w.key(QStringLiteral("FontStrikeThrough="), f.strikeThrough);
    w.key(QStringLiteral("FontUnderline="), f.underline);
    if (!shortForm)
        w.key(QStringLiteral("FontColor= "), f.colour);
}

// The keys are numbered from 0, but LeesKolombreedtes goes by position and never looks at them.
void SchrijfKolombreedtes(Writer &w, const TableGridSettings &grid)
{
    // Always all 14 columns: the reader takes 14 lines per grid, whether the table is set up or not.
    for (int c = 0; c < TabelKolommen; ++c)
        w.key(QStringLiteral("ColumnWidth%1=").arg(c), grid.columnWidths[size_t(c)]);
}

// Unlike the other sections, a graph block is read by key name within each bracketed subsection,
// and it is closed by "[END]". Colour index 1 belongs to the low alarm, 2 to the high alarm and n
// + 2 to line n, in the same way as LeesGrafiekInstellingen stores them.
void SchrijfGrafiekInstellingen(Writer &w, const GraphSettings &g)
{
    w.line(QStringLiteral("[WINDOW]"));
    w.key(QStringLiteral("Top="), g.placement.top);
    w.key(QStringLiteral("Left="), g.placement.left);
    w.key(QStringLiteral("Height="), g.placement.height);
    w.key(QStringLiteral("Width="), g.placement.width);
    // Here the state follows the size, where SchrijfVensterPositie puts it first; in a graph block
    // only the key names matter on reading, so the order does not.
    w.key(QStringLiteral("Windowstate="), qint32(g.placement.state));
    w.line(QString());
    w.line(QStringLiteral("[VALUE AXIS]"));
    w.key(QStringLiteral("Title="), g.TitelWaardenas);
    w.key(QStringLiteral("Autoscale="), g.AutomatischeSchaal);
    w.key(QStringLiteral("Min="), g.GrafiekMinimum);
    w.key(QStringLiteral("Max="), g.GrafiekMaximum);
    w.key(QStringLiteral("Divisions="), qint32(g.AantalWaardenVerdelingen));
    w.key(QStringLiteral("Subdivisions="), qint32(g.AantalWaardenOnderverdelingen));
    w.line(QString());
    w.line(QStringLiteral("[TIME AXIS]"));
    w.key(QStringLiteral("Title="), g.TitelTijdsas);
    w.key(QStringLiteral("No of points="), qint32(g.MaxGrafiekZichtbaar));
    w.key(QStringLiteral("Divisions="), qint32(g.AantalTijdVerdelingen));
    w.key(QStringLiteral("Label="), qint32(g.LabelKeuze));
    w.line(QString());
    // The reader matches this header by its exact prefix, so its text must stay as it is.
    w.line(QStringLiteral("[MISCELLANOUS]"));
    w.key(QStringLiteral("Name="), g.caption);
    w.key(QStringLiteral("Legend="), g.LegendeKeuze);
    w.key(QStringLiteral("XY Recorder="), g.XYrecorder);
    w.key(QStringLiteral("Interval of time="), g.RecorderTussentijd);
    w.key(QStringLiteral("Print Recorder="), g.AfdrukkenRecorder);
    w.line(QString());
    w.line(QStringLiteral("[ALARM HIGH]"));
    w.key(QStringLiteral("Set="), g.AlarmHoog);
    w.key(QStringLiteral("Value="), g.AlarmHoogWaarde);
    w.key(QStringLiteral("Colour="), g.GrafiekKleur(2));
    w.line(QString());
    w.line(QStringLiteral("[ALARM LOW]"));
    w.key(QStringLiteral("Set="), g.AlarmLaag);
    w.key(QStringLiteral("Value="), g.AlarmLaagWaarde);
    w.key(QStringLiteral("Colour="), g.GrafiekKleur(1));
    // Lines are numbered from 1, and fields 1 to 5 of LeesGrafiekLijnRef are written under the
    // same five names the reader maps back to 1 to 5.
    for (int n = 1; n <= MaxGrafiekLijnen; ++n) {
        w.line(QString());
        w.line(QStringLiteral("[LINE%1]").arg(n));
        w.key(QStringLiteral("Device="), qint32(g.LeesGrafiekLijnRef(n, 1)));
        w.key(QStringLiteral("Input="), qint32(g.LeesGrafiekLijnRef(n, 2)));
        w.key(QStringLiteral("Colour="), g.GrafiekKleur(n + 2));
        w.key(QStringLiteral("Min="), qint32(g.LeesGrafiekLijnRef(n, 3)));
        w.key(QStringLiteral("Max="), qint32(g.LeesGrafiekLijnRef(n, 4)));
        w.key(QStringLiteral("Mean="), qint32(g.LeesGrafiekLijnRef(n, 5)));
    }
    w.line(QString());
    w.line(QStringLiteral("[END]"));
}

QString fileNameOnly(const QString &path) { return QFileInfo(path).fileName(); }

// Any interval outside one second to one day becomes 1: 0 gives 1, and 90000 gives 1.
qint32 checkInterval(qint32 seconds) { return (seconds >= 1 && seconds <= 86400) ? seconds : 1; }

// The lines of the file being read. A line ends at CR LF, CR or LF.
class Reader {
public:
    // Each of CR LF, a lone CR and a lone LF ends one line, so "a\r\nb\rc\n" gives "a", "b", "c",
    // and "a\n\nb" gives "a", "", "b". A last line without an end is kept, but a final line end
    // adds no empty line.
    explicit Reader(const QString &text)
    {
        qsizetype start = 0;
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = text[i];
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                m_lines.append(text.mid(start, i - start));
                if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                    ++i;
                start = i + 1;
            }
        }
        if (start < n)
            m_lines.append(text.mid(start));
    }
    bool atEnd() const { return m_pos >= m_lines.size(); }
    // The next line; the empty text at the end of the file.
    QString next()
    {
        if (atEnd()) {
            m_ranOut = true;
            return QString();
        }
        return m_lines[m_pos++];
    }
    // Whether a section has a line left for it: asked where a section wants one more line,
    // so that a file that ends there is known to be cut short.
    bool more()
    {
        if (atEnd())
            m_ranOut = true;
        return !atEnd();
    }
    // A section wanted a line after the file's end.
    bool ranOut() const { return m_ranOut; }

private:
    QStringList m_lines;
    qsizetype m_pos = 0;
    bool m_ranOut = false;
};

// Returns the text after the first "=", so "Name= a=b " gives "a=b". A line with no "=" gives the
// whole line, trimmed in the same way. Tabs are kept.
QString valueOf(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    const QString rest = eq < 0 ? line : line.mid(eq + 1);
    // Blanks only, as the file's own writer pads.
    qsizetype a = 0, b = rest.size();
    while (a < b && rest[a] == QLatin1Char(' '))
        ++a;
    while (b > a && rest[b - 1] == QLatin1Char(' '))
        --b;
    return rest.mid(a, b - a);
}

// All five lines are taken without asking more(), so past the end they read as empty and Reader
// notes that it ran out. A placement ControleerPlaatsing rejects becomes a default
// WindowPlacement, not the one the window had before.
void LeesVensterPositie(Reader &r, WindowPlacement &target, const QSizeF &bounds)
{
    WindowPlacement stored;
    stored.state = TekstNaarInteger(valueOf(r.next()));
    stored.top = TekstNaarSingle(valueOf(r.next()));
    stored.left = TekstNaarSingle(valueOf(r.next()));
    stored.height = TekstNaarSingle(valueOf(r.next()));
    stored.width = TekstNaarSingle(valueOf(r.next()));
    target = ControleerPlaatsing(stored, bounds);
}

void LeesLettertype(Reader &r, FontSettings &f, bool shortForm)
{
    // A value a font refuses (no name, a size of 0 or less) leaves the font as it was.
    if (!shortForm) {
        const QString name = valueOf(r.next());
        if (!name.isEmpty())
            f.name = name;
    }
    const float size = TekstNaarSingle(valueOf(r.next()));
    if (size > 0)
        f.size = size;
    f.bold = TekstNaarBoolean(valueOf(r.next()));
    f.italic = TekstNaarBoolean(valueOf(r.next()));
    f.strikeThrough = TekstNaarBoolean(valueOf(r.next()));
    f.underline = TekstNaarBoolean(valueOf(r.next()));
    // Only the full form has the colour line, matching SchrijfLettertype.
    if (!shortForm)
        f.colour = TekstNaarLong(valueOf(r.next()));
}

// more() is asked before each width, so columns past the end of the file keep the widths they had.
// The table section sets these to their defaults first.
void LeesKolombreedtes(Reader &r, TableGridSettings &grid)
{
    for (int c = 0; c < TabelKolommen; ++c)
        if (r.more())
            grid.columnWidths[size_t(c)] = TekstNaarLong(valueOf(r.next()));
}

// The subsection whose key lines are being read; None before the first header and after an unknown
// one, whose lines are skipped.
enum class Sub { None, Window, ValueAxis, TimeAxis, Misc, AlarmHigh, AlarmLow, Line };

// Reads one graph block up to "[END]" or the end of the file, starting from the load defaults so
// that keys the block lacks keep them. Headers are matched by prefix and with their case as
// written, while keys are trimmed and compared in lower case. A header of another section inside
// the block does not end it: its lines are skipped as part of the block until "[END]".
void LeesGrafiekInstellingen(Reader &r, GraphSettings &g, int number)
{
    g.resetToLoadDefaults(number);
    // The caption given here holds unless the block's "Name=" line replaces it.
    g.caption = Taaltekst(121) + QLatin1Char(' ') + QString::number(number);
    g.NieuweGrafiek = false;
    g.visible = false;
    g.placement.state = 0;
    // The stored state is kept aside until the block ends, and only 1 or 2 replace the normal
    // state set above.
    qint16 endState = 0;
    Sub sub = Sub::None;
    int lineNo = 0;
    bool end = false;
    // more() is asked for every line, so a block that reaches the file's end without "[END]" marks
    // the reader as run out, and the section is reported as cut.
    while (!end && r.more()) {
        const QString line = r.next().trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            lineNo = 0;
            const QString name = line.mid(1);
            sub = Sub::None;
            if (name.startsWith(QLatin1String("WINDOW")))
                sub = Sub::Window;
            else if (name.startsWith(QLatin1String("VALUE AXIS")))
                sub = Sub::ValueAxis;
            else if (name.startsWith(QLatin1String("TIME AXIS")))
                sub = Sub::TimeAxis;
            else if (name.startsWith(QLatin1String("MISCELLANOUS")))
                sub = Sub::Misc;
            else if (name.startsWith(QLatin1String("ALARM HIGH")))
                sub = Sub::AlarmHigh;
            else if (name.startsWith(QLatin1String("ALARM LOW")))
                sub = Sub::AlarmLow;
            else if (name.startsWith(QLatin1String("LINE"))) {
                sub = Sub::Line;
                const qsizetype close = name.indexOf(QLatin1Char(']'));
                lineNo = TekstNaarInteger(name.mid(4, close < 0 ? -1 : close - 4));
                if (lineNo < 0 || lineNo > MaxGrafiekLijnen)
                    lineNo = 0;
            } else if (name.startsWith(QLatin1String("END")))
                end = true;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue; // a key line without "=" carries nothing
        const QString key = line.left(eq).trimmed().toLower();
        // The line was trimmed, so only the blanks after "=" remain. Titles are trimmed again; the
        // caption keeps them.
        const QString value = line.mid(eq + 1);
        switch (sub) {
        case Sub::Window:
            if (key == QLatin1String("top"))
                g.placement.top = TekstNaarSingle(value);
            else if (key == QLatin1String("left"))
                g.placement.left = TekstNaarSingle(value);
            else if (key == QLatin1String("height"))
                g.placement.height = TekstNaarSingle(value);
            else if (key == QLatin1String("width"))
                g.placement.width = TekstNaarSingle(value);
            else if (key == QLatin1String("windowstate"))
                endState = TekstNaarInteger(value);
            break;
        case Sub::ValueAxis:
            if (key == QLatin1String("title"))
                g.TitelWaardenas = value.trimmed();
            else if (key == QLatin1String("autoscale"))
                g.AutomatischeSchaal = TekstNaarBoolean(value);
            else if (key == QLatin1String("min"))
                g.GrafiekMinimum = TekstNaarDouble(value);
            else if (key == QLatin1String("max"))
                g.GrafiekMaximum = TekstNaarDouble(value);
            else if (key == QLatin1String("divisions"))
                g.AantalWaardenVerdelingen = TekstNaarInteger(value);
            else if (key == QLatin1String("subdivisions"))
                g.AantalWaardenOnderverdelingen = TekstNaarInteger(value);
            break;
        case Sub::TimeAxis:
            if (key == QLatin1String("title"))
                g.TitelTijdsas = value.trimmed();
            else if (key == QLatin1String("divisions"))
                g.AantalTijdVerdelingen = TekstNaarInteger(value);
            else if (key == QLatin1String("no of points"))
                g.MaxGrafiekZichtbaar = TekstNaarInteger(value);
            else if (key == QLatin1String("label"))
                g.LabelKeuze = TekstNaarInteger(value);
            break;
        case Sub::Misc:
            if (key == QLatin1String("name"))
                g.caption = value;
            else if (key == QLatin1String("legend"))
                g.LegendeKeuze = TekstNaarBoolean(value);
            else if (key == QLatin1String("xy recorder"))
                g.XYrecorder = TekstNaarBoolean(value);
            else if (key == QLatin1String("interval of time"))
                g.RecorderTussentijd = TekstNaarLong(value);
            else if (key == QLatin1String("print recorder"))
                g.AfdrukkenRecorder = TekstNaarBoolean(value);
            break;
        case Sub::AlarmHigh:
        case Sub::AlarmLow: {
            const bool high = sub == Sub::AlarmHigh;
            if (key == QLatin1String("set"))
                (high ? g.AlarmHoog : g.AlarmLaag) = TekstNaarBoolean(value);
            else if (key == QLatin1String("value"))
                (high ? g.AlarmHoogWaarde : g.AlarmLaagWaarde) = TekstNaarDouble(value);
            else if (key == QLatin1String("colour"))
                g.ZetDiagramKleur(high ? 2 : 1, TekstNaarLong(value));
            break;
        }
        case Sub::Line: {
            if (lineNo == 0)
                break;
            // Entry e is stored as field e + 1, the order SchrijfGrafiekInstellingen writes the
            // fields in.
            static const char *const entries[] = {"device", "input", "min", "max", "mean"};
            for (int e = 0; e < 5; ++e)
                if (key == QLatin1String(entries[e])) {
                    qint16 v = TekstNaarInteger(value);
                    // A source outside the slot table or a channel beyond 4 is no source.
                    if ((e == 0 && (v < 0 || v > MaxToestellen)) ||
                        (e == 1 && (v < 0 || v > MaxKanalen)))
                        v = 0;
                    g.SchrijfGrafiekLijnRef(lineNo, e + 1, v);
                }
            if (key == QLatin1String("colour"))
                g.ZetDiagramKleur(lineNo + 2, TekstNaarLong(value));
            break;
        }
        case Sub::None: break;
        }
    }
    if (endState == 1 || endState == 2)
        g.placement.state = endState;
    // The graph is marked visible only once its whole block has been read.
    g.visible = true;
}

// The eight sections the reader acts on.
const char *const actedOn[] = {"[LANGUAGE]", "[COMMUNICATION]", "[DEVICE]", "[MAIN]",
                               "[FILE]",     "[GRAPHICS]",      "[TABLE]",  "[TERMINAL]"};

// The header must match exactly once made upper case, so a header with blanks around it is not
// acted on, and run skips its lines.
bool isActedOn(const QString &upper)
{
    for (const char *h : actedOn)
        if (upper == QLatin1String(h))
            return true;
    return false;
}

// The data file name used when the settings give none or no file is to be loaded.
QString untitledName()
{
    return QDir(DataMap).absoluteFilePath(QStringLiteral("Untitled.csv"));
}

// What a line of a positional section can hold. A value that cannot be what its line holds
// means the lines are not where the writer put them (lines added by another version, or lost):
// the file is damaged, though every value still reads as something.
bool isPort(const QString &v)
{
    // Accepts an empty port or "COM" followed by digits only, such as "COM12".
    static const QRegularExpression port(QStringLiteral("^COM[0-9]+$"));
    return v.isEmpty() || port.match(v).hasMatch();
}

bool isWholeNumber(const QString &v)
{
    // An optional minus sign and digits only; valueOf has already removed any surrounding blanks.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
    return number.match(v).hasMatch();
}

// The Boolean texts of this writer and of the older ones, which wrote them in the language of
// the system (Dutch "Waar"/"Onwaar", French "Vrai"/"Faux", German "Wahr"/"Falsch").
bool isBooleanText(const QString &v)
{
    static const char *const words[] = {"true", "false", "waar",   "onwaar", "vals", "vrai",
                                        "faux", "wahr",  "falsch", "unwahr", "-1",   "0", "1"};
    const QString lower = v.toLower();
    for (const char *w : words)
        if (lower == QLatin1String(w))
            return true;
    return false;
}

// Walks the file's sections in the order they appear and applies each one it acts on to the shared
// settings. It records what it saw for LeesInstellingenUitTekst.
class SettingsReader {
public:
    explicit SettingsReader(const QString &text) : r(text) {}

    // Headers are kept in the order read, with repeats, since there is one "[DEVICE]" per device
    // and one "[GRAPHICS]" per graph.
    QStringList seen; // the headers of the sections read
    QString cutIn;    // the section the file ended in before it had all its lines
    QString wrongIn;  // the first section with a value that cannot be what its line holds

    // Each line is tried as a header, and lines between sections that are not acted on are
    // skipped. The loop stops once every line is taken, so a header on the file's very last line
    // is neither acted on nor counted as seen. Only the first section that ran out is kept in
    // cutIn.
    void run()
    {
        QString current = r.next();
        while (!r.atEnd()) {
            const QString upper = current.toUpper();
            QString pending;
            if (isActedOn(upper)) {
                seen.append(upper);
                pending = section(upper);
                if (r.ranOut() && cutIn.isEmpty())
                    cutIn = upper;
            }
            // A header that ended the "[FILE]" section is handled next, as any header would be.
            current = pending.isNull() ? r.next() : pending;
        }
    }

private:
    // Runs a section; returns a header line that ended it early (null otherwise).
    QString section(const QString &header)
    {
        // Each branch reads the lines its writer put after the header, in the same order, and then
        // tells the host so the matching window can take the values.
        WindowHost &host = WindowHost::current();
        if (header == QLatin1String("[LANGUAGE]")) {
            if (r.more())
                TaalIndex = ZoekTaalIndex(valueOf(r.next()));
        } else if (header == QLatin1String("[COMMUNICATION]")) {
            // Port, baud rate and interval are each read only if a line is left. Each value is
            // checked for its form, which only notes damage, and then passed to its own control
            // function.
            if (r.more())
                SeriePoort = ControleerCommPoort(checked(valueOf(r.next()), isPort, header));
            if (r.more())
                Baudrate = ControleerBaudrate(checked(valueOf(r.next()), isWholeNumber, header));
            if (r.more())
                MeetInterval = checkInterval(
                    TekstNaarLong(checked(valueOf(r.next()), isWholeNumber, header)));
        } else if (header == QLatin1String("[MAIN]")) {
            LeesVensterPositie(r, WindowSettings::mainWindow, host.screenTwips());
            host.mainWindowRead();
        } else if (header == QLatin1String("[FILE]")) {
            return fileSection();
        } else if (header == QLatin1String("[DEVICE]")) {
            deviceSection();
        } else if (header == QLatin1String("[GRAPHICS]")) {
            // Graphs are numbered from 1 in the order their blocks appear, and the last one read
            // becomes the chosen one. resetReadSettings sets the count back to 0.
            if (AantalGrafieken < MaxGrafieken) {
                ++AantalGrafieken;
                const int g = AantalGrafieken;
                LeesGrafiekInstellingen(r, WindowSettings::graph[size_t(g)], g);
                GekozenNummer = qint16(g);
                host.graphRead(g);
            } else {
                GraphSettings dropped; // a 33rd graph block has no window: read it to its end
                LeesGrafiekInstellingen(r, dropped, 0);
            }
        } else if (header == QLatin1String("[TERMINAL]")) {
            TerminalSettings &t = WindowSettings::terminal;
            t.menuChecked = false;
            // Loading the terminal window switches both echoes on; the file then says.
            ToonCodeZenden = true;
            ToonCodeOntvangen = true;
            // The placement, the short font, the two echo flags and the window flag are read in
            // the order InstellingenTekst writes them.
            LeesVensterPositie(r, t.placement, host.mainClientTwips());
            LeesLettertype(r, t.font, true);
            if (r.more())
                ToonCodeZenden = TekstNaarBoolean(valueOf(r.next()));
            if (r.more())
                ToonCodeOntvangen = TekstNaarBoolean(valueOf(r.next()));
            if (r.more())
                t.menuChecked = TekstNaarBoolean(valueOf(r.next()));
            host.terminalRead();
        } else if (header == QLatin1String("[TABLE]")) {
            TableSettings &t = WindowSettings::table;
            // The show flag comes first in this section, before the placement.
            if (r.more())
                t.TabelTonen = TekstNaarBoolean(valueOf(r.next()));
            for (TableGridSettings &grid : t.grids)
                grid.setDefaultColumnWidths();
            LeesVensterPositie(r, t.placement, host.mainClientTwips());
            for (TableGridSettings &grid : t.grids) {
                LeesLettertype(r, grid.font, false);
                LeesKolombreedtes(r, grid);
            }
            host.tableRead();
        }
        return QString();
    }

    // The value, noting the section as damaged when it cannot be what its line holds.
    QString checked(const QString &value, bool (*fits)(const QString &), const QString &section)
    {
        // Only the first section found wrong is kept, and the value is returned unchanged, so a
        // damaged value is still used.
        if (!fits(value) && wrongIn.isEmpty())
            wrongIn = section;
        return value;
    }

    // Reads up to seven lines by position: name, StartLog, LoadFile, StartLogOnTime,
    // StopLogOnTime, StartTime and StopTime. A known section header met on the way ends the
    // section early and is returned so run can act on it.
    QString fileSection()
    {
        static const QString header = QStringLiteral("[FILE]");
        // A schedule read as set whose time does not follow was not written so: shown set
        // with no time, it would be changed by the next save.
        bool startSet = false, stopSet = false;
        int n = 1;
        QString endedBy;
        for (; n <= 7; ++n) {
            if (!r.more())
                break;
            const QString line = r.next();
            // IsSectieKop knows more headers than the reader acts on, so any of them ends the
            // section.
            if (IsSectieKop(line)) {
                endedBy = line;
                break;
            }
            QString value = valueOf(line);
            if (n >= 2 && n <= 5)
                value = checked(value, isBooleanText, header);
            switch (n) {
            case 1:
                // While BestandOpCommando is set, the data file name is left as it is. A relative
                // name is taken inside DataMap, and an absolute one is kept as written.
                if (!BestandOpCommando)
                    Meetbestandsnaam = value.isEmpty() ? value
                                                       : QDir(DataMap).absoluteFilePath(value);
                break;
            case 2: StartLoggen = TekstNaarBoolean(value) && !BestandOpCommando; break;
            case 3: LaadBestand = TekstNaarBoolean(value); break;
            // startSet keeps the flag as read, even if the start time line below turns it off.
            case 4: startSet = StartLoggenOpTijd = TekstNaarBoolean(value); break;
            case 5: stopSet = StopLoggenOpTijd = TekstNaarBoolean(value); break;
            case 6:
            case 7: {
                const QDateTime moment = LeesInstellingDatum(value);
                QDateTime &target = n == 6 ? StartTijd : StopTijd;
                bool &scheduled = n == 6 ? StartLoggenOpTijd : StopLoggenOpTijd;
                // A time that does not read as a date sets the time to now and switches its
                // schedule off.
                if (moment.isValid()) {
                    target = moment;
                } else {
                    target = Clock::current().now();
                    scheduled = false;
                }
                break;
            }
            }
        }
        // n is the first line the section did not have.
        const bool startTimeMissing = startSet && n <= 6;
        const bool stopTimeMissing = stopSet && n <= 7;
        if (startTimeMissing || stopTimeMissing) {
            if (cutIn.isEmpty())
                cutIn = header;
            // As a time that is no date: no schedule the user did not see set.
            if (startTimeMissing) {
                StartTijd = Clock::current().now();
                StartLoggenOpTijd = false;
            }
            if (stopTimeMissing) {
                StopTijd = Clock::current().now();
                StopLoggenOpTijd = false;
            }
        }
        return endedBy;
    }

    // Reads the six fixed lines of a device and then its channel names. If the device number names
    // a slot, it then reads the rack window lines, written only for a device ToestelGeldig
    // accepts.
    void deviceSection()
    {
        QString lines[10];
        int available = 0; // lines missing at the end of the file leave their values as they were
        for (QString &l : lines)
            if (r.more()) {
                l = valueOf(r.next());
                ++available;
            }
        static const QString header = QStringLiteral("[DEVICE]");
        const int numbered[] = {0, 3, 4};
        for (int i : numbered)
            if (available > i)
                checked(lines[i], isWholeNumber, header);
        if (available > 5)
            checked(lines[5], isBooleanText, header);
        // The lines are read before the number is tested, so a block for no slot is still
        // consumed. Any rack lines it has are then passed over by run as lines that are no header.
        const int d = TekstNaarInteger(lines[0]);
        if (d < 1 || d > MaxToestellen)
            return; // no such slot: the block is read and dropped
        ToestelGegevens &t = Toestel[d];
        if (available > 1)
            t.Naam = lines[1];
        if (available > 2)
            t.Type = ControleerType(lines[2]);
        if (available > 3) {
            qint32 idno = TekstNaarLong(lines[3]);
            t.Idno = ControleerIdno(idno);
        }
        if (available > 4) {
            qint16 kanalen = TekstNaarInteger(lines[4]);
            t.Kanalen = ControleerAantalKanalen(kanalen);
        }
        if (available > 5)
            t.Actief = TekstNaarBoolean(lines[5]);
        // Channel names are trimmed here, once: the windows, the table and the data file only
        // read them.
        for (int k = 1; k <= MaxKanalen; ++k)
            if (available > 5 + k)
                t.Kanaal[size_t(k)].Naam = lines[5 + k].left(30).trimmed();
        // A block cut off before its channel count describes no controller: polled, it would
        // log empty records for ever and be saved with no channels.
        if (t.Kanalen < 1 || t.Kanalen > MaxKanalen)
            t.Type.clear();

        RackWindowSettings &rack = WindowSettings::rack[size_t(d)];
        // The rack lines are read only for a device ToestelGeldig accepts, the same test the
        // writer uses to decide whether to write them.
        if (ToestelGeldig(d)) {
            bool show = rack.visible;
            if (r.more())
                show = TekstNaarBoolean(valueOf(r.next()));
            LeesVensterPositie(r, rack.placement, WindowHost::current().mainClientTwips());
            for (FontSettings &f : rack.channelLabelFonts)
                LeesLettertype(r, f, false);
            rack.visible = show;
        } else {
            rack.visible = false;
        }
        WindowHost::current().deviceRead(d);
    }

    Reader r;
};

// The sections the writer puts in every file; a file without one of them was cut short or is
// not a settings file.
const char *const alwaysWritten[] = {"[COMMUNICATION]", "[LANGUAGE]", "[MAIN]",
                                     "[FILE]",          "[TERMINAL]", "[TABLE]"};

} // namespace

QString InstellingGetal(float value) { return shortestNumber(value); }
QString InstellingGetal(double value) { return shortestNumber(value); }

QString InstellingDatum(const QDateTime &moment)
{
    // An invalid moment is written as midnight alone, a moment on the zero date as its time, a
    // midnight as its date, and any other moment in full.
    if (!moment.isValid())
        return DateTimeText::formatTime(QTime(0, 0));
    if (moment.date() == zeroDate)
        return DateTimeText::formatTime(moment.time());
    if (moment.time() == QTime(0, 0))
        return DateTimeText::formatDate(moment.date());
    return DateTimeText::format(moment);
}

QDateTime LeesInstellingDatum(const QString &value)
{
    // This test comes first, so a text TekstNaarLong reads as zero or less is never parsed as a
    // date.
    if (TekstNaarLong(value) <= 0)
        return {};
    QDateTime moment = DateTimeText::parse(value);
    // A file written under another locale: its times are tried in the forms a data file's
    // record times are, a date alone as that form's midnight. A schedule the user set must not
    // be switched off because the locale changed since.
    if (!moment.isValid()) {
        for (DataFileParse::TimeReader &reader : DataFileParse::timeReaders()) {
            moment = reader.read(value);
            if (!moment.isValid())
                moment = reader.read(value + u' '
                                     + DateTimeText::formatTime(QTime(0, 0), reader.form().locale));
            if (moment.isValid()) {
                // Rebuilding from the date and time gives a local time and drops any zone or
                // offset the reader's result carried.
                moment = QDateTime(moment.date(), moment.time());
                break;
            }
        }
    }
    // The zero date, in whatever form a locale wrote it, is no date.
    if (!moment.isValid() || moment.date() <= zeroDate)
        return {};
    return moment;
}

// Writes COMMUNICATION, LANGUAGE, MAIN and FILE first, then one DEVICE block per device with a
// type, one GRAPHICS block per graph whose index matches its slot, and then TERMINAL and TABLE.
// The reader finds sections wherever they stand, but the lines within each must keep the order
// shown.
QByteArray InstellingenTekst()
{
    Writer w;
    w.line(QStringLiteral("[COMMUNICATION]"));
    w.key(QStringLiteral("SerialPort="), SeriePoort);
    w.key(QStringLiteral("Baudrate="), Baudrate);
    w.key(QStringLiteral("Interval="), MeetInterval);
    w.line(QStringLiteral("[LANGUAGE]"));
    // TaalVanInstellingen and the "[LANGUAGE]" section read this line back, the value being the
    // line after the header.
    w.key(QStringLiteral("Language="), Taaltekst(500));
    w.line(QStringLiteral("[MAIN]"));
    SchrijfVensterPositie(w, WindowSettings::mainWindow);
    w.line(QStringLiteral("[FILE]"));
    w.key(QStringLiteral("Name="), Meetbestandsnaam);
    w.key(QStringLiteral("StartLog="), StartLoggen);
    w.key(QStringLiteral("LoadFile="), LaadBestand);
    w.key(QStringLiteral("StartLogOnTime="), StartLoggenOpTijd);
    w.key(QStringLiteral("StopLogOnTime="), StopLoggenOpTijd);
    w.key(QStringLiteral("StartTime="), InstellingDatum(StartTijd));
    w.key(QStringLiteral("StopTime="), InstellingDatum(StopTijd));

    for (int d = 1; d <= MaxToestellen; ++d) {
        ToestelGegevens &t = Toestel[d];
        if (t.Type.trimmed().isEmpty())
            continue;
        w.line(QStringLiteral("[DEVICE]"));
        w.key(QStringLiteral("Number="), qint32(d));
        w.key(QStringLiteral("Name="), t.Naam.trimmed());
        w.key(QStringLiteral("Type="), t.Type.trimmed());
        w.key(QStringLiteral("Idno="), t.Idno);
        w.key(QStringLiteral("Channels="), qint32(t.Kanalen));
        w.key(QStringLiteral("Active="), t.Actief);
        for (int k = 1; k <= MaxKanalen; ++k)
            w.key(QStringLiteral("Channel%1=").arg(k), t.Kanaal[size_t(k)].Naam.trimmed());
        if (ToestelGeldig(d)) {
            const RackWindowSettings &rack = WindowSettings::rack[size_t(d)];
            w.key(QStringLiteral("ShowWindow="), rack.visible);
            SchrijfVensterPositie(w, rack.placement);
            for (const FontSettings &f : rack.channelLabelFonts)
                SchrijfLettertype(w, f, false);
        }
    }

    for (int g = 1; g <= MaxGrafieken; ++g) {
        const GraphSettings &graph = WindowSettings::graph[size_t(g)];
        if (graph.GrafiekIndex != g)
            continue;
        w.line(QStringLiteral("[GRAPHICS]"));
        SchrijfGrafiekInstellingen(w, graph);
    }

    const TerminalSettings &terminal = WindowSettings::terminal;
    w.line(QStringLiteral("[TERMINAL]"));
    SchrijfVensterPositie(w, terminal.placement);
    SchrijfLettertype(w, terminal.font, true);
    w.key(QStringLiteral("ShowCodeSend="), ToonCodeZenden);
    w.key(QStringLiteral("ShowCodeReceive="), ToonCodeOntvangen);
    w.key(QStringLiteral("ShowWindow="), terminal.menuChecked);

    const TableSettings &table = WindowSettings::table;
    w.line(QStringLiteral("[TABLE]"));
    w.key(QStringLiteral("ShowWindow="), table.TabelTonen);
    SchrijfVensterPositie(w, table.placement);
    for (const TableGridSettings &grid : table.grids) {
        SchrijfLettertype(w, grid.font, false);
        SchrijfKolombreedtes(w, grid);
    }
    return w.bytes();
}

bool SchrijfInstellingen(const QString &path)
{
    WindowHost &host = WindowHost::current();
    // Both sides are absolute paths, so a relative path naming the damaged file is caught too.
    if (!SettingsFileState::damagedFile.isEmpty() &&
        QFileInfo(path).absoluteFilePath() == SettingsFileState::damagedFile) {
        // What was read from it is all the program knows; the rest of the file may still be
        // wanted, so writing over it is the user's call.
        QString question = Taaltekst(510);
        question.replace(QLatin1Char('#'), QDir::toNativeSeparators(path));
        // The second button, No, is the default, and anything but Yes leaves the file untouched.
        if (host.message(question, MsgBox::YesNo | MsgBox::Question | MsgBox::DefaultButton2,
                         fileNameOnly(path)) != MsgBox::Yes)
            return false;
    }
    // The windows' current placements and fonts are gathered into the settings before the text is
    // built from them.
    host.collectWindowSettings();
    const QByteArray bytes = InstellingenTekst();
    // Written aside, synced and put in the file's place in one step: a settings file is
    // never left half written, whatever stops the program or the disk.
    const SafeFile::Outcome written = SafeFile::replace(path, bytes);
    const bool ok = written.ok;
    const int failure = written.error;
    if (!ok) {
        QString text = Taaltekst(313);
        text.replace(QStringLiteral("##"), QDir::toNativeSeparators(path));
        text += QStringLiteral("\n\n") + SchrijfFoutTekst(path, failure);
        host.message(text, MsgBox::OkOnly | MsgBox::Exclamation, fileNameOnly(path));
        return false;
    }
    // Once written whole, the file is no longer the damaged one, so later saves to it ask nothing.
    if (QFileInfo(path).absoluteFilePath() == SettingsFileState::damagedFile)
        SettingsFileState::damagedFile.clear();
    InstellingenGewijzigd = false;
    host.saveButtonEnabled();
    return true;
}

bool BewaarInstellingen(const QString &path) { return SchrijfInstellingen(path); }

// Returns 1 when a path to save to is set in path, and 2 when the dialog was cancelled or
// overwriting was declined, with path back as it was. The same file as before counts as chosen
// without asking. The last folder is remembered even when overwriting is declined.
int BewaarInstellingenAls(QString &path)
{
    const QString old = path;
    int antwoord = 2;
    const QString filter = QStringLiteral("%1 (*%2)").arg(Taaltekst(178), InstellingenExtensie);
    const QString chosen = DialogProvider::current().saveFileName(
        nullptr, Taaltekst(186), path, filter, InstellingenExtensie.mid(1));
    if (chosen.isEmpty()) {
        path = old;
    } else {
        LaatsteMap = QFileInfo(chosen).absolutePath();
        const QString absolute = QFileInfo(chosen).absoluteFilePath();
        if (absolute == QFileInfo(old).absoluteFilePath()) {
            path = old;
            antwoord = 1;
        } else {
            int answer = MsgBox::Yes;
            if (QFileInfo::exists(absolute))
                answer = WindowHost::current().message(
                    Taaltekst(118), MsgBox::YesNo | MsgBox::Question, fileNameOnly(absolute));
            if (answer == MsgBox::Yes) {
                // The existing file stays until the new one is written whole over it.
                path = absolute;
                antwoord = 1;
            } else {
                path = old;
            }
        }
    }
    WindowHost::current().titleChanged();
    return antwoord;
}

// Takes the settings file name from the registry, falling back to the default folder and name. The
// fallback also applies when the stored name is empty or is not an existing file.
void BepaalInstellingenBestand()
{
    const QString fallback = QDir(InstellingenMap).absoluteFilePath(InstellingenBestand);
    QString name = Registry::read(RegisterNaam, QStringLiteral("Settings"),
                                  QStringLiteral("FileNameSettings"), fallback);
    // Doubled separators after the first character are collapsed (a leading "\\" or "//"
    // of a network path stays).
    if (name.size() > 1) {
        QString rest = name.mid(1);
        while (rest.contains(QLatin1String("\\\\")))
            rest.replace(QLatin1String("\\\\"), QLatin1String("\\"));
        while (rest.contains(QLatin1String("//")))
            rest.replace(QLatin1String("//"), QLatin1String("/"));
        // For example "//server/share//x.ini" keeps its first character, and the rest
        // "/server/share//x.ini" becomes "/server/share/x.ini", giving "//server/share/x.ini".
        name = name.left(1) + rest;
    }
    if (name.isEmpty() || !QFileInfo(name).isFile())
        name = fallback;
    InstellingenBestandsnaam = name;
}

bool saveSettingsCommand()
{
    if (!BewaarInstellingen(InstellingenBestandsnaam))
        return false;
    // Said, not asked: the box stands until the user closes it, and nothing waits for that.
    WindowHost::current().message(
        Taaltekst(184), MsgBox::OkOnly | MsgBox::Information | MsgBox::DoNotWait,
        KortPad(QDir::toNativeSeparators(InstellingenBestandsnaam), 30));
    return true;
}

// The file is written under the new name first. The program's name for its settings file and the
// registry change only when that write succeeds, and otherwise the old name is put back.
bool saveSettingsAsCommand()
{
    const QString old = InstellingenBestandsnaam;
    QString path = old;
    if (BewaarInstellingenAls(path) != 1)
        return false;
    if (!BewaarInstellingen(path)) {
        InstellingenBestandsnaam = old;
        WindowHost::current().titleChanged();
        return false;
    }
    InstellingenBestandsnaam = path;
    Registry::write(RegisterNaam, QStringLiteral("Settings"), QStringLiteral("FileNameSettings"),
                    path);
    WindowHost::current().titleChanged();
    WindowHost::current().message(Taaltekst(184), MsgBox::OkOnly | MsgBox::Information,
                                  Taaltekst(127));
    return true;
}

// Headers must match exactly, with no blanks and in upper case. The list covers headers the reader
// does not act on, so fileSection ends at them too.
bool IsSectieKop(const QString &line)
{
    static const char *const known[] = {"[NOTE]",   "[TERMINAL]", "[PRINTER]",  "[COMMUNICATION]",
                                        "[GRAPHICS]", "[TABLE]",  "[CHANNEL]",  "[FILE]",
                                        "[MAIN]",   "[LANGUAGE]", "[DEVICE]",   "[SECTION]"};
    for (const char *h : known)
        if (line == QLatin1String(h))
            return true;
    return false;
}

// Every rack window and the table are marked hidden before a file is read, so only those the file
// shows come back.
void VerbergVensters()
{
    for (int d = 1; d <= MaxToestellen; ++d)
        WindowSettings::rack[size_t(d)].visible = false;
    WindowSettings::table.TabelTonen = false;
    WindowHost::current().hideWindows();
}

// A placement in state 2 is kept whatever its coordinates. Any other is kept only if top and left
// lie from -60 to just inside the bounds and both height and width exceed 60. With a bounds height
// of 800, a top of 900 gives a default placement.
WindowPlacement ControleerPlaatsing(const WindowPlacement &stored, const QSizeF &bounds)
{
    if (stored.state == 2)
        return stored;
    const bool fits = stored.top >= -60 && stored.top < bounds.height() && stored.left >= -60 &&
                      stored.left < bounds.width() && stored.height > 60 && stored.width > 60;
    if (fits)
        return stored;
    return WindowPlacement();
}

// The values a read starts from. With the graph count at 0, the graphs read are numbered from 1.
void resetReadSettings()
{
    WindowSettings::reset();
    AantalGrafieken = 0;
    GekozenNummer = 0;
    SeriePoort = QStringLiteral("COM1");
    Baudrate = QStringLiteral("9600");
    MeetInterval = 1;
    StartLoggen = LaadBestand = StartLoggenOpTijd = StopLoggenOpTijd = false;
    StartTijd = StopTijd = QDateTime();
    ToonCodeZenden = ToonCodeOntvangen = false;
}

// Returns the always-written headers the file lacked, in the order of alwaysWritten. It also gives
// the first section cut short and the first section with a value out of place, either of which may
// be empty.
QStringList LeesInstellingenUitTekst(const QByteArray &bytes, QString *cutSection,
                                     QString *wrongSection)
{
    SettingsReader reader(FileText::decodeFile(bytes));
    reader.run();
    if (wrongSection)
        *wrongSection = reader.wrongIn;
    QStringList missing;
    for (const char *header : alwaysWritten)
        if (!reader.seen.contains(QLatin1String(header)))
            missing.append(QLatin1String(header));
    if (cutSection) {
        *cutSection = reader.cutIn;
        // Every line is written with its end: a file whose last line has none was cut inside
        // it, and its last value may be only the start of what was written.
        if (cutSection->isEmpty() && !bytes.isEmpty() && !bytes.endsWith('\n')
            && !bytes.endsWith('\r') && !reader.seen.isEmpty())
            *cutSection = reader.seen.last();
    }
    return missing;
}

// Finds the language value without acting on any section, so nothing in the program changes. An
// empty text means the file could not be opened, had no "[LANGUAGE]" header, or ended right after
// it.
QString TaalVanInstellingen(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    Reader r(FileText::decodeFile(file.readAll()));
    while (!r.atEnd())
        if (r.next().trimmed().toUpper() == QLatin1String("[LANGUAGE]"))
            return r.atEnd() ? QString() : valueOf(r.next());
    return QString();
}

SettingsReadResult LeesInstellingen(const QString &path)
{
    WindowHost &host = WindowHost::current();
    SettingsReadResult result = SettingsReadResult::Read;
    if (!QFileInfo::exists(path)) {
        SettingsFileState::damagedFile.clear(); // no file is no damage
        for (TableGridSettings &grid : WindowSettings::table.grids)
            grid.setDefaultColumnWidths();
        WindowSettings::table.TabelTonen = true;
        host.tableRead();
        // With no file, the user is asked for defaults, and the table is shown with default
        // widths.
        if (StandaardInstellingen() != QDialog::Accepted)
            return SettingsReadResult::Cancelled;
        result = SettingsReadResult::Defaults;
    } else {
        QFile file(path);
        QByteArray bytes;
        bool ok = file.open(QIODevice::ReadOnly);
        if (ok) {
            bytes = file.readAll();
            // readAll does not report failure by itself, so the file's error state is checked
            // after it.
            ok = file.error() == QFileDevice::NoError;
        }
        if (!ok) {
            // The file may well be intact: tell why, change nothing and write nothing.
            host.message(Taaltekst(152) + QDir::toNativeSeparators(path) + QStringLiteral("' !\n\n") +
                             file.errorString(),
                         MsgBox::OkOnly | MsgBox::Critical, fileNameOnly(path));
            return SettingsReadResult::Unreadable;
        }
        if (!BestandOpCommando)
            NieuweBestandsnaam();
        VerbergVensters();
        QString cutSection, wrongSection;
        const QStringList missing = LeesInstellingenUitTekst(bytes, &cutSection, &wrongSection);
        SettingsFileState::damagedFile.clear();
        if (!missing.isEmpty() || !cutSection.isEmpty() || !wrongSection.isEmpty()) {
            // Said before the program runs on a part of the configuration, and remembered so
            // that the part is not saved over the whole without the user's word. Sections
            // missing say the most; a file cut inside its last section has them all; a value
            // out of its place says the lines are not where they were written.
            SettingsFileState::damagedFile = QFileInfo(path).absoluteFilePath();
            // Missing sections take first place, then a cut section, then a value out of place,
            // and each kind has its own message text.
            const int index = !missing.isEmpty() ? 509 : !cutSection.isEmpty() ? 594 : 588;
            QString text = Taaltekst(index);
            // "##" is replaced before "#", since replacing the single sign first would turn each
            // "##" into the path twice.
            text.replace(QStringLiteral("##"), index == 509   ? missing.join(QStringLiteral(", "))
                                               : index == 594 ? cutSection
                                                              : wrongSection);
            text.replace(QLatin1Char('#'), QDir::toNativeSeparators(path));
            host.message(text, MsgBox::OkOnly | MsgBox::Exclamation, fileNameOnly(path));
        }
    }
    InstellingenGewijzigd = false;
    host.saveButtonEnabled();
    // Without a data file name, or when no file is to be loaded, the program starts on the
    // untitled name with loading off, unless BestandOpCommando is set.
    if (!BestandOpCommando && (Meetbestandsnaam.trimmed().isEmpty() || !LaadBestand)) {
        LaadBestand = false;
        Meetbestandsnaam = untitledName();
    }
    return result;
}
