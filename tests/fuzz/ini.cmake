zq_fuzz_target(ini DEPS platform)
