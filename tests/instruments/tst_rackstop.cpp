// The rack window's stop and reactivate command over a pseudo-terminal with the simulator: the
// question at the click, the frame sent between two poll exchanges, the echo rules and the
// Retry/Cancel box on silence.
#include "simline.h"

#include "core/shared.h"
#include "core/slots.h"
#include "instruments/commandecho.h"
#include "instruments/connection.h"
#include "instruments/controllerdialog.h"
#include "instruments/datatransfer.h"
#include "instruments/decoders.h"
#include "instruments/pollloop.h"
#include "instruments/protocol.h"
#include "instruments/transport.h"
#include "platform/dialogs.h"
#include "support/language.h"
#include "support/mainlink.h"
#include "views/rack.h"
#include "views/rackstop.h"
#include "testkit/testhome.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

using namespace Hoofdmodule;

namespace {

// Port number given to SimLine in init; each test opens a fresh line on it.
constexpr int Port = 47;

// Scripted answers that also note when, on the test clock, each box came up.
class TimedBoxes : public ScriptedDialogProvider {
public:
    // One entry per message box, in the order the boxes came up: the test clock's monotonic time
    // at the call. In silence, entry 0 is the stop question and entries 1 and 2 are the time-out
    // boxes.
    QList<qint64> shownAt;
    // Runs while the box is still up, before its scripted answer is returned, so it sees the state
    // at that moment, such as whether the wait window is visible.
    std::function<void()> onBox;
    // Notes the time and runs the hook first, then leaves the answer and the request log to the
    // base class.
    int messageBox(QWidget *parent, const QString &text, int flags, const QString &title) override
    {
        shownAt << Clock::current().monotonicMs();
        if (onBox)
            onBox();
        return ScriptedDialogProvider::messageBox(parent, text, flags, title);
    }
    // Keeps only the recorded requests whose text matches exactly. This counts time-out boxes
    // without counting the stop question that came before them.
    QList<Request> boxesWithText(const QString &text) const
    {
        QList<Request> out;
        for (const Request &r : requests())
            if (r.text == text)
                out << r;
        return out;
    }
};

// For example, the name "rack-stop-wait" gives pictureFolder() + "/rack-stop-wait.png".
QString picturePath(const QString &name)
{
    return pictureFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
}

// Gives nullptr both when no transfer window exists and when it exists but is hidden, so a check
// for no wait window covers both cases.
QWidget *waitWindow()
{
    FormDataTransfer *w = FormDataTransfer::bestaand();
    return w && w->isVisible() ? w : nullptr;
}

} // namespace

// Each test drives slot 1's rack window and the poll loop by hand. A simulator on a
// pseudo-terminal answers with idno 17, and every frame it receives is logged.
class TestRackStop : public QObject {
    Q_OBJECT
    std::unique_ptr<SimLine> line;
    // Opened by setUpSlot for slot 1, and reset in cleanup before the line.
    std::unique_ptr<FormRack> rack;
    // Simulated controller for slot 1, set by setUpSlot. Tests change its behaviour (silence,
    // noise, lateness) before the click, and read its stop flag afterwards.
    Sim::Controller *controller = nullptr;
    // Filled in parallel by the handler connected in init: frameAt[i] is the test clock's time
    // when frames[i] arrived at the simulator.
    QList<QByteArray> frames;
    QList<qint64> frameAt;

