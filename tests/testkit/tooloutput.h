#pragma once
// The PDF tests read what a printed file holds through poppler's tools (pdfinfo, pdftotext,
// pdfimages, pdftoppm), as a user's own tools would see it.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <utility>

// What `program` printed. A tool that cannot be run or fails gives a text no check expects
// ("<pdfinfo failed>"), so that a check that something is absent cannot pass by it.
inline QString toolOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(program);
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    // The page's font joins some pairs of letters into one glyph, which pdftotext gives as one
    // ligature character ("ﬀ" in a temporary folder's random name): read as their letters, as
    // a user reads them.
    static const std::pair<QChar, const char *> ligatures[] = {
        {QChar(0xFB00), "ff"}, {QChar(0xFB01), "fi"},  {QChar(0xFB02), "fl"}, {QChar(0xFB03), "ffi"},
        {QChar(0xFB04), "ffl"}, {QChar(0xFB05), "st"}, {QChar(0xFB06), "st"}};
    for (const auto &[joined, letters] : ligatures)
        out.replace(joined, QLatin1String(letters));
    return out;
}
