#include "core/datafilecopies.h"

#include "core/conversions.h"
#include "core/datafile.h"
#include "core/datafilereader.h"
#include "core/filesteps.h"
#include "core/safefile.h"
#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "core/windowsettings.h"
#include "platform/codec.h"
#include "platform/datetimetext.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/registry.h"
#include "support/language.h"
#include "support/mainlink.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <QHash>
#include <sys/stat.h>
#include <unistd.h>

using namespace Hoofdmodule;
using namespace DataFileSteps;

namespace {

// The first bytes of a file, known by their number and their SHA-256.
struct NotedBytes {
    qint64 size = -1;
    QByteArray hash;
    bool valid() const { return size >= 0 && !hash.isEmpty(); }
    bool operator==(const NotedBytes &other) const = default;
};

// The note of a working copy: a small file beside it ("run.csv.new.note"), as the working copy
// outlives the program. It says which copy of the program made the edits (its configuration:
// two copies on one data file each keep a working copy of their own and ask only about their
// own), what the data file's first bytes were when the copy was made, and what the working copy
// itself holds (after its last edit, and before it, for a program stopped between writing the
// note and renaming the copy). An accept carries the records appended to the data file since
// only when the data file still begins with those bytes and the working copy is one the note
// names. The note is written before the copy takes its name: a note without a copy is
// harmless, a copy without its note could later be put over records logged since.
struct WorkingNote {
    bool present = false;
    bool damaged = false; // present, but a size or hash is not what the program writes
    QString owner;
    NotedBytes source;
    NotedBytes copy;
    NotedBytes previous; // the copy before its last edit; none after the first
};

QString noteName(const QString &working) { return working + QStringLiteral(".note"); }

const QString ownerKey = QStringLiteral("Owner");

NotedBytes parseBytes(const QString &sizeText, const QString &hashText, bool &damaged)
{
    static const QRegularExpression sha256(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    bool sizeRead = false;
    const qint64 size = sizeText.toLongLong(&sizeRead);
    if (!sizeRead || size < 0 || !sha256.match(hashText).hasMatch()) {
        damaged = true;
        return {};
    }
    return {size, QByteArray::fromHex(hashText.toLatin1())};
}

WorkingNote readNote(const QString &working)
{
    WorkingNote note;
    QFile file(noteName(working));
    if (!file.open(QIODevice::ReadOnly))
        return note;
    note.present = true;
    QHash<QString, QString> values;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        if (equals > 0)
            values.insert(text.left(equals), text.mid(equals + 1));
    }
    note.owner = values.value(ownerKey);
    note.source = parseBytes(values.value(QStringLiteral("Size")), values.value(QStringLiteral("Hash")),
                             note.damaged);
    note.copy = parseBytes(values.value(QStringLiteral("CopySize")),
                           values.value(QStringLiteral("CopyHash")), note.damaged);
    if (values.contains(QStringLiteral("PreviousSize")))
        note.previous = parseBytes(values.value(QStringLiteral("PreviousSize")),
                                   values.value(QStringLiteral("PreviousHash")), note.damaged);
    return note;
}

// False with errno and failedFile saying why when the note could not be written whole.
bool writeNote(const QString &working, const QString &naam, const WorkingNote &note)
{
    QByteArray text;
    const auto line = [&](const QString &key, const QString &value) {
        text += key.toUtf8() + '=' + value.toUtf8() + "\r\n";
    };
    const auto bytes = [&](const QString &prefix, const NotedBytes &noted) {
        line(prefix + QStringLiteral("Size"), QString::number(noted.size));
        line(prefix + QStringLiteral("Hash"), QString::fromLatin1(noted.hash.toHex()));
    };
    line(ownerKey, note.owner);
    line(QStringLiteral("Data"), naam);
    bytes(QString(), note.source);
    bytes(QStringLiteral("Copy"), note.copy);
    if (note.previous.valid())
        bytes(QStringLiteral("Previous"), note.previous);
    const SafeFile::Outcome written = SafeFile::replace(noteName(working), text);
    if (!written) {
        failedFile = written.file;
        errno = written.error;
    }
    return written.ok;
}

void forgetNote(const QString &working) { QFile::remove(noteName(working)); }

// The size and hash of a whole file; invalid when it cannot be read.
NotedBytes bytesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 size = 0;
    if (!forEachBlock(file, -1, [&](QByteArrayView bytes) {
            hash.addData(bytes);
            size += bytes.size();
            return true;
        }))
        return {};
    return {size, hash.result()};
}

