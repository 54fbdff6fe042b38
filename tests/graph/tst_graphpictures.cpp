// Pictures of the graph settings dialog's four tabs and of the line-source dialog in English,
// French and Dutch (graphsettings-*.png in the picture folder), with a check that every caption,
// every cell of the curves grid and the line-source dialog's title fit.
#include "graphdialogsupport.h"

#include "core/shared.h"
#include "core/slots.h"
#include "core/windowsettings.h"
#include "graph/curvesgrid.h"
#include "graph/graphsettingsdialog.h"
#include "graph/graphsettingsrules.h"
#include "graph/linesourcedialog.h"
#include "support/language.h"
#include "testkit/testhome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace Hoofdmodule;

namespace {

// Each picture is saved under the folder pictureFolder() gives; initTestCase creates it with
// mkpath before the first save, so no save fails on a missing folder.
QString folder() { return pictureFolder(); }

// Buttons, check boxes and labels whose text does not fit them.
QStringList misfits(QWidget *window)
{
    // Each widget's preferred width from sizeHint is compared with the width the layout gave it; a
    // wider hint means the text is cut or elided on screen. Only width is judged, not height.
    QStringList bad;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        // isVisibleTo(window) skips widgets on tabs that are not current, so calling this once per
        // tab judges only what that tab shows; an empty text cannot overflow.
        if (!b->isVisibleTo(window) || b->text().isEmpty())
            continue;
        if (b->sizeHint().width() > b->width())
            bad << QStringLiteral("%1 \"%2\"").arg(b->objectName(), b->text());
    }
    for (QLabel *l : window->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(window) || l->text().isEmpty())
            continue;
        if (l->sizeHint().width() > l->width())
            bad << QStringLiteral("%1 \"%2\"").arg(l->objectName(), l->text());
    }
    return bad;
}

// Cells of the curves grid whose text does not fit the cell, and columns the grid cannot show
// without scrolling sideways.
QStringList cellMisfits(CurveLijnenGrid *grid)
{
    QStringList bad;
    // Columns outer, rows inner, so the report lists problems column by column.
    for (int c = 0; c < grid->columnCount(); ++c)
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QTableWidgetItem *item = grid->item(r, c);
            // Cells with no item or an empty text are skipped; they have nothing to clip.
            if (!item || item->text().isEmpty())
                continue;
            const QModelIndex index = grid->model()->index(r, c);
            // The cell's own delegate is asked for its size hint with a default style option,
            // which gives the width the text needs as the grid would draw it; that width is set
            // against the column's current width.
            const int need = grid->itemDelegateForIndex(index)
                                 ->sizeHint(QStyleOptionViewItem(), index).width();
            if (need > grid->columnWidth(c))
                bad << QStringLiteral("cell (%1, %2) \"%3\": %4 > %5")
                           .arg(r).arg(c).arg(item->text()).arg(need).arg(grid->columnWidth(c));
        }
    // A horizontal scroll bar with a maximum above 0 means the columns together are wider than the
    // viewport.
    if (grid->horizontalScrollBar()->maximum() > 0)
        bad << QStringLiteral("the columns are wider than the grid");
    return bad;
}

// A window title that cannot be read whole beside the frame's icon and buttons.
QString titleMisfit(const QWidget *window)
{
    // The title's width is estimated from the application font for a sub-window title bar, made
    // bold, because the frame's own title is not measured here.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true); // as many frames draw it
    const QFontMetrics title(font);
    // Four title-bar heights are reserved for the icon and the frame's buttons. Example: with a
    // title-bar height of 20, a title 300 pixels wide needs a window of 380 pixels.
    const int frame = 4 * window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    const int need = title.horizontalAdvance(window->windowTitle()) + frame;
    // An empty string means the title fits; the caller tests isEmpty.
    if (need <= window->width())
        return QString();
    return QStringLiteral("title \"%1\": %2 > %3").arg(window->windowTitle()).arg(need).arg(window->width());
}


} // namespace

// pictures runs once per language row; the controller slots made in initTestCase serve all rows.
class TestGraphPictures : public QObject {
    Q_OBJECT
    TestHome home;

private slots:
    void initTestCase()
    {
        QDir().mkpath(folder());
        // Named as the program names a new controller: model and address.
        makeSlot(2, QStringLiteral("T5781 #020"), 4);
        // Type and Idno are set to match the name given to makeSlot, so texts built from either
        // agree.
        Toestel[2].Type = QStringLiteral("T5781");
        Toestel[2].Idno = 20;
        makeSlot(3, QStringLiteral("T542 #003"), 2);
    }

