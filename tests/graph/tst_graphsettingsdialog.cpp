// The graph settings dialog, offscreen with its real widgets; colour and message answers come
// from the scripted dialog provider.
#include "graphdialogsupport.h"

#include "core/services.h"
#include "core/settingsfile.h"
#include "core/shared.h"
#include "core/slots.h"
#include "core/windowsettings.h"
#include "graph/curvesgrid.h"
#include "graph/graphsettingsdialog.h"
#include "graph/graphsettingsrules.h"
#include "graph/linesourcedialog.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/updown.h"
#include "support/helpwindow.h"
#include "support/language.h"
#include "testkit/testhome.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Hoofdmodule;

namespace {

using Action = std::function<void(frmGrafiekInstellen *)>;

// Opens the dialog for `graph`, runs the action on it once it is shown, and returns what the
// dialog's caller gets. Whatever the action leaves open is cancelled, so no test hangs.
qint16 withDialog(int graph, const Action &action, QWidget *window = nullptr, int tab = -1)
{
    // ToonGrafiekInstellingen does not return until the dialog closes, so the action runs from a
    // zero-delay timer that fires inside that wait, once the dialog exists. The action is copied
    // into the timer; the references it holds point to the caller's locals, which outlive the
    // wait.
    QTimer::singleShot(0, qApp, [action] {
        frmGrafiekInstellen *d = frmGrafiekInstellen::geopend();
        // No dialog open when the timer fires: the action is skipped.
        if (!d)
            return;
        action(d);
        // geopend() is asked again because the action may already have closed the dialog with OK
        // or Cancel; cancelling what remains lets ToonGrafiekInstellingen return.
        if (frmGrafiekInstellen *still = frmGrafiekInstellen::geopend())
            still->CmdCancel_Click();
    });
    // The tests expect 1 after OK and 2 after every way of closing without it.
    return ToonGrafiekInstellingen(graph, window, tab);
}

QLineEdit *field(frmGrafiekInstellen *d, const char *name)
{
    // Found by object name, so data rows name fields exactly as the dialog names them; null when
    // no child has the name.
    return d->findChild<QLineEdit *>(QLatin1String(name));
}

void setInterval(frmGrafiekInstellen *d, const QString &text)
{
    // setText does not emit editingFinished, so it is emitted by hand to make the dialog read the
    // text as it would on leaving the field.
    d->TextTussentijd->setText(text);
    emit d->TextTussentijd->editingFinished();
}

// Indexed by the graph number itself; init sets up graphs 1 and 2.
GraphSettings &graph(int n) { return WindowSettings::graph[size_t(n)]; }

// The recorder's interval field as the user types into it: its tab shown, the dialog active, the
// cursor at the start. Null when the dialog did not become active.
QLineEdit *intervalInHand(frmGrafiekInstellen *d)
{
    // Tab 0 holds the interval field; a widget on a hidden tab cannot take focus.
    d->SSTab->setCurrentIndex(0);
    d->activateWindow();
    // Focus changes, and with them the end of editing when the field is left, need an active
    // window; the caller QVERIFYs the null.
    if (!QTest::qWaitForWindowActive(d))
        return nullptr;
    QLineEdit *edit = d->TextTussentijd;
    edit->setFocus();
    // The field has an input mask, so typing overwrites from the cursor; starting at 0 replaces
    // hh:mm:ss from its first digit.
    edit->setCursorPosition(0);
    return edit;
}


} // namespace

class TestGraphSettingsDialog : public QObject {
    Q_OBJECT
    TestHome home;

    // Holds the settings file for the whole run; init points InstellingenBestandsnaam at it and
    // removes the file, so each test starts without one.
    QTemporaryDir m_dir;
    // A fresh scripted provider per test, made in init and dropped in cleanup, so colour answers
    // and recorded requests and messages never carry over between tests.
    std::unique_ptr<ScriptedDialogProvider> m_dialogs;

    QString settingsPath() const { return m_dir.filePath(QStringLiteral("Graphs.CFG")); }

