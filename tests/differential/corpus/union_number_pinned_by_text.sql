select u.v from (select program_seq as v from velm_dbase..rule_program_basic union select '10') u where u.v = '10'
