#pragma once
#include <QWidget>

class QComboBox;
class QLineEdit;
class StringGrid;
class TColorButton;
class TDM;
class WorkContext;

// The page 跨年度相同學程維護 (TabSheet1): the programs of the current class
// and of the same class in other rule years (as the academic database traces
// class codes), each with the program it continues (program_dna), and the
// correction of a listed program's lineage to another listed program.
class LineagePage : public QWidget {
    Q_OBJECT
public:
    LineagePage(const WorkContext &context, TDM &dm, QWidget *parent);

    const WorkContext &context;
    TDM &DM;

    TColorButton *btn_dna;  // "查詢"
    QWidget *Panel31;       // the clicked program; every edit disabled
    QLineEdit *prg_id;      // 學程代號
    QLineEdit *prg_name;    // 學程名稱
    QLineEdit *prg_dna;     // 繼承學程代號
    QLineEdit *prg_dnaname; // 繼承學程名稱
    QLineEdit *Edtident;    // ident of the clicked row: the row a correction changes
    QComboBox *CmdDna;      // 更正後繼承學程代號: "program_id:program_name" of every listed program
    TColorButton *Button2;  // "修改"
    StringGrid *adg_dna;

    void btn_dnaClick();
    void adg_dnaClickCell(int row, int col);
    void Button2Click();
    void clear_dna_fields();
};