// What the working copy holds as its note names it; invalid when the note names something
// else (the copy was changed behind the note, or the note is not whole).
NotedBytes notedCopy(const WorkingNote &note, const QString &working)
{
    if (!note.present || note.damaged)
        return {};
    const NotedBytes held = bytesOf(working);
    if (held.valid() && (held == note.copy || held == note.previous))
        return held;
    return {};
}

// The working copy names a data file: "<real path>.new", or "<real path>.new2" and on for a
// second copy of the program editing the same file.
QString workingCandidate(const QString &echt, int n)
{
    return echt + QStringLiteral(".new") + (n > 1 ? QString::number(n) : QString());
}

// This copy of the program's working copy of a data file (its real path): the one whose note
// names this copy, or a copy without a note (left by an older program, or of unknown source),
// which every copy takes for its own as before; else the name a new one takes: one whose note
// is this copy's own left behind, or the first that no working copy and no other copy's note
// takes.
QString ownWorkingCopy(const QString &echt)
{
    constexpr int candidates = 32;
    QString stale, free, unnoted;
    for (int n = 1; n <= candidates; ++n) {
        const QString candidate = workingCandidate(echt, n);
        const bool exists = QFileInfo::exists(candidate);
        const WorkingNote note = readNote(candidate);
        if (note.present && note.owner == RegisterNaam) {
            if (exists)
                return candidate;
            if (stale.isEmpty())
                stale = candidate;
        } else if (!note.present && exists) {
            if (unnoted.isEmpty())
                unnoted = candidate;
        } else if (!note.present && free.isEmpty()) {
            free = candidate;
        }
    }
    if (!unnoted.isEmpty())
        return unnoted;
    if (!stale.isEmpty())
        return stale;
    return free.isEmpty() ? workingCandidate(echt, 1) : free;
}

enum class Prefix { Same, Different, Unreadable };

// Whether an open file starts with the noted bytes. It is left just after them.
Prefix startsWith(QFile &file, const NotedBytes &noted)
{
    if (file.size() < noted.size)
        return Prefix::Different;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!forEachBlock(file, noted.size, [&](QByteArrayView bytes) {
            hash.addData(bytes);
            return true;
        }))
        return Prefix::Unreadable;
    return hash.result() == noted.hash ? Prefix::Same : Prefix::Different;
}

Prefix fileStartsWith(const QString &path, const NotedBytes &noted)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? startsWith(file, noted) : Prefix::Unreadable;
}

// Whether a program stopped in an accept had already put the accepted file in the data file's
// place: the data file begins with the working copy (records appended since follow), and no
// longer with what the copy was made from. Only the working copy was left to go. (A copy that
// changed no byte is accepted once more: that carries each record once too.)
bool acceptFinished(const QString &naam, const QString &working)
{
    const WorkingNote note = readNote(working);
    const NotedBytes copy = notedCopy(note, working);
    return copy.valid() && copy != note.source && fileStartsWith(naam, copy) == Prefix::Same
           && fileStartsWith(naam, note.source) == Prefix::Different;
}

