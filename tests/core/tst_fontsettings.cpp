#include "core/windowsettings.h"

#include <QtTest>

// The font of a font setting is laid over a font the caller already has: the rack labels and
// table grids over one of the setting's family, the terminal over its own font, whose family
// the file does not keep. Every style flag lands on its own property in both directions, and
// what the setting does not hold stays as it was.
class TestFontSettings : public QObject {
    Q_OBJECT
private slots:
    void over_data()
    {
        QTest::addColumn<float>("size");
        QTest::addColumn<int>("styles"); // 1 bold, 2 italic, 4 underline, 8 strike-through
        QTest::addColumn<bool>("baseStyled");
        QTest::addColumn<double>("expectedSize");
        QTest::newRow("all styles set") << 11.5f << 15 << false << 11.5;
        QTest::newRow("all styles cleared") << 9.0f << 0 << true << 9.0;
        QTest::newRow("bold alone") << 9.0f << 1 << false << 9.0;
        QTest::newRow("italic alone") << 9.0f << 2 << false << 9.0;
        QTest::newRow("underline alone") << 9.0f << 4 << false << 9.0;
        QTest::newRow("strike-through alone") << 9.0f << 8 << false << 9.0;
        QTest::newRow("underline alone cleared") << 9.0f << 11 << true << 9.0;
        QTest::newRow("size 0 keeps the base size") << 0.0f << 15 << false << 7.0;
        QTest::newRow("negative size keeps the base size") << -3.0f << 0 << true << 7.0;
    }
    void over()
    {
        QFETCH(float, size);
        QFETCH(int, styles);
        QFETCH(bool, baseStyled);
        QFETCH(double, expectedSize);
        // A size the setting does not hold is not handed to the font, which would warn on every
        // window loaded.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QFont")));

        QFont base(QStringLiteral("DejaVu Sans"));
        base.setPointSizeF(7);
        base.setBold(baseStyled);
        base.setItalic(baseStyled);
        base.setUnderline(baseStyled);
        base.setStrikeOut(baseStyled);
        base.setStretch(QFont::Condensed);
        base.setLetterSpacing(QFont::AbsoluteSpacing, 2);

        FontSettings settings;
        settings.name = QStringLiteral("Courier New");
        settings.size = size;
        settings.bold = styles & 1;
        settings.italic = styles & 2;
        settings.underline = styles & 4;
        settings.strikeThrough = styles & 8;
        settings.colour = 0x0000FF;

        const QFont font = withFontSettings(base, settings);
        QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(font.pointSizeF(), expectedSize);
        QCOMPARE(font.bold(), bool(styles & 1));
        QCOMPARE(font.italic(), bool(styles & 2));
        QCOMPARE(font.underline(), bool(styles & 4));
        QCOMPARE(font.strikeOut(), bool(styles & 8));
        QCOMPARE(font.stretch(), int(QFont::Condensed));
        QCOMPARE(font.letterSpacing(), 2.0);
    }
};

QTEST_MAIN(TestFontSettings)
#include "tst_fontsettings.moc"
