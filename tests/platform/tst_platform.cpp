/*
 * Exercises the platform layer with Qt Test: a per-application key store, the Windows-1252 codec
 * and the file text built on it, locale-aware date and time text, the event pump with its
 * replaceable clock, and the message, font and file dialogs in both real and scripted form. Most
 * tests pair a _data slot that builds rows with a slot that fetches them. Several tests change
 * process-wide state: the installed clock, the pump's ending flag and the default locale.
 * cleanup() puts all three back after every test so no test depends on the one before it. The
 * store's file for the test's application name is deleted before and after the whole run.
 */
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/datetimetext.h"
#include "platform/dialogs.h"
#include "platform/pump.h"
#include "platform/registry.h"
#include "testkit/testhome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFontComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

class TestPlatform : public QObject {
    Q_OBJECT
    TestHome home;
    // Application name that selects the store every registry test writes to; its file is deleted
    // at both ends of the run.
    const QString app = QStringLiteral("tst_platform");

private slots:
    void initTestCase()
    {
        // Start without a stored file so values from an earlier run cannot satisfy the contains()
        // checks.
        QFile::remove(Registry::filePath(app));
    }
    void cleanupTestCase() { QFile::remove(Registry::filePath(app)); }
    void cleanup()
    {
        // Drops any ManualClock a test installed; those clocks live on the test's stack and no
        // longer exist once the test returns.
        Clock::install(nullptr);
        // Tests that set the ending flag would otherwise make every later wait return at once.
        Pump::setEnding(false);
        // dateTime() changes the default locale; resetting it keeps format() without a locale
        // independent of test order.
        QLocale::setDefault(QLocale::c());
    }

    // ---- registry stand-in ----

    void registry_data()
    {
        // Each row writes under one spelling of section and key and reads under another that
        // differs only in letter case; values include blanks, '=' and the empty string, and one
        // section holds a backslash.
        QTest::addColumn<QString>("writeSection");
        QTest::addColumn<QString>("writeKey");
        QTest::addColumn<QString>("readSection");
        QTest::addColumn<QString>("readKey");
        QTest::addColumn<QString>("value");
        QTest::newRow("same case") << "Settings" << "LastFile" << "Settings" << "LastFile" << "/a/b.csv";
        QTest::newRow("section case") << "Messagewindow" << "Top" << "MESSAGEWINDOW" << "Top" << "1200";
        QTest::newRow("key case") << "Recent Files" << "RecentFile1" << "Recent Files" << "recentfile1" << "x";
        QTest::newRow("both, with blanks and =") << "Graph 1" << "Title" << "graph 1" << "TITLE" << " a = b ";
        QTest::newRow("empty value") << "Terminal" << "Fontname" << "terminal" << "fontname" << "";
        QTest::newRow("backslash path") << "SOFTWARE\\Tools" << "PATH" << "software\\tools" << "path" << "/usr/bin/x";
    }
    void registry()
    {
        QFETCH(QString, writeSection);
        QFETCH(QString, writeKey);
        QFETCH(QString, readSection);
        QFETCH(QString, readKey);
        QFETCH(QString, value);
        // The write goes through one spelling and every check below goes through the other, so a
        // store that matched case exactly would fail here.
        Registry::write(app, writeSection, writeKey, value);
        QVERIFY(Registry::contains(app, readSection, readKey));
        QCOMPARE(Registry::read(app, readSection, readKey, "default"), value);
        // Writing in another case replaces the value instead of adding a second one.
        Registry::write(app, readSection, readKey, "second");
        QCOMPARE(Registry::read(app, writeSection, writeKey), QString("second"));
        // Removing through the read spelling must drop the entry written through the other; read()
        // then falls back to the given default.
        Registry::remove(app, readSection, readKey);
        QVERIFY(!Registry::contains(app, writeSection, writeKey));
        QCOMPARE(Registry::read(app, writeSection, writeKey, "default"), QString("default"));
    }

    void registryMissing()
    {
        // A missing entry yields the caller's default, or a default-constructed QString when none
        // is passed.
        QCOMPARE(Registry::read(app, "Nowhere", "Nothing", "7"), QString("7"));
        QCOMPARE(Registry::read(app, "Nowhere", "Nothing"), QString());
        QVERIFY(!Registry::contains(app, "Nowhere", "Nothing"));
        // Another application name is another store.
        Registry::write(app, "S", "K", "v");
        // The same section and key under app + "-other" are not found, so the application name
        // keeps stores apart.
        QVERIFY(!Registry::contains(app + "-other", "S", "K"));
    }

