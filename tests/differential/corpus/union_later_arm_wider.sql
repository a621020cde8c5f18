select a.dep_id from (select dep_id from velm_dbase..rule_program_basic union select 1, 2) a where a.dep_id = 'MA__'
