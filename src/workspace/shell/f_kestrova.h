#pragma once
#include "core/handler_guard.h"
#include "workspace/common/work_context.h"

#include <QList>
#include <QMainWindow>
#include <QString>

#include <array>

class QLabel;
class QStatusBar;
class QTabWidget;
class QWidget;
class CollegeUsePage;
class LineagePage;
class LoginPage;
class LostConnection;
class ProgramDepPanel;
class PreSubjectPage;
class PrintPage;
class ProgramPage;
class ProgramSelPage;
class SubjectOverlapPage;
class SubjectSelPage;
class TDM;
class TForm1;
class RuleDefinitionPage;
class SubjectPage;
class GroupAssignmentPage;
class SubjectGroupPage;
class SubjectUsePage;
class TopPanel;
class UnitLoad;
class UnitPanel;
class YearCurriculumPanel;

// The main window. It owns the work context (the log-in state, the current
// unit, the chosen program and the shown subject), the tab pages and one
// page object per tab. Each page lives in its own file, keeps the system's
// component and handler names, reads the context and offers methods and
// signals; the window alone wires one page to another, so that families of
// pages meet only here.
//
// Adding a page: construct it in create_pages() with place_page, e.g.
//     login_page = place_page<LoginPage>(Tab_login);
// place_page builds `new Page(context, DM, container)` and fills the container.
// Connecting a handler: one line per signal, always through the guard,
//     connect_guarded(btn_add, &QAbstractButton::clicked, this, &ProgramPage::btn_addClick);
// A handler that runs another handler (a hidden button "clicked from code")
// calls that handler's method directly, so an error ends both.
class Tf_kestrova : public QMainWindow {
    Q_OBJECT
public:
    explicit Tf_kestrova(TDM &dm, QWidget *parent = nullptr);
    ~Tf_kestrova() override;

    TDM &DM;
    TForm1 *Form1 = nullptr; // the subject picker, created by the program body

    // What the user works on. Changed only through the methods below and the
    // pages' announcements the window connects; every change is signalled.
    const WorkContext &context() const { return m_context; }
    // The log-in state of the person admitted (and of one refused on the way).
    void set_session(const WorkContext::Session &session);
    // The chosen class, its rule year and kind; also the tests' way to a unit.
    void set_unit(const WorkContext::Unit &unit);
    // No unit: the rule year stays; the unit boxes, the unit-year code, the
    // class type and status panel 1 are emptied.
    void drop_unit();
    // Another year, and no unit of the year before: emptied as by drop_unit.
    void set_rule_year(const QString &rule_year);

    // Components of the window frame.
    QStatusBar *sb1;
    QWidget *p_get; // top panel: log-out button and class type (after log-in)
    QWidget *p_tr;  // unit panel: year selector, unit tree and unit boxes (after log-in)
    QTabWidget *Page_bs;
    QWidget *Tab_login;
    QWidget *Tab_program;
    QWidget *Tab_bs;
    QWidget *Tab_prt;
    QTabWidget *Page_prg;
    QWidget *tab_prg;
    QWidget *Tab_prgsel;
    QWidget *tab_prgdep;
    QWidget *TabSheet1; // lineage of programs across years
    QTabWidget *desg_bs_page;
    QWidget *tab_bs_mas;
    QWidget *tab_bs_det;
    QWidget *Tab_bs_pre_subj;
    QWidget *Tab_bs_subjsel;
    QWidget *tab_subj_overlap;
    QWidget *tab_bs_subject_group;
    QWidget *tab_bs_subject_use;
    QWidget *tab_bs_subject_grp;

    // Page objects.
    LoginPage *login_page = nullptr; // Tab_login
    TopPanel *top_panel = nullptr;   // p_get
    ProgramPage *program_page = nullptr; // tab_prg
    CollegeUsePage *college_use_page = nullptr; // tab_prgdep: the college's basic programs adopted by classes
    ProgramDepPanel *p_program_dep = nullptr; // tab_prgdep, below the college use: departments of a program, hidden until opened
    LineagePage *lineage_page = nullptr; // TabSheet1
    RuleDefinitionPage *rule_definition_page = nullptr; // tab_bs_mas
    SubjectPage *subject_page = nullptr; // tab_bs_det
    PreSubjectPage *pre_subject_page = nullptr; // Tab_bs_pre_subj, hidden until the subject editor opens it
    ProgramSelPage *program_sel_page = nullptr; // Tab_prgsel: the unit's program N-choose-M rule
    SubjectGroupPage *subject_group_page = nullptr; // tab_bs_subject_group
    SubjectSelPage *subject_sel_page = nullptr; // Tab_bs_subjsel: the subject N-choose-M sets of the unit
    PrintPage *print_page = nullptr; // Tab_prt: the reports
    GroupAssignmentPage *group_assignment_page = nullptr; // tab_bs_subject_grp, hidden until opened
    SubjectUsePage *subject_use_page = nullptr; // tab_bs_subject_use, hidden until opened
    UnitPanel *unit_panel = nullptr; // p_tr: rule year, unit tree, unit boxes
    UnitLoad *unit_load = nullptr;   // the current unit chosen in the tree and its rights
    YearCurriculumPanel *p_desg = nullptr; // tab_bs_det: the year curriculum browser over the subject grid, hidden until opened
    SubjectOverlapPage *subject_overlap_page = nullptr; // tab_subj_overlap

