/*
 * Builds the main window and its workspace: a login tab, then nested tab widgets for programs,
 * rules and reports, with a header panel and a unit panel shown beside them after login. Each tab
 * or panel gets page objects, and wire_pages connects their signals so one page's changes refresh
 * the others. The window's m_context holds the session, unit, program and subject that the pages
 * read; the set_ routines write it. The later routines forward window-named calls to the pages
 * that now own them, so the pages must be created before any of them is called.
 */
#include "workspace/shell/f_kestrova.h"
#include "core/handler_guard.h"
#include "core/settings.h"
#include "core/tdm.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/college/college_subject_list.h"
#include "workspace/college/college_use_page.h"
#include "workspace/college/lineage_page.h"
#include "workspace/common/lookups.h"
#include "workspace/common/tab_pages.h"
#include "workspace/groups/group_assignment_page.h"
#include "workspace/groups/subject_group_page.h"
#include "workspace/groups/subject_use_page.h"
#include "workspace/print/print_page.h"
#include "workspace/programs/program_dep_panel.h"
#include "workspace/programs/program_page.h"
#include "workspace/programs/rule_definition_page.h"
#include "workspace/rules/program_sel_page.h"
#include "workspace/rules/subject_sel_page.h"
#include "workspace/shell/drop_down_box.h"
#include "workspace/shell/login_page.h"
#include "workspace/shell/lost_connection.h"
#include "workspace/shell/top_panel.h"
#include "workspace/shell/unit_load.h"
#include "workspace/shell/unit_panel.h"
#include "workspace/subjects/subject_picker.h"
#include "workspace/subjects/pre_subject_page.h"
#include "workspace/subjects/subject_overlap_page.h"
#include "workspace/subjects/subject_page.h"
#include "workspace/subjects/year_curriculum_panel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Panel 0 has a fixed width and holds the version text. Panel 1 gets this as a minimum width and
// stretches.
constexpr int status_panel_widths[2] = {300, 50};
// The fixed width of p_tr, the unit panel at the left.
constexpr int unit_panel_width = 224;

// An empty page with a margin-free layout for the page object that fills it.
QWidget *add_tab(QTabWidget *pages, const QString &objectName, const QString &caption)
{
    auto *page = new QWidget;
    page->setObjectName(objectName);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // An & in a caption marks the tab's mnemonic, so "登入&L" can be reached with Alt+L.
    pages->addTab(page, caption);
    return page;
}

QTabWidget *add_page_control(QWidget *parentPage, const QString &objectName)
{
    // The parent page needs a layout already, which add_tab gives it. The nested tab widget then
    // fills that page.
    auto *pages = new QTabWidget(parentPage);
    pages->setObjectName(objectName);
    parentPage->layout()->addWidget(pages);
    return pages;
}

QWidget *add_panel(QWidget *parent, const QString &objectName)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(objectName);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stays hidden until open_workspace shows it; p_get and p_tr are made this way.
    panel->hide();
    return panel;
}

// The content of a tab page's scroll area, made when the first page object
// is placed on the tab. A page wider or taller than the window shows scroll
// bars instead of raising the window's minimum size, so that the window fits
// a small screen whatever a page holds.
QWidget *scrolled_content(QWidget *tab)
{
    // A second page object on the same tab reuses the existing area, so the pages stack in one
    // column. For example, tab_prgdep takes CollegeUsePage and then ProgramDepPanel.
    if (auto *area = tab->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly))
        return area->widget();
    auto *area = new QScrollArea(tab);
    area->setObjectName(tab->objectName() + QStringLiteral("_scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // Tab goes from control to control, never to the frame
    // The content grows to fill the area, and scroll bars appear only when its minimum size
    // exceeds the viewport.
    area->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    area->setWidget(content);
    // The tab's layout comes from add_tab, so the area fills the tab without margins.
    tab->layout()->addWidget(area);
    return content;
}

} // namespace

