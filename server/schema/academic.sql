-- ACADEMIC: the university's units of each year, kept by the academic office.
-- Read only for this system; the key procedure lives here as well.
-- Each table is followed by the indexes of the keys its rows are looked up by.

CREATE TABLE ACADEMIC..tbZT_DEPYEAR (
    depyr_id    int          NOT NULL PRIMARY KEY,
    year        int          NULL,
    parent      int          NULL,
    depyr_code  varchar(12)  NULL,
    dep_code    varchar(10)  NULL,
    dep_name    varchar(200) NULL,
    d_type      varchar(4)   NULL,
    dep_level   int          NULL,
    aa_flag     varchar(4)   NULL,
    s1_class    varchar(10)  NULL,
    dorder      int          NULL,
    location    varchar(100) NULL
)
GO

-- A unit by its code, the children of a unit, the units of a year by type.
CREATE INDEX ix_tbZT_DEPYEAR_depyr_code ON ACADEMIC..tbZT_DEPYEAR (depyr_code, year)
GO

CREATE INDEX ix_tbZT_DEPYEAR_parent ON ACADEMIC..tbZT_DEPYEAR (parent)
GO

CREATE INDEX ix_tbZT_DEPYEAR_type ON ACADEMIC..tbZT_DEPYEAR (year, d_type)
GO

CREATE TABLE ACADEMIC..tbZT_DEPYEAR_DTYPE (
    d_type   varchar(4) NOT NULL PRIMARY KEY,
    d_order  int        NULL
)
GO

CREATE TABLE ACADEMIC..tbZT_depyr_year_trace (
    yeara        int         NULL,
    depyr_codea  varchar(12) NULL,
    depyr_codeb  varchar(12) NULL
)
GO

CREATE INDEX ix_tbZT_depyr_year_trace_from ON ACADEMIC..tbZT_depyr_year_trace (yeara, depyr_codea)
GO
