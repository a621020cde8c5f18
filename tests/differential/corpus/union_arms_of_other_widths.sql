select a.dep_id from (select rule_year, dep_id from velm_dbase..rule_program_basic union select 1) a where a.dep_id = 'P'