    // Slot 1 and the simulated controller share the model, idno 17 and 2 channels, so the
    // simulator answers the "#017" frames the program sends. The panel starts raised, which
    // nothingSent relies on when it checks that nothing toggled.
    void setUpSlot(const QByteArray &model)
    {
        ResetToestellen();
        ResetPollCycle();
        configureSlot(1, model, 17, 2);
        Toestel[1].Actief = true;
        controller = &line->sim.add(model, 17, 2);
        rack = std::make_unique<FormRack>(qint16(1));
        rack->LaadVensterTitel();
        rack->ToonStopPaneel(false);
        rack->show();
    }
    // Clicks panel n of the rack's status bar with the mouse.
    void clickPanel(int n)
    {
        QTest::mouseClick(rack->Panel(n), Qt::LeftButton);
    }
    // The poll loop between two exchanges.
    void runQueued()
    {
        // A status of 0 is the point between two poll exchanges. A stop command queued by the
        // click only goes out here; stopFrames checks that no frame goes out before this call.
        Toestellen::OpvraagStatus = 0;
        UitvoerenTussenwerk();
    }

private slots:
    void initTestCase()
    {
        // Texts fetched later with Taaltekst come from this language, so the comparisons of box
        // texts depend on this load.
        qint16 english = 0;
        LaadTaal(english);
    }
    void init()
    {
        // A new line and simulator for each test, so no frames or controllers carry over from one
        // test to the next.
        line = std::make_unique<SimLine>(Port);
        QVERIFY(line->open());
        // The wait window's animation keeps events coming: waits end after a while regardless.
        line->clock.setLongestRealWait(400);
        frames.clear();
        frameAt.clear();
        // Connected before any test click, so the first frame is logged together with its time.
        connect(&line->sim, &Sim::Simulator::frameReceived, this, [this](const QByteArray &f) {
            frames << f;
            frameAt << line->clock.monotonicMs();
        });
        // The stop question is only asked while measuring. The "measuring off" row of nothingSent
        // clears this flag and expects no box at all.
        MetenActief = true;
        // Clears hooks such as the ones clickDuringLateReply installs, so they cannot affect the
        // next test.
        pollHooks() = PollHooks();
    }
    void cleanup()
    {
        // The window goes before the line, the reverse of the order in which they were made.
        rack.reset();
        line.reset();
        pollHooks() = PollHooks();
        MetenActief = false;
    }

