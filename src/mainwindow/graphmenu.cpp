/*
 * Works out which Graph menu items are enabled and shown, and carries out the commands that open a
 * graph's settings, create a graph and unload graph windows. The rules take the program's state as
 * arguments and return plain results. Window work arrives as callbacks (herInitialiseer,
 * hasWindow, unload, NewGraphHooks), so this code reaches windows only through them. Graph numbers
 * run from 1 to MaxGrafieken, index WindowSettings::graph, and are counted in AantalGrafieken.
 */
#include "mainwindow/graphmenu.h"

#include "core/services.h"
#include "core/shared.h"
#include "core/windowsettings.h"
#include "graph/graphsettingsdialog.h"
#include "graph/graphsettingsrules.h"
#include "platform/dialogs.h"
#include "support/language.h"
#include "support/messagebox.h"

using namespace Hoofdmodule;

// Compares only the first seven characters, ignoring case: "Grafiek3" matches, "Graf" does not.
bool IsGrafiekTag(const QString &tag) { return tag.left(7).toLower() == QLatin1String("grafiek"); }

// With no valid controller every item stays off; Settings also needs at least one graph and an
// active graph window.
GraphMenuEnabling GraphMenuRules(bool validController, int aantalGrafieken,
                                 const QString &activeTag)
{
    GraphMenuEnabling e;
    if (!validController)
        return e;
    e.newGraph = true;
    e.settings = aantalGrafieken > 0 && IsGrafiekTag(activeTag);
    return e;
}

const QStringList &GraphMenuItems()
{
    static const QStringList items = {
        QStringLiteral("mnuExtraSettingsGraph"), QStringLiteral("linegraph1"),
        QStringLiteral("mnuGraphNew"),           QStringLiteral("linegraph2"),
        QStringLiteral("mnuGraphCopy"),          QStringLiteral("mnuGraphPrint"),
        QStringLiteral("linegraph3"),            QStringLiteral("mnuGraphCopySettings"),
        QStringLiteral("mnuGraphPasteSettings"),
    };
    return items;
}

QHash<QString, bool> GraphMenuVisibility(bool popup,
                                         const std::function<bool(const QString &)> &offered)
{
    QHash<QString, bool> v;
    // Every listed item starts hidden; only Settings is always shown.
    for (const QString &item : GraphMenuItems())
        v.insert(item, false);
    v[QStringLiteral("mnuExtraSettingsGraph")] = true;
    // The menu bar shows the first separator and New; the copy, print and settings items belong to
    // the popup.
    if (!popup) {
        v[QStringLiteral("linegraph1")] = true;
        v[QStringLiteral("mnuGraphNew")] = true;
        return v;
    }
    auto show = [&](const char *name) {
        const QString item = QLatin1String(name);
        // An empty offered function offers every item.
        v[item] = !offered || offered(item);
        return v[item];
    };
    const bool copy = show("mnuGraphCopy");
    const bool print = show("mnuGraphPrint");
    const bool copySettings = show("mnuGraphCopySettings");
    const bool pasteSettings = show("mnuGraphPasteSettings");
    // A separator only between items that are there.
    v[QStringLiteral("linegraph2")] = copy || print;
    v[QStringLiteral("linegraph3")] = copySettings || pasteSettings;
    return v;
}

// Returns 2 without any dialog when the tag is no graph's or its number lies outside
// 1..MaxGrafieken; otherwise returns the dialog's answer, and only an answer of 1 reinitialises
// the graph.
qint16 GrafiekInstellingenCommando(QWidget *window, const QString &tag,
                                   const std::function<void(int graph)> &herInitialiseer)
{
    const int g = IsGrafiekTag(tag) ? VensterSoort(tag) : 0;
    if (g < 1 || g > MaxGrafieken)
        return 2;
    const qint16 antwoord = ToonGrafiekInstellingen(g, window);
    if (antwoord == 1 && herInitialiseer)
        herInitialiseer(g);
    return antwoord;
}

void MeldMaximumGrafieken()
{
    TonenMelding(Taaltekst(335), MsgBox::OkOnly | MsgBox::Exclamation, Taaltekst(334));
}

void WissenNietGrafieken(bool alles, const std::function<bool(int graph)> &hasWindow,
                         const std::function<void(int graph)> &unload)
{
    // With alles false, only graphs whose GrafiekIndex is 0 and that still have a window are
    // unloaded.
    for (int g = 1; g <= MaxGrafieken; ++g)
        if ((alles || WindowSettings::graph[size_t(g)].GrafiekIndex == 0) && hasWindow(g))
            unload(g);
}

// Returns the new graph's number, or 0 when the dialog is already open, the maximum is reached, no
// number is free or the window is not confirmed.
int NieuweGrafiek(bool recorder, const NewGraphHooks &hooks)
{
    // One graph at a time waits on the dialog.
    if (GrafiekInstellenOpen()) {
        BrengGrafiekInstellenNaarVoren();
        return 0;
    }
    if (AantalGrafieken >= MaxGrafieken) {
        MeldMaximumGrafieken();
        return 0;
    }
    const int g = NeemNieuweGrafiek(recorder);
    if (g == 0)
        return 0;
    GraphSettings &graph = WindowSettings::graph[size_t(g)];
    // Without a loadNewWindow hook the answer is 2, so the graph is taken back.
    const qint16 antwoord = hooks.loadNewWindow ? hooks.loadNewWindow(g) : qint16(2);
    graph.NieuweGrafiek = false;
    if (antwoord == 1) {
        if (hooks.herInitialiseer)
            hooks.herInitialiseer(g);
        Hoofdmodule::markSettingsChanged();
        return g;
    }
    if (hooks.unloadWindow)
        hooks.unloadWindow(g);
    // The number goes back, whether or not the window's unload already gave it.
    if (graph.GrafiekIndex == g) {
        graph.GrafiekIndex = 0;
        AantalGrafieken = qint16(qMax(0, AantalGrafieken - 1));
    }
    return 0;
}
