/*
 * Gives the view tests their slot data and clean state: configureSlot fills one slot with fixed
 * readings, resetViews clears every slot's flags after the shared reset and turns measuring on,
 * and savePicture saves a widget's picture.
 */
#include "fixture.h"

#include "core/shared.h"
#include "core/slots.h"
#include "testkit/testhome.h"

#include <QDir>
#include <QPixmap>

// Every channel up to MaxKanalen is filled, whatever the count. Channel k is named "CHk" and reads
// "(11+k).5" °C at one fixed time, so channel 1 reads "12.5" and channel 2 reads "13.5".
void configureSlot(int slot, int channels, const QString &type, int idno)
{
    ToestelGegevens &t = Toestel[slot];
    t.Type = type;
    t.Idno = idno;
    t.Kanalen = qint16(channels);
    t.Actief = true;
    t.Defect = false;
    t.FoutTeller = 0;
    t.Relais = QStringLiteral("----");
    for (int k = 1; k <= MaxKanalen; ++k) {
        KanaalGegevens &c = t.Kanaal[size_t(k)];
        c.Naam = QStringLiteral("CH%1").arg(k);
        c.Waarde = QStringLiteral("%1.5").arg(11 + k);
        c.Eenheid = QStringLiteral("°C");
        c.GeenWaarde = false;
        c.Status.clear();
        c.Tijdstip = QDateTime(QDate(2026, 1, 5), QTime(9, 4, 5));
    }
}

void resetViews()
{
    resetSharedState();
    for (int s = 1; s <= MaxToestellen; ++s) {
        Toestel[s].Relais.clear();
        Toestel[s].Defect = false;
        for (int k = 1; k <= MaxKanalen; ++k)
            Toestel[s].Kanaal[size_t(k)].GeenWaarde = false;
    }
    // Measuring is on, so readings show unless a test turns it off.
    Hoofdmodule::MetenActief = true;
    Hoofdmodule::RelatieveTijd = false;
    Hoofdmodule::TijdBasis = QDateTime();
}

QString savePicture(QWidget &widget, const QString &name)
{
    const QString path = pictureFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    widget.grab().save(path);
    return path;
}
