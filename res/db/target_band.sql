-- The adviser's target bands of every region: one row per band and
-- destination (of every receiver type that covers the band).
CREATE TABLE TARGET_BAND (
    LOCATION_CODE INTEGER,
    SIMUKE_CODE INTEGER,
    BAND_CODE INTEGER,
    BAND_INDEX INTEGER,
    BAND_NAME_RANGE TEXT,
    START_FREQ INTEGER,
    START_GUARD INTEGER,
    END_FREQ INTEGER,
    END_GUARD INTEGER);

INSERT INTO TARGET_BAND
SELECT b.region, t.rtype * 16 + d.k, b.band_code,
       (SELECT COUNT(*) FROM plan_band e WHERE e.region = b.region AND e.start_mhz < b.start_mhz),
       printf('%s (%d-%dMHz)', b.band_name, b.start_mhz, b.end_mhz),
       b.start_mhz, b.start_guard, b.end_mhz, b.end_guard
FROM plan_band b
JOIN plan_dest d ON d.region = b.region
JOIN plan_type t ON t.rtype < 2 OR b.portable = 1
ORDER BY b.region, b.start_mhz, t.rtype * 16 + d.k;
