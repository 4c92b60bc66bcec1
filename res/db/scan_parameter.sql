-- The scan ranges of every region: one per receiver type, destination, band
-- and group, covering all channels of the group. A scan point is the plan's
-- channel of its index, and the plan's channels lie on the 25 kHz raster at
-- irregular spacings, so every range scans at 25 kHz.
CREATE TABLE SCAN_PARAMETER (
    LOCATION_CODE INTEGER,
    RECEIVER_TYPE INTEGER,
    SIMUKE_CODE INTEGER,
    BAND_BLOCK_CODE INTEGER,
    BAND_CODE INTEGER,
    SCAN_INDEX INTEGER,
    GROUP_INDEX INTEGER,
    INTERVAL INTEGER,
    START_CH INTEGER,
    END_CH INTEGER,
    BAND_NAME TEXT,
    GROUP_NAME TEXT);

INSERT INTO SCAN_PARAMETER
WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < 16)
SELECT b.region, t.rtype, t.rtype * 16 + d.k, b.bb_code, b.band_code, g.n - 1, g.n,
       25, 0, b.channels - 1,
       b.band_name, printf('%02d', g.n)
FROM plan_band b
JOIN g ON g.n <= b.groups
JOIN plan_dest d ON d.region = b.region
JOIN plan_type t ON t.rtype < 2 OR b.portable = 1
ORDER BY b.region, t.rtype, d.k, b.bb_code, b.band_code, g.n;
