#pragma once
#include <QWidget>

class QGroupBox;
class StringGrid;
class TColorButton;
class TDM;
class WorkContext;

// The page tab_subj_overlap (overlap科目): where a subject of the same name
// and credits already stands in the class curricula of the rule year, with
// the maintaining unit's cells in red. The page only reads; it is shown by
// 查詢同課同名科目 of the subject editor and hidden again by its own button.
class SubjectOverlapPage : public QWidget {
    Q_OBJECT
public:
    SubjectOverlapPage(const WorkContext &context, TDM &dm, QWidget *parent);

    static constexpr int grid_columns = 11;
    static constexpr int col_dep_id = 1;

    const WorkContext &context;
    TDM &DM;

    QGroupBox *GroupBox8;       // "顯示已存在線上同課同名資料；系所紅色代表維護單位"
    StringGrid *adg_overlap;
    QWidget *Panel28;
    TColorButton *ColorButton22; // "回科目明細畫面"

    // Shows the page with the program subjects of the subject editor's name
    // and credit as typed, in whatever mode the editor is. A credit that is
    // no number is refused with a notice before anything is sent.
    void btn_voerlapClick(const QString &typed_name, const QString &typed_credit);
    void ColorButton22Click();

signals:
    void left(); // back to the subject tab

private:
    QWidget *m_tab; // the tab page that holds this page
};
