zq_fuzz_target(filter DEPS platform)
