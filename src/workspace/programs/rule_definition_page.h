#pragma once
#include "workspace/common/rule_definition_texts.h"

#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class TColorButton;
class TDM;
class WorkContext;

// The page 基本資料維護 (tab_bs_mas): the unit's yearly rule definition,
// its credits and the Chinese and English notes, saved by one button.
// The page has no modes: its fields are always editable.
class RuleDefinitionPage : public QWidget {
    Q_OBJECT
public:
    RuleDefinitionPage(const WorkContext &context, TDM &dm, QWidget *parent);

    const WorkContext &context;
    TDM &DM;

    QWidget *Panel4; // the top bar, screened on save
    QLineEdit *e_graduate_credit;   // 最低畢業學分
    QLineEdit *e_bs_must_credit;    // 必修學分
    QLineEdit *e_bs_general_credit; // 校核心課程
    QLineEdit *e_program_nm;        // 專業選修學程: the unit's program rule as 三選二; never saved
    TColorButton *ColorButton17;    // "儲存&S"

    QGroupBox *RadioGroup1; // 重要相關事項: 中文 or 英文
    QRadioButton *RadioGroup1_chinese;
    QRadioButton *RadioGroup1_english;
    QGroupBox *GroupBox3;  // 中文
    QPlainTextEdit *e_rule_memo;
    QGroupBox *GroupBox14; // 英文
    QPlainTextEdit *e_rule_engmemo;

    void clear_rule_fields();
    void load_rule_definition();
    // The definition load_rule_definition read, or the defaults of a unit without one.
    void show_rule_definition();
    // The unit's program N-choose-M rule as 三選二; empty when it has none.
    void show_program_rule(const QString &rule_text);
    // The credits and notes as the fields hold them now.
    RuleDefinitionTexts shown_definition() const;

    void ColorButton17Click();
    void RadioGroup1Click();
    void Page_bsChange();
    void desg_bs_pageChange();

    // Chooses 中文 and shows its text box (a unit choice and every page change).
    void show_chinese_memo();

signals:
    // The fields were emptied; the key of the unit's program rule goes with them.
    void fields_cleared();

private:
    QButtonGroup *m_language;

    bool credits_filled();
    bool credits_are_numbers(double &graduate, double &must, double &general);
};
