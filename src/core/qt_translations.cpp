/*
 * Loads Qt's qtbase catalog for Traditional Chinese (Taiwan) from Qt's translations directory and
 * installs it; the application owns the translator.
 */
#include "core/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool install_qt_translations(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan),
                          QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A failed load frees the translator at once, so nothing stays attached.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
