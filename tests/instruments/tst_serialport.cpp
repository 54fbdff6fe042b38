/*
 * Tests the serial port class and the table that maps port numbers to device paths. The tests
 * cover parsing of settings text, default and bound device names, numbering of USB adapters by
 * their by-id links, open failures, writes reaching a pseudo-terminal, and a second open of a line
 * already held. init and cleanup unbind every number these tests use, under this program's own
 * registry application, so bindings from one test never carry into the next. A pseudo-terminal or
 * a temporary directory of files and links plays the devices, so no hardware is needed.
 */
#include "platform/registry.h"
#include "platform/serialport.h"
#include "simline.h"
#include "testkit/testhome.h"

#include <QtTest>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
// Everything the far end of the line has received so far.
QByteArray readAvailable(int fd)
{
    // The far end is set non-blocking before this is called, so read returns -1 once the line is
    // drained and the loop ends instead of waiting.
    QByteArray got;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        got.append(buffer, n);
    return got;
}
} // namespace

class TestSerialPort : public QObject {
    Q_OBJECT
    TestHome home;
private slots:
    // Other test programs bind their own numbers meanwhile; these are this program's.
    void init()
    {
        SerialPortTable::setRegistryApplication(QStringLiteral("QLV2-PORTS-serialport"));
        // These are exactly the numbers bound by the tests below.
        for (int n : {1, 2, 3, 4, 5, 6, 12, 25, 200})
            SerialPortTable::unbind(n);
    }
    void cleanup() { init(); }

