#pragma once
#include "tests/support/workspace_fixture.h"
#include "workspace/common/tab_pages.h"
#include "workspace/subjects/subject_page.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/programs/program_dep_panel.h"
#include "workspace/programs/program_page.h"
#include "workspace/shell/top_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

// Paths of the demo units in the unit tree of year 114.
inline const QStringList ma_class = {QStringLiteral("理工學院"), QStringLiteral("數學系"), QStringLiteral("學士班")};
inline const QStringList ph_class = {QStringLiteral("理工學院"), QStringLiteral("物理系"), QStringLiteral("學士班")};
inline const QStringList se_class = {QStringLiteral("理工學院"), QStringLiteral("理工學院學士班")};
inline const QStringList empty_class = {QStringLiteral("工學院"), QStringLiteral("跨域學士班")}; // no programs

// A fresh copy of the demo database on a real server for every test; the
// test logs in through the log-in tab of a shown main window and chooses a
// unit in the unit tree, as a user does.
class ProgramPageTest : public WorkspaceTest {
protected:
    using Kind = DialogsRecorder::Kind;

    // The unit chosen in the tree of 114 (logged in as the office unless
    // someone is) and its program page shown.
    void open_programs_of(const QStringList &path)
    {
        open_unit(path);
        ASSERT_TRUE(tab_shown(window.Tab_program)) << dialogs.texts().join(u'\n').toStdString();
        dialogs.clear();
    }

    // A mouse click on a data row of the program grid (row 1 is the first).
    void click_row(int row)
    {
        grid_driver::click_cell(*page.adg_program, row, 1);
    }

    // The grid row showing a program, 0 when none does.
    int grid_row(const QString &program_id) const
    {
        return grid_driver::row_of(*page.adg_program, 1, program_id);
    }

    QStringList grid_column(int col) const
    {
        return grid_driver::column(*page.adg_program, col);
    }

    QStringList grid_cells(int row) const
    {
        return grid_driver::row_cells(*page.adg_program, row);
    }

    // Chooses the type item that starts with the id, as the user does.
    void choose_type(const char *type_id)
    {
        QComboBox *types = page.e_program_type_id;
        const int index = types->findText(QString::fromUtf8(type_id) + u':', Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << type_id;
        types->setCurrentIndex(index);
        emit types->activated(index);
    }

    struct Typed {
        const char *type_id;
        QString must_sele, credit, name, engname, note, memo, engmemo;
    };
    void type_program(const Typed &typed)
    {
        choose_type(typed.type_id);
        if (!typed.must_sele.isNull()) // a null text leaves what the type chose
            page.e_program_must_sele->setEditText(typed.must_sele);
        page.e_program_credit->setText(typed.credit);
        page.e_program_name->setText(typed.name);
        page.e_program_engname->setText(typed.engname);
        page.e_program_note->setText(typed.note);
        page.e_program_memo->setPlainText(typed.memo);
        page.e_program_engmemo->setPlainText(typed.engmemo);
    }

    // Columns of a program's row in the database, NULL as "NULL".
    QStringList stored(const QString &program_id, const QString &columns)
    {
        return server.query(QStringLiteral("select %1 from velm_dbase..rule_program_basic where program_id = %2")
                                .arg(columns, program_id))
            .rows.value(0);
    }

    // How many rows of a table of velm_dbase meet the condition.
    QString row_count(const QString &table, const QString &condition) const
    {
        return server.column(QStringLiteral("select count(*) from velm_dbase..%1 where %2").arg(table, condition))
            .value(0);
    }

    QList<bool> buttons_enabled() const
    {
        return {page.btn_add->isEnabled(), page.btn_upd->isEnabled(), page.btn_del->isEnabled(),
                page.btn_sure->isEnabled(), page.btn_cls->isEnabled()};
    }
    static inline const QList<bool> browse_buttons = {true, true, true, false, false};
    static inline const QList<bool> edit_buttons = {false, false, false, true, true};

    ProgramPage &page = *window.program_page;
};
