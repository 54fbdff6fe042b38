/*
 * Tests the terminal window that echoes line traffic. Each test gets a fresh frmTerminal tied to
 * the shared instrument connection. It then either polls a simulated controller through SimLine or
 * feeds bytes straight into ToevoegenBytes or ToevoegenTextBox. It checks the plain text (Tekst),
 * the colour and font of each run of the document, the clipboard, the shared Show-code flags and
 * the bound on kept lines. The font and colour settings are set in init before the window is built
 * and loaded, so every test starts from the same settings.
 */
#include "core/shared.h"
#include "core/slots.h"
#include "instruments/connection.h"
#include "instruments/decoders.h"
#include "instruments/protocol.h"
#include "instruments/terminal.h"
#include "instruments/transport.h"
#include "simline.h"
#include "testkit/testhome.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QtTest>

using namespace Hoofdmodule;

namespace {
// One poll of the slot counts only when pollOnce reports a counted reading; any other result, such
// as a cut-short exchange, gives false.
bool poll(int slot) { return pollOnce(slot) == ReadResult::Counted; }

// The colour of every character of the text that matches, as runs of the document.
QList<QColor> coloursOf(const frmTerminal &t, const QString &piece)
{
    QList<QColor> colours;
    const QTextDocument *doc = t.TxtLineInput()->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // The match is made per fragment, and a fragment is one run of uniform format. A piece
            // that straddles two runs is found in neither, so the list can be empty even when
            // Tekst() contains the piece.
            if (f.text().contains(piece))
                colours << f.charFormat().foreground().color();
        }
    return colours;
}
} // namespace

// The terminal window over a live line: what is sent shows magenta, what comes back black,
// each converted once; closing it stops the echo, and its text stays bounded.
class TestTerminal : public QObject {
    Q_OBJECT
    TestHome home;
    // Held by pointer so cleanup can destroy the window and init can build a new one for every
    // test.
    std::unique_ptr<frmTerminal> terminal;

private slots:
    void init()
    {
        TerminalLettertype = QStringLiteral("Courier New");
        // 0xFF00FF is full red plus full blue, the magenta the sent text is compared against; 0
        // makes received text black.
        TerminalKleurZenden = 0xFF00FF;
        TerminalKleurOntvangen = 0;
        terminal = std::make_unique<frmTerminal>();
        // Tied to the shared connection that the polls below go through, which is how live traffic
        // reaches this window.
        terminal->VolgVerbinding(InstrumentConnection::current());
        terminal->Form_Load();
    }
    void cleanup() { terminal.reset(); }

    void liveTrafficInColour()
    {
        SimLine s(27);
        QVERIFY(s.open());
        Sim::Controller &c = s.sim.add("T5781", 3, 4);
        // The unit arrives as the raw byte 0xF8 followed by 'C', and the terminal must show it as
        // °C.
        c.channel[3] = {"21.5", "\xf8" "C", false, {}};
        configureSlot(1, "T5781", 3, 4);
        QVERIFY(poll(1));

        // The checksum byte is not shown.
        const QString text = terminal->Tekst();
        // The controller's address 3 shows as "#003", followed by the sent command; its CR LF ends
        // up as a single newline.
        QVERIFY2(text.startsWith(QStringLiteral("#003\t>?\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("21.5")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("°C")), qPrintable(text));
        QVERIFY(!text.contains(QChar(0)));
        QVERIFY(!text.contains(QLatin1String("Ohm")));
        // A CR LF pair leaves only '\n' in the text.
        QVERIFY(!text.contains(QLatin1Char('\r')));
        // Exactly one run holds ">?", so the outgoing frame is a single magenta run.
        QCOMPARE(coloursOf(*terminal, QStringLiteral(">?")), QList<QColor>{QColor(Qt::magenta)});
        // Received text may be spread over several runs, so every one of them must be black.
        for (const QColor &colour : coloursOf(*terminal, QStringLiteral("21.5")))
            QCOMPARE(colour, QColor(Qt::black));
        // Without this check, the loop above would also pass when no run holds the value at all.
        QVERIFY(!coloursOf(*terminal, QStringLiteral("21.5")).isEmpty());
    }

    // Bytes are converted once: a converted character is not mapped a second time.
    void bytesConvertedOnce_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("degrees") << QByteArray("19.9\xf8" "C") << QStringLiteral("19.9°C");
        QTest::newRow("e circumflex") << QByteArray("\x88t\x88") << QStringLiteral("êtê");
        QTest::newRow("micro") << QByteArray("\xe6S") << QStringLiteral("µS");
        // The explicit length 4 keeps the NUL, which a plain literal would end at. The NUL is
        // dropped, while BEL (0x07) is kept as '\a'.
        QTest::newRow("NUL dropped") << QByteArray("N\x07\x00x", 4) << QStringLiteral("N\ax");
        // The row ends in CR, and the test then sends "\nb" in a second call to check a CR LF
        // split over two reads.
        QTest::newRow("CR LF split") << QByteArray("a\r") << QStringLiteral("a\n");
    }
    void bytesConvertedOnce()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        // Colour 0 is black, the received colour set in init.
        terminal->ToevoegenBytes(bytes, 0);
        if (bytes.endsWith('\r')) // the LF of a CR LF split over two reads adds no line
            terminal->ToevoegenBytes("\nb", 0);
        // For the CR row the expectation is "a\n" plus "b" = "a\nb": the LF that completes the
        // pair adds no second line.
        QCOMPARE(terminal->Tekst(), bytes.endsWith('\r') ? shown + QStringLiteral("b") : shown);
    }

    void fontFallsBackToMonospace_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("family"); // empty: the system's fixed-pitch font
        // Read at data time, so the rows compare against whatever fixed-pitch family this machine
        // resolves.
        const QString mono = SysteemVasteBreedte();
        QTest::newRow("missing") << QStringLiteral("No Such Font 123") << mono;
        QTest::newRow("empty") << QString() << mono;
        // An installed family is kept as named, even a proportional one; the fallback happens only
        // for a missing or empty name.
        QTest::newRow("installed mono") << QStringLiteral("DejaVu Sans Mono")
                                        << QStringLiteral("DejaVu Sans Mono");
        QTest::newRow("installed proportional") << QStringLiteral("DejaVu Sans")
                                                << QStringLiteral("DejaVu Sans");
    }
    void fontFallsBackToMonospace()
    {
        QFETCH(QString, requested);
        QFETCH(QString, family);
        QCOMPARE(TerminalFamilie(requested), family);
    }