// Writes the working copy and then the rest of the data file `naam` (the records another
// program appended to it since the copy was made) to `carried`, in the copy's encoding, and
// syncs it. False (errno says why) when it could not be written whole.
bool writeCarried(const QString &working, const QString &naam, QFile &data, bool dataUtf8,
                  const QString &carried)
{
    QFile copy(working);
    if (!copy.open(QIODevice::ReadOnly))
        return false;
    const bool copyUtf8 = FileText::hasUtf8Bom(copy.peek(3));
    const SafeFile::Outcome written = SafeFile::writeTemporary(carried, [&](QFile &out) {
        auto put = [&](QByteArrayView bytes) { return SafeFile::writeWhole(out, bytes); };
        return forEachBlock(copy, -1, put) && forEachBlock(data, -1, [&](QByteArrayView tail) {
            // A Windows-1252 data file whose copy became UTF-8 through an edit: one byte is
            // one character, so a block cut anywhere converts cleanly.
            if (!dataUtf8 && copyUtf8)
                return put(Cp1252::decode(tail.toByteArray()).toUtf8());
            return put(tail);
        });
    }, naam);
    errno = written.error;
    return written.ok;
}

// The record time of the last line of a data file that has one, in whole seconds; GeenTijd when
// none of its last lines has a time (or the file cannot be read).
qint64 lastRecordSeconds(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return RegelTijden::GeenTijd;
    const qint64 tail = 1 << 16;
    const qint64 from = qMax<qint64>(0, file.size() - tail);
    file.seek(from);
    // Times are plain ASCII in either encoding the files use. A line cut by the seek is no
    // line.
    const QList<QByteArray> lines = file.read(tail).split('\n');
    RegelTijden times;
    for (qsizetype i = lines.size() - 1; i >= (from > 0 ? 1 : 0); --i) {
        const qint64 seconds = times.seconden(QString::fromLatin1(lines[i]));
        if (seconds != RegelTijden::GeenTijd)
            return seconds;
    }
    return RegelTijden::GeenTijd;
}

// Whether the data file has grown since a working copy of unknown source was made: it was
// written after the copy's last edit, or holds a record later than any in the copy. Edits
// that dropped the copy's last lines may be taken for growth: the edits are then kept apart,
// never lost.
bool grownSince(const QString &data, const QString &working)
{
    struct stat sd {}, sw {};
    if (::stat(QFile::encodeName(data).constData(), &sd) != 0
        || ::stat(QFile::encodeName(working).constData(), &sw) != 0)
        return false;
    const auto later = [](const timespec &a, const timespec &b) {
        return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
    };
    if (later(sd.st_mtim, sw.st_mtim))
        return true;
    const qint64 inData = lastRecordSeconds(data);
    const qint64 inCopy = lastRecordSeconds(working);
    return inData != RegelTijden::GeenTijd && (inCopy == RegelTijden::GeenTijd || inData > inCopy);
}

struct AcceptResult {
    // SourceUnknown: a copy without its note, and a data file grown since. NoteDamaged: the
    // note cannot be read, or does not name the working copy there, so a change cannot be told.
    enum Outcome { Done, SourceChanged, SourceUnknown, NoteDamaged, Failed } outcome;
    int failure = 0; // errno of a failure
    QString file{};  // the file a failure could not write
};

AcceptResult backupWith(const QString &naam, const QString &copy)
{
    failedFile = naam;
    if (MaakBackup(naam, copy))
        return {AcceptResult::Done};
    const int failure = errno;
    return {AcceptResult::Failed, failure, failedFile};
}

