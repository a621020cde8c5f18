/*
 * Fixture for the unit-choice tests. The suite starts one seeded server, adds the rows below and
 * an extra account, and every test's workspace is built on that shared server. In year 151 the
 * rows hold three odd cases: a class under an X unit, a department whose parent 151999 has no row,
 * and a department with an empty name. The helpers read the unit panel and window: committing
 * input-method text into a field, flattening the unit tree into indented lines, and listing which
 * of the three work tabs are shown.
 */
#pragma once
#include "tests/support/workspace_fixture.h"
#include "widgets/color_button.h"
#include "widgets/sgm_captcha.h"
#include "workspace/common/tab_pages.h"
#include "workspace/shell/login_page.h"
#include "workspace/shell/top_panel.h"
#include "workspace/shell/unit_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

// Rows added to the demo database for these tests: small trees of years the
// demo leaves empty, and a person whose office flag ends up empty.
inline const char *const unit_test_seed = R"sql(
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (150, 150001, 150001, 'U', 'UN__', '0000150U0000', '示範大學', 0, NULL, NULL, 1, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (150, 150002, 150001, 'D', 'MA__', '2100150D0000', '數學系', 1, NULL, NULL, 1, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (150, 150011, 150001, 'D', 'GC__', '9100150D0000', 'GC__', 1, NULL, NULL, 2, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (150, 150012, 150001, 'D', 'EP__', '9200150D0000', 'EP__', 1, NULL, NULL, 3, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (150, 150013, 150001, 'D', 'ETH_', '9300150D0000', 'ETH_', 1, NULL, NULL, 4, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (150, 150014, 150001, 'D', 'TH__', '9400150D0000', 'TH__', 1, NULL, NULL, 5, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (150, 150015, 150001, 'D', 'TC__', '9500150D0000', 'TC__', 1, NULL, NULL, 6, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (150, 150016, 150001, 'D', 'LB__', '9600150D0000', 'LB__', 1, NULL, NULL, 7, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (150, 150017, 150001, 'D', 'CBTH', '9700150D0000', 'CBTH', 1, NULL, NULL, 8, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (150, 150018, 150001, 'D', 'LC__', '9800150D0000', 'LC__', 1, NULL, NULL, 9, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (150, 150019, 150001, 'D', 'CLC_', '9900150D0000', 'CLC_', 1, NULL, NULL, 10, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (150, 150020, 150001, 'D', 'PEC_', '9010150D0000', 'PEC_', 1, NULL, NULL, 11, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (150, 150021, 150001, 'D', 'PSTH', '9020150D0000', 'PSTH', 1, NULL, NULL, 12, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (151, 151001, 151001, 'U', 'UN__', '0000151U0000', '示範大學', 0, NULL, NULL, 1, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (151, 151010, 151001, 'X', 'CR__', '3100151X0000', '研究中心', 1, NULL, NULL, 1, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (151, 151011, 151010, 'B', 'CR__', '3100151B0001', '中心學程班', 2, '2', NULL, 1, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (151, 151020, 151999, 'D', 'ZZ__', '8800151D0000', '停招系', 1, NULL, NULL, 2, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (151, 151021, 151020, 'B', 'ZZ__', '8800151B0001', '停招學士班', 2, '2', NULL, 1, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (151, 151030, 151001, 'D', 'NN__', '8900151D0000', '', 1, NULL, NULL, 3, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (151, 151031, 151030, 'B', 'NN__', '8900151B0001', '無名學士班', 2, '2', NULL, 1, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (110, 110001, 110001, 'U', 'UN__', '0000110U0000', '示範大學', 0, NULL, NULL, 1, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (110, 110010, 110001, 'C', 'SE__', '2000110C0000', '理工學院', 1, NULL, NULL, 1, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (110, 110011, 110010, 'B', 'SE__', '2000110B0001', '理工學院學士班', 2, '2', NULL, 1, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (109, 109001, 109001, 'U', 'UN__', '0000109U0000', '示範大學', 0, NULL, NULL, 1, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (109, 109010, 109001, 'C', 'SE__', '2000109C0000', '理工學院', 1, NULL, NULL, 1, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (109, 109011, 109010, 'B', 'SE__', '2000109B0001', '理工學院學士班', 2, '2', NULL, 1, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (106, 106001, 106001, 'U', 'UN__', '0000106U0000', '示範大學', 0, NULL, NULL, 1, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (106, 106010, 106001, 'C', 'SE__', '2000106C0000', '理工學院', 1, NULL, NULL, 1, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (106, 106011, 106010, 'B', 'SE__', '2000106B0001', '理工學院學士班', 2, '2', NULL, 1, '')
INSERT INTO velmcc_db..user_data (ident, account, u_id, p_status, p_cname) VALUES (7, 'blank', 'blank', '1', '趙空白')
INSERT INTO velmcc_db..prog_role_member (ident, role_ident, user_ident) VALUES (9, 3, 7)
INSERT INTO velmcc_db..prog_role_member (ident, role_ident, user_ident) VALUES (10, 4, 7)
INSERT INTO velmcc_db..prog_member_depyr (member_ident, DEPYR_CODE, year) VALUES (9, '2100114B0001', 114)
INSERT INTO velmcc_db..prog_member_depyr (member_ident, DEPYR_CODE, year) VALUES (9, '2100113B0001', 113)
)sql";

// The demo database with the rows above on a real server the suite keeps;
// each test logs in through the log-in tab of a shown main window and drives
// the unit panel.
class UnitWorkspaceTest : public WorkspaceTest {
protected:
    // Runs once per suite. The seed goes in before any test logs in, and the blank account gets
    // the demo password so log_in can use it like the other accounts.
    static void SetUpTestSuite()
    {
        shared = std::make_unique<SeededServer>();
        shared->query(QString::fromUtf8(unit_test_seed));
        shared->process().addAccount(QStringLiteral("blank"), SeededServer::demoPassword());
    }
    static void TearDownTestSuite() { shared.reset(); }

    // The base fixture is given the suite's server rather than starting one of its own.
    UnitWorkspaceTest() : WorkspaceTest(*shared) {}

    UnitPanel &panel() { return *window.unit_panel; }

    // Chinese text as an input method commits it into the field.
    static void type_committed(QLineEdit *field, const QString &text)
    {
        // A QInputMethodEvent with only a commit string inserts the text as a finished
        // composition. sendEvent delivers it at once, so the field holds the text when the call
        // returns.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(field, &commit);
    }

    // The tree as one line per node, indented by two spaces per level.
    QStringList tree_lines()
    {
        QStringList lines;
        // QTreeWidgetItemIterator walks in pre-order, so each child line follows its parent. Depth
        // is counted by walking parents up to the root: a class under a department under a college
        // has depth 2 and gets four leading spaces.
        for (QTreeWidgetItemIterator it(panel().tr); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
                ++depth;
            lines << QString(depth * 2, u' ') + (*it)->text(0);
        }
        return lines;
    }

    QStringList work_tabs_shown() const
    {
        QStringList shown;
        // The three tabs are checked in a fixed order, so the result compares directly with lists
        // such as all_work_tabs. Each shown tab contributes its objectName.
        for (QWidget *tab : {window.Tab_program, window.Tab_bs, window.Tab_prt})
            if (tab_shown(tab))
                shown << tab->objectName();
        return shown;
    }

    // Declared inline so the static can be defined in the header. It holds the server from
    // SetUpTestSuite until TearDownTestSuite resets it.
    static inline std::unique_ptr<SeededServer> shared;
};
