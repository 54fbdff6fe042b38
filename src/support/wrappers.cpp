/*
 * Platform wrappers for the rest of the program. NeemWoord cuts reply texts into fields, and
 * IsStuurteken decides which characters stop a field. VerzamelSysteemInfo fills the APIDLL globals
 * from the platform and handles the /sysinfo argument. VorigeInstantieActief keeps one QLockFile
 * per window title for the whole process, so a second copy can be detected. ResourceNaarBestand
 * copies resources into a temporary folder that belongs to this process.
 */
#include "support/wrappers.h"

#include "core/conversions.h"
#include "core/safefile.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "support/utilities.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QWidget>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace {

// The characters that end a field when control checking is on: CR, LF, TAB, backspace, form feed
// and NUL.
bool isControl(char16_t c)
{
    return c == '\r' || c == '\n' || c == '\t' || c == '\b' || c == '\f' || c == 0;
}

} // namespace

// Bit value 2 of flags switches control checking on; without it nothing counts as a control
// character. An empty text counts as one.
bool IsStuurteken(const QString &character, int flags)
{
    if (!(flags & 2))
        return false;
    return character.isEmpty() || isControl(character[0].unicode());
}

// present false stands for "no character", which counts as a control character just as an empty
// QString does.
bool IsStuurteken(char character, bool present, int flags)
{
    if (!(flags & 2))
        return false;
    return !present || isControl(static_cast<unsigned char>(character));
}

// Takes characters from the front of text until a delimiter or, with flag 2, a control character.
// The taken part is removed from text, and delimiters is overwritten with the character that
// stopped the scan. Example: text "12,34", delimiters ",", flags 1 gives "12", leaves text "34"
// and delimiters ",".
QString NeemWoord(QString &text, QString &delimiters, int flags)
{
    QString word;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // QString(c) is never empty, so only the control test applies here.
        if (delimiters.contains(c) || IsStuurteken(QString(c), flags))
            break;
        // Characters below 32 never enter the word, even when they do not stop the scan (flag 2
        // off, or 0x01).
        if (c.unicode() >= 32)
            word += c;
        ++i;
    }
    text.remove(0, i);
    const QString stop = text.left(1);
    // Flag 1 also consumes the delimiter that was found. Without it the delimiter stays at the
    // front of text.
    if (!stop.isEmpty() && delimiters.contains(stop[0]) && (flags & 1))
        text.remove(0, 1);
    // At the end of text, delimiters becomes empty, which tells the caller that no delimiter was
    // found.
    delimiters = stop;
    return trimBlanks(word);
}

// The decoders take every field of every reply through here: the bytes are read in place, not
// through a QString copy of the reply.
QByteArray NeemWoord(QByteArray &text, QByteArray &delimiters, int flags)
{
    // Byte twin of the QString version, with the same flags and results. Bytes 128 to 255 pass the
    // >= 32 test and stay in the word.
    QByteArray word;
    qsizetype i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (delimiters.contains(c) || IsStuurteken(c, true, flags))
            break;
        if (static_cast<unsigned char>(c) >= 32)
            word += c;
        ++i;
    }
    text.remove(0, i);
    const QByteArray stop = text.left(1);
    if (!stop.isEmpty() && delimiters.contains(stop[0]) && (flags & 1))
        text.remove(0, 1);
    delimiters = stop;
    return trimBlanks(word);
}

namespace {

// Geometry and visibility are saved first, because changing the flag hides the window and may let
// the window system move it. Turning the flag on also shows a window that was hidden.
void setTopmost(QWidget *venster, bool on)
{
    if (!venster)
        return;
    QWidget *window = venster->window();
    const bool visible = window->isVisible();
    const bool already = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // A window that was shown or placed keeps its place; one never placed is left to the
    // window system.
    const bool placed = visible || window->testAttribute(Qt::WA_Moved);
    const QRect geometry = window->geometry();
    // The flag is only touched when it changes, so calling twice does not hide and show the window
    // again.
    if (already != on)
        window->setWindowFlag(Qt::WindowStaysOnTopHint, on); // hides a shown window
    // Turning topmost off leaves a hidden window hidden.
    if (!on && !visible)
        return;
    // Shown without activating, so the window that had focus keeps it. The attribute is put back
    // afterwards.
    if (!window->isVisible()) {
        const bool wasNoActivate = window->testAttribute(Qt::WA_ShowWithoutActivating);
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, wasNoActivate);
    }
    // The saved geometry is restored only for a window that had a place, so a new window keeps the
    // position the window system chose.
    if (placed && window->geometry() != geometry)
        window->setGeometry(geometry);
}

QString programTitle() { return QStringLiteral("Marquel QLV-2"); }

