-- zebparse exit=12
                                                                                                                                                                                                                                                                                        SELECT A FROM T WHERE A = = = = 1;
