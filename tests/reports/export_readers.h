#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading exports back as text, for tests that check what a reader sees.

// Runs a tool and gives its standard output; the run must succeed.
QString run_tool(const QString &program, const QStringList &arguments);

// The text of a PDF through pdftotext, pages split by form feeds, runs of
// blanks as one space. The PDF's text map gives some ideographs as the
// Kangxi radical of the same glyph (示 as U+2F70); compatibility
// normalisation folds them back (and full-width forms to ASCII).
QString pdf_text(const QString &path);

// RTF to plain text: groups and control words dropped, \uN? decoded, \line
// and \par as line ends, \sect as a form feed.
QString rtf_plain_text(const QByteArray &rtf);

// Each text found in the document after the one before it.
void expect_in_order(const QString &document, const QStringList &texts);
