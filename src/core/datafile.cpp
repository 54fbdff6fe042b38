#include "core/datafile.h"

#include "core/datafilecopies.h"
#include "core/datafileparse.h"
#include "core/safefile.h"
#include "core/shared.h"
#include "core/slots.h"
#include "core/windowsettings.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/datetimetext.h"
#include "platform/dialogs.h"
#include "support/language.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Hoofdmodule;

namespace {

// Blanks only, as the format's own readers trim.
QString trimBlanks(const QString &text)
{
    qsizetype a = 0, b = text.size();
    while (a < b && text[a] == QLatin1Char(' '))
        ++a;
    while (b > a && text[b - 1] == QLatin1Char(' '))
        --b;
    return text.mid(a, b - a);
}

QString field(const QString &text) { return trimBlanks(DataVeldTekst(text)); }

QString joinFields(const QStringList &fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += Aanhalingsteken + fields[i] + Aanhalingsteken;
    }
    return line;
}

const QByteArray lineEnd("\r\n");

// How long a record waits for the data file that another copy of the program holds.
constexpr qint64 recordLockWaitMs = 2000;

// The text of language entry `index` with "##" replaced by `two` and "#" by `one`, in one pass:
// a name that holds a "#" itself stays as it is.
QString withNames(int index, const QString &one, const QString &two)
{
    const QString text = Taaltekst(index);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('#')) {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('#')) {
            out += QDir::toNativeSeparators(two);
            ++i;
        } else {
            out += QDir::toNativeSeparators(one);
        }
    }
    return out;
}

// The lines of a data file as text, its encoding read from its start.
class LineReader {
public:
    explicit LineReader(QFile &file) : m_file(file)
    {
        m_utf8 = FileText::hasUtf8Bom(m_file.peek(3));
    }
    QString text(QByteArray raw) const
    {
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        if (m_utf8 && raw.startsWith(FileText::utf8Bom))
            raw.remove(0, 3);
        return m_utf8 ? QString::fromUtf8(raw) : Cp1252::decode(raw);
    }

private:
    QFile &m_file;
    bool m_utf8 = false;
};

// A data line's fields with the remarks left out: an accepted edit may have given it one.
QStringList fieldsWithoutRemarks(const QString &line)
{
    QStringList fields = line.split(QStringLiteral("\",\""));
    for (qsizetype i = 11; i < fields.size(); i += 11)
        fields[i].clear();
    return fields;
}

// Whether the file that bears `name` holds the last line of the open file `fd` (remarks
// aside). True when that file has no line.
bool holdsLastLine(const QString &name, int fd)
{
    QFile held(QStringLiteral("/proc/self/fd/") + QString::number(fd));
    if (!held.open(QIODevice::ReadOnly))
        return false;
    const LineReader heldLines(held);
    const qint64 size = held.size();
    const qint64 from = qMax<qint64>(0, size - (1 << 16));
    if (!held.seek(from))
        return false;
    QByteArray tail = held.read(size - from);
    while (tail.endsWith('\n') || tail.endsWith('\r'))
        tail.chop(1);
    if (tail.isEmpty())
        return true;
    const QByteArray lastRaw = tail.mid(tail.lastIndexOf('\n') + 1);
    // The time field is plain ASCII in either encoding: lines without it are passed quickly.
    const qsizetype comma = lastRaw.indexOf(',');
    const QByteArray start = comma < 0 ? lastRaw : lastRaw.left(comma);
    const QStringList last = fieldsWithoutRemarks(heldLines.text(lastRaw));
    QFile now(name);
    if (!now.open(QIODevice::ReadOnly))
        return false;
    const LineReader nowLines(now);
    while (!now.atEnd()) {
        QByteArray raw = now.readLine();
        if (raw.isEmpty())
            break;
        if (raw.startsWith(FileText::utf8Bom))
            raw.remove(0, 3);
        if (raw.startsWith(start) && fieldsWithoutRemarks(nowLines.text(raw)) == last)
            return true;
    }
    return false;
}

} // namespace

QString dataFileMovedText(const QString &name, const QString &movedTo, NameLoss loss)
{
    switch (loss) {
    case NameLoss::Moved:
        return withNames(590, name, movedTo);
    case NameLoss::Gone:
        return withNames(591, name, QString());
    case NameLoss::Replaced:
        return withNames(598, name, movedTo);
    case NameLoss::ReplacedKept:
        return withNames(589, name, QString());
    case NameLoss::ReplacedLost:
        break;
    }
    return withNames(597, name, QString());
}

