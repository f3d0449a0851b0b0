zq_fuzz_target(sqlparams DEPS platform)
