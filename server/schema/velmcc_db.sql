-- velmcc_db: staff records and the roles that decide rights and assigned units.
-- Read only for this system; rows keep the numbers the staff office gave them.
-- Each table is followed by the indexes of the keys its rows are looked up by.

CREATE TABLE velmcc_db..user_data (
    ident     int          NOT NULL PRIMARY KEY,
    account   varchar(100) NULL,
    u_id      varchar(100) NULL,
    p_status  varchar(10)  NULL,
    p_cname   varchar(100) NULL
)
GO

CREATE INDEX ix_user_data_account ON velmcc_db..user_data (account)
GO

-- The log-in finds the person by the account typed.
CREATE INDEX ix_user_data_u_id ON velmcc_db..user_data (u_id)
GO

CREATE TABLE velmcc_db..prog_role (
    ident      int          NOT NULL PRIMARY KEY,
    ver_ident  int          NULL,
    role_name  varchar(100) NULL
)
GO

-- Role rows of a person apply in the order of ident.
CREATE TABLE velmcc_db..prog_role_member (
    ident        int NOT NULL PRIMARY KEY,
    role_ident   int NULL,
    user_ident   int NULL
)
GO

CREATE INDEX ix_prog_role_member_user ON velmcc_db..prog_role_member (user_ident)
GO

CREATE TABLE velmcc_db..prog_member_depyr (
    member_ident  int         NULL,
    DEPYR_CODE    varchar(12) NULL,
    year          int         NULL
)
GO

CREATE INDEX ix_prog_member_depyr_member ON velmcc_db..prog_member_depyr (member_ident)
GO
