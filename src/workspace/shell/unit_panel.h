#pragma once
#include "workspace/shell/tnodedata.h"

#include <QWidget>

#include <memory>
#include <unordered_map>

class DropDownBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDM;
class Tf_kestrova;

// The unit panel p_tr: the rule year, the unit tree of that year and the
// boxes naming the chosen college, department and class. No Q_OBJECT: its
// tr() would clash with the tree's name, and the panel has no signals.
class UnitPanel : public QWidget {
public:
    UnitPanel(Tf_kestrova &owner, QWidget *parent);
    ~UnitPanel() override;

    Tf_kestrova &f_kestrova;
    TDM &DM;

    QComboBox *e_rule_year;     // 年度: chosen or typed
    QPushButton *btn_supper;    // "年度查詢"
    QTreeWidget *tr;            // the units of the year
    QComboBox *login_college;   // 學院: typing lists its departments
    DropDownBox *login_dep;     // 系所
    DropDownBox *login_class;   // 學制 (disabled)
    QLineEdit *login_depyr_code; // hidden: the chosen unit-year code

    void btn_supperClick();
    void e_rule_yearChange();
    void login_collegeChange();
    void login_depDropDown();

    // The first node, in tree order, whose record is the unit row depyr_id.
    QTreeWidgetItem *find_parent(QTreeWidget *tree, int depyr_id) const;
    // Frees the record of every node of the tree, then removes the nodes.
    void clear_nodes(QTreeWidget *tree);
    // The record of a node; nullptr for a node without one.
    const Tnodedata *node_data(QTreeWidgetItem *node) const;

    // The planning year, chosen, and every year below it down to 96.
    void fill_rule_years(int plan_year);
    // The names of the chosen college, department and class.
    void show_unit_texts(const QString &college, const QString &department, const QString &class_name);
    // The texts of the unit boxes (their items stay) and the unit-year code.
    void clear_unit_texts();
    // Items and texts of the unit boxes, and the unit-year code.
    void clear_unit_boxes();

private:
    void add_node(const Tnodedata &unit);

    std::unordered_map<QTreeWidgetItem *, std::unique_ptr<Tnodedata>> m_nodes;
};
