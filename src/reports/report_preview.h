#pragma once
#include "reports/page_model.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;

// The modal preview of a prepared report: page navigation, zoom, print
// through the print dialog (the default printer chosen) and export to PDF,
// HTML and RTF. Everything it shows and writes comes from the page model.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(report::PageModel model, const QString &title, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Opens the preview and returns when the user closes it.
    static void show_modal(const report::PageModel &model, const QString &title, QWidget *parent);

private:
    enum class Format { Pdf, Html, Rtf };
    void print();
    void export_to(Format format);
    void show_page_number();

    report::PageModel m_model;
    QString m_title;
    QPrinter *m_preview_printer;
    QPrintPreviewWidget *m_view;
    QLabel *m_page_label;
};
