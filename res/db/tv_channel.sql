-- The TV channels of every region on the region's real channel raster
-- (18 columns in this positional order). The custom plan reaches this shared
-- file by CUSTOM_SIMUKE_CODE, BAND_BLOCK_CODE and TV_INDEX without a region
-- condition: a TV channel's CUSTOM_SIMUKE_CODE is its band block's code (the
-- source it belongs to, distinct across regions), and TV_INDEX numbers the
-- channels of all regions in one sequence, region by region in frequency order.
-- The graphs place a frequency only inside a row, so a band that holds no
-- channel of the raster gets one row of its own, named and bounded as the
-- band. Such rows are numbered after every raster channel, so that the
-- TV_INDEX values that plan and settings files hold keep their channels; they
-- are selectable, so other devices in the band are entered as anywhere else.
CREATE TABLE TV_CHANNEL (
    TV_INDEX INTEGER,
    TV_CHANNEL_NAME TEXT,
    START_FREQ REAL,
    END_FREQ REAL,
    WIDTH INTEGER,
    SELECT_ENABLE INTEGER,
    LOCATION_CODE INTEGER,
    BAND_BLOCK_CODE INTEGER,
    BAND_CODE INTEGER,
    GROUP_INDEX INTEGER,
    FIRST_FREQ REAL,
    FREQ_STEP INTEGER,
    LAST_INDEX INTEGER,
    FREQ_OFFSET INTEGER,
    USE INTEGER,
    GUARD_BAND_L REAL,
    GUARD_BAND_U REAL,
    CUSTOM_SIMUKE_CODE INTEGER);

INSERT INTO TV_CHANNEL
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 63),
tv AS (
    SELECT p.region AS region, p.prefix || (p.first_number + n.i) AS name,
           p.first_mhz + n.i * p.width AS start_mhz, p.width AS width,
           (SELECT COUNT(*) FROM plan_tv q WHERE q.region = p.region AND q.part < p.part) AS part_rank,
           p.part AS part, n.i AS i
    FROM plan_tv p JOIN n ON n.i < p.count),
band_row AS (
    SELECT b.region AS region, b.band_name AS name, b.start_mhz AS start_mhz,
           b.end_mhz - b.start_mhz AS width
    FROM plan_band b
    WHERE NOT EXISTS (SELECT 1 FROM tv WHERE tv.region = b.region AND tv.start_mhz >= b.start_mhz
                          AND tv.start_mhz + tv.width <= b.end_mhz)),
ranked AS (
    SELECT tv.region, tv.name, tv.start_mhz, tv.width,
           (SELECT COUNT(*) FROM tv u WHERE u.region < tv.region
                OR (u.region = tv.region AND u.start_mhz < tv.start_mhz)) AS tv_index
    FROM tv
    UNION ALL
    SELECT c.region, c.name, c.start_mhz, c.width,
           (SELECT COUNT(*) FROM tv) + (SELECT COUNT(*) FROM band_row d WHERE d.region < c.region
                OR (d.region = c.region AND d.start_mhz < c.start_mhz)) AS tv_index
    FROM band_row c)
SELECT r.tv_index, r.name, r.start_mhz, r.start_mhz + r.width, r.width, 1, r.region,
       b.bb_code, b.band_code,
       1 + (SELECT COUNT(*) FROM ranked s WHERE s.region = r.region AND s.start_mhz < r.start_mhz
                AND s.start_mhz >= b.start_mhz),
       r.start_mhz, 25, r.width * 40,
       (SELECT MIN(start_mhz) FROM plan_band m WHERE m.region = r.region),
       1, 0, 0, b.bb_code
FROM ranked r
JOIN plan_band b ON b.region = r.region AND r.start_mhz >= b.start_mhz AND r.start_mhz + r.width <= b.end_mhz
ORDER BY r.region, r.tv_index;