Tf_kestrova::Tf_kestrova(TDM &dm, QWidget *parent) : QMainWindow(parent), DM(dm)
{
    setObjectName(QStringLiteral("f_kestrova"));
    setWindowTitle(QStringLiteral("Pelmora__asta"));
    // Room for the unit tree beside the program grid once logged in, within the screen.
    resize(QSize(1200, 800).boundedTo(screen()->availableSize()));

    // The layout has p_get on top and, below it, a row with the unit panel and the main tabs.
    auto *central = new QWidget(this);
    auto *rows = new QVBoxLayout(central);
    p_get = add_panel(central, QStringLiteral("p_get"));
    rows->addWidget(p_get);
    auto *columns = new QHBoxLayout;
    // A stretch of 1 gives the row all the height that p_get leaves.
    rows->addLayout(columns, 1);
    p_tr = add_panel(central, QStringLiteral("p_tr"));
    p_tr->setFixedWidth(unit_panel_width);
    // Kept at the left edge also while the work area beside it is hidden.
    columns->addWidget(p_tr, 0, Qt::AlignLeft);

    // Page_bs takes all the width beside the fixed-width unit panel.
    Page_bs = new QTabWidget(central);
    Page_bs->setObjectName(QStringLiteral("Page_bs"));
    columns->addWidget(Page_bs, 1);
    // The four top-level tabs; FormCreate then leaves only the login tab visible.
    Tab_login = add_tab(Page_bs, QStringLiteral("Tab_login"), QStringLiteral("登入&L"));
    Tab_program = add_tab(Page_bs, QStringLiteral("Tab_program"), QStringLiteral("學程資料維護"));
    Tab_bs = add_tab(Page_bs, QStringLiteral("Tab_bs"), QStringLiteral("課規資料維護"));
    Tab_prt = add_tab(Page_bs, QStringLiteral("Tab_prt"), QStringLiteral("報表"));

    // Tab_program and Tab_bs each hold a nested tab widget with their own sub-tabs.
    Page_prg = add_page_control(Tab_program, QStringLiteral("Page_prg"));
    tab_prg = add_tab(Page_prg, QStringLiteral("tab_prg"), QStringLiteral("學程基本資料"));
    Tab_prgsel = add_tab(Page_prg, QStringLiteral("Tab_prgsel"), QStringLiteral("專業選修學程N選M"));
    tab_prgdep = add_tab(Page_prg, QStringLiteral("tab_prgdep"), QStringLiteral("基礎學程適用系所維護"));
    TabSheet1 = add_tab(Page_prg, QStringLiteral("TabSheet1"), QStringLiteral("跨年度相同學程維護"));

    desg_bs_page = add_page_control(Tab_bs, QStringLiteral("desg_bs_page"));
    tab_bs_mas = add_tab(desg_bs_page, QStringLiteral("tab_bs_mas"), QStringLiteral("基本資料維護"));
    tab_bs_det = add_tab(desg_bs_page, QStringLiteral("tab_bs_det"), QStringLiteral("科目明細維護"));
    Tab_bs_pre_subj = add_tab(desg_bs_page, QStringLiteral("Tab_bs_pre_subj"), QStringLiteral("先修科目或背景科目"));
    Tab_bs_subjsel = add_tab(desg_bs_page, QStringLiteral("Tab_bs_subjsel"), QStringLiteral("科目N選M"));
    tab_subj_overlap = add_tab(desg_bs_page, QStringLiteral("tab_subj_overlap"), QStringLiteral("overlap科目"));
    tab_bs_subject_group = add_tab(desg_bs_page, QStringLiteral("tab_bs_subject_group"), QStringLiteral("課群或學群(領域)維護"));
    tab_bs_subject_use = add_tab(desg_bs_page, QStringLiteral("tab_bs_subject_use"), QStringLiteral("必修科目指定適用學系設定"));
    tab_bs_subject_grp = add_tab(desg_bs_page, QStringLiteral("tab_bs_subject_grp"), QStringLiteral("科目課群學群維護"));

    setCentralWidget(central);

    // statusBar() creates the window's status bar on its first call.
    sb1 = statusBar();
    sb1->setObjectName(QStringLiteral("sb1"));
    sb1->setSizeGripEnabled(false);
    // Two label panels, one for each entry of status_panel_widths.
    for (int i = 0; i < 2; ++i) {
        auto *panel = new QLabel(sb1);
        panel->setObjectName(QStringLiteral("sb1_panel%1").arg(i));
        m_status_panels[i] = panel;
    }
    m_status_panels[0]->setFixedWidth(status_panel_widths[0]);
    sb1->addWidget(m_status_panels[0]);
    // The last panel reaches the window's right edge, as on a Windows status bar.
    m_status_panels[1]->setMinimumWidth(status_panel_widths[1]);
    sb1->addWidget(m_status_panels[1], 1);

    // create_pages must come before FormCreate, which clears login_page's fields. The error action
    // is set only after m_lost_connection exists, because the action calls it.
    create_pages();
    FormCreate();
    m_lost_connection = new LostConnection(*this);
    set_connection_error_action([this](const QString &message) { m_lost_connection->report(message); });
}

