-- The demo ERP database: the administration schema with what a session of
-- the ERP reads at its start, and the company "magazin" with warehouses,
-- price categories, sub-units, accounting types and articles. The editor
-- logs in as the ERP's application user "zq_app" with its built-in password.

DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'zq_app') THEN
        CREATE ROLE zq_app LOGIN PASSWORD 'QUIVERLAMP';
    END IF;
END
$$;
GRANT SET ON PARAMETER lc_messages TO zq_app;

CREATE SCHEMA ravuviviv;
CREATE TABLE ravuviviv.ntari (codtara integer PRIMARY KEY, simbauto varchar(3), statcomunitar smallint);
CREATE TABLE ravuviviv.njudet (codjudet integer PRIMARY KEY, simbauto varchar(3));
CREATE TABLE ravuviviv.nlocalit (
    codlocalit integer PRIMARY KEY, den_localit varchar(60), codtara integer, codjudet integer);
INSERT INTO ravuviviv.ntari VALUES (1, 'RO', 1);
INSERT INTO ravuviviv.njudet VALUES (1, 'B'), (2, 'CJ'), (3, 'IS');
INSERT INTO ravuviviv.nlocalit VALUES (1, 'București', 1, 1), (2, 'Cluj-Napoca', 1, 2), (3, 'Iași', 1, 3);

CREATE TABLE ravuviviv.firma (
    codfirma integer PRIMARY KEY, denfirma varchar(100), skemafirma varchar(30), email varchar(60),
    numeadmin varchar(30), prenumeadmin varchar(30), codfiscal varchar(20), nrj varchar(30),
    sector varchar(5), strada varchar(60), nr1 varchar(10), nr2 varchar(10), bloc varchar(10),
    scara varchar(10), etaj varchar(10), ap varchar(10), codlocalit integer, capitals numeric(18, 2),
    telefon1 varchar(20), telefon2 varchar(20), fax varchar(20), idfirma varchar(20), version integer,
    iszqretail integer, codpostal varchar(10), tipreprezentant integer, codreprezentant integer,
    adresaweb varchar(60));
INSERT INTO ravuviviv.firma (codfirma, denfirma, skemafirma, email, numeadmin, prenumeadmin, codfiscal, nrj, sector,
                             strada, nr1, codlocalit, capitals, telefon1, idfirma, version, iszqretail, codpostal,
                             adresaweb)
VALUES (1, 'Magazinul Ștefănescu SRL', 'MAGAZIN', 'office@magazin-demo.ro', 'Ștefănescu', 'Ioana', 'RO40123456',
        'J40/1234/2019', '2', 'Str. Țesătorilor', '14', 1, 200, '021-555-0101', 'MAG', 1, 0, '021234',
        'www.magazin-demo.ro');

CREATE FUNCTION ravuviviv.getadresa(
    p0 varchar, sector varchar, strada varchar, nr1 varchar, nr2 varchar, bloc varchar,
    scara varchar, etaj varchar, ap varchar, p9 varchar, OUT zqe_result varchar)
LANGUAGE sql AS $$
    SELECT concat_ws(' ', strada, 'nr. ' || nr1, nr2, 'bl. ' || bloc, 'sc. ' || scara, 'et. ' || etaj, 'ap. ' || ap)
$$;
CREATE FUNCTION ravuviviv.pkg_zq_val_setsesiune(k text) RETURNS integer
LANGUAGE sql AS $$ SELECT 1 $$;
CREATE FUNCTION ravuviviv.pkg_zq_val_setsesiunedoc(k text) RETURNS integer
LANGUAGE sql AS $$ SELECT 1 $$;

CREATE SCHEMA magazin;
SET search_path TO magazin;

CREATE TABLE ngest (
    codgest  integer PRIMARY KEY,
    den_gest varchar(60) NOT NULL,
    simbol   varchar(10),
    inactiv  smallint
);
INSERT INTO ngest VALUES
    (1, 'Depozit central București', 'DCB', 0),
    (2, 'Magazin Brașov', 'MBV', 0),
    (3, 'Depozit retururi și storno', 'RET', 0),
    (4, 'Showroom Cluj-Napoca', NULL, 0),
    (5, 'Depozit vechi Ploiești', 'DVP', 1),
    (6, 'Magazin online - stoc în tranzit', 'WEB', NULL);

CREATE TABLE ncatpret (
    simbol      varchar(10),
    den_catpret varchar(60) NOT NULL
);
INSERT INTO ncatpret VALUES
    ('DET', 'Preț cu amănuntul'),
    ('eng ', 'Preț en-gros'),
    ('EXP', 'Preț export (EUR)'),
    ('PROMO', 'Preț promoțional de sezon'),
    (NULL, 'Categorie fără simbol');

CREATE TABLE nsubunit (
    codsubunit  integer PRIMARY KEY,
    den_subunit varchar(60) NOT NULL,
    numepresc   varchar(20)
);
INSERT INTO nsubunit VALUES
    (0, 'Nedefinită', NULL),
    (1, 'Sediu central', 'SC'),
    (2, 'Magazin online', 'WEB'),
    (3, 'Punct de lucru Iași', 'PL IS'),
    (4, 'Punct de lucru Timișoara', NULL);

CREATE TABLE ioart (
    simbol    varchar(10),
    den_ioart varchar(60) NOT NULL
);
INSERT INTO ioart VALUES
    ('371', 'Mărfuri'),
    ('345', 'Produse finite'),
    ('301', 'Materii prime'),
    ('381', 'Ambalaje'),
    ('8033', 'Mărfuri în custodie (rezervări)');

CREATE TABLE nart (
    codart    integer PRIMARY KEY,
    codintern varchar(30),
    codextern varchar(30),
    codcnas   varchar(30),
    den_art   varchar(100) NOT NULL,
    um        varchar(10)
);
INSERT INTO nart VALUES
    (1, 'A-0001', 'SKU-CANA-300', NULL, 'Cană ceramică 300 ml', 'buc'),
    (2, 'A-0002', 'SKU-TRICOU-M', NULL, 'Tricou bumbac mărimea M', 'buc'),
    (3, 'A-0003', 'SKU-CEAI-MUNTE', NULL, 'Ceai de munte 50 g', 'buc'),
    (4, 'A-0004', 'SKU-SAPUN-LAV', NULL, 'Săpun natural cu lavandă', 'buc'),
    (5, 'TAXA', 'TAXA-LIVRARE', NULL, 'Taxă de livrare', 'serv');

CREATE PROCEDURE create_zq_temps()
LANGUAGE plpgsql AS $$
BEGIN
    CREATE TEMP TABLE IF NOT EXISTS tmp_zq_session (id integer);
END;
$$;

RESET search_path;

GRANT USAGE ON SCHEMA ravuviviv, magazin TO zq_app;
GRANT SELECT ON ALL TABLES IN SCHEMA ravuviviv, magazin TO zq_app;