    void pictures_data()
    {
        // The language column is the index passed to LaadTaal; code only names the picture files.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("code");
        QTest::newRow("English") << 0 << "en";
        QTest::newRow("French") << 1 << "fr";
        QTest::newRow("Dutch") << 2 << "nl";
    }
    void pictures()
    {
        QFETCH(int, language);
        QFETCH(QString, code);
        qint16 index = qint16(language);
        LaadTaal(index);
        // The scope guard loads English again when the row ends, also when a QVERIFY returns
        // early, so the next row and later tests do not start in the last language.
        const auto english = qScopeGuard([] { qint16 first = 0; LaadTaal(first); });

        // Each row starts from reset settings and fills graph 1 the same way, so the three
        // languages' pictures differ only in their texts.
        WindowSettings::reset();
        GraphSettings &g = WindowSettings::graph[1];
        g.resetToLoadDefaults(1);
        g.caption = StandaardGrafiekTitel(1, true);
        // Recorder and high alarm are switched on so their fields are enabled and filled in the
        // pictures.
        g.XYrecorder = true;
        g.RecorderTussentijd = 30;
        g.AlarmHoog = true;
        g.AlarmHoogWaarde = 80;
        g.AlarmLaagWaarde = 20;
        g.SchrijfGrafiekLijnRef(1, 1, 3);
        g.SchrijfGrafiekLijnRef(1, 2, 1);
        g.SchrijfGrafiekLijnRef(1, 4, 1);
        g.SchrijfGrafiekLijnRef(2, 1, 3);
        g.SchrijfGrafiekLijnRef(2, 2, 2);
        g.SchrijfGrafiekLijnRef(2, 5, 1);
        g.SchrijfGrafiekLijnRef(4, 1, 2);
        g.SchrijfGrafiekLijnRef(4, 2, 4);

        QStringList bad;
        // ToonGrafiekInstellingen does not return until the dialog closes, so the pictures are
        // taken from a zero-delay timer that fires inside its wait, once the dialog exists.
        QTimer::singleShot(0, qApp, [&] {
            frmGrafiekInstellen *d = frmGrafiekInstellen::geopend();
            QVERIFY(d);
            for (int tab = 0; tab < 4; ++tab) {
                d->SSTab->setCurrentIndex(tab);
                // On the data-series tab the third row's colour cell is made current, so the
                // picture shows a selected cell.
                if (tab == 3)
                    d->MSHFlexCurveLijnen->setCurrentCell(2, CurveLijnenGrid::KolomKleur);
                // grab() renders the dialog into a pixmap without needing a screen; the file name
                // carries the tab number and the language code.
                QVERIFY(d->grab().save(
                    QStringLiteral("%1/graphsettings-tab%2-%3.png").arg(folder()).arg(tab).arg(code)));
                for (const QString &m : misfits(d))
                    bad << QStringLiteral("tab %1: %2").arg(tab).arg(m);
            }
            // After the loop the data-series tab is still current, so the grid is checked while it
            // is shown and laid out.
            for (const QString &m : cellMisfits(d->MSHFlexCurveLijnen))
                bad << QStringLiteral("curves grid: %1").arg(m);
            // The line-source dialog of line 3 (which starts on line 2's controller).
            QTimer::singleShot(0, qApp, [&] {
                DialogInputGrafiekElement *source = openLineSource();
                QVERIFY(source);
                // A second input is selected so the picture shows a choice made, not the list's
                // first entry.
                source->ListInputs->setCurrentIndex(1);
                QVERIFY(source->grab().save(
                    QStringLiteral("%1/linesource-%2.png").arg(folder(), code)));
                for (const QString &m : misfits(source))
                    bad << QStringLiteral("line source: %1").arg(m);
                if (const QString m = titleMisfit(source); !m.isEmpty())
                    bad << QStringLiteral("line source: %1").arg(m);
                // Cancelling lets Klik return, after which the settings dialog is cancelled too
                // and ToonGrafiekInstellingen returns.
                source->CancelButton->click();
            });
            d->MSHFlexCurveLijnen->Klik(3, CurveLijnenGrid::KolomBron);
            d->CmdCancel->click();
        });
        ToonGrafiekInstellingen(1, nullptr, 0);
        // The misfits of every tab, the grid and the line-source dialog are reported in one
        // message, so one run names every text that does not fit.
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestGraphPictures)
#include "tst_graphpictures.moc"
