#include "mainwindow/losspanel.h"

#include "core/datafile.h"
#include "mainwindow/mainwindow.h"
#include "platform/clock.h"
#include "platform/datetimetext.h"
#include "support/language.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QStringList>

namespace {

const QString LossPartSeparator = QStringLiteral(" | ");
LossState state;
QPointer<QLabel> panel;

void show()
{
    if (!panel)
        return;
    const QString text = LossText(state);
    panel->setText(text);
    // What holds now, the note's first part, is kept whole: the other panels give way to it
    // as far as they can. The rest shows where the window has room for it, and the tool tip
    // holds it all. A panel wider than the window would push the others, and itself, out of
    // the window.
    panel->setToolTip(text);
    const QString first = text.section(LossPartSeparator, 0, 0);
    const QFontMetrics metrics = panel->fontMetrics();
    panel->setMinimumWidth(panel->sizeHint().width() - metrics.horizontalAdvance(text)
                           + metrics.horizontalAdvance(first));
    panel->setVisible(!text.isEmpty());
}

} // namespace

QString LossText(const LossState &s)
{
    QStringList parts;
    // What holds now first: in a narrow window the end of the note is cut.
    if (s.lineLostAt.isValid())
        parts << Taaltekst(587).replace(QLatin1Char('#'), DateTimeText::format(s.lineLostAt));
    if (s.unwritten > 0) {
        QString text = Taaltekst(s.resumedAt.isValid() ? 584 : 502);
        text.replace(QStringLiteral("##"), QString::number(s.unwritten));
        text.replace(QLatin1Char('#'), DateTimeText::format(s.resumedAt));
        parts << text;
    }
    return parts.join(LossPartSeparator);
}

void KoppelVerliesPaneel(mdiQLV2 &w)
{
    state = LossState();
    auto *label = new QLabel(w.statusBar());
    label->setObjectName(QStringLiteral("Loss"));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->hide();
    // Permanent: a message shown over the status bar's panels leaves this one in view. It
    // shares the room left with the message panel.
    w.statusBar()->addPermanentWidget(label, 1);
    panel = label;

    DataLog &log = DataLog::instance();
    QObject::connect(&log, &DataLog::unwrittenRecordsChanged, label, [](int count) {
        // None: a new run of logging, which ends every loss told before.
        if (count <= 0)
            state = LossState();
        else
            state.unwritten = count, state.resumedAt = QDateTime();
        show();
    });
    QObject::connect(&log, &DataLog::writingResumed, label, [](int missing) {
        state.unwritten = missing;
        state.resumedAt = DataLog::instance().resumedAt();
        show();
    });
    QObject::connect(&LanguageNotifier::instance(), &LanguageNotifier::languageLoaded, label,
                     [] { show(); });
}

void VerliesLijnTijdensLoggen()
{
    state.lineLostAt = Clock::current().now();
    show();
}
