#pragma once
#include <QString>
#include <QtGlobal>

class QWidget;

// The common dialogs the windows share: open and save a file, choose a font or a colour, and
// the question whether to save changed settings.

// The chosen file, or an empty text when the dialog was cancelled.
QString KiesBestandOpenen(const QString &naam, const QString &extensie, int filterTekst);
QString KiesBestandOpenenMetFilter(const QString &naam, const QString &extensie, int filterTekst);

// What a save dialog answered: the name chosen, or after Cancel "Untitled" with the extension
// (which a capture still writes to) and chosen false.
struct FileChoice {
    QString name;
    bool chosen = false;
};
// flags bit 1 (value 2): offer "all files" besides the given type.
FileChoice KiesBestandOpslaan(const QString &naam, const QString &extensie, int filterTekst,
                              int titelTekst, int vlaggen);
// False when the dialog was cancelled: nothing changed.
bool KiesLettertype(QWidget *object, bool effecten, bool vrijeGrootte);
// False when the dialog was cancelled: the colour stays.
bool KiesKleur(qint32 &kleur);
void ZetLettertype(QWidget *doel, const QWidget *bron);
// The path a file dialog opens at: the file's name in the folder chosen last (else the data
// folder).
QString startPath(const QString &naam);
// Asks whether to save changed settings; Yes saves them. *annuleren set on Cancel. Returns the
// box's answer, or 0 when nothing changed and nothing was asked.
int VraagBewarenInstellingen(bool *annuleren);
