-- velm_dbase: the curriculum rules of every unit and rule year.
-- Text widths count bytes of code page 950 (two per Chinese character).
-- Constraints stay at the identities, but for the one program rule of a unit
-- and year: the client checks before it inserts, which two users at once pass.
-- Each table is followed by the indexes of the keys its rows are looked up by:
-- every statement of the client finds its rows through one of them, also the
-- joins that name a program or subject without its rule year. An index of an
-- earlier layout that one here replaces may remain in an older data directory;
-- the one here serves every statement at least as well.

CREATE TABLE velm_dbase..rule_program_basic (
    ident              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    program_id         int           NULL,
    rule_year          int           NULL,
    dep_id             varchar(10)   NULL,
    depyr_code         varchar(12)   NULL,
    program_type_id    int           NULL,
    program_must_sele  varchar(10)   NULL,
    program_credit     float         NULL,
    program_name       varchar(200)  NULL,
    program_engname    varchar(400)  NULL,
    program_memo       varchar(8000) NULL,
    program_engmemo    varchar(8000) NULL,
    program_note       varchar(1000) NULL,
    unit_level         varchar(10)   NULL,
    program_dep_id     varchar(1000) NULL,
    program_seq        int           NULL,
    program_dna        int           NULL,
    general_id         varchar(20)   NULL,
    create_date        datetime      NULL,
    update_date        datetime      NULL
)
GO

CREATE INDEX ix_rule_program_basic_id ON velm_dbase..rule_program_basic (program_id, rule_year)
GO

CREATE INDEX ix_rule_program_basic_unit_program ON velm_dbase..rule_program_basic (rule_year, dep_id, depyr_code, program_id)
GO

-- The lineage of a class's programs across years.
CREATE INDEX ix_rule_program_basic_class ON velm_dbase..rule_program_basic (depyr_code, rule_year)
GO

CREATE TABLE velm_dbase..rule_college_use (
    ident               int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    rule_year           int          NULL,
    college_id          varchar(10)  NULL,
    college_depyr_code  varchar(12)  NULL,
    program_id          int          NULL,
    class_id            varchar(10)  NULL,
    depyr_code          varchar(12)  NULL,
    program_credit      float        NULL,
    create_date         datetime     NULL,
    update_date         datetime     NULL
)
GO

CREATE INDEX ix_rule_college_use_college ON velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, program_id)
GO

CREATE INDEX ix_rule_college_use_class_program ON velm_dbase..rule_college_use (rule_year, class_id, depyr_code, program_id)
GO

CREATE INDEX ix_rule_college_use_program ON velm_dbase..rule_college_use (rule_year, program_id)
GO

CREATE TABLE velm_dbase..rule_program_relation (
    ident                int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    rule_year            int           NULL,
    dep_id               varchar(10)   NULL,
    depyr_code           varchar(12)   NULL,
    program_id           int           NULL,
    subject_sysno        int           NULL,
    subject_level        varchar(10)   NULL,
    subject_seme         varchar(10)   NULL,
    subject_must_sele    varchar(10)   NULL,
    subject_agree_count  int           NULL,
    subject_note         varchar(1000) NULL,
    subject_seq          int           NULL,
    updater              int           NULL,
    create_date          datetime      NULL,
    update_date          datetime      NULL
)
GO

CREATE INDEX ix_rule_program_relation_unit_subject ON velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno)
GO

CREATE INDEX ix_rule_program_relation_subject ON velm_dbase..rule_program_relation (subject_sysno, rule_year)
GO

CREATE INDEX ix_rule_program_relation_program ON velm_dbase..rule_program_relation (program_id, dep_id, depyr_code)
GO

CREATE TABLE velm_dbase..rule_subject (
    subject_sysno    int          NULL,
    ident            int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    rule_year        int          NULL,
    dep_id           varchar(10)  NULL,
    depyr_code       varchar(12)  NULL,
    subject_id       varchar(20)  NULL,
    subject_name     varchar(200) NULL,
    subject_engname  varchar(400) NULL,
    subject_credit   float        NULL,
    subject_eptype   varchar(200) NULL,
    create_date      datetime     NULL,
    update_date      datetime     NULL
)
GO

CREATE INDEX ix_rule_subject_id ON velm_dbase..rule_subject (subject_sysno, rule_year)
GO