    // ---- Windows-1252 ----

    void codec_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Rows cover the 0x80–0x9F range, where Windows-1252 differs from Latin-1, the Latin-1
        // range that maps straight across, and 0x81, which has no character and is expected to map
        // to U+0081 in both directions.
        QTest::newRow("euro") << QByteArray("\x80") << QString::fromUtf8("€");
        QTest::newRow("quotes and dashes") << QByteArray("\x93x\x94\x96") << QString::fromUtf8("“x”–");
        QTest::newRow("Latin-1 range") << QByteArray("\xB0" "C \xE9\xFF") << QString::fromUtf8("°C éÿ");
        QTest::newRow("unassigned 0x81") << QByteArray("\x81") << QString(QChar(0x81));
        QTest::newRow("ASCII and CR LF") << QByteArray("a,b\r\n") << QString("a,b\r\n");
    }
    void codec()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Cp1252::decode(bytes), text);
        // Starts true so the check below proves encode() clears the flag and does not just leave
        // it alone.
        bool lossy = true;
        QCOMPARE(Cp1252::encode(text, &lossy), bytes);
        QVERIFY(!lossy);
    }

    void codecAllBytes()
    {
        // All 256 byte values, unassigned ones included, must survive decode followed by encode
        // unchanged.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QCOMPARE(Cp1252::encode(Cp1252::decode(all)), all);
        // The single-char overload of decode must give the same text as decoding a one-byte array.
        for (int b = 0; b < 256; ++b)
            QCOMPARE(Cp1252::decode(char(b)), Cp1252::decode(all.mid(b, 1)));
    }

    void codecLossy()
    {
        // Starts false so the check below proves encode() sets the flag when a character has no
        // Windows-1252 byte.
        bool lossy = false;
        const QByteArray out = Cp1252::encode(QString::fromUtf8("Ω=1"), &lossy);
        QVERIFY(lossy);
        // The unmappable character still takes exactly one byte, so the output stays 3 bytes long
        // and "=1" follows intact; which byte replaces it is not checked.
        QCOMPARE(out.size(), 3);
        QCOMPARE(out.mid(1), QByteArray("=1"));
    }

    // A file whose texts all fit stays Windows-1252 byte for byte; one that does not becomes
    // UTF-8 behind a mark, and both read back to the same text.
    void fileText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // The literal is split after each hex escape because a following hex digit would otherwise
        // join it, turning "\x80" "1" into one escape.
        QTest::newRow("fits") << QString::fromUtf8("Oven €1 °C\r\n") << QByteArray("Oven \x80" "1 \xB0" "C\r\n");
        // Empty text encodes to no bytes at all, not to a lone mark.
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("Polish name") << QString::fromUtf8("C:/łukasz\r\n")
                                     << QByteArray("\xEF\xBB\xBF" "C:/\xC5\x82ukasz\r\n");
        QTest::newRow("omega") << QString::fromUtf8("Piec Ω") << QByteArray("\xEF\xBB\xBFPiec \xCE\xA9");
    }
    void fileText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(FileText::encodeFile(text), bytes);
        QCOMPARE(FileText::decodeFile(bytes), text);
        // detect() must report Utf8 exactly when the bytes start with the mark, so detection hangs
        // on the mark alone and not on content.
        QCOMPARE(FileText::detect(bytes) == FileText::Encoding::Utf8, bytes.startsWith("\xEF\xBB\xBF"));
    }

    // An old file whose bytes look like UTF-8 but carry no mark is still Windows-1252.
    void fileTextWithoutMarkIsCp1252()
    {
        // Without the mark, decodeFile() must agree with Cp1252::decode, and encoding the result
        // gives back the same bytes with no mark added.
        const QByteArray old("Ciœnienie \xC5\x82");
        QCOMPARE(FileText::decodeFile(old), Cp1252::decode(old));
        QCOMPARE(FileText::encodeFile(FileText::decodeFile(old)), old);
    }

    // ---- date and time text ----

    void dateTime_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("moment");
        // The moments cover single-digit fields, the last second of a year, midnight and a time
        // one second past noon, across two centuries.
        const QDateTime moments[] = {
            QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3)),
            QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)),
            QDateTime(QDate(1999, 1, 1), QTime(0, 0, 0)),
            QDateTime(QDate(2030, 7, 15), QTime(12, 0, 1)),
        };
        // Three locales times four moments gives twelve rows, each named by locale and ISO date.
        for (const char *loc : {"en_US", "nl_NL", "C"})
            for (const QDateTime &m : moments)
                QTest::addRow("%s %s", loc, qPrintable(m.toString(Qt::ISODate))) << QString(loc) << m;
    }
    void dateTime()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, moment);
        const QLocale l(locale);
        const QString text = DateTimeText::format(moment, l);
        // The full four-digit year must appear in the text.
        QVERIFY2(text.contains(QString::number(moment.date().year())), qPrintable(text));
        // In Qt's format strings 't' stands for the time zone, so no locale's time pattern may
        // include one; the next check looks for zone names in the output itself.
        QVERIFY2(!DateTimeText::timeFormat(l).contains('t'), qPrintable(DateTimeText::timeFormat(l)));
        QVERIFY2(!text.contains("UTC") && !text.contains("CET") && !text.contains("GMT"),
                 qPrintable(text));
        // Parsing the formatted text must give back the same moment to the second, so the format
        // has to keep seconds.
        QCOMPARE(DateTimeText::parse(text, l), moment);
        QCOMPARE(DateTimeText::parseTime(DateTimeText::formatTime(moment.time(), l), l),
                 moment.time());
        // The default locale is what the program uses.
        QLocale::setDefault(l);
        // Without a locale argument, format() must follow QLocale's default and match the explicit
        // call.
        QCOMPARE(DateTimeText::format(moment), text);
    }

    void dateTimeNotADate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("header") << "Time";
        QTest::newRow("number") << "12.5";
    }
    void dateTimeNotADate()
    {
        QFETCH(QString, text);
        // A header cell, a plain number and the empty string must be rejected in every locale, not
        // read as some date.
        for (const char *loc : {"en_US", "nl_NL", "C"})
            QVERIFY(!DateTimeText::parse(text, QLocale(loc)).isValid());
    }

    // ---- pump and clock ----

    void timedWaitOnManualClock()
    {
        // With a ManualClock installed, waits are measured on it: after waitMs(10000) its
        // monotonic time reads exactly 10000 and its wall time is 10 s later.
        ManualClock clock;
        Clock::install(&clock);
        const QDateTime start = clock.now();
        Pump::waitMs(10000);
        QCOMPARE(clock.monotonicMs(), qint64(10000));
        QCOMPARE(clock.now(), start.addSecs(10));
        // A condition that never holds makes until() return false after exactly its 2500 ms
        // timeout: 10000 + 2500 = 12500.
        QVERIFY(!Pump::until([] { return false; }, 2500));
        QCOMPARE(clock.monotonicMs(), qint64(12500));
    }

    void timedWaitEndsWhenConditionHolds()
    {
        ManualClock clock;
        Clock::install(&clock);
        bool done = false;
        // The zero-delay timer fires on the pump's first turn, so until() must return true before
        // the manual clock reaches its 60 s limit.
        QTimer::singleShot(0, [&] { done = true; });
        QVERIFY(Pump::until([&] { return done; }, 60000));
        QVERIFY(clock.monotonicMs() <= 60000);
    }

    void untilEndsWhenConditionHolds()
    {
        int ticks = 0;
        QTimer timer;
        // No ManualClock here, so until() without a timeout runs on real time until the 1 ms timer
        // has fired three times.
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(1);
        QVERIFY(Pump::until([&] { return ticks >= 3; }));
        QVERIFY(ticks >= 3);
    }

    // A loop that steps between short waits skips the empty turn right after the event loop ran,
    // but never leaves events waiting longer than a few milliseconds.
    void keepResponsiveSkipsOnlyRightAfterARun()
    {
        // once() runs the event loop, so the keepResponsive() right after it is expected to skip
        // its turn and leave the zero-delay timer pending.
        Pump::once();
        bool handled = false;
        QTimer::singleShot(0, [&] { handled = true; });
        Pump::keepResponsive();
        QVERIFY(!handled);
        // After 20 ms the skip no longer applies and the second call must deliver the pending
        // timer.
        QThread::msleep(20);
        Pump::keepResponsive();
        QVERIFY(handled);
    }

    // Every wait shares one wake-up timer: a short wait after a long one that an event cut short
    // still wakes at its own deadline, not at the long one's.
    void shortWaitAfterALongOneWakesAtItsDeadline()
    {
        // The 20 s wait ends early when the zero-delay timer sets early, leaving its deadline far
        // in the future.
        bool early = false;
        QTimer::singleShot(0, [&] { early = true; });
        QVERIFY(Pump::until([&] { return early; }, 20000));
        QElapsedTimer waited;
        waited.start();
        // The 50 ms wait must time out on its own deadline; 10 s is a generous ceiling that still
        // lies well below the earlier 20 s deadline.
        QVERIFY(!Pump::until([] { return false; }, 50));
        QVERIFY2(waited.elapsed() < 10000, "the short wait slept until the long one's deadline");
    }

    void endingEndsUntil()
    {
        // The flag is set from inside the pump, so the unbounded until() can only return through
        // the ending check, and it returns false.
        QTimer::singleShot(0, [] { Pump::setEnding(true); });
        QVERIFY(!Pump::until([] { return false; }));
        QVERIFY(Pump::ending());
    }

    void endingEndsTimedWaitAtOnce()
    {
        ManualClock clock;
        Clock::install(&clock);
        // With ending already set, timed waits return at once without advancing the manual clock,
        // which stays at 0, and waitForEvent() returns rather than blocking.
        Pump::setEnding(true);
        QVERIFY(!Pump::until([] { return false; }, 10000));
        Pump::waitMs(5000);
        QCOMPARE(clock.monotonicMs(), qint64(0));
        Pump::waitForEvent(); // must not block
    }

    // No wait holds back the user: a click that reaches the program through the window system
    // while work pumps (a timed wait, once()) is handled inside that wait, and the work is still
    // not at rest meanwhile, so no poll step starts inside it.
    void inputReachesEveryWait()
    {
        QPushButton button("Press");
        button.resize(120, 40);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        int clicks = 0;
        // Starts true so the check proves the handler ran while atRest() was false.
        bool restAtClick = true;
        // The handler records whether the pump reported rest at the moment the click arrived.
        connect(&button, &QPushButton::clicked, this, [&] {
            ++clicks;
            restAtClick = Pump::atRest();
        });
        const auto click = [&button] {
            // Through the window system's queue, as the user's own click arrives.
            QWindow *window = button.windowHandle();
            const QPointF at(60, 20);
            // handleMouseEvent needs both the local and the global position of the press.
            const QPointF global = window->mapToGlobal(at.toPoint());
            // AsynchronousDelivery puts the events on the window system's queue, so the click is
            // handled only when something processes events, here the pump's waits.
            QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
            QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
        };
        click();
        // The 30 ms timed wait must deliver the queued click, with atRest() false inside it.
        Pump::waitMs(30);
        QCOMPARE(clicks, 1);
        QVERIFY(!restAtClick);
        click();
        // once() must also deliver a queued click, and afterwards the pump reports rest again.
        Pump::once();
        QCOMPARE(clicks, 2);
        QVERIFY(Pump::atRest());
    }

    // ---- scripted dialogs ----

    void scriptedMessages_data()
    {
        // escape is the answer expected once no answer is queued: Ok for OK only, Cancel where a
        // Cancel exists, No for Yes/No.
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("escape");
        QTest::newRow("OK only") << MsgBox::OkOnly << MsgBox::Ok;
        QTest::newRow("OK Cancel") << MsgBox::OkCancel << MsgBox::Cancel;
        QTest::newRow("Yes No") << (MsgBox::YesNo | MsgBox::Question) << MsgBox::No;
        QTest::newRow("Yes No Cancel") << MsgBox::YesNoCancel << MsgBox::Cancel;
        QTest::newRow("Retry Cancel") << (MsgBox::RetryCancel | MsgBox::Exclamation) << MsgBox::Cancel;
    }
    void scriptedMessages()
    {
        QFETCH(int, flags);
        QFETCH(int, escape);
        // Constructing the scripted provider makes it the current one, as the next line checks.
        ScriptedDialogProvider dialogs;
        QCOMPARE(&DialogProvider::current(), static_cast<DialogProvider *>(&dialogs));
        // Queued answers are handed out in order whatever buttons a box offers, so OK-only boxes
        // still get Yes and then Retry.
        dialogs.answerMessage(MsgBox::Yes);
        dialogs.answerMessage(MsgBox::Retry);
        auto &box = DialogProvider::current();
        QCOMPARE(box.messageBox(nullptr, "first", flags, "T1"), MsgBox::Yes);
        QCOMPARE(box.messageBox(nullptr, "second", flags, "T2"), MsgBox::Retry);
        QCOMPARE(box.messageBox(nullptr, "third", flags, "T3"), escape); // nothing queued
        // Every call is recorded with its text, title and flags, including the third one answered
        // from escape.
        QCOMPARE(dialogs.messageTexts(), (QStringList{"first", "second", "third"}));
        QCOMPARE(dialogs.requests().at(1).title, QString("T2"));
        QCOMPARE(dialogs.requests().at(2).flags, flags);
        // clear() must empty the record of requests.
        dialogs.clear();
        QVERIFY(dialogs.requests().isEmpty());
    }

    // The real box answers with the button pressed, and answers at once as its Escape button
    // would once the program is ending.
    void realMessageBox_data()
    {
        QTest::addColumn<bool>("ending");
        QTest::addColumn<int>("answer");
        QTest::newRow("No pressed") << false << MsgBox::No;
        QTest::newRow("program ending") << true << MsgBox::Cancel;
    }
    void realMessageBox()
    {
        QFETCH(bool, ending);
        QFETCH(int, answer);
        Pump::setEnding(ending);
        QTimer press;
        // Every 20 ms the timer looks for a visible QMessageBox among the top-level widgets and
        // clicks its No button.
        QObject::connect(&press, &QTimer::timeout, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                    box->button(QMessageBox::No)->click();
        });
        press.start(20);
        QtDialogProvider real;
        // When ending, the box gets YesNoCancel so there is a Cancel button for it to answer with
        // at once.
        const int flags = ending ? MsgBox::YesNoCancel : MsgBox::YesNo;
        QCOMPARE(real.messageBox(nullptr, "Go on?", flags, "Question"), answer);
        Pump::setEnding(false);
    }

    void fontDialogLocks_data()
    {
        // sizeLocked disables the size box; effects set to false disables underline, strike-out
        // and the colour button.
        QTest::addColumn<bool>("sizeLocked");
        QTest::addColumn<bool>("effects");
        QTest::newRow("all open") << false << true;
        QTest::newRow("size locked") << true << true;
        QTest::newRow("effects locked") << false << false;
    }

    // The user tries to change everything; only what the request leaves open changes.
    void fontDialogLocks()
    {
        QFETCH(bool, sizeLocked);
        QFETCH(bool, effects);
        // The dialog's colour button asks the current provider, so this scripted one supplies dark
        // green and counts the requests.
        ScriptedDialogProvider colours;
        colours.answerColour(QColor(Qt::darkGreen));
        FontDialog dialog(
            FontRequest{QFont("DejaVu Sans", 12), QColor(Qt::blue), "Change Font", sizeLocked, effects});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *size = dialog.findChild<QDoubleSpinBox *>("size");
        auto *underline = dialog.findChild<QCheckBox *>("underline");
        auto *strikeOut = dialog.findChild<QCheckBox *>("strikeOut");
        auto *colour = dialog.findChild<QPushButton *>("colour");
        QVERIFY(size && underline && strikeOut && colour);
        // The style box starts on "Book", and the choice below must come back not bold and in
        // StyleNormal.
        QCOMPARE(dialog.findChild<QComboBox *>("style")->currentText(), QStringLiteral("Book"));
        QCOMPARE(size->isEnabled(), !sizeLocked);
        QCOMPARE(underline->isEnabled(), effects);
        QCOMPARE(strikeOut->isEnabled(), effects);
        QVERIFY(colour->isVisible());
        QCOMPARE(colour->isEnabled(), effects);

        // The test tries to change size, underline and colour all at once; only the unlocked
        // controls may take effect.
        size->setValue(20);
        underline->click(); // does nothing on a locked box, as a mouse click would
        colour->click();
        const FontChoice choice = dialog.choice();
        QCOMPARE(choice.font.family(), QStringLiteral("DejaVu Sans"));
        QVERIFY(!choice.font.bold());
        QCOMPARE(choice.font.style(), QFont::StyleNormal);
        // A locked size keeps the request's 12 points; an open one takes the 20 set above.
        QCOMPARE(choice.font.pointSizeF(), sizeLocked ? 12.0 : 20.0);
        QCOMPARE(choice.font.underline(), effects);
        QVERIFY(!choice.font.strikeOut());
        // The colour comes from the scripted answer only when the button was enabled; otherwise
        // the request's blue stays.
        QCOMPARE(choice.colour, effects ? QColor(Qt::darkGreen) : QColor(Qt::blue));
        // A disabled colour button must not open a colour request at all.
        QCOMPARE(colours.requests().size(), effects ? 1 : 0);
    }

    void realFontDialog_data()
    {
        QTest::addColumn<bool>("withColour");
        QTest::newRow("colour offered") << true;
        QTest::newRow("font only") << false;
    }

    // Through the real provider: OK returns the picked family, style and colour.
    void realFontDialog()
    {
        QFETCH(bool, withColour);
        ScriptedDialogProvider colours;
        colours.answerColour(QColor(Qt::magenta));
        bool colourShown = true;
        // The zero-delay timer fires inside the modal dialog's own event loop, which is why the
        // dialog can be found as the active modal widget.
        QTimer::singleShot(0, [&colourShown] {
            auto *dialog = qobject_cast<FontDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QFontComboBox *>("family")->setCurrentFont(QFont("DejaVu Serif"));
            auto *colour = dialog->findChild<QPushButton *>("colour");
            colourShown = colour->isVisible();
            if (colourShown)
                colour->click();
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        QtDialogProvider real;
        const QFont start("DejaVu Sans", 11);
        // The FontRequest overload offers the colour button; the QFont overload is expected to
        // hide it, which colourShown records.
        if (withColour) {
            const auto choice =
                real.chooseFont(nullptr, FontRequest{start, QColor(Qt::black), "Font", false, true});
            QVERIFY(choice);
            QCOMPARE(choice->font.family(), QStringLiteral("DejaVu Serif"));
            // The size is not touched in the dialog, so the starting 11 points must come back.
            QCOMPARE(choice->font.pointSizeF(), 11.0);
            QCOMPARE(choice->colour, QColor(Qt::magenta));
        } else {
            const auto font = real.chooseFont(nullptr, start, "Font");
            QVERIFY(font);
            QCOMPARE(font->family(), QStringLiteral("DejaVu Serif"));
        }
        QCOMPARE(colourShown, withColour);
    }

    void scriptedDialogs()
    {
        {
            // The provider lives in an inner scope so its destructor runs before the final check.
            ScriptedDialogProvider dialogs;
            dialogs.answerFile("/tmp/a.csv");
            dialogs.answerFont(QFont("Courier New"));
            dialogs.answerColour(QColor(Qt::red));
            auto &p = DialogProvider::current();
            QCOMPARE(p.openFileName(nullptr, "Open", "/data", "Data (*.csv)"), QString("/tmp/a.csv"));
            // No file answer is left for the save dialog, so it returns an empty string, as a
            // cancelled dialog would.
            QCOMPARE(p.saveFileName(nullptr, "Save", "/data/x.csv", "Data (*.csv)", "csv"), QString());
            QCOMPARE(p.chooseFont(nullptr, QFont(), "Font")->family(), QString("Courier New"));
            // One font was queued; the second request gets no value, and the same holds for the
            // colour below.
            QVERIFY(!p.chooseFont(nullptr, QFont(), "Font").has_value());
            QCOMPARE(*p.chooseColour(nullptr, Qt::black, "Colour"), QColor(Qt::red));
            QVERIFY(!p.chooseColour(nullptr, Qt::black, "Colour").has_value());
            QStringList kinds;
            for (const auto &r : dialogs.requests())
                kinds << r.kind;
            QCOMPARE(kinds, (QStringList{"open", "save", "font", "font", "colour", "colour"}));
            // The save request records the proposed file name as its text.
            QCOMPARE(dialogs.requests().at(1).text, QString("/data/x.csv"));
        }
        // Gone again: the real dialogs are back.
        QVERIFY(dynamic_cast<ScriptedDialogProvider *>(&DialogProvider::current()) == nullptr);
    }
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
