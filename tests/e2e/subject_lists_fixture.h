#pragma once
#include "tests/e2e/program_fixture.h"
#include "widgets/check_list_view.h"
#include "workspace/subjects/subject_page.h"

// The two pages kept for one subject of a program, reached as the user does:
// the program chosen on the subject page, the subject's row clicked and 修改
// pressed, which shows the buttons that open the pages.
class SubjectListsTest : public WorkspaceTest {
protected:
    void open_subjects_of(const QStringList &unit)
    {
        open_unit(unit);
        ASSERT_TRUE(Tf_kestrova::tab_shown(window.Tab_bs)) << dialogs.texts().join(u'\n').toStdString();
        dialogs.clear();
    }

    // A subject of a program of the chosen unit shown and armed for 修改.
    void edit_subject(const QString &program_id, const QString &subject_sysno)
    {
        Tf_kestrova::activate_tab(window.Tab_bs);
        Tf_kestrova::activate_tab(window.tab_bs_det);
        choose_program(program_id);
        click_subject(subject_sysno);
        subjects.det_btn_upd->click();
        ASSERT_EQ(subjects.e_subject_sysno->text(), subject_sysno);
        dialogs.clear();
    }

    void choose_program(const QString &program_id)
    {
        QComboBox *programs = subjects.cmb_program_id;
        const int index = programs->findText(program_id + u':', Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << program_id.toStdString();
        programs->setCurrentIndex(index);
        emit programs->activated(index);
    }

    // The subject grid's row of a subject, 0 when none.
    int subject_row(const QString &subject_sysno) const
    {
        for (int row = 1; row < subjects.adg_bs_det->RowCount(); ++row)
            if (subjects.adg_bs_det->Cells(col_subject_sysno, row) == subject_sysno)
                return row;
        return 0;
    }

    void click_subject(const QString &subject_sysno)
    {
        const int row = subject_row(subject_sysno);
        ASSERT_GT(row, 0) << subject_sysno.toStdString();
        QTableWidget *table = subjects.adg_bs_det->table();
        QTableWidgetItem *cell = table->item(row - 1, 2);
        ASSERT_NE(cell, nullptr);
        table->scrollToItem(cell);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(cell).center());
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
    static constexpr int col_subject_sysno = 16;

    SubjectPage &subjects = *window.subject_page;
};