// Puts the working copy in the data file's place, the data file becoming the backup. Records
// another program appended to the data file since the copy was made are carried along: the
// copy with them after it is written to a file of its own, which then takes the data file's
// place, and only after that the working copy goes. The working copy is never changed by an
// accept, so one tried again after a failure or a stop carries each record once.
// SourceChanged when the data file differs from the copy's source in any other way;
// NoteDamaged when the note cannot be read, or names another working copy than the one there.
// The data file is locked from the first byte read until its name has gone to the new file,
// and across nothing but that file work: another copy of the program logging to it waits
// meanwhile, and then writes its record into the new file, never into the one that becomes the
// backup.
AcceptResult acceptWorkingCopy(const QString &naam, const QString &working)
{
    const WorkingNote note = readNote(working);
    if (note.present && !notedCopy(note, working).valid())
        return {AcceptResult::NoteDamaged};
    SafeFile::Lock lock;
    if (!lock.take(naam))
        return {AcceptResult::Failed, errno, naam};
    QFile data(naam);
    // No data file: the copy simply becomes the data file. A copy of unknown source (left by an
    // older program) does so only over a data file that has not grown since: records logged
    // after the copy was made would be lost from the data file.
    if (!data.open(QIODevice::ReadOnly))
        return backupWith(naam, working);
    if (!note.present) {
        data.close();
        if (grownSince(naam, working))
            return {AcceptResult::SourceUnknown};
        return backupWith(naam, working);
    }
    const bool dataUtf8 = FileText::hasUtf8Bom(data.peek(3));
    switch (startsWith(data, note.source)) {
    case Prefix::Different:
        return {AcceptResult::SourceChanged};
    case Prefix::Unreadable:
        return {AcceptResult::Failed, errno, naam};
    case Prefix::Same:
        break;
    }
    if (data.atEnd()) {
        data.close();
        return backupWith(naam, working);
    }
    const QString carried = working + QStringLiteral("copy");
    const bool made = writeCarried(working, naam, data, dataUtf8, carried);
    const int failure = errno;
    data.close();
    const AcceptResult result = made ? backupWith(naam, carried)
                                     : AcceptResult{AcceptResult::Failed, failure, carried};
    lock.release();
    if (result.outcome == AcceptResult::Done)
        QFile::remove(working);
    else
        QFile::remove(carried);
    return result;
}

// The name under which edits the data file can no longer take are kept: a data file of their
// own beside it ("run (edited).csv"), numbered when that name or its working copy is taken.
QString keptEditsName(const QString &naam)
{
    const bool csv = naam.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    const QString stem = csv ? naam.chopped(4) : naam;
    const QString suffix = csv ? naam.right(4) : QStringLiteral(".csv");
    auto taken = [](const QString &path) {
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    };
    const QString word = Taaltekst(524);
    for (int n = 1;; ++n) {
        const QString mark = n == 1 ? word : word + QLatin1Char(' ') + QString::number(n);
        const QString candidate = stem + QStringLiteral(" (") + mark + QLatin1Char(')') + suffix;
        if (!taken(candidate) && !taken(WerkkopieNaam(candidate)))
            return candidate;
    }
}

// The data file changed behind its working copy (or grew behind a copy of unknown source):
// neither is put over the other. The edits become a data file of their own, so nothing is left
// pending that could only be thrown away. `echt` is the data file's real path, `naam` the name
// the user knows it by; `tekst` the language text that tells it. False when the edits stayed
// pending (told).
bool keepEditsApart(const QString &echt, const QString &naam, const QString &working, int tekst)
{
    const QString kept = keptEditsName(echt);
    // Renamed, never put over a file of that name; then kept on the disk under it.
    if (!QFile::rename(working, kept)) {
        systemBox(SchrijfFoutTekst(kept, errno), MsgBox::OkOnly | MsgBox::Exclamation, naam);
        return false;
    }
    SafeFile::syncFolder(kept);
    forgetNote(working);
    QString text = Taaltekst(tekst);
    text.replace(QStringLiteral("##"), QDir::toNativeSeparators(kept));
    text.replace(QLatin1Char('#'), QDir::toNativeSeparators(naam));
    systemBox(text, MsgBox::OkOnly | MsgBox::Exclamation, naam);
    return true;
}

} // namespace

QString WerkkopieNaam(const QString &naam)
{
    return ownWorkingCopy(DataFileRealPath(naam));
}

QString HerschrijfNaam(const QString &naam)
{
    return WerkkopieNaam(naam) + QStringLiteral("copy");
}

