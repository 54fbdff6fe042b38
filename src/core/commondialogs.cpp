/*
 * Wraps the dialog provider's file, font, colour and message dialogs for the program's modules,
 * titled with language texts chosen by number. File dialogs start in the last folder chosen, or
 * the data folder when none was. Each successful choice makes its folder both the remembered one
 * and the process's current directory. Filters arrive in the pipe form text|pattern and become
 * Qt's double-semicolon form, with the preselected one moved first. The font and settings dialogs
 * also touch shared state: a font choice marks the settings changed and enables the save button,
 * and the save question writes the settings file on Yes.
 */
#include "core/commondialogs.h"

#include "core/colours.h"
#include "core/paths.h"
#include "core/services.h"
#include "core/settingsfile.h"
#include "core/shared.h"
#include "core/toolbarstate.h"
#include "platform/dialogs.h"
#include "support/language.h"
#include "support/mainlink.h"

#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QTextEdit>
#include <QWidget>

using namespace Hoofdmodule;

namespace {

// The Part-style filter "text|pattern|text|pattern" as Qt's "text;;text": Qt takes the patterns
// from the parentheses of each text. The filter the dialog is to start on goes first, since the
// dialogs start on the first one.
QString qtFilter(const QString &pipes, int selected)
{
    // Names sit at the even indices and patterns are dropped. For example, "All (*.*)|*.*|Data
    // (*.csv)|*.csv" with selected 2 gives "Data (*.csv);;All (*.*)". A selected value out of
    // range keeps the order.
    const QStringList parts = pipes.split(QLatin1Char('|'));
    QStringList names;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        names << parts[i];
    if (selected >= 1 && selected <= names.size())
        names.move(selected - 1, 0);
    return names.join(QStringLiteral(";;"));
}

// With extension ".csv" this gives "<text> (*.csv)|*.csv".
QString filterB(const QString &extensie, int filterTekst)
{
    return Taaltekst(filterTekst) + QStringLiteral(" (*") + extensie + QStringLiteral(")|*")
           + extensie;
}

QWidget *mainWidget() { return MainLink::mainWindow(); }

void rememberFolder(const QString &chosen)
{
    LaatsteMap = QFileInfo(chosen).absolutePath();
    QDir::setCurrent(LaatsteMap);
}

} // namespace

QString startPath(const QString &naam)
{
    // Only the file name of naam is kept and joined to the folder, so an empty name yields the
    // folder alone.
    const QString folder = LaatsteMap.isEmpty() ? DataMap : LaatsteMap;
    const QString file = QFileInfo(naam).fileName();
    return file.isEmpty() ? folder : QDir(folder).filePath(file);
}

QString KiesBestandOpenen(const QString &naam, const QString &extensie, int filterTekst)
{
    // Text 215 is listed first, but index 2 makes the dialog open on the extension's filter.
    const QString filter = Taaltekst(215) + QLatin1Char('|') + filterB(extensie, filterTekst);
    const QString chosen = DialogProvider::current().openFileName(
        mainWidget(), Taaltekst(187), startPath(naam), qtFilter(filter, 2));
    if (!chosen.isEmpty())
        rememberFolder(chosen);
    return chosen;
}

QString KiesBestandOpenenMetFilter(const QString &naam, const QString &extensie, int filterTekst)
{
    QString title = Taaltekst(315);
    title.remove(QLatin1Char('&'));
    const QString chosen = DialogProvider::current().openFileName(
        mainWidget(), title, startPath(naam), qtFilter(filterB(extensie, filterTekst), 1));
    // On cancel the caller gets its own name back with answer 2, and on a choice it gets answer 1.
    if (chosen.isEmpty()) {
        ZetAntwoord(2);
        return naam;
    }
    rememberFolder(chosen);
    ZetAntwoord(1);
    return chosen;
}

