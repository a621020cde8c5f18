#include "workspace/shell/f_kestrova.h"
#include "core/handler_guard.h"
#include "core/settings.h"
#include "core/tdm.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/college/college_use_page.h"
#include "workspace/college/lineage_page.h"
#include "workspace/shell/login_page.h"
#include "workspace/shell/lost_connection.h"
#include "workspace/programs/program_dep_panel.h"
#include "workspace/print/print_page.h"
#include "workspace/programs/program_page.h"
#include "workspace/programs/rule_definition_page.h"
#include "workspace/subjects/pre_subject_page.h"
#include "workspace/subjects/subject_page.h"
#include "workspace/rules/program_sel_page.h"
#include "workspace/groups/group_assignment_page.h"
#include "workspace/groups/subject_group_page.h"
#include "workspace/rules/subject_sel_page.h"
#include "workspace/groups/subject_use_page.h"
#include "workspace/shell/top_panel.h"
#include "workspace/shell/unit_load.h"
#include "workspace/shell/unit_panel.h"
#include "workspace/subjects/subject_overlap_page.h"
#include "workspace/subjects/year_curriculum_panel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

constexpr int status_panel_widths[2] = {300, 50};
constexpr int unit_panel_width = 224;

// An empty page with a margin-free layout for the page object that fills it.
QWidget *add_tab(QTabWidget *pages, const QString &objectName, const QString &caption)
{
    auto *page = new QWidget;
    page->setObjectName(objectName);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    pages->addTab(page, caption);
    return page;
}

QTabWidget *add_page_control(QWidget *parentPage, const QString &objectName)
{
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
    panel->hide();
    return panel;
}

// The page control whose tab shows this page.
QTabWidget *tab_owner(QWidget *page)
{
    for (QWidget *up = page ? page->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto *pages = qobject_cast<QTabWidget *>(up); pages && pages->indexOf(page) >= 0)
            return pages;
    return nullptr;
}

// A widget of a page not built yet: the window keeps it, hidden.
template <typename Widget>
Widget *waiting_widget(QWidget *window, const QString &objectName)
{
    auto *widget = new Widget(window);
    widget->setObjectName(objectName);
    widget->hide();
    return widget;
}

// The content of a tab page's scroll area, made when the first page object
// is placed on the tab. A page wider or taller than the window shows scroll
// bars instead of raising the window's minimum size, so that the window fits
// a small screen whatever a page holds.
QWidget *scrolled_content(QWidget *tab)
{
    if (auto *area = tab->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly))
        return area->widget();
    auto *area = new QScrollArea(tab);
    area->setObjectName(tab->objectName() + QStringLiteral("_scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // Tab goes from control to control, never to the frame
    area->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    area->setWidget(content);
    tab->layout()->addWidget(area);
    return content;
}

void set_tab_visible(QWidget *page, bool visible)
{
    QTabWidget *pages = tab_owner(page);
    if (!pages)
        throw std::invalid_argument("the widget is not a page of a page control");
    pages->setTabVisible(pages->indexOf(page), visible);
}

} // namespace

Tf_kestrova::Tf_kestrova(TDM &dm, QWidget *parent) : QMainWindow(parent), DM(dm)
{
    setObjectName(QStringLiteral("f_kestrova"));
    setWindowTitle(QStringLiteral("Pelmora__asta"));
    // Room for the unit tree beside the program grid once logged in, within the screen.
    resize(QSize(1200, 800).boundedTo(screen()->availableSize()));

    auto *central = new QWidget(this);
    auto *rows = new QVBoxLayout(central);
    p_get = add_panel(central, QStringLiteral("p_get"));
    rows->addWidget(p_get);
    auto *columns = new QHBoxLayout;
    rows->addLayout(columns, 1);
    p_tr = add_panel(central, QStringLiteral("p_tr"));
    p_tr->setFixedWidth(unit_panel_width);
    // Kept at the left edge also while the work area beside it is hidden.
    columns->addWidget(p_tr, 0, Qt::AlignLeft);

    Page_bs = new QTabWidget(central);
    Page_bs->setObjectName(QStringLiteral("Page_bs"));
    columns->addWidget(Page_bs, 1);
    Tab_login = add_tab(Page_bs, QStringLiteral("Tab_login"), QStringLiteral("登入&L"));
    Tab_program = add_tab(Page_bs, QStringLiteral("Tab_program"), QStringLiteral("學程資料維護"));
    Tab_bs = add_tab(Page_bs, QStringLiteral("Tab_bs"), QStringLiteral("課規資料維護"));
    Tab_prt = add_tab(Page_bs, QStringLiteral("Tab_prt"), QStringLiteral("報表"));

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

    sb1 = statusBar();
    sb1->setObjectName(QStringLiteral("sb1"));
    sb1->setSizeGripEnabled(false);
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

    create_pages();
    FormCreate();
    m_lost_connection = new LostConnection(*this);
    set_connection_error_action([this](const QString &message) { m_lost_connection->report(message); });
}

Tf_kestrova::~Tf_kestrova()
{
    set_connection_error_action({});
}

void Tf_kestrova::open_workspace()
{
    m_lost_connection->return_to_work();
    hide_tab(Tab_login);
    p_get->show();
    p_tr->show();
}

void Tf_kestrova::create_pages()
{
    // One page object per tab and panel, placed here as each page is built.
    list_program_dep = waiting_widget<QListWidget>(this, QStringLiteral("list_program_dep"));
    login_page = place_page<LoginPage>(Tab_login);
    top_panel = place_page<TopPanel>(p_get);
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
    p_desg = new YearCurriculumPanel(*this, subject_page);
    subject_page->lay_over_grid(p_desg);
    subject_overlap_page = place_page<SubjectOverlapPage>(tab_subj_overlap);
    print_page = place_page<PrintPage>(Tab_prt);
    cmb_bs_prt = print_page->cmb_bs_prt;
    // After the subject page: they answer its two buttons.
    group_assignment_page = place_page<GroupAssignmentPage>(tab_bs_subject_grp);
    subject_use_page = place_page<SubjectUsePage>(tab_bs_subject_use);
    unit_panel = place_page<UnitPanel>(p_tr);
    unit_load = new UnitLoad(*this, *unit_panel);
    connect_guarded(top_panel->ColorButton13, &QAbstractButton::clicked, this, &Tf_kestrova::ColorButton13Click);
}

void Tf_kestrova::attach_page(QWidget *container, QWidget *page)
{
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

QLabel *Tf_kestrova::status_panel(int index) const
{
    return m_status_panels.at(index);
}

void Tf_kestrova::show_tab(QWidget *page)
{
    set_tab_visible(page, true);
}

void Tf_kestrova::hide_tab(QWidget *page)
{
    set_tab_visible(page, false);
}

bool Tf_kestrova::tab_shown(QWidget *page)
{
    QTabWidget *pages = tab_owner(page);
    return pages && pages->isTabVisible(pages->indexOf(page));
}

void Tf_kestrova::activate_tab(QWidget *page)
{
    show_tab(page);
    tab_owner(page)->setCurrentWidget(page);
}

void Tf_kestrova::FormCreate()
{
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
    close();
}

void Tf_kestrova::fill_rule_years(int plan_year)
{
    unit_panel->fill_rule_years(plan_year);
}
