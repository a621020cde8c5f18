#include "reports/report_preview.h"
#include "core/handler_guard.h"
#include "reports/html_export.h"
#include "reports/page_painter.h"
#include "reports/pdf_export.h"
#include "reports/rtf_export.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A printer that draws from the paper's corner on the model's paper.
void set_up_printer(QPrinter &printer, const report::PageModel &model)
{
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(model.paper, QPageSize::Millimeter), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

void paint_on(QPrinter &printer, const report::PageModel &model)
{
    QPainter painter(&printer);
    report::paint_pages(painter, printer, model);
}

} // namespace

ReportPreview::ReportPreview(report::PageModel model, const QString &title, QWidget *parent)
    : QDialog(parent), m_model(std::move(model)), m_title(title),
      m_preview_printer(new QPrinter(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("預覽") : title);
    setModal(true);
    resize(900, 1000);
    set_up_printer(*m_preview_printer, m_model);

    m_view = new QPrintPreviewWidget(m_preview_printer, this);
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
    add(QStringLiteral("匯出PDF"), [this] { export_to(Format::Pdf); });
    add(QStringLiteral("匯出HTML"), [this] { export_to(Format::Html); });
    add(QStringLiteral("匯出RTF"), [this] { export_to(Format::Rtf); });
    tools->addSeparator();
    add(QStringLiteral("放大"), [this] { m_view->zoomIn(); });
    add(QStringLiteral("縮小"), [this] { m_view->zoomOut(); });
    add(QStringLiteral("整頁"), [this] { m_view->fitInView(); });
    add(QStringLiteral("頁寬"), [this] { m_view->fitToWidth(); });
    tools->addSeparator();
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
    m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_view->fitToWidth();
}

ReportPreview::~ReportPreview()
{
    delete m_view; // before the printer it draws on
    delete m_preview_printer;
}

void ReportPreview::show_modal(const report::PageModel &model, const QString &title, QWidget *parent)
{
    ReportPreview preview(model, title, parent);
    preview.exec();
}

void ReportPreview::show_page_number()
{
    m_page_label->setText(QStringLiteral(" %1 / %2 ").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

void ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution); // the system's default printer
    set_up_printer(printer, m_model);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        paint_on(printer, m_model);
}

void ReportPreview::export_to(Format format)
{
    static const struct {
        const char *caption;
        const char *filter;
        const char *suffix;
    } kinds[] = {{"匯出PDF", "PDF (*.pdf)", ".pdf"}, {"匯出HTML", "HTML (*.html *.htm)", ".html"},
                 {"匯出RTF", "RTF (*.rtf)", ".rtf"}};
    const auto &kind = kinds[static_cast<int>(format)];
    const QString suggested = QDir::home().filePath((m_title.isEmpty() ? QStringLiteral("report") : m_title)
                                                    + QString::fromLatin1(kind.suffix));
    const QString path = QFileDialog::getSaveFileName(this, QString::fromUtf8(kind.caption), suggested,
                                                      QString::fromUtf8(kind.filter));
    if (path.isEmpty())
        return;
    switch (format) {
    case Format::Pdf:
        report::export_pdf(m_model, path, m_title);
        break;
    case Format::Html:
        report::export_html(m_model, path, m_title);
        break;
    case Format::Rtf:
        report::export_rtf(m_model, path);
        break;
    }
}