FileChoice KiesBestandOpslaan(const QString &naam, const QString &extensie, int filterTekst,
                              int titelTekst, int vlaggen)
{
    QString filter;
    int selected;
    if (vlaggen & 2) {
        filter = Taaltekst(215) + QLatin1Char('|') + Taaltekst(filterTekst) + QStringLiteral("(*")
                 + extensie + QStringLiteral(")|*") + extensie;
        selected = 2;
    } else {
        filter = filterB(extensie, filterTekst);
        selected = 1;
    }
    // A cancelled or refused choice still carries a default name, "Untitled" plus the extension,
    // flagged false.
    const FileChoice cancelled{QStringLiteral("Untitled") + extensie, false};
    for (;;) {
        // The provider's save dialog asks no overwrite question: callers ask their own.
        const QString chosen = DialogProvider::current().saveFileName(
            mainWidget(), Taaltekst(titelTekst), startPath(naam), qtFilter(filter, selected),
            extensie);
        if (chosen.isEmpty())
            return cancelled;
        bool netwerk = false;
        SplitsPad(chosen, &netwerk);
        // A network path is refused: Retry reopens the dialog and Cancel returns the cancelled
        // choice.
        if (netwerk) {
            const int answer = DialogProvider::current().messageBox(
                mainWidget(), Taaltekst(189), MsgBox::RetryCancel | MsgBox::Exclamation, chosen);
            if (answer == MsgBox::Retry)
                continue;
            return cancelled;
        }
        rememberFolder(chosen);
        return {chosen, true};
    }
}

bool KiesLettertype(QWidget *object, bool effecten, bool vrijeGrootte)
{
    if (dataViews().stopVerbinding)
        dataViews().stopVerbinding();
    if (!object)
        return false;
    // A rich-text box colours its text itself, so its colour is not offered.
    const bool richText = qobject_cast<QTextEdit *>(object) != nullptr;
    // Without effects, any colour read here is offered but never applied.
    FontRequest request;
    request.font = object->font();
    if (!richText)
        request.colour = object->palette().color(QPalette::WindowText);
    request.title = Taaltekst(188);
    request.sizeLocked = !vrijeGrootte;
    request.effects = effecten;
    const std::optional<FontChoice> chosen =
        DialogProvider::current().chooseFont(mainWidget(), request);
    if (!chosen)
        return false;
    // Starting from the widget's current font keeps the size and effects the flags exclude.
    // Family, bold and italic are always taken.
    QFont font = request.font;
    font.setFamily(chosen->font.family());
    font.setBold(chosen->font.bold());
    font.setItalic(chosen->font.italic());
    // The dialog locks what the flags leave out; a provider that answers without the dialog
    // cannot widen the choice either.
    if (vrijeGrootte && chosen->font.pointSizeF() > 0)
        font.setPointSizeF(chosen->font.pointSizeF());
    if (effecten) {
        font.setUnderline(chosen->font.underline());
        font.setStrikeOut(chosen->font.strikeOut());
        // Both WindowText and Text are set, so the colour shows on labels as well as on editable
        // widgets.
        if (!richText && chosen->colour.isValid()) {
            QPalette palette = object->palette();
            palette.setColor(QPalette::WindowText, chosen->colour);
            palette.setColor(QPalette::Text, chosen->colour);
            object->setPalette(palette);
        }
    }
    object->setFont(font);
    object->update();
    // Marking the change and enabling the save button lets the settings question at close find it.
    Hoofdmodule::markSettingsChanged();
    ActiverenKnopBewaren();
    return true;
}

bool KiesKleur(qint32 &kleur)
{
    const std::optional<QColor> chosen = DialogProvider::current().chooseColour(
        mainWidget(), KleurNaarQColor(kleur), Taaltekst(175).remove(QLatin1Char('&')));
    if (!chosen)
        return false;
    // Packs the colour, for example red 255, green 128, blue 0 into 255 + 256 * 128 = 33023.
    kleur = QColorNaarKleur(*chosen);
    return true;
}

void ZetLettertype(QWidget *doel, const QWidget *bron)
{
    if (!doel || !bron)
        return;
    // Only the font and the two text colour roles are copied; the target's other palette roles
    // stay as they were. A null widget on either side does nothing.
    doel->setFont(bron->font());
    QPalette palette = doel->palette();
    palette.setColor(QPalette::WindowText, bron->palette().color(QPalette::WindowText));
    palette.setColor(QPalette::Text, bron->palette().color(QPalette::Text));
    doel->setPalette(palette);
}

int VraagBewarenInstellingen(bool *annuleren)
{
    // Returns 0 without asking when nothing changed. Otherwise it returns the dialog's answer: Yes
    // saves, Cancel sets *annuleren if a pointer was given, and No changes nothing.
    if (!InstellingenGewijzigd)
        return 0;
    const int answer = DialogProvider::current().messageBox(
        mainWidget(), Taaltekst(183), MsgBox::YesNoCancel | MsgBox::Question,
        InstellingenBestandsnaam);
    if (answer == MsgBox::Yes)
        BewaarInstellingen(InstellingenBestandsnaam);
    else if (answer == MsgBox::Cancel && annuleren)
        *annuleren = true;
    return answer;
}
