/*
 * Runs one serial line per SerialPort object over a QSerialPort, and keeps the table that maps
 * port numbers to devices. The settings text is checked when it is set and parsed again at open.
 * Open first binds any newly plugged adapters, then resolves the number through
 * SerialPortTable::devicePath, opens the device, applies the line settings and the stored DTR and
 * RTS levels, and emits opened(). Read and resource errors close the port and emit lost(). The
 * table lives in the Ports section of one registry application, whose name is held in a
 * process-wide static that every port and table call shares.
 */
#include "platform/serialport.h"

#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSettings>
#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Line settings in the form QSerialPort takes them; the defaults are those of "9600,N,8,1".
struct LineSettings {
    qint32 baud = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// Fills out part by part as each part checks, so a false return can leave it partly overwritten;
// callers pass a local. For example " 19200, e ,7,1.5" gives 19200 baud, even parity, 7 data bits
// and one and a half stop bits, while "9600,N,9,1" and "0,N,8,1" are refused.
bool parseSettings(const QString &text, LineSettings &out)
{
    const QStringList parts = text.split(',');
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int baud = parts[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0)
        return false;
    out.baud = baud;
    const QString p = parts[1].trimmed().toUpper();
    if (p == "N")
        out.parity = QSerialPort::NoParity;
    else if (p == "E")
        out.parity = QSerialPort::EvenParity;
    else if (p == "O")
        out.parity = QSerialPort::OddParity;
    else if (p == "M")
        out.parity = QSerialPort::MarkParity;
    else if (p == "S")
        out.parity = QSerialPort::SpaceParity;
    else
        return false;
    const int bits = parts[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        return false;
    out.dataBits = QSerialPort::DataBits(bits);
    const QString s = parts[3].trimmed();
    if (s == "1")
        out.stopBits = QSerialPort::OneStop;
    else if (s == "1.5")
        out.stopBits = QSerialPort::OneAndHalfStop;
    else if (s == "2")
        out.stopBits = QSerialPort::TwoStop;
    else
        return false;
    return true;
}

const QString portsSection = QStringLiteral("Ports");

QString key(int number) { return QStringLiteral("COM%1").arg(number); }

// Every bound number with its device, read in one pass over the registry file.
QMap<int, QString> bindings()
{
    QMap<int, QString> out;
    QSettings settings(Registry::filePath(SerialPortTable::registryApplication()),
                       QSettings::IniFormat);
    // The file may hold the section under more than one letter case; every spelling is read, and a
    // number found again in a later group replaces the earlier device.
    for (const QString &group : settings.childGroups()) {
        if (group.compare(portsSection, Qt::CaseInsensitive) != 0)
            continue;
        settings.beginGroup(group);
        for (const QString &k : settings.childKeys()) {
            if (!k.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
                continue;
            bool ok = false;
            // "com7" gives 7; a non-numeric suffix, a number outside 1..255 or a blank value drops
            // the key.
            const int n = k.mid(3).toInt(&ok);
            const QString v = settings.value(k).toString().trimmed();
            if (ok && n >= 1 && n <= 255 && !v.isEmpty())
                out.insert(n, v);
        }
        settings.endGroup();
    }
    return out;
}

bool isAdapterName(const QString &deviceName)
{
    static const QRegularExpression re(QStringLiteral("^tty(USB|ACM)\\d+$"));
    return re.match(deviceName).hasMatch();
}

} // namespace

SerialPort::SerialPort(QObject *parent) : QObject(parent), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { onError(int(e)); });
    connect(m_port, &QSerialPort::readyRead, this, &SerialPort::readyRead);
}

SerialPort::~SerialPort() = default;

void SerialPort::setPortNumber(int number) { m_number = number; }

bool SerialPort::setSettings(const QString &text)
{
    LineSettings s;
    if (!parseSettings(text, s))
        return false;
    m_settings = text.trimmed();
    // One and a half stop bits count as two.
    const int stop = s.stopBits == QSerialPort::OneStop ? 1 : 2;
    // For "9600,N,8,1" this is 1 + 8 + 0 + 1 = 10 bits, and 10 × 1e9 / 9600 = 1041666 ns after
    // integer division; "9600,E,7,1.5" is 1 + 7 + 1 + 2 = 11 bits.
    const int bits = 1 + int(s.dataBits) + (s.parity == QSerialPort::NoParity ? 0 : 1) + stop;
    m_characterNs = qint64(bits) * 1'000'000'000LL / s.baud;
    // An open port takes the new settings at once; a closed one gets them from m_settings at its
    // next open.
    if (m_port->isOpen()) {
        m_port->setBaudRate(s.baud);
        m_port->setParity(s.parity);
        m_port->setDataBits(s.dataBits);
        m_port->setStopBits(s.stopBits);
    }
    return true;
}

