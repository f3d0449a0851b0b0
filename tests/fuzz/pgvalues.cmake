zq_fuzz_target(pgvalues DEPS platform)