QString userName()
{
    // The name comes from the effective user's account entry; only when that has none is the USER
    // variable used.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

void readSpecialFolders()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Many Linux accounts have no documents folder; the data then lives under the home folder.
    if (docs.isEmpty() || !QFileInfo(docs).isDir())
        docs = QDir::homePath();
    APIDLL::MapDocumenten = docs;
    APIDLL::MapAfbeeldingen = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Without a config location, the autostart folder stays empty rather than becoming a relative
    // "/autostart".
    APIDLL::MapOpstarten = config.isEmpty() ? QString() : config + QStringLiteral("/autostart");
}

// The whole text is the program path; no arguments are split off, and a blank text is refused.
bool startProgram(const QString &program)
{
    if (program.trimmed().isEmpty())
        return false;
    return QProcess::startDetached(program, {});
}

// The lock held by this process, with the window title it was made for.
struct InstanceLock {
    QString caption;
    std::unique_ptr<QLockFile> lock;
};
InstanceLock &heldInstanceLock()
{
    // Function-local static: it lives until the process ends, and with it the lock.
    static InstanceLock held;
    return held;
}

QTemporaryDir &processFolder()
{
    // Made on first use; the XXXXXX part becomes a unique name. QTemporaryDir removes the folder
    // and its contents when it is destroyed at exit.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/qlv2-XXXXXX"));
    return folder;
}

} // namespace

void ZetVensterBovenaan(QWidget *venster) { setTopmost(venster, true); }
void ZetVensterNormaal(QWidget *venster) { setTopmost(venster, false); }

// Both Windows flags are always cleared here; the text is the platform's own product name.
QString BepaalWindowsVersie()
{
    APIDLL::IsWindowsNT = false;
    APIDLL::IsWindowsXP = false;
    return QSysInfo::prettyProductName();
}

// One "label: value" line per APIDLL field, in a fixed order. VerzamelSysteemInfo must have run
// first, or the fields are empty.
QString systemInfoReport()
{
    using namespace APIDLL;
    const QString nl = QStringLiteral("\n");
    return QStringLiteral("Version: ") + WindowsVersie + nl +
           QStringLiteral("Windows NT: ") + BooleanTekst(IsWindowsNT) + nl +
           QStringLiteral("Computer name: ") + Computernaam + nl +
           QStringLiteral("Network logon: ") + NetwerkGebruiker + nl +
           QStringLiteral("User name: ") + Gebruikersnaam + nl +
           QStringLiteral("Company: ") + Bedrijfsnaam + nl +
           QStringLiteral("User Folder: ") + GebruikersMap + nl +
           QStringLiteral("User Docs:") + MapDocumenten + nl +
           QStringLiteral("User Pictures:") + MapAfbeeldingen + nl +
           QStringLiteral("User Startup menu:") + MapOpstarten + nl +
           QStringLiteral("Application path:") + ToepassingsPad + nl;
}

namespace {
// Empty until setSystemInfoViewer is called; while empty, the message box with systemInfoReport is
// used instead.
std::function<void()> &systemInfoViewer()
{
    static std::function<void()> viewer;
    return viewer;
}
} // namespace

void setSystemInfoViewer(std::function<void()> viewer) { systemInfoViewer() = std::move(viewer); }

// Fills the APIDLL globals, then handles the /sysinfo argument. The network user and company name
// are always cleared, because nothing here provides them.
void VerzamelSysteemInfo(QStringList &opdrachtregel)
{
    using namespace APIDLL;
    Gebruikersnaam = userName();
    Computernaam = QSysInfo::machineHostName();
    NetwerkGebruiker.clear();
    GebruikersMap = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    Bedrijfsnaam.clear();
    // applicationDirPath needs the application object, so without one the path is left empty.
    ToepassingsPad = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    readSpecialFolders();

    // Whole arguments only: a path such as /home/ann/sysinfo/run.csv must reach the parser intact.
    const qsizetype removed = opdrachtregel.removeIf([](const QString &argument) {
        return argument.compare(QStringLiteral("/sysinfo"), Qt::CaseInsensitive) == 0;
    });
    // The report is shown once, however many /sysinfo arguments were removed.
    if (removed > 0 && systemInfoViewer())
        systemInfoViewer()();
    else if (removed > 0)
        DialogProvider::current().messageBox(nullptr, systemInfoReport(), MsgBox::OkOnly,
                                             programTitle());
}

// resultaat is cleared first, so a missing value leaves it empty and gives false. An empty stored
// value gives true.
bool LeesRegisterTekst(const QString &root, const QString &sleutel, const QString &waardeNaam,
                       QString &resultaat)
{
    resultaat.clear();
    if (!Registry::contains(root, sleutel, waardeNaam))
        return false;
    resultaat = Registry::read(root, sleutel, waardeNaam);
    return true;
}

