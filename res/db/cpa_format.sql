-- The adviser presets of region @REGION@ (the channel plan's 20 columns with
-- CPA_GROUP_INDEX after GROUP_INDEX, 21 in all, in this positional order).
CREATE TABLE CPA_format (
    LOCATION_CODE INTEGER,
    RECEIVER_TYPE INTEGER,
    SIMUKE_NAME TEXT,
    SIMUKE_CODE INTEGER,
    SIMUKE_INDEX INTEGER,
    BAND_BLOCK_NAME TEXT,
    BAND_BLOCK_CODE INTEGER,
    BAND_BLOCK_INDEX INTEGER,
    BAND_NAME TEXT,
    BAND_CODE INTEGER,
    BAND_INDEX INTEGER,
    GROUP_NAME TEXT,
    GROUP_INDEX INTEGER,
    CPA_GROUP_INDEX INTEGER,
    GROUP_MEMO TEXT,
    CHANNEL_NAME TEXT,
    CHANNEL_INDEX INTEGER,
    FREQUENCY REAL,
    PRESET_TYPE INTEGER,
    ENABLED INTEGER,
    CH_NAME_DISP_TYPE INTEGER);

-- Every group of the plan as an adviser group of its own ...
INSERT INTO CPA_format
SELECT c.region, t.rtype, d.name || t.suffix, t.rtype * 16 + d.k, t.rtype * 16 + d.k,
       c.bb_name, c.bb_code, c.bb_index, c.band_name, c.band_code, c.band_index,
       printf('%02d', c.group_index), c.group_index, c.group_index, c.memo,
       printf('%02d', c.channel_index + 1), c.channel_index, c.khz / 1000.0,
       0, 1, CASE WHEN c.memo = 'DO' THEN 1 ELSE 0 END
FROM plan_channel c
JOIN plan_dest d ON d.region = c.region
JOIN plan_type t ON t.rtype < 2 OR c.portable = 1
WHERE c.region = @REGION@
ORDER BY t.rtype, d.k, c.bb_index, c.band_index, c.group_index, c.channel_index;

-- ... and groups 4 and 5 of six-group bands joined into adviser group 7:
-- channel n of it is channel n of group 4 (the lower) and of group 5.
INSERT INTO CPA_format
SELECT c.region, t.rtype, d.name || t.suffix, t.rtype * 16 + d.k, t.rtype * 16 + d.k,
       c.bb_name, c.bb_code, c.bb_index, c.band_name, c.band_code, c.band_index,
       printf('%02d', c.group_index), c.group_index, 7, 'WA',
       printf('%02d', c.channel_index + 1), c.channel_index, c.khz / 1000.0,
       0, 1, 0
FROM plan_channel c
JOIN plan_band b ON b.region = c.region AND b.band_code = c.band_code
JOIN plan_dest d ON d.region = c.region
JOIN plan_type t ON t.rtype < 2 OR c.portable = 1
WHERE c.region = @REGION@ AND b.groups = 6 AND c.group_index IN (4, 5)
ORDER BY t.rtype, d.k, c.bb_index, c.band_index, c.group_index, c.channel_index;