    // The echo of the stop command, by the model's row: the whole command and its line's end,
    // or its first character.
    void expectedEcho_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("echo");
        // B followed by the byte 0x07, given with an explicit length of 2.
        const QByteArray b7("B\x07", 2);
        QTest::newRow("T512") << "T512" << QByteArray("5") << QByteArray("#017\t<5\r\n");
        QTest::newRow("T542") << "T542" << QByteArray("5") << QByteArray("#017\t<5\r\n");
        QTest::newRow("T552") << "T552" << QByteArray("5") << QByteArray("#017\t<5\r\n");
        QTest::newRow("T574") << "T574" << b7 << QByteArray("#017\t<B");
        QTest::newRow("T578") << "T578" << b7 << QByteArray("#017\t<B");
        QTest::newRow("T5781") << "T5781" << b7 << QByteArray("#017\t<B");
        QTest::newRow("T5741") << "T5741" << b7 << QByteArray("#017\t<B");
        QTest::newRow("T575") << "T575" << b7 << QByteArray("#017\t<B");
        QTest::newRow("T5751 padded") << "T5751   " << b7 << QByteArray("#017\t<B");
        // The whole echo is 10 bytes: "#017\t<" (6), then B and 0x07 (2), then "\r\n" (2).
        QTest::newRow("T570") << "T570" << b7 << QByteArray("#017\t<B\x07\r\n", 10);
    }
    void expectedEcho()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, echo);
        ResetToestellen();
        Toestel[1].Type = model;
        Toestel[1].Idno = 17;
        // The expected echo depends only on Type and Idno. Idno 17 gives "#017", and the padded
        // "T5751   " row checks that trailing spaces still give the first-character echo.
        QCOMPARE(VerwachteEcho(1, command), echo);
    }

    void stopFrames_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("T512") << QByteArray("T512") << QByteArray("#017\t>5\r\n");
        QTest::newRow("T578") << QByteArray("T578") << QByteArray("#017\t>B\x07\r\n", 10);
        // The frames use '>' where the echoes use '<'. T5781's frame is 11 bytes: 6 for the
        // header, 3 for the command, 2 for the line end.
        QTest::newRow("T5781") << QByteArray("T5781") << QByteArray("#017\t>B\x05\x85\r\n", 11);
    }
    void stopFrames()
    {
        QFETCH(QByteArray, model);
        QFETCH(QByteArray, frame);
        setUpSlot(model);
        TimedBoxes boxes;
        boxes.answerMessage(MsgBox::Yes);
        clickPanel(1);
        // Only the question so far; no frame has gone out yet.
        QCOMPARE(boxes.requests().size(), 1);
        const auto question = boxes.requests().first();
        QCOMPARE(question.text, Taaltekst(301));
        QCOMPARE(question.flags, MsgBox::YesNo | MsgBox::Question);
        QCOMPARE(question.title, QStringLiteral("STOP ") + rack->windowTitle());
        QVERIFY(frames.isEmpty()); // nothing goes out until the poll loop is between exchanges
        const qint64 yesAt = line->clock.monotonicMs();
        QString picture;
        // Saves one picture, at the first frame received while the wait window is visible. A
        // non-empty path afterwards shows that the window was up while the frame went out.
        connect(&line->sim, &Sim::Simulator::frameReceived, this, [&picture] {
            if (QWidget *w = waitWindow(); w && picture.isEmpty()) {
                picture = picturePath(QStringLiteral("rack-stop-wait"));
                w->grab().save(picture);
            }
        });
        runQueued();
        QCOMPARE(frames, QList<QByteArray>{frame});
        QVERIFY2(frameAt.first() - yesAt >= 1000, qPrintable(QString::number(frameAt.first() - yesAt)));
        QCOMPARE(boxes.requests().size(), 1); // the echo came: no time-out box
        // Set by the simulator once it has acted on the stop frame.
        QVERIFY(controller->stop);
        QVERIFY(rack->StopPaneelIngedrukt());
        QVERIFY(MetenActief);
        QVERIFY(!waitWindow());
        QVERIFY(!picture.isEmpty());

        // The second click asks to reactivate and sends the same command again.
        rack->grab().save(picturePath(QStringLiteral("rack-panel-inset")));
        boxes.answerMessage(MsgBox::Yes);
        clickPanel(1);
        // Text 302 is the reactivate question. Answering Yes queues the same frame again, and the
        // next pass between exchanges sends it.
        QCOMPARE(boxes.requests().last().text, Taaltekst(302));
        runQueued();
        QCOMPARE(frames, (QList<QByteArray>{frame, frame}));
        QVERIFY(!controller->stop);
        QVERIFY(!rack->StopPaneelIngedrukt());
        rack->grab().save(picturePath(QStringLiteral("rack-panel-raised")));
    }

    void echoes_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QByteArray>("reply"); // sent for the stop frame; empty: the simulator's
        QTest::addColumn<QByteArray>("noise");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("T578 echo of the first letter")
            << QByteArray("T578") << QByteArray("#017\t<B\r\n") << QByteArray() << true;
        QTest::newRow("T512 echo without its command")
            << QByteArray("T512") << QByteArray("#017\t<\r\n") << QByteArray() << false;
        QTest::newRow("T512 echo of another command")
            << QByteArray("T512") << QByteArray("#017\t<6\r\n") << QByteArray() << false;
        QTest::newRow("noise line before the echo")
            << QByteArray("T512") << QByteArray() << QByteArray("#017\tE12 overload") << true;
        QTest::newRow("T5781 noise before the echo")
            << QByteArray("T5781") << QByteArray() << QByteArray("garbage") << true;
    }
    void echoes()
    {
        QFETCH(QByteArray, model);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, noise);
        QFETCH(bool, accepted);
        setUpSlot(model);
        // Bytes the simulator sends ahead of the echo; an empty value means none.
        controller->noiseBeforeEcho = noise;
        if (!reply.isEmpty()) {
            // Silences the simulator's own echo, so the only answer to the frame is the scripted
            // reply sent by the handler below.
            controller->commandsSilent = true;
            connect(&line->sim, &Sim::Simulator::frameReceived, this,
                    [this, reply] { line->sim.send(reply); });
        }
        TimedBoxes boxes;
        boxes.answerMessage(MsgBox::Yes);
        // Used only if a time-out box comes up. Cancel then ends the wait, which is why a rejected
        // echo still gives exactly one frame.
        boxes.answerMessage(MsgBox::Cancel);
        clickPanel(1);
        runQueued();
        QCOMPARE(boxes.boxesWithText(Taaltekst(296)).size(), accepted ? 0 : 1);
        QCOMPARE(frames.size(), 1);
        // The panel is pressed whether or not the echo was accepted.
        QVERIFY(rack->StopPaneelIngedrukt());
    }

    void silence()
    {
        setUpSlot("T512");
        controller->commandsSilent = true;
        TimedBoxes boxes;
        boxes.answerMessage(MsgBox::Yes);
        // Answers in order: the question, then the first time-out box (Retry), then the second
        // (Cancel).
        boxes.answerMessage(MsgBox::Retry);
        boxes.answerMessage(MsgBox::Cancel);
        QWidget main;
        main.show();
        MainLink::setMainWindow(&main);
        bool windowAtBox = false;
        bool mainEnabledAtBox = true;
        boxes.onBox = [&] {
            if (waitWindow()) {
                windowAtBox = true;
                mainEnabledAtBox = main.isEnabled();
            }
        };
        clickPanel(1);
        runQueued();
        const auto timeouts = boxes.boxesWithText(Taaltekst(296));
        QCOMPARE(timeouts.size(), 2);
        QCOMPARE(timeouts.first().flags, MsgBox::RetryCancel | MsgBox::Exclamation);
        QCOMPARE(timeouts.first().title, QStringLiteral("STOP ") + rack->windowTitle());
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[1], frames[0]); // Retry sends the same frame
        // Each time-out box came at least 2500 ms after the frame it waited for. Index 0 of
        // shownAt is the question, so the time-out boxes are 1 and 2.
        QVERIFY(boxes.shownAt[1] - frameAt[0] >= 2500);
        QVERIFY(boxes.shownAt[2] - frameAt[1] >= 2500);
        QVERIFY(windowAtBox);
        QVERIFY(!mainEnabledAtBox); // the wait window holds the main window off
        QVERIFY(waitWindow() == nullptr); // Cancel closed it
        QVERIFY(main.isEnabled());
        MainLink::setMainWindow(nullptr);
        QVERIFY(rack->StopPaneelIngedrukt()); // and the panel toggled anyway
        QVERIFY(MetenActief);
    }

    void hangUp()
    {
        setUpSlot("T512");
        controller->commandsSilent = true;
        // The simulator drops the line on the first frame, before any echo, since commands are
        // silent.
        connect(&line->sim, &Sim::Simulator::frameReceived, this, [this] { line->sim.hangUp(); });
        TimedBoxes boxes;
        boxes.answerMessage(MsgBox::Yes);
        clickPanel(1);
        runQueued();
        QCOMPARE(frames.size(), 1);
        // The question, then no time-out box but the word that the line went away, as a
        // download says it; the panel keeps its look, since the controller never heard it.
        QCOMPARE(boxes.requests().size(), 2);
        // Compared by prefix only, since the box text starts with text 152.
        QVERIFY(boxes.requests()[1].text.startsWith(Taaltekst(152)));
        QVERIFY(!waitWindow());
        QVERIFY(!rack->StopPaneelIngedrukt());
    }

    void nothingSent_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<bool>("measuring");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("questions");
        // Only the "No" row asks the question. Measuring off and panels 2 to 4 ask nothing, and no
        // row sends a frame.
        QTest::newRow("No") << 1 << true << int(MsgBox::No) << 1;
        QTest::newRow("measuring off") << 1 << false << int(MsgBox::Yes) << 0;
        QTest::newRow("panel 2") << 2 << true << int(MsgBox::Yes) << 0;
        QTest::newRow("panel 3") << 3 << true << int(MsgBox::Yes) << 0;
        QTest::newRow("panel 4") << 4 << true << int(MsgBox::Yes) << 0;
    }
    void nothingSent()
    {
        QFETCH(int, panel);
        QFETCH(bool, measuring);
        QFETCH(int, answer);
        QFETCH(int, questions);
        setUpSlot("T512");
        MetenActief = measuring;
        TimedBoxes boxes;
        boxes.answerMessage(answer);
        clickPanel(panel);
        runQueued();
        // Gives a late-queued command time to go out, so an empty frames list means nothing was
        // sent.
        QTest::qWait(50);
        QCOMPARE(boxes.requests().size(), questions);
        QVERIFY(frames.isEmpty());
        QVERIFY(!rack->StopPaneelIngedrukt());
    }

    // A click while a poll reply is late: the stop command waits for the exchange's end (the
    // reply is read first, a good read), then goes out; a second click meanwhile adds nothing.
    void clickDuringLateReply()
    {
        setUpSlot("T512");
        // The simulator answers each poll 150 ms late, so the click lands while an exchange is
        // still open.
        controller->behaviour = Sim::Behaviour::Late;
        controller->lateMs = 150;
        PollHooks &h = pollHooks();
        // The poll is sent for real and marked as expecting a reply; each read only tries the
        // reading, so state 3 lasts until the whole reply has come.
        h.sendPoll = [](int slot) {
            ZendCommando(qint16(slot), Protocol::PollCommando[size_t(slot)]);
            expectReply(qint16(slot));
        };
        h.readReply = [](int slot) { return tryReadReading(qint16(slot)); };
        TimedBoxes boxes;
        boxes.answerMessage(MsgBox::Yes);
        boxes.answerMessage(MsgBox::Yes);
        // Starts a cycle at slot 1, from state 0.
        Toestellen::HuidigToestel = 1;
        Toestellen::OpvraagStatus = 0;
        OpvraagBeurt(); // state 1
        OpvraagBeurt(); // state 2: the poll goes out
        QTRY_COMPARE(frames.size(), 1);
        clickPanel(1);
        clickPanel(1);
        // One question only: the second click, made while the stop command was pending, asked
        // nothing.
        QCOMPARE(boxes.requests().size(), 1);
        // State 3 until the late reply is all in; the stop command waits meanwhile.
        bool read = false;
        // QTRY_VERIFY re-evaluates this until it is true. Each turn advances the loop once and
        // checks whether state 3 is reached; read latches, so no further turns run once it is.
        QTRY_VERIFY(read || (OpvraagBeurt(), read = Toestellen::OpvraagStatus == 3));
        QCOMPARE(frames.size(), 1);
        // No error was counted, so the late reply was read as good.
        QCOMPARE(Toestel[1].FoutTeller, qint16(0));
        // The stop command is still queued here, while frames still holds only the poll.
        QVERIFY(StopCommandoBezig(1));
        OpvraagBeurt(); // between exchanges: the stop command, then state 4
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[1], QByteArray("#017\t>5\r\n"));
        QVERIFY(!StopCommandoBezig(1));
        QVERIFY(rack->StopPaneelIngedrukt());
    }

    void valueDoubleClickOpensChannelPage()
    {
        setUpSlot("T512");
        Toestel[1].Kanalen = 4;
        rack->FormInstellenControls();
        connect(rack.get(), &FormRack::instellingenGevraagd, this,
                [](int slot, int channel) { FormSettingsController::Tonen(slot, channel); });
        // Double-clicking the value label of channel 2 emits instellingenGevraagd(1, 2). The
        // connection above opens the controller settings on that channel, so the test expects tab
        // 2.
        QTest::mouseDClick(rack->LabelWaarde(2), Qt::LeftButton);
        FormSettingsController *dialog = FormSettingsController::geopend();
        QVERIFY(dialog);
        QCOMPARE(int(dialog->Ti), 1);
        QCOMPARE(dialog->SSTab->currentIndex(), 2);
        // Closes the dialog through its own Cancel handler.
        dialog->CancelButton_Click();
    }
};

// Creates the QApplication the widgets need and runs each private slot, with init and cleanup
// around every test.
QTEST_MAIN(TestRackStop)
#include "tst_rackstop.moc"