// The order is: the viewer if one is set, then the tool path under the MSINFO key, then the folder
// under the shared tools key. Only when none of these starts is melding shown.
void StartSysteemInfo(const QString &melding)
{
    if (systemInfoViewer()) {
        systemInfoViewer()();
        return;
    }
    QString path;
    if (LeesRegisterTekst(APIDLL::HKEY_LOCAL_MACHINE,
                          QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                          QStringLiteral("PATH"), path)) {
        if (startProgram(path))
            return;
    } else if (LeesRegisterTekst(APIDLL::HKEY_LOCAL_MACHINE,
                                 QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                                 QStringLiteral("MSINFO"), path)) {
        // The second key names a folder; the executable's name is joined to it and must exist
        // before it is started.
        const QString tool = QDir(path).filePath(QStringLiteral("MSINFO32.EXE"));
        if (!path.isEmpty() && QFileInfo::exists(tool) && startProgram(tool))
            return;
    }
    DialogProvider::current().messageBox(nullptr, melding, MsgBox::OkOnly | MsgBox::Exclamation,
                                         programTitle());
}

// Gives <folder>/qlv2-<uid>-<24 hex>.lock. The uid keeps users apart when they share the temporary
// folder.
QString instanceLockPath(const QString &caption)
{
    // Per user, as a search for a window title was; without a runtime folder, the temp folder.
    QString folder;
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // The first 24 hex characters of the title's SHA-1 give a file-safe name of fixed length for
    // any title, empty titles included.
    const QByteArray key =
        QCryptographicHash::hash(caption.toUtf8(), QCryptographicHash::Sha1).toHex().left(24);
    return folder + QStringLiteral("/qlv2-%1-").arg(getuid()) + QString::fromLatin1(key) +
           QStringLiteral(".lock");
}

// Gives true only when another running process holds the lock for this window's title. A null
// window uses the empty title.
bool VorigeInstantieActief(QWidget *venster)
{
    const QString caption = venster ? venster->windowTitle() : QString();
    InstanceLock &held = heldInstanceLock();
    // The lock is already held for this title, so this process is the first copy.
    if (held.lock && held.caption == caption)
        return false;
    // A new title drops the old lock first, so at most one lock is held at a time.
    held.lock.reset();
    held.caption.clear();

    auto lock = std::make_unique<QLockFile>(instanceLockPath(caption));
    // A copy runs for days: its lock must never count as stale by age, only when its
    // process is gone.
    lock->setStaleLockTime(0);
    // tryLock(0) does not wait: either the lock is taken now or another holder is reported.
    if (lock->tryLock(0)) {
        held.lock = std::move(lock);
        held.caption = caption;
        return false;
    }
    // Only a lock held by a running copy counts; a lock that cannot be made at all
    // (unwritable folder) must not keep the user from working.
    return lock->error() == QLockFile::LockFailedError;
}

// Empty when the temporary folder could not be made; ResourceNaarBestand then gives up.
QString resourceFolder()
{
    QTemporaryDir &folder = processFolder();
    return folder.isValid() ? folder.path() : QString();
}

// Gives the path of the copy, or empty when the folder, the resource, the write or the name fails.
QString ResourceNaarBestand(const QString &resource, const QString &bestandsnaam)
{
    const QString folder = resourceFolder();
    if (folder.isEmpty())
        return {};
    QFile in(resource);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = in.readAll();

    // Without a name, a unique file is made and kept after the QTemporaryFile object is gone. It
    // still lies in the process folder and goes when that folder does.
    if (bestandsnaam.isEmpty()) {
        QTemporaryFile file(folder + QStringLiteral("/~resXXXXXX.tmp"));
        file.setAutoRemove(false);
        if (!file.open())
            return {};
        // A short write or failed flush removes the partial file rather than handing it out.
        if (file.write(data) != data.size() || !file.flush()) {
            file.remove();
            return {};
        }
        return file.fileName();
    }

    // Callers name the file as they would in the program folder ("\tmp~.wav"); only the name
    // counts, the folder is always this process's own.
    const qsizetype cut = qMax(bestandsnaam.lastIndexOf('/'), bestandsnaam.lastIndexOf('\\'));
    const QString name = bestandsnaam.mid(cut + 1);
    // A name ending in a separator, ".", or ".." would point at a folder, not a file, and is
    // refused.
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return {};
    const QString path = folder + '/' + name;
    // Replaced whole: a shorter resource never leaves the tail of an older, longer file.
    return SafeFile::replace(path, data) ? path : QString();
}

// QStandardPaths builds the per-application folders from these names, so set them before any
// location is asked for.
void setProgramNames()
{
    QCoreApplication::setApplicationName(QStringLiteral("QLV-2"));
    QCoreApplication::setOrganizationName(QStringLiteral("Marquel"));
    // No display name: the platform would append it to every window title, and the main
    // window's title already begins with the product's name.
}
