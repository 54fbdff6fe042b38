/*
 * Holds the one DataViews instance and the main window's last answer, also kept here so Antwoord
 * works without one.
 */
#include "core/services.h"

namespace {

qint16 lastAntwoord = 0;

} // namespace

DataViews &dataViews()
{
    static DataViews views;
    return views;
}

void ZetAntwoord(qint16 antwoord)
{
    lastAntwoord = antwoord;
    if (qint16 *main = dataViews().antwoord)
        *main = antwoord;
}

qint16 Antwoord()
{
    if (const qint16 *main = dataViews().antwoord)
        return *main;
    return lastAntwoord;
}