Tf_kestrova::~Tf_kestrova()
{
    // Clears the action first, so no connection error raised during teardown reaches the lambda
    // that captures this window.
    set_connection_error_action({});
    // The pages read the context to their end: they go before it.
    delete takeCentralWidget();
}

void Tf_kestrova::open_workspace()
{
    // Entering the workspace hides the login tab and shows the header and unit panels.
    m_lost_connection->return_to_work();
    hide_tab(Tab_login);
    p_get->show();
    p_tr->show();
}

void Tf_kestrova::create_pages()
{
    // One page object per tab and panel, placed here as each page is built.
    login_page = place_shell_page<LoginPage>(Tab_login);
    // The shell pages (login, header, unit) use place_shell_page, and the work pages use
    // place_page.
    top_panel = place_shell_page<TopPanel>(p_get);
    // The college use fills its page; the department panel opens below it.
    college_use_page = place_page<CollegeUsePage>(tab_prgdep);
    p_program_dep = place_page<ProgramDepPanel>(tab_prgdep);
    lineage_page = place_page<LineagePage>(TabSheet1);
    program_page = place_page<ProgramPage>(tab_prg);
    rule_definition_page = place_page<RuleDefinitionPage>(tab_bs_mas);
    pre_subject_page = place_page<PreSubjectPage>(Tab_bs_pre_subj);
    subject_page = place_page<SubjectPage>(tab_bs_det);
    program_sel_page = place_page<ProgramSelPage>(Tab_prgsel);
    subject_group_page = place_page<SubjectGroupPage>(tab_bs_subject_group);
    subject_sel_page = place_page<SubjectSelPage>(Tab_bs_subjsel);
    // p_desg is made with subject_page as its parent and is laid over the subject grid instead of
    // getting its own tab. It therefore needs subject_page placed first.
    p_desg = new YearCurriculumPanel(m_context, DM, subject_page);
    subject_page->lay_over_grid(p_desg);
    subject_overlap_page = place_page<SubjectOverlapPage>(tab_subj_overlap);
    print_page = place_page<PrintPage>(Tab_prt);
    group_assignment_page = place_page<GroupAssignmentPage>(tab_bs_subject_grp);
    subject_use_page = place_page<SubjectUsePage>(tab_bs_subject_use);
    unit_panel = place_shell_page<UnitPanel>(p_tr);
    // UnitLoad takes the window and the unit panel, so it is made only after unit_panel exists.
    unit_load = new UnitLoad(*this, *unit_panel);
    // ColorButton13 is on top_panel, so it is connected once that page exists.
    connect_guarded(top_panel->ColorButton13, &QAbstractButton::clicked, this, &Tf_kestrova::ColorButton13Click);
    // Wiring comes last, because it connects every page object and each must exist by then.
    wire_pages();
}

void Tf_kestrova::wire_pages()
{
    // A program chosen on the subject tab becomes the context's program.
    connect(subject_page, &SubjectPage::program_chosen, this, &Tf_kestrova::set_program);
    // A program read again replaces the context's copy through reread_program.
    connect(subject_page, &SubjectPage::program_read_again, this,
            [this](const WorkContext::Program &program) { m_context.reread_program(program); });
    // The subject shown on the subject tab becomes the context's subject.
    connect(subject_page, &SubjectPage::subject_shown, this, &Tf_kestrova::set_shown_subject);
    wire_program_pages();
    wire_subject_pages();
}

