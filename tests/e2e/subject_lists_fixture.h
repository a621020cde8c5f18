#pragma once
#include "tests/e2e/subject_fixture.h"
#include "widgets/check_list_view.h"
#include "workspace/common/tab_pages.h"

// The two pages kept for one subject of a program, reached as the user does:
// the program chosen on the subject page, the subject's row clicked and 修改
// pressed, which shows the buttons that open the pages.
class SubjectListsTest : public SubjectPageTest {
protected:
    // A subject of a program of the chosen unit shown and armed for 修改.
    void edit_subject(const QString &program_id, const QString &subject_sysno)
    {
        activate_tab(window.Tab_bs);
        activate_tab(window.tab_bs_det);
        choose_program(qPrintable(program_id));
        click_row(grid_row(subject_sysno));
        page.det_btn_upd->click();
        ASSERT_EQ(page.e_subject_sysno->text(), subject_sysno);
        dialogs.clear();
    }

    static QStringList column(const CheckListView &list, int position)
    {
        QStringList texts;
        for (int row = 0; row < list.Count(); ++row)
            texts << list.Text(row, position);
        return texts;
    }

    static void tick(CheckListView &list, int position, const QString &text)
    {
        for (int row = 0; row < list.Count(); ++row)
            if (list.Text(row, position) == text)
                return list.SetChecked(row, true);
        FAIL() << "no row " << text.toStdString();
    }

    // Columns of the subject grid.
    static constexpr int col_must_sele = 7;
    static constexpr int col_groups = 10;
    static constexpr int col_use = 11;
};