    // The default "Courier New" ends in a fixed-pitch font whether it is installed or not.
    void defaultFontIsFixedPitch()
    {
        QVERIFY(VasteBreedte(terminal->TxtLineInput()->font()));
        terminal->ToevoegenTextBox(QStringLiteral("x"), 0);
        const QTextBlock b = terminal->TxtLineInput()->document()->firstBlock();
        // What shows: the run's own format over the window's font.
        QFont runFont =
            b.begin().fragment().charFormat().font().resolve(terminal->TxtLineInput()->font());
        // A run's own character format could set a different family, so its format is resolved
        // over the window's font before the check.
        QVERIFY(VasteBreedte(runFont));
    }

    // A font chosen for the window (family, style and size) applies to the text already shown
    // and to the text that comes.
    void chosenFontAppliesToAllText()
    {
        QPlainTextEdit *text = terminal->TxtLineInput();
        terminal->ToevoegenTextBox(QStringLiteral("before\n"), 0);
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPointSize(15);
        chosen.setBold(true);
        chosen.setItalic(true);
        // The font is set after "before" is already shown, so the old text must follow the
        // window's font as well.
        text->setFont(chosen);
        // Appended in magenta, to check that a coloured run does not carry a font of its own.
        terminal->ToevoegenTextBox(QStringLiteral("after\n"), 0xFF00FF);
        int runs = 0;
        for (QTextBlock b = text->document()->firstBlock(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QFont shown = it.fragment().charFormat().font().resolve(text->font());
                // Both sides go through QFontInfo, so a family the system substitutes compares
                // equal whether or not DejaVu Serif is installed.
                QCOMPARE(QFontInfo(shown).family(), QFontInfo(chosen).family());
                QVERIFY(shown.bold());
                QVERIFY(shown.italic());
                QCOMPARE(shown.pointSize(), 15);
                ++runs;
            }
        // Both the "before" and "after" runs were checked, so the loop did not pass without
        // running.
        QVERIFY(runs >= 2);
    }

    void closedTakesNothingAndReopensEmpty()
    {
        terminal->ToevoegenBytes("before\r\n", 0);
        QVERIFY(!terminal->Tekst().isEmpty());
        QVERIFY(!terminal->close()); // the user's close only hides
        // Hiding the window also clears its menu check and its text.
        QVERIFY(!terminal->MenuAangevinkt());
        QVERIFY(terminal->Tekst().isEmpty());

        SimLine s(27);
        QVERIFY(s.open());
        s.sim.add("T542", 12, 1);
        configureSlot(1, "T542", 12, 1);
        QVERIFY(poll(1));
        // A poll made while the window is hidden adds nothing to it.
        QVERIFY(terminal->Tekst().isEmpty());

        QSignalSpy checks(terminal.get(), &frmTerminal::menuAangevinkt);
        // Reopening from the menu emits menuAangevinkt once and starts with empty text; only the
        // next poll fills it.
        terminal->mnuExtraTerminal_Click();
        QCOMPARE(checks.size(), 1);
        QVERIFY(terminal->MenuAangevinkt());
        QVERIFY(terminal->Tekst().isEmpty());
        QVERIFY(poll(1));
        // The T542 at address 12 shows as "#012".
        QVERIFY(terminal->Tekst().contains(QStringLiteral("#012")));
    }

    void checkBoxesSetFlags_data()
    {
        QTest::addColumn<bool>("outgoing");
        QTest::addColumn<bool>("incoming");
        QTest::newRow("both") << true << true;
        QTest::newRow("sent only") << true << false;
        QTest::newRow("received only") << false << true;
        QTest::newRow("none") << false << false;
    }
    void checkBoxesSetFlags()
    {
        QFETCH(bool, outgoing);
        QFETCH(bool, incoming);
        QVERIFY(ToonCodeZenden && ToonCodeOntvangen); // every load switches both on
        // Both boxes are first clicked off from the known on state, then clicked on again as the
        // row asks, so each flag follows its box.
        terminal->CheckOutgoing()->click();
        terminal->CheckIncoming()->click();
        if (outgoing)
            terminal->CheckOutgoing()->click();
        if (incoming)
            terminal->CheckIncoming()->click();
        QCOMPARE(ToonCodeZenden, outgoing);
        QCOMPARE(ToonCodeOntvangen, incoming);
        // Switching to hexadecimal must leave the send flag as it was.
        terminal->CheckHexadecimaal()->click();
        QCOMPARE(ToonCodeZenden, outgoing);

        SimLine s(27);
        QVERIFY(s.open());
        s.sim.add("T542", 12, 1);
        configureSlot(1, "T542", 12, 1);
        QVERIFY(poll(1));
        // ">?" appears only in the sent frame and "<?" only in the reply, so each shows exactly
        // when its flag is on.
        QCOMPARE(terminal->Tekst().contains(QStringLiteral(">?")), outgoing);
        QCOMPARE(terminal->Tekst().contains(QStringLiteral("<?")), incoming);
    }

    void copyTakesWholeText()
    {
        for (int i = 0; i < 50; ++i)
            terminal->ToevoegenBytes(QByteArray("line ") + QByteArray::number(i) + "\r\n", 0);
        terminal->TxtLineInput()->moveCursor(QTextCursor::Start);
        // Only the first line is selected; CopyTerminal must ignore the selection and copy the
        // whole text.
        terminal->TxtLineInput()->moveCursor(QTextCursor::Down, QTextCursor::KeepAnchor);
        terminal->CopyTerminal();
        QCOMPARE(QGuiApplication::clipboard()->text(), terminal->Tekst());
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("line 0\n")));
        QVERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("line 49\n")));
    }

    void keepsNewestLines()
    {
        // The total goes three trim blocks and 17 lines past the limit, so trimming runs several
        // times and ends between multiples of TrimBlok.
        const int total = frmTerminal::MaxRegels + frmTerminal::TrimBlok * 3 + 17;
        for (int i = 0; i < total; ++i)
            terminal->ToevoegenBytes(QByteArray::number(i) + "\r\n", 0);
        const QTextDocument *doc = terminal->TxtLineInput()->document();
        const int lines = doc->blockCount() - 1; // the last block is the empty one after CR LF
        QVERIFY2(lines >= frmTerminal::MaxRegels, qPrintable(QString::number(lines)));
        // Lines are removed a block at a time, so the count may lie anywhere from MaxRegels up to
        // MaxRegels plus TrimBlok.
        QVERIFY2(lines <= frmTerminal::MaxRegels + frmTerminal::TrimBlok,
                 qPrintable(QString::number(lines)));
        // Only the oldest lines go, in order: with 1000 lines kept out of total, the first line
        // reads total − 1000.
        QCOMPARE(doc->firstBlock().text(), QString::number(total - lines));
        QCOMPARE(doc->lastBlock().previous().text(), QString::number(total - 1));
    }

    void picture()
    {
        SimLine s(27);
        QVERIFY(s.open());
        Sim::Controller &c = s.sim.add("T5781", 3, 4);
        c.channel[3] = {"19.9", "\xf8" "C", false, {}};
        configureSlot(1, "T5781", 3, 4);
        terminal->resize(520, 260);
        terminal->show();
        // Three polls fill the window with several exchanges before it is grabbed.
        for (int i = 0; i < 3; ++i)
            QVERIFY(poll(1));
        const QString path = pictureFolder() + QStringLiteral("/terminal.png");
        QVERIFY(terminal->grab().save(path));
    }
};

// Full application main, since the window and the clipboard need a GUI application.
QTEST_MAIN(TestTerminal)
#include "tst_terminal.moc"
