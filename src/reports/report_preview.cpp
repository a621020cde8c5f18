/*
 * A modal dialog that shows a PageModel through QPrintPreviewWidget, with a toolbar for printing,
 * exporting, zoom and page moves. The preview and printing paint the same model with paint_pages
 * on printers set to the model's paper with no margins; exports go through export_report, and a
 * successful one sets the folder proposed next time.
 */
#include "reports/report_preview.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "reports/export_file.h"
#include "reports/page_painter.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QSize preferred_size(900, 1000);
// Room for the frame and title bar the window system adds around the dialog.
const QSize window_frame(24, 64);

// Where the next export is proposed: the folder of the last one, while the
// program runs.
QString &export_folder()
{
    // Starts at the home folder and lives as long as the program, so every preview shares it.
    static QString folder = QDir::homePath();
    return folder;
}

// A printer that draws from the paper's corner on the model's paper.
void set_up_printer(QPrinter &printer, const report::PageModel &model)
{
    // Full page with zero margins puts the painter's origin at the paper corner; the paper size
    // comes from the model in millimetres.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(model.paper, QPageSize::Millimeter), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

void paint_on(QPrinter &printer, const report::PageModel &model)
{
    // The painter ends when it goes out of scope, which finishes the print job.
    QPainter painter(&printer);
    report::paint_pages(painter, printer, model);
}

} // namespace

ReportPreview::ReportPreview(report::PageModel model, const QString &title, const QString &file_stem,
                             QWidget *parent)
    : QDialog(parent), m_model(std::move(model)), m_title(title), m_file_stem(file_stem),
      m_preview_printer(new QPrinter(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("預覽") : title);
    setModal(true);
    fit_to_screen();
    set_up_printer(*m_preview_printer, m_model);

    // The widget draws on the dialog's own printer, which the destructor frees after the view.
    m_view = new QPrintPreviewWidget(m_preview_printer, this);
    // Each paint request paints the whole model again on the printer the widget passes.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { paint_on(*printer, m_model); });
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::show_page_number);

    auto *tools = new QToolBar(this);
    auto add = [&](const QString &text, auto handler) {
        QAction *action = tools->addAction(text);
        connect(action, &QAction::triggered, this, [handler] { run_guarded(handler); });
        return action;
    };
    add(QStringLiteral("列印"), [this] { print(); });
    tools->addSeparator();
    for (const report::ExportFormat format :
         {report::ExportFormat::Pdf, report::ExportFormat::Html, report::ExportFormat::Rtf})
        add(report::export_kind(format).caption, [this, format] { export_to(format); });
    tools->addSeparator();
    add(QStringLiteral("放大"), [this] { m_view->zoomIn(); });
    add(QStringLiteral("縮小"), [this] { m_view->zoomOut(); });
    add(QStringLiteral("整頁"), [this] { m_view->fitInView(); });
    add(QStringLiteral("頁寬"), [this] { m_view->fitToWidth(); });
    tools->addSeparator();
    // The page moves update the label themselves.
    add(QStringLiteral("第一頁"), [this] { m_view->setCurrentPage(1); show_page_number(); });
    add(QStringLiteral("上一頁"), [this] { m_view->setCurrentPage(m_view->currentPage() - 1); show_page_number(); });
    add(QStringLiteral("下一頁"), [this] { m_view->setCurrentPage(m_view->currentPage() + 1); show_page_number(); });
    add(QStringLiteral("最後一頁"), [this] { m_view->setCurrentPage(m_view->pageCount()); show_page_number(); });
    m_page_label = new QLabel(tools);
    tools->addWidget(m_page_label);
    tools->addSeparator();
    add(QStringLiteral("關閉"), [this] { accept(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(m_view, 1);
    // Set after the layout, so the view opens on one page at page width.
    m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_view->fitToWidth();
}

ReportPreview::~ReportPreview()
{
    delete m_view; // before the printer it draws on
    delete m_preview_printer;
}

void ReportPreview::show_modal(const report::PageModel &model, const QString &title, const QString &file_stem,
                               QWidget *parent)
{
    // The model is copied into the dialog, and exec blocks until it closes.
    ReportPreview preview(model, title, file_stem, parent);
    preview.exec();
}

// The dialog places itself over its parent, within the screen's free area.
void ReportPreview::fit_to_screen()
{
    // A parent's screen is used when there is a parent, else the primary screen; with no screen
    // the preferred size stands unbounded.
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        resize(preferred_size);
        return;
    }
    // A free area of 1920 by 1040 gives min(900, 1896) by min(1000, 976) = 900 by 976.
    resize(preferred_size.boundedTo(screen->availableGeometry().size() - window_frame));
}

void ReportPreview::show_page_number()
{
    m_page_label->setText(QStringLiteral(" %1 / %2 ").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

void ReportPreview::print()
{
    // A new printer for each print, so the print dialog's choices never touch the preview's
    // printer.
    QPrinter printer(QPrinter::HighResolution); // the system's default printer
    set_up_printer(printer, m_model);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Printing to a file writes the PDF that 匯出PDF writes: its text
    // readable, the file written whole or not at all.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        write_export(report::ExportFormat::Pdf, printer.outputFileName());
    else
        paint_on(printer, m_model);
}

QString ReportPreview::ask_export_path(const report::ExportKind &kind)
{
    // The proposed name is the stem, or 報表 when none was given, plus the format's suffix, in the
    // last export folder.
    const QString stem = m_file_stem.isEmpty() ? QStringLiteral("報表") : m_file_stem;
    // Qt's own dialog, so that it speaks the program's language on any desktop.
    QFileDialog dialog(this, kind.caption, QDir(export_folder()).filePath(stem + kind.suffix), kind.filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix without its dot, ".pdf" giving "pdf", added when the typed name has none.
    dialog.setDefaultSuffix(kind.suffix.mid(1));
    // A cancelled dialog or no selection returns an empty path, which export_to takes as nothing
    // to do.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void ReportPreview::export_to(report::ExportFormat format)
{
    const QString path = ask_export_path(report::export_kind(format));
    if (!path.isEmpty())
        write_export(format, path);
}

void ReportPreview::write_export(report::ExportFormat format, const QString &path)
{
    // An ExportError is shown to the user and the proposed folder stays as it was.
    try {
        report::export_report(m_model, format, path, m_title);
    } catch (const report::ExportError &error) {
        Dialogs::instance().notice(error.notice());
        return;
    }
    const QFileInfo written(path);
    // Only a finished export moves the proposed folder.
    export_folder() = written.absolutePath();
    Dialogs::instance().notice(Dialogs::lines({QStringLiteral("已匯出：") + written.fileName(),
                                               QStringLiteral("資料夾：") + QDir::toNativeSeparators(export_folder())}));
}
