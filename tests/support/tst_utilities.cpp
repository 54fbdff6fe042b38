/*
 * Tests the text, file, folder, font and settings helpers from support/utilities with data-driven
 * Qt tests. Each _data slot fills a table of rows, and the slot of the same name fetches one row
 * and compares the helper's result with the expected column. The settings tests store values
 * through BewaarSetting in the file that Registry::filePath(app) names. initTestCase and
 * cleanupTestCase delete that file, so a run neither starts from nor leaves behind stored values.
 * cleanup puts back the C locale because settings changes the default locale for each row.
 */
#include "platform/registry.h"
#include "support/utilities.h"
#include "testkit/testhome.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

class TestUtilities : public QObject {
    Q_OBJECT
    TestHome home;
    // Both the section owner for BewaarSetting and LeesSetting and the name of the store file that
    // is deleted at the start and the end.
    const QString app = QStringLiteral("tst_utilities");

private slots:
    void initTestCase()
    {
        // Deleting the store before any test runs means settingDefault cannot find a "NeverStored"
        // key left over from an earlier run.
        QFile::remove(Registry::filePath(app));
    }
    void cleanupTestCase() { QFile::remove(Registry::filePath(app)); }
    // QtTest calls this after each row. Without it, a row's nl_NL default locale would change how
    // later tests format numbers.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The rows fix the order of the steps. First each NUL becomes the replacement, then blanks at
    // the ends are trimmed, and 0xFF bytes go when the replacement is empty. For example "\0 \xFF"
    // loses the NUL and then leaves nothing once the blank and 0xFF are gone. Only spaces are
    // trimmed: tabs and CR LF stay.
    void nulTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("replacement");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("NUL removed") << QByteArray("a\0b", 3) << QByteArray() << QByteArray("ab");
        QTest::newRow("NUL to blank") << QByteArray("a\0b", 3) << QByteArray(" ") << QByteArray("a b");
        QTest::newRow("blanks from NUL trimmed") << QByteArray("\0a\0", 3) << QByteArray(" ")
                                                 << QByteArray("a");
        QTest::newRow("255 removed") << QByteArray("\xFFx\xFF") << QByteArray() << QByteArray("x");
        QTest::newRow("trimmed between the steps") << QByteArray("\0 \xFF", 3) << QByteArray()
                                                   << QByteArray();
        QTest::newRow("single blank vanishes") << QByteArray(" ") << QByteArray() << QByteArray();
        QTest::newRow("single NUL vanishes") << QByteArray("\0", 1) << QByteArray() << QByteArray();
        QTest::newRow("tabs and line ends stay") << QByteArray("\ta\r\n") << QByteArray()
                                                 << QByteArray("\ta\r\n");
        QTest::newRow("inner blanks stay") << QByteArray(" 1  2 ") << QByteArray() << QByteArray("1  2");
    }
    void nulTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, replacement);
        QFETCH(QByteArray, expected);
        // The same row is checked again through the QString overload. Converting via Latin-1 maps
        // byte 0xFF to U+00FF, so both overloads must treat that character the same way.
        QCOMPARE(VervangNulTekens(text, replacement), expected);
        QCOMPARE(VervangNulTekens(QString::fromLatin1(text), QString::fromLatin1(replacement)),
                 QString::fromLatin1(expected));
    }

    // The replacement is case-sensitive, and trimming comes after it: "_a_" with "_" replaced by "
    // " becomes " a " and then "a". An empty find string still trims, and removing "bc" from
    // "abcabc" leaves "aa".
    void replaceAndTrim_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("replace and trim") << "  a-b-c  " << "-" << "+" << "a+b+c";
        QTest::newRow("case-sensitive") << "Aa" << "a" << "x" << "Ax";
        QTest::newRow("empty find changes nothing") << " ab " << "" << "x" << "ab";
        QTest::newRow("tabs are not trimmed") << "\tx\t" << "y" << "z" << "\tx\t";
        QTest::newRow("replacement made blanks at an end") << "_a_" << "_" << " " << "a";
        QTest::newRow("longer find") << "abcabc" << "bc" << "" << "aa";
    }
    void replaceAndTrim()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QCOMPARE(VervangEnTrim(text, find, replacement), expected);
    }

    // Every ampersand is replaced, doubled ones included, so "A&&B" gives "AB". The result is
    // trimmed, and a non-empty replacement takes each ampersand's place, so "&Open" with "_" gives
    // "_Open".
    void ampersand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("access key") << "&Settings" << "" << "Settings";
        QTest::newRow("blanks around") << "  &File " << "" << "File";
        QTest::newRow("doubled") << "A&&B" << "" << "AB";
        QTest::newRow("other replacement") << "&Open" << "_" << "_Open";
        QTest::newRow("none") << "Plain" << "" << "Plain";
    }
    void ampersand()
    {
        QFETCH(QString, text);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QCOMPARE(VerwijderAmpersand(text, replacement), expected);
    }

    // The split happens at the first '=', so "Remark=a=b" keeps "a=b". Text without the delimiter
    // comes back whole but trimmed, as with "  [MAIN] ". Only blanks are trimmed, so tabs around
    // the value stay.
    void afterDelimiter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("key and value") << "Name = Oven 3 " << "Oven 3";
        QTest::newRow("ends in =") << "Name=" << "";
        QTest::newRow("value holds =") << "Remark=a=b" << "a=b";
        QTest::newRow("section header") << "  [MAIN] " << "[MAIN]";
        QTest::newRow("tabs stay") << "K=\tv\t" << "\tv\t";
        QTest::newRow("empty") << "" << "";
    }
    void afterDelimiter()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TekstNaScheiding(text, '='), expected);
    }

    void portNumber_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::newRow("COM3") << "COM3" << 3;
        QTest::newRow("COM255") << "COM255" << 255;
        QTest::newRow("leading zero") << "COM07" << 7;
        QTest::newRow("COM alone") << "COM" << 0;
        QTest::newRow("no number") << "COMx" << 0;
    }
    // The digits after "COM" are read as a number, so "COM07" gives 7. No digits give 0. The int
    // cast leaves the helper's own return type open.
    void portNumber()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        QCOMPARE(int(LeesPoortNummer(name)), number);
    }

    // Only CR ends a line, and an LF right after the CR is consumed with it. A lone LF stays
    // inside the line, so "a\nb\n" is one line and "a\n\rb" splits into "a\n" and "b". Lines are
    // not trimmed, and a byte above 0x7F is read as the row named Windows-1252 expects.
    void readLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("[MAIN]\r\nPort=COM1\r\n")
                               << QStringList{"[MAIN]", "Port=COM1"};
        QTest::newRow("CR alone") << QByteArray("a\rb") << QStringList{"a", "b"};
        QTest::newRow("LF only is one line") << QByteArray("a\nb\n") << QStringList{"a\nb\n"};
        QTest::newRow("empty lines") << QByteArray("\r\n\r\nx") << QStringList{"", "", "x"};
        QTest::newRow("LF CR") << QByteArray("a\n\rb") << QStringList{"a\n", "b"};
        QTest::newRow("nothing trimmed") << QByteArray("  a = b \r\n") << QStringList{"  a = b "};
        QTest::newRow("Windows-1252") << QByteArray("\x80 5\r\n") << QStringList{QString::fromUtf8("€ 5")};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void readLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        // A QBuffer over the row's bytes shows that LeesRegel works on any open QIODevice, not
        // just files. An empty row never enters the loop and yields no lines.
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QStringList read;
        while (!buffer.atEnd())
            read << LeesRegel(buffer);
        QCOMPARE(read, lines);
        bool ok = false;
        // A read at the end of the data gives an empty text with ok true, so a caller can tell the
        // end of the data from a failure.
        QCOMPARE(LeesRegel(buffer, &ok), QString()); // at the end: empty, no error
        QVERIFY(ok);
    }

    // A file with only LF line ends is read as a single line, and that one call consumes the whole
    // file.
    void readLineFromFile()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("lf.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("one\ntwo\nthree");
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(LeesRegel(file), QString("one\ntwo\nthree"));
        QVERIFY(file.atEnd());
        file.close();

        // ok starts as true, so the check below proves LeesRegel sets it to false on a closed file
        // instead of leaving it unchanged.
        bool ok = true;
        QCOMPARE(LeesRegel(file, &ok), QString()); // not open: the caller learns it
        QVERIFY(!ok);
    }

    // MaakMap makes every missing level, like mkpath, and succeeds when the folder already exists
    // or the path ends in a slash. It fails under a regular file and on a level 300 characters
    // long. The levels it made before a failure stay in place: "a" survives.
    void makeFolder_data()
    {
        QTest::addColumn<QString>("existing"); // folders made before, relative to the temp dir
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("mustExist");
        QTest::newRow("exists") << "a" << "a" << true << "a";
        QTest::newRow("one missing level") << "" << "a" << true << "a";
        QTest::newRow("two missing levels") << "" << "a/b" << true << "a/b";
        QTest::newRow("deeper under existing") << "a" << "a/b/c/d" << true << "a/b/c/d";
        QTest::newRow("trailing slash") << "" << "a/b/" << true << "a/b";
        QTest::newRow("under a file") << "" << "file/x" << false << "";
        QTest::newRow("levels made before a failure stay")
            << "" << "a/" + QString(300, 'n') + "/x" << false << "a";
    }
    void makeFolder()
    {
        QFETCH(QString, existing);
        QFETCH(QString, path);
        QFETCH(bool, result);
        QFETCH(QString, mustExist);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file is made for every row so that "file/x" has a regular file to fail under. The
        // last check shows MaakMap never removes or replaces that file.
        QFile file(dir.filePath("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        if (!existing.isEmpty())
            QVERIFY(QDir(dir.path()).mkpath(existing));

        QCOMPARE(MaakMap(dir.filePath(path)), result);
        if (!mustExist.isEmpty())
            QVERIFY(QFileInfo(dir.filePath(mustExist)).isDir());
        QVERIFY(QFileInfo(dir.filePath("file")).isFile());
    }

    // An empty path counts as a failure, not as the current folder.
    void makeFolderEmptyPath() { QVERIFY(!MaakMap(QString())); }

    void applyFont_data()
    {
        QTest::addColumn<float>("size");
        QTest::addColumn<bool>("flags");
        QTest::addColumn<double>("expectedSize");
        QTest::newRow("all set") << 10.5f << true << 10.5;
        QTest::newRow("all cleared") << 12.0f << false << 12.0;
        QTest::newRow("no size keeps the old one") << 0.0f << true << 7.0;
    }
    // The widget starts with each style flag opposite to the row and a size of 7 points, so every
    // change ToepassenLettertype makes is visible. A Grootte of 0 leaves the 7 points in place,
    // and Kleur is set but never checked.
    void applyFont()
    {
        QFETCH(float, size);
        QFETCH(bool, flags);
        QFETCH(double, expectedSize);
        QWidget w;
        QFont start("DejaVu Sans");
        start.setPointSizeF(7);
        start.setBold(!flags);
        start.setItalic(!flags);
        start.setUnderline(!flags);
        start.setStrikeOut(!flags);
        w.setFont(start);

        FontRecord r;
        r.Naam = "Courier New";
        r.Vet = r.Cursief = r.Onderstreept = r.Doorgestreept = flags;
        r.Grootte = size;
        r.Kleur = 0xFF00FF;
        ToepassenLettertype(&w, r);
        const QFont f = w.font();
        QCOMPARE(f.family(), QString("Courier New"));
        QCOMPARE(f.bold(), flags);
        QCOMPARE(f.italic(), flags);
        QCOMPARE(f.underline(), flags);
        QCOMPARE(f.strikeOut(), flags);
        QCOMPARE(f.pointSizeF(), expectedSize);
    }

    // The text read back depends on the value's type and on the default locale. Booleans become
    // "True" or "False", and doubles use the locale's decimal sign without group separators, so
    // 1234.5 under nl_NL gives "1234,5". The float 0.1f gives "0,1" rather than the long digits it
    // would get as a double.
    void settings_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("Boolean true") << "en_US" << QVariant(true) << "True";
        QTest::newRow("Boolean false") << "nl_NL" << QVariant(false) << "False";
        QTest::newRow("whole number") << "en_US" << QVariant(123456) << "123456";
        QTest::newRow("negative") << "nl_NL" << QVariant(-15) << "-15";
        QTest::newRow("double en_US") << "en_US" << QVariant(1234.5) << "1234.5";
        QTest::newRow("double nl_NL") << "nl_NL" << QVariant(1234.5) << "1234,5";
        QTest::newRow("single stays short") << "nl_NL" << QVariant(0.1f) << "0,1";
        QTest::newRow("text") << "en_US" << QVariant("Courier New") << "Courier New";
        QTest::newRow("empty text") << "en_US" << QVariant(QString()) << "";
    }
    void settings()
    {
        QFETCH(QString, locale);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        // The locale is set before storing because the stored text is formatted with it.
        QLocale::setDefault(QLocale(locale));
        BewaarSetting(app, "Terminal", "Value", value);
        QCOMPARE(LeesSetting(app, "Terminal", "Value", "default"), text);
        // Sections and keys are found in any letter case.
        QCOMPARE(LeesSetting(app, "TERMINAL", "value", "default"), text);
    }

    // A missing key gives the fallback turned into text by the same rules. An invalid QVariant
    // gives an empty text.
    void settingDefault_data()
    {
        QTest::addColumn<QVariant>("fallback");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QVariant("1") << "1";
        QTest::newRow("number") << QVariant(8) << "8";
        QTest::newRow("Boolean") << QVariant(false) << "False";
        QTest::newRow("none") << QVariant() << "";
    }
    void settingDefault()
    {
        QFETCH(QVariant, fallback);
        QFETCH(QString, text);
        QCOMPARE(LeesSetting(app, "Settings", "NeverStored", fallback), text);
        // Reading with a fallback must not store that fallback.
        QVERIFY(!Registry::contains(app, "Settings", "NeverStored"));
    }
};

QTEST_MAIN(TestUtilities)
#include "tst_utilities.moc"