QString dataFileMovedStatus(const QString &name, const QString &movedTo, NameLoss loss)
{
    switch (loss) {
    case NameLoss::Moved:
    case NameLoss::Replaced:
        return withNames(592, name, movedTo);
    case NameLoss::Gone:
        return withNames(593, name, QString());
    case NameLoss::ReplacedKept:
    case NameLoss::ReplacedLost:
        break;
    }
    return withNames(599, name, QString());
}

QString dataFileMovedText(const QString &name, const QString &movedTo)
{
    return dataFileMovedText(name, movedTo, movedTo.isEmpty() ? NameLoss::Gone : NameLoss::Moved);
}

QString dataFileMovedStatus(const QString &name, const QString &movedTo)
{
    return dataFileMovedStatus(name, movedTo,
                               movedTo.isEmpty() ? NameLoss::Gone : NameLoss::Moved);
}

QString lockWaitStatus(const QString &name) { return withNames(579, name, QString()); }

QString SchrijfFoutTekst(const QString &path, int errnum)
{
    int index;
    switch (errnum) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        index = 503; // the disk (or the user's share of it) is full
        break;
    case EACCES:
    case EPERM:
        index = 504;
        break;
    case EROFS:
        index = 581; // the disk can only be read
        break;
    case EIO:
        index = 586; // the disk itself reports an error
        break;
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
        index = 580; // a folder stands where the file is to be
        break;
    case 0: // nothing more is known
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        index = 278; // in use
        break;
    default:
        index = 505;
    }
    QString text = Taaltekst(index);
    text.replace(QLatin1Char('#'), QDir::toNativeSeparators(path));
    // The errors the language tables name are told in the user's language alone; the system's
    // own (English) text only says what they do not.
    if (index == 505 && errnum != 0)
        text += QStringLiteral("\n\n") + QString::fromLocal8Bit(std::strerror(errnum));
    return text;
}

QString DataVeldTekst(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c == QLatin1Char('"') || DataFileParse::isStrayChar(c.unicode()))
            c = QLatin1Char(' ');
    return out;
}

QString KopRegel()
{
    QStringList fields{QStringLiteral("Time")};
    for (int d = 1; d <= MaxToestellen; ++d) {
        if (!ToestelGeldig(d))
            continue;
        for (int k = 1; k <= MaxKanalen; ++k) {
            const QString name = field(Toestel[d].Kanaal[size_t(k)].Naam);
            fields << QStringLiteral("Value ") + name << QStringLiteral("Unit ") + name;
        }
        fields << field(Taaltekst(319)) << field(Taaltekst(317)) << field(Taaltekst(318));
    }
    return joinFields(fields);
}

QString MetingRegel(const QString &tekst, int slot)
{
    const bool stop = tekst == QLatin1String("Stop");
    QStringList fields{field(DateTimeText::format(MeetTijdstip))};
    for (int d = 1; d <= MaxToestellen; ++d) {
        if (!ToestelGeldig(d))
            continue;
        const ToestelGegevens &t = Toestel[d];
        bool carries = (slot == 0 || slot == d) && t.Actief && !stop;
        const bool failed = carries && t.FoutTeller > 0;
        QString control;
        if (failed) {
            control = Taaltekst(294);
            carries = false;
        }
        for (int k = 1; k <= MaxKanalen; ++k) {
            if (carries && k <= t.Kanalen) {
                const KanaalGegevens &c = t.Kanaal[size_t(k)];
                fields << field(c.Waarde) << field(c.Eenheid);
                control += QLatin1Char(' ') + trimBlanks(c.Status);
            } else {
                fields << QString() << QString();
            }
        }
        fields << field(control) << (failed ? QString() : field(t.Relais))
               << (stop ? QString() : field(tekst));
    }
    return joinFields(fields);
}

QString VervangDatum(const QString &name)
{
    if (!name.contains(QLatin1String("#date#")))
        return name;
    QString out = name;
    out.replace(QLatin1String("#date#"), Clock::current().now().date().toString(QStringLiteral("yyMMdd")));
    return out;
}

void NieuweBestandsnaam()
{
    Meetbestandsnaam = QDir(DataMap).absoluteFilePath(QStringLiteral("Untitled.csv"));
    AantalRijen = 0;
}

QString currentDataFile()
{
    return VervangDatum(Meetbestandsnaam);
}

QString NeemVeld(QString &line, int veld)
{
    QString rest = line;
    int counter = veld == 0 ? -1 : 0;
    QString result;
    while (!rest.isEmpty() && counter < veld) {
        result.clear();
        const qsizetype open = rest.indexOf(QLatin1Char('"'));
        if (open >= 0) {
            ++counter;
            rest = rest.mid(open + 1);
            const qsizetype close = rest.indexOf(QLatin1Char('"'));
            if (close >= 0) {
                result = rest.left(close);
                rest = rest.mid(close + 1);
                continue;
            }
        }
        result = rest;
        rest.clear();
    }
    if (veld == 0)
        line = rest;
    return counter == veld ? result : QString();
}

