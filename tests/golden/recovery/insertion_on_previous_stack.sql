-- zebparse --calls=insertion_on_previous_stack.calls exit=12
CREATE VIEW V (A) AS X A FROM T WHERE A > 1;
