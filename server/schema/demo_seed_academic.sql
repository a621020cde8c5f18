-- Demo seed, ACADEMIC: unit tree of rule years 114 and 113 (and small trees for
-- 108, 105 and 215), type order and class codes across years.
-- Class codes: family (4) + year (3) + type letter + serial (4) = 12 characters.

INSERT INTO ACADEMIC..tbZT_DEPYEAR_DTYPE (d_type, d_order) VALUES ('X', 1)
INSERT INTO ACADEMIC..tbZT_DEPYEAR_DTYPE (d_type, d_order) VALUES ('Y', 2)
INSERT INTO ACADEMIC..tbZT_DEPYEAR_DTYPE (d_type, d_order) VALUES ('C', 3)
INSERT INTO ACADEMIC..tbZT_DEPYEAR_DTYPE (d_type, d_order) VALUES ('D', 4)
INSERT INTO ACADEMIC..tbZT_DEPYEAR_DTYPE (d_type, d_order) VALUES ('B', 5)
INSERT INTO ACADEMIC..tbZT_DEPYEAR_DTYPE (d_type, d_order) VALUES ('G', 6)
INSERT INTO ACADEMIC..tbZT_DEPYEAR_DTYPE (d_type, d_order) VALUES ('M', 7)
INSERT INTO ACADEMIC..tbZT_DEPYEAR_DTYPE (d_type, d_order) VALUES ('P', 8)
GO

-- Rule year 114: the planning year.
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114001, 114001, 'U', 'UN__', '0000114U0000', '示範大學', 0, NULL, NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114010, 114001, 'C', 'SE__', '2000114C0000', '理工學院', 1, NULL, NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114011, 114010, 'B', 'SE__', '2000114B0001', '理工學院學士班', 2, '2', NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114020, 114010, 'D', 'MA__', '2100114D0000', '數學系', 2, NULL, NULL, 2, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114021, 114020, 'B', 'MA__', '2100114B0001', '學士班', 3, '2', NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114022, 114020, 'B', 'MA__', '2100114B0002', '碩士班', 3, '2', NULL, 2, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114023, 114022, 'G', 'MA__', '2100114G0001', '甲組', 4, '2', NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114024, 114020, 'B', 'MA__', '2100114B0003', '博士班', 3, '1', NULL, 3, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114025, 114020, 'M', 'MA__', '2100114M0001', '在職專班', 3, '2', NULL, 4, '城區部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114026, 114025, 'G', 'MA__', '2100114G0002', '在職甲組', 4, '2', NULL, 1, '城區部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114027, 114020, 'P', 'MA__', '2100114P0001', '學分學程班', 3, '2', NULL, 5, '城區部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114028, 114027, 'G', 'MA__', '2100114G0003', '學分學程甲組', 4, '2', NULL, 1, '城區部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114030, 114010, 'D', 'PH__', '2200114D0000', '物理系', 2, NULL, NULL, 3, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114031, 114030, 'B', 'PH__', '2200114B0001', '學士班', 3, '2', NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114040, 114001, 'C', 'CE__', '3000114C0000', '工學院', 1, NULL, NULL, 2, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114041, 114040, 'B', 'CE__', '3000114B0001', '工學院學士班', 2, '2', NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114042, 114040, 'B', 'CE__', '3000114B0002', '跨域學士班', 2, '2', 'IS', 2, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114043, 114040, 'X', 'CR__', '3100114X0000', '工程研究中心', 2, NULL, NULL, 3, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114044, 114043, 'Y', 'CR__', '3100114Y0001', '材料實驗室', 3, NULL, NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114090, 114001, 'D', 'TH__', '9000114D0000', '通識中心', 1, NULL, NULL, 9, '校本部')
GO

