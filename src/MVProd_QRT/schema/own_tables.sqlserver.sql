-- The tables that only the shop-floor web application uses, in the
-- production database beside the desktop client's tables (which come from
-- its dictionary): the furnace-lane counters and the tolerance tables.
-- SQL Server form; own_tables.mariadb.sql is the same schema for MariaDB.
-- Batches end with a line "GO".

-- The furnace-lane counters: a single row.
CREATE TABLE TBLzzcompteur (
  COMPTEUR1 INT NOT NULL DEFAULT 0,
  COMPTEUR2 INT NOT NULL DEFAULT 0,
  COMPTEUR3 INT NOT NULL DEFAULT 0
)
GO

-- The manufacturing tolerances of a class ("A" ...): thickness by
-- thickness, length by length, width by thickness.
CREATE TABLE TBLZZTOLERANCE_EPAISSEUR (
  CLASSE NVARCHAR(5) NOT NULL,
  EPAISSEUR FLOAT NOT NULL,
  MINIFAB FLOAT NOT NULL,
  MAXIFAB FLOAT NOT NULL
)
GO

CREATE TABLE TBLZZTOLERANCE_LONGUEUR (
  CLASSE NVARCHAR(5) NOT NULL,
  LONGUEUR FLOAT NOT NULL,
  MINIFAB FLOAT NOT NULL,
  MAXIFAB FLOAT NOT NULL
)
GO

CREATE TABLE TBLZZTOLERANCE_LARGEUR (
  CLASSE NVARCHAR(5) NOT NULL,
  EPAISSEUR FLOAT NOT NULL,
  MINIFAB FLOAT NOT NULL,
  MAXIFAB FLOAT NOT NULL
)
GO
