zq_fuzz_target(restanswer DEPS app)