// The programs tab: its grid's loader refills the program lists of the
// other tabs, and the program rule is shown on the rule definition.
void Tf_kestrova::wire_program_pages()
{
    // Each listing of the program grid gives the same "id:name" list to every program combo box:
    // the year curriculum, the subject sets, the print page and the subject tab.
    connect(program_page, &ProgramPage::programs_listed, this, [this](const QStringList &programs, bool read) {
        p_desg->set_program_items(programs);
        subject_sel_page->set_program_items(programs);
        print_page->set_program_items(programs);
        // The subject tab keeps a program that is still listed, and with it
        // what was armed or opened for it; else no program is chosen until
        // the user chooses one.
        if (!subject_page->set_program_items(programs, read))
            set_program({});
    });
    // When the program page shows a program's departments, the department panel shows them too.
    connect(program_page, &ProgramPage::departments_shown, p_program_dep, &ProgramDepPanel::show_program_deps);
    connect(program_page, &ProgramPage::fields_cleared, subject_page, &SubjectPage::program_fields_cleared);
    // The program type text is read when the button is clicked, not when it is connected.
    connect_guarded(program_page->btn_program_dep, &QAbstractButton::clicked, this,
                    [this] { p_program_dep->btn_program_depClick(program_page->program_type_text()); });
    // The departments chosen on the panel are written back into the program page's fields.
    connect(p_program_dep, &ProgramDepPanel::departments_chosen, program_page, &ProgramPage::set_program_departments);
    // Clearing the rule definition also clears the program selection page's rule key.
    connect(rule_definition_page, &RuleDefinitionPage::fields_cleared, program_sel_page,
            &ProgramSelPage::clear_rule_key);
    // A saved N-choose-M rule is shown on the rule definition page, and the program grid is
    // reloaded.
    connect(program_sel_page, &ProgramSelPage::rule_saved, this, [this](const QString &rule_text) {
        rule_definition_page->show_program_rule(rule_text);
        load_program_grid();
    });
    connect(program_sel_page, &ProgramSelPage::rule_reloaded, this, &Tf_kestrova::load_program_grid);
    // A change made from code leads away from the rule page as well, so it
    // may reset the language too: the user only ever sees the page after a change.
    connect_guarded(Page_bs, &QTabWidget::currentChanged, rule_definition_page, &RuleDefinitionPage::Page_bsChange);
    // Switching sub-tabs under Tab_bs is also passed to the rule definition page.
    connect_guarded(desg_bs_page, &QTabWidget::currentChanged, rule_definition_page,
                    &RuleDefinitionPage::desg_bs_pageChange);
    // The print page asks for the shown definition each time it prints, so it gets the current
    // text rather than the text at wiring time.
    print_page->overview_print.rule_definition = [this] { return rule_definition_page->shown_definition(); };
}

// The subject tab and the pages it opens for its program and subject: each
// sub-page takes what it keeps from the context and hands back through here.
void Tf_kestrova::wire_subject_pages()
{
    // Returns the window's Form1 at each call, so the subject page sees whatever Form1 holds then.
    subject_page->picker = [this] { return Form1; };
    // The subject page stores prerequisite subjects through the prerequisite page, without a
    // direct reference to it.
    subject_page->store_pre_subjects = [this](const QString &program_id, const QString &subject_sysno,
                                              const lookups::PreSubjects &items) {
        pre_subject_page->store_pre_subjects(program_id, subject_sysno, items);
    };
    // Buttons on the subject tab open the sub-pages for prerequisites, groups, uses, the year
    // curriculum and overlap.
    connect_guarded(subject_page->btn_pre_subj, &QAbstractButton::clicked, pre_subject_page,
                    &PreSubjectPage::btn_pre_subjClick);
    connect_guarded(subject_page->btn_subject_grp, &QAbstractButton::clicked, group_assignment_page,
                    &GroupAssignmentPage::btn_subject_grpClick);
    connect_guarded(subject_page->btn_subject_use, &QAbstractButton::clicked, subject_use_page,
                    &SubjectUsePage::btn_subject_useClick);
    connect_guarded(subject_page->btn_desg, &QAbstractButton::clicked, p_desg, &YearCurriculumPanel::btn_desgClick);
    // The overlap page gets the subject name and credit as typed at the moment of the click.
    connect_guarded(subject_page->btn_voerlap, &QAbstractButton::clicked, this, [this] {
        subject_overlap_page->btn_voerlapClick(subject_page->typed_subject_name(), subject_page->typed_credit());
    });

    // Stored prerequisites are shown back as names on the subject tab.
    connect(pre_subject_page, &PreSubjectPage::stored, subject_page, &SubjectPage::show_pre_names);
    connect(pre_subject_page, &PreSubjectPage::stored_on_closing, this, [this](const QString &program_id) {
        // The grid is reloaded only when the stored program is still the context's program. A
        // program chosen away in the meantime leaves the grid alone.
        if (program_id == m_context.program().program_id)
            subject_page->load_subject_grid(program_id);
    });
    // Changes to group and use summaries are mirrored on the subject tab.
    connect(group_assignment_page, &GroupAssignmentPage::summary_changed, subject_page,
            &SubjectPage::show_group_summary);
    connect(subject_use_page, &SubjectUsePage::summary_changed, subject_page, &SubjectPage::show_use_summary);
    // Opening the year curriculum makes the subject page forget its taken class kind. A subject
    // taken from the curriculum is handed over to the subject page.
    connect(p_desg, &YearCurriculumPanel::opening, subject_page, &SubjectPage::forget_taken_class_kind);
    connect(p_desg, &YearCurriculumPanel::subject_taken, subject_page, &SubjectPage::take_over);
    // Leaving a sub-page shows the subject tab with its grid reloaded.
    const auto back_to_subjects = [this](const QString &program_id) {
        // The tab is activated first, then the grid is reloaded for the program the sub-page
        // worked on.
        activate_tab(tab_bs_det);
        subject_page->load_subject_grid(program_id);
    };
    connect(pre_subject_page, &PreSubjectPage::left, this, back_to_subjects);
    connect(group_assignment_page, &GroupAssignmentPage::left, this, back_to_subjects);
    connect(subject_use_page, &SubjectUsePage::left, this, back_to_subjects);
    // Leaving the overlap page returns to the subject tab without reloading its grid.
    connect(subject_overlap_page, &SubjectOverlapPage::left, this, [this] { activate_tab(tab_bs_det); });
    // Saved subject N-choose-M rules tell the subject page that its program's rules changed.
    connect(subject_sel_page, &SubjectSelPage::rules_saved, subject_page, &SubjectPage::rules_changed);
}

