#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QString>

// The data file: comma-separated lines ended by CR LF, every field in double quotes; in
// Windows-1252 when every text fits, otherwise in UTF-8 behind a byte-order mark. Line 1 is the header; every further line is a record of 1 + 11 fields per valid slot
// (four value and unit pairs, control, relays, remark), in slot order.

// A field's text as it may stand between its quotes: the format has no escaping, so double
// quotes and line breaks become blanks, and so does every control character a reader of the
// file takes for a stray byte (all below 0x20 but the tab, and DEL).
QString DataVeldTekst(const QString &text);
// The header line and the record line (without their line end). The record line leaves the
// relays out for a slot whose read failed (FoutTeller above 0) while it carries values; it only
// reads the slots.
QString KopRegel();
QString MetingRegel(const QString &tekst, int slot);

// The name with every "#date#" replaced by today's date as yymmdd.
QString VervangDatum(const QString &name);
// The data file as it stands on disk today: Meetbestandsnaam with its "#date#" filled in.
QString currentDataFile();
// Meetbestandsnaam := "Untitled.csv" in the data folder (absolute); AantalRijen := 0.
void NieuweBestandsnaam();
// The quoted field `veld` (from 1) of the line; with 0 the first field, taken off the line.
QString NeemVeld(QString &line, int veld = 0);
// Replaces the text of quoted field `veld` (0 counts as 1), keeping everything around it.
void VervangVeld(QString &line, int veld, const QString &tekst);
// The message for a file that could not be opened or written: its first line names what
// happened (the disk is full, no permission, a folder in the way, a disk that can only be
// read, the file in use, or only that it failed) from the system's error number `errnum`, in
// the user's language; the system's own (English) words follow, after a blank line, only for
// an error it does not name.
QString SchrijfFoutTekst(const QString &path, int errnum);
// How the file being logged lost the data file's name to another program: renamed or moved
// (no file bears the name), gone (deleted, or moved to another disk), or replaced by a new file
// of that name, the old one kept elsewhere, gone with the new one holding the records logged so
// far, or gone without them.
enum class NameLoss { Moved, Gone, Replaced, ReplacedKept, ReplacedLost };
// What the user is told when the file being logged lost the data file's name `name` to another
// program: the message, and the status bar's short form. `movedTo` is where the file went; empty
// when it is gone (deleted, or moved to another disk).
QString dataFileMovedText(const QString &name, const QString &movedTo, NameLoss loss);
QString dataFileMovedStatus(const QString &name, const QString &movedTo, NameLoss loss);
QString dataFileMovedText(const QString &name, const QString &movedTo);
QString dataFileMovedStatus(const QString &name, const QString &movedTo);
// The status bar's text while the program waits for `name`, which another program holds.
QString lockWaitStatus(const QString &name);

// The data file named on the command line, as an absolute path (".csv" added when missing), and
// whether its folder exists (false after a message: the name is not to be taken). Sets
// LaatsteMap to its folder.
struct CommandLineFile {
    QString path;
    bool folderExists = true;
};
CommandLineFile BestandUitCommando(const QString &text);

// The data file open for appending while logging runs: held between records, and opened again
// by its name after each one (a "#date#" file moves on to the new day's there); a record goes
// to the file that bears the data file's name when it is written. Each record is written under
// the file's lock, which another copy of the program takes as well (to log, or to put accepted
// edits in the file's place), and goes to disk as one whole, synced line; a record that cannot
// be written (the write or the sync refused, or the lock held too long) leaves nothing of
// itself in the file, is counted and told without waiting, and the next record tries again.
// When the disk refuses to cut a refused record back off as well, the record stays in the
// file, keeps its table row (so the table and the file count their records alike) and is told
// as a damaged end of the file; what is left of a record cut short counts as not written too.
class DataLog : public QObject {
    Q_OBJECT
public:
    static DataLog &instance();
    DataLog();

    // Opens currentDataFile() for appending for a new run of logging: the count of records
    // not written starts again. False (errorString() says why) when it cannot be opened.
    bool open();
    // Opens it again within the same run (after a dialog closed every file): the count stays.
    bool reopen();
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString fileName() const { return m_file.fileName(); }
    QString errorString() const { return m_error; }

    // Appends one record ("" a measurement, "Stop" the stop record; slot 0 all slots, else only
    // that slot may carry values), stamped with MeetTijdstip. True when it is in the file (on
    // the disk, unless the file's end was told as damaged).
    bool SchrijfMeting(const QString &tekst, int slot);

    int unwrittenRecords() const { return m_unwritten; }
    // When records were written again after the last ones that were not; invalid while
    // records are refused, or when none was refused in this run.
    QDateTime resumedAt() const { return m_resumedAt; }
    // The file that another program holds while records wait for it; empty when none.
    QString lockWaitFile() const { return m_lockWaitFile; }

signals:
    // The number of records that could not be written since logging started.
    void unwrittenRecordsChanged(int count);
    // A record was written after `missing` records of this run were not (resumedAt() says
    // when).
    void writingResumed(int missing);
    // The user cancelled the reopen question: logging is off (LoggenActief is False).
    void loggingSwitchedOff();
    // Another program renamed, moved or deleted the file being logged; the records go to a
    // file of the name `name` from now on (told once, without waiting, before this is sent).
    // `movedTo` is where the old file is now, empty when it is gone; `loss` a NameLoss.
    void dataFileMoved(const QString &name, const QString &movedTo, int loss);
    // A record found the file `name` held by another program (an accept of its edits, a copy
    // stopped in one) past a short wait: waiting is true until the file could be had again.
    // Every record due meanwhile is counted as not written, without waiting.
    void lockWaitChanged(const QString &name, bool waiting);

private:
    bool openFile(const QString &path);
    // How the open file ends and is encoded, looked at under the file's lock (another copy of
    // the program may have appended since it was opened).
    void inspectEnds();
    // Whether the name the open file was opened by now names another file, or none while
    // its folder is there.
    bool nameMovedOn() const;
    // Where the open file is now; empty when it is deleted (or moved to another disk, which
    // copies and deletes it).
    QString heldFilePath() const;
    void tellMoved();
    void startLockWait(const QString &path);
    void endLockWait();
    void recordFailed(const QString &path);
    // The disk refused a record and the cut back off the file too: the file's end is damaged.
    void tellDamagedEnd(const QString &path);
    // Rewrites the open Windows-1252 file as UTF-8 behind the mark (written aside, then put in
    // its place) and opens it again for appending. False (m_errno says why) when it could not.
    bool convertToUtf8();

    QFile m_file;
    bool m_startNewLine = false; // the file ends inside a line that is not ours
    bool m_failing = false;      // the last record could not be written
    bool m_utf8 = false;         // the open file starts with the UTF-8 mark
    int m_errno = 0;             // the system's error number of the last failure
    int m_unwritten = 0;
    QDateTime m_resumedAt;
    QString m_error;
    QString m_lockWaitFile;   // the file another program holds while records wait; "" none
    QTimer m_lockProbe;       // looks whether it can be had again
};

// The record writer as the record hand-over calls it.
bool SchrijfMeting(const QString &tekst, int slot);