    // The window's routines by their usual names; each runs the page's own.

    // Programs.
    void load_program_grid();
    void clear_program_fields();
    QString get_max_program_id(); // str_program_id of the unit's newest own program; empty when none
    void show_program(const QString &program_id);
    void clear_program_grid();       // empties adg_program
    void hide_program_departments(); // hides p_program_dep

    // N-choose-M rules: the loaders the unit load runs.
    void btn_getprgselClick();   // 專業選修學程N選M
    void btn_getseleClick();     // 科目N選M
    void clear_subjsel_fields(); // 科目N選M: the set editor and its subject list

    // Rule definition.
    void clear_rule_fields();
    void load_rule_definition(); // the definition query on DM.q_title; the caller reads it

    // Year curriculum browser.
    void hide_year_curriculum(); // hides p_desg

    // Look-up routines: each runs its query on a scratch data set (q_tmp1 or
    // q_tmp) and assigns the last argument.
    void get_pre_subjects(QString rule_year, QString dep_id, QString depyr_code, QString program_id,
                          QString subject_sysno, QString &pre_names);
    void get_subject_use(QString rule_year, QString college_id, QString college_depyr_code, QString program_id,
                         QString subject_sysno, QString &subject_use);
    void get_subject_groups(QString rule_year, QString dep_id, QString depyr_code, QString program_id,
                            QString subject_sysno, QString &subject_groups);
    void get_program_type_name(QString program_type_id, QString &program_type_name);
    void get_dep_names(QString dep_ids, QString &dep_names);
    void get_degree_name(QString depyr_code, QString &degree_name);

    // Status panels of sb1: 0 the client version, 1 the current unit.
    QLabel *status_panel(int index) const;

    void FormCreate();
    void ColorButton10Click();

    // The log-in fills the year selector with the planning year, chosen, and
    // every year below it down to 96, without building the unit tree.
    void fill_rule_years(int plan_year);

    // College use.
    void clear_college_use_fields();
    void btn_get_depClick();      // reloads the page
    void hide_college_subjects(); // hides grp_college

    // Lineage.
    void clear_dna_fields();

    // Log-out (shell/log_out.cpp): back to the log-in tab, every editor,
    // the unit boxes and the tree emptied, the connection closed.
    void ColorButton13Click();
    void btn_exitClick();
    void leave_workspace();  // the log-out's emptying, the connection left as it is
    void show_log_in_tab();  // only the log-in tab: the work tabs and the panels hidden
    QList<QWidget *> work_tabs() const; // Tab_program, Tab_bs, Tab_prt

    // The log-in admitted the person: the navigation panels appear, or the
    // work a lost connection left when the same person logs in again.
    void open_workspace();

    // Program subjects.
    void clear_subject_fields();
    void clear_subject_grid(); // empties adg_bs_det
    void reset_det_owner();    // det_owner := "true"

    // Subject groups.
    void clear_group_fields();
    void load_group_grid();
    QString get_max_group_id(); // str_subject_group_id of the unit's newest group; empty when none
    void show_group(const QString &subject_group_id);

private:
    // Fills a panel or tab page with the page object that owns its content.
    template <typename Page>
    Page *place_page(QWidget *container)
    {
        auto *page = new Page(m_context, DM, container);
        attach_page(container, page);
        return page;
    }
    // The same for the window's own panels, which work on the window itself.
    template <typename Page>
    Page *place_shell_page(QWidget *container)
    {
        auto *page = new Page(*this, container);
        attach_page(container, page);
        return page;
    }
    static void attach_page(QWidget *container, QWidget *page);
    void create_pages();
    // Where one page acts on another: each page's announcement to the
    // method of the page that owns what changes.
    void wire_pages();
    void wire_subject_pages();
    void wire_program_pages();

    void set_program(const WorkContext::Program &program);
    void set_shown_subject(const WorkContext::Subject &subject);

    WorkContext m_context;
    std::array<QLabel *, 2> m_status_panels;
    LostConnection *m_lost_connection = nullptr;
};