void VervangVeld(QString &line, int veld, const QString &tekst)
{
    if (veld == 0)
        veld = 1;
    QString out;
    QString rest = line;
    int n = 0;
    for (;;) {
        const qsizetype open = rest.indexOf(QLatin1Char('"'));
        if (open < 0) {
            out += rest;
            break;
        }
        out += rest.left(open + 1);
        rest = rest.mid(open + 1);
        ++n;
        const qsizetype close = rest.indexOf(QLatin1Char('"'));
        const QString own = close >= 0 ? rest.left(close) : rest;
        rest = close >= 0 ? rest.mid(close + 1) : QString();
        out += (n == veld ? DataVeldTekst(tekst) : own) + QLatin1Char('"');
    }
    line = out;
}

CommandLineFile BestandUitCommando(const QString &text)
{
    QString name = text.trimmed();
    if (name.isEmpty())
        return {};
    if (!name.contains(QLatin1String(".csv"), Qt::CaseInsensitive))
        name += QStringLiteral(".csv");
    const QFileInfo info(name);
    // A bare name lives in the data folder; a relative folder is taken from where we started.
    const QString folder = name.contains(QLatin1Char('/')) ? info.absolutePath()
                                                           : QDir(DataMap).absolutePath();
    const QString absolute = QDir(folder).absoluteFilePath(info.fileName());
    LaatsteMap = folder;
    if (!QDir(folder).exists()) {
        DialogProvider::current().messageBox(nullptr, Taaltekst(269),
                                             MsgBox::OkOnly | MsgBox::Critical,
                                             QDir::toNativeSeparators(folder));
        return {absolute, false};
    }
    return {absolute, true};
}

DataLog &DataLog::instance()
{
    static DataLog log;
    return log;
}

DataLog::DataLog()
{
    m_lockProbe.setInterval(250);
    connect(&m_lockProbe, &QTimer::timeout, this, [this] {
        if (SafeFile::tryLock(m_lockWaitFile))
            endLockWait();
    });
}

void DataLog::startLockWait(const QString &path)
{
    if (m_lockWaitFile == path)
        return;
    m_lockWaitFile = path;
    m_lockProbe.start();
    emit lockWaitChanged(path, true);
}

void DataLog::endLockWait()
{
    if (m_lockWaitFile.isEmpty())
        return;
    const QString path = m_lockWaitFile;
    m_lockWaitFile.clear();
    m_lockProbe.stop();
    emit lockWaitChanged(path, false);
}

bool DataLog::openFile(const QString &path)
{
    m_file.close();
    m_file.setFileName(path);
    // Unbuffered: a record is handed to the system in one write, so an ended program leaves
    // whole lines only.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        m_errno = errno;
        m_error = m_file.errorString();
        return false;
    }
    m_error.clear();
    return true;
}

void DataLog::inspectEnds()
{
    m_startNewLine = false;
    m_utf8 = false;
    if (m_file.size() == 0)
        return;
    QFile ends(m_file.fileName());
    // Unbuffered: four bytes are looked at, before every record; a buffered read would fetch
    // a whole block each time.
    if (ends.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && !ends.isSequential()) {
        // Records are appended in the file's own encoding.
        m_utf8 = FileText::hasUtf8Bom(ends.read(3));
        if (ends.seek(ends.size() - 1))
            m_startNewLine = ends.read(1) != "\n";
    }
}

bool DataLog::open()
{
    endLockWait();
    m_failing = false;
    m_unwritten = 0;
    m_resumedAt = QDateTime();
    emit unwrittenRecordsChanged(0);
    return openFile(currentDataFile());
}

bool DataLog::reopen() { return openFile(currentDataFile()); }

void DataLog::close() { m_file.close(); }

bool DataLog::nameMovedOn() const
{
    struct stat held {}, named {};
    if (::fstat(m_file.handle(), &held) != 0)
        return true;
    const QString path = m_file.fileName();
    if (::stat(QFile::encodeName(path).constData(), &named) != 0)
        // No file bears the name: one is made in its folder; a folder that went away (a
        // stick pulled) leaves the open file, and the reopen after the record asks.
        return QFileInfo(path).absoluteDir().exists();
    return held.st_dev != named.st_dev || held.st_ino != named.st_ino;
}