QString SerialPort::devicePath() const
{
    return m_port->isOpen() ? m_port->portName() : SerialPortTable::devicePath(m_number);
}

bool SerialPort::open()
{
    if (m_port->isOpen())
        return true;
    m_error.clear();
    if (m_number < 1 || m_number > 255) {
        m_error = tr("No such port");
        return false;
    }
    LineSettings s;
    // The result can be ignored because m_settings only ever holds text that parsed.
    parseSettings(m_settings, s);
    // Binding first gives an adapter plugged in since the last open its number before the number
    // is looked up.
    SerialPortTable::bindAdapters();
    // A path starting with "/" is used as it is.
    m_port->setPortName(SerialPortTable::devicePath(m_number));
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_error = m_port->errorString();
        // The reason is kept in m_error before the port's error is cleared.
        m_port->clearError();
        return false;
    }
    // The chain stops at the first setter that fails; if that failure is an
    // UnsupportedOperationError, as a pseudo-terminal gives, the port stays open.
    bool ok = m_port->setBaudRate(s.baud) && m_port->setParity(s.parity) &&
              m_port->setDataBits(s.dataBits) && m_port->setStopBits(s.stopBits) &&
              m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok && m_port->error() != QSerialPort::UnsupportedOperationError) {
        m_error = m_port->errorString();
        m_port->close();
        m_port->clearError();
        return false;
    }
    m_port->clearError();
    applyLines();
    emit opened();
    return true;
}

void SerialPort::close()
{
    if (m_port->isOpen())
        m_port->close();
}

bool SerialPort::isOpen() const { return m_port->isOpen(); }

// Sends the stored levels, and open calls it, so levels chosen while the port was closed take
// effect there.
void SerialPort::applyLines()
{
    if (!m_port->isOpen())
        return;
    m_port->setDataTerminalReady(m_dtr);
    m_port->setRequestToSend(m_rts);
    // A pseudo-terminal has no modem lines; the port stays usable.
    if (m_port->error() == QSerialPort::UnsupportedOperationError)
        m_port->clearError();
}

void SerialPort::setDtr(bool on)
{
    if (on == m_dtr && m_port->isOpen())
        return;
    m_dtr = on;
    applyLines();
}

void SerialPort::setRts(bool on)
{
    if (on == m_rts && m_port->isOpen())
        return;
    m_rts = on;
    applyLines();
}

qint64 SerialPort::inBufferCount() const { return m_port->isOpen() ? m_port->bytesAvailable() : 0; }
qint64 SerialPort::outBufferCount() const { return m_port->isOpen() ? m_port->bytesToWrite() : 0; }

qint64 SerialPort::unreadInSystem() const
{
    int n = 0;
    // FIONREAD asks the driver how many bytes wait in the system buffer. A closed port, a missing
    // handle or a failing call gives 0.
    if (!m_port->isOpen() || m_port->handle() < 0 || ::ioctl(m_port->handle(), FIONREAD, &n) != 0)
        return 0;
    return n;
}

void SerialPort::clearInput()
{
    if (m_port->isOpen())
        m_port->clear(QSerialPort::Input);
}

void SerialPort::clearOutput()
{
    if (m_port->isOpen())
        m_port->clear(QSerialPort::Output);
}

QByteArray SerialPort::readAll() { return m_port->isOpen() ? m_port->readAll() : QByteArray(); }

bool SerialPort::write(const QByteArray &bytes)
{
    if (!m_port->isOpen())
        return false;
    // With nothing queued before them the bytes go to the device at once. Queued, they would
    // wait for the event loop to report the line writable, and switching that report on and
    // off again costs the loop two more turns for every frame. What the device does not take
    // now is queued behind them as usual.
    qint64 written = 0;
    // The :: reaches the system write rather than this member. An interrupted call is retried; any
    // other failure leaves written at 0 and sends every byte to the queue.
    if (m_port->bytesToWrite() == 0 && m_port->handle() >= 0) {
        ssize_t n;
        do
            n = ::write(m_port->handle(), bytes.constData(), size_t(bytes.size()));
        while (n < 0 && errno == EINTR);
        if (n > 0)
            written = n;
    }
    // For example, if the device takes 60 of 100 bytes, the other 40 go to the queue, and true
    // means the queue took all 40. An empty array returns true.
    if (written == bytes.size())
        return true;
    const qint64 rest = bytes.size() - written;
    return m_port->write(bytes.constData() + written, rest) == rest;
}

