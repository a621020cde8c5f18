select c.class_id, u.dep_id from velm_dbase..sub_class c left join (select dep_id from velm_dbase..rule_program_basic union select null) u on u.dep_id = c.class_id where u.dep_id is null