-- The picker's candidates: the same code, or the same name and credits.
CREATE INDEX ix_rule_subject_code ON velm_dbase..rule_subject (subject_id, rule_year)
GO

CREATE INDEX ix_rule_subject_name ON velm_dbase..rule_subject (subject_name, rule_year)
GO

CREATE INDEX ix_rule_subject_unit ON velm_dbase..rule_subject (rule_year, dep_id, depyr_code)
GO

CREATE TABLE velm_dbase..rule_subject_log (
    rule_year       int          NULL,
    subject_sysno   int          NULL,
    pre_user        varchar(100) NULL,
    pre_action      varchar(10)  NULL,
    pre_subject_id  varchar(100) NULL,
    pre_name        varchar(500) NULL,
    pre_engname     varchar(900) NULL,
    pre_credit      varchar(100) NULL,
    create_date     datetime     NULL
)
GO

CREATE INDEX ix_rule_subject_log_subject ON velm_dbase..rule_subject_log (rule_year, subject_sysno)
GO

CREATE TABLE velm_dbase..rule_subject_previous (
    ident              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    rule_year          int         NULL,
    dep_id             varchar(10) NULL,
    depyr_code         varchar(12) NULL,
    program_id         int         NULL,
    subject_sysno      int         NULL,
    pre_type           varchar(10) NULL,
    pre_subject_sysno  int         NULL,
    create_date        datetime    NULL,
    update_date        datetime    NULL
)
GO

CREATE INDEX ix_rule_subject_previous_subject ON velm_dbase..rule_subject_previous (rule_year, dep_id, depyr_code, program_id, subject_sysno)
GO

-- Whether a unit has prerequisites in a program: the first of them, in the order they came.
CREATE INDEX ix_rule_subject_previous_unit ON velm_dbase..rule_subject_previous (rule_year, dep_id, depyr_code, program_id)
GO

-- Every unit's prerequisites of a subject in a program, and the rows of a program.
CREATE INDEX ix_rule_subject_previous_program ON velm_dbase..rule_subject_previous (program_id, subject_sysno)
GO

CREATE TABLE velm_dbase..rule_program_selmas (
    program_selmas_id  int         NULL,
    rule_year          int         NULL,
    dep_id             varchar(10) NULL,
    depyr_code         varchar(12) NULL,
    program_n          int         NULL,
    program_m          int         NULL,
    create_date        datetime    NULL,
    update_date        datetime    NULL
)
GO

-- One program rule per unit and year.
CREATE UNIQUE INDEX ux_rule_program_selmas_unit ON velm_dbase..rule_program_selmas (rule_year, dep_id, depyr_code)
GO

CREATE TABLE velm_dbase..rule_program_seldet (
    rule_year          int      NULL,
    program_selmas_id  int      NULL,
    program_id         int      NULL,
    create_date        datetime NULL,
    update_date        datetime NULL
)
GO

CREATE INDEX ix_rule_program_seldet_rule ON velm_dbase..rule_program_seldet (program_selmas_id, program_id, rule_year)
GO

CREATE INDEX ix_rule_program_seldet_program ON velm_dbase..rule_program_seldet (program_id)
GO

CREATE TABLE velm_dbase..rule_subject_selmas (
    subject_selmas_id  int         NULL,
    rule_year          int         NULL,
    dep_id             varchar(10) NULL,
    depyr_code         varchar(12) NULL,
    program_id         int         NULL,
    subject_n          int         NULL,
    subject_m          int         NULL,
    least_credit       float       NULL,
    seq                int         NULL,
    create_date        datetime    NULL,
    update_date        datetime    NULL
)
GO

CREATE INDEX ix_rule_subject_selmas_program ON velm_dbase..rule_subject_selmas (rule_year, program_id)
GO

CREATE INDEX ix_rule_subject_selmas_unit ON velm_dbase..rule_subject_selmas (rule_year, dep_id, depyr_code, program_id)
GO

CREATE INDEX ix_rule_subject_selmas_id ON velm_dbase..rule_subject_selmas (subject_selmas_id)
GO

CREATE TABLE velm_dbase..rule_subject_seldet (
    subject_selmas_id  int      NULL,
    rule_year          int      NULL,
    subject_sysno      int      NULL,
    create_date        datetime NULL,
    update_date        datetime NULL
)
GO

