-- zebparse exit=12
CREATE TABLE (Y INT);
