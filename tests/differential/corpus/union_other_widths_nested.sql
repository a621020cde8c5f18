select x.dep_id from (select u.dep_id from (select rule_year, dep_id from velm_dbase..rule_program_basic union select 114) u) x where x.dep_id = 'MA__'
