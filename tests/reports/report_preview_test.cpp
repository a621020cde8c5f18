#include "reports/report_preview.h"

#include <QScreen>

#include <gtest/gtest.h>

namespace {

// However small the screen, the whole preview (its last page and scroll bar
// too) can be reached.
TEST(ReportPreviewWindow, OpensWithinTheScreensFreeArea)
{
    ReportPreview preview(report::PageModel{{210, 297}, {report::Page{}}}, QStringLiteral("列印學程總表"),
                          QStringLiteral("列印學程總表_114_數學系學士班"));
    preview.show();
    const QRect area = preview.screen()->availableGeometry();
    ASSERT_LT(area.height(), 1000) << "a screen smaller than the preview's own size";
    EXPECT_TRUE(area.contains(preview.frameGeometry()))
        << "frame " << preview.frameGeometry().width() << "x" << preview.frameGeometry().height() << " at "
        << preview.frameGeometry().x() << "," << preview.frameGeometry().y() << " on " << area.width() << "x"
        << area.height();
    preview.close();
}

} // namespace
