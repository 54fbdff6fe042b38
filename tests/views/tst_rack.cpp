/*
 * Tests the rack window of a slot. They cover its layout across sizes and channel counts, status
 * texts that fit in each language, and what a reading puts in the labels, panels and lamp. They
 * also cover the caption, closing and copying, and that a reading repaints and lays out only what
 * it must. Each test starts from init, which loads language 0, resets the views and calls
 * RackVenster.Ontladen(). A test then fills a slot with configureSlot, takes its window from
 * RackVenster, and drives it through TonenMeting or VernieuwenToestelVensters. Pictures of the
 * windows go to the picture folder.
 */
#include "fixture.h"

#include "core/shared.h"
#include "core/slots.h"
#include "support/language.h"
#include "views/rack.h"
#include "views/readingdisplay.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QtTest>

using namespace Hoofdmodule;

namespace {
// Counts the events of one type that reach the objects it filters.
struct EventCount : QObject {
    explicit EventCount(QEvent::Type type) : type(type) {}
    QEvent::Type type;
    int count = 0;
    // Always returns false, so the counted event still reaches its object; counting is the
    // filter's only effect.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == type)
            ++count;
        return false;
    }
};

// Runs the event loop, blocking between events, as the reply wait does.
void waitBlocking(int ms)
{
    QEventLoop loop;
    // The precise single-shot timer quits the loop after ms. Until then exec() sleeps waiting for
    // events, where processEvents() would return at once, so timers that fall due in that time
    // fire.
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The slot's rack window, shown and past its first reading; null when it never got exposed.
FormRack *shownRack(int slot, int channels)
{
    configureSlot(slot, channels);
    FormRack *rack = RackVenster[slot];
    rack->show();
    // Callers QVERIFY the result, so a window that never got exposed fails the test instead of
    // being read.
    if (!QTest::qWaitForWindowExposed(rack))
        return nullptr;
    // The first reading is shown and its events processed here, so counters a test installs
    // afterwards see only the later readings.
    TonenMeting(*rack, false);
    QCoreApplication::processEvents();
    return rack;
}

QColor textColour(QLabel *label)
{
    // The colour the label paints its text in, as its palette holds it.
    return label->palette().color(QPalette::WindowText);
}
} // namespace