CREATE INDEX ix_rule_subject_seldet_selmas ON velm_dbase..rule_subject_seldet (subject_selmas_id, subject_sysno)
GO

CREATE TABLE velm_dbase..rule_subject_group (
    subject_group_id     int          NULL,
    ident                int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    rule_year            int          NULL,
    dep_id               varchar(10)  NULL,
    depyr_code           varchar(12)  NULL,
    subject_group_name   varchar(200) NULL,
    subject_group_ename  varchar(400) NULL,
    group_seq            int          NULL,
    create_date          datetime     NULL,
    update_date          datetime     NULL
)
GO

CREATE INDEX ix_rule_subject_group_unit ON velm_dbase..rule_subject_group (rule_year, dep_id, depyr_code)
GO

CREATE INDEX ix_rule_subject_group_id ON velm_dbase..rule_subject_group (subject_group_id)
GO

CREATE TABLE velm_dbase..rule_program_subject_group (
    ident             int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    rule_year         int         NULL,
    dep_id            varchar(10) NULL,
    depyr_code        varchar(12) NULL,
    program_id        int         NULL,
    subject_sysno     int         NULL,
    subject_group_id  int         NULL,
    create_date       datetime    NULL,
    update_date       datetime    NULL
)
GO

CREATE INDEX ix_rule_program_subject_group_subject ON velm_dbase..rule_program_subject_group (program_id, subject_sysno)
GO

CREATE INDEX ix_rule_program_subject_group_group ON velm_dbase..rule_program_subject_group (subject_group_id)
GO

CREATE TABLE velm_dbase..rule_program_subject_use (
    ident               int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    rule_year           int         NULL,
    college_id          varchar(10) NULL,
    college_depyr_code  varchar(12) NULL,
    use_dep_id          varchar(10) NULL,
    use_depyr_code      varchar(12) NULL,
    program_id          int         NULL,
    subject_sysno       int         NULL,
    must_sele           varchar(10) NULL,
    create_date         datetime    NULL,
    update_date         datetime    NULL
)
GO

CREATE INDEX ix_rule_program_subject_use_subject ON velm_dbase..rule_program_subject_use (program_id, subject_sysno, use_depyr_code)
GO

-- The memos are long texts; the rule-definition tab reads at most 8000 bytes of each.
CREATE TABLE velm_dbase..rule_basic_definition (
    rule_year          int         NULL,
    dep_id             varchar(10) NULL,
    depyr_code         varchar(12) NULL,
    bs_general_credit  float       NULL,
    graduate_credit    float       NULL,
    bs_must_credit     float       NULL,
    gc_must_credit     float       NULL,
    gc_sport_credit    float       NULL,
    ep_must_credit     float       NULL,
    ep_sele_credit     float       NULL,
    rule_memo          text        NULL,
    rule_engmemo       text        NULL,
    create_date        datetime    NULL,
    update_date        datetime    NULL
)
GO

CREATE INDEX ix_rule_basic_definition_unit ON velm_dbase..rule_basic_definition (rule_year, dep_id, depyr_code)
GO

-- Print lines of the overview report; ident is the line order.
CREATE TABLE velm_dbase..rule_prt_tmp (
    ident       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    dep_id      varchar(10)   NULL,
    depyr_code  varchar(12)   NULL,
    prt_memo    varchar(8000) NULL
)
GO

CREATE INDEX ix_rule_prt_tmp_unit ON velm_dbase..rule_prt_tmp (dep_id, depyr_code)
GO

CREATE TABLE velm_dbase..rule_program_type (
    program_type_id    int          NOT NULL PRIMARY KEY,
    program_type_name  varchar(100) NULL
)
GO

CREATE TABLE velm_dbase..sub_class (
    class_id    varchar(10)  NOT NULL PRIMARY KEY,
    short_name  varchar(100) NULL,
    college     varchar(100) NULL,
    dep_level   int          NULL
)
GO

CREATE INDEX ix_sub_class_short_name ON velm_dbase..sub_class (short_name)
GO

CREATE TABLE velm_dbase..SUBJSELE_CONFIG (
    ITEM_NAME   varchar(100) NOT NULL PRIMARY KEY,
    ITEM_VALUE  varchar(400) NULL
)
GO
