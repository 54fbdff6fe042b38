#include "mainwindow/windowplacement.h"

#include "mainwindow/mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

namespace {

// A child window's normal place, noted whenever it moves or resizes in the normal state: read
// while the window is maximised or minimised, it is the place it goes back to. Asking the
// window itself means putting it in the normal state for a moment, and the work area then
// activates it and moves its maximised state from window to window.
class NormalePlaats : public QObject {
public:
    using QObject::QObject;
    static constexpr const char *Eigenschap = "normalePlaats";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            if (auto *sub = qobject_cast<QMdiSubWindow *>(watched);
                sub && !(sub->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
                sub->setProperty(Eigenschap, sub->geometry());
        return false;
    }
};
} // namespace

QMdiSubWindow *kindVenster(mdiQLV2 &w, QWidget *child)
{
    QMdiSubWindow *sub = w.mdiArea()->addSubWindow(child);
    static NormalePlaats *plaatsen = nullptr;
    if (!plaatsen)
        plaatsen = new NormalePlaats(QCoreApplication::instance());
    sub->installEventFilter(plaatsen);
    if (QMenu *menu = sub->systemMenu())
        for (QAction *a : menu->actions()) {
            QList<QKeySequence> keys = a->shortcuts();
            if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W)) > 0)
                a->setShortcuts(keys);
        }
    return sub;
}

QRect pixels(const WindowPlacement &p)
{
    return QRect(int(p.left / TwipsPerPixel), int(p.top / TwipsPerPixel),
                 int(p.width / TwipsPerPixel), int(p.height / TwipsPerPixel));
}

namespace {

qint16 stateOf(const QWidget *w)
{
    return w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
}

WindowPlacement twips(const QRect &r, qint16 state)
{
    WindowPlacement p;
    p.state = state;
    p.left = float(r.x() * TwipsPerPixel);
    p.top = float(r.y() * TwipsPerPixel);
    p.width = float(r.width() * TwipsPerPixel);
    p.height = float(r.height() * TwipsPerPixel);
    return p;
}

} // namespace

WindowPlacement placementOfMain(const QWidget &w)
{
    const QRect normal = w.normalGeometry();
    return twips(normal.isValid() ? normal : w.geometry(), stateOf(&w));
}

WindowPlacement placementOfChild(QMdiSubWindow *sub)
{
    const qint16 state = stateOf(sub);
    if (state == 0)
        return twips(sub->geometry(), 0);
    const QRect normal = sub->property(NormalePlaats::Eigenschap).toRect();
    if (normal.isValid())
        return twips(normal, state);
    // Never normal since it was made: it is put there for a moment, as hidden as it was.
    QWidget *area = sub->parentWidget();
    const bool updates = area && area->updatesEnabled();
    if (area)
        area->setUpdatesEnabled(false);
    const Qt::WindowStates before = sub->windowState();
    sub->setWindowState(before & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    const WindowPlacement p = twips(sub->geometry(), state);
    sub->setWindowState(before);
    if (area)
        area->setUpdatesEnabled(updates);
    return p;
}

void applyState(QWidget *w, qint16 state)
{
    if (state == 1)
        w->setWindowState((w->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
    else if (state == 2)
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

QMdiSubWindow *subWindowOf(QWidget *w)
{
    return w ? qobject_cast<QMdiSubWindow *>(w->parentWidget()) : nullptr;
}

void place(QMdiSubWindow *sub, const WindowPlacement &p, bool visible)
{
    if (!sub)
        return;
    QWidget *main = sub->mdiArea() ? sub->mdiArea()->window() : nullptr;
    if (main && !main->isVisible()) {
        QObject *context = sub;
        QObject::connect(qobject_cast<mdiQLV2 *>(main), &mdiQLV2::shown, context,
                         [sub, p, visible] { place(sub, p, visible); },
                         Qt::SingleShotConnection);
        return;
    }
    sub->setWindowState(sub->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    sub->setGeometry(pixels(p));
    sub->setVisible(visible);
    if (!visible) // a hidden child window would be shown by its state
        return;
    if (p.state != 2) {
        applyState(sub, p.state);
        return;
    }
    // The work area keeps one child window maximised, the active one, and hands that state on
    // to the next window it activates: the window is maximised once every window read with it
    // has its place.
    QTimer::singleShot(0, sub, [sub] {
        if (!sub->isVisible())
            return;
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->showMaximized();
    });
}
