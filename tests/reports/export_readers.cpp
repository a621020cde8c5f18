/*
 * Helpers that turn exports back into text for ordered checks. PDF text comes from pdftotext
 * through run_tool, and RTF is decoded by a small scanner. Failures are recorded with EXPECT so a
 * test keeps checking after one miss.
 */
#include "tests/reports/export_readers.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cctype>

// Googletest picks up this overload when printing QString values in failure messages.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Each text is searched for from the end of the previous match. For example, in "abcab" with {"b",
// "a"}, "b" is found at 1, the search resumes at 2 and "a" is found at 3. A missing text leaves
// the position where it was, so later texts are still checked.
void expect_in_order(const QString &document, const QStringList &texts)
{
    qsizetype from = 0;
    for (const QString &text : texts) {
        const qsizetype at = document.indexOf(text, from);
        EXPECT_GE(at, 0) << "missing or out of order: " << text.toStdString();
        if (at >= 0)
            from = at + text.size();
    }
}

QString run_tool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to 30 seconds; a timeout or a non-zero exit is reported, but whatever output there
    // is still gets returned.
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString rtf_plain_text(const QByteArray &rtf)
{
    const qsizetype fonts = rtf.indexOf("{\\fonttbl");
    // The body starts after the first "}\n" that follows the font table, which assumes the header
    // ends with that pair.
    const QByteArray body = rtf.mid(rtf.indexOf("}\n", fonts) + 2);
    QString text;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        // Group braces and source line breaks carry no text of their own.
        if (c == '{' || c == '}' || c == '\n')
            continue;
        if (c != '\\') {
            text += QLatin1Char(c);
            continue;
        }
        const char next = i + 1 < body.size() ? body[i + 1] : '\0';
        // \\, \{ and \} stand for the literal character.
        if (next == '\\' || next == '{' || next == '}') {
            text += QLatin1Char(next);
            ++i;
            continue;
        }
        // A control word is a run of letters, then an optional signed number, then an optional
        // single space.
        qsizetype end = i + 1;
        while (end < body.size() && std::isalpha(static_cast<unsigned char>(body[end])))
            ++end;
        const QByteArray word = body.mid(i + 1, end - i - 1);
        qsizetype number_end = end;
        while (number_end < body.size() && (body[number_end] == '-' || std::isdigit(static_cast<unsigned char>(body[number_end]))))
            ++number_end;
        const QByteArray number = body.mid(end, number_end - end);
        if (number_end < body.size() && body[number_end] == ' ')
            ++number_end; // the delimiting space belongs to the control word
        if (word == "u") {
            text += QChar(static_cast<char16_t>(static_cast<qint16>(number.toInt())));
            // Skips exactly one fallback character, which the writer emits as "?".
            ++number_end; // the ? fallback
        } else if (word == "line" || word == "par") {
            text += u'\n';
        } else if (word == "sect") {
            text += u'\f';
        }
        // The loop's ++i then lands on the first byte after the control word.
        i = number_end - 1;
    }
    return text;
}

QString pdf_text(const QString &path)
{
    // "-" sends pdftotext's output to standard output, where run_tool reads it.
    return run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
}

QString without_blanks(const QString &text)
{
    QString kept;
    for (const QChar c : text)
        if (!c.isSpace())
            kept += c;
    return kept;
}
