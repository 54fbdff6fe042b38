/*
 * String and file helpers used around the program. trimBlanks strips plain spaces only, and the
 * replace helpers build on it: they trim after each replacement. settingText turns a QVariant into
 * the text that BewaarSetting writes and LeesSetting offers as the default. The registry therefore
 * only ever sees text. LeesRegel reads one line from a device and decodes it with the Windows code
 * page codec.
 */
#include "support/utilities.h"

#include "core/conversions.h"
#include "core/windowsettings.h"
#include "platform/codec.h"
#include "platform/datetimetext.h"
#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QWidget>
#include <charconv>

// Only U+0020 counts as a blank; tabs and other white space stay, so "  a\tb " becomes "a\tb". An
// empty or all-blank text gives an empty result.
QString trimBlanks(const QString &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    // The second scan stops at b, so an all-blank text ends with b == e and an empty mid.
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.mid(b, e - b);
}

// Byte twin of the QString version, with the same rule of spaces only.
QByteArray trimBlanks(const QByteArray &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    return text.mid(b, e - b);
}

QString VervangNulTekens(const QString &text, const QString &vervanging)
{
    QString t = text;
    // Trimmed after each replacement, so blanks left in the middle by the first pass can become
    // edges and be trimmed by the second.
    t = trimBlanks(t.replace(QChar(0), vervanging));
    // Code 255 of the Windows code page is the same character in Unicode.
    return trimBlanks(t.replace(QChar(0xFF), vervanging));
}

// Byte twin: NUL and byte 0xFF are replaced, and the result is trimmed after each pass.
QByteArray VervangNulTekens(const QByteArray &data, const QByteArray &vervanging)
{
    QByteArray t = data;
    t = trimBlanks(t.replace('\0', vervanging));
    return trimBlanks(t.replace('\xFF', vervanging));
}

// The replacement is case sensitive, and the result is trimmed even when nothing was replaced.
QString VervangEnTrim(const QString &text, const QString &zoek, const QString &vervanging)
{
    QString t = text;
    // An empty search text finds nothing (Qt would insert the replacement between all letters).
    if (!zoek.isEmpty())
        t.replace(zoek, vervanging, Qt::CaseSensitive);
    return trimBlanks(t);
}

QString VerwijderAmpersand(const QString &text, const QString &vervanging)
{
    return VervangEnTrim(text, QStringLiteral("&"), vervanging);
}

// Gives true only when the folder exists afterwards. An empty path is refused before any file
// system call.
bool MaakMap(const QString &pad)
{
    if (pad.isEmpty())
        return false;
    if (QFileInfo(pad).isDir())
        return true;
    // mkpath walks the levels from the top, skips those that exist and stops at the first it
    // cannot make; what it made stays.
    QDir().mkpath(pad);
    // The outcome is checked again on disk rather than taken from mkpath's return value.
    return QFileInfo(pad).isDir();
}

// A null widget is ignored. Size, bold, italic, strike-through and underline come from the record
// through withFontSettings.
void ToepassenLettertype(QWidget *object, const FontRecord &lettertype)
{
    if (!object)
        return;
    FontSettings settings;
    settings.size = lettertype.Grootte;
    settings.bold = lettertype.Vet;
    settings.italic = lettertype.Cursief;
    settings.strikeThrough = lettertype.Doorgestreept;
    settings.underline = lettertype.Onderstreept;
    // Over the object's own font, whose other properties stay; the family is always replaced.
    QFont f = object->font();
    f.setFamily(lettertype.Naam);
    object->setFont(withFontSettings(f, settings));
}

qint16 LeesPoortNummer(const QString &poort)
{
    // The first three characters are skipped and the rest goes through TekstNaarInteger; for
    // example, "COM12" gives "12", which gives 12.
    return TekstNaarInteger(poort.mid(3));
}

// Every setting is stored as text. Numbers use the default locale's decimal sign but never a group
// separator, so 1234.5 stays "1234.5" in a locale that would write "1,234.5".
QString settingText(const QVariant &value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (value.typeId()) {
    // An invalid QVariant gives an empty text, so an absent default reads back as empty.
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Bool:
        return BooleanTekst(value.toBool());
    case QMetaType::Float: {
        // Formatted as a float, so that 0.1 stays "0.1" and does not become 0.10000000149.
        char buf[32];
        const float f = value.toFloat();
        // to_chars writes the shortest digits that give back this float, for example "0.1". Parsed
        // as a double, those digits then print the same way through the locale.
        const auto r = std::to_chars(buf, buf + sizeof buf, f);
        const double d = QByteArray(buf, r.ptr - buf).toDouble();
        return locale.toString(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::Double:
        return locale.toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Short:
    // Integers go through QString::number, which ignores the locale, so no group separators or
    // local digits appear.
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::QDateTime:
        return DateTimeText::format(value.toDateTime());
    case QMetaType::QDate:
        return DateTimeText::formatDate(value.toDate());
    case QMetaType::QTime:
        return DateTimeText::formatTime(value.toTime());
    // Other types, including Char, fall back to QVariant's own text conversion.
    default:
        return value.toString();
    }
}

void BewaarSetting(const QString &applicatie, const QString &sectie, const QString &sleutel,
                   const QVariant &waarde)
{
    Registry::write(applicatie, sectie, sleutel, settingText(waarde));
}

// The default is converted with the same rules as a written value, so a missing key reads back
// exactly as the default would have been stored.
QString LeesSetting(const QString &applicatie, const QString &sectie, const QString &sleutel,
                    const QVariant &standaard)
{
    return Registry::read(applicatie, sectie, sleutel, settingText(standaard));
}

// *ok only reports whether the device could be read. At the end of the data it stays true and the
// result is empty.
QString LeesRegel(QIODevice &bestand, bool *ok)
{
    if (ok)
        *ok = true;
    // A closed or write-only device gives an empty text and *ok false.
    if (!bestand.isOpen() || !bestand.isReadable()) {
        if (ok)
            *ok = false;
        return {};
    }
    QByteArray line;
    char c = 0;
    // A line ends at a carriage return or at the end of the data. The bytes are collected raw and
    // decoded once at the end.
    while (bestand.getChar(&c)) {
        // A line feed right after the carriage return is consumed too, so CR LF ends one line, not
        // two.
        if (c == '\r') {
            char next = 0;
            if (bestand.peek(&next, 1) == 1 && next == '\n')
                bestand.getChar(&next);
            break;
        }
        line.append(c);
    }
    return Cp1252::decode(line);
}

// Gives the trimmed text after the first separator; for example, "Port = 3" with '=' gives "3".
// Without a separator the whole text comes back trimmed.
QString TekstNaScheiding(const QString &text, QChar scheiding)
{
    const qsizetype at = text.indexOf(scheiding);
    if (at < 0)
        return trimBlanks(text);
    return trimBlanks(text.mid(at + 1));
}