bool HerschrijfWerkkopie(const QString &naamAlsGetypt, const RegelBewerking &bewerking)
{
    // Every name of the file edits one working copy.
    const QString naam = DataFileRealPath(naamAlsGetypt);
    const QString working = WerkkopieNaam(naam);
    const QString output = working + QStringLiteral("copy");
    // The working copy is taken from the data file at the first edit; the log reopens it by
    // itself at the next record.
    const bool first = !QFileInfo::exists(working);
    if (first)
        DataLog::instance().close();
    const WorkingNote before = first ? WorkingNote{} : readNote(working);
    // The copy keeps the file's encoding; a Windows-1252 file that an edited line does not fit
    // is written again from the start, as UTF-8.
    bool toUtf8 = false;
    bool ok = true;
    int failure = 0;
    // The bytes read (of the data file for the first copy, so that an accept can tell records
    // appended since from any other change; else of the working copy, which must be the one its
    // note names) and the bytes written.
    QCryptographicHash readHash(QCryptographicHash::Sha256);
    QCryptographicHash writtenHash(QCryptographicHash::Sha256);
    qint64 readSize = 0;
    qint64 writtenSize = 0;
    // Another copy of the program logging to the data file waits while the first copy is
    // read, so the copy and its note hold whole records only.
    SafeFile::Lock lock;
    if (first && !lock.take(naam)) {
        ok = false;
        failure = errno;
    }
    for (bool again = ok; again;) {
        again = false;
        readHash.reset();
        writtenHash.reset();
        readSize = writtenSize = 0;
        QFile in(first ? naam : working);
        if (!in.open(QIODevice::ReadOnly)) {
            ok = false;
            failure = errno;
            break;
        }
        const bool inUtf8 = FileText::hasUtf8Bom(in.peek(3));
        const bool outUtf8 = inUtf8 || toUtf8;
        const SafeFile::Outcome written = SafeFile::writeTemporary(output, [&](QFile &out) {
            const auto put = [&](const QByteArray &bytes) {
                writtenHash.addData(bytes);
                writtenSize += bytes.size();
                return SafeFile::writeWhole(out, bytes);
            };
            QByteArray pending = outUtf8 ? QByteArray(FileText::utf8Bom) : QByteArray();
            qint64 number = 0;
            while (!in.atEnd()) {
                QByteArray raw = in.readLine();
                if (raw.isEmpty() && in.error() != QFileDevice::NoError)
                    return false;
                readHash.addData(raw);
                readSize += raw.size();
                if (number == 0 && inUtf8)
                    raw.remove(0, 3);
                qsizetype body = raw.size();
                if (body > 0 && raw[body - 1] == '\n')
                    --body;
                if (body > 0 && raw[body - 1] == '\r')
                    --body;
                const QString original = inUtf8 ? QString::fromUtf8(raw.left(body))
                                                 : Cp1252::decode(raw.left(body));
                QString line = original;
                if (!bewerking(line, ++number))
                    continue;
                if (!outUtf8 && !FileText::fitsCp1252(line)) {
                    toUtf8 = again = true;
                    return false;
                }
                // Lines the edit leaves alone keep their bytes exactly.
                pending += line == original && inUtf8 == outUtf8 ? raw : encodedLine(line, outUtf8);
                // Written in large pieces, each checked for its full length.
                if (pending.size() >= (1 << 20)) {
                    if (!put(pending))
                        return false;
                    pending.clear();
                }
            }
            return in.error() == QFileDevice::NoError && put(pending);
        }, naam);
        ok = written.ok;
        failure = written.error;
    }
    lock.release();
    // The note comes before the copy takes its name. A copy without a note (of unknown source)
    // stays so. A copy that is not the one its note names keeps a note that names none, so its
    // edits are never put over the data file as if they were.
    if (ok && (first || before.present)) {
        WorkingNote note = before;
        note.owner = RegisterNaam;
        const NotedBytes read{readSize, readHash.result()};
        note.source = first ? read : before.source;
        note.previous = first ? NotedBytes{} : read;
        note.copy = NotedBytes{writtenSize, writtenHash.result()};
        if (!first && (before.damaged || (read != before.copy && read != before.previous))) {
            note.previous = NotedBytes{};
            note.copy = NotedBytes{0, QByteArray(32, '\0')};
        }
        if (!writeNote(working, naam, note)) {
            const int noteFailure = errno;
            QFile::remove(output);
            if (first)
                forgetNote(working);
            WindowHost::current().message(SchrijfFoutTekst(failedFile, noteFailure),
                                          MsgBox::OkOnly | MsgBox::Exclamation, naamAlsGetypt);
            return false;
        }
    }
    // The working copy is replaced in one step: it is the old or the new one, never half.
    if (ok) {
        const SafeFile::Outcome renamed = SafeFile::renameOver(output, working);
        ok = renamed.ok;
        failure = renamed.error;
    }
    if (!ok) {
        QFile::remove(output);
        // A copy that took its name (only its folder would not sync) keeps its note.
        if (first && !QFileInfo::exists(working))
            forgetNote(working);
        WindowHost::current().message(SchrijfFoutTekst(working, failure),
                                      MsgBox::OkOnly | MsgBox::Exclamation, naamAlsGetypt);
    }
    return ok;
}

