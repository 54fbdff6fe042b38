/*
 * Keeps up to four recent file names in registry keys, slot 1 newest, and hands the list to the
 * File menu through DataViews.
 */
#include "core/recentfiles.h"

#include "core/services.h"
#include "core/shared.h"
#include "platform/registry.h"

using namespace Hoofdmodule;

namespace {

const QString recentSection = QStringLiteral("Recent Files");

QString recentKey(int n) { return QStringLiteral("RecentFile%1").arg(n); }

} // namespace

QStringList RecenteBestanden()
{
    QStringList names;
    for (int n = 1; n <= 4; ++n) {
        const QString value = Registry::read(RegisterNaam, recentSection, recentKey(n));
        if (!value.isEmpty())
            names << value;
    }
    return names;
}

void VulRecenteBestanden()
{
    // An empty list is shown too, so a removed last name does not stay on the menu.
    if (dataViews().recentFilesMenu)
        dataViews().recentFilesMenu(RecenteBestanden());
}

void ToevoegenRecentBestand(const QString &naam)
{
    // Copies slots 3 down to 1 into the slot below, bottom first, so none is overwritten before it
    // is copied; the old slot 4 drops out. Adding does not remove an earlier copy of the name.
    for (int n = 3; n >= 1; --n) {
        const QString value = Registry::read(RegisterNaam, recentSection, recentKey(n));
        if (!value.isEmpty())
            Registry::write(RegisterNaam, recentSection, recentKey(n + 1), value);
    }
    Registry::write(RegisterNaam, recentSection, recentKey(1), naam);
}

void VerwijderRecentBestand(const QString &naam)
{
    // Removes every existing key and writes the kept names back from slot 1 upward, closing gaps;
    // every copy of naam and every empty value goes.
    int next = 1;
    for (int n = 1; n <= 4; ++n) {
        if (!Registry::contains(RegisterNaam, recentSection, recentKey(n)))
            continue;
        const QString value = Registry::read(RegisterNaam, recentSection, recentKey(n));
        Registry::remove(RegisterNaam, recentSection, recentKey(n));
        if (!value.isEmpty() && value != naam)
            Registry::write(RegisterNaam, recentSection, recentKey(next++), value);
    }
    VulRecenteBestanden();
}
