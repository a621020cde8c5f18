#pragma once
#include "core/tdm.h"
#include "tests/support/dialogs_recorder.h"
#include "tests/support/server_process.h"
#include "widgets/color_button.h"
#include "widgets/sgm_captcha.h"
#include "workspace/f_kestrova.h"
#include "workspace/login_page.h"
#include "workspace/top_panel.h"
#include "workspace/unit_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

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

// The demo database with the rows above on a real server; each test logs in
// through the log-in tab of a shown main window and drives the unit panel.
class UnitWorkspaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<ServerProcess>();
        server->init();
        server->seedDemo();
        const ServerProcess::Outcome seeded = server->sql(QString::fromUtf8(unit_test_seed));
        ASSERT_EQ(seeded.exitCode, 0) << seeded.err.toStdString();
        for (const char *account : {"office", "prog", "dept", "norole", "mixed", "blank"})
            server->addAccount(QString::fromUtf8(account), QStringLiteral("1"));
        server->start();
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        dm.set_server(server->address(), server->port());
        window.resize(1000, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    UnitPanel &panel() { return *window.unit_panel; }

    void log_in(const char *account)
    {
        LoginPage &page = *window.login_page;
        page.e_account->setText(QString::fromUtf8(account));
        page.e_pwd->setText(QStringLiteral("1"));
        page.edVerifyCode->setText(page.Captchar->code());
        page.ColorButton9->click();
        ASSERT_TRUE(window.p_tr->isVisible()) << dialogs.texts().join(u'\n').toStdString();
    }

    void log_out() { window.top_panel->ColorButton13->click(); }

    // 年度查詢 with a year in the selector.
    void query_year(const QString &year)
    {
        panel().e_rule_year->setEditText(year);
        panel().btn_supper->click();
    }

    // Chinese text as an input method commits it into the field.
    static void type_committed(QLineEdit *field, const QString &text)
    {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(field, &commit);
    }

    // The node reached by captions from the root level.
    QTreeWidgetItem *node(const QStringList &path)
    {
        QTreeWidget *tree = panel().tr;
        QTreeWidgetItem *found = nullptr;
        for (const QString &caption : path) {
            const int count = found ? found->childCount() : tree->topLevelItemCount();
            QTreeWidgetItem *next = nullptr;
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem *child = found ? found->child(i) : tree->topLevelItem(i);
                if (child->text(0) == caption)
                    next = child;
            }
            if (!next)
                return nullptr;
            found = next;
        }
        return found;
    }

    // A mouse click on the node, as the user chooses a unit.
    void click(const QStringList &path)
    {
        QTreeWidgetItem *item = node(path);
        ASSERT_NE(item, nullptr) << path.join(u'/').toStdString();
        QTreeWidget *tree = panel().tr;
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }

    // The tree as one line per node, indented by two spaces per level.
    QStringList tree_lines()
    {
        QStringList lines;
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
        for (QWidget *tab : {window.Tab_program, window.Tab_bs, window.Tab_prt})
            if (Tf_kestrova::tab_shown(tab))
                shown << tab->objectName();
        return shown;
    }

    static QStringList items_of(const QComboBox *box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }

    static inline std::unique_ptr<ServerProcess> server;
    DialogsRecorder dialogs;
    TDM dm;
    Tf_kestrova window{dm};
};