    // Empty when the file is missing or cannot be opened.
    QByteArray settingsFile() const
    {
        QFile f(settingsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        // English is loaded once for the run, as the tests compare English texts; tests that
        // switch language load English again before their checks.
        qint16 english = 0;
        LaadTaal(english);
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        m_dialogs = std::make_unique<ScriptedDialogProvider>();
        // Every global the dialog reads is put back: window settings, controllers, graph count,
        // the busy flag, the time separator and the settings file name.
        WindowSettings::reset();
        ResetToestellen();
        AantalGrafieken = 0;
        Bezig = false;
        // A colon separator, as every interval text in the data rows is written with colons.
        Tijdscheidingsteken = QStringLiteral(":");
        InstellingenBestandsnaam = settingsPath();
        QFile::remove(settingsPath());
        // Graphs 1 and 2 exist with load defaults and default titles; AantalGrafieken counts them.
        for (int g : {1, 2}) {
            graph(g).resetToLoadDefaults(g);
            graph(g).caption = StandaardGrafiekTitel(g, false);
            ++AantalGrafieken;
        }
        // Tab 0 is stored as the remembered tab so each test opens on the first tab;
        // tabIsRemembered removes the entry to see the first-time choice.
        Registry::write(RegisterNaam, QStringLiteral("Graph settings"), QStringLiteral("Tab"),
                        QStringLiteral("0"));
    }

    void cleanup()
    {
        // Every test must leave the settings dialog closed.
        QVERIFY(!GrafiekInstellenOpen());
        m_dialogs.reset();
    }

    // The recorder interval: what the field shows after a text, and what OK writes.
    void intervalField_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("typed"); // null: nothing typed
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("written");
        // The rows expect the interval kept within 1..3600 seconds: 0 and an empty field give
        // 3600, anything above 3600 gives 1, so 7200 stored and 99:00:00 typed both show 00:00:01.
        QTest::newRow("7200 wraps at load") << 7200 << QString() << "00:00:01" << 1;
        QTest::newRow("5 as stored") << 5 << QString() << "00:00:05" << 5;
        QTest::newRow("empty field") << 5 << "" << "01:00:00" << 3600;
        QTest::newRow("zero") << 5 << "00:00:00" << "01:00:00" << 3600;
        QTest::newRow("no time of day") << 5 << "99:00:00" << "00:00:01" << 1;
        QTest::newRow("ten minutes") << 5 << "00:10:00" << "00:10:00" << 600;
    }
    void intervalField()
    {
        QFETCH(int, stored);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, written);
        graph(1).RecorderTussentijd = stored;
        graph(1).XYrecorder = true;
        const qint16 answer = withDialog(1, [&](frmGrafiekInstellen *d) {
            // A null typed leaves the loaded value as it is; an empty, not null, string is typed
            // as empty.
            if (!typed.isNull())
                setInterval(d, typed);
            // Field text, arrow value and the dialog's Tussentijd must agree before OK writes.
            QCOMPARE(d->TextTussentijd->displayText(), shown);
            QCOMPARE(d->UpDownTussentijd->value(), written);
            QCOMPARE(d->Tussentijd, written);
            d->CmdOK->click();
        });
        QCOMPARE(answer, 1);
        QCOMPARE(graph(1).RecorderTussentijd, written);
    }

    // Number fields as OK reads them.
    void numberFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("written");
        // The rows expect divisions kept within 1..20 with text that is no number giving 1, points
        // below 50 raised to 50, points typed above the arrows' 30000 kept, and comma or point as
        // the decimal sign; the minimum reads text that is no number as 0.
        QTest::newRow("divisions 25") << "textWaardenVerdelingen" << "25" << 20.0;
        QTest::newRow("divisions 0") << "textWaardenVerdelingen" << "0" << 1.0;
        QTest::newRow("divisions 2.5") << "textWaardenVerdelingen" << "2.5" << 20.0;
        QTest::newRow("divisions abc") << "textWaardenVerdelingen" << "abc" << 1.0;
        QTest::newRow("subdivisions 25") << "textWaardenOnderverdelingen" << "25" << 20.0;
        QTest::newRow("time divisions 0") << "textTijdVerdelingen" << "0" << 1.0;
        QTest::newRow("time divisions 2.5") << "textTijdVerdelingen" << "2.5" << 20.0;
        QTest::newRow("points 12") << "textGrafiekPunten" << "12" << 50.0;
        QTest::newRow("points 120") << "textGrafiekPunten" << "120" << 120.0;
        QTest::newRow("points 31000") << "textGrafiekPunten" << "31000" << 31000.0;
        QTest::newRow("alarm 1,5") << "TextAlarmHoog" << "1,5" << 1.5;
        QTest::newRow("low alarm 1.5") << "TextAlarmLaag" << "1.5" << 1.5;
        QTest::newRow("maximum 1,5") << "textGrafiekMaximum" << "1,5" << 1.5;
        QTest::newRow("minimum abc") << "textGrafiekMinimum" << "abc" << 0.0;
    }
    void numberFields()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(double, written);
        // Manual scale and both alarms are switched on so every field in the table is enabled,
        // which the action checks.
        graph(1).AutomatischeSchaal = false;
        graph(1).AlarmHoog = graph(1).AlarmLaag = true;
        withDialog(1, [&](frmGrafiekInstellen *d) {
            QLineEdit *edit = field(d, qPrintable(name));
            QVERIFY(edit);
            QVERIFY(edit->isEnabled());
            edit->setText(typed);
            d->CmdOK->click();
        });
        const GraphSettings &g = graph(1);
        // Maps each field name to the setting OK writes from it, so one table covers integer and
        // double settings alike; value() gives 0.0 for a name not listed.
        const QHash<QString, double> values = {
            {"textWaardenVerdelingen", g.AantalWaardenVerdelingen},
            {"textWaardenOnderverdelingen", g.AantalWaardenOnderverdelingen},
            {"textTijdVerdelingen", g.AantalTijdVerdelingen},
            {"textGrafiekPunten", g.MaxGrafiekZichtbaar},
            {"TextAlarmHoog", g.AlarmHoogWaarde},
            {"TextAlarmLaag", g.AlarmLaagWaarde},
            {"textGrafiekMaximum", g.GrafiekMaximum},
            {"textGrafiekMinimum", g.GrafiekMinimum},
        };
        QCOMPARE(values.value(name), written);
    }

    // In a locale with a decimal comma the fields show commas and still read points.
    void decimalCommaLocale()
    {
        // A Dutch default locale gives a decimal comma: the fields must show commas, yet a minimum
        // typed with a point is still read.
        QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
        graph(1).AutomatischeSchaal = false;
        graph(1).GrafiekMaximum = 1.5;
        graph(1).AlarmHoog = true;
        graph(1).AlarmHoogWaarde = 1234.5;
        withDialog(1, [&](frmGrafiekInstellen *d) {
            QCOMPARE(field(d, "textGrafiekMaximum")->text(), QStringLiteral("1,5"));
            QCOMPARE(field(d, "TextAlarmHoog")->text(), QStringLiteral("1234,5"));
            field(d, "textGrafiekMinimum")->setText(QStringLiteral("-2.25"));
            d->CmdOK->click();
        });
        // Set back to C after the dialog closes so later tests see the usual locale.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(graph(1).GrafiekMaximum, 1.5);
        QCOMPARE(graph(1).GrafiekMinimum, -2.25);
        QCOMPARE(graph(1).AlarmHoogWaarde, 1234.5);
    }

    void loadShowsTheGraph()
    {
        // Graph 2, not 1, so the dialog is seen to load the graph it was opened for.
        GraphSettings &g = graph(2);
        g.caption = QStringLiteral("Oven line");
        g.MaxGrafiekZichtbaar = 250;
        g.AutomatischeSchaal = false;
        g.GrafiekMaximum = 1.5;
        g.GrafiekMinimum = -20;
        g.AantalWaardenVerdelingen = 4;
        g.AantalWaardenOnderverdelingen = 2;
        g.AantalTijdVerdelingen = 9;
        g.TitelTijdsas = QStringLiteral("Time");
        g.TitelWaardenas = QStringLiteral("Temperature");
        g.AlarmHoog = true;
        // AlarmLaagWaarde is set with AlarmLaag off, so its field shows -5 while its box stays
        // clear.
        g.AlarmHoogWaarde = 80;
        g.AlarmLaagWaarde = -5;
        // LabelKeuze 2 is expected to check OptionLabels[2]: the stored number is the option's
        // index.
        g.LabelKeuze = 2;
        g.LegendeKeuze = true;
        g.AfdrukkenRecorder = true;
        // ZetDiagramKleur(2, …) sets the high limit's colour, shown as KleurHoog; the low limit
        // keeps defaultSeriesColour(1).
        g.ZetDiagramKleur(2, 0x00FF00);
        withDialog(2, [&](frmGrafiekInstellen *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Oven line"));
            QCOMPARE(d->TextGraphName->text(), QStringLiteral("Oven line"));
            QCOMPARE(field(d, "textGrafiekPunten")->text(), QStringLiteral("250"));
            QCOMPARE(field(d, "textGrafiekMaximum")->text(), QStringLiteral("1.5"));
            QCOMPARE(field(d, "textGrafiekMinimum")->text(), QStringLiteral("-20"));
            QCOMPARE(field(d, "textWaardenVerdelingen")->text(), QStringLiteral("4"));
            QCOMPARE(field(d, "textWaardenOnderverdelingen")->text(), QStringLiteral("2"));
            QCOMPARE(field(d, "textTijdVerdelingen")->text(), QStringLiteral("9"));
            QCOMPARE(field(d, "TextAlarmHoog")->text(), QStringLiteral("80"));
            QCOMPARE(field(d, "TextAlarmLaag")->text(), QStringLiteral("-5"));
            QCOMPARE(d->TextTijdsTitel->text(), QStringLiteral("Time"));
            QCOMPARE(d->TextWaardenAs->text(), QStringLiteral("Temperature"));
            QVERIFY(!d->checkAutoSchaal->isChecked());
            QVERIFY(d->CheckAlarmHoog->isChecked());
            QVERIFY(!d->CheckAlarmLaag->isChecked());
            QVERIFY(d->OptionLabels[2]->isChecked());
            QVERIFY(d->CheckLegenda->isChecked());
            QVERIFY(!d->CheckRecorder->isChecked());
            QVERIFY(d->CheckPrintGraph->isChecked());
            QCOMPARE(d->KleurHoog, 0x00FF00);
            QCOMPARE(d->KleurLaag, defaultSeriesColour(1));
            // 0x00FF00 is green in either byte order, as its colour sits in the middle byte.
            QCOMPARE(d->CommandKleurHoog->property("kleur").value<QColor>(), QColor(0, 255, 0));
            // The texts.
            QCOMPARE(d->SSTab->tabText(0), QStringLiteral("Miscellaneous"));
            QCOMPARE(d->SSTab->tabText(1), QStringLiteral("Time axis"));
            QCOMPARE(d->SSTab->tabText(2), QStringLiteral("Value axis"));
            QCOMPARE(d->SSTab->tabText(3), QStringLiteral("Data series"));
            QCOMPARE(d->FrameRecorder->title(), QStringLiteral("XY-recorder"));
            QCOMPARE(d->OptionLabels[0]->text(), QStringLiteral("Date+Time"));
            QCOMPARE(d->OptionLabels[3]->text(), QStringLiteral("No"));
            QCOMPARE(d->labelGrafiekMax->text(), QStringLiteral("Maximum:"));
            QCOMPARE(d->LabelTussentijd->text(), QStringLiteral("Interval of time:"));
        });
    }

    void okWritesEveryField()
    {
        withDialog(1, [&](frmGrafiekInstellen *d) {
            // Spaces around the name and the time-axis title are expected to be trimmed on OK.
            d->TextGraphName->setText(QStringLiteral("  Kiln  "));
            d->CheckLegenda->setChecked(true);
            // Boxes that enable other fields are clicked, as a user would, so their handlers run
            // and enable the recorder, alarm and colour fields set next.
            d->CheckRecorder->click();
            setInterval(d, QStringLiteral("00:02:30"));
            d->CheckPrintGraph->setChecked(true);
            d->CheckAlarmHoog->click();
            field(d, "TextAlarmHoog")->setText(QStringLiteral("75,5"));
            // The scripted provider answers the next colour request with orange instead of showing
            // a dialog.
            m_dialogs->answerColour(QColor(255, 128, 0));
            d->CommandKleurHoog->click();
            d->CheckAlarmLaag->click();
            field(d, "TextAlarmLaag")->setText(QStringLiteral("-3"));
            m_dialogs->answerColour(QColor(0, 0, 128));
            d->CommandKleurLaag->click();
            d->TextTijdsTitel->setText(QStringLiteral(" t "));
            field(d, "textGrafiekPunten")->setText(QStringLiteral("500"));
            field(d, "textTijdVerdelingen")->setText(QStringLiteral("5"));
            d->OptionLabels[3]->click();
            d->TextWaardenAs->setText(QStringLiteral("°C"));
            // Turning automatic scale off enables the bounds and value divisions typed below;
            // under automatic scale they are not taken, as automaticScaleKeepsTheScale checks.
            d->checkAutoSchaal->click();
            field(d, "textGrafiekMaximum")->setText(QStringLiteral("250"));
            field(d, "textGrafiekMinimum")->setText(QStringLiteral("-12.5"));
            field(d, "textWaardenVerdelingen")->setText(QStringLiteral("8"));
            field(d, "textWaardenOnderverdelingen")->setText(QStringLiteral("3"));
            d->CmdOK->click();
        });
        // Antwoord() holds the dialog's last answer, 1 for OK.
        QCOMPARE(Antwoord(), 1);
        // A copy, as reading the file back below overwrites graph(1).
        const GraphSettings written = graph(1);
        QCOMPARE(written.caption, QStringLiteral("Kiln"));
        QVERIFY(written.LegendeKeuze);
        QVERIFY(written.XYrecorder);
        QCOMPARE(written.RecorderTussentijd, 150);
        QVERIFY(written.AfdrukkenRecorder);
        QVERIFY(written.AlarmHoog);
        QCOMPARE(written.AlarmHoogWaarde, 75.5);
        // Colours are stored with red in the low byte, then green, then blue: orange (255, 128, 0)
        // gives 255 + 128 * 256.
        QCOMPARE(written.GrafiekKleur(2), 255 + 128 * 256);
        QVERIFY(written.AlarmLaag);
        QCOMPARE(written.AlarmLaagWaarde, -3.0);
        // Navy (0, 0, 128) has only blue: 128 * 65536.
        QCOMPARE(written.GrafiekKleur(1), 128 * 65536);
        QCOMPARE(written.TitelTijdsas, QStringLiteral("t"));
        QCOMPARE(written.MaxGrafiekZichtbaar, 500);
        QCOMPARE(written.AantalTijdVerdelingen, 5);
        QCOMPARE(written.LabelKeuze, 3);
        QCOMPARE(written.TitelWaardenas, QStringLiteral("°C"));
        QVERIFY(!written.AutomatischeSchaal);
        QCOMPARE(written.GrafiekMaximum, 250.0);
        QCOMPARE(written.GrafiekMinimum, -12.5);
        QCOMPARE(written.AantalWaardenVerdelingen, 8);
        QCOMPARE(written.AantalWaardenOnderverdelingen, 3);

        // The settings file holds the same, read back as a start-up would.
        const QByteArray file = settingsFile();
        // OK has already written the settings file by the time the dialog returns.
        QVERIFY(!file.isEmpty());
        // Settings are cleared first so every compared field must come from the file, not be left
        // over from the dialog.
        resetReadSettings();
        LeesInstellingenUitTekst(file);
        const GraphSettings &read = graph(1);
        QCOMPARE(read.caption, written.caption);
        QCOMPARE(read.LegendeKeuze, written.LegendeKeuze);
        QCOMPARE(read.XYrecorder, written.XYrecorder);
        QCOMPARE(read.RecorderTussentijd, written.RecorderTussentijd);
        QCOMPARE(read.AfdrukkenRecorder, written.AfdrukkenRecorder);
        QCOMPARE(read.AlarmHoog, written.AlarmHoog);
        QCOMPARE(read.AlarmHoogWaarde, written.AlarmHoogWaarde);
        QCOMPARE(read.AlarmLaag, written.AlarmLaag);
        QCOMPARE(read.AlarmLaagWaarde, written.AlarmLaagWaarde);
        // seriesColour and lineTable are compared whole, covering colours and line references the
        // single fields above do not.
        QCOMPARE(read.seriesColour, written.seriesColour);
        QCOMPARE(read.TitelTijdsas, written.TitelTijdsas);
        QCOMPARE(read.TitelWaardenas, written.TitelWaardenas);
        QCOMPARE(read.MaxGrafiekZichtbaar, written.MaxGrafiekZichtbaar);
        QCOMPARE(read.AantalTijdVerdelingen, written.AantalTijdVerdelingen);
        QCOMPARE(read.LabelKeuze, written.LabelKeuze);
        QCOMPARE(read.AutomatischeSchaal, written.AutomatischeSchaal);
        QCOMPARE(read.GrafiekMaximum, written.GrafiekMaximum);
        QCOMPARE(read.GrafiekMinimum, written.GrafiekMinimum);
        QCOMPARE(read.AantalWaardenVerdelingen, written.AantalWaardenVerdelingen);
        QCOMPARE(read.AantalWaardenOnderverdelingen, written.AantalWaardenOnderverdelingen);
        QCOMPARE(read.lineTable, written.lineTable);
    }

    void automaticScaleKeepsTheScale()
    {
        graph(1).AutomatischeSchaal = true;
        graph(1).GrafiekMaximum = 40;
        graph(1).GrafiekMinimum = -4;
        graph(1).AantalWaardenVerdelingen = 6;
        graph(1).AantalWaardenOnderverdelingen = 2;
        withDialog(1, [&](frmGrafiekInstellen *d) {
            // Under automatic scale the bounds fields and their labels are greyed, and text put
            // into them is ignored on OK.
            QVERIFY(!field(d, "textGrafiekMaximum")->isEnabled());
            QVERIFY(!d->labelWaardenOnderverdelingen->isEnabled());
            field(d, "textGrafiekMaximum")->setText(QStringLiteral("999"));
            field(d, "textGrafiekMinimum")->setText(QStringLiteral("-999"));
            field(d, "textWaardenVerdelingen")->setText(QStringLiteral("19"));
            field(d, "textWaardenOnderverdelingen")->setText(QStringLiteral("19"));
            field(d, "textTijdVerdelingen")->setText(QStringLiteral("3"));
            d->CmdOK->click();
        });
        QCOMPARE(graph(1).GrafiekMaximum, 40.0);
        QCOMPARE(graph(1).GrafiekMinimum, -4.0);
        QCOMPARE(graph(1).AantalWaardenVerdelingen, 6);
        QCOMPARE(graph(1).AantalWaardenOnderverdelingen, 2);
        QCOMPARE(graph(1).AantalTijdVerdelingen, 3); // always written
    }

    void uncheckedLimitKeepsValueAndColour()
    {
        // The high limit starts unchecked at 7; its colour and value are changed while checked,
        // then it is unchecked again before OK.
        graph(1).AlarmHoog = false;
        graph(1).AlarmHoogWaarde = 7;
        withDialog(1, [&](frmGrafiekInstellen *d) {
            QVERIFY(!d->CommandKleurHoog->isEnabled());
            QVERIFY(!field(d, "TextAlarmHoog")->isEnabled());
            // Greyed, the button shows the disabled text colour instead of the limit's colour.
            QCOMPARE(d->CommandKleurHoog->property("kleur").value<QColor>(),
                     d->CommandKleurHoog->palette().color(QPalette::Disabled, QPalette::WindowText));
            d->CheckAlarmHoog->click();
            QVERIFY(d->CommandKleurHoog->isEnabled());
            // Once checked, the button paints the limit's own colour, expected to be red.
            QCOMPARE(d->CommandKleurHoog->property("kleur").value<QColor>(), QColor(255, 0, 0));
            m_dialogs->answerColour(QColor(0, 255, 0));
            d->CommandKleurHoog->click();
            field(d, "TextAlarmHoog")->setText(QStringLiteral("9"));
            // Unchecked again, so neither the new colour nor the new value is written.
            d->CheckAlarmHoog->click();
            d->CmdOK->click();
        });
        QVERIFY(!graph(1).AlarmHoog);
        QCOMPARE(graph(1).AlarmHoogWaarde, 7.0);
        QCOMPARE(graph(1).GrafiekKleur(2), defaultSeriesColour(2));
        // Reopened and checked, the field shows 7: the 9 typed earlier was never stored.
        withDialog(1, [&](frmGrafiekInstellen *d) {
            d->CheckAlarmHoog->click();
            QCOMPARE(field(d, "TextAlarmHoog")->text(), QStringLiteral("7"));
        });
    }

    void cancelledColourKeepsTheColour()
    {
        graph(1).AlarmLaag = true;
        withDialog(1, [&](frmGrafiekInstellen *d) {
            // std::nullopt answers the colour request as cancelled: KleurLaag stays, and exactly
            // one request, of kind colour, is recorded.
            m_dialogs->answerColour(std::nullopt);
            d->CommandKleurLaag->click();
            QCOMPARE(d->KleurLaag, defaultSeriesColour(1));
            QCOMPARE(m_dialogs->requests().size(), 1);
            QCOMPARE(m_dialogs->requests().first().kind, QStringLiteral("colour"));
        });
    }

    void closeWithoutOk_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("frame") << "frame";
        QTest::newRow("Escape") << "escape";
    }
    void closeWithoutOk()
    {
        QFETCH(QString, how);
        // Slot 3 gets a controller so the line-source dialog has one to offer.
        makeSlot(3, QStringLiteral("Oven"), 2);
        // A copy taken before the dialog opens, to compare with after it closes.
        const GraphSettings before = graph(1);
        ZetAntwoord(1); // a stale answer must not survive
        const qint16 answer = withDialog(1, [&](frmGrafiekInstellen *d) {
            d->TextGraphName->setText(QStringLiteral("Changed"));
            field(d, "textGrafiekPunten")->setText(QStringLiteral("400"));
            d->CheckAlarmHoog->click();
            d->CheckLegenda->click();
            d->MSHFlexCurveLijnen->Klik(1, CurveLijnenGrid::KolomKleur); // no source: nothing
            // A line source confirmed in the grid is written at once.
            QTimer::singleShot(0, qApp, [] {
                DialogInputGrafiekElement *source = openLineSource();
                QVERIFY(source);
                source->ListInputs->setCurrentIndex(2);
                source->OKButton->click();
            });
            d->MSHFlexCurveLijnen->Klik(1, CurveLijnenGrid::KolomBron);
            if (how == QLatin1String("cancel"))
                d->CmdCancel->click();
            else if (how == QLatin1String("frame"))
                d->close();
            else
                QTest::keyClick(d, Qt::Key_Escape);
        });
        // Every way of closing gives answer 2 and leaves the settings file unwritten.
        QCOMPARE(answer, 2);
        QCOMPARE(Antwoord(), 2);
        QVERIFY(!QFile::exists(settingsPath()));
        GraphSettings expected = before;
        expected.SchrijfGrafiekLijnRef(1, 1, 3);
        expected.SchrijfGrafiekLijnRef(1, 2, 2);
        QVERIFY(graph(1) == expected);
    }

    void tabIsRemembered()
    {
        // With no stored tab the dialog opens on tab 3.
        Registry::remove(RegisterNaam, QStringLiteral("Graph settings"), QStringLiteral("Tab"));
        withDialog(1, [&](frmGrafiekInstellen *d) {
            QCOMPARE(d->SSTab->currentIndex(), 3); // the first time: the lines
            // The grid's visibility follows the current tab.
            QVERIFY(d->MSHFlexCurveLijnen->isVisible());
            d->SSTab->setCurrentIndex(1);
            QVERIFY(!d->MSHFlexCurveLijnen->isVisible());
            d->CmdCancel->click();
        });
        // Cancel stores the tab that was current, too.
        QCOMPARE(Registry::read(RegisterNaam, QStringLiteral("Graph settings"), QStringLiteral("Tab")),
                 QStringLiteral("1"));
        withDialog(1, [&](frmGrafiekInstellen *d) {
            QCOMPARE(d->SSTab->currentIndex(), 1);
            d->SSTab->setCurrentIndex(2);
            // OK stores it as well, as the next opening checks.
            d->CmdOK->click();
        });
        withDialog(1, [&](frmGrafiekInstellen *d) { QCOMPARE(d->SSTab->currentIndex(), 2); });
        // A caller may name the tab: a new graph opens on its lines.
        withDialog(1, [&](frmGrafiekInstellen *d) { QCOMPARE(d->SSTab->currentIndex(), 3); },
                   nullptr, 3);
    }

    void labelStyleOutsideTheOptions()
    {
        // LabelKeuze 7 has no radio button; with none checked, OK is expected to keep 7 rather
        // than write an option's index.
        graph(1).LabelKeuze = 7;
        withDialog(1, [&](frmGrafiekInstellen *d) {
            for (QRadioButton *option : d->OptionLabels)
                QVERIFY(!option->isChecked());
            d->CmdOK->click();
        });
        QCOMPARE(graph(1).LabelKeuze, 7);
    }

    void recorderEnabling()
    {
        graph(1).XYrecorder = false;
        withDialog(1, [&](frmGrafiekInstellen *d) {
            // The interval label, field, arrows and print box follow the recorder box.
            const QList<QWidget *> parts = {d->LabelTussentijd, d->TextTussentijd,
                                            d->UpDownTussentijd, d->CheckPrintGraph};
            for (QWidget *w : parts)
                QVERIFY(!w->isEnabled());
            d->CheckRecorder->click();
            for (QWidget *w : parts)
                QVERIFY(w->isEnabled());
            // Automatic scale is on in the load defaults, so one click turns it off and enables
            // the minimum, the value divisions and the maximum's label.
            d->checkAutoSchaal->click();
            QCOMPARE(d->checkAutoSchaal->isChecked(), false);
            QVERIFY(field(d, "textGrafiekMinimum")->isEnabled());
            QVERIFY(d->UpDownWaardenVerdelingen->isEnabled());
            QVERIFY(d->labelGrafiekMax->isEnabled());
        });
    }

    // Stepping with the arrows, the low limit cannot pass the high one nor the high the low.
    void alarmArrowsCannotPass_data()
    {
        QTest::addColumn<QString>("stepped");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("high");
        QTest::addColumn<QString>("low");
        // The free rows show a step of 1 per click: 5 - 20 = -15 and 10 + 20 = 30. Stepped toward
        // each other, the low limit stops at the high one's 10 and the high at the low one's 5.
        QTest::newRow("low up") << "low" << 1 << "10" << "10";
        QTest::newRow("high down") << "high" << -1 << "5" << "5";
        QTest::newRow("low down is free") << "low" << -1 << "10" << "-15";
        QTest::newRow("high up is free") << "high" << 1 << "30" << "5";
    }
    void alarmArrowsCannotPass()
    {
        QFETCH(QString, stepped);
        QFETCH(int, direction);
        QFETCH(QString, high);
        QFETCH(QString, low);
        // Both limits are switched on so both fields and their arrows are enabled.
        graph(1).AlarmHoog = graph(1).AlarmLaag = true;
        graph(1).AlarmHoogWaarde = 10;
        graph(1).AlarmLaagWaarde = 5;
        withDialog(1, [&](frmGrafiekInstellen *d) {
            NumberField *moved = stepped == QLatin1String("low") ? d->UpDownAlarmLaag
                                                                 : d->UpDownAlarmHoog;
            // arrows() gives the field's up and down buttons.
            QToolButton *arrow = direction > 0 ? moved->arrows()->upButton()
                                               : moved->arrows()->downButton();
            for (int i = 0; i < 20; ++i)
                arrow->click();
            QCOMPARE(field(d, "TextAlarmHoog")->text(), high);
            QCOMPARE(field(d, "TextAlarmLaag")->text(), low);
        });
    }

    void keysStepNumberFields()
    {
        withDialog(1, [&](frmGrafiekInstellen *d) {
            QLineEdit *points = field(d, "textGrafiekPunten");
            // The Up and Down keys step the field like its arrows, within the same limits.
            points->setText(QStringLiteral("29999"));
            QTest::keyClick(points, Qt::Key_Up);
            QCOMPARE(points->text(), QStringLiteral("30000"));
            QTest::keyClick(points, Qt::Key_Up); // the arrows stop at 30000
            QCOMPARE(points->text(), QStringLiteral("30000"));
            points->setText(QStringLiteral("31000")); // typed past them is kept
            QTest::keyClick(points, Qt::Key_Down);
            // Down from the typed 31000 is expected to give 29999: one step below the arrows' top,
            // not 30999.
            QCOMPARE(points->text(), QStringLiteral("29999"));
        });
    }

    // The interval's arrows and field agree after every step, wrapping at both ends.
    void intervalArrowsAndField()
    {
        graph(1).XYrecorder = true;
        graph(1).RecorderTussentijd = 3599;
        withDialog(1, [&](frmGrafiekInstellen *d) {
            // From 3599: up to 3600, up wraps to 1, up to 2, down to 1, down wraps to 3600, down
            // to 3599.
            const QList<std::pair<int, int>> steps = {
                {1, 3600}, {1, 1}, {1, 2}, {-1, 1}, {-1, 3600}, {-1, 3599}};
            for (const auto &[direction, seconds] : steps) {
                QToolButton *arrow = direction > 0 ? d->UpDownTussentijd->upButton()
                                                   : d->UpDownTussentijd->downButton();
                arrow->click();
                QCOMPARE(d->UpDownTussentijd->value(), seconds);
                QCOMPARE(d->Tussentijd, seconds);
                // TussentijdTekst builds the expected text with the same separator the dialog
                // uses.
                QCOMPARE(d->TextTussentijd->displayText(),
                         TussentijdTekst(seconds, Tijdscheidingsteken));
            }
            // A typed value becomes the arrows' start: 100 seconds, then up gives 101.
            setInterval(d, QStringLiteral("00:01:40"));
            QCOMPARE(d->UpDownTussentijd->value(), 100);
            d->UpDownTussentijd->upButton()->click();
            QCOMPARE(d->TextTussentijd->displayText(), QStringLiteral("00:01:41"));
        });
    }

    // While the user types, the field is not rewritten under the cursor; leaving it shows the
    // value that counts.
    void intervalTypedKeepsItsDigitsUntilLeft()
    {
        graph(1).XYrecorder = true;
        graph(1).RecorderTussentijd = 5;
        withDialog(1, [&](frmGrafiekInstellen *d) {
            QLineEdit *edit = intervalInHand(d);
            QVERIFY(edit);
            // 01:00:05 on the way to 01:00:00: past an hour for a moment.
            QTest::keyClicks(edit, QStringLiteral("01"));
            QCOMPARE(edit->displayText(), QStringLiteral("01:00:05"));
            // Tussentijd follows each key: 01:00:05 is 3605 seconds, past an hour, so 1, while the
            // text keeps the digits typed.
            QCOMPARE(d->Tussentijd, 1);
            // Position 6 is the start of the seconds, after hh:mm:.
            edit->setCursorPosition(6);
            QTest::keyClicks(edit, QStringLiteral("00"));
            QCOMPARE(edit->displayText(), QStringLiteral("01:00:00"));
            QCOMPARE(d->Tussentijd, 3600);
            QCOMPARE(d->UpDownTussentijd->value(), 3600);
            edit->setCursorPosition(6);
            // 01:00:07 is past an hour again; leaving the field replaces the digits with the value
            // taken, 1 second.
            QTest::keyClicks(edit, QStringLiteral("07"));
            emit edit->editingFinished();
            QCOMPARE(edit->displayText(), QStringLiteral("00:00:01"));
        });
    }

    // Digits that are no time of day give an interval the user could not foresee: when the field
    // is left, an arrow steps from it, or OK is pressed with the field still in hand, the field
    // shows what is taken and the user is told, once. A time of day that wraps around the range
    // is taken without a word.
    void intervalNoTimeOfDayIsTold_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("then"); // "leave", "arrow" (up) or "ok" (OK at once)
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("told"); // empty: nothing
        const QString past99 = "Interval of time: 99:77:02 cannot be used as typed; 00:00:01 is "
                               "used instead.";
        QTest::newRow("99:77:02, field left") << "99:77:02" << "leave" << "00:00:01" << 1 << past99;
        QTest::newRow("99:77:02, OK at once") << "99:77:02" << "ok" << "00:00:01" << 1 << past99;
        // With the arrow, the value taken, 1, is stepped to 2 before OK, and the user is still
        // told once.
        QTest::newRow("99:77:02, arrow up") << "99:77:02" << "arrow" << "00:00:02" << 2 << past99;
        // 00:00:99 is 99 seconds, shown as 00:01:39.
        QTest::newRow("seconds past 59")
            << "00:00:99" << "leave" << "00:01:39" << 99
            << "Interval of time: 00:00:99 cannot be used as typed; 00:01:39 is used instead.";
        // 02:00:00 is a time of day past an hour: it becomes 1 with no message.
        QTest::newRow("two hours wrap") << "02:00:00" << "leave" << "00:00:01" << 1 << "";
        QTest::newRow("zero") << "00:00:00" << "leave" << "01:00:00" << 3600 << "";
        QTest::newRow("ten minutes, arrow up") << "00:10:00" << "arrow" << "00:10:01" << 601 << "";
        QTest::newRow("ten minutes, OK at once") << "00:10:00" << "ok" << "00:10:00" << 600 << "";
        // Cancel drops what was typed: its click closes the dialog, with nothing to tell.
        QTest::newRow("99:77:02, Cancel clicked") << "99:77:02" << "cancel" << "" << 5 << "";
    }
    void intervalNoTimeOfDayIsTold()
    {
        QFETCH(QString, typed);
        QFETCH(QString, then);
        QFETCH(QString, shown);
        QFETCH(int, written);
        QFETCH(QString, told);
        graph(1).XYrecorder = true;
        graph(1).RecorderTussentijd = 5;
        withDialog(1, [&](frmGrafiekInstellen *d) {
            QLineEdit *edit = intervalInHand(d);
            QVERIFY(edit);
            QTest::keyClicks(edit, QString(typed).remove(u':')); // the mask skips the colons
            // The mask fills the colons back in, so the display equals the row's typed text.
            QCOMPARE(edit->displayText(), typed);
            if (then == QLatin1String("leave")) {
                // Tab moves focus away, which ends the editing.
                QTest::keyClick(edit, Qt::Key_Tab);
                QVERIFY(!edit->hasFocus());
            } else if (then == QLatin1String("arrow")) {
                d->UpDownTussentijd->upButton()->click();
            } else if (then == QLatin1String("cancel")) {
                // A mouse click on Cancel, as a user's, while the field still holds the digits;
                // nothing may be told.
                QTest::mouseClick(d->CmdCancel, Qt::LeftButton);
                QVERIFY(!frmGrafiekInstellen::geopend());
                return;
            }
            // OK at once skips the display check; the row tests that OK itself takes the value and
            // tells the user.
            if (then != QLatin1String("ok")) {
                QCOMPARE(edit->displayText(), shown);
                QCOMPARE(d->UpDownTussentijd->value(), written);
            }
            d->CmdOK->click();
        });
        QCOMPARE(graph(1).RecorderTussentijd, written);
        // messageTexts lists every message the scripted provider was asked to show; exactly one or
        // none is expected.
        QCOMPARE(m_dialogs->messageTexts(), told.isEmpty() ? QStringList() : QStringList{told});
    }

    // The value axis bounds are written as typed; where the chart cannot draw them as they
    // stand, OK tells the user, in their language, which axis it takes instead.
    void valueAxisBoundsTold_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<double>("writtenMaximum");
        QTest::addColumn<double>("writtenMinimum");
        QTest::addColumn<QString>("told"); // empty: nothing
        // Bounds in the wrong order are swapped for the chart: 0 and 100 become maximum 100,
        // minimum 0.
        QTest::newRow("maximum below minimum")
            << 0 << false << "0" << "100" << 0.0 << 100.0
            << "Value axis: Maximum 0, Minimum 100 cannot be used as typed; Maximum 100, "
               "Minimum 0 is used instead.";
        // Equal bounds are widened by one each way: 5 and 5 become 6 and 4.
        QTest::newRow("equal bounds")
            << 0 << false << "5" << "5" << 5.0 << 5.0
            << "Value axis: Maximum 5, Minimum 5 cannot be used as typed; Maximum 6, Minimum 4 "
               "is used instead.";
        // The French row reads 0,5 with its comma and tells the user with French numbers and
        // punctuation.
        QTest::newRow("in French, with a decimal comma")
            << 1 << false << "0,5" << "2" << 0.5 << 2.0
            << "Axe des valeurs : Maximum 0,5, Minimum 2 ne peut pas être utilisé tel quel ; "
               "Maximum 2, Minimum 0,5 est utilisé à la place.";
        QTest::newRow("in order") << 0 << false << "100" << "0" << 100.0 << 0.0 << "";
        // The fields are not taken: the graph keeps its scale, and nothing is told.
        QTest::newRow("automatic scale") << 0 << true << "0" << "100" << 50.0 << -50.0 << "";
    }
    void valueAxisBoundsTold()
    {
        QFETCH(int, language);
        QFETCH(bool, automatic);
        QFETCH(QString, maximum);
        QFETCH(QString, minimum);
        QFETCH(double, writtenMaximum);
        QFETCH(double, writtenMinimum);
        QFETCH(QString, told);
        qint16 taal = qint16(language);
        LaadTaal(taal);
        // Only the French row switches the locale, so its fields and message use the decimal
        // comma.
        if (language == 1)
            QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        graph(1).AutomatischeSchaal = automatic;
        graph(1).GrafiekMaximum = 50;
        graph(1).GrafiekMinimum = -50;
        withDialog(1, [&](frmGrafiekInstellen *d) {
            field(d, "textGrafiekMaximum")->setText(maximum);
            field(d, "textGrafiekMinimum")->setText(minimum);
            d->CmdOK->click();
        });
        // Locale and English are restored after the dialog closes, before the checks.
        QLocale::setDefault(QLocale::c());
        qint16 english = 0;
        LaadTaal(english);
        QCOMPARE(graph(1).GrafiekMaximum, writtenMaximum);
        QCOMPARE(graph(1).GrafiekMinimum, writtenMinimum);
        QCOMPARE(m_dialogs->messageTexts(), told.isEmpty() ? QStringList() : QStringList{told});
    }

    void helpOpensTheGraphSettingsPage()
    {
        withDialog(1, [&](frmGrafiekInstellen *d) { d->CommandHelp->click(); });
        // section(…, -2) keeps the last two path parts, the language folder and the page, so the
        // check does not depend on where the help files lie.
        QCOMPARE(HelpWindow::instance().browser()->source().path().section(QLatin1Char('/'), -2),
                 QStringLiteral("en/graph_settings.htm"));
        // Hidden so the help window does not stay shown for later tests.
        HelpWindow::instance().hide();
    }

    // The dialog belongs to the graph it opened for: another graph's request only raises it,
    // and when its graph's window goes, it closes as Cancel.
    void boundToItsGraph()
    {
        // Plain widgets play the windows of graphs A and B; A's is handed to the dialog below.
        auto *windowA = new QWidget;
        auto *windowB = new QWidget;
        windowA->show();
        windowB->show();
        // A stale answer of 1, so the 2 checked at the end must come from this run.
        ZetAntwoord(1);
        qint16 answerB = 0;
        bool openAfterB = false;
        int numberAfterB = 0;
        frmGrafiekInstellen *first = nullptr;
        bool sameDialog = false;
        const qint16 answerA = withDialog(
            1,
            [&](frmGrafiekInstellen *d) {
                first = d;
                d->TextGraphName->setText(QStringLiteral("Not for B"));
                // A double-click on graph B while the dialog is open for A.
                answerB = ToonGrafiekInstellingen(2, windowB);
                // The second request returns 2 at once; the dialog stays open, still for graph 1.
                openAfterB = GrafiekInstellenOpen();
                numberAfterB = frmGrafiekInstellen::geopend()->graphNumber();
                sameDialog = frmGrafiekInstellen::geopend() == first;
                QVERIFY(first->isVisible());
                // Graph A closes.
                delete windowA;
                QVERIFY(!GrafiekInstellenOpen());
            },
            windowA);
        QCOMPARE(answerB, 2);
        QVERIFY(openAfterB);
        QCOMPARE(numberAfterB, 1);
        QVERIFY(sameDialog);
        QCOMPARE(answerA, 2);
        QCOMPARE(Antwoord(), 2);
        // Neither caption changed: B's request opened nothing and A's edit was dropped.
        QCOMPARE(graph(1).caption, StandaardGrafiekTitel(1, false));
        QCOMPARE(graph(2).caption, StandaardGrafiekTitel(2, false));
        // The closed flag is expected raised once the dialog closed with its window.
        QVERIFY(GrafiekInstellenGesloten);
        delete windowB;
    }

    // The graph closes while its line-source dialog is open: both close as Cancel, nothing is
    // written, and the busy flag is down again.
    void graphClosesUnderTheLineSource()
    {
        makeSlot(3, QStringLiteral("Oven"), 2);
        auto *window = new QWidget;
        window->show();
        // QPointer turns null once the dialog is deleted, which the end of the test waits for.
        QPointer<frmGrafiekInstellen> dialog;
        bool sourceWasOpen = false;
        const qint16 answer = withDialog(
            1,
            [&](frmGrafiekInstellen *d) {
                dialog = d;
                // Queued before Klik opens the source dialog and waits in it; the window is
                // deleted while the source dialog is open with a choice made but not confirmed.
                QTimer::singleShot(0, qApp, [&] {
                    if (DialogInputGrafiekElement *source = openLineSource()) {
                        sourceWasOpen = true;
                        source->ListInputs->setCurrentIndex(1);
                    }
                    delete window;
                });
                d->MSHFlexCurveLijnen->Klik(1, CurveLijnenGrid::KolomBron);
            },
            window);
        QVERIFY(sourceWasOpen);
        QCOMPARE(answer, 2);
        QVERIFY(!Bezig);
        QCOMPARE(graph(1).LeesGrafiekLijnRef(1, 1), 0);
        // QTRY_VERIFY waits because the dialog may be deleted later, through the event loop.
        QTRY_VERIFY(dialog.isNull());
    }
};

// QTEST_MAIN, as the dialogs need a full widget application.
QTEST_MAIN(TestGraphSettingsDialog)
#include "tst_graphsettingsdialog.moc"
