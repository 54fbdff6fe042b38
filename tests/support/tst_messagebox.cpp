/*
 * Tests the message box shown by TonenMelding: which buttons, picture and sound each flag value
 * gives, how Enter, Escape and a close by the frame answer, boxes that are not waited for or that
 * nest, the main window's state around a box, placement from the registry in twips, sizing for
 * long texts and titles, and relabelling when the language changes. A test that waits schedules
 * its reaction with soon() before calling TonenMelding, because the box's wait runs the event
 * loop. The reaction then finds the box through FormMelding::openBoxes, reads it and answers it.
 * init clears the stored position and arms a safety timer. cleanup deletes leftover boxes, clears
 * the main-window link and panel callback, and reloads English.
 */
#include "core/shared.h"
#include "platform/dialogs.h"
#include "platform/pump.h"
#include "platform/registry.h"
#include "support/language.h"
#include "support/mainlink.h"
#include "support/messagebox.h"
#include "support/qttranslations.h"
#include "testkit/testhome.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>
#include <QtTest>
#include <functional>

using namespace MsgBox;

namespace {

// Runs the action as soon as the event loop (the box's own wait) gets to it. A safety net ends
// every wait should the action never answer, so that a fault fails the test instead of hanging.
void soon(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

// The last box in openBoxes is the one most recently opened: during a nested wait it is the inner
// box. Null when no box is open, and callers then return without answering, so the safety timer
// ends the wait.
FormMelding *newestBox()
{
    const auto boxes = FormMelding::openBoxes();
    return boxes.isEmpty() ? nullptr : boxes.last();
}

// The captions of the shown buttons, left to right.
QStringList visibleCaptions(FormMelding *box)
{
    // Button codes run from 1 to 7, and knop gives the button for each answer code. Only buttons
    // visible to the box are kept.
    QList<QPushButton *> shown;
    for (int code = 1; code <= 7; ++code)
        if (box->knop(code)->isVisibleTo(box))
            shown << box->knop(code);
    // Sorting by x gives screen order whatever the codes are. Abort/Retry/Ignore, for example,
    // reads "Stop", "&Retry", "&Ignore".
    std::sort(shown.begin(), shown.end(),
              [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    QStringList captions;
    for (QPushButton *b : shown)
        captions << b->text();
    return captions;
}

// Application key under which the box's "Messagewindow" Top and Left values are kept in the
// registry.
const QString app = QStringLiteral("QLV2-CFG");

} // namespace

class TestMessageBox : public QObject {
    Q_OBJECT
    TestHome home;
    // One shot of ten seconds per test, restarted in init. On timeout it sets Pump's ending flag,
    // which makes a waiting TonenMelding return instead of hanging.
    QTimer safety;

private slots:
    void initTestCase()
    {
        qint16 english = 0;
        LaadTaal(english);
        safety.setSingleShot(true);
        connect(&safety, &QTimer::timeout, [] { Pump::setEnding(true); });
    }
    void init()
    {
        // Without a stored position, a box opens centred, so each test starts from the centre
        // unless it writes Top and Left itself.
        Registry::remove(app, "Messagewindow", "Top");
        Registry::remove(app, "Messagewindow", "Left");
        safety.start(10000);
    }
    void cleanup()
    {
        // Stopped first so that a late timeout cannot set the ending flag during the next test;
        // the flag is then cleared in case the timer or a test set it.
        safety.stop();
        Pump::setEnding(false);
        for (FormMelding *b : FormMelding::openBoxes())
            delete b;
        MainLink::setMainWindow(nullptr);
        MainLink::setBlankMessagePanel({});
        qint16 english = 0;
        LaadTaal(english);
    }

    // picture is the box's Plaatje name and sound the number N of the resource qrc:/sounds/N.wav
    // that is played. A flag value without an icon bit still gets the exclamation picture with
    // sound 108.
    void buttonSet_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("enterAnswer");
        QTest::addColumn<int>("escapeAnswer"); // 0: Escape and the frame do nothing
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("sound");
        QTest::newRow("0 OK, no icon") << 0 << QStringList{"&OK"} << Ok << Ok
                                       << "ImageExclamation" << 108;
        QTest::newRow("16 OK critical") << 16 << QStringList{"&OK"} << Ok << Ok << "ImageCritical"
                                        << 104;
        QTest::newRow("32 OK question") << 32 << QStringList{"&OK"} << Ok << Ok << "ImageQuestion"
                                        << 107;
        QTest::newRow("1+64 OK/Cancel information")
            << (OkCancel | Information) << QStringList{"&OK", "&Cancel"} << Ok << Cancel
            << "ImageInformation" << 106;
        // The Abort button's caption is "Stop", with no access key. This set has no Escape answer.
        QTest::newRow("2 Abort/Retry/Ignore")
            << (AbortRetryIgnore | Critical) << QStringList{"Stop", "&Retry", "&Ignore"} << Retry
            << 0 << "ImageCritical" << 104;
        // 35 is 3 (Yes/No/Cancel) plus 32 (question). Escape answers Cancel here, while Yes/No
        // alone has no Escape answer.
        QTest::newRow("35 Yes/No/Cancel question")
            << 35 << QStringList{"&Yes", "&No", "&Cancel"} << Yes << Cancel << "ImageQuestion"
            << 107;
        QTest::newRow("4+48 Yes/No exclamation")
            << (YesNo | Exclamation) << QStringList{"&Yes", "&No"} << Yes << 0
            << "ImageExclamation" << 105;
        // 53 is 5 (Retry/Cancel) plus 48 (exclamation).
        QTest::newRow("53 Retry/Cancel exclamation")
            << 53 << QStringList{"&Retry", "&Cancel"} << Retry << Cancel << "ImageExclamation"
            << 105;
        // Bits outside the button and icon groups, DefaultButton2 included, change neither the set
        // nor the answer: Enter still gives Yes.
        QTest::newRow("other bits are ignored")
            << (YesNo | Question | DefaultButton2 | 0x1000) << QStringList{"&Yes", "&No"} << Yes
            << 0 << "ImageQuestion" << 107;
    }

    void buttonSet()
    {
        QFETCH(int, flags);
        QFETCH(QStringList, captions);
        QFETCH(int, enterAnswer);
        QFETCH(int, escapeAnswer);
        QFETCH(QString, picture);
        QFETCH(int, sound);

        // Escape, then a close by the frame: with an Escape answer the first one answers;
        // without, both leave the box waiting and Enter presses the focused button.
        QStringList seen;
        bool closeButton = false, stillOpenAfterEscape = false, stillOpenAfterClose = false;
        QString seenPicture;
        qint16 seenSound = 0;
        // Runs inside the box's wait. It records what is shown, then tries Escape, then the
        // frame's close, and ends with Enter only if neither answered.
        soon([&] {
            FormMelding *box = newestBox();
            if (!box)
                return;
            seen = visibleCaptions(box);
            seenPicture = box->Plaatje;
            seenSound = box->Geluid;
            closeButton = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            QTest::keyClick(box, Qt::Key_Escape);
            // GeklikteToets stays 0 until a button answers the box.
            stillOpenAfterEscape = box->GeklikteToets == 0;
            if (!stillOpenAfterEscape)
                return;
            box->close();
            stillOpenAfterClose = box->isVisible() && box->GeklikteToets == 0;
            // Enter goes to the focused widget, so the answer shows which button holds the focus
            // when the box opens.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box,
                            Qt::Key_Return);
        });
        // Blocks until answered; the scheduled lambda above runs during this call.
        const int answer = TonenMelding("Text", flags, "Title");
        QCOMPARE(seen, captions);
        QCOMPARE(seenPicture, picture);
        QCOMPARE(int(seenSound), sound);
        // laatsteGeluid holds the URL of the sound last played, so the sound is checked without
        // hearing it.
        QCOMPARE(FormMelding::laatsteGeluid(), QStringLiteral("qrc:/sounds/%1.wav").arg(sound));
        // The frame offers a close button only when the set has an Escape answer.
        QCOMPARE(closeButton, escapeAnswer != 0);
        if (escapeAnswer) {
            QCOMPARE(answer, escapeAnswer);
        } else {
            QVERIFY(stillOpenAfterEscape);
            QVERIFY(stillOpenAfterClose);
            QCOMPARE(answer, enterAnswer);
        }
        // Whatever way it was answered, the box is gone once the call returns.
        QVERIFY(FormMelding::openBoxes().isEmpty());
    }

    void enterPressesTheFocusButton_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << 0 << Ok;
        QTest::newRow("OK/Cancel") << 1 << Ok;
        QTest::newRow("Yes/No/Cancel") << 3 << Yes;
        QTest::newRow("Retry/Cancel") << 5 << Retry;
    }
    // In each set the first button has the focus, so Enter answers with it.
    void enterPressesTheFocusButton()
    {
        QFETCH(int, flags);
        QFETCH(int, answer);
        soon([] {
            if (FormMelding *box = newestBox())
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box,
                                Qt::Key_Return);
        });
        QCOMPARE(int(TonenMelding("Text", flags)), answer);
    }

    // A close by the frame gives the Escape answer, here Cancel.
    void closeByFrameAnswersAsEscape()
    {
        soon([] {
            if (FormMelding *box = newestBox())
                box->close();
        });
        QCOMPARE(int(TonenMelding("Save?", YesNoCancel | Question)), Cancel);
    }

    void soundResourcesAreShortStereoWaves_data()
    {
        QTest::addColumn<int>("number");
        for (int n = 104; n <= 108; ++n)
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    // Checks the header of the wave resource for sounds 104 to 108: PCM, 2 channels, 22050 samples
    // a second, 16 bits.
    void soundResourcesAreShortStereoWaves()
    {
        QFETCH(int, number);
        MainLink::ensureResources();
        const QString url = FormMelding::LaadGeluid(qint16(number));
        QCOMPARE(url, QStringLiteral("qrc:/sounds/%1.wav").arg(number));
        // mid(3) drops "qrc" from the URL, leaving the resource path ":/sounds/N.wav" that QFile
        // opens.
        QFile f(url.mid(3));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray wav = f.readAll();
        QVERIFY(wav.startsWith("RIFF") && wav.mid(8, 8) == "WAVEfmt ");
        QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 20), quint16(1));     // PCM
        QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 22), quint16(2));     // stereo
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 24), quint32(22050)); // rate
        QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 34), quint16(16));    // bits
        // Offset 40 holds the size of the data chunk when it follows the 16-byte fmt chunk
        // directly. Each second takes 22050 × 2 channels × 2 bytes = 88200 bytes, so 44100 bytes
        // last 0.5 seconds.
        const double seconds = qFromLittleEndian<quint32>(wav.constData() + 40) / (22050.0 * 4);
        QVERIFY(seconds > 0.1 && seconds < 1.0);
    }
    void pairedSoundsAreEqual()
    {
        MainLink::ensureResources();
        // Reads the file that GeluidBestand names. A file that cannot be opened gives an empty
        // array.
        auto bytes = [](int n) {
            QFile f(GeluidBestand(n));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // The question and information sounds are the same bytes, and so are the default and
        // exclamation sounds. The critical sound differs from both.
        QCOMPARE(bytes(107), bytes(106));
        QCOMPARE(bytes(108), bytes(105));
        QVERIFY(bytes(104) != bytes(105));
        QVERIFY(bytes(104) != bytes(106));
    }
    void soundEffectLoadsFromTheResources()
    {
        MainLink::ensureResources();
        QSoundEffect effect;
        effect.setSource(QUrl(FormMelding::LaadGeluid(104)));
        // Waits until loading has ended one way or the other, so that an Error status fails the
        // next check instead of timing out.
        QTRY_VERIFY(effect.status() != QSoundEffect::Loading && effect.status() != QSoundEffect::Null);
        QCOMPARE(effect.status(), QSoundEffect::Ready);
    }
    // No resource exists for 103, so its URL is empty and no sound is played.
    void missingSoundIsSilent() { QCOMPARE(FormMelding::LaadGeluid(103), QString()); }

    // An empty title falls back to the language's text for "Message" (index 298).
    void emptyTitleIsTheLanguagesMessage()
    {
        QString title;
        soon([&] {
            if (FormMelding *box = newestBox()) {
                title = box->windowTitle();
                box->knop(Ok)->click();
            }
        });
        TonenMelding("Text", 0, QString());
        QCOMPARE(title, QStringLiteral("Message"));
    }

    // With DoNotWait the call returns 0 at once and leaves the box open and unanswered.
    void doNotWaitReturnsAtOnce()
    {
        QCOMPARE(int(TonenMelding("Settings saved!", DoNotWait | Information, "x")), 0);
        FormMelding *box = newestBox();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->GeklikteToets, qint16(0));
        // A second such box takes over the open one.
        QCOMPARE(int(TonenMelding("Again", DoNotWait | Information, "x")), 0);
        // The second call reuses the open box and replaces its text instead of opening a new one.
        QCOMPARE(FormMelding::openBoxes().size(), 1);
        QCOMPARE(box->findChild<QLabel *>("LabelMelding")->text(), QStringLiteral("Again"));
        QPointer<FormMelding> guard = box;
        box->knop(Ok)->click();
        QVERIFY(!box->isVisible());
        QVERIFY(FormMelding::openBoxes().isEmpty());
        // Answering a box stores its position, so Top is written again after init removed it.
        QVERIFY(Registry::contains(app, "Messagewindow", "Top"));
        // The box is deleted only after the click, once events run, so the guard is checked with a
        // retry.
        QTRY_VERIFY(!guard);
    }

    // A waiting call made while a box that is not waited for stands open takes that box over. A
    // single Cancel answers it, and nothing remains open.
    void waitingCallAfterDoNotWaitBoxOwnsIt()
    {
        TonenMelding("Saved", DoNotWait | Information);
        soon([] {
            if (FormMelding *box = newestBox())
                box->knop(Cancel)->click();
        });
        QCOMPARE(int(TonenMelding("Question", RetryCancel | Exclamation)), Cancel);
        QVERIFY(FormMelding::openBoxes().isEmpty());
    }

    // The inner box opens from within the outer box's wait, so two boxes stand at once.
    void nestedBoxesAreAnsweredOnTheirOwn()
    {
        int inner = -1;
        int boxesDuringInner = 0;
        QString outerTextDuringInner;
        soon([&] {
            FormMelding *outer = newestBox();
            soon([&, outer] {
                const auto open = FormMelding::openBoxes();
                boxesDuringInner = int(open.size());
                if (open.size() != 2)
                    return;
                FormMelding *innerBox = open.last();
                // Answer the outer box first: the inner caller must still get its own answer.
                outer->knop(Cancel)->click();
                outerTextDuringInner = outer->findChild<QLabel *>("LabelMelding")->text();
                innerBox->knop(Retry)->click();
            });
            inner = TonenMelding("Inner", RetryCancel | Exclamation, "inner");
        });
        const int outer = TonenMelding("Outer", YesNoCancel | Question, "outer");
        QCOMPARE(boxesDuringInner, 2);
        QCOMPARE(outerTextDuringInner, QStringLiteral("Outer"));
        QCOMPARE(inner, Retry);
        QCOMPARE(outer, Cancel);
        QVERIFY(FormMelding::openBoxes().isEmpty());
    }

    // The inner box is answered No before the outer one is answered Yes; each call gets its own
    // answer.
    void innerBoxAnsweredFirst()
    {
        int inner = -1;
        soon([&] {
            soon([] {
                const auto open = FormMelding::openBoxes();
                if (open.size() == 2)
                    open.last()->knop(No)->click();
            });
            inner = TonenMelding("Inner", YesNo | Question);
            // Back in the outer wait: its box is still open and unanswered.
            soon([] {
                const auto open = FormMelding::openBoxes();
                if (open.size() == 1)
                    open.first()->knop(Yes)->click();
            });
        });
        QCOMPARE(int(TonenMelding("Outer", YesNo | Question)), Yes);
        QCOMPARE(inner, No);
    }

    void mainWindowStateIsRestored_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << true;
        QTest::newRow("disabled by a dialog") << false;
    }
    // Whatever the main window's enabled state was before the box, it is restored afterwards, even
    // when it changed during the wait. The blank-panel callback runs exactly once per box.
    void mainWindowStateIsRestored()
    {
        QFETCH(bool, enabled);
        QWidget main;
        main.show();
        main.setEnabled(enabled);
        MainLink::setMainWindow(&main);
        int blanked = 0;
        MainLink::setBlankMessagePanel([&] { ++blanked; });
        bool usable = false;
        soon([&] {
            FormMelding *box = newestBox();
            if (!box)
                return;
            // The box stays usable under a disabled main window.
            usable = box->isEnabled() && box->knop(Ok)->isEnabled();
            main.setEnabled(!enabled); // something during the wait flips it
            box->knop(Ok)->click();
        });
        QCOMPARE(int(TonenMelding("Text", OkOnly)), Ok);
        QVERIFY(usable);
        QCOMPARE(main.isEnabled(), enabled);
        QCOMPARE(blanked, 1);
    }

    // A box, waited for or not, holds the program's other windows until it is answered: a click
    // on the main window, through the window system as the user's own, does nothing behind it.
    void boxHoldsTheOtherWindows_data()
    {
        QTest::addColumn<int>("flags");
        QTest::newRow("said, not waited for") << int(DoNotWait | Information);
        QTest::newRow("waited for") << int(OkOnly | Exclamation);
    }
    // A click and a Space key sent to the main window's native window reach the button only when
    // no box stands.
    void boxHoldsTheOtherWindows()
    {
        QFETCH(int, flags);
        QWidget main;
        auto *button = new QPushButton("Command", &main);
        button->setGeometry(20, 20, 120, 40);
        main.resize(300, 200);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        MainLink::setMainWindow(&main);
        int pressed = 0;
        connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
        const QPoint onButton = button->geometry().center();
        int pressedBehindTheBox = -1;
        bool boxStood = false;
        auto tryBehind = [&] {
            FormMelding *box = newestBox();
            if (!box)
                return;
            QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, onButton);
            QTest::keyClick(main.windowHandle(), Qt::Key_Space); // the button would take it
            pressedBehindTheBox = pressed;
            boxStood = box->isVisible() && box->GeklikteToets == 0;
            box->knop(Ok)->click();
        };
        // With DoNotWait the call has already returned, so the attempt runs directly instead of
        // from inside a wait.
        if (flags & DoNotWait) {
            QCOMPARE(int(TonenMelding("Settings saved!", flags, "x")), 0);
            tryBehind();
        } else {
            soon(tryBehind);
            QCOMPARE(int(TonenMelding("Text", flags)), Ok);
        }
        QCOMPARE(pressedBehindTheBox, 0);
        QVERIFY(boxStood);
        // The box may be removed only after events run, hence the retry.
        QTRY_VERIFY(FormMelding::openBoxes().isEmpty());
        // Answered: the same click reaches the window again.
        QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, onButton);
        QCOMPARE(pressed, 1);
    }

    // Ending the program answers Cancel even for a Yes/No set that has no Cancel button.
    void closingProgramEndsTheWait()
    {
        soon([] { Pump::setEnding(true); });
        QCOMPARE(int(TonenMelding("Text", YesNo)), Cancel);
        QVERIFY(FormMelding::openBoxes().isEmpty());
    }

    // Top and Left are in twips. At 15 twips a pixel, "kept" gives 1500/15 = 100 down and 3000/15
    // = 200 across. A missing, zero, negative or unreadable value centres that coordinate alone. A
    // value at or beyond the screen's edge also centres it: 11520/15 = 768 and 20000/15 ≈ 1333.
    // One that starts inside but overhangs is pulled back: 14400/15 = 960 becomes 1024 − 300 =
    // 724, and 10500/15 = 700 becomes 768 − 150 = 618.
    void place_data()
    {
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QPoint>("expected");
        // Screen 1024 x 768 pixels at 15 twips a pixel, box 300 x 150: centre (362, 309).
        QTest::newRow("missing") << "" << "" << QPoint(362, 309);
        QTest::newRow("zero") << "0" << "0" << QPoint(362, 309);
        QTest::newRow("negative") << "-15" << "-30" << QPoint(362, 309);
        QTest::newRow("not a number") << "abc" << "1.5e" << QPoint(362, 309);
        QTest::newRow("top at screen height") << "11520" << "1500" << QPoint(100, 309);
        QTest::newRow("left beyond the screen") << "1500" << "20000" << QPoint(362, 100);
        QTest::newRow("kept") << "1500" << "3000" << QPoint(200, 100);
        QTest::newRow("zero top only") << "0" << "3000" << QPoint(200, 309);
        QTest::newRow("sticking out right, pulled back") << "1500" << "14400" << QPoint(724, 100);
        QTest::newRow("sticking out below, pulled back") << "10500" << "3000" << QPoint(200, 618);
    }
    // The returned point is (left, top) in pixels, within the given screen rectangle.
    void place()
    {
        QFETCH(QString, top);
        QFETCH(QString, left);
        QFETCH(QPoint, expected);
        QCOMPARE(PlaatsMelding(top, left, QSize(300, 150), QRect(0, 0, 1024, 768), 15.0),
                 expected);
    }

    // Twips per pixel are 1440 over the logical dots per inch, which gives 15 at 96 dpi. The
    // frame's top-left is placed 50 pixels across and 40 down, relative to the available area.
    // After the user moves the box by (30, 20), the stored values are 60 and 80 pixels in twips:
    // 900 and 1200 at 96 dpi.
    void positionIsKeptInTwips()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        const QRect avail = screen->availableGeometry();
        const double tpp = 1440.0 / screen->logicalDotsPerInchY();
        Registry::write(app, "Messagewindow", "Top", QString::number(qRound(40 * tpp)));
        Registry::write(app, "Messagewindow", "Left", QString::number(qRound(50 * tpp)));
        QPoint shownAt;
        soon([&] {
            FormMelding *box = newestBox();
            if (!box)
                return;
            shownAt = box->frameGeometry().topLeft() - avail.topLeft();
            box->move(box->pos() + QPoint(30, 20)); // the user moves it
            box->knop(Ok)->click();
        });
        TonenMelding("Text", 0);
        QCOMPARE(shownAt, QPoint(50, 40));
        QCOMPARE(Registry::read(app, "Messagewindow", "Top").toDouble(), qRound(60 * tpp) * 1.0);
        QCOMPARE(Registry::read(app, "Messagewindow", "Left").toDouble(), qRound(80 * tpp) * 1.0);
    }

    // A stored position far off every screen still yields a frame wholly inside the available
    // area.
    void offScreenPositionIsPulledBack()
    {
        Registry::write(app, "Messagewindow", "Top", "999999");
        Registry::write(app, "Messagewindow", "Left", "999999");
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        bool inside = false;
        soon([&] {
            if (FormMelding *box = newestBox()) {
                inside = avail.contains(box->frameGeometry());
                box->knop(Ok)->click();
            }
        });
        TonenMelding("Text", 0);
        QVERIFY(inside);
    }

    // One long line wraps inside the screen without scrolling. 300 short lines exceed the height,
    // so a vertical scroll bar appears instead.
    void longMessagesStayOnTheScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("one very long line")
            << QString("word ").repeated(400).trimmed() << false;
        QTest::newRow("many lines") << QString("line\n").repeated(300) << true;
    }
    void longMessagesStayOnTheScreen()
    {
        QFETCH(QString, text);
        QFETCH(bool, scrolls);
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        QRect frame;
        bool scrollBar = false, wrapped = false, allTextShown = false;
        soon([&] {
            FormMelding *box = newestBox();
            if (!box)
                return;
            frame = box->frameGeometry();
            auto *label = box->findChild<QLabel *>("LabelMelding");
            auto *scroll = box->findChild<QScrollArea *>();
            scrollBar = scroll->verticalScrollBar()->isVisible();
            wrapped = label->wordWrap();
            // Without a scroll bar every line of the label is inside the visible area.
            allTextShown = label->heightForWidth(label->width()) <= scroll->viewport()->height()
                           || scrollBar;
            box->knop(Ok)->click();
        });
        TonenMelding(text, 0);
        QVERIFY(avail.contains(frame));
        QCOMPARE(scrollBar, scrolls);
        QVERIFY(allTextShown);
        if (!scrolls)
            QVERIFY(wrapped);
    }

    // "Short" is not wrapped. The box is at least as wide as three buttons at their minimum width,
    // though Yes/No shows two.
    void shortMessageIsNotWrapped()
    {
        int boxWidth = 0, minimum = 0;
        bool wrapped = true;
        soon([&] {
            if (FormMelding *box = newestBox()) {
                boxWidth = box->width();
                wrapped = box->findChild<QLabel *>("LabelMelding")->wordWrap();
                minimum = 3 * box->knop(Yes)->minimumWidth();
                box->knop(Yes)->click();
            }
        });
        TonenMelding("Short", YesNo);
        QVERIFY(!wrapped);
        QVERIFY(boxWidth >= minimum); // room for one button more than the set holds
    }

    // A short text under a long title: the box is wide enough for the frame to show the
    // title whole ("Settings saved!" under its file's path).
    void titleIsShownWhole()
    {
        // A long path-like title under a short text.
        const QString title = QStringLiteral("/tmp/h1/Marquel/...\\Qlv2.CFG");
        int boxWidth = 0;
        soon([&] {
            if (FormMelding *box = newestBox()) {
                boxWidth = box->width();
                box->knop(Ok)->click();
            }
        });
        TonenMelding("Settings saved!", Information, title);
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        // The box must be at least the bold title's width plus 4 × 20 pixels, room for the frame's
        // edges and buttons beside the title.
        QVERIFY2(boxWidth >= QFontMetrics(bold).horizontalAdvance(title) + 4 * 20,
                 qPrintable(QString::number(boxWidth)));
    }

    // Loading a language while a box waits relabels its buttons at once. Its title stays
    // "Message", which is the same text in English and French.
    void languageSwitchRelabelsAnOpenBox()
    {
        QStringList before, after;
        QString titleAfter;
        soon([&] {
            FormMelding *box = newestBox();
            if (!box)
                return;
            before = visibleCaptions(box);
            qint16 french = 1;
            LaadTaal(french);
            after = visibleCaptions(box);
            titleAfter = box->windowTitle();
            box->knop(No)->click();
        });
        QCOMPARE(int(TonenMelding("Text", YesNoCancel)), No);
        QCOMPARE(before, (QStringList{"&Yes", "&No", "&Cancel"}));
        QCOMPARE(after, (QStringList{"&Oui", "&Non", "&Annuler"}));
        QCOMPARE(titleAfter, QStringLiteral("Message"));
    }

    // What was typed, and what was taken instead, stand in the text as they are, in the user's
    // language, even where they hold the signs the text's placeholders are made of.
    void takenInstead_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << 0 << "99:77:02"
                                 << "Interval of time: 99:77:02 cannot be used as typed; "
                                    "00:00:01 is used instead.";
        QTest::newRow("French") << 1 << "99:77:02"
                                << "Intervalle de temps : 99:77:02 ne peut pas être utilisé tel "
                                   "quel ; 00:00:01 est utilisé à la place.";
        QTest::newRow("Dutch") << 2 << "99:77:02"
                               << "Tijdsinterval: 99:77:02 kan niet gebruikt worden zoals "
                                  "ingevoerd; in plaats daarvan wordt 00:00:01 gebruikt.";
        QTest::newRow("placeholder signs typed")
            << 0 << "#1 $$ ##"
            << "Interval of time: #1 $$ ## cannot be used as typed; 00:00:01 is used instead.";
    }
    // ScriptedDialogProvider records the box request instead of showing it. Text 520 is filled
    // with the field's name for $$, the typed value for # and the replacement for ##. The typed
    // "#1 $$ ##" comes out unchanged, so what is inserted is not searched for placeholders again.
    void takenInstead()
    {
        QFETCH(int, language);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        qint16 index = qint16(language);
        LaadTaal(index);
        ScriptedDialogProvider dialogs;
        MeldGenomenInPlaatsVan(nullptr, Taaltekst(134), typed, QStringLiteral("00:00:01"),
                               QStringLiteral("Graph 1"));
        QCOMPARE(dialogs.messageTexts(), QStringList{text});
        QCOMPARE(dialogs.requests().first().title, QStringLiteral("Graph 1"));
        QCOMPARE(dialogs.requests().first().flags, OkOnly | Information);
    }

    void qtDialogsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("code");
        QTest::newRow("English") << 0 << "";
        QTest::newRow("French") << 1 << "fr";
        QTest::newRow("Dutch") << 2 << "nl";
    }
    // After follow(), each LaadTaal also switches the translations of Qt's own dialogs. English
    // gives an empty code and Qt's built-in "Cancel", while French and Dutch give a translated
    // caption.
    void qtDialogsFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, code);
        QtTranslations::follow();
        qint16 index = qint16(language);
        LaadTaal(index);
        QCOMPARE(QtTranslations::languageCode(), code);
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
        if (code.isEmpty())
            QCOMPARE(cancel, QStringLiteral("Cancel"));
        else
            QVERIFY2(!cancel.contains("Cancel"), qPrintable(cancel));
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
