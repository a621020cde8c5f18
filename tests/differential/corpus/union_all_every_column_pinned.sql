select d1.k0 from (select '2100114B0001' as k0 from velm_dbase..rule_college_use x2 union all select '2100114B0001' as k0) d1 where '2100114B0001' = d1.k0
