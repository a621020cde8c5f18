#pragma once
#include "reports/detail_report.h"
#include "workspace/print/overview_print.h"

#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class TColorButton;
class TDM;
class WorkContext;

// The page 報表 (Tab_prt): the reports of the current unit and rule year.
// 列印學程總表 prints the unit's program plan; 列印學程明細 prints the program
// chosen in cmb_bs_prt.
class PrintPage : public QWidget {
    Q_OBJECT
public:
    PrintPage(const WorkContext &context, TDM &dm, QWidget *parent);

    const WorkContext &context;

    QWidget *Panel7;              // the olive top bar
    TColorButton *ColorButton19;  // "列印學程總表"
    QLabel *Label31;              // "學程明細"
    QComboBox *cmb_bs_prt;        // "program_id:program_name" per program; filled by the program grid's loader
    TColorButton *ColorButton18;  // "列印學程明細"
    QLineEdit *show1;             // the notice of report-only mode, shown by the unit load

    DetailReport detail_report; // frxReport1, kept while the page lives
    OverviewPrint overview_print; // frxReport2 and its print table

    void ColorButton18Click();
    void ColorButton19Click();

    // The program grid's loader: "program_id:program_name" per program, none chosen.
    void set_program_items(const QStringList &programs);

    // Shows a prepared report in the modal preview, with the name its
    // exports propose (no suffix); tests put a recorder here.
    std::function<void(const report::PageModel &, const QString &title, const QString &file_stem)> show_preview;

private:
    // The year and unit the reports are printed for, as the work context holds them.
    DetailReportUnit current_unit() const;
    QString export_file_stem(const QString &report_title, const QString &program_name = {}) const;
};
