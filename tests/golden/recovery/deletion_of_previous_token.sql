-- zebparse --calls=deletion_of_previous_token.calls exit=12
CREATE TABLE T (A DECIMAL(5), 2) DEFAULT 0);
