#pragma once
#include <QString>

#include <initializer_list>

class CheckListView;
class ClientDataSet;
class QBoxLayout;
class QGroupBox;
class QLineEdit;
class QWidget;
class Tf_kestrova;

// What the two pages kept for one subject of one program share: the
// group-assignment page (科目課群學群維護) and the required-use page
// (必修科目指定適用學系設定). Each is opened from the subject page, shows the
// subject's number and name over two check-box lists, and goes back there.

// The subject's number (read-only) and name on one row.
QBoxLayout *subject_row(QWidget *page, QLineEdit *subject_sysno, QLineEdit *subject_name);

// A titled box holding a list over a bar of buttons.
QGroupBox *list_box(const QString &title, CheckListView *list, std::initializer_list<QWidget *> buttons,
                    QWidget *page);

// Opening a page for the subject shown in the subject editor: its tab
// becomes the active page and the subject's number and name are copied into
// the page. Returns false for an empty subject number, after emptying the
// subject fields and both lists, so that no earlier subject's rows stay on
// show.
bool open_subject_page(Tf_kestrova &window, QWidget *tab, QLineEdit *sysno_field, QLineEdit *name_field,
                       CheckListView *choices, CheckListView *present);

// Leaving a page: its tab is hidden, the subject page becomes the active
// page and its grid is reloaded for the program.
void leave_subject_page(Tf_kestrova &window, QWidget *tab, const QString &program_id);

// Deletes the row of velm_dbase..<table> named by the identity at that
// position of every ticked row, top to bottom, one request each; no question.
void delete_ticked_rows(ClientDataSet &statement, const CheckListView &list, int ident_position,
                        const QString &table);
