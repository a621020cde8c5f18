#pragma once
#include <QObject>
#include <QString>

class Tf_kestrova;

// What the user works on, in three levels, each announced when it changes:
// the current unit (rule year, unit, kind and the rights that go with the
// log-in), the program chosen on the subject tab, and the subject the
// subject editor shows. Whatever a page armed or opened for one value of a
// level ends, or is refilled, when that level changes.
//
// The main window owns the one instance and is the only writer; pages hold
// it read-only and listen to its signals.
class WorkContext : public QObject {
    Q_OBJECT
public:
    // The person logged in; set at each log-in, kept through the log-out.
    struct Session {
        QString is_office; // "true", "false" or empty (rights of "false")
        int plan_year = 0;
        QString plan_control;
        QString user_ident;
        QString user_cname;
        QString login_account; // the account typed at log-in
    };

    // The class chosen in the unit tree; only the rule year while none is.
    struct Unit {
        QString rule_year;
        QString dep_id;
        QString depyr_code;
        QString unit_kind; // "院" or "系"
        QString s1_class;
        QString d_type;          // the class's type letter
        QString college_name;    // the unit boxes
        QString department_name;
        QString class_name;
    };

    // The program chosen on the subject tab.
    struct Program {
        QString program_id;
        QString program_name;
        QString program_type; // "1" is a college's basic program; "0" when its row is gone
        QString unit_level;   // the kind of unit that created it
    };

    // The program subject the subject editor shows.
    struct Subject {
        QString rel_ident;
        QString subject_sysno;
        QString subject_name;
        QString unit_level; // of the subject's program
    };

    const Session &session() const { return m_session; }
    const Unit &unit() const { return m_unit; }
    const Program &program() const { return m_program; }
    const Subject &subject() const { return m_subject; }

    // The log-in state by its usual names.
    const QString &cur_rule_year() const { return m_unit.rule_year; }
    const QString &cur_dep_id() const { return m_unit.dep_id; }
    const QString &cur_depyr_code() const { return m_unit.depyr_code; }
    const QString &cur_unit_kind() const { return m_unit.unit_kind; }
    const QString &cur_s1_class() const { return m_unit.s1_class; }
    const QString &is_office() const { return m_session.is_office; }
    int plan_year() const { return m_session.plan_year; }
    const QString &plan_control() const { return m_session.plan_control; }
    const QString &user_ident() const { return m_session.user_ident; }
    const QString &user_cname() const { return m_session.user_cname; }
    const QString &login_account() const { return m_session.login_account; }
    bool office_user() const { return m_session.is_office == QLatin1String("true"); }

    bool has_unit() const { return !m_unit.depyr_code.isEmpty(); }
    bool has_program() const { return !m_program.program_id.isEmpty(); }
    bool has_subject() const { return !m_subject.rel_ident.isEmpty(); }

    // Full maintenance of the current unit: a unit is chosen, and the office
    // flag, or the planning year and control, allow changes.
    bool may_maintain() const;
    // The check a handler makes before it writes: full maintenance and, when
    // a kind is named, a current unit of that kind. Shows
    // msg_no_maintenance and returns false otherwise.
    bool check_maintenance(const QString &kind = {}) const;

signals:
    void unit_changed();    // another unit, another year, or none
    void program_changed(); // another program chosen, or none (also with every unit change)
    void subject_changed(); // another subject shown, or none (also with every program change)

private:
    friend class Tf_kestrova;

    // Each setter announces its level and the levels below it; showing the
    // same subject again announces nothing.
    void set_session(const Session &session);
    void set_unit(const Unit &unit);
    void set_program(const Program &program);
    void set_subject(const Subject &subject);
    // The chosen program read again (a reload of the program lists kept it):
    // its name, type and unit level as stored now. The same program, so
    // nothing is announced; another one is set as by set_program.
    void reread_program(const Program &program);

    Session m_session;
    Unit m_unit;
    Program m_program;
    Subject m_subject;
};

// Shown when a handler that writes finds that the current unit may not be
// maintained (no unit chosen, report-only rights, or a unit of another kind).
inline const QString msg_no_maintenance = QStringLiteral("目前單位無維護權限，請確認!!");
