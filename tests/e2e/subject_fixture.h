#pragma once
#include "tests/support/workspace_fixture.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/common/tab_pages.h"
#include "workspace/subjects/subject_page.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

// Paths of the demo units in the unit tree of year 114 as the office sees it.
inline const QStringList math_class = {QStringLiteral("理工學院"), QStringLiteral("數學系"), QStringLiteral("學士班")};
inline const QStringList physics_class = {QStringLiteral("理工學院"), QStringLiteral("物理系"), QStringLiteral("學士班")};
inline const QStringList science_college = {QStringLiteral("理工學院"), QStringLiteral("理工學院學士班")};
inline const QStringList engineering_college = {QStringLiteral("工學院"), QStringLiteral("工學院學士班")};
// The class department staff ("dept") are assigned to, at the top of their tree.
inline const QStringList assigned_math_class = {QStringLiteral("學士班")};

// The subject editor's texts as the user types them.
struct TypedSubject {
    QString code, name, engname, credit, level = QStringLiteral("一"), seme = QStringLiteral("上"),
                                          must = QStringLiteral("必"), note;
};

// A fresh copy of the demo database on a real server for every test; the
// test logs in, chooses a unit in the tree and works on the subject tab as
// a user does.
class SubjectPageTest : public WorkspaceTest {
protected:
    using Kind = DialogsRecorder::Kind;

    // The unit chosen (as the office unless someone is logged in) and the
    // subject tab shown; the messages so far forgotten.
    void open_subjects_of(const QStringList &path)
    {
        open_unit(path);
        ASSERT_TRUE(tab_shown(window.Tab_bs)) << dialogs.texts().join(u'\n').toStdString();
        activate_tab(window.Tab_bs);
        activate_tab(window.tab_bs_det);
        dialogs.clear();
    }

    using Typed = TypedSubject;
    void type(const Typed &typed)
    {
        page.e_subject_id->setText(typed.code);
        page.e_subject_name->setText(typed.name);
        page.e_subject_engname->setText(typed.engname);
        page.e_subject_credit->setText(typed.credit);
        RecordEditor::set_field_text(page.e_subject_level, typed.level);
        RecordEditor::set_field_text(page.e_subject_seme, typed.seme);
        RecordEditor::set_field_text(page.e_subject_must, typed.must);
        page.e_subject_note->setText(typed.note);
    }

    // Chooses the program in cmb_program_id as the user does.
    void choose_program(const char *program_id)
    {
        QComboBox *programs = page.cmb_program_id;
        const int index = programs->findText(QString::fromUtf8(program_id) + u':', Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << program_id;
        programs->setCurrentIndex(index);
        emit programs->activated(index);
    }

    // A mouse click on a row of the subject grid (row 0 is the header).
    void click_row(int row)
    {
        QTableWidget *table = page.adg_bs_det->table();
        if (row == 0) {
            QWidget *header = table->horizontalHeader()->viewport();
            QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(5, 5));
            return;
        }
        grid_driver::click_cell(*page.adg_bs_det, row, 2);
    }

    // The grid row of a subject by its system number, 0 when none shows it.
    int grid_row(const QString &subject_sysno) const
    {
        return grid_driver::row_of(*page.adg_bs_det, 16, subject_sysno);
    }

    QStringList grid_column(int col) const
    {
        return grid_driver::column(*page.adg_bs_det, col);
    }

    // The stored order values of the unit's rows of a program, by subject number.
    QStringList stored_order(const QString &depyr_code, const QString &program_id, const QStringList &sysnos) const
    {
        QStringList seqs;
        for (const QString &sysno : sysnos)
            seqs << server
                        .column(QStringLiteral("select subject_seq from velm_dbase..rule_program_relation "
                                               "where depyr_code = '%1' and program_id = %2 and subject_sysno = %3")
                                    .arg(depyr_code, program_id, sysno))
                        .value(0);
        return seqs;
    }

    QList<bool> buttons_enabled() const
    {
        return {page.det_btn_add->isEnabled(), page.det_btn_upd->isEnabled(), page.det_btn_del->isEnabled(),
                page.det_btn_sure->isEnabled(), page.det_btn_cls->isEnabled()};
    }
    static inline const QList<bool> browse_buttons = {true, true, true, false, false};
    static inline const QList<bool> edit_buttons = {false, false, false, true, true};

    SubjectPage &page = *window.subject_page;
};
