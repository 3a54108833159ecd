-- The tables that only the shop-floor web application uses, in the
-- production database beside the desktop client's tables (which come from
-- its dictionary): the furnace-lane counters and the tolerance tables.
-- MariaDB form; own_tables.sqlserver.sql is the same schema for SQL Server.
-- Statements end with ";" at the end of a line.

-- The furnace-lane counters: a single row.
CREATE TABLE TBLzzcompteur (
  COMPTEUR1 INT NOT NULL DEFAULT 0,
  COMPTEUR2 INT NOT NULL DEFAULT 0,
  COMPTEUR3 INT NOT NULL DEFAULT 0
);

-- The manufacturing tolerances of a class ("A" ...): thickness by
-- thickness, length by length, width by thickness.
CREATE TABLE TBLZZTOLERANCE_EPAISSEUR (
  CLASSE VARCHAR(5) NOT NULL,
  EPAISSEUR DOUBLE NOT NULL,
  MINIFAB DOUBLE NOT NULL,
  MAXIFAB DOUBLE NOT NULL
);

CREATE TABLE TBLZZTOLERANCE_LONGUEUR (
  CLASSE VARCHAR(5) NOT NULL,
  LONGUEUR DOUBLE NOT NULL,
  MINIFAB DOUBLE NOT NULL,
  MAXIFAB DOUBLE NOT NULL
);

CREATE TABLE TBLZZTOLERANCE_LARGEUR (
  CLASSE VARCHAR(5) NOT NULL,
  EPAISSEUR DOUBLE NOT NULL,
  MINIFAB DOUBLE NOT NULL,
  MAXIFAB DOUBLE NOT NULL
);