QString DataLog::heldFilePath() const
{
    struct stat held {};
    if (::fstat(m_file.handle(), &held) != 0 || held.st_nlink == 0)
        return QString();
    // The system keeps the open file's present name.
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_file.handle());
    char target[4096];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target)
        return QString();
    const QString path = QFile::decodeName(QByteArray(target, qsizetype(length)));
    // Another name of the file was removed, not this one's.
    if (!path.startsWith(QLatin1Char('/')) || path.endsWith(QLatin1String(" (deleted)")))
        return QString();
    return path;
}

void DataLog::tellMoved()
{
    const QString name = m_file.fileName();
    const QString movedTo = heldFilePath();
    const bool replaced = QFileInfo::exists(name);
    // The last line of the file held, and whether the file that bears the name now holds it:
    // then the records logged so far went along into the new file.
    const bool carried = replaced && holdsLastLine(name, m_file.handle());
    // Another copy of the program accepted edits of the data file: the file this one held is
    // its backup now, and the accept carried every record over into the file that bears the
    // name. Nothing moved that the user must know of. Another copy's Save as or New over the
    // file makes it the backup too, but puts a file without these records in its place.
    struct stat held {}, backup {};
    if (carried && ::fstat(m_file.handle(), &held) == 0
        && ::stat(QFile::encodeName(BackupNaam(name)).constData(), &backup) == 0
        && held.st_dev == backup.st_dev && held.st_ino == backup.st_ino)
        return;
    NameLoss loss = movedTo.isEmpty() ? NameLoss::Gone : NameLoss::Moved;
    if (replaced)
        loss = !movedTo.isEmpty() ? NameLoss::Replaced
                                  : (carried ? NameLoss::ReplacedKept : NameLoss::ReplacedLost);
    // Once, when it is found, and without waiting: polling goes on underneath. The records
    // before are where the file went; the user should know both names.
    WindowHost::current().message(dataFileMovedText(name, movedTo, loss),
                                  MsgBox::OkOnly | MsgBox::Exclamation | MsgBox::DoNotWait,
                                  Meetbestandsnaam);
    emit dataFileMoved(name, movedTo, int(loss));
}

bool DataLog::convertToUtf8()
{
    const QString path = m_file.fileName();
    m_file.close();
    QFile in(path);
    const SafeFile::Outcome done = in.open(QIODevice::ReadOnly)
        ? SafeFile::replace(path, [&](QFile &out) {
              if (!SafeFile::writeWhole(out, QByteArrayView(FileText::utf8Bom, 3)))
                  return false;
              while (!in.atEnd()) {
                  // One byte is one character in Windows-1252, so any cut between blocks is
                  // clean.
                  const QByteArray block = in.read(1 << 20);
                  if (block.isEmpty()) {
                      errno = EIO;
                      return false;
                  }
                  if (!SafeFile::writeWhole(out, Cp1252::decode(block).toUtf8()))
                      return false;
              }
              return in.error() == QFileDevice::NoError;
          })
        : SafeFile::Outcome::failed(errno, path);
    if (!done) {
        m_errno = done.error;
        m_error = QString::fromLocal8Bit(std::strerror(done.error));
    }
    // The old file (unchanged) or the new one takes the records again.
    return openFile(path) && done.ok;
}

void DataLog::tellDamagedEnd(const QString &path)
{
    // Without waiting, as any record's failure: polling goes on underneath.
    WindowHost::current().message(withNames(585, path, QString()),
                                  MsgBox::OkOnly | MsgBox::Exclamation | MsgBox::DoNotWait,
                                  Meetbestandsnaam);
}

void DataLog::recordFailed(const QString &path)
{
    ++m_unwritten;
    if (!m_failing) {
        // Once per run of failures, and without waiting: polling goes on underneath.
        m_failing = true;
        WindowHost::current().message(SchrijfFoutTekst(path, m_errno),
                                      MsgBox::OkOnly | MsgBox::Exclamation | MsgBox::DoNotWait,
                                      Meetbestandsnaam);
    }
    emit unwrittenRecordsChanged(m_unwritten);
}

