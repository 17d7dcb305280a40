-- KARTOVIA mileage overrides of the data set data, national routes: one transaction, for SQLite 3 and PostgreSQL.
BEGIN;
CREATE TABLE IF NOT EXISTS kartovia_jurisdiction (data_set TEXT NOT NULL, number INTEGER NOT NULL, code TEXT NOT NULL, PRIMARY KEY (data_set, number));
CREATE TABLE IF NOT EXISTS kartovia_route (data_set TEXT NOT NULL, routing_type TEXT NOT NULL, route INTEGER NOT NULL, origin_place INTEGER NOT NULL, origin_name TEXT NOT NULL, destination_place INTEGER NOT NULL, destination_name TEXT NOT NULL, record INTEGER NOT NULL, miles NUMERIC(12,1), note TEXT NOT NULL, PRIMARY KEY (data_set, routing_type, route));
CREATE TABLE IF NOT EXISTS kartovia_route_miles (data_set TEXT NOT NULL, routing_type TEXT NOT NULL, route INTEGER NOT NULL, jurisdiction INTEGER NOT NULL, miles NUMERIC(12,1) NOT NULL, PRIMARY KEY (data_set, routing_type, route, jurisdiction), FOREIGN KEY (data_set, routing_type, route) REFERENCES kartovia_route (data_set, routing_type, route));
-- Tables made by an earlier version, without the data_set column, are refused here;
-- kartovia-overrides(1) and the README tell how to move their rows.
CREATE TEMPORARY TABLE kartovia_load_check (older_table TEXT CONSTRAINT "older kartovia tables, without data_set: move or drop them" CHECK (older_table IS NULL), backslash TEXT CONSTRAINT "standard_conforming_strings is off: use --format postgresql" CHECK (backslash IS NULL), encoding TEXT CONSTRAINT "texts not UTF-8: set PGCLIENTENCODING=UTF8, use a UTF8 database" CHECK (encoding IS NULL));
DELETE FROM kartovia_load_check;
INSERT INTO kartovia_load_check (older_table, backslash, encoding)
SELECT (SELECT max(older_table) FROM (
SELECT (SELECT data_set FROM (SELECT 1 AS one) AS probe LEFT JOIN (SELECT * FROM kartovia_jurisdiction LIMIT 0) AS held ON 1 = 0) AS older_table FROM (SELECT 'kartovia_jurisdiction' AS data_set) AS older
UNION ALL SELECT (SELECT data_set FROM (SELECT 1 AS one) AS probe LEFT JOIN (SELECT * FROM kartovia_route LIMIT 0) AS held ON 1 = 0) AS older_table FROM (SELECT 'kartovia_route' AS data_set) AS older
UNION ALL SELECT (SELECT data_set FROM (SELECT 1 AS one) AS probe LEFT JOIN (SELECT * FROM kartovia_route_miles LIMIT 0) AS held ON 1 = 0) AS older_table FROM (SELECT 'kartovia_route_miles' AS data_set) AS older) AS found),
CASE WHEN length('\\') = 2 THEN NULL ELSE 'off' END,
CASE WHEN length(replace('é€😀\_', '\_', '')) = 3 THEN NULL ELSE 'not UTF-8' END;
DELETE FROM kartovia_route_miles WHERE data_set = 'data' AND routing_type = 'national' AND EXISTS (SELECT 1 FROM kartovia_load_check);
DELETE FROM kartovia_route WHERE data_set = 'data' AND routing_type = 'national' AND EXISTS (SELECT 1 FROM kartovia_load_check);
DELETE FROM kartovia_jurisdiction WHERE data_set = 'data' AND EXISTS (SELECT 1 FROM kartovia_load_check);
INSERT INTO kartovia_jurisdiction (data_set, number, code)
SELECT column1, column2, column3 FROM (VALUES
('data',0,'AL'),
('data',1,'AK'),
('data',2,'AZ'),
('data',3,'AR'),
('data',4,'CA'),
('data',5,'CO'),
('data',6,'CT'),
('data',7,'DE'),
('data',8,'DC'),
('data',9,'FL'),
('data',10,'GA'),
('data',11,'HI'),
('data',12,'ID'),
('data',13,'IL'),
('data',14,'IN'),
('data',15,'IA'),
('data',16,'KS'),
('data',17,'KY'),
('data',18,'LA'),
('data',19,'ME'),
('data',20,'MD'),
('data',21,'MA'),
('data',22,'MI'),
('data',23,'MN'),
('data',24,'MS'),
('data',25,'MO'),
('data',26,'MT'),
('data',27,'NE'),
('data',28,'NV'),
('data',29,'NH'),
('data',30,'NJ'),
('data',31,'NM'),
('data',32,'NY'),
('data',33,'NC'),
('data',34,'ND'),
('data',35,'OH'),
('data',36,'OK'),
('data',37,'OR'),
('data',38,'PA'),
('data',39,'RI'),
('data',40,'SC'),
('data',41,'SD'),
('data',42,'TN'),
('data',43,'TX'),
('data',44,'UT'),
('data',45,'VT'),
('data',46,'VA'),
('data',47,'WA'),
('data',48,'WV'),
('data',49,'WI'),
('data',50,'WY'),
('data',51,'AB'),
('data',52,'BC'),
('data',53,'MB'),
('data',54,'NB'),
('data',55,'NF'),
('data',56,'NS'),
('data',57,'ON'),
('data',58,'PEI'),
('data',59,'PQ'),
('data',60,'SK'),
('data',61,'YT'),
('data',62,'NT')) AS given, kartovia_load_check;
INSERT INTO kartovia_route (data_set, routing_type, route, origin_place, origin_name, destination_place, destination_name, record, miles, note)
SELECT 'data', 'national', column1, column2, column3, column4, column5, column6, CAST(column7 AS NUMERIC(12,1)), column8 FROM (VALUES
(1,16,'Sacramento, CA',14,'Salt Lake City, UT',1,631.3,'Donner Pass winter closure'),
(2,23,'Minneapolis, MN',22,'Fargo, ND',2,236.8,'Dispatcher override 1994-03-11'),
(3,37,'Winnipeg, MB',38,'Calgary, AB',3,1182.2,'Trans-Canada Hwy 1')) AS given, kartovia_load_check;
INSERT INTO kartovia_route_miles (data_set, routing_type, route, jurisdiction, miles)
SELECT 'data', 'national', column1, column2, column3 FROM (VALUES
(1,4,103.5),
(1,28,410.4),
(1,44,117.4),
(2,23,236.5),
(2,34,0.3),
(3,51,321.0),
(3,53,213.1),
(3,60,648.1)) AS given, kartovia_load_check;
DROP TABLE kartovia_load_check;
COMMIT;
