// Exports a report of a few pages under a file-size limit, as a full disk
// refuses the bytes past it: run by the export tests as a child process.
// Arguments: the format (pdf, html or rtf), the file, the limit in bytes (0
// for none). Exits 0 when the file was written; 3 with the notice on
// standard output when the export was refused.
#include "reports/export_file.h"
#include "reports/report_export.h"

#include <QGuiApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace {

report::PageModel three_pages()
{
    report::PageModel model;
    for (int p = 1; p <= 3; ++p) {
        report::Page page;
        for (int row = 0; row < 40; ++row) {
            report::Item item;
            item.name = QStringLiteral("Row");
            item.rect = QRectF(20, 20 + row * 6, 170, 6);
            item.lines = {QStringLiteral("第%1頁第%2列 示範大學 機率論 MA2002").arg(p).arg(row + 1)};
            item.line_height = 4.1;
            item.font = {QStringLiteral("細明體"), 13};
            item.frame = report::FrameAll;
            page.items.push_back(item);
        }
        model.pages.push_back(page);
    }
    return model;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4)
        return 2;
    const QStringList formats{QStringLiteral("pdf"), QStringLiteral("html"), QStringLiteral("rtf")};
    const auto format = static_cast<report::ExportFormat>(formats.indexOf(arguments[1]));
    const report::PageModel model = three_pages();

    if (const rlim_t limit = arguments[3].toULongLong(); limit > 0) {
        rlimit size{};
        getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = limit;
        if (setrlimit(RLIMIT_FSIZE, &size) != 0)
            return 2;
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails instead of ending the process
    }
    try {
        report::export_report(model, format, arguments[2], QStringLiteral("測試"));
    } catch (const report::ExportError &error) {
        std::fputs(error.what(), stdout);
        return 3;
    }
    return 0;
}