bool DataLog::SchrijfMeting(const QString &tekst, int slot)
{
    const QString record = MetingRegel(tekst, slot);
    QString path;
    SafeFile::Lock lock;
    // Another copy of the program may log to the same file, or replace it (an accept of its
    // edits) while holding the file's lock: a record is written under that lock, into the
    // file that bears the name once the lock is had.
    for (int tries = 0;; ++tries) {
        lock.release();
        // The file was opened by its name after the last record and held since; a file that
        // lost the name in between (made the backup by another copy's accept or Save as,
        // renamed or removed by another program) is no longer the data file: the record goes
        // to the file that now bears the name.
        if (m_file.isOpen() && nameMovedOn()) {
            tellMoved();
            m_file.close();
        }
        path = m_file.isOpen() ? m_file.fileName() : currentDataFile();
        if (!m_file.isOpen() && !openFile(path)) {
            recordFailed(path);
            return false;
        }
        // Another copy of the program holds the file for a record in a few milliseconds, for
        // an accept of its edits in a few seconds at most. A record waits that long and no
        // longer, so polling is never held up; while the file stays held, the records due
        // meanwhile are counted without waiting.
        if (!lock.take(m_file.handle(), path, m_lockWaitFile.isEmpty() ? recordLockWaitMs : 0)) {
            m_errno = errno;
            m_error = QString::fromLocal8Bit(std::strerror(m_errno));
            m_file.close();
            if (m_errno == EAGAIN)
                startLockWait(path);
            recordFailed(path);
            return false;
        }
        endLockWait();
        // The wait ran the event loop: the file may have been closed (an edit of the data
        // file), or have lost its name to a new one (another copy's accept). Either way the
        // record goes to the file that bears the name now.
        const bool stillOurs = m_file.isOpen() && SafeFile::sameFile(lock.handle(), m_file.handle())
                               && !nameMovedOn();
        if (!stillOurs && tries < 100) {
            m_file.close();
            continue;
        }
        inspectEnds();
        // A new file is Windows-1252 when its first texts fit; a Windows-1252 file that a
        // record does not fit becomes UTF-8 once, as a whole, and is locked again as the new
        // file it then is.
        if (m_file.size() > 0 && !m_utf8 && !FileText::fitsCp1252(record)) {
            if (!convertToUtf8()) {
                m_file.close();
                recordFailed(path);
                return false;
            }
            continue;
        }
        break;
    }
    const qint64 before = m_file.size();
    const QString header = before == 0 ? KopRegel() : QString();
    if (before == 0)
        m_utf8 = !FileText::fitsCp1252(header) || !FileText::fitsCp1252(record);
    const FileText::Encoding encoding = m_utf8 ? FileText::Encoding::Utf8
                                               : FileText::Encoding::Cp1252;
    QByteArray bytes;
    if (m_startNewLine)
        bytes += lineEnd;
    if (before == 0) {
        if (m_utf8)
            bytes += FileText::utf8Bom;
        bytes += FileText::encode(header, encoding) + lineEnd;
    }
    bytes += FileText::encode(record, encoding) + lineEnd;
    // Written whole and synced: users log for days on PCs that may lose power, and a record
    // counts as written once it is on the disk. One that the disk refused, at the write or at
    // the sync, is cut back off the file, so nothing half is left for the next one to join.
    qint64 left = 0;
    bool partLeft = false;
    if (!SafeFile::append(m_file, bytes, before, &left)) {
        m_errno = errno;
        m_error = QString::fromLocal8Bit(std::strerror(m_errno));
        lock.release();
        if (left == 0) {
            m_file.close();
            recordFailed(path);
            return false;
        }
        // The disk refused the record and then refused to let it be cut back off. What got
        // in stays, and is a line of the file that the reader takes for a record: the record
        // keeps its table row, so that the table and the file count their records alike. A
        // part of one is counted as not written too (its values are not all in the file);
        // the next record starts a line of its own after it.
        tellDamagedEnd(path);
        partLeft = left < bytes.size();
        if (partLeft) {
            ++m_unwritten;
            emit unwrittenRecordsChanged(m_unwritten);
        }
    } else if (m_failing && m_unwritten > 0) {
        // Records are written again after some were not: the user coming back to the
        // program should see when, and how many are missing. When is the time the record
        // written again bears, so that the note and the file agree.
        m_resumedAt = MeetTijdstip.isValid() ? MeetTijdstip : Clock::current().now();
        emit writingResumed(m_unwritten);
    }
    lock.release();
    m_startNewLine = false;
    m_failing = partLeft;
    // Closed and reopened after every record, by the expanded name: a "#date#" file moves on
    // to the new day's file here.
    m_file.close();
    for (;;) {
        const QString next = currentDataFile();
        if (openFile(next))
            break;
        const int answer = WindowHost::current().message(
            SchrijfFoutTekst(next, m_errno), MsgBox::RetryCancel | MsgBox::Exclamation,
            Meetbestandsnaam);
        if (answer == MsgBox::Retry)
            continue;
        LoggenActief = false;
        emit loggingSwitchedOff();
        break;
    }
    return true;
}

bool SchrijfMeting(const QString &tekst, int slot)
{
    return DataLog::instance().SchrijfMeting(tekst, slot);
}