void SerialPort::flush()
{
    if (m_port->isOpen())
        m_port->flush();
}

void SerialPort::onError(int error)
{
    // Close and lost() happen only while the port is open, so repeated reports after that signal
    // nothing; m_error still takes the newest text.
    switch (QSerialPort::SerialPortError(error)) {
    case QSerialPort::ResourceError:
    // A hung-up pseudo-terminal and an unplugged adapter report failed reads, over and over.
    case QSerialPort::ReadError:
        m_error = m_port->errorString();
        if (m_port->isOpen()) {
            m_port->close();
            m_port->clearError();
            emit lost();
        }
        break;
    case QSerialPort::UnsupportedOperationError:
        m_port->clearError();
        break;
    default:
        break;
    }
}

namespace SerialPortTable {

namespace {
QString &applicationName()
{
    // A function-local static is built on its first use. Every caller in the process shares this
    // one name.
    static QString name = QStringLiteral("QLV2-PORTS");
    return name;
}
} // namespace

QString registryApplication() { return applicationName(); }
void setRegistryApplication(const QString &application) { applicationName() = application; }

QString devicePath(int number)
{
    // Registry keys ignore letter case. A blank entry counts as none, so number 1 then gives
    // /dev/ttyS0 and number 4 gives /dev/ttyS3.
    const QString bound = Registry::read(registryApplication(), portsSection, key(number));
    if (!bound.trimmed().isEmpty())
        return bound.trimmed();
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

void bind(int number, const QString &path)
{
    Registry::write(registryApplication(), portsSection, key(number), path);
}

void unbind(int number) { Registry::remove(registryApplication(), portsSection, key(number)); }

int numberOf(const QString &path)
{
    // The path must equal a trimmed stored value exactly. The map runs in increasing order, so a
    // path bound twice gives its lowest number. Unbound default ttyS devices give 0.
    const QMap<int, QString> table = bindings();
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (it.value() == path)
            return it.key();
    return 0;
}

QList<int> bindAdapters(const QString &byIdFolder, const QSet<int> &hardwareNumbers)
{
    QList<int> given;
    const QDir dir(byIdFolder);
    // Sorting by name hands new adapters increasing free numbers in name order. An empty or
    // missing folder returns before the table is read.
    const QFileInfoList links = dir.entryInfoList(QDir::System | QDir::Files, QDir::Name);
    if (links.isEmpty())
        return given;
    // A number is taken when it is a real on-board port or already bound. A link is already bound
    // only when its absolute path is a stored value.
    QSet<int> taken = hardwareNumbers;
    QSet<QString> boundPaths;
    const QMap<int, QString> table = bindings();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        taken.insert(it.key());
        boundPaths.insert(it.value());
    }
    for (const QFileInfo &link : links) {
        const QString target = QFileInfo(link.symLinkTarget()).fileName();
        if (!isAdapterName(target) || boundPaths.contains(link.absoluteFilePath()))
            continue;
        // This is the lowest free number. With hardware {1, 2} and COM3 bound, the first new
        // adapter gets 4 and the next gets 5. Once 1 to 255 are all taken, the rest stay unbound.
        int n = 1;
        while (n <= 255 && taken.contains(n))
            ++n;
        if (n > 255)
            break;
        bind(n, link.absoluteFilePath());
        taken.insert(n);
        given.append(n);
    }
    return given;
}

QList<int> bindAdapters()
{
    QSet<int> hardware;
    static const QRegularExpression ttyS(QStringLiteral("^/dev/ttyS(\\d+)$"));
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        // A reported /dev/ttyS(k) marks number k + 1 as hardware, matching the default devicePath
        // gives: /dev/ttyS0 is number 1.
        const auto m = ttyS.match(info.systemLocation());
        if (m.hasMatch())
            hardware.insert(m.captured(1).toInt() + 1);
    }
    return bindAdapters(QStringLiteral("/dev/serial/by-id"), hardware);
}

QList<int> presentNumbers()
{
    // Binding first makes newly plugged adapters appear. Each number is tested at its bound path,
    // or else at its default ttyS path; QFileInfo::exists follows links, so a by-id link whose
    // adapter is gone is not counted.
    bindAdapters();
    const QMap<int, QString> table = bindings();
    QList<int> numbers;
    for (int n = 1; n <= 255; ++n) {
        const QString path = table.value(n, QStringLiteral("/dev/ttyS%1").arg(n - 1));
        if (QFileInfo::exists(path))
            numbers.append(n);
    }
    return numbers;
}

} // namespace SerialPortTable
