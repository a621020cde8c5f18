select c.class_id, u.dep_id from velm_dbase..sub_class c join (select rule_year, dep_id from velm_dbase..rule_program_basic union all select 114) u on u.dep_id = c.class_id where c.class_id = 'MA__'
