#pragma once
#include <QString>
#include <QtGlobal>

class QWidget;

// The common dialogs the windows share: open and save a file, choose a font or a colour, and
// the question whether to save changed settings.

QString KiesBestandOpenen(const QString &naam, const QString &extensie, int filterTekst);
QString KiesBestandOpenenMetFilter(const QString &naam, const QString &extensie, int filterTekst);
// flags bit 1 (value 2): offer "all files" besides the given type.
QString KiesBestandOpslaan(const QString &naam, const QString &extensie, int filterTekst,
                           int titelTekst, int vlaggen);
// False when the dialog was cancelled: nothing changed.
bool KiesLettertype(QWidget *object, bool effecten, bool vrijeGrootte);
void KiesKleur(qint32 &kleur);
void ZetLettertype(QWidget *doel, const QWidget *bron);
// The path a file dialog opens at: the file's name in the folder chosen last (else the data
// folder).
QString startPath(const QString &naam);
// Asks whether to save changed settings; Yes saves them. *annuleren set on Cancel.
void VraagBewarenInstellingen(bool *annuleren);