void HerstelNieuwBestand(const QString &naam, bool &herladen, bool jaNee)
{
    const bool reload = herladen;
    herladen = false;
    const QString echt = DataFileRealPath(naam);
    // Only this copy's own edits: another copy of the program editing the same file asks about
    // its own.
    const QString working = WerkkopieNaam(echt);
    if (!QFileInfo::exists(working)) {
        // A note left behind by an accept that put the copy in place, or a stop before the
        // copy took its name.
        forgetNote(working);
        return;
    }
    // The user's Yes was carried out up to the last step when the program stopped: the data
    // file holds the edits, and only the working copy was still to go.
    if (acceptFinished(echt, working)) {
        if (QFile::remove(working))
            forgetNote(working);
        QFile::remove(BackupNaam(echt) + QStringLiteral(".tmp"));
        return;
    }
    const int answer = jaNee ? systemBox(Taaltekst(425), MsgBox::YesNo | MsgBox::Exclamation, naam)
                             : systemBox(Taaltekst(424), MsgBox::YesNoCancel | MsgBox::Exclamation,
                                         naam);
    if (answer == MsgBox::Yes) {
        // A read-only data file cannot take the edits: say so rather than do nothing.
        if (AlleenLezen || IsAlleenLezen(naam)) {
            systemBox(SchrijfFoutTekst(naam, EACCES), MsgBox::OkOnly | MsgBox::Exclamation, naam);
            return;
        }
        // Records logged while the question was open are in the data file; from here on the
        // log's handle would hold the file that becomes the backup.
        DataLog::instance().close();
        const AcceptResult result = acceptWorkingCopy(echt, working);
        bool changed = false;
        switch (result.outcome) {
        case AcceptResult::SourceChanged:
            changed = keepEditsApart(echt, naam, working, 523);
            break;
        case AcceptResult::SourceUnknown:
            changed = keepEditsApart(echt, naam, working, 583);
            break;
        case AcceptResult::NoteDamaged:
            changed = keepEditsApart(echt, naam, working, 595);
            break;
        case AcceptResult::Failed:
            systemBox(SchrijfFoutTekst(result.file.isEmpty() ? naam : result.file, result.failure),
                      MsgBox::OkOnly | MsgBox::Exclamation, naam);
            break;
        case AcceptResult::Done:
            changed = true;
            if (!QFileInfo::exists(working))
                forgetNote(working);
            // A restarted accept may find its backup made already, as a link to the data file
            // under the temporary name as well.
            QFile::remove(BackupNaam(echt) + QStringLiteral(".tmp"));
            break;
        }
        // The table and the graphs show the data file as it now is: with the edits and the
        // records carried along, or without the edits that were kept apart.
        if (changed && reload && IsSameFile(echt, currentDataFile()))
            HerlaadTabel();
    } else if (answer == MsgBox::No) {
        QFile::remove(working);
        forgetNote(working);
        if (reload) {
            LaadMeetbestand();
            systemBox(Taaltekst(277), MsgBox::OkOnly | MsgBox::Information, naam);
        }
    } else {
        herladen = true;
    }
}

bool settlePendingEdits()
{
    bool cancelled = true;
    HerstelNieuwBestand(currentDataFile(), cancelled, false);
    return !cancelled;
}