    void settingsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("9600,N,8,1") << "9600,N,8,1" << true;
        QTest::newRow("19200,E,7,2") << "19200,E,7,2" << true;
        QTest::newRow("lower-case parity, 1.5 stop bits") << "4800,o,5,1.5" << true;
        QTest::newRow("unknown parity") << "9600,X,8,1" << false;
        QTest::newRow("9 data bits") << "9600,N,9,1" << false;
        QTest::newRow("no baud rate") << ",N,8,1" << false;
        QTest::newRow("three parts") << "9600,N,8" << false;
    }
    void settingsText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        SerialPort port;
        QCOMPARE(port.setSettings(text), valid);
        // A rejected text leaves the port's settings unchanged, so a fresh port still reports the
        // default: "9600,N,8" fails and settings() stays "9600,N,8,1".
        QCOMPARE(port.settings(), valid ? text : QStringLiteral("9600,N,8,1"));
    }

    void numbersMapToDevices()
    {
        // An unbound number n names /dev/ttyS(n-1): 1 gives ttyS0 and 12 gives ttyS11.
        QCOMPARE(SerialPortTable::devicePath(1), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(SerialPortTable::devicePath(12), QStringLiteral("/dev/ttyS11"));
        SerialPortTable::bind(12, "/dev/pts/77");
        QCOMPARE(SerialPortTable::devicePath(12), QStringLiteral("/dev/pts/77"));
        QCOMPARE(SerialPortTable::numberOf("/dev/pts/77"), 12);
        SerialPortTable::unbind(12);
        QCOMPARE(SerialPortTable::devicePath(12), QStringLiteral("/dev/ttyS11"));
        // numberOf answers 0 for a path no number is bound to.
        QCOMPARE(SerialPortTable::numberOf("/dev/pts/77"), 0);
    }

    // Adapters take the lowest numbers that are neither bound nor a real on-board port, by
    // their lasting name, and keep them when unplugged and plugged in again.
    void adaptersKeepTheirNumbers()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString dev = dir.filePath("dev"), byId = dir.filePath("by-id");
        QVERIFY(QDir().mkpath(dev) && QDir().mkpath(byId));
        for (const char *name : {"ttyUSB0", "ttyACM1", "ttyS9"}) {
            QFile f(dev + '/' + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::link(dev + "/ttyUSB0", byId + "/usb-Maker_A-if00-port0"));
        QVERIFY(QFile::link(dev + "/ttyACM1", byId + "/usb-Maker_B-if00"));
        QVERIFY(QFile::link(dev + "/ttyS9", byId + "/pci-serial"));
        SerialPortTable::bind(2, "/dev/ttyS5");

        // Number 1 is passed as an on-board port and 2 is bound, so the two USB links get 3 and 4
        // and the pci link gets none. The list holds only the numbers handed out by this call.
        const QList<int> given = SerialPortTable::bindAdapters(byId, {1});
        QCOMPARE(given, (QList<int>{3, 4}));
        QCOMPARE(SerialPortTable::devicePath(3), byId + "/usb-Maker_A-if00-port0");
        QCOMPARE(SerialPortTable::devicePath(4), byId + "/usb-Maker_B-if00");
        QCOMPARE(SerialPortTable::devicePath(2), QStringLiteral("/dev/ttyS5"));

        // Unplugged: the number stays reserved; plugged in again: the same number.
        QVERIFY(QFile::remove(byId + "/usb-Maker_A-if00-port0"));
        // Nothing is handed out, and number 3 is not given away while its link is missing.
        QVERIFY(SerialPortTable::bindAdapters(byId, {1}).isEmpty());
        QVERIFY(QFile::link(dev + "/ttyUSB0", byId + "/usb-Maker_A-if00-port0"));
        QVERIFY(SerialPortTable::bindAdapters(byId, {1}).isEmpty());
        QCOMPARE(SerialPortTable::numberOf(byId + "/usb-Maker_A-if00-port0"), 3);

        // A new adapter gets the next free number.
        QVERIFY(QFile::link(dev + "/ttyUSB0", byId + "/usb-Maker_C-if00-port0"));
        // The new adapter gets 5 because 3 and 4 stay reserved for the earlier adapters.
        QCOMPARE(SerialPortTable::bindAdapters(byId, {1}), QList<int>{5});
    }

    void openFailureIsReported()
    {
        // A path that cannot exist makes open() fail, which must leave the port closed with an
        // error text set.
        SerialPortTable::bind(200, "/nonexistent/tty");
        SerialPort port;
        port.setPortNumber(200);
        QVERIFY(!port.open());
        QVERIFY(!port.isOpen());
        QVERIFY(!port.errorText().isEmpty());
    }

    // Bytes go to the line when written, without waiting for the event loop; what the line
    // cannot take at once follows, in order, as it drains.
    void writtenBytesReachTheLine_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("a frame") << 9;
        // This is more than the pseudo-terminal buffers at once, so part of the data must wait in
        // the port until the far end reads.
        QTest::newRow("more than the line holds") << 300000;
    }
    void writtenBytesReachTheLine()
    {
        QFETCH(int, size);
        int far = -1, near = -1;
        QCOMPARE(openpty(&far, &near, nullptr, nullptr, nullptr), 0);
        termios t{};
        tcgetattr(far, &t);
        cfmakeraw(&t);
        tcsetattr(far, TCSANOW, &t);
        // Non-blocking on the far end lets readAvailable return with whatever has arrived.
        fcntl(far, F_SETFL, fcntl(far, F_GETFL) | O_NONBLOCK);
        SerialPortTable::bind(6, QString::fromLocal8Bit(ttyname(near)));
        SerialPort port;
        port.setPortNumber(6);
        QVERIFY(port.setSettings(QStringLiteral("38400,N,8,1")));
        QVERIFY(port.open());
        QByteArray sent;
        for (int i = 0; i < size; ++i)
            sent += char('0' + i % 43);
        const qsizetype third = sent.size() / 3;
        QVERIFY(port.write(sent.left(third)));
        QVERIFY(port.write(sent.mid(third, third)));
        QVERIFY(port.write(sent.mid(2 * third)));
        QByteArray got = readAvailable(far);
        // Only the small frame must be complete before the event loop runs; the large one has
        // arrived only in part.
        if (size < 100)
            QCOMPARE(got, sent);
        port.flush();
        QDeadlineTimer deadline(10000);
        while (got.size() < sent.size() && !deadline.hasExpired()) {
            // Turning the event loop lets the port write what it still holds as the far end
            // drains, for up to ten seconds.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            got += readAvailable(far);
        }
        // Sizes are compared first so that a shortfall shows as counts rather than a huge byte
        // dump.
        QCOMPARE(got.size(), sent.size());
        QVERIFY(got == sent);
        port.close();
        ::close(near);
        ::close(far);
    }

    void secondOpenFails()
    {
        SimLine s(25);
        QVERIFY(s.open());
        SerialPort port;
        port.setPortNumber(25);
        // The line is already held by the program's connection: a second open fails.
        QVERIFY(!port.open());
    }
};

QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
