#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Reading exports back as text, for tests that check what a reader sees.

// Test failures show texts as text.
void PrintTo(const QString &text, std::ostream *out);

// Runs a tool and gives its standard output; the run must succeed.
QString run_tool(const QString &program, const QStringList &arguments);

// The text of a PDF through pdftotext in content order (-raw), as a reader
// copies it: no folding of any kind, pages split by form feeds.
QString pdf_text(const QString &path);

// The text without its blanks and line ends. pdftotext turns every blank
// (the ideographic space too) into a gap between words and places words by
// their gaps, so what it gives must match what was drawn in every other
// character.
QString without_blanks(const QString &text);

// RTF to plain text: groups and control words dropped, \uN? decoded, \line
// and \par as line ends, \sect as a form feed.
QString rtf_plain_text(const QByteArray &rtf);

// Each text found in the document after the one before it.
void expect_in_order(const QString &document, const QStringList &texts);
