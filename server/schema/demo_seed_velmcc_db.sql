-- Demo seed, velmcc_db: one staff record per log-in outcome and their roles.
-- Accounts of the same names (password "1") are added to the server's own store.

INSERT INTO velmcc_db..user_data (ident, account, u_id, p_status, p_cname) VALUES (1, 'office', 'office', '1', '林課務')
INSERT INTO velmcc_db..user_data (ident, account, u_id, p_status, p_cname) VALUES (2, 'prog', 'prog', '1', '陳程式')
INSERT INTO velmcc_db..user_data (ident, account, u_id, p_status, p_cname) VALUES (3, 'dept', 'dept', '1', '張助理')
INSERT INTO velmcc_db..user_data (ident, account, u_id, p_status, p_cname) VALUES (4, 'norole', 'norole', '1', '李無權')
INSERT INTO velmcc_db..user_data (ident, account, u_id, p_status, p_cname) VALUES (5, 'mixed', 'mixed', '1', '黃訪客')
INSERT INTO velmcc_db..user_data (ident, account, u_id, p_status, p_cname) VALUES (6, 'left', 'left', '0', '吳離職')
GO

INSERT INTO velmcc_db..prog_role (ident, ver_ident, role_name) VALUES (1, 0, '課務組')
INSERT INTO velmcc_db..prog_role (ident, ver_ident, role_name) VALUES (2, 0, '程式設計員')
INSERT INTO velmcc_db..prog_role (ident, ver_ident, role_name) VALUES (3, 0, '課務系統使用人員')
INSERT INTO velmcc_db..prog_role (ident, ver_ident, role_name) VALUES (4, 0, '訪客')
-- A role of an older version: neither the role query nor the unit tree reads it.
INSERT INTO velmcc_db..prog_role (ident, ver_ident, role_name) VALUES (5, 1, '課務系統使用人員')
GO

-- Members: the order of ident is the order in which a person's roles apply.
INSERT INTO velmcc_db..prog_role_member (ident, role_ident, user_ident) VALUES (1, 1, 1)
INSERT INTO velmcc_db..prog_role_member (ident, role_ident, user_ident) VALUES (2, 3, 2)
INSERT INTO velmcc_db..prog_role_member (ident, role_ident, user_ident) VALUES (3, 2, 2)
INSERT INTO velmcc_db..prog_role_member (ident, role_ident, user_ident) VALUES (4, 3, 3)
INSERT INTO velmcc_db..prog_role_member (ident, role_ident, user_ident) VALUES (5, 1, 5)
INSERT INTO velmcc_db..prog_role_member (ident, role_ident, user_ident) VALUES (6, 4, 5)
INSERT INTO velmcc_db..prog_role_member (ident, role_ident, user_ident) VALUES (7, 5, 4)
INSERT INTO velmcc_db..prog_role_member (ident, role_ident, user_ident) VALUES (8, 1, 6)
GO

INSERT INTO velmcc_db..prog_member_depyr (member_ident, DEPYR_CODE, year) VALUES (4, '2100114B0001', 114)
INSERT INTO velmcc_db..prog_member_depyr (member_ident, DEPYR_CODE, year) VALUES (4, '2100114G0001', 114)
INSERT INTO velmcc_db..prog_member_depyr (member_ident, DEPYR_CODE, year) VALUES (4, '2100113B0001', 113)
-- Assigned under the older role version only: no unit for that person.
INSERT INTO velmcc_db..prog_member_depyr (member_ident, DEPYR_CODE, year) VALUES (7, '2100114B0001', 114)
GO