class TestRack : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qint16 english = 0;
        // Language 0 is loaded for the run. init loads it again because languageTextsFit switches
        // languages.
        LaadTaal(english);
    }
    void init()
    {
        qint16 english = 0;
        LaadTaal(english);
        resetViews();
        // RackVenster.Ontladen() runs in both init and cleanup, so it has run at the start of
        // every test even when the test before stopped part-way.
        RackVenster.Ontladen();
    }
    void cleanup() { RackVenster.Ontladen(); }

    void layout_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<QSize>("size");
        // Each channel count from 1 to 4, at the design size of 252x152 and at 900x500: eight
        // rows.
        for (int n : {1, 2, 3, 4}) {
            QTest::addRow("%d channels, design size", n) << n << QSize(252, 152);
            QTest::addRow("%d channels, large", n) << n << QSize(900, 500);
        }
    }
    void layout()
    {
        QFETCH(int, channels);
        QFETCH(QSize, size);
        configureSlot(3, channels);
        FormRack *rack = RackVenster[3];
        rack->resize(size);
        rack->show();
        QVERIFY(QTest::qWaitForWindowExposed(rack));
        TonenMeting(*rack, false);
        // Geometry is compared in twips, so W is the window's pixel width times twipsPerPixel.
        const int tpp = rack->twipsPerPixel();
        const int W = rack->width() * tpp;
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(rack->LabelWaarde(k)->isVisible(), k < channels);
            QCOMPARE(rack->LabelEenheid(k)->isVisible(), k < channels);
            QCOMPARE(rack->LabelKanaal(k)->isVisible(), k < channels);
        }
        for (int k = 0; k < channels; ++k) {
            const QRect value = rack->twipsOf(rack->LabelWaarde(k));
            const QRect unit = rack->twipsOf(rack->LabelEenheid(k));
            // One channel's value takes two thirds of the width, more channels a third each. With
            // W = 3780, say, that is 2520 for one channel and 1260 otherwise, by integer division.
            // The unit label starts 10 twips after the value ends, on the same top and height.
            const int F = channels == 1 ? 2 : 1;
            QCOMPARE(value.width(), W * F / 3);
            QCOMPARE(unit.left(), value.left() + value.width() + 10);
            QCOMPARE(unit.top(), value.top());
            QCOMPARE(unit.height(), value.height());
            // The unit label is a sixth of the width in every layout.
            QVERIFY(qAbs(unit.width() - W / 6) <= 2);
            QVERIFY(rack->LabelWaarde(k)->font().pointSize() > 0);
            QVERIFY(rack->LabelEenheid(k)->font().pointSize()
                    <= rack->LabelWaarde(k)->font().pointSize());
            // Everything stays above the status bar.
            QVERIFY(rack->LabelWaarde(k)->geometry().bottom() < rack->StatusBar()->geometry().top());
            // Odd-indexed channels sit in the right column, which starts at W/2.
            if (k % 2 == 1)
                QCOMPARE(value.left(), W / 2);
            // The third and fourth channels sit under the first and second: same left edge, with
            // the channel name no higher than the bottom of the value above.
            if (k >= 2) {
                const QRect above = rack->twipsOf(rack->LabelWaarde(k - 2));
                QVERIFY(rack->twipsOf(rack->LabelKanaal(k)).top() >= above.bottom());
                QCOMPARE(value.left(), above.left());
            }
        }
        // The picture name records channel count and size, e.g. "rack_2ch_900x500".
        savePicture(*rack, QStringLiteral("rack_%1ch_%2x%3")
                               .arg(channels).arg(size.width()).arg(size.height()));
    }

    // A channel name has its whole column (less the margins), not a quarter of the window.
    void channelNamesFit_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("name");
        QTest::newRow("one channel") << 1 << QStringLiteral("Geleidbaarheid monster");
        QTest::newRow("two channels") << 2 << QStringLiteral("Geleidbaarheid");
        QTest::newRow("four channels") << 4 << QStringLiteral("Conductivité");
    }
    void channelNamesFit()
    {
        QFETCH(int, channels);
        QFETCH(QString, name);
        configureSlot(3, channels);
        // Every channel gets the same long name, so each label can be compared with it.
        for (int k = 1; k <= channels; ++k)
            Toestel[3].Kanaal[size_t(k)].Naam = name;
        FormRack *rack = RackVenster[3];
        rack->resize(252, 152);
        rack->FormInstellenControls();
        rack->show();
        QVERIFY(QTest::qWaitForWindowExposed(rack));
        savePicture(*rack, QStringLiteral("rack-names-%1").arg(channels));
        for (int k = 0; k < channels; ++k) {
            QLabel *label = rack->LabelKanaal(k);
            QCOMPARE(label->text(), name);
            // The name's pixel advance must fit the label's contents rectangle, not merely the
            // label; a failure reports the label's width.
            QVERIFY2(label->fontMetrics().horizontalAdvance(name) <= label->contentsRect().width(),
                     qPrintable(QString::number(label->width())));
            QVERIFY(label->geometry().right() < rack->width());
            // A left-column name must end before the name in the right column begins.
            if (k % 2 == 0 && channels > 1)
                QVERIFY(label->geometry().right() < rack->LabelKanaal(k + 1 < channels ? k + 1 : 1)->geometry().left());
        }
    }

    // The one-text status (manual service, disabled) is read whole in every language: the French
    // manual-service text is about as wide as the window at its design size; in a narrower
    // window it takes a second line and the blocks above make room for it.
    void languageTextsFit_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("text");
        QTest::addColumn<QSize>("size");
        // Three languages × texts 283 and 380 × three sizes make 18 rows. The 180-wide window is
        // narrower than the 252-wide design size, so the text may wrap there.
        for (int language : {0, 1, 2})
            for (int text : {283, 380})
                for (const QSize size : {QSize(180, 152), QSize(252, 152), QSize(900, 500)})
                    QTest::addRow("language %d, text %d, %dx%d", language, text, size.width(),
                                  size.height())
                        << language << text << size;
    }
    void languageTextsFit()
    {
        QFETCH(int, language);
        QFETCH(int, text);
        QFETCH(QSize, size);
        qint16 index = qint16(language);
        LaadTaal(index);
        configureSlot(4, 2, QStringLiteral("T5781"), 20);
        // Text 283 comes from a slot marked Defect and 380 from one that is not Actief; each row
        // sets only one of the two.
        Toestel[4].Defect = text == 283;
        Toestel[4].Actief = text != 380;
        FormRack *rack = RackVenster[4];
        QMdiArea area; // as in the main window, whose child windows have the frames of Qt's style
        area.resize(1000, 700);
        QMdiSubWindow *sub = area.addSubWindow(rack);
        area.show();
        sub->show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // The sub-window's size less the rack's is its frame. Adding the wanted size makes the
        // rack itself exactly that size, as the next line checks.
        sub->resize(sub->size() - rack->size() + size);
        QCOMPARE(rack->size(), size);
        TonenMeting(*rack, false);
        QCoreApplication::processEvents();
        savePicture(*sub, QStringLiteral("rack-text-%1-%2-%3").arg(language).arg(text).arg(size.width()));

        QCOMPARE(rack->StatusTekst(), Taaltekst(text));
        const QLabel *shown = nullptr;
        // The status label is whichever visible status-bar label shows StatusTekst(); the last
        // match found wins.
        for (const QLabel *l : rack->StatusBar()->findChildren<QLabel *>())
            if (l->isVisible() && l->text() == rack->StatusTekst())
                shown = l;
        QVERIFY2(shown, "the status text has no label of its own");
        const QRect inside = shown->contentsRect();
        // boundingRect with word wrap gives the room the text needs inside the contents rectangle.
        // All of it must fit, and a failure reports both sizes.
        const QRect need = shown->fontMetrics().boundingRect(
            inside, int(shown->alignment()) | Qt::TextWordWrap, shown->text());
        QVERIFY2(inside.contains(need), qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                                       .arg(need.width()).arg(need.height())
                                                       .arg(inside.width()).arg(inside.height())));
        const QRect bar = rack->StatusBar()->geometry();
        // The bar lies inside the window, the label inside the bar's own rectangle, and the unit
        // labels end above the bar.
        QVERIFY(rack->rect().contains(bar));
        QVERIFY(QRect(QPoint(), bar.size()).contains(shown->geometry()));
        for (int k = 0; k < 2; ++k) // the blocks end above the status bar
            QVERIFY(rack->LabelEenheid(k)->geometry().bottom() < bar.top());
    }

    void valueFontGrowsWithWindow()
    {
        configureSlot(1, 2);
        FormRack *rack = RackVenster[1];
        rack->resize(252, 152);
        rack->show();
        // The value font is read once the window is shown; after growing to 900x500 it must be
        // larger.
        const int small = rack->LabelWaarde(0)->font().pointSize();
        rack->resize(900, 500);
        QVERIFY(rack->LabelWaarde(0)->font().pointSize() > small);
    }

    void shrunkWindowKeepsHeights()
    {
        configureSlot(1, 4);
        FormRack *rack = RackVenster[1];
        rack->resize(400, 300);
        rack->show();
        // The first value label's height in twips at 400x300 must stay the same when the window
        // shrinks to 40 pixels high.
        const int height = rack->twipsOf(rack->LabelWaarde(0)).height();
        rack->resize(400, 40);
        QCOMPARE(rack->twipsOf(rack->LabelWaarde(0)).height(), height);
    }

    void display_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("noValue");
        QTest::addColumn<QString>("relays");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("panel2");
        QTest::addColumn<bool>("stopped");
        // Each row gives the channel status, the no-value flag and the relay text. It expects the
        // value text and colour, panel 2's text, and whether the stop panel is pressed. Panel 2
        // shows the status followed by a space ("<" becomes "< "), and shows nothing for an empty
        // status.
        QTest::newRow("normal") << "" << false << "----" << "12.5" << RackKleur::Groen << ""
                                << false;
        QTest::newRow("below range") << "<" << false << "----" << "12.5" << RackKleur::Geel
                                     << "< " << false;
        QTest::newRow("alarm wins over >") << "> ALARM" << false << "1---" << "12.5"
                                           << RackKleur::Rood << "> ALARM " << false;
        // A channel with no value shows "OR." in red.
        QTest::newRow("no value") << "ALARM" << true << "----" << "OR." << RackKleur::Rood << ""
                                  << false;
        // A relay text of "STOP" and a status of "STOP" both press the stop panel.
        QTest::newRow("relays stopped") << "" << false << "STOP" << "12.5" << RackKleur::Groen
                                        << "" << true;
        QTest::newRow("status stopped") << "STOP" << false << "----" << "12.5"
                                        << RackKleur::Groen << "STOP " << true;
    }
    void display()
    {
        QFETCH(QString, status);
        QFETCH(bool, noValue);
        QFETCH(QString, relays);
        QFETCH(QString, value);
        QFETCH(QColor, colour);
        QFETCH(QString, panel2);
        QFETCH(bool, stopped);
        configureSlot(5, 1);
        Toestel[5].Kanaal[1].Status = status;
        Toestel[5].Kanaal[1].GeenWaarde = noValue;
        Toestel[5].Relais = relays;
        FormRack *rack = RackVenster[5];
        rack->show();
        qint16 slot = 5;
        bool leeg = false;
        // Here the reading goes through the call that takes a slot number, with leeg false.
        TonenMeting(slot, leeg);
        QCOMPARE(rack->LabelWaarde(0)->text(), value);
        QCOMPARE(rack->LabelEenheid(0)->text(), QStringLiteral("°C"));
        QCOMPARE(textColour(rack->LabelWaarde(0)), colour);
        QCOMPARE(rack->Panel(2)->text(), panel2);
        QCOMPARE(rack->Panel(3)->text(), relays);
        // Panel 4 shows configureSlot's reading time with a trailing space, and panel 3 shows the
        // relay text as given.
        QCOMPARE(rack->Panel(4)->text(), QStringLiteral("09:04:05 "));
        QCOMPARE(rack->StopPaneelIngedrukt(), stopped);
        // A pressed stop panel shows a picture and no text; an unpressed one shows "STOP" and no
        // picture.
        QCOMPARE(rack->Panel(1)->text(), stopped ? QString() : QStringLiteral("STOP"));
        QCOMPARE(rack->Panel(1)->pixmap().isNull(), !stopped);
        QCOMPARE(rack->StatusTekst(), QString());
        // The data tag names the picture, with spaces turned into underscores.
        savePicture(*rack, QStringLiteral("rack_state_%1")
                               .arg(QString::fromLatin1(QTest::currentDataTag())
                                        .replace(QLatin1Char(' '), QLatin1Char('_'))));
    }

    void manualService()
    {
        configureSlot(2, 2);
        Toestel[2].Defect = true;
        FormRack *rack = RackVenster[2];
        rack->show();
        qint16 slot = 2;
        bool leeg = false;
        TonenMeting(slot, leeg);
        // With Defect set, the first value reads "MAN." in yellow, the second is empty, and the
        // status shows text 283.
        QCOMPARE(rack->LabelWaarde(0)->text(), QStringLiteral("MAN."));
        QCOMPARE(textColour(rack->LabelWaarde(0)), RackKleur::Geel);
        QCOMPARE(rack->LabelWaarde(1)->text(), QString());
        QCOMPARE(rack->StatusTekst(), Taaltekst(283));
        QVERIFY(!rack->Panel(2)->isVisible()); // the full-width text hides the panels
        savePicture(*rack, QStringLiteral("rack_state_manual"));
        // The next good reading brings the panels back.
        Toestel[2].Defect = false;
        TonenMeting(slot, leeg);
        QCOMPARE(rack->StatusTekst(), QString());
        QVERIFY(rack->Panel(2)->isVisible());
        QCOMPARE(rack->LabelWaarde(1)->text(), QStringLiteral("13.5"));
    }

    void disabledSlot()
    {
        configureSlot(2, 2);
        Toestel[2].Actief = false;
        FormRack *rack = RackVenster[2];
        rack->show();
        qint16 slot = 2;
        bool leeg = false;
        TonenMeting(slot, leeg);
        // A slot that is not Actief shows text 380 and no value.
        QCOMPARE(rack->StatusTekst(), Taaltekst(380));
        QCOMPARE(rack->LabelWaarde(0)->text(), QString());
    }

    void failingSlotKeepsNames()
    {
        configureSlot(2, 2);
        Toestel[2].Kanaal[1].Naam = QStringLiteral("Oven");
        FormRack *rack = RackVenster[2];
        rack->show();
        qint16 slot = 2;
        bool leeg = false;
        TonenMeting(slot, leeg);
        // With FoutTeller at 3, the next reading clears values and units but keeps the channel
        // name set before.
        Toestel[2].FoutTeller = 3;
        TonenMeting(slot, leeg);
        QCOMPARE(rack->LabelWaarde(0)->text(), QString());
        QCOMPARE(rack->LabelEenheid(0)->text(), QString());
        QCOMPARE(rack->LabelKanaal(0)->text(), QStringLiteral("Oven"));
    }

    void measuringOffOnlyGreys()
    {
        configureSlot(2, 2);
        FormRack *rack = RackVenster[2];
        rack->show();
        qint16 slot = 2;
        bool leeg = false;
        TonenMeting(slot, leeg);
        // With measuring off, the new value 99.9 is not shown. The label keeps 12.5, and all four
        // value labels, used or not, turn grey.
        MetenActief = false;
        Toestel[2].Kanaal[1].Waarde = QStringLiteral("99.9");
        TonenMeting(slot, leeg);
        QCOMPARE(rack->LabelWaarde(0)->text(), QStringLiteral("12.5"));
        for (int k = 0; k < 4; ++k)
            QCOMPARE(textColour(rack->LabelWaarde(k)), FormRack::greyTextColour());
    }

    void hiddenWindowIsLeftAlone()
    {
        configureSlot(2, 2);
        FormRack *rack = RackVenster[2];
        qint16 slot = 2;
        bool leeg = false;
        // The window was never shown, so the reading leaves its value label empty.
        TonenMeting(slot, leeg);
        QCOMPARE(rack->LabelWaarde(0)->text(), QString());
    }

    void lamps_data()
    {
        QTest::addColumn<int>("polled");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QColor>("expected");
        // The lamp is first painted a colour no rule sets, so a row expecting it shows that
        // VernieuwenToestelVensters left the lamp alone.
        const QColor unchanged(1, 2, 3);
        // Each row gives the polled slot (4 is the slot configured, 6 another), busy, all, the
        // failure count and the active flag. By this table, an inactive slot is grey and a failing
        // one red. If another slot is polled and not all of them are done, a slot with 2 failures
        // keeps its lamp.
        QTest::newRow("polled, busy") << 4 << true << true << 0 << true << RackKleur::Groen;
        QTest::newRow("polled, done") << 4 << false << false << 0 << true << RackKleur::Donkergroen;
        QTest::newRow("polled, failing") << 4 << true << true << 3 << true << RackKleur::Rood;
        QTest::newRow("other, failing") << 6 << true << false << 3 << true << RackKleur::Rood;
        QTest::newRow("other, all") << 6 << true << true << 0 << true << RackKleur::Donkergroen;
        QTest::newRow("other, not all") << 6 << true << false << 2 << true << unchanged;
        QTest::newRow("inactive") << 4 << true << true << 5 << false << RackKleur::Grijs;
    }
    void lamps()
    {
        QFETCH(int, polled);
        QFETCH(bool, busy);
        QFETCH(bool, all);
        QFETCH(int, failures);
        QFETCH(bool, active);
        QFETCH(QColor, expected);
        configureSlot(4, 1);
        Toestel[4].FoutTeller = failures;
        Toestel[4].Actief = active;
        FormRack *rack = RackVenster[4];
        rack->show();
        rack->ShapeLED()->setColour(QColor(1, 2, 3));
        VernieuwenToestelVensters(qint16(polled), busy, all);
        QCOMPARE(rack->ShapeLED()->colour(), expected);
    }

    void caption_data()
    {
        QTest::addColumn<int>("idno");
        QTest::addColumn<QString>("channelName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("label");
        // Slot 3 shows as "Device3", the model without its spaces, and the number in three digits
        // (17 becomes "#017"). The number 1500 shows as "#1000" and leaves the channel label
        // alone. Channel names are trimmed, and a blank one becomes "CH1".
        QTest::newRow("named channel") << 17 << "  Oven " << "Device3: T542 #017" << "Oven";
        QTest::newRow("empty name") << 17 << "  " << "Device3: T542 #017" << "CH1";
        QTest::newRow("bad number") << 1500 << "Oven" << "Device3: T542 #1000" << "";
    }
    void caption()
    {
        QFETCH(int, idno);
        QFETCH(QString, channelName);
        QFETCH(QString, caption);
        QFETCH(QString, label);
        configureSlot(3, 2, QStringLiteral(" T542  "), idno);
        Toestel[3].Naam = QStringLiteral(" Line 1 ");
        Toestel[3].Kanaal[1].Naam = channelName;
        FormRack rack(3);
        // The channel label is emptied first, so an empty label afterwards means the caption step
        // did not write it.
        rack.LabelKanaal(0)->setText(QString());
        rack.LaadVensterTitel();
        QCOMPARE(rack.windowTitle(), caption);
        QCOMPARE(rack.LabelModule()->text(), QStringLiteral("Line 1"));
        // The caption only reads the slot: the settings reader and dialog store the model trimmed.
        QCOMPARE(Toestel[3].Type, QStringLiteral(" T542  "));
        QCOMPARE(Toestel[3].Kanaal[1].Naam, channelName);
        // An invalid slot keeps its channel captions.
        QCOMPARE(rack.LabelKanaal(0)->text(), label);
    }

    void closeHidesAndCopy()
    {
        configureSlot(7, 2);
        FormRack *rack = RackVenster[7];
        // The window of slot 7 carries the Tag property "meting7".
        QCOMPARE(rack->property("Tag").toString(), QStringLiteral("meting7"));
        rack->show();
        qint16 slot = 7;
        bool leeg = false;
        TonenMeting(slot, leeg);
        // The copied line is the time, then a tab, value, tab and unit for each channel, ending in
        // CR LF.
        rack->FormCopy();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("09:04:05 \t12.5\t°C\t13.5\t°C\r\n"));
        // Cleared first, so the check below proves that closing set it.
        InstellingenGewijzigd = false;
        // close() returns false: the window is only hidden, and InstellingenGewijzigd is set.
        QVERIFY(!rack->close());
        QVERIFY(rack->isHidden());
        QVERIFY(InstellingenGewijzigd);
        // RackVenster.bestaand(7) gives back the same object, and showing it again keeps its last
        // reading.
        QCOMPARE(RackVenster.bestaand(7), rack); // the same window comes back
        rack->show();
        QCOMPARE(rack->LabelWaarde(0)->text(), QStringLiteral("12.5"));
    }

    void offScreenWindowMovesBack()
    {
        configureSlot(7, 1);
        FormRack *rack = RackVenster[7];
        rack->show();
        // At -300,-50 the window lies partly off the top-left; Form_Activate moves it back to 0,0.
        rack->move(-300, -50);
        rack->Form_Activate();
        QCOMPARE(rack->pos(), QPoint(0, 0));
    }

    // A new reading time only repaints the time panel: the status bar is not laid out again.
    void newTimeKeepsStatusBarLayout()
    {
        FormRack *rack = shownRack(5, 2);
        QVERIFY(rack);
        // Only the status bar's layout requests are counted, and only from after the first reading
        // shown by shownRack.
        EventCount requests(QEvent::LayoutRequest);
        rack->StatusBar()->installEventFilter(&requests);
        for (const QTime time : {QTime(9, 4, 6), QTime(23, 59, 59), QTime(10, 11, 12)}) {
            for (int k = 1; k <= 2; ++k)
                Toestel[5].Kanaal[size_t(k)].Tijdstip.setTime(time);
            TonenMeting(*rack, false);
            QCoreApplication::processEvents();
            // Each new time must appear in panel 4 as "HH:mm:ss " and fit within the panel's
            // width.
            QCOMPARE(rack->Panel(4)->text(), time.toString(QStringLiteral("HH:mm:ss ")));
            // The whole time fits its panel.
            QVERIFY(rack->Panel(4)->sizeHint().width() <= rack->Panel(4)->width());
        }
        // Three new times sent no layout request to the status bar.
        QCOMPARE(requests.count, 0);
    }

    // A reading repaints what changed and nothing under it: not the window's frame in the
    // work area, not the rack window's own background.
    void readingRepaintsOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("time") << "time";
        QTest::newRow("value") << "value";
        QTest::newRow("status") << "status";
        QTest::newRow("lamp") << "lamp";
    }
    void readingRepaintsOnlyWhatChanged()
    {
        QFETCH(QString, change);
        configureSlot(5, 2);
        QMdiArea area;
        area.resize(600, 400);
        FormRack *rack = RackVenster[5];
        QMdiSubWindow *sub = area.addSubWindow(rack);
        sub->resize(270, 200);
        area.show();
        sub->show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        TonenMeting(*rack, false);
        QCoreApplication::processEvents();
        QWidget *changed = nullptr;
        if (change == "time") {
            Toestel[5].Kanaal[1].Tijdstip = Toestel[5].Kanaal[1].Tijdstip.addSecs(1);
            changed = rack->Panel(4);
        } else if (change == "value") {
            Toestel[5].Kanaal[2].Waarde = QStringLiteral("14.5");
            changed = rack->LabelWaarde(1);
        } else if (change == "status") {
            Toestel[5].Kanaal[1].Status = QStringLiteral("CH1: HEAT");
            changed = rack->Panel(2);
        } else {
            changed = rack->ShapeLED();
        }
        // The three paint counters go on the frame, the rack window and the changed widget. They
        // are installed after the first reading has settled, so only the change's paints count.
        EventCount frame(QEvent::Paint), window(QEvent::Paint), label(QEvent::Paint);
        sub->installEventFilter(&frame);
        rack->installEventFilter(&window);
        changed->installEventFilter(&label);
        // The lamp case sets the colour directly; the other cases show another reading.
        if (change == "lamp")
            rack->ShapeLED()->setColour(RackKleur::Groen);
        else
            TonenMeting(*rack, false);
        // QTRY_VERIFY waits until the changed widget has painted; one more processEvents lets any
        // other paint arrive before the counts are checked.
        QTRY_VERIFY(label.count > 0);
        QCoreApplication::processEvents();
        QCOMPARE(frame.count, 0);
        QCOMPARE(window.count, 0);
    }

    // Marked changes wait for the frame timer and the next wait of the event loop: a burst of
    // exchanges is shown once, and never between a reply and the next frame.
    void markedChangesShownOncePerFrame()
    {
        FormRack *rack = shownRack(5, 1);
        QVERIFY(rack);
        Toestel[5].Kanaal[1].Waarde = QStringLiteral("20.0");
        markReadingChanged(5);
        markLampsChanged(5, true, true);
        QCoreApplication::processEvents(); // the poll loop's own pumping never blocks
        waitBlocking(5); // the reply wait right after the first exchange of the burst
        // Neither the non-blocking pumping nor a 5 ms blocking wait shows the marks: the label
        // still reads 12.5 and the lamp stays grey.
        QCOMPARE(rack->LabelWaarde(0)->text(), QStringLiteral("12.5"));
        QCOMPARE(rack->ShapeLED()->colour(), RackKleur::Grijs);
        // A blocking wait past RackFrameMs, plus 100 ms of margin, shows the new value and the
        // green lamp together.
        waitBlocking(RackFrameMs + 100);
        QCOMPARE(rack->LabelWaarde(0)->text(), QStringLiteral("20.0"));
        QCOMPARE(rack->ShapeLED()->colour(), RackKleur::Groen);
    }

    // A window that paints anyway (its clock, a new table row) takes the marked changes along in
    // that pass, instead of a pass of their own when the frame ends.
    void markedChangesRideAlongAPaintPass()
    {
        showMarkedChanges();
        FormRack *rack = shownRack(5, 1);
        QVERIFY(rack);
        Toestel[5].Kanaal[1].Waarde = QStringLiteral("30.0");
        markReadingChanged(5);
        // Marking and processing events alone still leaves 12.5 on screen.
        QCoreApplication::processEvents();
        QCOMPARE(rack->LabelWaarde(0)->text(), QStringLiteral("12.5"));
        // A repaint asked for the whole window brings the marked value along in that same pass.
        rack->window()->update();
        QCoreApplication::processEvents();
        QCOMPARE(rack->LabelWaarde(0)->text(), QStringLiteral("30.0"));
    }

    // The rack places its controls itself: a reading of another width must not send the
    // window a layout request, which costs a layout pass for every reading.
    void newReadingAsksNoLayout()
    {
        // The first reading sets the stop panel up once; the readings after it are counted.
        FormRack *rack = shownRack(6, 2);
        QVERIFY(rack);
        EventCount counter(QEvent::LayoutRequest);
        // The counter goes on every child widget and the rack itself, so a layout request anywhere
        // in the window is caught.
        const QList<QWidget *> widgets = rack->findChildren<QWidget *>();
        for (QWidget *w : widgets)
            w->installEventFilter(&counter);
        rack->installEventFilter(&counter);
        // Values of other widths than 12.5 and 13.5: a longer negative one and a single digit.
        Toestel[6].Kanaal[1].Waarde = QStringLiteral("-1234.56");
        Toestel[6].Kanaal[2].Waarde = QStringLiteral("7");
        TonenMeting(*rack, false);
        QCoreApplication::processEvents();
        QCOMPARE(rack->LabelWaarde(0)->text(), QStringLiteral("-1234.56"));
        QCOMPARE(counter.count, 0);
    }
};

// QTEST_MAIN makes the application the widgets need and runs each private slot as a test, with
// init before it and cleanup after it.
QTEST_MAIN(TestRack)
#include "tst_rack.moc"
