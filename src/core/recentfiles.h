#pragma once
#include <QString>
#include <QStringList>

// The recent-files list.

// The recent-files list: registry section "Recent Files", "RecentFile1" (newest) to "4".
QStringList RecenteBestanden();
void VulRecenteBestanden();
void ToevoegenRecentBestand(const QString &naam);
void VerwijderRecentBestand(const QString &naam);
