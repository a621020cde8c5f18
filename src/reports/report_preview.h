#pragma once
#include "reports/page_model.h"
#include "reports/report_export.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;

// The modal preview of a prepared report: page navigation, zoom, print
// through the print dialog (the default printer chosen) and export to PDF,
// HTML and RTF. Everything it shows and writes comes from the page model.
// It opens within the screen's free area, however small the screen.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // file_stem: the name an export proposes, without its suffix.
    ReportPreview(report::PageModel model, const QString &title, const QString &file_stem, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Opens the preview and returns when the user closes it.
    static void show_modal(const report::PageModel &model, const QString &title, const QString &file_stem,
                           QWidget *parent);

private:
    void fit_to_screen();
    void print();
    void export_to(report::ExportFormat format);
    QString ask_export_path(const report::ExportKind &kind);
    // Writes the export and tells the user where it went or why it was not written.
    void write_export(report::ExportFormat format, const QString &path);
    void show_page_number();

    report::PageModel m_model;
    QString m_title;
    QString m_file_stem;
    QPrinter *m_preview_printer;
    QPrintPreviewWidget *m_view;
    QLabel *m_page_label;
};
