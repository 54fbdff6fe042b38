/*
 * Turns snapshots of the program's state into the enabled and checked states of the Edit, File and
 * Window menus and the toolbar, and gives each item of a menu its own accelerator letter. Each
 * rule builds a fresh state struct from its input and returns early once a case leaves the rest at
 * its defaults, so a member not reached stays false or, for ButtonStates, stays empty. The window
 * kind that several rules switch on comes from vensterKind. distinctAccelerators first records the
 * letters that stay, then places a letter for each item left open.
 */
#include "mainwindow/menurules.h"

#include <QVariant>
#include <QWidget>

// A tag shorter than five characters is kept whole, so "Graf" gives "graf" and matches none of the
// kinds the rules compare against.
QString vensterKind(const QString &tag) { return tag.left(5).toLower(); }

QString vensterKind(const QWidget *window)
{
    // A null window and a window without a Tag property both give an empty kind, which the rules
    // treat as no active window.
    return window ? vensterKind(window->property("Tag").toString()) : QString();
}

EditMenuState editMenuRules(const EditMenuInput &in)
{
    EditMenuState s;
    // The check mark follows the setting even when every item below stays disabled.
    s.relatieveTijdChecked = in.relatieveTijd;
    // Any one of these keeps every item off but the check mark: with logging on and a table
    // active, copy is still false.
    if (!in.slotValid || !in.windowsOpen || in.logging || in.kind.isEmpty())
        return s;
    s.copy = true;
    if (in.kind == QLatin1String("grafi")) {
        s.copySettings = true;
        s.settingsKindEntry = 121;
        s.pasteSettings = in.copySetGraph;
    } else if (in.kind == QLatin1String("tabel")) {
        // A read-only data file keeps its lines: edits of it could never be accepted.
        s.clearLine = !in.readOnly;
        s.deleteLine = !in.readOnly;
        s.info = !in.readOnly;
        s.copySettings = true;
        s.settingsKindEntry = 122;
        s.pasteSettings = in.copySetTab;
        // Relative time is offered only for tables; its time-origin item is enabled only while
        // relative time is checked.
        s.relatieveTijd = true;
        s.timeOrigin = in.relatieveTijd;
    }
    return s;
}

FileMenuState fileMenuRules(const FileMenuInput &in)
{
    FileMenuState s;
    // Save As depends only on read-only and Print only on a shown window; neither affects the
    // other.
    s.saveAs = !in.readOnly;
    s.print = in.windowsShown;
    return s;
}

WindowMenuState windowMenuRules(bool windowActive, const QString &kind)
{
    WindowMenuState s;
    if (!windowActive || kind.isEmpty())
        return s;
    // Any kind other than a graph, an unknown tag included, gets the font item.
    if (kind == QLatin1String("grafi"))
        s.graphSettings = true;
    else
        s.font = true;
    return s;
}

ButtonStates buttonRules(const ButtonInput &in)
{
    ButtonStates s;
    // graphSettings and font are set on every call and saveSettings is always on; the four receive
    // and transfer members are set only on some paths and otherwise stay empty, keeping their
    // current state.
    s.graphSettings = false;
    s.font = false;
    s.saveSettings = true;
    if (!in.windowsShown)
        return s;
    if (in.kind == QLatin1String("metin") || in.kind == QLatin1String("tabel")) {
        s.font = true;
        // While measuring, racks and tables get the font but leave receive and transfer as they
        // were.
        if (in.measuring)
            return s;
        s.receiveButton = s.transferButton = s.receiveItem = s.transferItem = true;
    } else if (in.kind == QLatin1String("grafi")) {
        // With no graph window counted, a graph kind changes nothing beyond the defaults above.
        if (in.aantalGrafieken < 1)
            return s;
        s.graphSettings = true;
        // Receive is off for graphs whether or not measuring runs; transfer is turned on only when
        // it does not.
        s.receiveButton = false;
        s.receiveItem = false;
        if (in.measuring)
            return s;
        s.transferButton = true;
        s.transferItem = true;
    } else if (in.kind == QLatin1String("termi")) {
        s.font = true;
        // For a terminal, receive follows measuring and transfer is always on.
        s.receiveButton = in.measuring;
        s.receiveItem = in.measuring;
        s.transferButton = true;
        s.transferItem = true;
    }
    return s;
}

namespace {

// Where the accelerator's ampersand stands in the text, or -1.
qsizetype acceleratorMark(const QString &text)
{
    // The loop stops one short of the end, so a trailing lone '&' has no letter after it and
    // counts as no mark; in "A&&B&c" the pair is skipped and 4 is returned.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return i;
        ++i; // "&&" stands for the ampersand itself
    }
    return -1;
}

} // namespace

QChar acceleratorOf(const QString &text)
{
    const qsizetype mark = acceleratorMark(text);
    // Lower-cased, so "&V" and "&v" count as the same accelerator.
    return mark < 0 ? QChar() : text[mark + 1].toLower();
}

QStringList distinctAccelerators(const QStringList &texts, const QList<bool> &chosen)
{
    QStringList out = texts;
    QString taken;
    QList<qsizetype> open;
    // First pass: items whose letter stays claim it in order; chosen items and items whose letter
    // an earlier item holds are put aside. An item with no mark at all claims nothing and is left
    // as it is.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QChar letter = acceleratorOf(texts[i]);
        if (i < chosen.size() && chosen[i])
            open << i;
        else if (!letter.isNull() && taken.contains(letter))
            open << i;
        else if (!letter.isNull())
            taken += letter;
    }
    // Example: {"&Open", "&Options"}: the first claims 'o'; the second's own 'O' and its only word
    // start are taken, so it becomes "O&ptions".
    for (qsizetype i : open) {
        // Removing the mark makes its old position point at its letter in the plain text, which
        // the own-letter test below relies on.
        QString plain = texts[i];
        if (const qsizetype mark = acceleratorMark(plain); mark >= 0)
            plain.remove(mark, 1);
        const auto free = [&](qsizetype at) {
            // A candidate must be a letter or digit whose lower case no item holds yet; a "&&"
            // pair fails the letter test.
            return plain[at].isLetterOrNumber() && !taken.contains(plain[at].toLower());
        };
        qsizetype at = -1;
        // The letter it was given, then the first letter of a word, then any letter.
        if (const qsizetype mark = acceleratorMark(texts[i]); mark >= 0 && free(mark))
            at = mark;
        for (qsizetype k = 0; at < 0 && k < plain.size(); ++k)
            if ((k == 0 || plain[k - 1].isSpace()) && free(k))
                at = k;
        for (qsizetype k = 0; at < 0 && k < plain.size(); ++k)
            if (free(k))
                at = k;
        // An item that finds no free letter keeps no accelerator: its own mark has already been
        // removed from plain.
        if (at >= 0) {
            taken += plain[at].toLower();
            plain.insert(at, QLatin1Char('&'));
        }
        out[i] = plain;
    }
    return out;
}
