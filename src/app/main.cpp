#include "core/qt_translations.h"
#include "core/tdm.h"
#include "reports/printer_metrics.h"
#include "workspace/shell/f_kestrova.h"
#include "workspace/subjects/subject_picker.h"

#include <QApplication>

// Start-up in a fixed order: Qt's own texts in Chinese, the screen and printer
// metrics, the data module, then the main window (the first window, so
// closing it ends the program), then the hidden subject picker; then the
// message loop. The captcha's random generator is seeded once by its own
// file's initialization, before main runs.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    install_qt_translations(app);
    prt_util::init_metrics(prt_util::SystemMetricsSource());
    TDM DM;
    Tf_kestrova f_kestrova(DM);
    TForm1 Form1(DM, &f_kestrova);
    f_kestrova.Form1 = &Form1;
    f_kestrova.show();
    return app.exec();
}
