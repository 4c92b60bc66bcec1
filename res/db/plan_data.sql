-- Shared description of the shipped channel plans, kept in temporary tables
-- so that the built files hold only the tables the program reads.
-- Regions: 1 Japan, 2 North America, 3 Europe, 4 China.

-- Destinations: one per (receiver type, destination); the destination code
-- and SIMUKE_INDEX are type * 16 + k, so they are distinct for every pair.
CREATE TEMP TABLE plan_dest (
    region INTEGER, k INTEGER, name TEXT);
INSERT INTO plan_dest VALUES
    (1, 1, 'JP'),
    (2, 2, 'US'), (2, 3, 'CA'),
    (3, 4, 'EU'), (3, 5, 'UK'),
    (4, 6, 'CN');

CREATE TEMP TABLE plan_type (
    rtype INTEGER, suffix TEXT);
-- 0: the two fixed receivers, 1: the K variant, 2: the portable receiver.
INSERT INTO plan_type VALUES (0, ''), (1, 'K'), (2, 'H');

-- Bands of each region. Every band is split into equal slices, one group
-- each; a group holds channels spaced irregularly on the 25 kHz raster.
-- A band block is one custom channel-plan source, and the TV-channel file is
-- shared by all regions without a region condition in the custom plan's
-- queries: band-block codes are therefore distinct across regions, and a band
-- block holding TV channels spans at most 16 of them (the size of a custom
-- plan). Region 1 uses the codes that its TV-channel rules know.
-- Band codes stay clear of the codes that devices and the scans treat
-- specially (1 and 2 are channel-scan kinds of a command-37 reply, 3, 65,
-- 66, 68, 72, 106-109 and 255 have scan rules of their own).
-- portable: 1 for the band blocks that the portable receiver covers.
CREATE TEMP TABLE plan_band (
    region INTEGER, bb_name TEXT, bb_code INTEGER, bb_index INTEGER,
    band_name TEXT, band_code INTEGER, band_index INTEGER,
    start_mhz INTEGER, end_mhz INTEGER, start_guard INTEGER, end_guard INTEGER,
    groups INTEGER, channels INTEGER, spacing_khz INTEGER, portable INTEGER);
INSERT INTO plan_band VALUES
    (1, 'A1', 101, 0, 'A1', 11, 0, 470, 542, 25,  0,   6, 24, 450, 1),
    (1, 'A2', 105, 1, 'A2', 12, 0, 542, 614, 0,   0,   6, 24, 450, 1),
    (1, 'A3', 110, 2, 'A3', 13, 0, 614, 710, 0,   125, 6, 24, 450, 1),
    (1, 'B',  114, 3, 'B',  14, 0, 710, 714, 0,   125, 2, 12, 150, 0),
    (2, 'A1', 21,  0, 'A1', 11, 0, 470, 518, 25,  0,   6, 24, 300, 1),
    (2, 'A2', 22,  1, 'A2', 12, 0, 518, 566, 0,   0,   6, 24, 300, 1),
    (2, 'A3', 23,  2, 'A3', 13, 0, 566, 608, 0,   125, 6, 24, 275, 1),
    (2, 'B',  24,  3, 'B',  14, 0, 653, 663, 25,  125, 2, 16, 275, 0),
    (3, 'A1', 31,  0, 'A1', 11, 0, 470, 542, 25,  0,   6, 24, 450, 1),
    (3, 'A2', 32,  1, 'A2', 12, 0, 542, 614, 0,   0,   6, 24, 450, 1),
    (3, 'A3', 33,  2, 'A3', 13, 0, 614, 694, 0,   125, 6, 24, 450, 1),
    (3, 'B',  34,  3, 'B',  14, 0, 823, 832, 25,  125, 2, 16, 250, 0),
    (4, 'A',  1,   0, 'A1', 11, 0, 470, 518, 25,  0,   6, 24, 300, 1),
    (4, 'A',  1,   0, 'A2', 12, 1, 518, 566, 0,   125, 6, 24, 300, 1),
    (4, 'B',  2,   1, 'B1', 15, 0, 606, 654, 25,  0,   6, 24, 300, 0),
    (4, 'B',  2,   1, 'B2', 16, 1, 654, 702, 0,   125, 6, 24, 300, 0);

-- The TV channel raster of each region: count channels of width MHz from
-- first_mhz, numbered from first_number.
CREATE TEMP TABLE plan_tv (
    region INTEGER, part INTEGER, prefix TEXT, first_number INTEGER,
    first_mhz INTEGER, width INTEGER, count INTEGER);
INSERT INTO plan_tv VALUES
    (1, 0, 'CH', 13, 470, 6, 40),   -- 470-710 MHz
    (2, 0, 'CH', 14, 470, 6, 23),   -- 470-608 MHz
    (3, 0, 'CH', 21, 470, 8, 28),   -- 470-694 MHz
    (4, 0, 'DS', 13, 470, 8, 12),   -- 470-566 MHz
    (4, 1, 'DS', 25, 606, 8, 12);   -- 606-702 MHz

-- Every channel of every group of every band, with its frequency in kHz.
CREATE TEMP TABLE plan_channel AS
WITH RECURSIVE
    g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < 16),
    c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n < 63)
SELECT b.region AS region, b.bb_name AS bb_name, b.bb_code AS bb_code, b.bb_index AS bb_index,
       b.portable AS portable,
       b.band_name AS band_name, b.band_code AS band_code, b.band_index AS band_index,
       g.n AS group_index, c.n AS channel_index,
       b.start_mhz * 1000 + 25
         + (g.n - 1) * (((b.end_mhz - b.start_mhz) * 1000 / b.groups) / 25 * 25)
         + c.n * b.spacing_khz + ((c.n * c.n) % 5) * 25 AS khz,
       CASE WHEN g.n <= (b.groups + 1) / 2 THEN 'DO' ELSE 'WA' END AS memo
FROM plan_band b JOIN g ON g.n <= b.groups JOIN c ON c.n < b.channels;
