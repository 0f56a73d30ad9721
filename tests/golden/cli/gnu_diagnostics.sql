-- zebparse --diagnostics=gnu exit=12
-- Each printed message once more as FILE:LINE:COLUMN: error: TEXT on
-- standard error; standard output as without the option.
CREATE TABLE PAY.LOC (ID INTEGER,, CITY CHAR(20));
SELECT 12AB FROM T;
CREATE TABLE T2 (A INT B C D E F G, PRIMARY KEY (A));
************
* STEP 2 *
***********
CREATE TABLE PAY.V (C INT);