void Tf_kestrova::attach_page(QWidget *container, QWidget *page)
{
    // A container owned by a tab gets its pages in that tab's scroll area. Other containers take
    // them in a plain layout made on first use; add_panel's panels already have one.
    if (tab_owner(container)) {
        scrolled_content(container)->layout()->addWidget(page);
        return;
    }
    if (!container->layout()) {
        auto *layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    container->layout()->addWidget(page);
}

void Tf_kestrova::set_session(const WorkContext::Session &session)
{
    // The context holds the session, and the pages read it from there.
    m_context.set_session(session);
}

void Tf_kestrova::set_unit(const WorkContext::Unit &unit)
{
    m_context.set_unit(unit);
}

void Tf_kestrova::drop_unit()
{
    // Dropping the unit keeps only the current rule year.
    set_rule_year(m_context.cur_rule_year());
}

void Tf_kestrova::set_rule_year(const QString &rule_year)
{
    // The Unit's other fields stay default-constructed, so the context's unit becomes empty except
    // for the year.
    WorkContext::Unit year_only;
    year_only.rule_year = rule_year;
    m_context.set_unit(year_only);
    // The dropped unit's texts are cleared from the unit panel, status panel 1 and the header's
    // lab_d_type.
    unit_panel->clear_unit_texts();
    status_panel(1)->clear();
    top_panel->lab_d_type->clear();
}

void Tf_kestrova::set_program(const WorkContext::Program &program)
{
    m_context.set_program(program);
}

void Tf_kestrova::set_shown_subject(const WorkContext::Subject &subject)
{
    m_context.set_subject(subject);
}

QLabel *Tf_kestrova::status_panel(int index) const
{
    // index is 0 or 1, the two panels made in the constructor.
    return m_status_panels.at(index);
}

void Tf_kestrova::FormCreate()
{
    // Only the login tab stays visible. The account and password fields start empty, and panel 0
    // shows the version.
    show_tab(Tab_login);
    hide_tab(Tab_program);
    hide_tab(Tab_bs);
    hide_tab(Tab_prt);
    login_page->e_account->clear();
    login_page->e_pwd->clear();
    m_status_panels[0]->setText(QStringLiteral("版本:") + QString::fromUtf8(app_version));
}

void Tf_kestrova::ColorButton10Click()
{
    // Closes the main window.
    close();
}

void Tf_kestrova::fill_rule_years(int plan_year)
{
    // The unit panel fills its rule-year list from plan_year.
    unit_panel->fill_rule_years(plan_year);
}

// Routines of the pages by the window's names.

void Tf_kestrova::load_program_grid()
{
    // Each routine below forwards to the page that does the work, with the same name and
    // arguments.
    program_page->load_program_grid();
}

QString Tf_kestrova::get_max_program_id()
{
    // Returns the program page's result unchanged.
    return program_page->get_max_program_id();
}

void Tf_kestrova::show_program(const QString &program_id)
{
    program_page->show_program(program_id);
}

void Tf_kestrova::clear_program_fields()
{
    program_page->clear_program_fields();
}

void Tf_kestrova::clear_program_grid()
{
    program_page->clear_program_grid();
}

void Tf_kestrova::hide_program_departments()
{
    // Hides only the department panel; the college use page on the same tab stays.
    p_program_dep->hide();
}

void Tf_kestrova::btn_getprgselClick()
{
    program_sel_page->btn_getprgselClick();
}

void Tf_kestrova::btn_getseleClick()
{
    subject_sel_page->btn_getseleClick();
}

void Tf_kestrova::clear_subjsel_fields()
{
    subject_sel_page->clear_subjsel_fields();
}

void Tf_kestrova::clear_rule_fields()
{
    rule_definition_page->clear_rule_fields();
}

void Tf_kestrova::load_rule_definition()
{
    rule_definition_page->load_rule_definition();
}

void Tf_kestrova::hide_year_curriculum()
{
    p_desg->hide();
}

void Tf_kestrova::get_pre_subjects(QString rule_year, QString dep_id, QString depyr_code, QString program_id,
                                   QString subject_sysno, QString &pre_names)
{
    // Only the names of the lookup's result are passed back through pre_names.
    pre_names = lookups::get_pre_subjects(DM, rule_year, dep_id, depyr_code, program_id, subject_sysno).names;
}

void Tf_kestrova::get_subject_use(QString rule_year, QString college_id, QString college_depyr_code,
                                  QString program_id, QString subject_sysno, QString &subject_use)
{
    // The lookup's text is passed back through subject_use.
    subject_use = lookups::get_subject_use(DM, rule_year, college_id, college_depyr_code, program_id, subject_sysno);
}

void Tf_kestrova::get_subject_groups(QString rule_year, QString dep_id, QString depyr_code, QString program_id,
                                     QString subject_sysno, QString &subject_groups)
{
    subject_groups = lookups::get_subject_groups(DM, rule_year, dep_id, depyr_code, program_id, subject_sysno);
}

void Tf_kestrova::get_program_type_name(QString program_type_id, QString &program_type_name)
{
    // The name is looked up by program_type_id and passed back through program_type_name.
    program_type_name = lookups::get_program_type_name(DM, program_type_id);
}

void Tf_kestrova::get_dep_names(QString dep_ids, QString &dep_names)
{
    // Only the names of the departments found are passed back.
    dep_names = lookups::get_dep_names(DM, dep_ids).names;
}

void Tf_kestrova::get_degree_name(QString depyr_code, QString &degree_name)
{
    // Uses the context's current rule year. When nothing is found, degree_name keeps what the
    // caller passed in.
    if (const std::optional<QString> found = lookups::get_degree_name(DM, m_context.cur_rule_year(), depyr_code))
        degree_name = *found;
}

void Tf_kestrova::clear_college_use_fields()
{
    college_use_page->clear_college_use_fields();
}

void Tf_kestrova::btn_get_depClick()
{
    college_use_page->btn_get_depClick();
}

void Tf_kestrova::hide_college_subjects()
{
    // Hides the college subject list inside the college use page.
    college_use_page->grp_college->hide_list();
}

void Tf_kestrova::clear_dna_fields()
{
    lineage_page->clear_dna_fields();
}

void Tf_kestrova::clear_subject_fields()
{
    subject_page->clear_subject_fields();
}

void Tf_kestrova::clear_subject_grid()
{
    subject_page->clear_subject_grid();
}

void Tf_kestrova::reset_det_owner()
{
    // Sets the subject page's det_owner back to true.
    subject_page->det_owner = true;
}

void Tf_kestrova::clear_group_fields()
{
    subject_group_page->clear_group_fields();
}

void Tf_kestrova::load_group_grid()
{
    subject_group_page->load_group_grid();
}

QString Tf_kestrova::get_max_group_id()
{
    // Returns the group page's result unchanged.
    return subject_group_page->get_max_group_id();
}

void Tf_kestrova::show_group(const QString &subject_group_id)
{
    subject_group_page->show_group(subject_group_id);
}
