select u.dep_id, u.rule_year from (select dep_id, rule_year from velm_dbase..rule_program_basic union select 'ma__', 114) u where u.dep_id = 'MA__' and u.rule_year = 114
