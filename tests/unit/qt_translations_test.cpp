/*
 * Checks that install_qt_translations loads Qt's own Traditional Chinese catalogue into the
 * running application, so texts drawn by Qt's file, print and standard-button code come out
 * translated.
 */
#include "core/qt_translations.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// The export dialog's and the message boxes' own texts speak Chinese.
TEST(QtTranslations, QtsOwnDialogTextsAreInTraditionalChinese)
{
    // The test stops early here, because every lookup below would fail without the catalogue.
    ASSERT_TRUE(install_qt_translations(*QCoreApplication::instance()))
        << "qtbase_zh_TW.qm not found: Debian's qt6-translations-l10n is installed by scripts/install-deps";
    const struct {
        const char *context, *text, *translated;
    } cases[] = {
        {"QFileDialog", "Look in:", "尋找於："},
        {"QFileDialog", "File &name:", "檔名(&N)："},
        {"QPlatformTheme", "Save", "儲存"},
        {"QPlatformTheme", "Cancel", "取消"},
        {"QPrintDialog", "Print", "列印"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.text).toStdString(), c.translated);
}

} // namespace
