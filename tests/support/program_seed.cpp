/*
 * Builds one T-SQL batch, one INSERT per line, that adds a long program to the unit. It writes the
 * program row and one subject rule. For each subject it adds a rule_subject and a
 * rule_program_relation row, and for the last in_rule subjects a rule_subject_seldet row as well.
 */
#include "tests/support/program_seed.h"

QString long_program_batch(int count, int in_rule)
{
    QString batch = QStringLiteral(
        "INSERT INTO velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, program_type_id, "
        "program_must_sele, program_credit, program_name, program_engname, program_memo, program_engmemo, program_note, "
        "unit_level, program_dep_id, program_seq, program_dna, create_date, update_date) VALUES (%1, 114, 'MA__', "
        "'2100114B0001', 2, '必', 40, '長篇數學學程', 'Long Mathematics Program', '修畢本學程科目40學分以上。', "
        "'At least 40 credits.', '', '系', '', 90, %1, getdate(), getdate())\n")
                        .arg(long_program_id);
    // The rule's id is the program's id plus 900. Subject numbers run from the program id + 1 to
    // the program id + count.
    const int rule_id = long_program_id + 900;
    batch += QStringLiteral("INSERT INTO velm_dbase..rule_subject_selmas (subject_selmas_id, rule_year, dep_id, depyr_code, "
                            "program_id, subject_n, subject_m, least_credit, seq) VALUES (%1, 114, 'MA__', "
                            "'2100114B0001', %2, 3, 2, 6, 1)\n")
                 .arg(rule_id)
                 .arg(long_program_id);
    for (int n = 1; n <= count; ++n) {
        const int sysno = long_program_id + n;
        batch += QStringLiteral("INSERT INTO velm_dbase..rule_subject (subject_sysno, rule_year, dep_id, depyr_code, "
                                "subject_id, subject_name, subject_engname, subject_credit) VALUES (%1, 114, 'MA__', "
                                "'2100114B0001', 'LM%2', '數學專題%2', 'Mathematics Topics %2', 3)\n")
                     .arg(sysno)
                     .arg(n, 3, 10, QLatin1Char('0'));
        batch += QStringLiteral("INSERT INTO velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, "
                                "subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq) "
                                "VALUES (114, 'MA__', '2100114B0001', %1, %2, '二', '上', '必', '%3', %4)\n")
                     .arg(long_program_id)
                     .arg(sysno)
                     .arg(n % 4 == 0 ? QStringLiteral("可抵免") : QString())
                     .arg(n * 10);
        // With count 10 and in_rule 6 this holds for n = 5 to 10. An in_rule of count or more puts
        // every subject under the rule.
        if (n > count - in_rule)
            batch += QStringLiteral("INSERT INTO velm_dbase..rule_subject_seldet (subject_selmas_id, rule_year, "
                                    "subject_sysno) VALUES (%1, 114, %2)\n")
                         .arg(rule_id)
                         .arg(sysno);
    }
    return batch;
}
