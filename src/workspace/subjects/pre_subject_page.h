#pragma once
#include "statements/pre_subject_statements.h"
#include "workspace/common/lookups.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class TColorButton;
class TDM;
class WorkContext;

// The page 先修科目或背景科目 (Tab_bs_pre_subj): the prerequisite ("*") and
// background ("#") subjects of one program subject of the current unit. The
// unit's subjects are listed as candidates; a double-click adds one to a
// list, the Delete key removes a stored row at once, and 確定 stores the
// added items. The tab is hidden until the subject editor opens it for the
// subject it shows, and goes away when another subject, program or unit is
// chosen; items added and not yet stored are then stored or dropped as the
// user answers. That happens inside the work context's announcement of the
// change, so a store that fails is told there and its items are kept for
// another try: listed again when the page opens for their subject, asked
// about again when it opens for another. Its lists are its own, so that 確定
// never stores another subject's items.
class PreSubjectPage : public QWidget {
    Q_OBJECT
public:
    PreSubjectPage(const WorkContext &context, TDM &dm, QWidget *parent);

    const WorkContext &context;
    TDM &DM;

    QLineEdit *Edit2;             // 科目名稱: filter of the candidates
    TColorButton *btn_qpre_subj;  // "查詢"
    QLineEdit *e_programid;       // program of the subject being maintained
    QLineEdit *e_subjsysno;       // the subject being maintained
    QGroupBox *rg_pre_subj;       // which list a double-clicked candidate goes to
    QRadioButton *rg_pre_subj_pre;        // item 0 "*：先修科目"
    QRadioButton *rg_pre_subj_background; // item 1 "#：背景科目"
    QListWidget *list_pre_subj;   // candidates
    QListWidget *list_pre_subj2;  // "*" prerequisite subjects
    QListWidget *list_pre_subj3;  // "#" background subjects
    TColorButton *ColorButton1;   // "確定&S"
    TColorButton *ColorButton2;   // "離開&X"

    // Shows the tab for the subject the editor shows: its stored items and
    // the unit's candidates.
    void btn_pre_subjClick();
    void btn_qpre_subjClick();
    void list_pre_subjDblClick();
    void list_pre_subj2KeyDown();
    void list_pre_subj3KeyDown();
    // Stores the items of both lists that have no row yet and returns to the
    // subject tab.
    void ColorButton1Click();
    void ColorButton2Click();

    void clear_lists(); // the three lists emptied, nothing left to ask about or keep (leaving the workspace)

    // The rows of the items that the subject has no row for yet, for one
    // subject of a program of the current unit; the closing of an add uses
    // it for the prerequisites of the subject it stored.
    void store_pre_subjects(const QString &program_id, const QString &subject_sysno,
                            const lookups::PreSubjects &items);

signals:
    void stored(const QString &pre_names); // "*name/#name/" of the lists as stored
    void left(const QString &program_id);  // back to the subject tab
    // Items of a subject no longer shown were stored as the page went away.
    void stored_on_closing(const QString &program_id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build_fields();
    void lay_out();
    void connect_handlers();
    void delete_pre_subject(QListWidget *list, const QString &pre_type, const QString &item);
    // The row of rule_subject_previous that stores an item of a list: its
    // values, and the condition that finds it.
    static PreSubjectRow pre_subject_row(const UnitOfYear &unit, const QString &program_id,
                                         const QString &subject_sysno, const QString &pre_type, const QString &item);
    void store_items(const UnitOfYear &unit, const QString &program_id, const QString &subject_sysno,
                     const lookups::PreSubjects &items);
    lookups::PreSubjects listed_items() const;
    bool has_unstored_items() const;
    bool check_subject_keys() const;
    void back_to_subjects();
    void show_items(const lookups::PreSubjects &items);
    void empty_lists();
    void close_for_another_subject();

    QWidget *m_tab; // the tab page that holds this page
    // What the page was opened for, kept to its closing: the unit, program
    // and subject, the subject's name for the question, and the items
    // stored then (a deletion takes its item out), so that the added ones
    // are known.
    struct Visit {
        UnitOfYear unit;
        QString program_id;
        QString subject_sysno;
        QString subject_name;
        lookups::PreSubjects stored;

        bool same_subject(const Visit &other) const;
    };
    Visit m_visit;

    // Items a store on closing could not write, with the visit they were added in.
    struct Unstored {
        Visit visit;
        lookups::PreSubjects items;
    };
    std::optional<Unstored> m_unstored;
    void store_on_closing(const Visit &visit, const lookups::PreSubjects &items);
    void settle_unstored(const Visit &opening);
};
