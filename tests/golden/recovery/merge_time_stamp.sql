-- zebparse --calls=merge_time_stamp.calls exit=12
CREATE TABLE T (C TIME STAMP);
