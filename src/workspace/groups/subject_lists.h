#pragma once
#include <QString>

#include <initializer_list>

class CheckListView;
class ClientDataSet;
class QBoxLayout;
class QGroupBox;
class QLineEdit;
class QObject;
class QWidget;
class WorkContext;

// What the two pages kept for one subject of one program share: the
// group-assignment page (科目課群學群維護) and the required-use page
// (必修科目指定適用學系設定). Each is opened from the subject page, shows the
// subject's number and name over two check-box lists, and goes back there.

// The subject's number (read-only) and name on one row.
QBoxLayout *subject_row(QWidget *page, QLineEdit *subject_sysno, QLineEdit *subject_name);

// A titled box holding a list over a bar of buttons.
QGroupBox *list_box(const QString &title, CheckListView *list, std::initializer_list<QWidget *> buttons,
                    QWidget *page);

// A save or delete on a page that holds no subject (closed when another
// program or subject was chosen, or opened without one).
inline const QString msg_no_subject_held = QStringLiteral("請先點選要維護的學程科目!!");

// Opening a page for the subject the subject editor shows: its tab becomes
// the active page and the subject's number and name are copied into the
// page. Returns false when no subject is shown, after emptying the page.
bool open_subject_page(const WorkContext &context, QWidget *tab, QLineEdit *sysno_field, QLineEdit *name_field,
                       CheckListView *choices, CheckListView *present);

// Another program or subject chosen: the page opened for the one before is
// hidden and emptied, so that nothing is stored for it, and the program field
// takes the new program. Holds for the page's life.
void close_on_another_subject(QObject *page, const WorkContext &context, QWidget *tab, QLineEdit *program_field,
                              QLineEdit *sysno_field, QLineEdit *name_field, CheckListView *choices,
                              CheckListView *present);

// False, after the notice, when the page holds no subject to write for.
bool check_subject_held(const QLineEdit *sysno_field);

// Deletes the row named by the identity at that position of every ticked
// row, top to bottom, one request each; no question.
void delete_ticked_rows(ClientDataSet &statement, const CheckListView &list, int ident_position,
                        QString (*delete_statement)(const QString &ident));
