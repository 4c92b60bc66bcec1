-- The channel plan of region @REGION@ (20 columns in this positional order;
-- rows are inserted and copied by position).
CREATE TABLE CHP_format (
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
    GROUP_MEMO TEXT,
    CHANNEL_NAME TEXT,
    CHANNEL_INDEX INTEGER,
    FREQUENCY REAL,
    PRESET_TYPE INTEGER,
    ENABLED INTEGER,
    CH_NAME_DISP_TYPE INTEGER);

-- The portable receiver (type 2) covers the band blocks of band A only.
INSERT INTO CHP_format
SELECT c.region, t.rtype, d.name || t.suffix, t.rtype * 16 + d.k, t.rtype * 16 + d.k,
       c.bb_name, c.bb_code, c.bb_index, c.band_name, c.band_code, c.band_index,
       printf('%02d', c.group_index), c.group_index, c.memo,
       printf('%02d', c.channel_index + 1), c.channel_index, c.khz / 1000.0,
       0, 1, CASE WHEN c.memo = 'DO' THEN 1 ELSE 0 END
FROM plan_channel c
JOIN plan_dest d ON d.region = c.region
JOIN plan_type t ON t.rtype < 2 OR c.portable = 1
WHERE c.region = @REGION@
ORDER BY t.rtype, d.k, c.bb_index, c.band_index, c.group_index, c.channel_index;

CREATE INDEX CHP_format_order ON CHP_format (RECEIVER_TYPE, SIMUKE_INDEX, BAND_BLOCK_INDEX,
    BAND_BLOCK_NAME, BAND_INDEX, GROUP_INDEX, CHANNEL_INDEX);