-- Rule year 113: lineage, and report-only for department staff.
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (113, 113001, 113001, 'U', 'UN__', '0000113U0000', '示範大學', 0, NULL, NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (113, 113010, 113001, 'C', 'SE__', '2000113C0000', '理工學院', 1, NULL, NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (113, 113011, 113010, 'B', 'SE__', '2000113B0001', '理工學院學士班', 2, '2', NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (113, 113020, 113010, 'D', 'MA__', '2100113D0000', '數學系', 2, NULL, NULL, 2, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (113, 113021, 113020, 'B', 'MA__', '2100113B0001', '學士班', 3, '2', NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (113, 113022, 113020, 'B', 'MA__', '2100113B0002', '碩士班', 3, '2', NULL, 2, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (113, 113023, 113022, 'G', 'MA__', '2100113G0001', '甲組', 4, '2', NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (113, 113024, 113020, 'B', 'MA__', '2100113B0003', '博士班', 3, '1', NULL, 3, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (113, 113025, 113020, 'M', 'MA__', '2100113M0001', '在職專班', 3, '2', NULL, 4, '城區部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (113, 113026, 113025, 'G', 'MA__', '2100113G0002', '在職甲組', 4, '2', NULL, 1, '城區部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (113, 113030, 113010, 'D', 'PH__', '2200113D0000', '物理系', 2, NULL, NULL, 3, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (113, 113031, 113030, 'B', 'PH__', '2200113B0001', '學士班', 3, '2', NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (113, 113040, 113001, 'C', 'CE__', '3000113C0000', '工學院', 1, NULL, NULL, 2, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (113, 113041, 113040, 'B', 'CE__', '3000113B0001', '工學院學士班', 2, '2', NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (113, 113042, 113040, 'B', 'CE__', '3000113B0002', '跨域學士班', 2, '2', 'IS', 2, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (113, 113090, 113001, 'D', 'TH__', '9000113D0000', '通識中心', 1, NULL, NULL, 9, '校本部')
GO

-- Years 108 and 105: a college with its class, for the program types a college is offered.
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (108, 108001, 108001, 'U', 'UN__', '0000108U0000', '示範大學', 0, NULL, NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (108, 108010, 108001, 'C', 'SE__', '2000108C0000', '理工學院', 1, NULL, NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (108, 108011, 108010, 'B', 'SE__', '2000108B0001', '理工學院學士班', 2, '2', NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (105, 105001, 105001, 'U', 'UN__', '0000105U0000', '示範大學', 0, NULL, NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (105, 105010, 105001, 'C', 'SE__', '2000105C0000', '理工學院', 1, NULL, NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (105, 105011, 105010, 'B', 'SE__', '2000105B0001', '理工學院學士班', 2, '2', NULL, 1, '校本部')
GO

-- Year 215: keys of this year no longer fit a 32-bit int.
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (215, 215001, 215001, 'U', 'UN__', '0000215U0000', '示範大學', 0, NULL, NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (215, 215010, 215001, 'C', 'SE__', '2000215C0000', '理工學院', 1, NULL, NULL, 1, '校本部')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (215, 215011, 215010, 'B', 'SE__', '2000215B0001', '理工學院學士班', 2, '2', NULL, 1, '校本部')
GO

INSERT INTO ACADEMIC..tbZT_depyr_year_trace (yeara, depyr_codea, depyr_codeb) VALUES (114, '2100114B0001', '2100114B0001')
INSERT INTO ACADEMIC..tbZT_depyr_year_trace (yeara, depyr_codea, depyr_codeb) VALUES (114, '2100114B0001', '2100113B0001')
INSERT INTO ACADEMIC..tbZT_depyr_year_trace (yeara, depyr_codea, depyr_codeb) VALUES (113, '2100113B0001', '2100113B0001')
INSERT INTO ACADEMIC..tbZT_depyr_year_trace (yeara, depyr_codea, depyr_codeb) VALUES (113, '2100113B0001', '2100114B0001')
GO

-- Key counters (kept by the key procedure): every series next issues 1000,
-- above every number the seeded keys use.
INSERT INTO ACADEMIC..unique_key (key_system, key_series, last_number) VALUES (700, 0, 999)
INSERT INTO ACADEMIC..unique_key (key_system, key_series, last_number) VALUES (710, 4, 999)
INSERT INTO ACADEMIC..unique_key (key_system, key_series, last_number) VALUES (710, 6, 999)
INSERT INTO ACADEMIC..unique_key (key_system, key_series, last_number) VALUES (710, 7, 999)
INSERT INTO ACADEMIC..unique_key (key_system, key_series, last_number) VALUES (710, 9, 999)
GO
